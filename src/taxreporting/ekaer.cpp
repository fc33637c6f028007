/*
 * Prepares the EKAER request for a set of stock documents and writes it to a file.
 * PrepareEkaerRequest checks the input, settles the password hash, reads the customer from the
 * headers, draws an identifier, fills the request data and turns it into XML, collecting faults
 * and counts on the way. EkaerStoreRefusal then decides whether the text may be stored, and
 * StoreEkaerRequest writes it. The header, line and summary queries share one scheme of numbered
 * parameters and select nothing when there are no numbers.
 */
#include "taxreporting/ekaer.h"

#include <QTimeZone>

#include <openssl/evp.h>

#include <array>
#include <set>

#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/storedcredential.h"
#include "platform/db/query.h"
#include "platform/text/codepage.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"
#include "taxreporting/ekaeritems.h"
#include "taxreporting/ekaerrequest.h"

namespace zerib::taxreporting {

namespace {

// Whole numbers with at least one digit, so an empty total reads "0".
constexpr const char* kAmountMask = "#######0";
constexpr std::size_t kMinKeyLength = 8;

// Writes an offset as in ISO 8601: 3600 gives "+01:00" and -12600 gives "-03:30". The sign is
// taken from the seconds, because the hours alone would lose it in "-00:30".
std::string offsetText(int seconds) {
    const char sign = seconds < 0 ? '-' : '+';
    const int minutes = std::abs(seconds) / 60;
    return QString::asprintf("%c%02d:%02d", sign, minutes / 60, minutes % 60).toStdString();
}

// Cuts a Hungarian tax number to its first eight digits: "12345678-2-42" gives "12345678". A
// shorter text comes back whole.
std::string firstEight(const std::string& text) {
    return text::trim(text).substr(0, 8);
}

std::string orHu(const std::string& country) {
    const std::string trimmed = text::trim(country);
    return trimmed.empty() ? "HU" : trimmed;
}

std::string field(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

// What the documents' headers say of the customer.
struct HeaderCustomer {
    // A set, so its size tells how many different customers the documents have.
    std::set<std::string> codes;
    std::string code, name, zip, city, street;
};

// Each header overwrites the name and address, so with several documents the last one read
// supplies them. Without any header all fields stay empty.
HeaderCustomer readHeaderCustomer(core::Td& td, const EkaerInput& input) {
    db::Query headers(td.db1, "q_ekaerfej");
    OpenEkaerHeaders(headers, input.DocTypeCode, input.Numbers);
    HeaderCustomer customer;
    for (; !headers.Eof(); headers.Next()) {
        customer.code = text::trim(field(headers, "UGYFELKOD"));
        customer.codes.insert(customer.code);
        customer.name = field(headers, "UGYFELNEV");
        customer.zip = field(headers, "UGYFELIRSZ");
        customer.city = field(headers, "UGYFELVARO");
        customer.street = field(headers, "UGYFELUTCA");
    }
    return customer;
}

// Returns the message of the first check that fails, or an empty text when all pass. A weight
// check needs neither the signing key nor the rule on the second trailer.
std::string firstCheck(const EkaerInput& input) {
    // The length is counted in characters, so an accented letter counts once although UTF-8 stores
    // it in two bytes.
    if (!input.WeightCheckOnly && text::charCount(input.SigningKey) < kMinKeyLength)
        return kEkaerShortKeyText;
    if (input.CarrierMayChange != "I" && input.CarrierMayChange != "N") return kEkaerYesNoText;
    if (input.DeliverElsewhere == "I" && text::trim(input.UnloadCustomerCode).empty())
        return kEkaerNoUnloadCustomerText;
    if (!input.WeightCheckOnly && !text::trim(input.SecondTrailerPlate).empty())
        return kEkaerSecondTrailerText;
    return {};
}

void fillCompany(core::Td& td, EkaerRequestData& data) {
    const std::string vat = firstEight(td.CegValue("ADOSZAM"));
    data.VatNumber = vat;
    data.SellerName = td.CegValue("NEV");
    data.SellerVatNumber = vat;
    data.SellerAddress =
        td.CegValue("IRSZAM") + " " + td.CegValue("VAROS") + " " + td.CegValue("UTCA") + " ";
    std::string phone;
    // Spaces and hyphens go before the cut to 15 characters, so they take no room: "+36 1
    // 234-5678" becomes "+3612345678".
    for (char c : td.CegValue("TELEFON"))
        if (c != ' ' && c != '-') phone += c;
    EkaerLocation& load = data.Load;
    load.Name = td.CegValue("NEV");
    load.VatNumber = vat;
    load.Phone = phone.substr(0, 15);
    if (!td.CegValue("EMAIL").empty()) load.Email = td.CegValue("EMAIL");
    load.Country = "HU";
    load.ZipCode = td.CegValue("IRSZAM");
    load.City = td.CegValue("VAROS");
    // The loading place takes street, type and number from separate company values, while the
    // seller's address above uses the single UTCA text.
    load.Street = td.CegValue("SZEKHELY_KOZTER");
    load.StreetType = td.CegValue("SZEKHELY_KOZJEL");
    load.StreetNumber = td.CegValue("SZEKHELY_HSZ");
}

void fillCustomer(core::Td& td, const EkaerInput& input, const HeaderCustomer& header,
                  EkaerRequestData& data) {
    db::Query customer(td.db1, "q_ekaerugyfel");
    customer.SQL().SetText("Select * from UGYFEL where KOD = :kod");
    customer.ParamByName("kod").SetAsString(header.code);
    customer.Open();
    // A customer without a row in UGYFEL reads as blank in every field, so the name and address
    // fall back to the document's header.
    const auto value = [&](const char* name) {
        return customer.Eof() ? std::string() : field(customer, name);
    };
    const std::string mailingName = text::trim(value("SZNEV"));
    const std::string name = mailingName.empty() ? header.name : value("SZNEV");
    // The mailing city alone decides whether the mailing address is used, so parts of two
    // addresses are not mixed.
    const bool mailingAddress = !text::trim(value("SZVAROS")).empty();
    data.DestinationName = name;
    data.DestinationVatNumber = firstEight(value("ADOSZAM"));
    data.DestinationCountry = orHu(value("TAGALLAM"));
    data.DestinationAddress =
        mailingAddress ? value("SZIRSZAM") + " " + value("SZVAROS") + " " + value("SZUTCA")
                       : header.zip + " " + header.city + ", " + header.street;

    EkaerLocation& unload = data.Unload;
    // A different unloading place comes wholly from the input. The return below keeps the
    // customer's own address from overwriting it.
    if (input.DeliverElsewhere == "I") {
        unload.Name = input.UnloadName;
        unload.VatNumber = firstEight(input.UnloadTaxNumber);
        if (!text::trim(input.UnloadEmail).empty()) unload.Email = text::trim(input.UnloadEmail);
        unload.Country = orHu(input.UnloadCountry);
        unload.ZipCode = input.UnloadZip;
        unload.City = input.UnloadCity;
        SetStreetOrLot(unload, input.UnloadStreet);
        return;
    }
    unload.Name = name;
    unload.VatNumber = data.DestinationVatNumber;
    if (!text::trim(value("EMAIL")).empty()) unload.Email = text::trim(value("EMAIL"));
    unload.Country = data.DestinationCountry;
    if (mailingAddress) {
        unload.ZipCode = value("SZIRSZAM");
        unload.City = value("SZVAROS");
        const std::string street = text::trim(value("SZUTCA"));
        if (!street.empty()) SetStreetOrLot(unload, street);
    } else {
        // Without a mailing address the unloading place uses the customer record, whereas
        // DestinationAddress above uses the address in the document's header.
        unload.ZipCode = value("IRSZAM");
        unload.City = value("VAROS");
        SetStreetOrLot(unload, text::trim(value("UTCA")));
    }
}

std::string drawIdentifier(core::Td& td, const EkaerInput& input) {
    // A weight check gets a fixed identifier and so uses up no number of the counter.
    if (input.WeightCheckOnly) return kEkaerCheckIdentifier;
    int number = 0;
    return core::NextDocNumber(td, kEkaerCounterKind, "", number, false, true, false, 0);
}

}  // namespace

// The text is hashed in its Windows-1250 bytes, not in UTF-8, so accented letters give a different
// digest than hashing the UTF-8 text would. Plain ASCII is the same in both.
std::string Sha512Hex(std::string_view utf8Text) {
    const std::string bytes = text::fromUtf8(utf8Text, text::CodePage::Windows1250);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha512(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first: the byte 0x3f gives "3f". The 64 bytes of SHA-512 make
        // 128 characters.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

// The offset belongs to the moment itself, for example "2024-03-05T08:07:09+01:00".
std::string EkaerStamp(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() +
           offsetText(moment.offsetFromUtc());
}

// A typed date can fall on the other side of a clock change than the request. In the Budapest
// zone, a request made on 30 March 2024 has +01:00, but "2024-04-02T08:00:00" typed into it gets
// +02:00.
std::string EkaerTypedStamp(const std::string& typed, const QDateTime& requestMoment) {
    const std::string trimmed = text::trim(typed);
    QDateTime local = QDateTime::fromString(QString::fromStdString(trimmed), Qt::ISODate);
    if (local.isValid() && local.timeSpec() == Qt::LocalTime) {
        // Rebuilt in the request's zone, so the offset does not depend on the time zone of the
        // computer.
        local = QDateTime(local.date(), local.time(), requestMoment.timeZone());
        if (local.isValid()) return trimmed + offsetText(local.offsetFromUtc());
    }
    // Text that cannot be read as an ISO date stays as typed and gets the request's own offset.
    return trimmed + offsetText(requestMoment.offsetFromUtc());
}

// Cuts the list at its commas. A closing comma adds no empty number: "A1,A2," and "A1,A2" both
// give two.
std::vector<std::string> EkaerNumbers(const std::string& DocNumbers, int DocCount) {
    std::vector<std::string> numbers;
    std::size_t start = 0;
    for (std::size_t comma = DocNumbers.find(','); comma != std::string::npos;
         comma = DocNumbers.find(',', start)) {
        numbers.push_back(DocNumbers.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < DocNumbers.size()) numbers.push_back(DocNumbers.substr(start));
    // When the caller says there is one document, only the first number counts.
    if (DocCount == 1 && numbers.size() > 1) numbers.resize(1);
    return numbers;
}

// One number gives " BIZONYLAT=:bizonylat1", two give " BIZONYLAT in (:bizonylat1,:bizonylat2)".
// The count must not be 0, which would leave the brackets empty; the callers put " 1=0" there
// instead.
std::string EkaerNumberCondition(std::size_t count) {
    if (count == 1) return " BIZONYLAT=:bizonylat1";
    std::string condition = " BIZONYLAT in (";
    for (std::size_t i = 1; i <= count; ++i)
        condition += (i > 1 ? ",:bizonylat" : ":bizonylat") + std::to_string(i);
    return condition + ")";
}

namespace {
// The lines of a stored document's version in force: a document still in entry (its number
// picked from a list that shows it at another desk) is not sent.
std::string storedLinesCondition() {
    return "FORGSOR.AKTIV='I' and " + core::StoredNumberCondition("FORGSOR.BIZONYLAT");
}

// The select must end in "and" and contain :tipus, because the condition on the numbers is added
// as the next line and the type is bound by that name.
void openByNumbers(db::Query& query, const std::string& select, const std::string& DocTypeCode,
                   const std::vector<std::string>& numbers) {
    query.Close();
    // Without numbers nothing is selected rather than everything of the type.
    query.SQL().Assign({select, numbers.empty() ? " 1=0" : EkaerNumberCondition(numbers.size())});
    query.ParamByName("tipus").SetAsString(DocTypeCode);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        query.ParamByName("bizonylat" + std::to_string(i + 1)).SetAsString(numbers[i]);
    query.Open();
}
}  // namespace

void OpenEkaerHeaders(db::Query& query, const std::string& DocTypeCode,
                      const std::vector<std::string>& numbers) {
    openByNumbers(query,
                  "Select * from FORGFEJ where tipus = :tipus and " +
                      core::StoredVersionCondition("FORGFEJ") + " and",
                  DocTypeCode, numbers);
}

void OpenEkaerLines(db::Query& query, const std::string& DocTypeCode,
                    const std::vector<std::string>& numbers) {
    openByNumbers(
        query, "Select * from FORGSOR where tipus = :tipus and " + storedLinesCondition() + " and",
        DocTypeCode, numbers);
}

std::string EkaerNetTotalText(core::Td& td, const std::string& DocTypeCode,
                              const std::vector<std::string>& numbers) {
    db::Query headers(td.db1, "q_ekaerfej");
    OpenEkaerHeaders(headers, DocTypeCode, numbers);
    double total = 0;
    // Full amounts are added up and only the sum is formatted, so rounding does not build up from
    // document to document.
    for (; !headers.Eof(); headers.Next()) total += headers.FieldByName("NETTOFT").AsFloat();
    return text::formatFloat(kAmountMask, total);
}

// Looks for the longest form of the code that the tariff table knows: "87032319" is tried whole,
// then as "870323", then as "8703". Lengths beyond the code's own are skipped, and an empty result
// means that no form was found.
std::string EkaerTariff(core::Td& td, const std::string& kshKod) {
    const std::string code = text::trim(kshKod);
    db::Query query(td.db1, "q_vtsz");
    query.SQL().SetText("Select KOD from SZ_VTSZ where KOD = :kod");
    for (std::size_t length : {8u, 6u, 4u}) {
        if (code.size() < length) continue;
        query.Close();
        query.ParamByName("kod").SetAsString(code.substr(0, length));
        query.Open();
        if (!query.Eof()) return code.substr(0, length);
    }
    return {};
}

// The checks that can refuse the run come before the identifier is drawn, so a refused request
// takes no number from the counter. Now serves for the stamp, the signature and the offsets, which
// keeps them in agreement.
EkaerPreparation PrepareEkaerRequest(core::Td& td, const EkaerInput& input, const QDateTime& Now) {
    EkaerPreparation result;
    result.StopMessage = firstCheck(input);
    if (!result.StopMessage.empty()) return result;
    // The configured hash goes only with the configured user.
    const std::optional<std::string> passwordHash =
        core::SecretFor({{}, input.PasswordHashUser, input.PasswordHash}, {}, input.User,
                        input.Password.empty() ? std::string() : Sha512Hex(input.Password));
    if (!passwordHash) {
        result.StopMessage = core::kPasswordNeededText;
        return result;
    }
    const HeaderCustomer header = readHeaderCustomer(td, input);
    // One request names one destination, so the documents must share a customer; a weight check
    // may mix them.
    if (!input.WeightCheckOnly && header.codes.size() > 1) {
        result.StopMessage = kEkaerMixedCustomersText;
        return result;
    }
    const std::string identifier = drawIdentifier(td, input);
    // The counter said why it gave no number.
    if (identifier == core::NoDocNumber) return result;
    result.Identifier = identifier;
    result.Stamp = EkaerStamp(Now);
    // The first entry is a title, so a list of one entry means that no fault was found.
    result.ErrorList.push_back("Hibalista " + identifier + " " + result.Stamp);

    EkaerRequestData data;
    data.Identifier = identifier;
    data.Stamp = result.Stamp;
    data.User = input.User;
    data.PasswordHash = passwordHash->empty() ? Sha512Hex(input.Password) : *passwordHash;
    // Identifier, time and key are joined without separators, the time as fourteen digits such as
    // "20240305080709". It is the moment that Stamp also shows.
    data.Signature =
        Sha512Hex(identifier + Now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() +
                  input.SigningKey);
    data.CarrierMayChange = input.CarrierMayChange == "I";
    data.DeliverElsewhere = input.DeliverElsewhere == "I";
    data.Carrier = input.CarrierRegistration;
    data.CarrierText = input.UnloadName;
    fillCompany(td, data);
    fillCustomer(td, input, header, data);
    data.TruckPlate = text::trim(input.TruckPlate);
    data.TrailerPlate = text::trim(input.TrailerPlate);
    // A date left blank is not set at all, rather than sent as a bare offset.
    if (!text::trim(input.LoadDate).empty()) data.LoadDate = EkaerTypedStamp(input.LoadDate, Now);
    if (!text::trim(input.UnloadDate).empty())
        data.ArrivalDate = EkaerTypedStamp(input.UnloadDate, Now);

    db::Query lines(td.db1, "q_ekaersor");
    OpenEkaerLines(lines, input.DocTypeCode, input.Numbers);
    // Building the items also adds their faults to the error list.
    result.Items = BuildEkaerItems(td, lines, result.ErrorList);
    for (const EkaerItem& item : result.Items) {
        ++result.ItemCount;
        // A bad item stays in result.Items and is counted, but neither its weight nor the item
        // itself reaches the request.
        if (!item.Good) {
            ++result.BadItemCount;
            continue;
        }
        result.TotalWeight += item.Weight;
        data.Items.push_back(item);
    }
    result.TotalWeightText = text::formatFloat(kAmountMask, result.TotalWeight);
    // A total weight typed by the user takes precedence over the computed one.
    data.TotalWeight = text::trim(input.TotalWeight).empty() ? result.TotalWeightText
                                                             : text::trim(input.TotalWeight);
    data.TotalValue = text::trim(input.TotalValue);
    // A stamp of creation that already exists is kept; a new request uses its own stamp.
    data.InsDate = input.CreatedStamp.empty() ? result.Stamp : input.CreatedStamp;

    if (!input.WeightCheckOnly) {
        for (std::string& fault : EkaerFieldFaults(data)) {
            result.ErrorList.push_back(std::move(fault));
            ++result.BadFieldCount;
        }
    }
    // The XML is built even when faults were found, so Prepared means only that there is a text.
    // The counts of bad items and bad fields tell whether it has faults.
    result.RequestXml = EkaerRequestXml(data);
    result.Prepared = true;
    return result;
}

// Returns the reason for not storing, or an empty text when the request may be written. The file
// name is checked first, then the text, then the errors.
std::string EkaerStoreRefusal(const std::string& fileName, const std::string& requestText,
                              int blockingCount) {
    if (text::trim(fileName).empty()) return kEkaerNoFileNameText;
    std::size_t lines = 0;
    for (char c : requestText)
        if (c == '\n') ++lines;
    // A last line without a line break counts too: "a\nb" has two lines and is refused as not
    // prepared, "a\nb\nc" has three and passes.
    if (!requestText.empty() && requestText.back() != '\n') ++lines;
    if (lines < 3) return kEkaerNotPreparedText;
    if (blockingCount > 0) return kEkaerFixErrorsText;
    return {};
}

void StoreEkaerRequest(const std::string& fileName, const std::string& requestText) {
    std::string content = requestText;
    // Adds the final line break only where it is missing; an empty text stays empty.
    if (!content.empty() && content.back() != '\n') content += '\n';
    text::WriteWholeFile(text::utf8Path(fileName), content);
}

void OpenEkaerTariffSummary(db::Query& query, const std::string& DocTypeCode,
                            const std::vector<std::string>& numbers, bool itemized,
                            bool firstFour) {
    // With firstFour, "87032319" and "87033219" both fall under "8703" and are summed together
    // when the list is not itemized.
    const std::string vtsz = firstFour ? "substring(ARU.KSHKOD from 1 for 4)" : "ARU.KSHKOD";
    const std::string select =
        itemized ? "Select " + vtsz +
                       " VTSZ, FORGSOR.ARUKOD, FORGSOR.ARUNEV, FORGSOR.MENNYISEG, ARU.BSULY, "
                       "FORGSOR.MENNYISEG * ARU.BSULY SULY, FORGSOR.MENNYISEG * FORGSOR.NETTOAR "
                       "ERTEK"
                 : "Select " + vtsz +
                       " VTSZ, sum(FORGSOR.MENNYISEG * ARU.BSULY) SULY, "
                       "sum(FORGSOR.MENNYISEG * FORGSOR.NETTOAR) ERTEK";
    // The number condition starts with a space, so it is trimmed before the table name is put in
    // front, giving "FORGSOR.BIZONYLAT=:bizonylat1".
    std::vector<std::string> lines = {
        select, "from FORGSOR join ARU on ARU.KOD = FORGSOR.ARUKOD",
        "where FORGSOR.TIPUS = :tipus and " + storedLinesCondition() + " and",
        numbers.empty() ? " 1=0" : "FORGSOR." + text::trim(EkaerNumberCondition(numbers.size()))};
    // The 1 is the first selected column, the tariff code. The itemized form has no sums and
    // therefore no grouping.
    if (!itemized) lines.push_back("group by 1");
    lines.push_back("order by 1");
    query.Close();
    query.SQL().Assign(lines);
    query.ParamByName("tipus").SetAsString(DocTypeCode);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        query.ParamByName("bizonylat" + std::to_string(i + 1)).SetAsString(numbers[i]);
    query.Open();
}

}  // namespace zerib::taxreporting
