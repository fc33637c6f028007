// The document summary's layouts on the page model: the bands each breakdown prints, the
// running document number, the group sums and the currency block, on the summary's fixture
// documents (breakdowns whose statement runs) and on result rows of the breakdowns' columns.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "pdftext.h"
#include "platform/report/datasource.h"
#include "platform/report/pdfexport.h"
#include "platform/text/floatformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/bizossz2fm.h"
#include "reports/ui/qrbizossz.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "test_bizossz2fixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;
using reports::Bizossz2Layout;

// Empty texts are skipped, so the result has one entry per non-empty print, in page order. An
// entry's index is therefore not a row number: a currency column filled for one document of three
// gives a single entry.
Texts printedTexts(const report::PreparedReport& pages, const std::string& element) {
    Texts out;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::TextItem* item : page.textsOf(element))
            if (!item->text.empty()) out.push_back(item->text);
    return out;
}

// Runs of blanks as one, so columns laid out by blanks can be compared.
std::string squeezed(const std::string& text) {
    // Only a blank that follows a blank is dropped, so a leading run shrinks to one blank and does
    // not vanish.
    std::string out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

// A printed amount read back ("10 260" -> 10260).
double amount(std::string text) {
    // The blanks are thousands separators and have to go first, because std::stod would stop at
    // the first one and read "10 260" as 10. An empty text counts as zero, as std::stod would
    // throw on it.
    std::erase(text, ' ');
    return text.empty() ? 0 : std::stod(text);
}

bool has(const Texts& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The texts of the elements in the order they were placed on the pages.
std::vector<std::pair<std::string, std::string>> placed(const report::PreparedReport& pages) {
    // Unlike printedTexts this keeps empty texts and mixes all elements, so a test can follow
    // details and footers in the sequence in which they were printed.
    std::vector<std::pair<std::string, std::string>> out;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::TextItem* item : page.texts())
            out.push_back({item->element, item->text});
    return out;
}

// Adds the two documents that the layout tests depend on to those of Bizossz2Documents, and runs a
// layout over March. The base constructor stores its documents first, so the identifiers first,
// euro and credit are known when a test body starts.
class Bizossz2LayoutTest : public Bizossz2Documents {
  protected:
    // A second line on the first invoice (1 x 50 B001), and a document whose lines net to
    // nothing.
    Bizossz2LayoutTest() : Bizossz2Documents({{"A001", 2, 100}, {"B001", 1, 50}}) {
        // One B001 at price 0 makes a document that has a line but nets to nothing. Whether it is
        // printed, numbered and counted depends on the breakdown, which several tests check.
        StoredDocuments docs(td);
        zero = docs.store({.customer = "V000002", .date = "2026.03.26", .payMode = "1"},
                          {{"B001", 1, 0}});
    }

    // The layout run on the statement of the breakdown over the fixture's documents.
    report::PreparedReport runStatement(reports::Tqrbizossz& layout, int breakdown,
                                        bool supplierFacing = false, bool storno = false) {
        // The filter and the layout must be given the same breakdown and the same supplier
        // setting, since one decides the statement's columns and rows and the other the bands that
        // print them. All of it has to be in place before prepare(), which does the run.
        reports::Bizossz2Filter f = march();
        f.Breakdown = breakdown;
        f.Storno = storno;
        f.SupplierTypesOffered = supplierFacing;
        layout.SupplierFacing = supplierFacing;
        reports::AssignBizossz2Statement(
            layout.q_bizossz, reports::BuildBizossz2Statement(reports::Bizossz2Normalized(f)));
        layout.Breakdown = breakdown;
        return layout.prepare();
    }

    ui::Application& app = uiApplication();
    std::string zero;
};

// Covers breakdown 1, with one line per document and a footer per document type. The zero document
// is in the result but takes no number, so the credit after it is 3 and not 4.
TEST_F(Bizossz2LayoutTest, DocumentsAreNumberedAndTotalledWithoutTheZeroDocument) {
    reports::Tqrbizosszb2 layout(td);
    const report::PreparedReport pages = runStatement(layout, 1);
    // The euro document, the first, the zero one (nets to 0), the credit.
    EXPECT_EQ(printedTexts(pages, "qrl_wx"), (Texts{"1.", "2.", "3."}));
    const Texts documents = printedTexts(pages, "qrl_h1_kulcs");
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_FALSE(has(documents, key("EBN", zero)));
    EXPECT_NE(documents[0].find(key("EBD", euro)), std::string::npos);
    // The euro document shows its currency amount and rate; forint ones leave them empty.
    EXPECT_EQ(printedTexts(pages, "qrl_h1_devnetto"), (Texts{"25.650"}));
    EXPECT_EQ(printedTexts(pages, "qrl_h1_arf"), (Texts{"400"}));
    EXPECT_EQ(printedTexts(pages, "qrl_h1_netto"), (Texts{"10 260", "250", "-30"}));
    // The first invoice is 2 x 100 + 1 x 50 = 250 net and 317.5 gross, printed 318, and the
    // credit's -38.1 is printed -38.
    EXPECT_EQ(printedTexts(pages, "qrl_h1_brutto"), (Texts{"13 030", "318", "-38"}));
    // Type footers: the type's documents, the zero one neither counted nor added.
    EXPECT_EQ(printedTexts(pages, "qrl_f0_netto"), (Texts{"10 260", "250", "-30"}));
    const Texts memo = printedTexts(pages, "qrm_osszesen");
    EXPECT_EQ(memo.front(), "3 db bizonylat:");
    EXPECT_TRUE(has(memo, "EUR"));
    ASSERT_TRUE(has(memo, "Összesen HUF"));
    // The gross total adds the printed figures: 13 030 + 318 - 38 = 13 310. The unrounded amounts
    // would give 13 309.4 and print 13 309, a total that the reader could not reproduce from the
    // page.
    EXPECT_EQ(squeezed(memo.back()), "Összesen HUF 10 480 13 310");
    EXPECT_EQ(layout.Totals().documents(), 3);
}

TEST_F(Bizossz2LayoutTest, SupplierFacingDocumentsTakeASecondLineWithInvoiceAndPayment) {
    // The first invoice gets an invoice number that differs from its document number, so the
    // expected second lines show which of the two is printed.
    exec("UPDATE FORGFEJ SET SZAMLASZAM = 'SZ-1' WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + first +
         "'");
    reports::Tqrbizosszb2 layout(td);
    const report::PreparedReport supplier = runStatement(layout, 1, true);
    // The store gives the euro invoice and the credit their numbers as invoice numbers.
    EXPECT_EQ(printedTexts(supplier, "qrl_h1_masodik"),
              (Texts{euro + " Készpénz", "SZ-1 Átutalás", credit + " Készpénz"}));
    // The same layout object runs again without the supplier setting. The second lines must
    // disappear and the numbering restart at 1, so nothing may be carried over from the previous
    // run.
    const report::PreparedReport customer = runStatement(layout, 1);
    EXPECT_TRUE(printedTexts(customer, "qrl_h1_masodik").empty());
    EXPECT_EQ(printedTexts(customer, "qrl_wx"), (Texts{"1.", "2.", "3."}));
}

TEST_F(Bizossz2LayoutTest, ANameIsReadAgainOnlyForANewCode) {
    reports::Bizossz2CodeName names(td.db1, reports::kq_bizossz2_paymentname);
    // Only the latest code is remembered. The first 1 is read, its repeat is not, likewise for 2,
    // the return to 1 is read again, and the unknown X is read and gives an empty name: four reads
    // for six questions.
    const std::pair<const char*, const char*> asked[] = {{"1", "Készpénz"}, {"1", "Készpénz"},
                                                         {"2", "Átutalás"}, {"2", "Átutalás"},
                                                         {"1", "Készpénz"}, {"X", ""}};
    for (const auto& [code, name] : asked) EXPECT_EQ(names.nameOf(code), name) << code;
    EXPECT_EQ(names.reads(), 4);
}

TEST_F(Bizossz2LayoutTest, DocumentFootersSumTheirLinesAndTypeFootersTheirDocuments) {
    reports::Tqrbizosszb2 layout(td);
    const report::PreparedReport pages = runStatement(layout, 2);
    // The first two sums are open groups: detail amounts gather in lines until a document footer,
    // and those sums gather in documents until a type footer. Each is set back to zero once its
    // footer has been compared, so an amount printed under the wrong footer makes two comparisons
    // fail.
    double lines = 0, documents = 0, typeTotal = 0;
    int footers = 0;
    for (const auto& [element, text] : placed(pages)) {
        if (element == "qrdb_netto") lines += amount(text);
        if (element == "qrl_f1_netto") {
            EXPECT_DOUBLE_EQ(amount(text), lines) << "document footer " << footers;
            // Adds the sum of the details and not the footer's own text, so the type footer is
            // checked against the detail lines as well.
            documents += lines;
            lines = 0;
            ++footers;
        }
        if (element == "qrl_f0_netto") {
            EXPECT_DOUBLE_EQ(amount(text), documents);
            typeTotal += documents;
            documents = 0;
        }
    }
    // Every document, the zero one too: its line prints.
    EXPECT_EQ(footers, 4);
    EXPECT_EQ(printedTexts(pages, "qrl_f1_wx"), (Texts{"1.", "2.", "3.", "4."}));
    EXPECT_DOUBLE_EQ(typeTotal, 10260 + 250 - 30);
    // The first invoice's two lines; the euro line shows its currency price.
    EXPECT_EQ(printedTexts(pages, "qrdb_devengar"), (Texts{"8.550"}));
    // The zero document has a footer of 0 here, between the first invoice and the credit, whereas
    // breakdown 1 leaves it out.
    EXPECT_EQ(printedTexts(pages, "qrl_f1_netto"), (Texts{"10 260", "250", "0", "-30"}));
    EXPECT_EQ(printedTexts(pages, "qrl_c_menny"), (Texts{"Mennyiség"}));
    // The count follows the printed documents, so it is 4 here and 3 in breakdown 1 over the same
    // data.
    EXPECT_EQ(printedTexts(pages, "qrm_osszesen").at(0), "4 db bizonylat:");
}

using Layouts = std::map<Bizossz2Layout, std::unique_ptr<reports::Tqrbizossz>>;

// One instance of every layout, as the form keeps them.
Layouts allLayouts(core::Td& td) {
    using L = Bizossz2Layout;
    // Keyed by the layout kind, so a test can go from a breakdown number through Bizossz2LayoutOf
    // to the instance. Sharing one instance among several breakdowns also shows whether a run
    // leaves something behind for the next.
    Layouts layouts;
    layouts[L::Tqrbizosszb2] = std::make_unique<reports::Tqrbizosszb2>(td);
    layouts[L::Tqrifu] = std::make_unique<reports::Tqrifu>(td);
    layouts[L::Tqrifuc] = std::make_unique<reports::Tqrifuc>(td);
    layouts[L::Tqrifc] = std::make_unique<reports::Tqrifc>(td);
    layouts[L::Tqrifcs] = std::make_unique<reports::Tqrifcs>(td);
    layouts[L::Tqrifvtsz] = std::make_unique<reports::Tqrifvtsz>(td);
    layouts[L::Tqrifucsop] = std::make_unique<reports::Tqrifucsop>(td);
    layouts[L::Tqrifucs] = std::make_unique<reports::Tqrifucs>(td);
    layouts[L::Tqrifucsuc] = std::make_unique<reports::Tqrifucsuc>(td);
    layouts[L::Tqrifucsc] = std::make_unique<reports::Tqrifucsc>(td);
    return layouts;
}

// Result rows with the breakdowns' columns: two forint documents and a euro one of customer
// V000001's group, a forint one of another customer in another group.
std::unique_ptr<report::RowSet> resultRows() {
    // The order of the rows matters, because groups are formed from neighbouring rows. The net
    // amounts add up to 200 + 100 + 10 260 + 50 = 10 610 and the gross ones to 254 + 127 + 13 030
    // + 64 = 13 475, the totals expected of every breakdown.
    auto rows = std::make_unique<report::RowSet>(
        std::vector<std::string>{
            "STORNOJEL",   "TIPUS",        "BIZONYLAT",  "TELJKELT",   "UGYFELKOD", "UGYFELNEV",
            "DEVIZANEM",   "ARFOLYAM",     "ARUKOD",     "ARUNEV",     "CSOPORT1",  "NEV",
            "KSHKOD",      "KSHNEV",       "CSOPORT",    "MENNYISEG",  "DEVENGAR",  "NETTOFTAR",
            "DEVNETTOERT", "DEVBRUTTOERT", "NETTOFTERT", "BRUTTOFTERT"},
        "q_bizossz");
    rows->addRow({"N",    "EBN",      "S1",   "2026.03.02", "V000001", "Alfa Építő Kft.",
                  "HUF",  1.0,        "A001", "Csavar",     "CS1",     "Kötőelemek",
                  "7318", "Csavarok", "G1",   2.0,          100.0,     100.0,
                  200.0,  254.0,      200.0,  254.0});
    // S2 repeats the customer, article, groups and currency of S1 and differs only in document,
    // date and amounts. Any key without the document therefore joins the two rows.
    rows->addRow({"N",    "EBN",      "S2",   "2026.03.03", "V000001", "Alfa Építő Kft.",
                  "HUF",  1.0,        "A001", "Csavar",     "CS1",     "Kötőelemek",
                  "7318", "Csavarok", "G1",   1.0,          100.0,     100.0,
                  100.0,  127.0,      100.0,  127.0});
    // The euro price 8.55 at the rate 400 is 3420 forints, and three pieces make 25.65 euros or 10
    // 260 forints. The customer code contains an apostrophe, so a lookup that pasted it unquoted
    // into a statement would fail.
    rows->addRow({"N",    "EBD",    "S3",  "2026.03.20", "O'K",   "Aposztróf Kft.", "EUR", 400.0,
                  "A001", "Csavar", "CS1", "Kötőelemek", "7318",  "Csavarok",       "G1",  3.0,
                  8.55,   3420.0,   25.65, 32.5755,      10260.0, 13030.0});
    rows->addRow({"N",    "EBN",  "S4",  "2026.03.25", "V000002", "Béta Bt.", "HUF", 1.0,
                  "B001", "Anya", "CS2", "Egyebek",    "7326",    "Vasáruk",  "G2",  1.0,
                  50.0,   50.0,   50.0,  64.0,         50.0,      64.0});
    return rows;
}

// The counts are taken with printedTexts, so a 0 means that a band is absent or that its text is
// empty. An empty countLine means that the summary opens with its column headings and states no
// number of documents.
struct BandCase {
    int breakdown;
    Bizossz2Layout layout;
    // How many times each band printed: Head0, Head1, Head2, Detail, Foot0, Foot1, Foot2,
    // line titles.
    std::array<int, 8> printed;
    const char* countLine;  // the summary's first line
};

TEST_F(Bizossz2LayoutTest, EachBreakdownPrintsItsBandsAndTheSameCurrencyBlock) {
    using L = Bizossz2Layout;
    // Most counts follow from S1 and S2 sharing every key but the document: four rows give three
    // groups, or four where documents are listed. Breakdown 15 goes by customer group alone, so
    // the euro row joins S1 and S2 in G1 and two groups remain.
    const BandCase cases[] = {
        {3, L::Tqrifu, {3, 3, 0, 0, 0, 0, 0, 0}, ""},
        {4, L::Tqrifu, {3, 0, 4, 0, 0, 3, 0, 0}, "4 db bizonylat:"},
        {5, L::Tqrifu, {3, 0, 4, 4, 0, 3, 4, 1}, "4 db bizonylat:"},
        {6, L::Tqrifuc, {3, 3, 0, 0, 3, 0, 0, 0}, ""},
        // Only the article on two documents gets its "Cikk összesen".
        {7, L::Tqrifuc, {3, 3, 0, 4, 3, 1, 0, 0}, ""},
        {8, L::Tqrifc, {3, 0, 0, 0, 0, 0, 0, 0}, ""},
        {9, L::Tqrifc, {3, 0, 0, 4, 3, 0, 0, 1}, ""},
        {10, L::Tqrifcs, {3, 0, 0, 0, 0, 0, 0, 0}, ""},
        {11, L::Tqrifcs, {3, 3, 0, 0, 3, 0, 0, 1}, ""},
        {12, L::Tqrifcs, {3, 3, 0, 4, 3, 3, 0, 1}, ""},
        {13, L::Tqrifvtsz, {3, 0, 0, 0, 0, 0, 0, 0}, ""},
        {14, L::Tqrifvtsz, {3, 0, 0, 4, 3, 0, 0, 1}, ""},
        {15, L::Tqrifucsop, {2, 0, 0, 4, 0, 0, 0, 0}, ""},
        {16, L::Tqrifucs, {3, 3, 0, 0, 3, 0, 0, 0}, ""},
        {17, L::Tqrifucs, {3, 3, 4, 0, 3, 3, 0, 1}, ""},
        {18, L::Tqrifucs, {3, 3, 4, 4, 3, 3, 0, 1}, ""},
        {19, L::Tqrifucsuc, {3, 3, 3, 0, 3, 3, 0, 0}, ""},
        {20, L::Tqrifucsuc, {3, 3, 3, 4, 3, 3, 3, 1}, ""},
        {21, L::Tqrifucsc, {3, 0, 0, 0, 3, 3, 0, 0}, ""},
    };
    // The order must match the printed array of BandCase, because the two are compared index by
    // index.
    const char* bands[] = {"qrl_h0_kulcs", "qrl_h1_kulcs", "qrl_h2_kulcs", "qrdb_netto",
                           "qrl_f0_kulcs", "qrl_f1_kulcs", "qrl_f2_kulcs", "qrl_c_menny"};
    Layouts layouts = allLayouts(td);
    for (const BandCase& c : cases) {
        SCOPED_TRACE("breakdown " + std::to_string(c.breakdown));
        // Stops the test before a wrong kind is used as a key into the map.
        ASSERT_EQ(reports::Bizossz2LayoutOf(c.breakdown), c.layout);
        reports::Tqrbizossz& layout = *layouts.at(c.layout);
        // The row set stays owned by this variable and the layout is handed a plain pointer, so
        // the rows have to live until prepare() has finished. Each case builds new ones and sets
        // them before its run.
        auto rows = resultRows();
        layout.setDataSource(rows.get());
        layout.Breakdown = c.breakdown;
        const report::PreparedReport pages = layout.prepare();
        for (std::size_t b = 0; b < std::size(bands); ++b)
            EXPECT_EQ(int(printedTexts(pages, bands[b]).size()), c.printed[b]) << bands[b];
        const Texts memo = printedTexts(pages, "qrm_osszesen");
        // At least the headings, a line for each of the two currencies and the total. Breakdowns
        // that count documents have the count line in front of these.
        ASSERT_GE(memo.size(), 4u);
        // Both possible openings are cut to 15 characters, which is the full length of "4 db
        // bizonylat:" and reaches just into the second heading.
        EXPECT_EQ(memo.front().substr(0, 15), *c.countLine ? c.countLine : "Devizanem   Net");
        EXPECT_EQ(squeezed(memo.back()), "Összesen HUF 10 610 13 475");
        // The outermost footers together hold every row once.
        double outer = 0;
        // Summed only where the breakdown prints outermost footers. The others have no such text,
        // and the sum would be 0.
        for (const std::string& t : printedTexts(pages, "qrl_f0_netto")) outer += amount(t);
        if (c.printed[4] > 0) EXPECT_DOUBLE_EQ(outer, 10610);
        // Among these cases the heading of the running number appears for breakdowns 4 and 5, the
        // ones that list documents under a customer.
        EXPECT_EQ(has(printedTexts(pages, "qrl_no"), "No."),
                  c.breakdown != 3 && c.breakdown != 6 && layout.Kind() == L::Tqrifu);
    }
    // The customer group layout's summary has its caption.
    auto rows = resultRows();
    // The rows used in the loop no longer exist, so the layout needs this new set before it is
    // prepared again.
    layouts[L::Tqrifucsop]->setDataSource(rows.get());
    layouts[L::Tqrifucsop]->Breakdown = 15;
    EXPECT_EQ(printedTexts(layouts[L::Tqrifucsop]->prepare(), "qrl_mindossz"), (Texts{"Mind összesen"}));
}

TEST_F(Bizossz2LayoutTest, ACustomerWithForintAndEuroDocumentsHasTwoCurrencyRows) {
    // The customer's header line shows the mailing name and address, which are read from the
    // customer table and not from the result rows. The code is written with a doubled apostrophe
    // because it stands inside an SQL literal.
    exec(
        "UPDATE UGYFEL SET SZNEV = 'Posta Név', SZVAROS = 'Szeged', SZUTCA = 'Fő u. 1.'"
        " WHERE KOD = 'O''K'");
    // Holds only the columns needed for breakdown 3, which has one row per customer and currency
    // and so no document, article or quantity.
    report::RowSet rows({"UGYFELKOD", "UGYFELNEV", "DEVIZANEM", "DEVNETTOERT", "DEVBRUTTOERT",
                         "NETTOFTERT", "BRUTTOFTERT"},
                        "q_bizossz");
    rows.addRow({"O'K", "Aposztróf Kft.", "EUR", 25.65, 32.58, 10260.0, 13030.0});
    rows.addRow({"O'K", "Aposztróf Kft.", "HUF", 100.0, 127.0, 100.0, 127.0});
    reports::Tqrifu layout(td);
    layout.setDataSource(&rows);
    layout.Breakdown = 3;
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(printedTexts(pages, "qrl_h0_kulcs"),
              (Texts{"O'K Aposztróf Kft.  Posta Név Szeged Fő u. 1."}));
    EXPECT_EQ(printedTexts(pages, "qrl_h1_kulcs"),
              (Texts{"O'K Aposztróf Kft.  EUR", "O'K Aposztróf Kft.  HUF"}));
    // Forint rows print no currency amount.
    EXPECT_EQ(printedTexts(pages, "qrl_h1_devnetto"), (Texts{"25.650"}));
    const Texts memo = printedTexts(pages, "qrm_osszesen");
    ASSERT_EQ(memo.size(), 4u);
    // The euro gross 32.58 is printed with three decimals, as currency amounts are, while the
    // forint line has only its two forint figures. Adding the lines gives 10 260 + 100 = 10 360
    // net and 13 030 + 127 = 13 157 gross.
    EXPECT_EQ(squeezed(memo[1]), "EUR 25.650 32.580 10 260 13 030");
    EXPECT_EQ(squeezed(memo[2]), "HUF 100 127");
    EXPECT_EQ(squeezed(memo[3]), "Összesen HUF 10 360 13 157");
}

TEST_F(Bizossz2LayoutTest, AnEmptyResultPrintsTheHeaderAndAnEmptyCurrencyBlock) {
    auto rows = resultRows();
    // The layout still gets a data source, one with no rows, as from a period without documents.
    rows->clear();
    reports::Tqrifc layout(td);
    layout.setDataSource(rows.get());
    layout.Breakdown = 8;
    const report::PreparedReport pages = layout.prepare();
    // One page is printed even without rows, so that the column headings and the summary have
    // somewhere to stand.
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_TRUE(printedTexts(pages, "qrl_h0_kulcs").empty());
    EXPECT_EQ(printedTexts(pages, "qrl_elso"), (Texts{"Árukód, áru megnevezése"}));
    const Texts memo = printedTexts(pages, "qrm_osszesen");
    // Just the headings remain: there is no currency line, and the total line is left out as well
    // instead of showing zeros.
    ASSERT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo[0].substr(0, 9), "Devizanem");
}

