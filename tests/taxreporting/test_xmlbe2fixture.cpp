/*
 * Sets up a database from which a VAT return can be written, stores a year of documents in it, and
 * turns a written file back into sheets that tests can compare. The constructor defines field
 * identifiers and links VAT codes to fields, but stores no documents; a test that needs them calls
 * yearOfDocuments() first. After that, request() gives the run's parameters, and write() runs it
 * and hands the file to readBack(), which checks schema, line ends and layout before parsing. Form
 * codes, dates and field definitions all follow td.WorkingYear, so they have to change together.
 */
#include "test_xmlbe2fixture.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "core/altproc.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "xsdvalidate.h"

namespace zerib::test {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> mainPageFields() {
    return {"adószám",
            "adózó_név",
            "ügyintéző_név",
            "ügyintéző_tel",
            "BevIdoszakEleje",
            "BevIdoszakVege",
            "gyakoriság",
            "lap_m",
            "bank_számlaszám",
            "bank_alszámlaszám",
            "bank_számlavezető_név",
            "aláírás_helysége",
            "aláírás_dátuma"};
}

std::map<std::string, std::vector<std::string>> numberedPages() {
    std::map<std::string, std::vector<std::string>> pages = {
        {"43831",
         {"___12106", "___28025", "___28026", "___12107", "[01_01]B5", "[01_01]C5", "[01_01]B6",
          "[01_01]C6", "[01_01]B36", "[01_01]C36"}},
        {"43832",
         {"___24015", "___17385", "___17386", "___24017", "[01_03]B65", "[01_03]C65",
          "[01_03]B70"}},
        {"43833",
         {"___8385", "___13602", "___19427", "___17868", "[01_03]B76", "[01_03]C76", "[01_03]C83",
          "[01_03]C84", "[01_03]C85"}},
        {"43834", {"___29679", "___28759", "___6871", "___25258"}},
        {"43835", {"___26227", "___26225", "___26226", "___26229"}}};
    // Adds 3 x 4 = 12 names such as [01_05]B105 to the four listed above, so page 43835 has 16
    // fields.
    for (const char* row : {"105", "106", "108"})
        for (const char* column : {"B", "C", "D", "E"})
            pages["43835"].push_back(std::string("[01_05]") + column + row);
    return pages;
}

// Six named fields and 2 x 3 amounts make 12, the first term of the field count expected for
// Alfa's sheet.
std::vector<std::string> partnerSheetFields() {
    std::vector<std::string> fields = {"adószám",      "adózó_név",       "partner_adószám",
                                       "partner_neve", "BevIdoszakEleje", "BevIdoszakVege"};
    for (const char* line : {"4", "7"})
        for (const char* column : {"B", "C", "D"})
            fields.push_back(std::string("[1765M]") + column + line);
    return fields;
}

// The fields of one page of invoices: 36 rows of four columns, with the page's totals in row 37. A
// 37th invoice therefore needs a second page.
std::vector<std::string> partnerPageFields() {
    std::vector<std::string> fields = {"Lapsz2",   "___27040", "___27034", "___27035", "___27039",
                                       "___27036", "___27037", "[02]C37",  "[02]D37"};
    for (int n = 1; n <= 36; ++n)
        for (const char* column : {"A", "B", "C", "D"})
            fields.push_back(std::string("[02]") + column + std::to_string(n));
    return fields;
}

}  // namespace

fs::path formImportSchema() {
    return taxSchemaFolder().parent_path() / "form-import" / "nyomtatvanyok.xsd";
}

