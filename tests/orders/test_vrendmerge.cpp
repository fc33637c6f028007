#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/altproc.h"
#include "orders/vrendmerge.h"
#include "szrendfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class OrderMergeTest : public test::SupplierOrdersFixture {
  protected:
    struct Doc {
        std::string label;
        std::string customer;
        double finalDiscount;
        std::vector<Line> lines;
        std::string currency = "HUF";
        std::vector<test::EndValueItem> endItems = {};
    };
    // The documents stored through the entry store in turn, each with its comment (k1, k2 ...),
    // final discount, contract (SZ1) and origin (E1, E2 ...) typed in the header.
    void write(const std::string& type, const std::vector<Doc>& docs) {
        int i = 0;
        for (const Doc& d : docs) {
            const std::string n = std::to_string(++i);
            supplierDoc(type, d.label, d.customer, d.lines, d.currency,
                        {{"KOMMENT", "k" + n},
                         {"ENGEDSZAZ2", std::to_string(d.finalDiscount)},
                         {"SZERZODES", "SZ1"},
                         {"EREDET", "E" + n}},
                        1, 400, d.endItems);
        }
    }
    OrderMergeRequest request(const std::string& type, const Lines& labels, int mode) {
        OrderMergeRequest r;
        r.type = type;
        r.counter = type == "EBR" ? "VRENDELES" : "VFOGLALAS";
        r.reservation = type == "EBF";
        for (const std::string& label : labels) r.selected.push_back({type, no(label), 1});
        r.chooseMode = [this, mode](const std::string& question) {
            questions.push_back(question);
            return mode;
        };
        return r;
    }
    // Line, article, warehouse, quantity x price, list price, discount, net, VAT, gross.
    Lines linesOf(const std::string& type, const std::string& number) {
        return column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || RAKTAR || ' ' || cast(MENNYISEG as "
            "numeric(9,2)) || ' x ' || cast(NETTOAR as numeric(9,2)) || ' l' || cast(INPUTAR as "
            "numeric(9,2)) || ' d' || cast(ENGEDMENY as numeric(9,2)) || ' = ' || cast(NETTO as "
            "numeric(9,2)) || ' + ' || cast(coalesce(AFA, -1) as numeric(9,2)) || ' = ' || "
            "cast(coalesce(BRUTTO, -1) as numeric(9,2)) || ' ' || AKTIV from FORGSOR where TIPUS "
            "= '" +
            type + "' and BIZONYLAT = '" + number + "' order by TETELSOR");
    }
    std::string headerOf(const std::string& type, const std::string& number) {
        const Lines rows = column(
            "select UGYFELNEV || ' ' || cast(NETTOFT as numeric(9,2)) || '/' || cast(NETTOERT as "
            "numeric(9,2)) || ' ' || cast(BRUTTO as numeric(9,2)) || '/' || cast(BRUTTOFT as "
            "numeric(9,2)) || ' [' || KOMMENT || '] [' || VEGKOMMENT || '] [' || SZERZODES || '] "
            "[' || EREDET || '] ' || JUZER || ' ' || EV || ' ' || AKTIV || ' ' || VERZIO || ' ' || "
            "NYOMTPELD || ' ' || coalesce(RENDELESSZ, '') || coalesce(FOGLALT, '') from FORGFEJ "
            "where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "'");
        return rows.empty() ? "none" : rows.front();
    }
    // Code, sign, value in the currency, forints and rate of the document's end-value items.
    Lines endItemsOf(const std::string& type, const std::string& number) {
        return column(
            "select KOD || ' ' || ELOJEL || ' ' || cast(ERTEK as numeric(9,2)) || ' ' "
            "|| cast(FTERTEK as numeric(9,2)) || ' ' || cast(ARFOLYAM as "
            "numeric(9,4)) from FORGVEG where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "' order by KOD");
    }
    // What the order's forint net and gross state beyond the sums of its lines and end-value
    // items (each item's VAT rounded to the forint), "0.00 0.00" when they add up.
    Lines forintsBeyondLinesAndItems(const std::string& number) {
        return column(
            "select cast(F.NETTOFT - sum(S.NETTO) - coalesce((select sum(V.FTERTEK * V.FAKTOR) "
            "from FORGVEG V where V.TIPUS = F.TIPUS and V.BIZONYLAT = F.BIZONYLAT), 0) as "
            "numeric(9,2)) || ' ' || cast(F.BRUTTOFT - sum(S.BRUTTO) - coalesce((select "
            "sum(V.FTERTEK * V.FAKTOR + round(V.FTERTEK * V.FAKTOR * V.AFASZORZO, 0)) from "
            "FORGVEG V where V.TIPUS = F.TIPUS and V.BIZONYLAT = F.BIZONYLAT), 0) as "
            "numeric(9,2)) from FORGFEJ F join FORGSOR S on S.TIPUS = F.TIPUS and S.BIZONYLAT = "
            "F.BIZONYLAT where F.TIPUS = 'EBR' and F.BIZONYLAT = '" +
            number + "' group by F.TIPUS, F.BIZONYLAT, F.NETTOFT, F.BRUTTOFT");
    }
    std::string counterOf(const std::string& kind) {
        return column("select coalesce(max(UTOLSO), -1) from SORSZAM where FAJTA = '" + kind + "'")
            .front();
    }
};

TEST_F(OrderMergeTest, LinesCombineByModeWithRecomputedAmountsAndTotals) {
    struct Case {
        const char* name;
        int mode;
        double discount;
        std::vector<Line> first, second;
        Lines lines;
        std::string totals;  // net and gross
        // The end-value items typed on each order, and those of the merged one.
        std::vector<test::EndValueItem> firstItems = {}, secondItems = {};
        Lines endItems = {};
    };
    const Case cases[] = {
        // 2 x 100 + 3 x 101 = 503 at 100.60; its VAT 136 (135.81), rounded as the entry rounds
        // a line's. The totals are the new lines' own: 553 net, 639 + 64 = 703 gross.
        {"within 1, gaps kept",
         1,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 101}, {"A002", "1", 1, 50}},
         {"10 A001 1 5.00 x 100.60 l100.60 d0.00 = 503.00 + 136.00 = 639.00 I",
          "30 A002 1 1.00 x 50.00 l50.00 d0.00 = 50.00 + 14.00 = 64.00 I"},
         "553.00/553.00 703.00/703.00"},
        // The entry prices each line less the final discount of 10 %, to the whole forint: 90
        // and 91 (90.90). 2 x 90 + 3 x 91 = 453 at 90.60, VAT 122.31; the list price
        // back-computed from the final discount: 90.60 / 0.9 = 100.67. Gross: 453 + 122
        // (122.31) = 575, the merged line's own, where the sources' VAT came to 49 + 74.
        {"within 1, final discount",
         1,
         10,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 101}},
         {"10 A001 1 5.00 x 90.60 l100.67 d0.00 = 453.00 + 122.00 = 575.00 I"},
         "453.00/453.00 575.00/575.00"},
        // 200 + 54, 306 + 83 (82.62); the lines kept as the store wrote them.
        {"more than 1 apart",
         1,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 102}},
         {"10 A001 1 2.00 x 100.00 l100.00 d0.00 = 200.00 + 54.00 = 254.00 I",
          "20 A001 1 3.00 x 102.00 l102.00 d0.00 = 306.00 + 83.00 = 389.00 I"},
         "506.00/506.00 643.00/643.00"},
        // The article asked at 100 and at 103: a third quantity at 103 joins the line of its
        // price, not the article's first line. 4 x 103 = 412, VAT 111 (111.24).
        {"within 1 of the article's second line",
         1,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 103}, {"A001", "1", 1, 103}},
         {"10 A001 1 2.00 x 100.00 l100.00 d0.00 = 200.00 + 54.00 = 254.00 I",
          "20 A001 1 4.00 x 103.00 l103.00 d0.00 = 412.00 + 111.00 = 523.00 I"},
         "612.00/612.00 777.00/777.00"},
        // 506 / 5 = 101.20; VAT 137 (136.62).
        {"averaged whatever the prices",
         2,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 102}},
         {"10 A001 1 5.00 x 101.20 l101.20 d0.00 = 506.00 + 137.00 = 643.00 I"},
         "506.00/506.00 643.00/643.00"},
        {"never combined",
         3,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 100}},
         {"10 A001 1 2.00 x 100.00 l100.00 d0.00 = 200.00 + 54.00 = 254.00 I",
          "20 A001 1 3.00 x 100.00 l100.00 d0.00 = 300.00 + 81.00 = 381.00 I"},
         "500.00/500.00 635.00/635.00"},
        // A quantity ordered at another VAT rate keeps its own line, taxed as it was ordered:
        // 18 % of 300 is 54, not the 81 of the first line's 27 %. What was ordered at the first
        // one's rate is averaged into it: 2 x 100 + 1 x 102 = 302 at 100.67, VAT 82 (81.54).
        {"another VAT rate",
         2,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 100, 0.18}, {"A001", "1", 1, 102}},
         {"10 A001 1 3.00 x 100.67 l100.67 d0.00 = 302.00 + 82.00 = 384.00 I",
          "20 A001 1 3.00 x 100.00 l100.00 d0.00 = 300.00 + 54.00 = 354.00 I"},
         "602.00/602.00 738.00/738.00"},
        {"two warehouses",
         2,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "2", 3, 100}},
         {"10 A001 1 2.00 x 100.00 l100.00 d0.00 = 200.00 + 54.00 = 254.00 I",
          "20 A001 2 3.00 x 100.00 l100.00 d0.00 = 300.00 + 81.00 = 381.00 I"},
         "500.00/500.00 635.00/635.00"},
        // The freight of both orders is one item of 800 Ft; the items count in the totals with
        // their VAT (27 % of 800 and 200): 500 + 800 + 200 net, 635 + 1 016 + 254 gross.
        {"end-value items",
         1,
         0,
         {{"A001", "1", 2, 100}},
         {{"A001", "1", 3, 100}},
         {"10 A001 1 5.00 x 100.00 l100.00 d0.00 = 500.00 + 135.00 = 635.00 I"},
         "1500.00/1500.00 1905.00/1905.00",
         {{"SZK", "+", "500"}},
         {{"SZK", "+", "300"}, {"KK", "+", "200"}},
         {"KK + 200.00 200.00 1.0000", "SZK + 800.00 800.00 1.0000"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = "M" + std::to_string(++n) + "A", b = "M" + std::to_string(n) + "B";
        write("EBR", {{a, "V000001", c.discount, c.first, "HUF", c.firstItems},
                      {b, "V000001", c.discount, c.second, "HUF", c.secondItems}});
        messages.clear();
        questions.clear();
        const OrderMergeResult made = MergeCustomerOrders(td, request("EBR", {b, a}, c.mode));
        ASSERT_FALSE(made.number.empty());
        EXPECT_EQ(questions, Lines{"Biztos, hogy össze vonja az alábbi bizonylatokat?\rEBR " +
                                   no(b) + "," + no(a) + ",\r"});
        EXPECT_EQ(made.message, "2 db rendelést összevontunk\rAz új bizonylatszám: " + made.number);
        EXPECT_EQ(linesOf("EBR", made.number), c.lines);
        EXPECT_EQ(endItemsOf("EBR", made.number), c.endItems);
        // The header states what its lines and items add up to, the figure any later rewrite
        // of its totals gives.
        EXPECT_EQ(forintsBeyondLinesAndItems(made.number), Lines{"0.00 0.00"});
        // The header is the last selected one's (comment k1 of the first written), texts
        // gathered in selection order, each once.
        EXPECT_EQ(headerOf("EBR", made.number),
                  "Alfa Építő Kft. " + c.totals + " [k2 k1 ] [Alapbizonylat(ok): EBR " + no(b) +
                      "," + no(a) + ",] [SZ1 ] [E2 E1 ] ADM 2026 I 1 1 ");
        EXPECT_EQ(column("select F.BIZONYLAT || ' ' || F.AKTIV || ' [' || coalesce(F.FOGLALT, "
                         "'') || '] ' || F.RENDELESSZ || ' ' || F.SORS || ' ' || (select "
                         "max(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and S.BIZONYLAT = "
                         "F.BIZONYLAT) from FORGFEJ F where F.TIPUS = 'EBR' and F.BIZONYLAT in ('" +
                         no(a) + "', '" + no(b) + "') order by F.BIZONYLAT"),
                  (Lines{no(a) + " N [] " + made.number + " -> EBR " + made.number + " N",
                         no(b) + " N [] " + made.number + " -> EBR " + made.number + " N"}));
        EXPECT_EQ(messages, Lines{});
    }
}

