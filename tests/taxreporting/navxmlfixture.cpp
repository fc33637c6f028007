/*
 * Stores test invoices row by row, has them written as XML and checks the result against the
 * schema and the stored header. A TestDoc names only what differs from the defaults; insertDoc
 * fills in the rest and adds the keys that tie header, lines and end items together. write
 * remembers which version it had written, and loadValid reads that version's header back. So
 * loadValid has to follow its own write before another write runs.
 */
#include "navxmlfixture.h"

#include <gtest/gtest.h>

#include "navxmlfigures.h"
#include "platform/db/statement.h"
#include "taxreporting/navxml.h"
#include "xsdvalidate.h"

namespace zerib::test {

namespace fs = std::filesystem;

namespace {

// The amounts fit the single default line: 2 x 1000 is 2000 net, and 27 % of it, 540, makes 2540.
// Nothing here recomputes them, so a test with other lines has to give matching NETTOERT and
// BRUTTOERT itself.
const Columns kHeadDefaults = {
    {"VERZIO", db::Value(1LL)},
    {"BIZKELT", db::Value("2024.03.10")},
    {"BIZTIME", db::Value("10:00:00")},
    {"SZAMLAKELT", db::Value("2024.03.10")},
    {"TELJKELT", db::Value("2024.03.10")},
    {"FIZHATIDO", db::Value("2024.03.18")},
    {"UGYFELKOD", db::Value("V000001")},
    {"UGYFELNEV", db::Value("Alfa Építő Kft.")},
    {"UGYFELIRSZ", db::Value("1111")},
    {"UGYFELVARO", db::Value("Budapest")},
    {"UGYFELUTCA", db::Value("Bartók Béla út 12.")},
    {"UGYFELKOZTER", db::Value("Bartók Béla")},
    {"UGYFELKOZJEL", db::Value("út")},
    {"UGYFELHSZ", db::Value("12.")},
    {"UGYFELADO", db::Value("23456787-2-41")},
    {"UGYFELADOALANY", db::Value("I")},
    {"DEVIZANEM", db::Value("HUF")},
    {"ARFOLYAM", db::Value(1.0)},
    {"KEREKNETTO", db::Value(0LL)},
    {"FIZMOD", db::Value("2")},
    {"BANKSZAMLA", db::Value("1")},
    {"STORNOJEL", db::Value("N")},
    {"NETTOERT", db::Value(2000.0)},
    {"BRUTTOERT", db::Value(2540.0)},
    {"BRUTTO", db::Value(2540.0)},
};

const Columns kLineDefaults = {
    {"RAKTAR", db::Value("1")},
    {"ARUKOD", db::Value("A001")},
    {"ARUNEV", db::Value("Csavarhúzó készlet")},
    {"ARUNEV2", db::Value("6 részes")},
    {"MENNYISEG", db::Value(2.0)},
    {"INPUTAR", db::Value(1000.0)},
    {"ENGEDMENY", db::Value(0.0)},
    {"NETTOAR", db::Value(1000.0)},
    {"AFAKULCS", db::Value("27")},
    {"AFASZORZO", db::Value(0.27)},
    {"AKTIV", db::Value("N")},
};

// Given columns win, even with a null value, since only the name is looked up. A default is added
// only where its name is absent, so no column is named twice in the INSERT.
Columns merged(const Columns& defaults, const Columns& given) {
    Columns out = given;
    for (const auto& [name, value] : defaults)
        if (columnIn(given, name) == nullptr) out.emplace_back(name, value);
    return out;
}

}  // namespace

// The pointer leads into the list itself and is valid only until the list grows or goes away.
const db::Value* columnIn(const Columns& columns, const std::string& name) {
    for (const auto& [n, v] : columns)
        if (n == name) return &v;
    return nullptr;
}

NavXmlTest::NavXmlTest() {
    exec("UPDATE CEG SET SZEKHELY_KOZTER = 'Fő', SZEKHELY_KOZJEL = 'utca', SZEKHELY_HSZ = '1.'");
    td.db1.reconnect();
}

// Each parameter is named after its column, which lets the second loop bind by the same names:
// TIPUS and BIZONYLAT give "(TIPUS, BIZONYLAT) VALUES (:TIPUS, :BIZONYLAT)". Table and column
// names go into the SQL as they are; only values are bound.
void NavXmlTest::insertRow(const std::string& table, const Columns& columns) {
    std::string names, params;
    for (const auto& [name, value] : columns) {
        names += (names.empty() ? "" : ", ") + name;
        params += (params.empty() ? ":" : ", :") + name;
    }
    db::Statement insert(td.db1,
                         "INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")");
    for (const auto& [name, value] : columns) insert.setParam(name, value);
    insert.execute();
}

// TIPUS and BIZONYLAT come from the document's own fields and are appended unchecked, so they must
// not also stand among the given columns. The same holds for VERZIO and TETELSOR on lines.
void NavXmlTest::insertDoc(const TestDoc& doc) {
    Columns head = merged(kHeadDefaults, doc.head);
    head.emplace_back("TIPUS", db::Value(doc.type));
    head.emplace_back("BIZONYLAT", db::Value(doc.number));
    if (columnIn(doc.head, "SZAMLASZAM") == nullptr)
        head.emplace_back("SZAMLASZAM", db::Value(doc.number));
    insertRow("FORGFEJ", head);
    // Taken after the last column is added to head, because growing the vector would leave the
    // pointer dangling. It is not null, as the defaults supply VERZIO.
    const db::Value* version = columnIn(head, "VERZIO");
    int row = 0;
    for (const Columns& given : doc.lines) {
        Columns line = merged(kLineDefaults, given);
        line.emplace_back("TIPUS", db::Value(doc.type));
        line.emplace_back("BIZONYLAT", db::Value(doc.number));
        line.emplace_back("VERZIO", *version);
        line.emplace_back("TETELSOR", db::Value(static_cast<long long>(++row)));
        insertRow("FORGSOR", line);
    }
    for (const Columns& given : doc.endItems) {
        // End items have no defaults: apart from the keys, the test gives every column it needs.
        Columns item = given;
        item.emplace_back("TIPUS", db::Value(doc.type));
        item.emplace_back("BIZONYLAT", db::Value(doc.number));
        item.emplace_back("VERZIO", *version);
        insertRow("FORGVEG", item);
    }
}

// Only builds the storno; the caller still has to pass it to insertDoc. The original must be
// stored already, or the UPDATE marks nothing. Lines and amounts are copied with their signs
// unchanged, and STORNOJEL alone tells the two documents apart as a sale and its reversal.
TestDoc NavXmlTest::stornoOf(const TestDoc& doc, const std::string& number) {
    TestDoc storno = doc;
    storno.number = number;
    Columns head;
    // Drops the columns set anew below, which would otherwise appear twice. SZAMLASZAM is not set
    // again, so insertDoc gives the storno its own number.
    for (const auto& [name, value] : doc.head)
        if (name != "STORNOJEL" && name != "ALAPBIZSZ" && name != "SZAMLASZAM" && name != "BIZTIME")
            head.emplace_back(name, value);
    head.emplace_back("STORNOJEL", db::Value("S"));
    head.emplace_back("ALAPBIZSZ", db::Value(doc.number));
    head.emplace_back("BIZTIME", db::Value("11:00:00"));
    storno.head = head;
    // Without a condition on VERZIO this marks all stored versions of the original.
    exec("UPDATE FORGFEJ SET STORNOJEL = 'X', STORNOBIZ = '" + number + "' WHERE TIPUS = '" +
         doc.type + "' AND BIZONYLAT = '" + doc.number + "'");
    return storno;
}

fs::path NavXmlTest::write(const std::string& type, const std::string& number,
                           const std::string& kind, int version, bool annul) {
    taxreporting::WriteOnlineInvoiceXml(td, type, number, version, annul);
    writtenType_ = type;
    writtenNumber_ = number;
    writtenVersion_ = version;
    return exchange / taxreporting::OnlineInvoiceFileName(kind, number);
}

void NavXmlTest::loadValid(const fs::path& file, pugi::xml_document& doc) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const XsdResult result = validateAgainstXsd(file, taxSchemaFolder() / "invoiceData.xsd");
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    // Only an EXPECT, so a file that breaks the schema still has its figures checked and both
    // reports appear together.
    EXPECT_TRUE(result.valid) << file << "\n" << result.errors;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    // A file with another root element has no invoice figures to compare.
    if (!doc.child("InvoiceData")) return;
    db::Statement head(td.db1,
                       "SELECT NETTOERT, BRUTTOERT, DEVIZANEM, FIZMOD FROM FORGFEJ WHERE TIPUS ="
                       " :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio");
    head.setParam("tipus", db::Value(writtenType_));
    head.setParam("bizonylat", db::Value(writtenNumber_));
    head.setParam("verzio", db::Value(writtenVersion_));
    head.open();
    std::optional<StoredTotals> stored;
    // If no such header is stored, the file is checked only against itself.
    if (head.fetch()) {
        const auto amount = [&](int i) {
            return head.value(i).isNull() ? 0.0 : head.value(i).asDouble();
        };
        const std::string currency = head.value(2).isNull() ? "" : head.value(2).asString();
        const bool forint =
            currency.empty() || currency.starts_with("HUF") || currency.starts_with("FT");
        const bool cash = !head.value(3).isNull() && head.value(3).asString().starts_with("1");
        // Rounding to fives moves an amount by at most 2.5: 2542 is paid as 2540. Other forint
        // invoices may be off by half a forint, and other currencies by half a hundredth.
        stored = StoredTotals{amount(0), amount(1), !forint ? 0.005 : cash ? 2.5 : 0.5};
    }
    EXPECT_EQ(InvoiceFigureDisagreements(doc, stored), "") << file;
}

// Gives an empty string both for a missing and for an empty element; all tells them apart,
// returning no entry for the first and an empty one for the second.
std::string NavXmlTest::at(const pugi::xml_document& doc, const std::string& xpath) {
    return doc.select_node(xpath.c_str()).node().child_value();
}

std::vector<std::string> NavXmlTest::all(const pugi::xml_document& doc, const std::string& xpath) {
    std::vector<std::string> values;
    for (const pugi::xpath_node& n : doc.select_nodes(xpath.c_str()))
        values.push_back(n.node().child_value());
    return values;
}

// Counts the journal rows of the document that are still open, with RENDEZVE at 'N'.
int NavXmlTest::pendingRows(const std::string& type, const std::string& number) {
    return static_cast<int>(column("SELECT ID FROM NAVNAPLO WHERE ESEMENY = 'NINCSXML' AND"
                                   " RENDEZVE = 'N' AND TIPUS = '" +
                                   type + "' AND BIZONYLAT = '" + number + "'")
                                .size());
}

}  // namespace zerib::test
