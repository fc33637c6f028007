// The audit data export: the selections and their refusals, the serial back-fill, the values of
// every invoice kind, and the runs that leave no file. Every written file is validated against
// the authority's 2013 schema.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "documents/sorozat.h"
#include "storedhistory.h"
#include "taxreporting/navinfo.h"
#include "tempdir.h"
#include "test_navinfofixture.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using taxreporting::NavinfoFocus;
using taxreporting::NavinfoRequest;

std::string value(const pugi::xml_node& node, const char* path) {
    return node.first_element_by_path(path).child_value();
}

bool has(const pugi::xml_node& node, const char* path) {
    return static_cast<bool>(node.first_element_by_path(path));
}

std::vector<std::string> children(const pugi::xml_node& node) {
    std::vector<std::string> out;
    for (const pugi::xml_node& child : node) out.push_back(child.name());
    return out;
}

// ---- the stored quarter (storedhistory)

// The named values of an invoice's first item, and its totals: net, VAT and gross.
std::pair<std::vector<std::string>, std::vector<std::string>> firstItemAndTotals(
    const pugi::xml_node& szamla, const std::vector<const char*>& names) {
    const pugi::xml_node line = szamla.child("termek_szolgaltatas_tetelek");
    std::vector<std::string> item;
    for (const char* name : names) item.push_back(line.child_value(name));
    const pugi::xml_node sum = szamla.child("osszesites").child("vegosszeg");
    return {item,
            {sum.child_value("nettoarossz"), sum.child_value("afaertekossz"),
             sum.child_value("bruttoarossz")}};
}

class NavinfoHistoryTest : public StoredHistoryTest {
  protected:
    // The year's invoices written, validated and loaded: the storno, the return and the credit
    // note bear the day they were made as their invoice date.
    pugi::xml_document exportYear() {
        NavinfoRequest request;
        request.ByDate = true;
        request.DateFrom = day("01.01");
        request.DateTo = std::max(day("12.31"), core::TodayText());
        return NavinfoTest::writtenExport(td, request, file, messages);
    }
    std::string invoiceNumber(const std::string& type, const std::string& number) {
        const std::vector<std::string> c =
            column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" +
                   number + "' AND AKTIV = 'I'");
        return c.empty() ? "" : c.front();
    }

    TempDir dir;
    fs::path file = dir.path() / "export.xml";
};

// The invoices of the stored history as their stores wrote them: every invoice's items, VAT
// rows and totals agree; the storno made by the storno routine, the customer return and the
// credit note carry the document's sign on every amount of a line but the unit price and on
// the totals, and the storno of a return or of a credit note the opposite sign of what it
// cancels (figures by hand from the stored lines).
TEST_F(NavinfoHistoryTest, TheStoredInvoicesAgreeWithTheirTotalsAndCarryTheirSigns) {
    const pugi::xml_document doc = exportYear();
    for (const pugi::xml_node& szamla : doc.child("szamlak").children("szamla"))
        EXPECT_EQ(NavinfoTest::figureDisagreements(szamla), "")
            << value(szamla, "fejlec/szlasorszam");
    struct Case {
        std::string type, number;
        std::vector<std::string> line;   // menny nettoar nettoegysar adoertek bruttoar
        std::vector<std::string> total;  // nettoarossz afaertekossz bruttoarossz
    };
    const auto& h = history;
    const Case cases[] = {
        {"EBN", h.janAlfa, {"5", "19500", "3900", "5265", "24765"}, {"34500", "9315", "43815"}},
        {"EBN", h.febBeta, {"10", "7500", "750", "2025", "9525"}, {"7500", "2025", "9525"}},
        {"EBN",
         h.febBetaStorno,
         {"-10", "-7500", "750", "-2025", "-9525"},
         {"-7500", "-2025", "-9525"}},
        {"VBN",
         h.customerReturn,
         {"-2", "-7800", "3900", "-2106", "-9906"},
         {"-7800", "-2106", "-9906"}},
        {"EBN",
         h.creditNote,
         {"-4", "-20000", "5000", "-5400", "-25400"},
         {"-5000", "-1350", "-6350"}},
        {"VBN",
         h.aprReturn,
         {"-2", "-7800", "3900", "-2106", "-9906"},
         {"-7800", "-2106", "-9906"}},
        {"VBN", h.aprReturnStorno, {"2", "7800", "3900", "2106", "9906"}, {"7800", "2106", "9906"}},
        {"EBN",
         h.aprCreditNote,
         {"-3", "-6000", "2000", "-1620", "-7620"},
         {"-2000", "-540", "-2540"}},
        {"EBN", h.aprCreditStorno, {"3", "6000", "2000", "1620", "7620"}, {"2000", "540", "2540"}},
    };
    for (const Case& c : cases) {
        const std::string number = invoiceNumber(c.type, c.number);
        SCOPED_TRACE(c.type + " " + number);
        const pugi::xml_node szamla = NavinfoTest::invoiceOf(doc, number);
        ASSERT_TRUE(szamla);
        const auto [item, totals] =
            firstItemAndTotals(szamla, {"menny", "nettoar", "nettoegysar", "adoertek", "bruttoar"});
        EXPECT_EQ(item, c.line);
        EXPECT_EQ(totals, c.total);
    }
}