// The summary's statements themselves under their layouts: one customer with a forint and a
// euro invoice, and the customer groups of the demo (V000001 "VISZONT", the others "AKÁRKI").
class Bizossz2StatementLayoutTest : public Bizossz2LayoutTest {
  protected:
    Bizossz2StatementLayoutTest() {
        // The base constructors have already stored the other documents, so O'K now has this
        // invoice of 100 net and 127 gross beside the euro one. The net total of March rises from
        // 10 480 to 10 580.
        StoredDocuments docs(td);
        docs.store({.customer = "O'K", .date = "2026.03.26", .payMode = "1"}, {{"A001", 1, 100}});
    }
};

TEST_F(Bizossz2StatementLayoutTest, CustomerBreakdownGivesOneRowPerCustomerAndCurrency) {
    reports::Tqrifu layout(td);
    const report::PreparedReport pages = runStatement(layout, 3);
    // V000001: the first 250 / 317.5 and the credit -30 / -38.1 -> 220 / 279;
    // V000002's only document nets to nothing and is left out.
    EXPECT_EQ(printedTexts(pages, "qrl_h1_kulcs"),
              (Texts{"V000001 Alfa Építő Kft.  HUF", "O'K Aposztróf Kft.  EUR",
                     "O'K Aposztróf Kft.  HUF"}));
    EXPECT_EQ(printedTexts(pages, "qrl_h1_devnetto"), (Texts{"25.650"}));
    EXPECT_EQ(printedTexts(pages, "qrl_h1_netto"), (Texts{"220", "10 260", "100"}));
    // The gross 279 is the customer's 317.5 - 38.1 = 279.4 rounded once. The document breakdown
    // rounds the two documents separately and arrives at 318 - 38 = 280.
    EXPECT_EQ(printedTexts(pages, "qrl_h1_brutto"), (Texts{"279", "13 030", "127"}));
    EXPECT_TRUE(printedTexts(pages, "qrl_wx").empty());
    const Texts memo = printedTexts(pages, "qrm_osszesen");
    ASSERT_EQ(memo.size(), 4u);
    // The figure between the two checks, the euro gross, is left open. This line fixes the net
    // amount at the start and the next one the forint amounts at the end.
    EXPECT_EQ(squeezed(memo[2]).substr(0, 11), "EUR 25.650 ");
    EXPECT_TRUE(squeezed(memo[2]).ends_with(" 10 260 13 030")) << memo[2];
    // The forint line precedes the euro line because the first printed row is in forints;
    // currencies are listed in the order in which the rows bring them. The figures are 220 + 100 =
    // 320 and 279 + 127 = 406.
    EXPECT_EQ(squeezed(memo[1]), "HUF 320 406");
    EXPECT_EQ(squeezed(memo[3]), "Összesen HUF 10 580 13 436");
}

