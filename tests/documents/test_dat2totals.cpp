// A document's VAT breakdown and header totals on the demo company, the documents written by
// SQL under a type that moves no stock; Firebird rounds and sums, the figures expected are
// worked out by hand.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "datfixture.h"
#include "documents/bizfellines.h"
#include "documents/dat2.h"
#include "platform/db/statement.h"

using namespace zerib;
using documents::TAFAtomb;

namespace {

struct Line {
    int tetelsor;
    std::string afakulcs;
    double afaszorzo;
    double mennyiseg;
    double nettoar;
    std::string arukod = "A001";
};

struct Item {
    std::string kod;
    double ftertek;
    int faktor;
    std::string afakulcs;
    double afaszorzo;
};

struct Element {
    std::string afakulcs;
    double afaszorzo, net, vat, gross;
};

class DocumentTotalsTest : public test::TdFixture {
  protected:
    DocumentTotalsTest() {
        exec(
            "INSERT INTO SZ_BIZTIP (KOD, NEV, RKESZLET, MKESZLET, KKESZLET) "
            "VALUES ('TZ', 'Totals', 0, 0, 0)");
    }

    void header(const std::string& number, int version, double discount = 0,
                const std::string& currency = "HUF", double rate = 1) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                        "BIZKELT, TELJKELT, DEVIZANEM, ARFOLYAM, ENGEDSZAZ2, NETTOERT, NETTOFT, "
                        "BRUTTOERT, BRUTTOFT, BRUTTO, ENGEDMENY) VALUES ('TZ', :b, :v, 'I', 'N', "
                        "'2026', '2026.03.01', '2026.03.01', :dev, :arf, :eng, -1, -1, -1, -1, "
                        "-1, -1)");
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("dev", currency);
        s.setParam("arf", rate);
        s.setParam("eng", discount);
        s.execute();
    }

    void line(const std::string& number, int version, const Line& l, double inputar = 0,
              std::optional<double> engedmeny = 0.0) {
        db::Statement s(
            td.db1,
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
            "MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) "
            "VALUES ('TZ', :b, :v, :t, '1', :aru, :m, :inp, :eng, :ar, :kulcs, :szorzo, "
            "'N')");
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("t", l.tetelsor);
        s.setParam("aru", l.arukod);
        s.setParam("m", l.mennyiseg);
        s.setParam("inp", inputar);
        s.setParam("eng", engedmeny ? db::Value(*engedmeny) : db::Value());
        s.setParam("ar", l.nettoar);
        s.setParam("kulcs", l.afakulcs);
        s.setParam("szorzo", l.afaszorzo);
        s.execute();
    }

    void item(const std::string& number, int version, const Item& i) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, "
                        "AFAKULCS, AFASZORZO) VALUES ('TZ', :b, :v, :k, :ft, :f, :kulcs, :szorzo)");
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("k", i.kod);
        s.setParam("ft", i.ftertek);
        s.setParam("f", i.faktor);
        s.setParam("kulcs", i.afakulcs);
        s.setParam("szorzo", i.afaszorzo);
        s.execute();
    }

    // NETTOERT, NETTOFT, BRUTTOERT, BRUTTOFT, BRUTTO, ENGEDMENY of a header as stored.
    std::vector<double> headerTotals(const std::string& number, int version) {
        db::Statement s(td.db1,
                        "SELECT NETTOERT, NETTOFT, BRUTTOERT, BRUTTOFT, BRUTTO, ENGEDMENY FROM "
                        "FORGFEJ WHERE TIPUS = 'TZ' AND BIZONYLAT = :b AND VERZIO = :v");
        s.setParam("b", number);
        s.setParam("v", version);
        s.open();
        std::vector<double> got;
        if (s.fetch())
            for (std::size_t i = 0; i < 6; ++i) got.push_back(s.value(i).asDouble());
        s.close();
        return got;
    }

    documents::Td2 d2{td};
};

void expectBreakdown(const TAFAtomb& got, const std::vector<Element>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(got[i].AFAKULCS, want[i].afakulcs);
        EXPECT_DOUBLE_EQ(got[i].AFASZORZO, want[i].afaszorzo);
        EXPECT_NEAR(got[i].net, want[i].net, 1e-9);
        EXPECT_NEAR(got[i].VAT, want[i].vat, 1e-9);
        EXPECT_NEAR(got[i].gross, want[i].gross, 1e-9);
    }
}

