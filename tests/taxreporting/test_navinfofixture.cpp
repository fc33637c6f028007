/*
 * Fills a database with one year of invoices of many kinds, runs the tax export over them and
 * checks the XML it writes. The constructor lays down the goods and customers that yearOfInvoices
 * then sells to, and the invoice numbers given out are kept in year for later lookup. A request
 * built by date or by serial goes to exportOf, which searches, writes and validates through
 * writtenExport. It then checks the raw bytes and, invoice by invoice, whether the amounts agree
 * with each other.
 */
#include "test_navinfofixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "xsdvalidate.h"

namespace zerib::test {

namespace fs = std::filesystem;

// The schema lies in a folder beside the tax schemas. parent_path() only drops the last component
// if the folder comes without a trailing separator: "a/b" gives "a", but "a/b/" gives "a/b".
fs::path auditExportSchema() {
    return taxSchemaFolder().parent_path() / "audit-export-2013" / "23_2014_szamlasema.xsd";
}

// file is built from dir, so dir has to be constructed first.
NavinfoTest::NavinfoTest() : file(dir.path() / "export.xml") {
    exec("UPDATE CEG SET BIZSZMASK = 'yytbn5', KISADOZO = 'N', EGYENIVALL = 'N'");
    // Reopened after the UPDATE, so that q_ceg does not go on holding the row as it was fetched
    // before.
    core::Td::ReopenQuery(td.q_ceg);
    // The other site's counter of the year, as the control tables hold it: its numbers are not
    // the own site's.
    exec("INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES ('VNAGYKER', '" +
         td.WorkingYear + "', '02', 1, 3)");
    // The goods differ in what the export has to cope with: angle brackets that XML must escape, a
    // NULL KSHKOD, a NULL unit, and AM, a rate that is not a number.
    exec(
        "INSERT INTO ARU (KOD, NEV, KSHKOD, M_EGYSEG, AFAKULCS) VALUES ('NIA1', 'Csavar <M6>',"
        " '7318', 'db', '27')");
    exec(
        "INSERT INTO ARU (KOD, NEV, KSHKOD, M_EGYSEG, AFAKULCS) VALUES ('NIA2', 'Kábel', NULL,"
        " 'm', '5')");
    exec(
        "INSERT INTO ARU (KOD, NEV, M_EGYSEG, AFAKULCS) VALUES ('NIA3', 'Szolgáltatás', NULL,"
        " '27')");
    exec(
        "INSERT INTO ARU (KOD, NEV, M_EGYSEG, AFAKULCS) VALUES ('NIA4', 'Tanácsadás', 'óra',"
        " 'AM')");
    // One name carries an ampersand, another character XML must escape, and only the first
    // customer has a NEV2.
    for (const char* customer :
         {"('NI00001', 'Alfa Kft.', 'Budapesti iroda')", "('NI00002', 'Béta & Társa Bt.', NULL)",
          "('NI00003', 'Gamma GmbH', NULL)", "('NI00004', 'Kiss Péter', NULL)"})
        exec(std::string("INSERT INTO UGYFEL (KOD, NEV, NEV2) VALUES ") + customer);
    exec(
        "INSERT INTO UGYFELPK (KOD, PK_NEV, PK_ADOSZAM, PK_IRSZAM, PK_VAROS, PK_KOZTER, PK_KOZJEL,"
        " PK_HSZ) VALUES ('NI00002', 'Képviselő Kft.', '22222222-2-42', '6720', 'Szeged', 'Kárász',"
        " 'utca', '5')");
}

// With the working year 2024, letter "X" and serial 7 this gives "24KX007". The modulo keeps the
// serial to three digits, so 1001 comes out as 001.
std::string NavinfoTest::numberOf(const std::string& typeLetter, int serial) const {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", serial % 1000);
    return td.WorkingYear.substr(2) + "K" + typeLetter + digits;
}

// The later of the two dates is found by comparing text, which works only while both are written
// year first in the same zero-padded layout.
std::string NavinfoTest::yearEnd() const {
    return std::max(day("12.31"), core::TodayText());
}

EntryHeader NavinfoTest::headerFor(const std::string& type, const std::string& monthDay,
                                   const InvoiceBuyer& buyer, const std::string& payMode) const {
    EntryHeader h;
    h.type = type;
    h.customer = buyer.customer;
    h.date = day(monthDay);
    h.payMode = payMode;
    // A buyer with an empty street gets an empty UGYFELKOZJEL as well, while the house number 12
    // is set in either case.
    h.columns = {{"UGYFELADO", buyer.taxNumber},
                 {"UGYFELIRSZ", buyer.postcode},
                 {"UGYFELVARO", buyer.settlement},
                 {"UGYFELKOZTER", buyer.street},
                 {"UGYFELKOZJEL", buyer.street.empty() ? "" : "utca"},
                 {"UGYFELHSZ", "12"},
                 {"UGYFELUTCA", buyer.streetText}};
    return h;
}

std::string NavinfoTest::store(const std::string& type, const std::string& monthDay,
                               const std::vector<EntryLine>& lines, const InvoiceBuyer& buyer,
                               const std::string& payMode) {
    return docs.store(headerFor(type, monthDay, buyer, payMode), lines);
}

// Turns a document number into its invoice number. Only the row with AKTIV = 'I' counts, which
// settles the choice when a document has several versions. Without such a row the result is empty
// and no test failure is raised here.
std::string NavinfoTest::invoiceNumber(const std::string& type, const std::string& number) {
    const std::vector<std::string> c =
        column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" +
               number + "' AND AKTIV = 'I'");
    return c.empty() ? "" : c.front();
}