class NavinfoExportTest : public NavinfoTest {
  protected:
    NavinfoExportTest() { yearOfInvoices(); }

    // Every store writes the serial; only documents an earlier version stored lack it, so it is
    // taken off them here by hand.
    void serialsOfAnEarlierVersion() {
        exec("UPDATE FORGFEJ SET SORSZAM = NULL WHERE EV = '" + td.WorkingYear + "'");
    }
};

// Every active invoice of the year once, each kind with its code; the header's period and
// first and last invoice number of the period. The counters' numbers are worked out by hand.
TEST_F(NavinfoExportTest, TheDateSelectionWritesEveryInvoiceOnceWithItsKind) {
    const std::vector<std::pair<std::string, std::string>> numbered = {
        {year.twoRates, numberOf("N", 1)},
        {year.foreign, numberOf("N", 2)},
        {year.storno, numberOf("N", 3)},
        {year.toPrivate, numberOf("N", 4)},
        {year.correction, numberOf("N", 5)},
        {year.toRepresented, numberOf("N", 6)},
        {year.customerReturn, numberOf("N", 7)},
        {year.late, numberOf("N", 150)},
        {year.receipt, numberOf("Y", 1)},
        {year.twoVersions, numberOf("K", 1)},
        {year.streetText, numberOf("K", 2)},
        {year.may, numberOf("K", 3)},
        {year.june, numberOf("K", 4)}};
    for (const auto& [stored, expected] : numbered) EXPECT_EQ(stored, expected);
    const pugi::xml_document doc = exportOf(byDate(day("01.01"), yearEnd()));
    const pugi::xml_node root = doc.child("szamlak");
    EXPECT_STREQ(root.attribute("xmlns").value(), "http://schemas.nav.gov.hu/2013/szamla");
    EXPECT_EQ(value(root, "export_szla_db"), "13");
    EXPECT_EQ(value(root, "kezdo_ido"), td.WorkingYear + "-01-01");
    EXPECT_EQ(value(root, "zaro_ido"), core::DotsToDashes(yearEnd()));
    EXPECT_EQ(value(root, "kezdo_szla_szam"), numberOf("K", 1));
    EXPECT_EQ(value(root, "zaro_szla_szam"), numberOf("Y", 1));
    std::map<std::string, std::string> kinds;
    std::vector<std::string> order;
    for (const pugi::xml_node& szamla : root.children("szamla")) {
        const std::string number = value(szamla, "fejlec/szlasorszam");
        EXPECT_EQ(kinds.count(number), 0u) << number;
        kinds[number] = value(szamla, "fejlec/szlatipus");
        order.push_back(number);
    }
    EXPECT_EQ(kinds.size(), 13u);
    EXPECT_EQ(kinds[year.twoRates], "1");
    EXPECT_EQ(kinds[year.receipt], "2");
    EXPECT_EQ(kinds[year.correction], "3");
    EXPECT_EQ(kinds[year.storno], "4");
    EXPECT_EQ(kinds[year.customerReturn], "6");
    // In order of the invoice date: the storno, the correction and the return, made today,
    // come last, in the order of their serials.
    EXPECT_EQ(order.front(), year.twoRates);
    EXPECT_EQ(order.back(), year.customerReturn);
    // The active version of the invoice stored twice.
    EXPECT_EQ(value(invoiceOf(doc, year.twoVersions), "osszesites/vegosszeg/nettoarossz"), "1000");
}