struct BreakdownCase {
    const char* name;
    int decimals;
    std::vector<Line> lines;  // written in this order
    std::vector<Item> items;
    std::vector<Element> want;
    double totalNet, totalVat;
};

const std::vector<BreakdownCase> kBreakdownCases = {
    {"two codes and an item at one of them, lines written in number order",
     2,
     {{10, "27", 0.27, 2, 500}, {20, "5", 0.05, 1, 300}, {30, "27", 0.27, 1, 100}},
     {{"SZ", 200, 1, "27", 0.27}},
     {{"27", 0.27, 1300, 351, 1651}, {"5", 0.05, 300, 15, 315}},
     1600,
     366},
    {"the same document with its lines written backwards",
     2,
     {{30, "27", 0.27, 1, 100}, {20, "5", 0.05, 1, 300}, {10, "27", 0.27, 2, 500}},
     {{"SZ", 200, 1, "27", 0.27}},
     {{"27", 0.27, 1300, 351, 1651}, {"5", 0.05, 300, 15, 315}},
     1600,
     366},
    {"codes in the order of their first line, an item-only code last",
     0,
     {{20, "27", 0.27, 1, 1000}, {10, "5", 0.05, 1, 1000}},
     {{"SZ", 400, 1, "AM", 0}, {"EN", 100, -1, "27", 0.27}},
     {{"5", 0.05, 1000, 50, 1050}, {"27", 0.27, 900, 243, 1143}, {"AM", 0, 400, 0, 400}},
     2300,
     293},
    {"a line and an item of equal sums both count",
     2,
     {{10, "27", 0.27, 1, 100}},
     {{"SZ", 100, 1, "27", 0.27}},
     {{"27", 0.27, 200, 54, 254}},
     200,
     54},
    {"lines cancelling each other give no element",
     2,
     {{10, "27", 0.27, 1, 100}, {20, "5", 0.05, 1, 200}, {30, "27", 0.27, -1, 100}},
     {},
     {{"5", 0.05, 200, 10, 210}},
     200,
     10},
    {"fillér amounts cancelling each other give no element",
     2,
     {{10, "27", 0.27, 1, 0.1}, {20, "27", 0.27, 1, 0.2}, {30, "27", 0.27, 1, -0.3}},
     {},
     {},
     0,
     0},
    {"3 x 33.33 at 27 % to whole forints",
     0,
     {{10, "27", 0.27, 3, 33.33}},
     {},
     {{"27", 0.27, 100, 27, 127}},
     100,
     27},
    {"3 x 33.33 at 27 % to fillér",
     2,
     {{10, "27", 0.27, 3, 33.33}},
     {},
     {{"27", 0.27, 99.99, 27, 126.99}},
     99.99,
     27},
    {"every line rounded before it is added",
     0,
     {{10, "27", 0.27, 1, 0.6}, {20, "27", 0.27, 1, 0.6}, {30, "5", 0.05, 1, 0.4}},
     {},
     {{"27", 0.27, 2, 0, 2}},
     2,
     0},
    {"a rounded net of 0 leaves its VAT in the totals",
     0,
     {{10, "27", 0.27, 1, 2}, {20, "27", 0.27, 1, -1}, {30, "27", 0.27, 1, -1}},
     {},
     {},
     0,
     1},
    {"three lines of 1.52 at 27 %: each line's VAT follows from its rounded net",
     0,
     {{10, "27", 0.27, 1, 1.52}, {20, "27", 0.27, 1, 1.52}, {30, "27", 0.27, 1, 1.52}},
     {},
     {{"27", 0.27, 6, 3, 9}},
     6,
     3},
    // 7 x 750.4 = 5252.8 -> 5253, VAT 945.54 -> 946; 1.5 x 333.5 = 500.25 -> 500, VAT 25;
    // 3 x 0.55 = 1.65 -> 2, VAT 0.54 -> 1 (0 from the unrounded net); the items: 100 at 27 %
    // and -155 at 5 %, VAT -7.75 -> -8.
    {"mixed rates with unrounded net prices and items, to whole forints",
     0,
     {{10, "18", 0.18, 7, 750.4}, {20, "5", 0.05, 1.5, 333.5}, {30, "27", 0.27, 3, 0.55}},
     {{"SZ", 100, 1, "27", 0.27}, {"EN", 155, -1, "5", 0.05}},
     {{"18", 0.18, 5253, 946, 6199}, {"5", 0.05, 345, 17, 362}, {"27", 0.27, 102, 28, 130}},
     5700,
     991},
    // The same lines at fillér: 5252.8, VAT 945.504 -> 945.5; 500.25, VAT 25.0125 -> 25.01;
    // 1.65, VAT 0.4455 -> 0.45.
    {"mixed rates to fillér",
     2,
     {{10, "18", 0.18, 7, 750.4}, {20, "5", 0.05, 1.5, 333.5}, {30, "27", 0.27, 3, 0.55}},
     {},
     {{"18", 0.18, 5252.8, 945.5, 6198.3},
      {"5", 0.05, 500.25, 25.01, 525.26},
      {"27", 0.27, 1.65, 0.45, 2.1}},
     5754.7,
     970.96},
    {"a code with two rates takes the rate of its first line",
     2,
     {{20, "27", 0.27, 1, 100}, {10, "27", 0.25, 1, 100}},
     {},
     {{"27", 0.25, 200, 52, 252}},
     200,
     52},
    {"an article without a master row counts",
     2,
     {{10, "27", 0.27, 1, 100, "NINCS"}},
     {},
     {{"27", 0.27, 100, 27, 127}},
     100,
     27},
};