// Stored in the order of their dates, so the counters number them so: EBN 1 at two rates with a
// fractional quantity, paid by card, in the series 1; EBN 2 to a foreign buyer with a discounted
// line and its storno EBN 3; EBN 4 to a private person paid on delivery (a mode the authority's
// table lacks) and its correction EBN 5; EBN 6 to a buyer with a representative and its customer
// return VBN 7; the receipt EBY 1; EBK 1 in two versions, EBK 2 with the street in one text at the
// exempt code, EBK 3 and EBK 4; EBN 150 once the counter was set forward.
void NavinfoTest::yearOfInvoices() {
    const auto n = [this](const std::string& type, const std::string& number) {
        return invoiceNumber(type, number);
    };
    // In the series 1 of the series invoicing.
    EntryHeader twoRates = headerFor("EBN", "02.01", {}, "3");
    twoRates.columns.emplace_back("PROJECT", "1");
    // NIA1 stands on two lines, so one rate has to gather 2 x 500 and 1 x 100. The NIA2 line comes
    // to 1.5 x 133.3333 = 199.99995, which does not fit whole fillér.
    year.twoRates =
        n("EBN", docs.store(twoRates,
                            {{"NIA1", 2, 500}, {"NIA2", 1.5, 133.3333, "1", 5}, {"NIA1", 1, 100}}));
    // The document number is kept apart from the invoice number because the storno below is asked
    // for by document. The line is 625 less 20 percent, that is 500.
    const std::string foreign = store("EBN", "02.02", {{"NIA1", 1, 625, "1", 27, 20}},
                                      {"NI00003", "ATU12345678", "1010", "Wien", "Ring"});
    year.foreign = n("EBN", foreign);
    year.storno = n("EBN", docs.storno("EBN", foreign));
    const std::string toPrivate = store("EBN", "02.03", {{"NIA1", 2, 100}},
                                        {"NI00004", "", "1051", "Budapest", "Nádor"}, "4");
    year.toPrivate = n("EBN", toPrivate);
    year.correction = n("EBN", docs.correct("EBN", toPrivate, 10, "1", day("02.04")));
    // The line's own rate of 27 stands against the 5 stored with NIA2, so the same article is sold
    // at two rates within the year.
    year.receipt = n("EBY", store("EBY", "03.01", {{"NIA2", 3, 100, "1", 27}},
                                  {"NI00001", "", "", "Kisfalu", "Nádor"}));
    const std::string represented =
        store("EBN", "04.01", {{"NIA2", 2, 200, "1", 27}}, {.customer = "NI00002"});
    year.toRepresented = n("EBN", represented);
    year.customerReturn = n("VBN", docs.returnAll("EBN", represented, day("04.02")));
    const std::string twoVersions = store("EBK", "05.01", {{"NIA1", 1, 999}});
    docs.storeVersion(headerFor("EBK", "05.01"), twoVersions, 2, {{"NIA1", 1, 1000}});
    // Looked up only after the second version is stored, so the number is read from the row active
    // by then.
    year.twoVersions = n("EBK", twoVersions);
    InvoiceBuyer streetText;
    streetText.street = "";
    streetText.streetText = "Fő utca 3.";
    year.streetText = n("EBK", store("EBK", "05.07", {{"NIA4", 1, 20, "1", 27, 50}}, streetText));
    year.may = n("EBK", store("EBK", "05.09", {{"NIA1", 1, 10}}));
    year.june = n("EBK", store("EBK", "06.12", {{"NIA1", 1, 10}}));
    // The counter set forward in the control tables, as when the numbering goes on from a
    // series begun elsewhere.
    exec("UPDATE SORSZAM SET UTOLSO = 149 WHERE FAJTA = 'VNAGYKER' AND EV = '" + td.WorkingYear +
         "' AND TELEPHELY = '01'");
    // Has to follow the UPDATE: with 149 as the last number used, this invoice becomes 150 and
    // leaves a gap after the 7 of the customer return.
    year.late = n("EBN", store("EBN", "11.30", {{"NIA1", 1, 100}}));
    // What the stores told their user (the correction's reminder of its date) is not the
    // export's to say.
    messages.clear();
}