// A series draft is written with an invoice date and number of its own, yet it is no invoice:
// it is neither offered, nor found as the first date, nor written. The draft is made by the
// series invoicing from the invoice of series 1, dated before every invoice of the year.
TEST_F(NavinfoExportTest, ASeriesDraftIsNoInvoiceOfTheExport) {
    // The customer's contract, as the customer master edits its columns.
    exec("UPDATE UGYFEL SET AKTIV = 'I', SZERZTOL = '" + day("01.01") + "' WHERE KOD = 'NI00001'");
    const documents::SeriesRun run{.baseSeries = 1,
                                   .newSeriesCode = 2,
                                   .seriesName = "Február",
                                   .periodStart = day("02.01"),
                                   .periodEnd = day("02.28"),
                                   .performanceDate = day("01.10"),
                                   .invoiceDate = day("01.10"),
                                   .performanceOnDueDate = false,
                                   .addNewCustomers = false};
    ASSERT_EQ(
        documents::PrepareSeriesDrafts(
            td, run,
            documents::LoadSeriesPrototypes(td, run.baseSeries, run.periodStart, run.periodEnd))
            .drafts,
        1);
    const std::vector<std::string> draft =
        column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EB0' AND SZAMLAKELT = '" +
               day("01.10") + "'");
    ASSERT_EQ(draft.size(), 1u);
    for (const taxreporting::NavinfoType& type : taxreporting::NavinfoTypes(td))
        EXPECT_NE(type.Code, "EB0");
    const pugi::xml_document doc = exportOf(byDate("", yearEnd()));
    const pugi::xml_node root = doc.child("szamlak");
    EXPECT_EQ(value(root, "export_szla_db"), "13");
    EXPECT_EQ(value(root, "kezdo_ido"), td.WorkingYear + "-02-01");
    EXPECT_FALSE(invoiceOf(doc, draft.front()));
}

// An invoice left in entry at another desk, dated in the period, is no invoice of the export:
// neither written nor counted, and the header's first and last invoice numbers are the stored
// invoices' (the draft has no invoice number until its store).
TEST_F(NavinfoExportTest, AnInvoiceStillInEntryIsNoInvoiceOfTheExport) {
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000001", day("01.02"), {{"NIA1", 1.5, 1000.5}});
    const pugi::xml_document doc = exportOf(byDate(day("01.01"), yearEnd()));
    const pugi::xml_node root = doc.child("szamlak");
    EXPECT_EQ(value(root, "export_szla_db"), "13");
    EXPECT_EQ(value(root, "kezdo_szla_szam"), numberOf("K", 1));
    EXPECT_EQ(value(root, "zaro_szla_szam"), numberOf("Y", 1));
    std::size_t written = 0;
    for ([[maybe_unused]] const pugi::xml_node& szamla : root.children("szamla")) ++written;
    EXPECT_EQ(written, 13u);
    draft.leave();
}