TEST_F(Bizossz2StatementLayoutTest, CustomerGroupCustomerArticleBreakdownTotalsItsArticles) {
    reports::Tqrifucsuc layout(td);
    const report::PreparedReport pages = runStatement(layout, 19);
    // The currency is part of the outermost key, so the group AKÁRKI appears twice, and its
    // customer O'K once under each currency. Amounts in different currencies therefore never meet
    // in one footer.
    EXPECT_EQ(printedTexts(pages, "qrl_h0_kulcs"),
              (Texts{"AKÁRKI Bárki (általános árak) EUR", "AKÁRKI Bárki (általános árak) HUF",
                     "VISZONT Viszonteladók HUF"}));
    EXPECT_EQ(printedTexts(pages, "qrl_h1_kulcs"),
              (Texts{"O'K Aposztróf Kft.", "O'K Aposztróf Kft.", "V000002 Béta Barkács Bt.",
                     "V000001 Alfa Építő Kft."}));
    // V000001's B001: 1 sold at 50 and 1 credited at 30 -> quantity 0, 20 net, 25.4 -> 25 gross.
    EXPECT_EQ(printedTexts(pages, "qrl_h2_kulcs"),
              (Texts{"A001 Csavarhúzó készlet", "A001 Csavarhúzó készlet", "B001 Ragasztó",
                     "A001 Csavarhúzó készlet", "B001 Ragasztó"}));
    // The quantity 1 with net 0 belongs to the zero document of V000002. Its article row is
    // printed here, although breakdown 3 drops the customer altogether.
    EXPECT_EQ(printedTexts(pages, "qrl_h2_menny"), (Texts{"3", "1", "1", "2", "0"}));
    EXPECT_EQ(printedTexts(pages, "qrl_h2_netto"), (Texts{"10 260", "100", "0", "200", "20"}));
    EXPECT_EQ(printedTexts(pages, "qrl_h2_brutto"), (Texts{"13 030", "127", "0", "254", "25"}));
    EXPECT_EQ(printedTexts(pages, "qrl_f1_netto"), (Texts{"10 260", "100", "0", "220"}));
    EXPECT_EQ(printedTexts(pages, "qrl_f0_netto"), (Texts{"10 260", "100", "220"}));
    // The footers add the printed article figures, so the last one is 254 + 25 = 279.
    EXPECT_EQ(printedTexts(pages, "qrl_f0_brutto"), (Texts{"13 030", "127", "279"}));
    EXPECT_EQ(squeezed(printedTexts(pages, "qrm_osszesen").back()), "Összesen HUF 10 580 13 436");
}