taxreporting::NavinfoRequest NavinfoTest::byDate(const std::string& from,
                                                 const std::string& to) const {
    taxreporting::NavinfoRequest r;
    r.ByDate = true;
    r.DateFrom = from;
    r.DateTo = to;
    return r;
}

taxreporting::NavinfoRequest NavinfoTest::bySerial(
    std::vector<taxreporting::NavinfoSerialRow> rows) const {
    taxreporting::NavinfoRequest r;
    r.BySerial = true;
    r.Serials = std::move(rows);
    return r;
}

// The ASSERT ends the check when the schema cannot be loaded. Otherwise a missing schema could
// pass for the invalid file a caller expects with expected = false.
void NavinfoTest::validates(const fs::path& written, bool expected) {
    const XsdResult result = validateAgainstXsd(written, auditExportSchema());
    ASSERT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_EQ(result.valid, expected) << result.errors;
}

// Searches, writes the file from that search's result, validates it and loads it back. Since it
// returns a value it can only use EXPECT, not ASSERT, so it leaves by hand when nothing is found
// and hands back an empty document. The last message to the user is shown as the likely cause.
pugi::xml_document NavinfoTest::writtenExport(core::Td& td, taxreporting::NavinfoRequest request,
                                              const fs::path& file,
                                              const std::vector<std::string>& messages) {
    pugi::xml_document doc;
    const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
    EXPECT_TRUE(search.Found) << (messages.empty() ? "" : messages.back());
    if (!search.Found) return doc;
    EXPECT_EQ(taxreporting::mentesgombClick(td, search, file.string()),
              taxreporting::NavinfoOutcome::Written)
        << (messages.empty() ? "" : messages.back());
    const XsdResult result = validateAgainstXsd(file, auditExportSchema());
    EXPECT_TRUE(result.schemaLoaded) << result.errors;
    EXPECT_TRUE(result.valid) << result.errors;
    EXPECT_TRUE(doc.load_file(file.c_str()));
    return doc;
}

pugi::xml_document NavinfoTest::exportOf(taxreporting::NavinfoRequest request) {
    pugi::xml_document doc = writtenExport(td, request, file, messages);
    // An empty document means a failure was already reported, so the checks on the bytes would
    // only add noise.
    if (!doc.first_child()) return doc;
    // Binary mode keeps the line ends as written; text mode on Windows would turn CR LF into LF
    // and make the checks below fail.
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string content = bytes.str();
    // Searching backwards from position 0 can match only at the very start, so even a byte order
    // mark before the declaration fails.
    EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    std::size_t bareLineFeeds = 0;
    // Counts line feeds without a carriage return before them: "a\r\nb\n" gives 1. The test for i
    // == 0 keeps the look back inside the text.
    for (std::size_t i = 0; i < content.size(); ++i)
        if (content[i] == '\n' && (i == 0 || content[i - 1] != '\r')) ++bareLineFeeds;
    EXPECT_EQ(bareLineFeeds, 0u);
    // One element a line: no line holds the end of one tag and the start of another.
    EXPECT_EQ(content.find("><"), std::string::npos);
    for (const pugi::xml_node& szamla : doc.child("szamlak").children("szamla"))
        EXPECT_EQ(figureDisagreements(szamla), "")
            << szamla.first_element_by_path("fejlec/szlasorszam").child_value();
    return doc;
}