// The company's name and the folder are pasted between quotes in the SQL text, so neither can
// contain an apostrophe.
Xmlbe2Test::Xmlbe2Test() : folder(core::AddTrailingBackslash(dir.path().string())) {
    exec(std::string("UPDATE CEG SET NEV = '") + kCompanyName +
         "', UGYINTEZO = 'Kiss Anna', UGYINTEL = '+36 1 555 0101', BEVGYAK = 'havi'," +
         " INPUTPATH = '" + folder + "'");
    // The company row was changed behind the open query; reopening it lets td see the new values.
    core::Td::ReopenQuery(td.q_ceg);
    // The supplier invoices' exempt line is priced at the article's code.
    exec(
        "INSERT INTO ARU (KOD, NEV, AFAKULCS, M_EGYSEG) VALUES ('AM01', 'Alanyi mentes"
        " szolgáltatás', 'AM', 'DB')");

    // The identifiers are made of the page and the field's name, so an expected value such as
    // 43831:[01_01]B5 shows where it belongs.
    for (const std::string& name : mainPageFields())
        defineField(formCode("65A"), formCode("65A"), name, "A:" + name);
    for (const auto& [page, names] : numberedPages())
        for (const std::string& name : names)
            defineField(formCode("65A"), page, name, page + ":" + name);
    for (const std::string& name : partnerSheetFields())
        defineField(formCode("65M"), formCode("65M"), name, "M:" + name);
    // These names are defined once for all pages of a partner sheet. In the file the page's number
    // stands in place of XXXX, as in 0001:Lapsz2 and 0002:Lapsz2.
    for (const std::string& name : partnerPageFields())
        defineField(formCode("65M"), "2", name, "XXXX:" + name);

    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ALAPAZON, AFAAZON)"
        " VALUES ('VE', '27', '[01_01]B5', '[01_01]C5')");
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ALAPAZON, AFAAZON)"
        " VALUES ('VE', '18', '[01_01]B6', '[01_01]C6')");
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ALAPAZON, AFAAZON)"
        " VALUES ('SZ', '27', '[01_03]B65', '[01_03]C65')");
    // The blank AFAAZON means the code has no VAT field: its base goes to B70 and no VAT is
    // reported for it.
    exec(
        "INSERT INTO SZ_ADOASZLA (NTIPUS, KOD, ALAPAZON, AFAAZON)"
        " VALUES ('SZ', 'AM', '[01_03]B70', '  ')");
}

// Takes the last two digits of a four-digit year: 2024 and 65A give 2465A.
std::string Xmlbe2Test::formCode(const char* suffix) const {
    return td.WorkingYear.substr(2, 2) + suffix;
}

// The date as the file writes it, without dots: in 2024, 03.01 becomes 20240301.
std::string Xmlbe2Test::fileDate(const std::string& monthDay) const {
    std::string date = td.WorkingYear + monthDay;
    std::erase(date, '.');
    return date;
}

std::string Xmlbe2Test::day(const std::string& monthDay) const {
    return td.WorkingYear + "." + monthDay;
}

// Adds a row on every call and replaces none. A second call with the same form, page and name
// makes the field ambiguous, which a test uses on purpose.
void Xmlbe2Test::defineField(const std::string& form, const std::string& page,
                             const std::string& name, const std::string& eazon) {
    db::Statement s(td.db1,
                    "INSERT INTO ANYK_DEF (NYOMTATVANY, MEZONEV, LAP, EV, EAZON)"
                    " VALUES (:nyomtatvany, :mezonev, :lap, :ev, :eazon)");
    s.setParam("nyomtatvany", db::Value(form));
    s.setParam("mezonev", db::Value(name));
    s.setParam("lap", db::Value(page));
    s.setParam("ev", db::Value(td.WorkingYear));
    s.setParam("eazon", db::Value(eazon));
    s.execute();
}

// Returns the stored document's number, which is needed to store a further version of it. Only a
// BBK document takes the partner's data and invoice number; for other types they are ignored.
std::string Xmlbe2Test::store(const Document& doc) {
    EntryHeader header{.type = doc.type, .date = day(doc.month + "." + doc.day)};
    if (doc.type == "BBK") {
        header.customer = "S000001";
        // The supplier's data and its invoice's number as typed in the header panel.
        header.columns = {{"UGYFELADO", doc.partnerTax},
                          {"UGYFELNEV", doc.partnerName},
                          {"SZAMLASZAM", doc.invoiceNumber}};
    }
    std::vector<EntryLine> lines;
    for (const Line& line : doc.lines) {
        // AM is not a number, so its line takes the VAT of article AM01. Other codes are read as a
        // percentage, and std::stoi throws if one doesn't start with a number.
        if (line.code == "AM")
            lines.push_back(
                {.article = "AM01", .quantity = 1, .price = line.net, .articleVat = true});
        else
            lines.push_back({.article = "A001",
                             .quantity = 1,
                             .price = line.net,
                             .vatPercent = std::stoi(line.code)});
    }
    return docs.store(header, lines);
}