// With the storno pairs listed too, the cancelled invoice (+50) and its storno (-50) net out in
// every breakdown's totals alike.
TEST_F(Bizossz2StatementLayoutTest, EveryBreakdownPrintsAndItsOutermostTotalsMakeTheMemoTotal) {
    Layouts layouts = allLayouts(td);
    // Goes through the breakdowns twice, first without and then with the storno pairs. The
    // remainder gives the breakdown and the half of the range gives the setting, so the layouts of
    // the first round are used again in the second.
    for (int run = 0; run < 2 * reports::kBizossz2StoreOnlyBreakdown; ++run) {
        const int breakdown = run % reports::kBizossz2StoreOnlyBreakdown;
        const bool storno = run >= reports::kBizossz2StoreOnlyBreakdown;
        SCOPED_TRACE("breakdown " + std::to_string(breakdown) + (storno ? " with storno" : ""));
        const Bizossz2Layout kind = reports::Bizossz2LayoutOf(breakdown);
        ASSERT_NE(kind, Bizossz2Layout::None);
        // Declared outside the assertion because the macro encloses its statement in a block of
        // its own, and the pages are needed further down.
        report::PreparedReport pages;
        ASSERT_NO_THROW(pages = runStatement(*layouts.at(kind), breakdown, false, storno));
        // The rows the layout totalled: every line but those a zero rule leaves out.
        const reports::Bizossz2BandPlan plan = reports::Bizossz2BandPlanOf(breakdown, false);
        double net = 0, gross = 0;
        for (const std::string& t : printedTexts(pages, "qrl_f0_netto")) net += amount(t);
        for (const std::string& t : printedTexts(pages, "qrl_f0_brutto")) gross += amount(t);
        if (plan.Heights[reports::kBizossz2Foot0] == 0) {
            // No outermost footer: the adding band's rows are the figures.
            const std::string band = plan.Adds == reports::kBizossz2Detail
                                         ? "qrdb_"
                                         : "qrl_h" + std::to_string(plan.Adds) + "_";
            for (const std::string& t : printedTexts(pages, band + "netto")) net += amount(t);
            for (const std::string& t : printedTexts(pages, band + "brutto")) gross += amount(t);
        }
        // Only the net total is the same fixed number for all breakdowns. The gross one depends on
        // the level at which it is rounded: with the first invoice and its credit as separate
        // documents it is 13 437, with both under one customer 13 436.
        EXPECT_DOUBLE_EQ(net, 10580);
        const Texts memo = printedTexts(pages, "qrm_osszesen");
        ASSERT_FALSE(memo.empty());
        // The expected line is built from the sums of the printed texts, so it holds for each
        // breakdown whatever its rounding gives.
        EXPECT_EQ(squeezed(memo.back()), "Összesen HUF " + text::formatFloat("#,###,###,##0", net) +
                                             " " + text::formatFloat("#,###,###,##0", gross));
    }
}