TEST_F(DocumentTotalsTest, VatBreakdownCases) {
    int n = 0;
    for (const BreakdownCase& c : kBreakdownCases) {
        SCOPED_TRACE(c.name);
        const std::string number = "V" + std::to_string(++n);
        header(number, 1);
        for (const Line& l : c.lines) line(number, 1, l);
        for (const Item& i : c.items) item(number, 1, i);

        double net = -5, vat = -5;
        TAFAtomb rates{{"XX", 1, 1, 1, 2}};
        d2.VatBreakdown("TZ", number, net, vat, rates, c.decimals);
        expectBreakdown(rates, c.want);
        EXPECT_NEAR(net, c.totalNet, 1e-9);
        EXPECT_NEAR(vat, c.totalVat, 1e-9);
    }
}

// A modified document keeps its earlier version under the same number: only one version
// counts, the current one unless the caller names another.
TEST_F(DocumentTotalsTest, VatBreakdownCountsOneVersion) {
    header("M1", 1);
    line("M1", 1, {10, "27", 0.27, 1, 1000});
    item("M1", 1, {"SZ", 100, 1, "27", 0.27});
    header("M1", 2);
    line("M1", 2, {10, "27", 0.27, 1, 1000});
    line("M1", 2, {20, "5", 0.05, 2, 150});

    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("TZ", "M1", net, vat, rates, 0);
    expectBreakdown(rates, {{"27", 0.27, 1000, 270, 1270}, {"5", 0.05, 300, 15, 315}});
    EXPECT_EQ(net, 1300);
    EXPECT_EQ(vat, 285);

    d2.VatBreakdown("TZ", "M1", net, vat, rates, 0, 1);
    expectBreakdown(rates, {{"27", 0.27, 1100, 297, 1397}});
    EXPECT_EQ(net, 1100);
    EXPECT_EQ(vat, 297);

    d2.VatBreakdown("TZ", "NINCS", net, vat, rates, 0);
    EXPECT_TRUE(rates.empty());
    EXPECT_EQ(net, 0);
    EXPECT_EQ(vat, 0);
}

