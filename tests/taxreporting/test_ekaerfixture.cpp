/*
 * Prepares the database for trade-card tests and carries short document descriptions through to a
 * validated request file. The constructor first adds the customers, suppliers, articles and tariff
 * numbers, which the documents then refer to by code. A test stores a document or writes a draft,
 * passes the returned numbers to the input builder, has the request prepared, and hands the result
 * to the store step, which writes and validates it. Dates follow the working year of the shared
 * program data, so the documents and the input stay in the same year.
 */
#include "test_ekaerfixture.h"

#include <QTimeZone>

#include <fstream>
#include <sstream>

#include "platform/db/statement.h"
#include "xsdvalidate.h"

namespace zerib::test {

namespace fs = std::filesystem;

// The schema lies in a folder beside that of the invoice schemas, so its place is derived from
// theirs.
fs::path ekaerSchema() {
    return taxSchemaFolder().parent_path() / "ekaer-1.0" / "ekaermanagement.xsd";
}

void expectValidRequest(const fs::path& file) {
    const XsdResult result = validateAgainstXsd(file, ekaerSchema());
    // A fatal failure leaves only this function and the calling test goes on, but the verdict is
    // then not reported as a fault of the request.
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_TRUE(result.valid) << file << "\n" << result.errors;
}

QDateTime budapest(int year, int month, int day, int hour, int minute, int second) {
    // A named zone instead of a fixed offset lets the date decide: February gives +01:00, July
    // +02:00.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second),
                     QTimeZone(QByteArrayLiteral("Europe/Budapest")));
}

EkaerTest::EkaerTest() {
    exec(std::string("UPDATE CEG SET NEV = '") + kCompanyName + "'");
    // The open query still holds the company row read before the update, so it is opened again to
    // show the new name.
    core::Td::ReopenQuery(td.q_ceg);
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, TAGALLAM, IRSZAM, VAROS, UTCA, ADOSZAM, EMAIL, VEVO)"
        " VALUES ('EK1', 'Vevő & Fia Bt.', 'HU', '2000', 'Szentendre', 'Fő tér 2.',"
        " '11111111-2-13', 'vevo@pelda.hu', 'I')");
    // This customer has no e-mail address, unlike EK1.
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, TAGALLAM, IRSZAM, VAROS, UTCA, ADOSZAM, VEVO)"
        " VALUES ('EK2', 'Másik Vevő Kft.', 'HU', '6720', 'Szeged', 'Kárász u. 1.',"
        " '22222222-2-06', 'I')");
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, TAGALLAM, IRSZAM, VAROS, UTCA, ADOSZAM, SZALLITO)"
        " VALUES ('EKS', 'Dodávateľ s.r.o.', 'SK', '81101', 'Bratislava', 'Hlavná 1',"
        " 'SK2020202020', 'I')");
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, TAGALLAM, IRSZAM, VAROS, UTCA, ADOSZAM, SZALLITO)"
        " VALUES ('EKA', 'Lieferant GmbH', 'AT', '1010', 'Wien', 'Ring 1', 'ATU1234567', 'I')");
    struct Article {
        const char* code;
        const char* name;
        const char* kshKod;  // nullptr: none
        double grossWeight;
        double netWeight;
    };
    // The weights sit on the edges of the rules: 0.3 kg is below the least weight of 1, 2.5 kg is
    // exactly a half, and 0 counts as missing. Gross and net differ for EA1 and EA2, so a test
    // shows which one was used.
    const Article articles[] = {
        {"EA1", "Csavar <M6> & anya", "73181500", 0.3, 0.25},
        {"EA2", "Számítógép", "84713000", 2.5, 2.0},
        {"EA3", "Súlytalan szolgáltatás", "7318", 0, 0},
        {"EA4", "Tarifaszám nélkül", nullptr, 1.0, 1.0},
        {"EA5", "Ismeretlen tarifa", "99999999", 1.0, 1.0},
    };
    for (const Article& a : articles) {
        db::Statement s(td.db1,
                        "INSERT INTO ARU (KOD, NEV, KSHKOD, BSULY, SULY, AFAKULCS) VALUES (:kod,"
                        " :nev, :kshkod, :bsuly, :suly, '27')");
        s.setParam("kod", db::Value(a.code));
        s.setParam("nev", db::Value(a.name));
        // An article without a tariff number gets a null, not an empty text.
        s.setParam("kshkod", a.kshKod ? db::Value(a.kshKod) : db::Value());
        s.setParam("bsuly", db::Value(a.grossWeight));
        s.setParam("suly", db::Value(a.netWeight));
        s.execute();
    }
    // The full number 84713000 of EA2 is left out on purpose of the lookup: only its first six and
    // first four digits are listed, so the search has to shorten it. Nothing here matches the
    // start of 99999999.
    for (const char* code : {"73181500", "847130", "7318", "8471"})
        exec(std::string("INSERT INTO SZ_VTSZ (KOD) VALUES ('") + code + "')");
}

