// The trade-card request: the digest, the items of the lines, the tariff lookup, the bound
// document numbers, the refusals and the request itself, which the authority's schema checks.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <array>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/datglobals.h"
#include "core/inifile.h"
#include "platform/db/query.h"
#include "taxreporting/ekaer.h"
#include "test_ekaerfixture.h"
#include "xsdvalidate.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using taxreporting::EkaerInput;
using taxreporting::EkaerPreparation;
using taxreporting::PrepareEkaerRequest;

// The moment of the requests: a February morning of the working year the documents are dated in.
const QDateTime kFebruary = budapest(2026, 2, 12, 9, 5, 7);

// The value of the first element of that name in the request; empty when there is none.
std::string element(const std::string& xml, const std::string& name) {
    // The tag must stand without attributes, as the name is matched together with both brackets:
    // "name" therefore does not hit "sellerName", and an element written with an xmlns is not
    // found.
    const std::string open = "<" + name + ">";
    const std::size_t at = xml.find(open);
    if (at == std::string::npos) return {};
    const std::size_t start = at + open.size();
    // The value comes back as it stands in the XML, so escapes such as &amp; stay undecoded.
    // Without a closing tag the length is cut to what is left, and the rest of the text is
    // returned.
    return xml.substr(start, xml.find("</" + name + ">", start) - start);
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int count(const std::string& xml, const std::string& text) {
    int n = 0;
    for (std::size_t at = xml.find(text); at != std::string::npos; at = xml.find(text, at + 1)) ++n;
    return n;
}

TEST(EkaerDigest, Sha512OfAbcIsThePublishedValueAndTextIsHashedInWindows1250) {
    EXPECT_EQ(taxreporting::Sha512Hex("abc"),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    // "ő" is one byte (0xF5) in Windows-1250: the digest of that byte, not of the UTF-8 pair.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The expected digest is worked out with OpenSSL directly from the single byte, so it does not
    // depend on the conversion being tested.
    const unsigned char o = 0xf5;
    EVP_Digest(&o, 1, digest.data(), &length, EVP_sha512(), nullptr);
    std::string hex;
    // Two lower-case hex digits for each byte, the leading zero kept: 0x0a gives "0a", and the 64
    // bytes of SHA-512 give 128 characters.
    for (unsigned int i = 0; i < length; ++i)
        hex += QString::asprintf("%02x", digest[i]).toStdString();
    EXPECT_EQ(taxreporting::Sha512Hex("\xc5\x91"), hex);
}

TEST(EkaerStamp, TheOffsetIsThatOfLocalTimeAtTheMoment) {
    struct Case {
        QDateTime moment;
        const char* typed;
        const char* stamp;
        const char* typedStamp;
    };
    // The typed text carries no offset and gets the one in force at its own date, not at the
    // moment of the request. The third case tells the two apart: the moment of 30 March has
    // +01:00, the text typed for 31 March gets +02:00.
    const Case cases[] = {
        {budapest(2024, 7, 15, 10, 0, 0), "2024-07-16T06:30:00", "2024-07-15T10:00:00+02:00",
         "2024-07-16T06:30:00+02:00"},
        {budapest(2024, 1, 15, 10, 0, 0), "2024-01-16T06:30:00", "2024-01-15T10:00:00+01:00",
         "2024-01-16T06:30:00+01:00"},
        // Loaded in March, unloaded after the clocks went forward.
        {budapest(2024, 3, 30, 22, 0, 0), "2024-03-31T12:00:00", "2024-03-30T22:00:00+01:00",
         "2024-03-31T12:00:00+02:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(taxreporting::EkaerStamp(c.moment), c.stamp);
        EXPECT_EQ(taxreporting::EkaerTypedStamp(c.typed, c.moment), c.typedStamp);
    }
}

// The list has a comma after each number, the last included, and that comma must not yield an
// empty fourth number from "A1,B2,C3,". The parameter names count from 1 and must match the names
// under which the numbers are bound.
TEST(EkaerNumbers, OneDocumentIsBoundAloneSeveralAsAnInList) {
    EXPECT_EQ(taxreporting::EkaerNumbers("A1,", 1), std::vector<std::string>{"A1"});
    EXPECT_EQ(taxreporting::EkaerNumbers("A1,B2,C3,", 3),
              (std::vector<std::string>{"A1", "B2", "C3"}));
    EXPECT_EQ(taxreporting::EkaerNumberCondition(1), " BIZONYLAT=:bizonylat1");
    EXPECT_EQ(taxreporting::EkaerNumberCondition(3),
              " BIZONYLAT in (:bizonylat1,:bizonylat2,:bizonylat3)");
}

TEST(EkaerSettings, TheCredentialsAreReadFromTheConfigurationFile) {
    TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the settings are read.
    std::ofstream(dir / "ZERIB.INI") << "EKAERUSER=minta.user\nEKAERJELSZO=abcdef\n"
                                        "EKAERKULCS= kulcs12345 \n";
    core::ConfigGlobals config;
    core::ReadIniFile(config, dir / "ZERIB.INI", dir.path());
    EXPECT_EQ(config.EkaerUser, "minta.user");
    EXPECT_EQ(config.EkaerPasswordHash, "abcdef");
    // The spaces around the key in the file are dropped; left in, they would go into the text that
    // is hashed for the signature.
    EXPECT_EQ(config.EkaerSigningKey, "kulcs12345");
    EXPECT_TRUE(core::ConfigGlobals{}.EkaerSigningKey.empty());
}

using EkaerRequestTest = EkaerTest;

// The net of the active versions of the numbers given: 1 234 and 100, and the second version's
// 500 of a note first stored at 7 000; a number that would break the statement or select every
// note if it were written into it matches nothing.
TEST_F(EkaerRequestTest, NumbersAreBoundSoAnyTextIsMatchedAsItself) {
    const std::string e01 = storeDocument({"EBS", "EK1", {{"EA1", 1, 1234}}});
    const std::string e02 = storeDocument({"EBS", "EK1", {{"EA1", 1, 100}}});
    const std::string e03 = storeDocument({"EBS", "EK1", {{"EA1", 1, 7000}}});
    // Version 2 is stored under the number of e03 itself. If the first version still counted, the
    // total below would be 8334 in its place or 8834 with both, instead of 1834.
    storeVersion({"EBS", "EK1", {{"EA1", 1, 500}}}, e03, 2);
    EXPECT_EQ(taxreporting::EkaerNetTotalText(td, "EBS", {e01}), "1234");
    EXPECT_EQ(taxreporting::EkaerNetTotalText(td, "EBS", {e01, e02, e03}), "1834");
    for (const char* text : {"x' or 1", "'or''='"})
        EXPECT_EQ(taxreporting::EkaerNetTotalText(td, "EBS", {text}), "0") << text;
}

// A note still in entry at another desk, its number picked from a list that shows it, is sent
// nowhere: neither in the net total, the request's items nor the tariff summary.
TEST_F(EkaerRequestTest, ANoteStillInEntryIsNotSent) {
    const std::string e01 = storeDocument({"EBS", "EK1", {{"EA1", 1, 1234}}});
    EntryStore draft(td);
    // The draft differs from the stored note in article and value, so a leak would show in each
    // check: 3 x 500.5 would add 1501.5 to the total, and EA2 would add an item and a tariff
    // number.
    writeDraft(draft, {"EBS", "EK1", {{"EA2", 3, 500.5}}});
    const std::vector<std::string> numbers = {e01, draft.doc.tempNumber};
    EXPECT_EQ(taxreporting::EkaerNetTotalText(td, "EBS", numbers), "1234");
    const EkaerPreparation prepared = PrepareEkaerRequest(td, input(numbers), kFebruary);
    ASSERT_TRUE(prepared.Prepared) << prepared.StopMessage;
    ASSERT_EQ(prepared.Items.size(), 1u);
    EXPECT_EQ(prepared.Items[0].ArticleCode, "EA1");
    db::Query q(td.db1, "q_vtsz");
    taxreporting::OpenEkaerTariffSummary(q, "EBS", numbers, false, false);
    std::vector<std::string> vtsz;
    for (; !q.Eof(); q.Next()) vtsz.push_back(q.FieldByName("VTSZ").AsString());
    EXPECT_EQ(vtsz, std::vector<std::string>{"73181500"});
    q.Close();
    // The draft is left only here, so that it is still in entry while all three readings are
    // checked.
    draft.leave();
}

TEST_F(EkaerRequestTest, AGoodRequestIsValidSignedHashedAndEscaped) {
    // The two EA1 lines follow each other and become one item: 3 x 0.3 kg is 0.9 kg, raised to 1.
    // With the 2.5 kg of EA2 rounded to 3 this gives two items and a total of 4.
    const std::string e01 =
        storeDocument({"EBS", "EK1", {{"EA1", 2, 1500}, {"EA1", 1, 1500}, {"EA2", 1, 200000}}});
    const EkaerInput in = input({e01});
    const EkaerPreparation prepared = PrepareEkaerRequest(td, in, kFebruary);
    ASSERT_TRUE(prepared.Prepared) << prepared.StopMessage;
    const std::string& xml = prepared.RequestXml;
    // Storing also validates the file against the authority's schema, so the checks below deal
    // only with the values, which the schema cannot judge.
    const fs::path file = store(prepared);

    EXPECT_TRUE(xml.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<manageTradeCardsRequest xmlns=\"http://schemas.nav.gov.hu/EKAER/1.0/ekaermanagement\">\n"
        "<header>\n<requestId>"))
        << xml;
    // A line break followed by a space would mean an indented element.
    EXPECT_EQ(count(xml, "\n "), 0) << "no indentation";
    // The two digits 26 are followed by a counter of five digits, which starts at 1 in a fresh
    // database.
    EXPECT_EQ(prepared.Identifier, "2600001");
    EXPECT_EQ(element(xml, "timestamp"), "2026-02-12T09:05:07+01:00");
    EXPECT_EQ(element(xml, "passwordHash"), taxreporting::Sha512Hex("Jelszó123"));
    // The signature hashes the identifier, the timestamp as bare digits and the key, joined
    // without separators. The digits are the local time 09:05:07, the same as in the timestamp
    // element, not the time in UTC.
    EXPECT_EQ(element(xml, "requestSignature"),
              taxreporting::Sha512Hex("2600001" + std::string("20260212090507") + kKey));
    EXPECT_EQ(element(xml, "VATNumber"), "12345676");
    EXPECT_EQ(element(xml, "sellerName"), "Minta &amp; Társa Kft.");
    EXPECT_EQ(element(xml, "productName"), "Csavar &lt;M6&gt; &amp; anya");
    EXPECT_EQ(element(xml, "destinationName"), "Fejléc Név");  // the customer has no mailing name
    // The input holds the load date without an offset; the request adds +01:00, as the date falls
    // in winter.
    EXPECT_EQ(element(xml, "loadDate"), "2026-02-12T08:00:00+01:00");
    EXPECT_EQ(element(xml, "phone"), "+3615550100");
    EXPECT_EQ(count(xml, "<tradeCardItem>"), 2);
    EXPECT_EQ(element(xml, "totalWeight"), "4");  // 0.9 raised to 1, 2.5 rounded to 3
    // The heading line is there even when nothing is wrong, so a list of one entry means no
    // faults.
    EXPECT_EQ(prepared.ErrorList,
              std::vector<std::string>{"Hibalista 2600001 2026-02-12T09:05:07+01:00"});
    EXPECT_NE(fileText(file).find("<tradeCard xmlns:xsi="), std::string::npos);

    // The oracle itself refuses a request without its identifier.
    std::string withoutId = xml;
    const std::size_t at = withoutId.find("<requestId>");
    // The element is cut out together with its line break, which works because the request puts it
    // on a line of its own.
    withoutId.erase(at, withoutId.find('\n', at) + 1 - at);
    std::ofstream(dir / "NOID.XML", std::ios::binary) << withoutId;
    const XsdResult result = validateAgainstXsd(dir / "NOID.XML", ekaerSchema());
    // A schema that failed to load would also leave the result invalid, so loading is asserted
    // first; only then does the refusal below prove something.
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_FALSE(result.valid);
}

TEST_F(EkaerRequestTest, ItemsAreRunsOfOneArticleWithRoundedWeightsAndTheirTariffNumbers) {
    // Only neighbouring lines of the same article are joined. The two EA2 lines make one item of 2
    // x 2.5 kg, while the later EA1 and EA2 lines open items of their own instead of being added
    // to the earlier ones.
    const std::string e01 = storeDocument(
        {"EBS",
         "EK1",
         {{"EA1", 1, 100}, {"EA2", 1, 200}, {"EA2", 1, 300}, {"EA1", -4, 100}, {"EA2", -1, 50}}});
    const EkaerPreparation prepared = PrepareEkaerRequest(td, input({e01}), kFebruary);
    ASSERT_TRUE(prepared.Prepared) << prepared.StopMessage;
    struct Expected {
        const char* article;
        double weight;
        double value;
        const char* vtsz;
    };
    const Expected expected[] = {
        {"EA1", 1, 100, "73181500"},  // 0.3 kg raised to 1
        {"EA2", 5, 500, "847130"},    // 8 digits unknown, the 6 known
        {"EA1", -1.2, -400, "73181500"},
        {"EA2", -2.5, -50, "847130"},  // negative: neither rounded nor raised
    };
    // The loop below indexes the items by the expected list, so a shorter result has to stop the
    // test here.
    ASSERT_EQ(prepared.Items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prepared.Items[i].ArticleCode, expected[i].article);
        EXPECT_DOUBLE_EQ(prepared.Items[i].Weight, expected[i].weight);
        EXPECT_DOUBLE_EQ(prepared.Items[i].Value, expected[i].value);
        EXPECT_EQ(prepared.Items[i].Vtsz, expected[i].vtsz);
    }
    EXPECT_EQ(prepared.ItemCount, 4);
    EXPECT_EQ(prepared.BadItemCount, 0);
    // The total adds up the item weights after rounding, negative ones included: 1 + 5 - 1.2 - 2.5
    // = 2.3.
    EXPECT_DOUBLE_EQ(prepared.TotalWeight, 1 + 5 - 1.2 - 2.5);
    // The item keeps -2.5, yet the XML carries whole kilograms, where the half goes away from zero
    // to -3.
    EXPECT_EQ(count(prepared.RequestXml, "<weight>-3</weight>"), 1);
}

TEST_F(EkaerRequestTest, AWeightOfTwoAndAHalfKilogramsRoundsToThree) {
    const std::string e01 = storeDocument({"EBS", "EK1", {{"EA2", 1}}});
    const EkaerPreparation prepared = PrepareEkaerRequest(td, input({e01}), kFebruary);
    ASSERT_EQ(prepared.Items.size(), 1u);
    // A half goes up; rounding to the nearest even number would give 2 here.
    EXPECT_DOUBLE_EQ(prepared.Items[0].Weight, 3);
    store(prepared);
}

TEST_F(EkaerRequestTest, BadItemsAreListedLeftOutAndBlockStoring) {
    // Each of the first three articles fails for a reason of its own: no weight, no tariff number,
    // and a tariff number that the list does not hold in any length. EA1 is the good one that must
    // still get through.
    const std::string e01 =
        storeDocument({"EBS", "EK1", {{"EA3", 1}, {"EA4", 1}, {"EA5", 1}, {"EA1", 1}}});
    const EkaerPreparation prepared = PrepareEkaerRequest(td, input({e01}), kFebruary);
    // Bad items do not stop the preparation: the request is built from the rest, and it is the
    // count of bad items that later blocks storing.
    ASSERT_TRUE(prepared.Prepared);
    EXPECT_EQ(prepared.ErrorList,
              (std::vector<std::string>{"Hibalista 2600001 2026-02-12T09:05:07+01:00",
                                        "Nincs súly adat: EA3", "Nincs VTSZ szám: EA4",
                                        "Hibás VTSZ szám: EA5 / 9999"}));
    // The item count includes the bad ones, so 4 items less 3 bad ones leave the single trade-card
    // item in the XML.
    EXPECT_EQ(prepared.ItemCount, 4);
    EXPECT_EQ(prepared.BadItemCount, 3);
    EXPECT_EQ(count(prepared.RequestXml, "<tradeCardItem>"), 1);
    EXPECT_EQ(taxreporting::EkaerStoreRefusal("x.xml", prepared.RequestXml, prepared.BadItemCount),
              taxreporting::kEkaerFixErrorsText);
}

TEST_F(EkaerRequestTest, WeightCheckNeedsNoKeyDrawsNoNumberAndChecksNoFields) {
    const std::string e01 = storeDocument({"EBS", "EK1", {{"EA1", 1}}});
    // The second note belongs to another customer. A real request refuses such a mix, but the
    // weight check accepts it and counts an item from each note.
    const std::string e02 = storeDocument({"EBS", "EK2", {{"EA2", 1}}});
    EkaerInput in = input({e01, e02});
    in.WeightCheckOnly = true;
    in.SigningKey.clear();
    in.User.clear();
    const EkaerPreparation prepared = PrepareEkaerRequest(td, in, kFebruary);
    ASSERT_TRUE(prepared.Prepared) << prepared.StopMessage;
    EXPECT_EQ(prepared.Identifier, "CHECK");
    EXPECT_EQ(element(prepared.RequestXml, "requestId"), "CHECK");
    EXPECT_EQ(prepared.BadFieldCount, 0);
    EXPECT_EQ(prepared.ItemCount, 2);
    // The counter has no row at all yet, so the check has not even created it.
    EXPECT_TRUE(column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'EKAER_XML'").empty());

    // Outside it every preparation uses up a number.
    for (const char* expected : {"2600001", "2600002"})
        EXPECT_EQ(PrepareEkaerRequest(td, input({e01}), kFebruary).Identifier, expected);
}

TEST_F(EkaerRequestTest, RefusalsStopBeforeANumberIsDrawn) {
    const std::string e01 = storeDocument({"EBS", "EK1", {{"EA1", 1}}});
    const std::string e02 = storeDocument({"EBS", "EK2", {{"EA1", 1}}});
    // Each case spoils one thing in an otherwise good input, so the message can come only from
    // that. The change is a std::function because the last case captures the two document numbers,
    // which a plain function pointer could not hold.
    struct Case {
        const char* name;
        std::function<void(EkaerInput&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"short key", [](EkaerInput& in) { in.SigningKey = "1234567"; },
         taxreporting::kEkaerShortKeyText},
        {"carrier answer", [](EkaerInput& in) { in.CarrierMayChange = "X"; },
         taxreporting::kEkaerYesNoText},
        {"elsewhere without code", [](EkaerInput& in) { in.DeliverElsewhere = "I"; },
         taxreporting::kEkaerNoUnloadCustomerText},
        {"second trailer", [](EkaerInput& in) { in.SecondTrailerPlate = "TRL222"; },
         taxreporting::kEkaerSecondTrailerText},
        {"mixed customers",
         [&](EkaerInput& in) {
             in.Numbers = {e01, e02};
         },
         taxreporting::kEkaerMixedCustomersText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each case keeps the fault of one case from reaching the next.
        EkaerInput in = input({e01});
        c.change(in);
        const EkaerPreparation prepared = PrepareEkaerRequest(td, in, kFebruary);
        EXPECT_FALSE(prepared.Prepared);
        EXPECT_EQ(prepared.StopMessage, c.message);
    }
    // Checked after all the refusals: had any of them come after the draw, the counter would have
    // a row by now.
    EXPECT_TRUE(column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'EKAER_XML'").empty());
}

TEST_F(EkaerRequestTest, ValuesTheSchemaRefusesAreListedByElementAndBlockStoring) {
    // The address loses its ending after "pelda". The change is made in the customer's record, so
    // this fault appears in both cases below, also in the one that spoils only the user and the
    // plate.
    exec("UPDATE UGYFEL SET EMAIL = 'vevo@pelda' WHERE KOD = 'EK1'");
    const std::string e01 = storeDocument({"EBS", "EK1", {{"EA1", 1}}});
    struct Case {
        const char* name;
        void (*change)(EkaerInput&);
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"e-mail", [](EkaerInput&) {}, {"unloadLocation/email"}},
        {"user and plate",
         [](EkaerInput& in) {
             in.User = "kiss";
             in.TruckPlate = "AB-12";
         },
         {"user", "unloadLocation/email", "vehicle/plateNumber"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EkaerInput in = input({e01});
        c.change(in);
        const EkaerPreparation prepared = PrepareEkaerRequest(td, in, kFebruary);
        ASSERT_TRUE(prepared.Prepared);
        EXPECT_EQ(prepared.BadFieldCount, static_cast<int>(c.faults.size()));
        // The heading stands first, so the faults begin at index 1, in the order in which the
        // elements follow each other in the request.
        ASSERT_EQ(prepared.ErrorList.size(), c.faults.size() + 1);
        for (std::size_t i = 0; i < c.faults.size(); ++i)
            EXPECT_TRUE(prepared.ErrorList[i + 1].starts_with("Hibás adat: " + c.faults[i]))
                << prepared.ErrorList[i + 1];
        // Bad items and bad fields are added into one count, and either kind alone is enough to
        // refuse storing.
        EXPECT_EQ(taxreporting::EkaerStoreRefusal("x.xml", prepared.RequestXml,
                                                  prepared.BadItemCount + prepared.BadFieldCount),
                  taxreporting::kEkaerFixErrorsText);
    }
}

TEST_F(EkaerRequestTest, ALotNumberInTheStreetAndTheSummerOffset) {
    const std::string e01 = storeDocument({"EBS", "EK1", {{"EA1", 1}}});
    struct Case {
        const char* street;
        const char* element;
    };
    // The text "hrsz" at the start sends the value to the lot number element instead of the
    // street; the value itself stays whole, prefix included.
    const Case cases[] = {{"hrsz 1234/5", "lotNumber"}, {"Kossuth utca 3.", "street"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.street);
        EkaerInput in = input({e01});
        in.DeliverElsewhere = "I";
        in.UnloadCustomerCode = "EK2";
        in.UnloadName = "Lerakodó Kft.";
        in.UnloadZip = "6720";
        in.UnloadCity = "Szeged";
        in.UnloadStreet = c.street;
        in.UnloadTaxNumber = "22222222-2-06";
        in.CarrierRegistration = "1234567";
        in.LoadDate = "2026-07-15T06:00:00";
        in.UnloadDate = "2026-07-15T18:00:00";
        const EkaerPreparation prepared =
            PrepareEkaerRequest(td, in, budapest(2026, 7, 14, 12, 0, 0));
        ASSERT_TRUE(prepared.Prepared) << prepared.StopMessage;
        // The search returns the first match in its text, so the request is cut at the unload
        // location to keep an element of the same name before it from being read instead.
        const std::string unload =
            prepared.RequestXml.substr(prepared.RequestXml.find("<unloadLocation>"));
        EXPECT_EQ(element(unload, c.element), c.street);
        EXPECT_EQ(element(prepared.RequestXml, "timestamp"), "2026-07-14T12:00:00+02:00");
        EXPECT_EQ(element(prepared.RequestXml, "loadDate"), "2026-07-15T06:00:00+02:00");
        EXPECT_EQ(element(prepared.RequestXml, "arrivalDate"), "2026-07-15T18:00:00+02:00");
        EXPECT_EQ(element(prepared.RequestXml, "carrier"), "1234567");
        // Each case is stored under the name of its element, so the second file does not overwrite
        // the first, and both variants pass the schema.
        store(prepared, std::string(c.element) + ".XML");
    }
}

TEST_F(EkaerRequestTest, TheTariffSummaryInItsFourVariants) {
    const std::string e01 =
        storeDocument({"EBS", "EK1", {{"EA1", 2, 100}, {"EA2", 1, 300}, {"EA2", 3, 300}}});
    db::Query q(td.db1, "q_vtsz");
    struct Case {
        bool itemized;
        bool firstFour;
        std::vector<std::string> vtsz;
        int columns;
    };
    // Itemized, the two EA2 lines stay two rows; summed, they merge into one. The first-four flag
    // shortens the tariff number in either form.
    const Case cases[] = {
        {true, true, {"7318", "8471", "8471"}, 7},
        {true, false, {"73181500", "84713000", "84713000"}, 7},
        {false, true, {"7318", "8471"}, 3},
        {false, false, {"73181500", "84713000"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.itemized) + std::to_string(c.firstFour));
        taxreporting::OpenEkaerTariffSummary(q, "EBS", {e01}, c.itemized, c.firstFour);
        EXPECT_EQ(q.FieldCount(), c.columns);
        std::vector<std::string> vtsz;
        for (; !q.Eof(); q.Next()) vtsz.push_back(q.FieldByName("VTSZ").AsString());
        EXPECT_EQ(vtsz, c.vtsz);
        if (!c.itemized) {
            // The rows come in tariff order, so the second one is EA2: 4 pieces of 2.5 kg gross
            // give 10, where the net weight would give 8, and 4 x 300 gives 1200. The weight is
            // not rounded here.
            q.First();
            q.Next();
            EXPECT_DOUBLE_EQ(q.FieldByName("SULY").AsFloat(), 10);
            EXPECT_DOUBLE_EQ(q.FieldByName("ERTEK").AsFloat(), 1200);
        }
    }
}

}  // namespace
}  // namespace zerib::test