// A row adds to the totals what it prints. Three euro lines of 0.3 at 10.01 less 10 % (9.009)
// come to 2.7027 each, printed 2.703: the article rows print 28.353 (A001 with the fixture's
// 25.65), 2.703 and 2.703, and the currency block states their sum, 33.759, not the 33.758 its
// unrounded lines would print (a random history had the block a thousandth off its rows).
TEST_F(Bizossz2StatementLayoutTest, TheCurrencyBlockAddsTheCurrencyFiguresTheRowsPrint) {
    StoredDocuments docs(td);
    // Belongs to the same customer, currency and month as the fixture's euro document, so its A001
    // line joins that document's article row: 25.65 + 2.7027 = 28.3527, printed 28.353. B001 and
    // A002 get euro rows of their own.
    docs.store({.type = "EBD",
                .customer = "O'K",
                .date = "2026.03.21",
                .payMode = "1",
                .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}}},
               {{.article = "A001", .quantity = 0.3, .price = 10.01, .discount = 10},
                {.article = "B001", .quantity = 0.3, .price = 10.01, .discount = 10},
                {.article = "A002", .quantity = 0.3, .price = 10.01, .discount = 10}});
    Layouts layouts = allLayouts(td);
    const int breakdown = 8;
    const report::PreparedReport pages =
        runStatement(*layouts.at(reports::Bizossz2LayoutOf(breakdown)), breakdown);
    const reports::Bizossz2BandPlan plan = reports::Bizossz2BandPlanOf(breakdown, false);
    const std::string band = plan.Adds == reports::kBizossz2Detail
                                 ? "qrdb_"
                                 : "qrl_h" + std::to_string(plan.Adds) + "_";
    // The euro rows' figures (forints print no decimals).
    Texts euro;
    // The band's name is taken from the plan, so the test reads the rows that are actually added
    // to the totals.
    for (const std::string& t : printedTexts(pages, band + "devnetto"))
        if (t.find('.') != std::string::npos) euro.push_back(t);
    EXPECT_EQ(euro, (Texts{"28.353", "2.703", "2.703"}));
    // Without this flag the test would pass when the summary has no euro line at all, as the
    // comparison inside the loop would not run.
    bool stated = false;
    for (const std::string& line : printedTexts(pages, "qrm_osszesen"))
        if (line.rfind("EUR", 0) == 0) {
            stated = true;
            EXPECT_EQ(squeezed(line).substr(0, 11), "EUR 33.759 ") << line;
        }
    EXPECT_TRUE(stated);
}