// Gathers every disagreement as a line of text instead of stopping at the first; an empty result
// means the invoice adds up. Items are checked first, then summed by rate, and the rate rows and
// totals are held against those sums.
std::string NavinfoTest::figureDisagreements(const pugi::xml_node& szamla) {
    std::ostringstream out;
    // A missing or empty element reads as 0, so an absent amount shows up as a difference. strtod
    // follows the decimal sign of the current C locale.
    const auto num = [](const pugi::xml_node& node, const char* name) {
        return std::strtod(node.child_value(name), nullptr);
    };
    // The extra 1e-9 lets a difference lying exactly on the tolerance pass despite binary
    // rounding.
    const auto same = [&](const std::string& what, double stated, double expected,
                          double tolerance) {
        if (std::fabs(stated - expected) > tolerance + 1e-9)
            out << what << ": " << stated << ", expected " << expected << "\n";
    };
    struct Sums {
        double net = 0, vat = 0, gross = 0;
    };
    // Keyed by the rate's text as written, so "27" and "27.00" would count as two rates.
    std::map<std::string, Sums> lines;
    for (const pugi::xml_node& item : szamla.children("termek_szolgaltatas_tetelek")) {
        Sums& s = lines[item.child_value("adokulcs")];
        s.net += num(item, "nettoar");
        s.vat += num(item, "adoertek");
        s.gross += num(item, "bruttoar");
        same("item gross", num(item, "bruttoar"), num(item, "nettoar") + num(item, "adoertek"),
             0.005);
    }
    const pugi::xml_node totals = szamla.child("osszesites");
    Sums all;
    std::size_t rows = 0;
    for (const pugi::xml_node& row : totals.children("afarovat")) {
        ++rows;
        // A rate row without items inserts a zero entry here, so its amounts are compared with 0.
        const Sums& s = lines[row.child_value("adokulcs")];
        const std::string rate = row.child_value("adokulcs");
        same("rate " + rate + " net", num(row, "nettoar"), s.net, 0.005);
        same("rate " + rate + " VAT", num(row, "adoertek"), s.vat, 0.005);
        same("rate " + rate + " gross", num(row, "bruttoar"), s.gross, 0.005);
        all.net += s.net;
        all.vat += s.vat;
        all.gross += s.gross;
    }
    // Finds rates that have items but no row: items at 27 and 5 with a row only for 27 give 1
    // against 2.
    same("rates", static_cast<double>(rows), static_cast<double>(lines.size()), 0);
    // The totals are the stored header's, to the whole forint it was printed with.
    const pugi::xml_node sum = totals.child("vegosszeg");
    same("total net", num(sum, "nettoarossz"), all.net, 0.5);
    same("total gross", num(sum, "bruttoarossz"), all.gross, 0.5);
    // Net and gross rounded separately may each be off by 0.5, so VAT taken as their difference
    // may be off by up to 1: net 100.4 and gross 127.5 become 100 and 128, giving 28 instead of
    // 27.1.
    same("total VAT", num(sum, "afaertekossz"), all.vat, 1);
    return out.str();
}

// Lists the folder itself without descending, in no particular order, so callers should not rely
// on positions.
std::vector<fs::path> NavinfoTest::filesInFolder() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry.path());
    return files;
}

// The node returned points into doc, which must outlive it; a temporary document would leave it
// dangling. An unknown number gives a null node, whose children and values read as empty.
pugi::xml_node NavinfoTest::invoiceOf(const pugi::xml_document& doc, const std::string& number) {
    for (const pugi::xml_node& szamla : doc.child("szamlak").children("szamla"))
        if (number == szamla.child("fejlec").child_value("szlasorszam")) return szamla;
    return {};
}

}  // namespace zerib::test