// Lines at two rates give two VAT rows in order of first appearance; a fractional quantity and
// a unit price are written with a point and two decimals at most. By hand: 2 x 500 + 1 x 100 at
// 27 % is 1 100 with 297 of VAT; 1.5 x 133.3333 at 5 % is 1.5 x 133 (the list price of a forint
// sale at whole forints) = 199.50, 200 with 10 of VAT.
TEST_F(NavinfoExportTest, AnInvoiceAtTwoRatesHasTwoVatRowsAndPointDecimals) {
    const pugi::xml_document doc = exportOf(byDate(day("02.01"), day("02.01")));
    const pugi::xml_node szamla = invoiceOf(doc, year.twoRates);
    ASSERT_TRUE(szamla);
    std::vector<std::vector<std::string>> rows;
    for (const pugi::xml_node& row : szamla.child("osszesites").children("afarovat"))
        rows.push_back({row.child_value("nettoar"), row.child_value("adokulcs"),
                        row.child_value("adoertek"), row.child_value("bruttoar")});
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"1100", "27", "297", "1397"},
                                                           {"200", "5", "10", "210"}}));
    std::vector<std::string> quantities, unitPrices;
    for (const pugi::xml_node& line : szamla.children("termek_szolgaltatas_tetelek")) {
        quantities.push_back(line.child_value("menny"));
        unitPrices.push_back(line.child_value("nettoegysar"));
    }
    EXPECT_EQ(quantities, (std::vector<std::string>{"2", "1.5", "1"}));
    EXPECT_EQ(unitPrices, (std::vector<std::string>{"500", "133", "100"}));
    const pugi::xml_node line = szamla.child("termek_szolgaltatas_tetelek");
    EXPECT_EQ(value(line, "termeknev"), "Csavar <M6>");
    EXPECT_EQ(value(line, "besorszam"), "7318");
    EXPECT_EQ(value(line, "mertekegys"), "db");
    EXPECT_EQ(value(szamla, "osszesites/vegosszeg/afaertekossz"), "307");
    // The VAT content of the total is for invoices of simplified content, the auction
    // organisers' fields for auctions: neither is written here.
    EXPECT_FALSE(has(szamla, "osszesites/vegosszeg/afa_tartalom"));
    for (const pugi::xml_node& item : szamla.children("termek_szolgaltatas_tetelek")) {
        EXPECT_FALSE(has(item, "vkozteher"));
        EXPECT_FALSE(has(item, "vkistag"));
    }
    EXPECT_EQ(value(szamla, "nem_kotelezo/fiz_mod"), "Átutalási megbízás");
    EXPECT_EQ(value(szamla, "nem_kotelezo/fiz_hatarido"), td.WorkingYear + "-02-01");
    EXPECT_EQ(value(szamla, "zaradekok/ford_ado"), "false");
}

// A receipt is an invoice of simplified content: its total states its VAT content (381 / 300).
TEST_F(NavinfoExportTest, OnlyASimplifiedInvoiceStatesTheVatContentOfItsTotal) {
    const pugi::xml_document doc = exportOf(byDate(day("03.01"), day("03.01")));
    const pugi::xml_node receipt = invoiceOf(doc, year.receipt);
    EXPECT_EQ(value(receipt, "fejlec/szlatipus"), "2");
    EXPECT_EQ(value(receipt, "osszesites/vegosszeg/afa_tartalom"), "0.27");
}

// End-value items are items of the invoice: a handling fee and a later discount (FAKTOR -1)
// typed in the entry are listed after the goods, so the VAT rows and the totals the header gives
// are their sums. By hand: 2 000 + 500 - 100 = 2 400 of net, 540 + 135 - 27 = 648 of VAT.
TEST_F(NavinfoExportTest, EndValueItemsAreItemsSoTheTotalsAreTheSumOfTheItems) {
    EntryHeader header = headerFor("EBN", "07.01");
    header.inEntry = [this](EntryStore& entry) {
        StoreEndValueItem(td, entry, "KK", "+", "500");
        StoreEndValueItem(td, entry, "ENG", "-", "100");
    };
    const std::string number = invoiceNumber("EBN", docs.store(header, {{"NIA1", 2, 1000}}));
    const pugi::xml_document doc = exportOf(byDate(day("07.01"), day("07.01")));
    const pugi::xml_node szamla = invoiceOf(doc, number);
    std::vector<std::vector<std::string>> items;
    for (const pugi::xml_node& item : szamla.children("termek_szolgaltatas_tetelek"))
        items.push_back({item.child_value("termeknev"), item.child_value("menny"),
                         item.child_value("mertekegys"), item.child_value("nettoar"),
                         item.child_value("adoertek"), item.child_value("bruttoar")});
    EXPECT_EQ(items, (std::vector<std::vector<std::string>>{
                         {"Csavar <M6>", "2", "db", "2000", "540", "2540"},
                         {"Utólagos engedmény", "1", "db", "-100", "-27", "-127"},
                         {"Kezelési költség", "1", "db", "500", "135", "635"}}));
    EXPECT_EQ(value(szamla, "osszesites/afarovat/nettoar"), "2400");
    EXPECT_EQ(value(szamla, "osszesites/afarovat/adoertek"), "648");
    EXPECT_EQ(value(szamla, "osszesites/vegosszeg/nettoarossz"), "2400");
    EXPECT_EQ(value(szamla, "osszesites/vegosszeg/afaertekossz"), "648");
    EXPECT_EQ(value(szamla, "osszesites/vegosszeg/bruttoarossz"), "3048");
}