class Bizossz2PrintFormTest : public Bizossz2LayoutTest {
  protected:
    // The form is created by its class name, so the name has to be registered before a test asks
    // for it. The scripted dialogs are members and already exist when this body runs.
    Bizossz2PrintFormTest() { core::RegisterFormClass<reports::Tbizossz2fm>("Tbizossz2fm"); }
    ~Bizossz2PrintFormTest() override {
        // Runs before the members and the base fixture are destroyed, so the open forms are gone
        // while the session they were created with still exists. They are hidden first and then
        // removed from the registry, which outlives the single test.
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    ScriptedDialogs dialogs;
    TempDir dir;
};

TEST_F(Bizossz2PrintFormTest, ThePreviewRunsTheBreakdownsLayoutOnTheFormsStatement) {
    td.WorkingYear = "2026";
    ui::Form& opened = core::FormOfClass(td, "Tbizossz2fm");
    // The document types and the title are mode fields of the form and are set before it is shown,
    // as a menu entry would supply them.
    core::ModeFieldsOf(opened).SetModeField("DocTypeFilter",
                                            std::string("WHERE KOD IN ('EBN','VBN','EBD')"));
    core::ModeFieldsOf(opened).SetModeField("TitleText", std::string("Összesítő"));
    opened.showNonModal();
    // Lets Qt deliver the events caused by showing the form before its controls are filled in.
    QApplication::processEvents();
    auto& form = dynamic_cast<reports::Tbizossz2fm&>(opened);
    // A modal preview would hold the test inside the trigger below until somebody closed it.
    form.PreviewModal = false;
    form.e_datumtol->setText("2026.03.01");
    form.e_datumig->setText("2026.03.31");
    // Index 1 selects the breakdown by document, the one the first layout test runs without the
    // form, so the same three documents and totals are expected.
    form.rg_bontas->setCurrentIndex(1);
    ui::findControl<QAction>(&form, "kepernyore")->trigger();
    QApplication::processEvents();
    // The form keeps its layouts, so this is the instance the preview has just run, with its
    // totals still in place.
    reports::Tqrbizossz& layout = form.Layout(Bizossz2Layout::Tqrbizosszb2);
    EXPECT_EQ(layout.Totals().documents(), 3);
    EXPECT_EQ(layout.title, "Összesítő");
    EXPECT_EQ(layout.header().qrl_idoszak->caption, "2026.03.01 -> 2026.03.31");

    const std::filesystem::path pdf = dir.path() / "bizossz.pdf";
    // The export works on the layout that the form configured, with the title, period and
    // statement it was given. The text is then read back from the finished PDF, which shows that
    // the accented letters come through as text.
    report::exportPdf(layout, pdf);
    const std::string text = squeezed(pdfText(pdf));
    for (const char* part : {"Összesítő", "Netto Ft érték", "ÁFÁS Ft érték",
                             "Lista kelte:", "3 db bizonylat:", "Összesen HUF 10 480 13 310"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // In this test the name is the fixture member again, so the number of the euro document must
    // be found in the PDF.
    EXPECT_NE(text.find(euro), std::string::npos) << text;
}

}  // namespace
}  // namespace zerib::test