namespace {

// The date is still "MM.DD" here; the callers replace it with the full date before storing.
EntryHeader headerOf(const EkaerTest::Document& doc) {
    return {.type = doc.type,
            .customer = doc.customer,
            .date = doc.date,
            .columns = {{"UGYFELNEV", "Fejléc Név"},
                        {"UGYFELIRSZ", "1000"},
                        {"UGYFELVARO", "Budapest"},
                        {"UGYFELUTCA", "Fejléc utca 1."},
                        {"DEVIZANEM", doc.currency},
                        {"ARFOLYAM", std::to_string(doc.rate)},
                        {"TELEPHELY", doc.site}}};
}

std::vector<EntryLine> linesOf(const EkaerTest::Document& doc) {
    std::vector<EntryLine> lines;
    for (const EkaerTest::Line& l : doc.lines)
        lines.push_back({.article = l.article,
                         .quantity = l.quantity,
                         .price = l.price,
                         .warehouse = l.warehouse,
                         .discount = l.discount});
    return lines;
}

}  // namespace

std::string EkaerTest::storeDocument(const Document& doc) {
    EntryHeader header = headerOf(doc);
    header.date = day(doc.date);
    return docs.store(header, linesOf(doc));
}

std::string EkaerTest::storeVersion(const Document& doc, const std::string& number, int version) {
    EntryHeader header = headerOf(doc);
    header.date = day(doc.date);
    return docs.storeVersion(header, number, version, linesOf(doc));
}

void EkaerTest::writeDraft(EntryStore& draft, const Document& doc) {
    std::vector<DraftLine> lines;
    for (const Line& l : doc.lines) lines.push_back({l.article, l.quantity, l.price, l.warehouse});
    // A draft takes neither the discounts nor the typed customer name and address of the
    // description, only the currency, rate and site.
    OpenDraft(draft, doc.type, doc.customer, day(doc.date), lines,
              {{"DEVIZANEM", doc.currency},
               {"ARFOLYAM", std::to_string(doc.rate)},
               {"TELEPHELY", doc.site}});
}

taxreporting::EkaerInput EkaerTest::input(const std::vector<std::string>& numbers) const {
    taxreporting::EkaerInput in;
    in.DocTypeCode = "EBS";
    in.Numbers = numbers;
    in.User = "minta.user";
    in.Password = "Jelszó123";
    in.SigningKey = kKey;
    in.TruckPlate = "ABC123";
    in.TrailerPlate = "XYZ987";
    // The value is fixed and does not follow the documents given.
    in.TotalValue = "5000";
    // The load date is without an offset, as typed in the form, while the creation stamp already
    // carries the winter one.
    in.LoadDate = td.WorkingYear + "-02-12T08:00:00";
    in.CreatedStamp = td.WorkingYear + "-02-12T07:30:00+01:00";
    return in;
}

fs::path EkaerTest::store(const taxreporting::EkaerPreparation& prepared, const std::string& name) {
    const fs::path file = dir / name;
    // Binary mode keeps the line breaks as they are in the request, and the temporary stream is
    // closed by the end of the statement, before the validator opens the file.
    std::ofstream(file, std::ios::binary) << prepared.RequestXml;
    expectValidRequest(file);
    return file;
}

std::string EkaerTest::fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zerib::test