// A euro invoice at a rate of four decimals states its items in euros as it invoiced them: each
// line's net the quantity times its euro price, its VAT that net's, so the items add up to the
// rate row to the cent. By hand: 1.5 x 12.35 = 18.525 -> 18.53 with 5.00 of VAT; 0.5 x 7.33 =
// 3.665 -> 3.67 with 0.99; 2 x 12.35 less 20 % = 2 x 9.88 = 19.76 with 5.34, its discount 2.47
// a unit in euros (not its whole euros at the rate, 0.01); 41.96 of net and 11.33 of VAT at
// 27 %. (Its forints at the rate, 1 437 Ft for the second line, would state 3.66.)
TEST_F(NavinfoExportTest, AEuroInvoiceStatesItsItemsInTheEurosItInvoiced) {
    EntryHeader header = headerFor("EBD", "08.03");
    header.columns.push_back({"DEVIZANEM", "EUR"});
    header.columns.push_back({"ARFOLYAM", "392.1234"});
    const std::string number =
        invoiceNumber("EBD", docs.store(header, {{"NIA1", 1.5, 12.35},
                                                 {"NIA1", 0.5, 7.33},
                                                 {"NIA1", 2, 12.35, "1", 27, 20}}));
    const pugi::xml_document doc = exportOf(byDate(day("08.03"), day("08.03")));
    const pugi::xml_node szamla = invoiceOf(doc, number);
    ASSERT_TRUE(szamla);
    std::vector<std::vector<std::string>> items;
    for (const pugi::xml_node& item : szamla.children("termek_szolgaltatas_tetelek"))
        items.push_back({item.child_value("menny"), item.child_value("nettoegysar"),
                         item.child_value("nettoar"), item.child_value("adoertek"),
                         item.child_value("bruttoar"), item.child_value("arengedm")});
    EXPECT_EQ(items, (std::vector<std::vector<std::string>>{
                         {"1.5", "12.35", "18.53", "5", "23.53", "0"},
                         {"0.5", "7.33", "3.67", "0.99", "4.66", "0"},
                         {"2", "9.88", "19.76", "5.34", "25.1", "2.47"}}));
    EXPECT_EQ(value(szamla, "osszesites/afarovat/nettoar"), "41.96");
    EXPECT_EQ(value(szamla, "osszesites/afarovat/adoertek"), "11.33");
    EXPECT_EQ(value(szamla, "nem_kotelezo/penznem"), "EUR");
}