// A euro document at 400 with a 10 % header discount: a line at 20 % line discount, one
// without, an article that has no master row (left out) and an end-value item of 5 000 forints
// at 27 % (not a line, counted in the totals as the entry store counts it; typed without a
// currency value, it adds nothing to the currency totals).
TEST_F(DocumentTotalsTest, UpdateDocumentTotalsWritesTheVersionsHeader) {
    header("E1", 1);
    header("E1", 2, 10, "EUR", 400);
    line("E1", 2, {10, "27", 0.27, 2, 2880, "A001"}, 10, 20);
    line("E1", 2, {20, "5", 0.05, 3, 1800.5, "K001"}, 5, 0);
    line("E1", 2, {30, "27", 0.27, 1, 400000, "NINCS"}, 1000, 0);
    item("E1", 2, {"SZ", 5000, 1, "27", 0.27});

    d2.UpdateDocumentTotals("TZ", "E1", 2);

    // Currency net 16 + 15 less the header's 10 %: 27.9; VAT 4.32 + 0.75 (each line's to the
    // cent) less 10 %: 4.563, stated to the cent, so the gross payable is 32.46, not the
    // 32.463 no one can pay; discount 5.6 + 1.5; forint net 5760 + 5402 (5401.5 rounded, the
    // header has no decimals) and VAT 1555.2 -> 1555 and 270.1 -> 270, and the item's 5 000
    // and 1 350. The gross payable is the currency gross.
    const std::vector<double> want{27.9, 11162 + 5000, 32.46, 12987 + 6350, 32.46, 7.1};
    const std::vector<double> got = headerTotals("E1", 2);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    EXPECT_EQ(got[3] - got[1], 1825 + 1350) << "the forint VAT is a whole number";
    EXPECT_EQ(headerTotals("E1", 1), std::vector<double>(6, -1)) << "the other version";

    // The query stays open for the return totals of the entry form.
    d2.q_forgsorsum.Close();
    d2.q_forgsorsum.ParamByName("tipus").SetAsString("TZ");
    d2.q_forgsorsum.ParamByName("bizonylat").SetAsString("E1");
    d2.q_forgsorsum.ParamByName("verzio").SetAsInteger(2);
    d2.q_forgsorsum.Open();
    EXPECT_EQ(d2.q_forgsorsum.FieldByName("SORDB").AsInteger(), 2);
    EXPECT_NEAR(d2.q_forgsorsum.FieldByName("LISTADEV").AsFloat(), 35, 1e-9);
    EXPECT_NEAR(d2.q_forgsorsum.FieldByName("AFADEV").AsFloat(), 4.563, 1e-9);
    EXPECT_NEAR(d2.q_forgsorsum.FieldByName("BRUTTOSULY").AsFloat(), 2.95, 1e-9);
    EXPECT_EQ(d2.q_forgsorsum.FieldByName("DEVIZANEM").AsString(), "EUR");
    d2.q_forgsorsum.Close();
}

// A line's VAT follows from its rounded net: three lines of 1.52 at 27 % are 2 net and 1 VAT
// each, where the unrounded net would give 0.41 and no VAT at all. The breakdown, the header
// written from the lines (its currency columns too, the document being in forints) and the sums
// under the lines in entry state the same 6 and 3.
TEST_F(DocumentTotalsTest, TheBreakdownTheHeaderAndTheEntrySumsStateTheLinesVat) {
    header("P1", 1);
    exec("UPDATE FORGFEJ SET KEREKNETTO = 0 WHERE TIPUS = 'TZ' AND BIZONYLAT = 'P1'");
    for (int t : {10, 20, 30}) line("P1", 1, {t, "27", 0.27, 1, 1.52});

    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("TZ", "P1", net, vat, rates, 0);
    expectBreakdown(rates, {{"27", 0.27, 6, 3, 9}});
    EXPECT_EQ(net, 6);
    EXPECT_EQ(vat, 3);

    d2.UpdateDocumentTotals("TZ", "P1", 1);
    const std::vector<double> got = headerTotals("P1", 1);
    ASSERT_EQ(got.size(), 6u);
    // A forint document's currency totals are its forint ones.
    EXPECT_NEAR(got[0], 6, 1e-9) << "NETTOERT";
    EXPECT_NEAR(got[1], 6, 1e-9) << "NETTOFT";
    EXPECT_NEAR(got[2], 9, 1e-9) << "BRUTTOERT";
    EXPECT_NEAR(got[3], 9, 1e-9) << "BRUTTOFT";
    EXPECT_NEAR(got[4], 9, 1e-9) << "BRUTTO";

    const documents::EntryLineSums sums = documents::ReadEntryLineSums(td, {"TZ", "P1", 1}, 2, 0);
    EXPECT_EQ(sums.HUFNETTO, 6);
    EXPECT_EQ(sums.HUFAFA, 3);
}