// A euro merge prices every line at the new document's rate (the last order's) as the entry
// prices a line: what it asks in euros at the rate, to the whole forint. Averaged, 2.5 x 10.00
// EUR ordered at 400 and 1.5 x 10.00 EUR at 410 are 4 x 10.00 EUR, 40.00 EUR net and 50.80 EUR
// gross at 27 %, 4 100 a piece; each on its own line, the first is priced at 410 too. At
// 390.4850 and 401.3745, 10.34 EUR is 4 150 (4 150.21); the euro VAT is each line's to the cent:
// 11.17 (11.1672) on one line, 6.98 (6.9795) and 4.19 (4.1877) on two. With 9.50 EUR at one
// rate of 400 the header states the 38.00 EUR its sources add up to.
TEST_F(OrderMergeTest, ACurrencyMergePricesItsLinesAtTheNewRate) {
    struct Case {
        const char* name;
        MergeLineMode mode;
        double price, firstRate, secondRate;
        Lines lines;
        std::string totals;
        // The end-value items typed on each order, and those of the merged one.
        std::vector<test::EndValueItem> firstItems = {}, secondItems = {};
        Lines endItems = {};
    };
    const Case cases[] = {
        {"two rates",
         MergeLineMode::Averaged,
         10,
         400,
         410,
         {"10 A001 1 4.00 x 4100.00 l10.0000 d0.00 = 16400.00"},
         "40.0000 50.8000"},
        {"two rates, separate lines",
         MergeLineMode::Separate,
         10,
         400,
         410,
         {"10 A001 1 2.50 x 4100.00 l10.0000 d0.00 = 10250.00",
          "20 A001 1 1.50 x 4100.00 l10.0000 d0.00 = 6150.00"},
         "40.0000 50.8000"},
        {"four-decimal rates",
         MergeLineMode::Averaged,
         10.34,
         390.4850,
         401.3745,
         {"10 A001 1 4.00 x 4150.00 l10.3400 d0.00 = 16600.00"},
         "41.3600 52.5300"},
        {"four-decimal rates, separate lines",
         MergeLineMode::Separate,
         10.34,
         390.4850,
         401.3745,
         {"10 A001 1 2.50 x 4150.00 l10.3400 d0.00 = 10375.00",
          "20 A001 1 1.50 x 4150.00 l10.3400 d0.00 = 6225.00"},
         "41.3600 52.5300"},
        {"one rate",
         MergeLineMode::Averaged,
         9.5,
         400,
         400,
         {"10 A001 1 4.00 x 3800.00 l9.5000 d0.00 = 15200.00"},
         "38.0000 48.2600"},
        // 5 and 3 EUR of freight, one item of 8 EUR, 3 130 (3 129.876) Ft at 391.2345, and 1 EUR
        // of handling, 391 Ft. The lines: 41.48 EUR and 11.20 VAT (11.1996); the items 9 EUR and
        // 2.43 VAT.
        {"four-decimal rate, end-value items",
         MergeLineMode::Averaged,
         10.37,
         391.2345,
         391.2345,
         {"10 A001 1 4.00 x 4057.00 l10.3700 d0.00 = 16228.00"},
         "50.4800 64.1100",
         {{"SZK", "+", "5"}},
         {{"SZK", "+", "3"}, {"KK", "+", "1"}},
         {"KK + 1.00 391.00 391.2345", "SZK + 8.00 3130.00 391.2345"}},
        // At the new rate as the lines are: 8 EUR of freight is 3 211 (3 210.996) Ft at
        // 401.3745, not the 1 952 + 1 204 its parts came to at their own rates.
        {"two four-decimal rates, end-value items",
         MergeLineMode::Averaged,
         10.37,
         390.4850,
         401.3745,
         {"10 A001 1 4.00 x 4162.00 l10.3700 d0.00 = 16648.00"},
         "49.4800 62.8400",
         {{"SZK", "+", "5"}},
         {{"SZK", "+", "3"}},
         {"SZK + 8.00 3211.00 401.3745"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = "E" + std::to_string(++n) + "A", b = "E" + std::to_string(n) + "B";
        for (const auto& [label, quantity, rate] :
             {std::tuple{a, 2.5, c.firstRate}, std::tuple{b, 1.5, c.secondRate}})
            doc({.type = "EBR",
                 .label = label,
                 .lines = {{.quantity = quantity, .price = c.price}},
                 .currency = "EUR",
                 .rate = rate,
                 .endItems = label == a ? c.firstItems : c.secondItems});
        const OrderMergeResult made =
            MergeCustomerOrders(td, request("EBR", {a, b}, static_cast<int>(c.mode)));
        ASSERT_FALSE(made.number.empty());
        const Lines lines = column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || RAKTAR || ' ' || cast(MENNYISEG as "
            "numeric(9,2)) || ' x ' || cast(NETTOAR as numeric(9,2)) || ' l' || cast(INPUTAR as "
            "numeric(9,4)) || ' d' || cast(ENGEDMENY as numeric(9,2)) || ' = ' || cast(NETTO as "
            "numeric(9,2)) from FORGSOR where TIPUS = 'EBR' and BIZONYLAT = '" +
            made.number + "' order by TETELSOR");
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(column("select cast(NETTOERT as numeric(9,4)) || ' ' || cast(BRUTTO as "
                         "numeric(9,4)) from FORGFEJ where TIPUS = 'EBR' and BIZONYLAT = '" +
                         made.number + "'"),
                  Lines{c.totals});
        // The header is at the rate its lines are priced at, the last order's.
        EXPECT_EQ(column("select cast(ARFOLYAM * 10000 as integer) from FORGFEJ where TIPUS = "
                         "'EBR' and BIZONYLAT = '" +
                         made.number + "'"),
                  Lines{std::to_string(std::lround(c.secondRate * 10000))});
        EXPECT_EQ(endItemsOf("EBR", made.number), c.endItems);
        // The forint totals are what the lines and items state.
        EXPECT_EQ(forintsBeyondLinesAndItems(made.number), Lines{"0.00 0.00"});
    }
}

// Three euro lines of one article averaged into one average what they all asked: 3 x 4.63,
// 1.25 x 9.40 and 2.25 x 5.55 EUR are 38.1275 EUR for 6.5, 5.87 (5.8658) a piece, 2 348 Ft at
// 400; the first two averaged and rounded (6.03) and then the third would give 5.86.
TEST_F(OrderMergeTest, ALineCombinedAgainAveragesWhatAllItsSourcesAsked) {
    const Lines labels = {"T1", "T2", "T3"};
    const double quantities[] = {3, 1.25, 2.25}, prices[] = {4.63, 9.40, 5.55};
    for (std::size_t i = 0; i < labels.size(); ++i)
        doc({.type = "EBR",
             .label = labels[i],
             .lines = {{.quantity = quantities[i], .price = prices[i]}},
             .currency = "EUR",
             .rate = 400});
    const OrderMergeResult made =
        MergeCustomerOrders(td, request("EBR", labels, static_cast<int>(MergeLineMode::Averaged)));
    ASSERT_FALSE(made.number.empty());
    EXPECT_EQ(column("select cast(MENNYISEG as numeric(9,2)) || ' x ' || cast(NETTOAR as "
                     "numeric(9,2)) || ' l' || cast(INPUTAR as numeric(9,4)) || ' = ' || "
                     "cast(NETTO as numeric(9,2)) from FORGSOR where TIPUS = 'EBR' and "
                     "BIZONYLAT = '" +
                     made.number + "'"),
              Lines{"6.50 x 2348.00 l5.8700 = 15262.00"});
}

TEST_F(OrderMergeTest, AReservationMergeLinksItsSourcesByKomissio) {
    write("EBF", {{"F1", "V000001", 0, {{"A001", "1", 1, 10}}},
                  {"F2", "V000001", 0, {{"A001", "1", 1, 10}}}});
    const OrderMergeResult made = MergeCustomerOrders(td, request("EBF", {"F1", "F2"}, 1));
    EXPECT_EQ(made.message, "2 db foglalást összevontunk\rAz új bizonylatszám: " + made.number);
    EXPECT_EQ(column("select AKTIV || ' ' || KOMISSIO || ' ' || coalesce(RENDELESSZ, '-') from "
                     "FORGFEJ where TIPUS = 'EBF' and BIZONYLAT in ('" +
                     no("F1") + "', '" + no("F2") + "')"),
              (Lines{"N " + made.number + " -", "N " + made.number + " -"}));
}

TEST_F(OrderMergeTest, ARefusedOrFailedMergeLeavesNothingAndNoLock) {
    struct Case {
        const char* name;
        std::string secondCustomer;
        double secondDiscount;
        std::string secondCurrency;
        int answer;
        bool lockedElsewhere;
        bool failAfterHeader;
        Lines told;
    };
    const Case cases[] = {
        {"two customers",
         "V000002",
         0,
         "HUF",
         1,
         false,
         false,
         {"Nem csak egy ügyfelet választott ki: Béta Barkács Bt. <> Alfa Építő Kft."}},
        {"two final discounts",
         "V000001",
         5.5,
         "HUF",
         1,
         false,
         false,
         {"Eltérő vég-engedmények! 5.5 <> 0"}},
        {"two currencies",
         "V000001",
         0,
         "EUR",
         1,
         false,
         false,
         {"Eltérő devizanemű bizonylatok nem vonhatók össze."}},
        {"answered no", "V000001", 0, "HUF", 0, false, false, {}},
        {"locked elsewhere", "V000001", 0, "HUF", 1, true, false, {"?"}},
        {"failure after the header", "V000001", 0, "HUF", 2, false, true, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = "R" + std::to_string(++n) + "A", b = "R" + std::to_string(n) + "B";
        write("EBR",
              {{a, "V000001", 0, {{"A001", "1", 1, 10}}},
               {b, c.secondCustomer, c.secondDiscount, {{"A001", "1", 1, 10}}, c.secondCurrency}});
        if (c.lockedElsewhere)
            execElsewhere(
                {"update FORGFEJ set FOGLALT = 'KJ 2026.06.01 10:00' where BIZONYLAT = '" + no(b) +
                 "'"});
        const std::string counter = counterOf("VRENDELES");
        const Lines before = states("EBR");
        const Lines headersBefore = column("select count(*) from FORGFEJ where TIPUS = 'EBR'");
        messages.clear();
        OrderMergeRequest r = request("EBR", {a, b}, c.answer);
        if (c.failAfterHeader) r.afterHeader = [] { throw std::runtime_error("forced"); };
        OrderMergeResult made;
        if (c.failAfterHeader)
            EXPECT_THROW(made = MergeCustomerOrders(td, r), std::runtime_error);
        else
            made = MergeCustomerOrders(td, r);
        EXPECT_TRUE(made.number.empty());
        if (c.told == Lines{"?"}) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("foglal"), std::string::npos) << messages[0];
        } else {
            EXPECT_EQ(messages, c.told);
        }
        EXPECT_EQ(counterOf("VRENDELES"), counter);
        EXPECT_EQ(states("EBR"), before);
        EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBR'"), headersBefore);
    }
}

TEST_F(OrderMergeTest, OneRowIsNothingToMerge) {
    write("EBR", {{"O1", "V000001", 0, {{"A001", "1", 1, 10}}}});
    EXPECT_TRUE(MergeCustomerOrders(td, request("EBR", {"O1"}, 1)).number.empty());
    EXPECT_EQ(messages, Lines{"Nincs mit összevonni"});
}

}  // namespace