// Sales: January 1 500 at 27% and 10 000 at 18%; February 800 at 27% in an invoice stored in
// two versions; March 100 000 at 27%, and a delivery note (a type without VAT) that never
// counts. Supplier side: Gamma in January (20 000 at 27%), Beta in February exempt (a code with
// no VAT field), Alfa with 40 invoices in March (39 of 2 000 and one of 21 000 at 27%).
void Xmlbe2Test::yearOfDocuments() {
    store({"EBN", "01", {{"27", 1500}, {"18", 10000}}});
    const std::string february = store({"EBN", "02", {{"27", 800}}});
    // Version 2 repeats the amount under the same number. If both versions counted, February's
    // base would be 1 600 and round to 2 instead of 1.
    docs.storeVersion({.date = day("02.15")}, february, 2,
                      {{.article = "A001", .quantity = 1, .price = 800}});
    store({"EBN", "03", {{"27", 100000}}});
    store({"EBS", "03", {{"27", 50000}}});
    gammaInvoice = store({"BBK", "01", {{"27", 20000}}, "33333333-2-41", "Gamma Bt.", "G-1", "10"});
    store({"BBK", "02", {{"AM", 5000}}, "22222222-2-41", "Beta Kft.", "B-1", "12"});
    // Forty invoices overflow the 36 rows of a page by four. The larger last one makes the second
    // page's totals differ from a plain multiple of the other rows.
    for (int i = 1; i <= 40; ++i) {
        char invoice[8];
        std::snprintf(invoice, sizeof invoice, "A-%03d", i);
        store({"BBK",
               "03",
               {{"27", i == 40 ? 21000.0 : 2000.0}},
               "11111111-2-41",
               "Alfa Kft.",
               invoice,
               "05"});
    }
}

taxreporting::ReturnRequest Xmlbe2Test::request(const std::string& from,
                                                const std::string& to) const {
    taxreporting::ReturnRequest r;
    r.Folder = folder;
    r.PeriodFrom = from;
    r.PeriodTo = to;
    r.Version = "1.0";
    return r;
}

// A run that ends in another outcome is recorded as a failure, but the reading still goes ahead.
std::vector<ReturnSheet> Xmlbe2Test::write(const taxreporting::ReturnRequest& r) {
    EXPECT_EQ(taxreporting::WriteReturn65(td, r), taxreporting::ReturnOutcome::Written);
    return readBack(taxreporting::ReturnFileName(r));
}

// Binary mode keeps the \r\n pairs for readBack() to check, and the conversion to UTF-8 lets the
// text be compared with the literals in the tests.
std::string Xmlbe2Test::fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return text::toUtf8(bytes.str(), text::CodePage::Windows1250);
}

std::vector<ReturnSheet> Xmlbe2Test::readBack(const fs::path& file) {
    const XsdResult result = validateAgainstXsd(file, formImportSchema());
    EXPECT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_TRUE(result.valid) << result.errors;
    const std::string content = fileText(file);
    EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n", 0), 0u);
    std::size_t bareLineFeeds = 0;
    // Counts each \n without a \r before it, one at the very start included.
    for (std::size_t i = 0; i < content.size(); ++i)
        if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) ++bareLineFeeds;
    EXPECT_EQ(bareLineFeeds, 0u);
    // One element a line: no line holds the end of one tag and the start of another.
    EXPECT_EQ(content.find("><"), std::string::npos);

    // The declaration still names windows-1250 although the text is now UTF-8; load_string reads
    // it as UTF-8 regardless.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(content.c_str()));
    std::vector<ReturnSheet> sheets;
    for (const pugi::xml_node& node : doc.child("nyomtatvanyok").children("nyomtatvany")) {
        ReturnSheet sheet;
        // Selects elements without child elements at any depth and keys them by tag name, so a
        // repeated name keeps its last value.
        for (const pugi::xpath_node& info :
             node.child("nyomtatvanyinformacio").select_nodes(".//*[not(*)]"))
            sheet.info[info.node().name()] = info.node().child_value();
        for (const pugi::xml_node& field : node.child("mezok").children("mezo")) {
            const std::string id = field.attribute("eazon").value();
            // A repeated identifier fails the test here, since the map would silently keep only
            // the later value. The order list is separate because the map sorts by identifier.
            EXPECT_EQ(sheet.fields.count(id), 0u) << id;
            sheet.fields[id] = field.child_value();
            sheet.order.push_back(id);
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

// Lists directories as well as files, without descending into them, and in no particular order.
std::vector<fs::path> Xmlbe2Test::filesInFolder() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path());
    return files;
}

}  // namespace zerib::test