// The entry panel's end-value items are the items as the breakdown counts them: 100.4 at
// 27 % is 100 + 27 and a deduction of 50.4 at 5 % is -50 - 3 (-2.5 away from zero) in whole
// forints; 100.4 + 27.11 and -50.4 - 2.52 at fillér.
TEST_F(DocumentTotalsTest, TheEntryPanelsEndItemsAreTheItemsOfTheBreakdown) {
    header("I1", 1);
    item("I1", 1, {"SZ", 100.4, 1, "27", 0.27});
    item("I1", 1, {"EN", 50.4, -1, "5", 0.05});
    struct Case {
        int decimals;
        double net, gross;
    };
    for (const Case& c : {Case{0, 50, 74}, Case{2, 50, 74.59}}) {
        SCOPED_TRACE(c.decimals);
        const documents::EndItemSums ends =
            documents::ReadEndItemSums(td, {"TZ", "I1", 1}, c.decimals);
        EXPECT_NEAR(ends.VEGERTEK, c.net, 1e-9);
        EXPECT_NEAR(ends.VEGERTEKBR, c.gross, 1e-9);
        double net = 0, vat = 0;
        TAFAtomb rates;
        d2.VatBreakdown("TZ", "I1", net, vat, rates, c.decimals);
        EXPECT_NEAR(net, ends.VEGERTEK, 1e-9);
        EXPECT_NEAR(net + vat, ends.VEGERTEKBR, 1e-9);
    }
}

// A euro document at 392.17 whose forint net prices were stored unrounded (the list price
// times the rate): 2 x 482.3691 = 964.7382 -> 965 at 27 %, VAT 260.55 -> 261 (260 from the
// unrounded net); 3 x 388.2483 = 1164.7449 -> 1165 at 5 %, VAT 58.25 -> 58.
TEST_F(DocumentTotalsTest, ACurrencyDocumentCountsItsLinesForintAmounts) {
    header("D1", 1, 0, "EUR", 392.17);
    line("D1", 1, {10, "27", 0.27, 2, 482.3691, "A001"}, 1.23, 0);
    line("D1", 1, {20, "5", 0.05, 3, 388.2483, "K001"}, 0.99, 0);

    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("TZ", "D1", net, vat, rates, 0);
    expectBreakdown(rates, {{"27", 0.27, 965, 261, 1226}, {"5", 0.05, 1165, 58, 1223}});
    EXPECT_EQ(net, 2130);
    EXPECT_EQ(vat, 319);

    // Currency net 2.46 + 2.97, gross 2.46 + 0.66 (0.6642 rounded to the cent) + 2.97 + 0.15
    // (0.1485), each line's VAT rounded as the entry store rounds it, also the gross payable;
    // the forints are the breakdown's.
    d2.UpdateDocumentTotals("TZ", "D1", 1);
    const std::vector<double> want{5.43, 2130, 6.24, 2449, 6.24, 0};
    const std::vector<double> got = headerTotals("D1", 1);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST_F(DocumentTotalsTest, UpdateDocumentTotalsLeavesAHeaderWithoutLines) {
    header("U1", 1);
    item("U1", 1, {"SZ", 5000, 1, "27", 0.27});
    header("U2", 1);
    line("U2", 1, {10, "27", 0.27, 1, 100, "NINCS"});

    d2.UpdateDocumentTotals("TZ", "U1", 1);
    d2.UpdateDocumentTotals("TZ", "U2", 1);
    d2.UpdateDocumentTotals("TZ", "U3", 1);

    EXPECT_EQ(headerTotals("U1", 1), std::vector<double>(6, -1)) << "items only";
    EXPECT_EQ(headerTotals("U2", 1), std::vector<double>(6, -1)) << "no article row";
}

// An empty discount is no discount, on the line and on the header.
TEST_F(DocumentTotalsTest, UpdateDocumentTotalsReadsEmptyDiscountsAsNone) {
    header("N1", 1);
    exec("UPDATE FORGFEJ SET ENGEDSZAZ2 = NULL WHERE TIPUS = 'TZ' AND BIZONYLAT = 'N1'");
    line("N1", 1, {10, "27", 0.27, 2, 100}, 100, std::nullopt);

    d2.UpdateDocumentTotals("TZ", "N1", 1);

    const std::vector<double> want{200, 200, 254, 254, 254, 0};
    const std::vector<double> got = headerTotals("N1", 1);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

}  // namespace