// The storno made by the storno routine and the customer return made by the return's routines
// carry the sign of the document on every amount of a line but the unit price, and on the
// totals. By hand: the cancelled line is 625 less 20 % (125 off the unit), 500 with 135 of VAT;
// the returned line 2 x 200 with 108 of VAT.
TEST_F(NavinfoExportTest, StornoAndReturnLinesAgreeWithTheirTotals) {
    const pugi::xml_document doc = exportOf(byDate(day("01.01"), yearEnd()));
    struct Case {
        std::string number;
        std::vector<std::string> line;   // menny nettoar nettoegysar adoertek bruttoar arengedm
        std::vector<std::string> total;  // nettoarossz afaertekossz bruttoarossz
    };
    const Case cases[] = {
        {year.foreign, {"1", "500", "500", "135", "635", "125"}, {"500", "135", "635"}},
        {year.storno, {"-1", "-500", "500", "-135", "-635", "-125"}, {"-500", "-135", "-635"}},
        {year.toRepresented, {"2", "400", "200", "108", "508", "0"}, {"400", "108", "508"}},
        {year.customerReturn,
         {"-2", "-400", "200", "-108", "-508", "0"},
         {"-400", "-108", "-508"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const pugi::xml_node szamla = invoiceOf(doc, c.number);
        ASSERT_TRUE(szamla);
        const auto [item, totals] = firstItemAndTotals(
            szamla, {"menny", "nettoar", "nettoegysar", "adoertek", "bruttoar", "arengedm"});
        EXPECT_EQ(item, c.line);
        EXPECT_EQ(totals, c.total);
        EXPECT_EQ(value(szamla, "osszesites/afarovat/nettoar"), c.total[0]);
    }
}

// The buyer's tax numbers, name and address as each kind of buyer has them, the
// representative, and the correction's original invoice.
TEST_F(NavinfoExportTest, BuyersRepresentativeAndCorrectionAreWrittenAsTheSchemaAsks) {
    const pugi::xml_document doc = exportOf(byDate(day("01.01"), yearEnd()));
    const pugi::xml_node hungarian = invoiceOf(doc, year.twoRates);
    EXPECT_EQ(value(hungarian, "vevo/adoszam"), "11111111-2-41");
    EXPECT_EQ(value(hungarian, "vevo/kozadoszam"), "HU11111111");
    EXPECT_EQ(value(hungarian, "vevo/nev"), "Alfa Kft. Budapesti iroda");
    EXPECT_EQ(value(hungarian, "vevo/cim/iranyitoszam"), "1051");
    EXPECT_EQ(value(hungarian, "szamlakibocsato/adoszam"), "12345676-2-41");
    EXPECT_EQ(value(hungarian, "szamlakibocsato/kisadozo"), "false");
    EXPECT_FALSE(has(hungarian, "kepviselo"));
    EXPECT_FALSE(has(hungarian, "modosito_szla"));

    // The storno repeats its invoice's foreign buyer.
    for (const std::string& number : {year.foreign, year.storno}) {
        SCOPED_TRACE(number);
        const pugi::xml_node foreign = invoiceOf(doc, number);
        EXPECT_EQ(value(foreign, "vevo/adoszam"), "ATU12345678");
        EXPECT_FALSE(has(foreign, "vevo/kozadoszam"));
    }

    // The correction of an invoice to a private person paid on delivery.
    const pugi::xml_node correction = invoiceOf(doc, year.correction);
    EXPECT_FALSE(has(correction, "vevo/adoszam"));
    EXPECT_FALSE(has(correction, "vevo/kozadoszam"));
    EXPECT_EQ(value(correction, "modosito_szla/eredeti_sorszam"), year.toPrivate);
    // A payment mode outside the authority's table has no text, not the previous invoice's.
    EXPECT_FALSE(has(correction, "nem_kotelezo/fiz_mod"));

    EXPECT_EQ(value(invoiceOf(doc, year.receipt), "vevo/cim/iranyitoszam"), "1000");
    EXPECT_EQ(value(invoiceOf(doc, year.streetText), "vevo/cim/kozterulet_neve"), "Fő utca 3.");
    EXPECT_EQ(value(invoiceOf(doc, year.streetText), "termek_szolgaltatas_tetelek/adokulcs"), "0");

    const pugi::xml_node represented = invoiceOf(doc, year.customerReturn);
    EXPECT_EQ(value(represented, "vevo/nev"), "Béta & Társa Bt.");
    EXPECT_EQ(value(represented, "kepviselo/nev"), "Képviselő Kft.");
    EXPECT_EQ(value(represented, "kepviselo/adoszam"), "22222222-2-42");
    EXPECT_EQ(value(represented, "kepviselo/cim/iranyitoszam"), "6720");
    EXPECT_EQ(value(represented, "kepviselo/cim/telepules"), "Szeged");
    EXPECT_EQ(children(represented),
              (std::vector<std::string>{"fejlec", "szamlakibocsato", "vevo", "kepviselo",
                                        "termek_szolgaltatas_tetelek", "zaradekok", "nem_kotelezo",
                                        "osszesites"}));
}

// The seller is the company row in force on each invoice's date.
TEST_F(NavinfoExportTest, TheSellerIsTheCompanyRowInForceOnTheInvoiceDate) {
    exec(
        "INSERT INTO CEG (MIKORTOL, NEV, ADOSZAM, SZEKHELY_IRSZAM, SZEKHELY_VAROS,"
        " SZEKHELY_KOZTER, KISADOZO, EGYENIVALL, EV_NYSZAM, EV_NEV, BIZSZMASK) VALUES ('" +
        day("05.01") +
        "', 'Minta Egyéni', '12345676-1-41', '1111', 'Budapest', 'Fő', 'I', 'I',"
        " 'EV-123456', 'Minta Béla', 'yytbn5')");
    const pugi::xml_document doc = exportOf(byDate(day("01.01"), yearEnd()));
    const pugi::xml_node before = invoiceOf(doc, year.twoRates);
    EXPECT_EQ(value(before, "szamlakibocsato/nev"), "Minta Kereskedelmi Kft.");
    EXPECT_EQ(value(before, "szamlakibocsato/egyeni_vallalkozo"), "false");
    const pugi::xml_node after = invoiceOf(doc, year.twoVersions);
    EXPECT_EQ(value(after, "szamlakibocsato/nev"), "Minta Egyéni");
    EXPECT_EQ(value(after, "szamlakibocsato/kisadozo"), "true");
    EXPECT_EQ(value(after, "szamlakibocsato/egyeni_vallalkozo"), "true");
    EXPECT_EQ(value(after, "szamlakibocsato/ev_nyilv_tart_szam"), "EV-123456");
}

// EBN 2-100 or EBK 1-3: the serials are filled first, the header carries the formatted first
// start and last end with the site's letter, and no date limit applies.
TEST_F(NavinfoExportTest, TheSerialSelectionSelectsTheRangesOfItsTypes) {
    serialsOfAnEarlierVersion();
    NavinfoRequest request = bySerial({{1, "EBN", "2", "100"}, {0, "EBK", " 1", "3"}});
    request.DateFrom = "2015.01.01";
    const pugi::xml_document doc = exportOf(request);
    const pugi::xml_node root = doc.child("szamlak");
    EXPECT_EQ(value(root, "kezdo_szla_szam"), td.WorkingYear.substr(2) + "KN002");
    EXPECT_EQ(value(root, "zaro_szla_szam"), td.WorkingYear.substr(2) + "KK003");
    EXPECT_EQ(value(root, "kezdo_ido"), "2015-01-01");
    std::vector<std::string> numbers;
    for (const pugi::xml_node& szamla : root.children("szamla"))
        numbers.push_back(value(szamla, "fejlec/szlasorszam"));
    EXPECT_EQ(numbers, (std::vector<std::string>{year.twoVersions, year.streetText, year.may,
                                                 year.foreign, year.storno, year.toPrivate,
                                                 year.correction, year.toRepresented}));
}

// Every number the counter gave out is tried, so a document numbered far after the first
// ELSO + DARAB numbers gets its serial too; the numbers of another site are not used.
TEST_F(NavinfoExportTest, TheBackFillGivesEveryDocumentItsSerial) {
    serialsOfAnEarlierVersion();
    taxreporting::FillSerialNumbers(td);
    const std::string yy = td.WorkingYear.substr(2);
    std::vector<std::string> expected;
    for (const char* serial :
         {"KK001=1", "KK001=1", "KK002=2", "KK003=3", "KK004=4", "KN001=1", "KN002=2", "KN003=3",
          "KN004=4", "KN005=5", "KN006=6", "KN007=7", "KN150=150", "KY001=1"})
        expected.push_back(yy + serial);
    EXPECT_EQ(column("SELECT SZAMLASZAM || '=' || SORSZAM FROM FORGFEJ WHERE EV = '" +
                     td.WorkingYear + "' ORDER BY SZAMLASZAM, VERZIO"),
              expected);
}

struct Refusal {
    const char* name;
    NavinfoRequest request;
    std::string message;
    NavinfoFocus focus;
};

TEST_F(NavinfoExportTest, EachCheckOfTheSearchRefusesWithItsMessage) {
    const auto serial = [this](std::string from, std::string to) {
        return bySerial({{0, "EBN", std::move(from), std::move(to)}});
    };
    const std::vector<Refusal> cases = {
        {"nothing ticked", NavinfoRequest{}, "Adjon meg keresési szempontot!", NavinfoFocus::None},
        {"before 2016", byDate("2015.12.31", "2024.12.31"),
         "2016 előtti adatok lekérdezése nem lehetséges.", NavinfoFocus::None},
        {"end before start", byDate("2024.05.01", "2024.04.01"),
         "Az időszak vége nem lehet az időszak kezdete előtt!", NavinfoFocus::None},
        {"bad date", byDate("2024.02.30", "2024.04.01"), "Hibás dátum.", NavinfoFocus::DateFrom},
        {"no type", bySerial({}), "Egy számlafajtát legalább választani kell!",
         NavinfoFocus::SerialCheck},
        {"start zero", serial("0", "5"), "A sorszám kezdete nem lehet kisebb nullánál!",
         NavinfoFocus::SerialFrom},
        {"end below start", serial("9", "5"),
         "A sorszám kezdete nem lehet nagyobb a sorszám végénél!", NavinfoFocus::SerialTo},
        {"letters", serial("N104", "5"),
         "Hibás sorszám: \"N104\"\nCsak a sorszámot adja meg, betűk és egyéb jelek nélkül.",
         NavinfoFocus::SerialFrom},
        {"no invoice", byDate(day("01.01"), day("01.31")),
         "Nem található számla a kritériumoknak megfelelően.", NavinfoFocus::None},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        NavinfoRequest request = c.request;
        const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
        EXPECT_FALSE(search.Found);
        EXPECT_EQ(search.Focus, c.focus);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().substr(0, c.message.size()), c.message);
    }
}

// A line without unit stops the export before anything is written and names the invoice.
TEST_F(NavinfoExportTest, AMissingRequiredValueLeavesNoFileAndNamesTheInvoice) {
    const std::string number = invoiceNumber("EBN", store("EBN", "02.04", {{"NIA3", 1, 100}}));
    NavinfoRequest request = byDate(day("01.01"), yearEnd());
    const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
    ASSERT_TRUE(search.Found);
    EXPECT_EQ(taxreporting::mentesgombClick(td, search, file.string()),
              taxreporting::NavinfoOutcome::MissingData);
    EXPECT_TRUE(filesInFolder().empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "A következő számlákból hiányzik kötelező adat, a fájl nem készült el:\n" + number +
                  ": 10. tétel mértékegysége");
}

// A file error leaves neither the file nor its temporary copy.
TEST_F(NavinfoExportTest, AFileErrorLeavesNothingBehind) {
    NavinfoRequest request = byDate(day("01.01"), yearEnd());
    const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
    ASSERT_TRUE(search.Found);
    fs::create_directory(file);
    EXPECT_THROW(taxreporting::mentesgombClick(td, search, file.string()), fs::filesystem_error);
    EXPECT_EQ(filesInFolder(), std::vector<fs::path>{file});
}

// The oracle itself: the schema refuses an invoice without its number.
TEST_F(NavinfoExportTest, TheSchemaRefusesAnInvoiceWithoutItsNumber) {
    pugi::xml_document doc = exportOf(byDate(day("01.01"), yearEnd()));
    pugi::xml_node header = doc.child("szamlak").child("szamla").child("fejlec");
    ASSERT_TRUE(header.remove_child("szlasorszam"));
    const fs::path broken = dir.path() / "broken.xml";
    ASSERT_TRUE(doc.save_file(broken.c_str()));
    validates(broken, false);
}

}  // namespace
}  // namespace zerib::test
