#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/doclock.h"
#include "documents/bizfelbase.h"
#include "documents/dat2.h"
#include "orders/szrend.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "szrendfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class SupplierOrderTest : public test::SupplierOrdersFixture {
  protected:
    // The request as the list gives it: the rows' headers in the order they were marked.
    MergeRequest request(const std::string& type, const Lines& labels) {
        MergeRequest r{type, {}};
        for (const std::string& label : labels) {
            const std::string n = no(label);
            db::Query q(td.db1);
            q.SQL().Assign(
                {"Select * From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
                 "and AKTIV = 'I'"});
            q.ParamByName("tipus").SetValue(type);
            q.ParamByName("bizonylat").SetValue(n);
            q.Open();
            SupplierHeader h;
            h.BIZONYLAT = n;
            h.VERZIO = static_cast<int>(q.FieldByName("VERZIO").AsInteger());
            h.KOMMENT = q.FieldByName("KOMMENT").AsString();
            h.UGYFELKOD = q.FieldByName("UGYFELKOD").AsString();
            h.UGYFELNEV = q.FieldByName("UGYFELNEV").AsString();
            h.UGYFELVARO = q.FieldByName("UGYFELVARO").AsString();
            h.UGYFELIRSZ = q.FieldByName("UGYFELIRSZ").AsString();
            h.UGYFELUTCA = q.FieldByName("UGYFELUTCA").AsString();
            h.DEVIZANEM = q.FieldByName("DEVIZANEM").AsString();
            h.DEFAULT_AR = q.FieldByName("DEFAULT_AR").AsString();
            r.selected.push_back(h);
        }
        return r;
    }
    // Line, article, warehouse, quantity, unit price, net, VAT, gross, discount value.
    Lines linesOf(const std::string& type, const std::string& number) {
        return column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || RAKTAR || ' ' || cast(MENNYISEG as "
            "numeric(9,2)) || ' x ' || cast(NETTOAR as numeric(9,2)) || ' = ' || cast(NETTO as "
            "numeric(9,2)) || ' + ' || cast(AFA as numeric(9,2)) || ' = ' || cast(BRUTTO as "
            "numeric(9,2)) || ' e' || cast(coalesce(ENGERT, -1) as numeric(9,2)) || ' ' || AKTIV "
            "from FORGSOR where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "' order by TETELSOR");
    }
    // The header with the numbers of the test's documents under their labels.
    std::string headerOf(const std::string& type, const std::string& number) {
        const Lines rows = column(
            "select UGYFELKOD || ' ' || DEVIZANEM || ' ' || cast(NETTOFT as numeric(9,2)) || '/' "
            "|| cast(NETTOERT as numeric(9,2)) || ' ' || cast(BRUTTO as numeric(9,2)) || '/' || "
            "cast(BRUTTOFT as numeric(9,2)) || ' [' || KOMMENT || '] [' || VEGKOMMENT || '] ' || "
            "JUZER || ' ' || EV || ' ' || AKTIV || ' ' || VERZIO || ' ' || NYOMTPELD from FORGFEJ "
            "where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "'");
        return rows.empty() ? "none" : labelled(rows.front());
    }
};

TEST(SupplierOrderRules, TheArrivalMakesTheReceiptOfItsItemAndList) {
    const struct {
        ArrivalKind kind;
        const char* list;
        const char* type;
        const char* module;
    } cases[] = {
        {ArrivalKind::DeliveryNote, "BBR", "BBS", "BEVSZLEV"},
        {ArrivalKind::DeliveryNote, "BIR", "BIS", "IMPBEVSZLEV"},
        {ArrivalKind::Invoice, "BBR", "BBK", "BEVSZLA"},
        {ArrivalKind::Invoice, "BIR", "BIK", "IMPBEVSZLA"},
        {ArrivalKind::Consignment, "BBR", "BBB", "BEBIZO"},
        {ArrivalKind::Consignment, "BIR", "BBB", "BEBIZO"},
    };
    for (const auto& c : cases) {
        const ArrivalEntry entry = ArrivalEntryOf(c.kind, c.list);
        EXPECT_EQ(entry.type + " " + entry.module, std::string(c.type) + " " + c.module) << c.list;
    }
}

TEST(SupplierOrderRules, OrdersOfTwoCustomersAreRefusedWhateverTheOrder) {
    EXPECT_TRUE(OneCustomer({"S000001", "S000001"}));
    EXPECT_FALSE(OneCustomer({"S000001", "S000001", "S000002"}));
    EXPECT_FALSE(OneCustomer({"S000002", "S000001", "S000001"}));
    EXPECT_FALSE(OneCustomer({"S000001", "S000002", "S000001"}));
}

TEST(SupplierOrderRules, ItemsFollowTheListedType) {
    const struct {
        const char* type;
        bool orders, quotation, import;
    } cases[] = {
        {"BBR", true, false, false}, {"BIR", true, false, true}, {"BBA", false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SzrendOrderItemsShown(c.type), c.orders);
        EXPECT_EQ(SzrendQuotationItemShown(c.type), c.quotation);
        EXPECT_EQ(SzrendImportItemShown(c.type), c.import);
    }
}

TEST_F(SupplierOrderTest, TheOwnFilterIsABoundValue) {
    supplierDoc("BBR", "O1", "S000001", {{"A001", "1", 1, 10}});
    doc({.type = "BBR", .label = "O2", .customer = "S000001", .owner = "O'B"});
    td.LoginUserCode = "O'B";
    for (const bool own : {false, true}) {
        std::vector<std::string> sql = SzrendHeaderSql();
        ApplySzrendOwnFilter(sql, own);
        db::Query q(td.db1);
        q.SQL().Assign(sql);
        q.ParamByName("tipus").SetValue("BBR");
        BindSzrendOwnFilter(q, td, own);
        q.Open();
        EXPECT_EQ(q.RecordCount(), own ? 1 : 2);
    }
}

TEST_F(SupplierOrderTest, MergingCombinesLinesTotalsAndRetiresTheSources) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<Line>>> docs;  // number, lines
        std::vector<std::string> currencies;
        Lines selected;
        std::string lockedElsewhere;
        bool failAfterHeader;
        Lines lines;
        std::string header;
        Lines told;
        // Each document's rate when it is in a currency (400 unless given) and its end-value
        // items typed in the entry.
        std::vector<double> rates = {};
        std::vector<std::vector<test::EndValueItem>> items = {};
        // The merged header's rate ("-" for none).
        std::string rate = "-";
    };
    const std::string today = core::TodayText();
    // A line the merge copies keeps its source's discount value, which the line entry writes
    // as 0 on a line without discount; a line it combines keeps it too. Every line's net
    // and VAT are those the entry gives it at the type's purchase decimals (2 here), as its
    // source line was entered: 50 x 27 % is 13.50, 609 x 27 % is 164.43, not whole forints;
    // the header states their sums.
    const Case cases[] = {
        {"prices within 1",
         {{"A1", {{"A001", "1", 4, 100}}}, {"A2", {{"A001", "1", 6, 100.5}, {"A002", "1", 1, 50}}}},
         {"HUF", "HUF"},
         {"A1", "A2"},
         "",
         false,
         {"10 A001 1 10.00 x 100.00 = 1000.00 + 270.00 = 1270.00 e0.00 I",
          "30 A002 1 1.00 x 50.00 = 50.00 + 13.50 = 63.50 e0.00 I"},
         "S000002 HUF 1050.00/1050.00 1333.50/1333.50 [k1 k2 ] [Alapbizonylat(ok): BBR A1,A2,] "
         "ADM "
         "2026 I 1 1",
         {}},
        {"difference above 1 and other warehouses",
         {{"B1", {{"A001", "1", 4, 100}, {"A001", "2", 1, 100}}},
          {"B2", {{"A001", "1", 6, 101.5}}}},
         {"HUF", "HUF"},
         {"B2", "B1"},
         "",
         false,
         {"10 A001 1 4.00 x 100.00 = 400.00 + 108.00 = 508.00 e0.00 I",
          "20 A001 2 1.00 x 100.00 = 100.00 + 27.00 = 127.00 e0.00 I",
          "30 A001 1 6.00 x 101.50 = 609.00 + 164.43 = 773.43 e0.00 I"},
         "S000001 HUF 1109.00/1109.00 1408.43/1408.43 [k2 k1 ] [Alapbizonylat(ok): BBR B2,B1,] "
         "ADM "
         "2026 I 1 1",
         {}},
        // The article ordered at 100 and at 102: a third quantity at 102 joins the line of its
        // price, not the article's first line. 4 x 102 = 408, VAT 110.16.
        {"within 1 of the article's second line",
         {{"L1", {{"A001", "1", 2, 100}}}, {"L2", {{"A001", "1", 3, 102}, {"A001", "1", 1, 102}}}},
         {"HUF", "HUF"},
         {"L1", "L2"},
         "",
         false,
         {"10 A001 1 2.00 x 100.00 = 200.00 + 54.00 = 254.00 e0.00 I",
          "20 A001 1 4.00 x 102.00 = 408.00 + 110.16 = 518.16 e0.00 I"},
         "S000002 HUF 608.00/608.00 772.16/772.16 [k1 k2 ] [Alapbizonylat(ok): BBR L1,L2,] "
         "ADM 2026 I 1 1",
         {}},
        // A quantity ordered at another VAT rate keeps its own line: 18 % of 300 is 54, not
        // the 81 the first line's 27 % would make of it.
        {"another VAT rate",
         {{"F1", {{"A001", "1", 2, 100}}},
          {"F2", {{"A001", "1", 3, 100, 0.18}, {"A001", "1", 1, 100.5}}}},
         {"HUF", "HUF"},
         {"F1", "F2"},
         "",
         false,
         {"10 A001 1 3.00 x 100.00 = 300.00 + 81.00 = 381.00 e0.00 I",
          "20 A001 1 3.00 x 100.00 = 300.00 + 54.00 = 354.00 e0.00 I"},
         "S000002 HUF 600.00/600.00 735.00/735.00 [k1 k2 ] [Alapbizonylat(ok): BBR F1,F2,] "
         "ADM 2026 I 1 1",
         {}},
        // Combined lines keep the discount value the entry wrote per unit (10 of a list price of
        // 100), not one of the quantity.
        {"a discount",
         {{"K1", {{"A001", "1", 2, 100, 0.27, 10}}}, {"K2", {{"A001", "1", 3, 100, 0.27, 10}}}},
         {"HUF", "HUF"},
         {"K1", "K2"},
         "",
         false,
         {"10 A001 1 5.00 x 90.00 = 450.00 + 121.50 = 571.50 e10.00 I"},
         "S000002 HUF 450.00/450.00 571.50/571.50 [k1 k2 ] [Alapbizonylat(ok): BBR K1,K2,] "
         "ADM 2026 I 1 1",
         {}},
        {"mixed currencies",
         {{"C1", {{"A001", "1", 1, 10}}}, {"C2", {{"A001", "1", 1, 10}}}},
         {"HUF", "EUR"},
         {"C1", "C2"},
         "",
         false,
         {},
         "none",
         {"Eltérő devizanemű bizonylatok nem vonhatók össze."}},
        {"locked elsewhere",
         {{"D1", {{"A001", "1", 1, 10}}}, {"D2", {{"A001", "1", 1, 10}}}},
         {"HUF", "HUF"},
         {"D1", "D2"},
         "D2",
         false,
         {},
         "none",
         {"?"}},
        {"failure after the header",
         {{"E1", {{"A001", "1", 1, 10}}}, {"E2", {{"A001", "1", 1, 10}}}},
         {"HUF", "HUF"},
         {"E1", "E2"},
         "",
         true,
         {},
         "none",
         {}},
        // Euros at 391.2345 to the cent of a forint: 10.37 EUR is 4 057.10 (4 057.1018), 10.41
        // EUR 4 072.75 (4 072.7511); their VAT 2 190.83 (2 190.834) of 8 114.20 and 3 298.93
        // (3 298.9275) of 12 218.25. 51.97 EUR net, 14.03 EUR VAT (5.60 of 20.74 and 8.43 of
        // 31.23). The merged order is at the rate of its sources, whose forints its lines keep.
        {.name = "euro at a four-decimal rate",
         .docs = {{"G1", {{"A001", "1", 2, 10.37}}}, {"G2", {{"A001", "1", 3, 10.41}}}},
         .currencies = {"EUR", "EUR"},
         .selected = {"G1", "G2"},
         .lines = {"10 A001 1 2.00 x 4057.10 = 8114.20 + 2190.83 = 10305.03 e0.00 I",
                   "20 A001 1 3.00 x 4072.75 = 12218.25 + 3298.93 = 15517.18 e0.00 I"},
         .header = "S000002 EUR 20332.45/51.97 66.00/25822.21 [k1 k2 ] [Alapbizonylat(ok): BBR "
                   "G1,G2,] ADM 2026 I 1 1",
         .rates = {391.2345, 391.2345},
         .rate = "391.2345"},
        // Lines that keep the forints they were ordered at have no one rate to share.
        {.name = "euro at two rates",
         .docs = {{"H1", {{"A001", "1", 1, 10}}}, {"H2", {{"A001", "1", 1, 10}}}},
         .currencies = {"EUR", "EUR"},
         .selected = {"H1", "H2"},
         .header = "none",
         .told = {"Eltérő árfolyamú bizonylatok nem vonhatók össze."},
         .rates = {391.2345, 391.2346}},
        // The store spread the freight onto the order's line prices (2 x 350 for 200 + 500):
        // the merged order could neither drop the item nor count it again.
        {.name = "end-value items",
         .docs = {{"J1", {{"A001", "1", 2, 100}}}, {"J2", {{"A001", "1", 3, 100}}}},
         .currencies = {"HUF", "HUF"},
         .selected = {"J1", "J2"},
         .header = "none",
         .told = {"Végértéket módosító tételt tartalmazó bizonylatok nem vonhatók össze."},
         .items = {{{"SZK", "+", "500"}}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int i = 0;
        for (const auto& [number, lines] : c.docs) {
            supplierDoc("BBR", number, i == 0 ? "S000001" : "S000002", lines, c.currencies[i],
                        {{"KOMMENT", "k" + std::to_string(i + 1)}}, 1,
                        c.rates.empty() ? 400 : c.rates[i],
                        c.items.empty() ? std::vector<test::EndValueItem>{} : c.items[i]);
            ++i;
        }
        if (!c.lockedElsewhere.empty())
            execElsewhere(
                {"update FORGFEJ set FOGLALT = 'KJ 2026.06.01 10:00' where BIZONYLAT = '" +
                 no(c.lockedElsewhere) + "'"});
        if (c.failAfterHeader) {
            ddl("create exception E_MERGE_FAIL 'forced'");
            ddl("create trigger T_MERGE_FAIL for FORGSOR active before insert position 9 as "
                "begin exception E_MERGE_FAIL; end");
        }
        const std::string before = counter();
        const std::vector<std::string> sourcesBefore = states("BBR");
        messages.clear();
        std::string made;
        if (c.failAfterHeader) {
            EXPECT_ANY_THROW(made = MergeSupplierDocuments(td, request("BBR", c.selected)));
            ddl("drop trigger T_MERGE_FAIL");
            ddl("drop exception E_MERGE_FAIL");
        } else {
            made = MergeSupplierDocuments(td, request("BBR", c.selected));
        }
        if (c.told == Lines{"?"}) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("foglalja"), std::string::npos) << messages[0];
        } else {
            EXPECT_EQ(messages, c.told);
        }
        if (c.header == "none") {
            EXPECT_TRUE(made.empty() || made == core::NoDocNumber) << made;
            EXPECT_EQ(counter(), before);
            // No merged document, and no source left locked by the merge.
            EXPECT_EQ(states("BBR"), sourcesBefore);
            continue;
        }
        EXPECT_EQ(linesOf("BBR", made), c.lines);
        EXPECT_EQ(headerOf("BBR", made), c.header);
        EXPECT_EQ(column("select coalesce(cast(cast(ARFOLYAM as numeric(9,4)) as varchar(20)), "
                         "'-') from FORGFEJ where TIPUS = 'BBR' and BIZONYLAT = '" +
                         made + "'"),
                  Lines{c.rate});
        EXPECT_EQ(column("select TELJKELT || ' ' || BIZKELT || ' ' || coalesce(AJANLATSZ, '') from "
                         "FORGFEJ where BIZONYLAT = '" +
                         made + "'"),
                  Lines{today + " " + today + " "});
        for (const std::string& label : c.selected) {
            const std::string n = no(label);
            EXPECT_EQ(column("select AKTIV || ' [' || coalesce(FOGLALT, '') || '] ' || RENDELESSZ "
                             "from FORGFEJ where TIPUS = 'BBR' and BIZONYLAT = '" +
                             n + "'"),
                      Lines{"N [] " + made});
            EXPECT_EQ(column("select distinct AKTIV from FORGSOR where TIPUS = 'BBR' and "
                             "BIZONYLAT = '" +
                             n + "'"),
                      Lines{"N"});
        }
    }
}

TEST_F(SupplierOrderTest, AMergeOfAMissingTypeStopsBeforeAnyLock) {
    supplierDoc("BBR", "O1", "S000001", {{"A001", "1", 1, 10}});
    supplierDoc("BBR", "O2", "S000001", {{"A001", "1", 1, 10}});
    // A type the types' table no longer holds: no store writes a document of it.
    exec("update FORGFEJ set TIPUS = 'BBQ' where TIPUS = 'BBR'");
    const std::string made = MergeSupplierDocuments(td, request("BBQ", {"O1", "O2"}));
    EXPECT_EQ(made, core::NoDocNumber);
    EXPECT_EQ(messages, Lines{"Hiányzó sorszám mező: BBQ"});
    EXPECT_EQ(states("BBQ"), (Lines{"O1 1 I/I []  ", "O2 1 I/I []  "}));
}

TEST_F(SupplierOrderTest, AQuotationBecomesAnOrderAndIsRetiredUnlocked) {
    // The request typed again as its second version; the lines have no second name, average
    // price or cost code.
    supplierDoc("BBA", "Q1", "S000001", {{"A001", "1", 3, 100}});
    const std::string q1 =
        supplierDoc("BBA", "Q1", "S000001", {{"A001", "1", 3, 200}, {"A002", "1", 2, 1000}}, "HUF",
                    {{"KOMMENT", "ajánlat"}}, 2);
    int steps = 0;
    EXPECT_EQ(QuotationLineCount(td, "BBA", q1, 2), 2);
    const std::string order = ConvertQuotationToOrder(td, "BBA", q1, 2, "BBR", [&] { ++steps; });
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(
        column("select TIPUS || ' ' || VERZIO || ' ' || AJANLATSZ || ' ' || UGYFELKOD || ' ' "
               "|| UGYFELNEV || ' ' || cast(NETTOFT as integer) || ' ' || cast(BRUTTO as "
               "integer) || ' ' || KOMMENT || ' ' || DEVIZANEM || ' ' || DEFAULT_AR || ' ' || "
               "JUZER || ' ' || EV || ' ' || AKTIV || ' ' || TELJKELT from FORGFEJ where "
               "BIZONYLAT = '" +
               order + "'"),
        Lines{"BBR 1 " + q1 +
              " S000001 Gamma Szerszám Zrt. 2600 3302 ajánlat HUF BESZAR ADM 2026 I " +
              core::TodayText()});
    EXPECT_EQ(column("select TETELSOR || ' ' || ARUKOD || ' ' || cast(MENNYISEG as integer) || ' ' "
                     "|| cast(NETTO as integer) || ' [' || ARUNEV2 || '] ' || cast(ATLAGAR as "
                     "integer) || ' [' || "
                     "KTSGKOD || '] ' || AKTIV || ' ' || VERZIO from FORGSOR where TIPUS = 'BBR' "
                     "and BIZONYLAT = '" +
                     order + "' order by TETELSOR"),
              (Lines{"10 A001 3 600 [] 0 [] I 1", "20 A002 2 2000 [] 0 [] I 1"}));
    EXPECT_EQ(states("BBA"),
              (Lines{"Q1 1 N/N []  ", "Q1 2 N/N [] " + order + " Átmin:ADM:" + core::TodayText()}));
    // The order counts as ordered goods.
    EXPECT_EQ(orderedQuantity("A002"), "2");
}

// A request in euros becomes an order at its rate: the forint prices its lines keep are at
// that rate, and a document made of the order prices its lines at it.
TEST_F(SupplierOrderTest, AQuotationInACurrencyBecomesAnOrderAtItsRate) {
    const std::string q1 =
        supplierDoc("BBA", "Q1", "S000001", {{"A001", "1", 2, 10.37}}, "EUR", {}, 1, 391.2345);
    const std::string order = ConvertQuotationToOrder(td, "BBA", q1, 1, "BBR");
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(column("select DEVIZANEM || ' ' || cast(ARFOLYAM as numeric(9,4)) from FORGFEJ "
                     "where TIPUS = 'BBR' and BIZONYLAT = '" +
                     order + "'"),
              Lines{"EUR 391.2345"});
    EXPECT_EQ(column("select cast(INPUTAR as numeric(9,2)) || ' ' || cast(NETTOAR as "
                     "numeric(9,2)) from FORGSOR where TIPUS = 'BBR' and BIZONYLAT = '" +
                     order + "'"),
              Lines{"10.37 4057.10"});
}

TEST_F(SupplierOrderTest, AQuotationThatCannotBeConvertedStaysAsItWas) {
    const std::string q1 = supplierDoc("BBA", "Q1", "S000001", {{"A001", "1", 3, 200}});
    const struct {
        const char* name;
        const char* orderType;
        bool lockedElsewhere;
        const char* told;
    } cases[] = {{"no such type", "BBX", false, "Nincs ilyen kód: BBX"},
                 {"locked elsewhere", "BBR", true, "foglalja"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lockedElsewhere)
            execElsewhere(
                {"update FORGFEJ set FOGLALT = 'KJ 2026.06.01 10:00' where TIPUS = 'BBA'"});
        messages.clear();
        EXPECT_EQ(ConvertQuotationToOrder(td, "BBA", q1, 1, c.orderType), "");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.told), std::string::npos) << messages[0];
        EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'BBR'"), Lines{"0"});
        EXPECT_EQ(column("select AKTIV from FORGFEJ where TIPUS = 'BBA'"), Lines{"I"});
    }
}

TEST_F(SupplierOrderTest, DeletingRetiresOnlyTheVersion) {
    const std::string o1 = supplierDoc("BBR", "O1", "S000001", {{"A001", "1", 5, 10}});
    // Its second version, with an order number typed in the header.
    doc({.type = "BBR",
         .label = "O1",
         .customer = "S000001",
         .lines = {{.quantity = 4, .price = 10}},
         .columns = {{"RENDELESSZ", "X1"}},
         .number = o1,
         .version = 2});
    supplierDoc("BBR", "O2", "S000001", {{"A001", "1", 3, 10}});
    EXPECT_EQ(orderedQuantity("A001"), "7");
    RetireSupplierVersion(td, "BBR", o1, 2);
    EXPECT_EQ(states("BBR"), (Lines{"O1 1 N/N []  ", "O1 2 N/N []  Töröl:ADM:" + core::TodayText(),
                                    "O2 1 I/I []  "}));
    EXPECT_EQ(orderedQuantity("A001"), "3");
}

TEST_F(SupplierOrderTest, TheReceiptClosesTheOrdersAndOnlyAHomeInvoicePricesSales) {
    const struct {
        const char* receiptType;
        bool priced;
    } cases[] = {{"BIK", false}, {"BBK", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiptType);
        const std::string order = supplierDoc("BBR", std::string("R") + c.receiptType, "S000001",
                                              {{"A001", "1", 10, 100}});
        const std::string orderedBefore = orderedQuantity("A001");
        const std::string receipt = supplierDoc(c.receiptType, std::string("K") + c.receiptType,
                                                "S000001", {{"A001", "1", 4, 321}});
        exec("update ARU set UTBESZAR = 0 where KOD = 'A001'");
        documents::Td2 d2(td);
        CloseOrdersAgainstReceipt(d2, c.receiptType, receipt, {{"BBR", order, 1}});
        EXPECT_EQ(
            column("select VERZIO || ' ' || AKTIV || ' ' || cast(coalesce((select sum(MENNYISEG) "
                   "from FORGSOR S where S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and "
                   "S.VERZIO = F.VERZIO and S.AKTIV = 'I'), 0) as integer) from FORGFEJ F "
                   "where TIPUS = 'BBR' and BIZONYLAT = '" +
                   order + "' order by VERZIO"),
            (Lines{"1 N 0", "2 I 6"}));
        // What is still on order follows the open remainder.
        EXPECT_EQ(std::stoi(orderedQuantity("A001")), std::stoi(orderedBefore) - 4);
        EXPECT_EQ(
            column("select cast(coalesce(UTBESZAR, 0) as integer) from ARU where KOD = 'A001'"),
            Lines{c.priced ? "321" : "0"});
    }
}

// A receipt from two warehouses: what is still on order stays in the warehouse each line was
// ordered into. 4 into warehouse 1 and 3 into warehouse 3 ordered, 1 and 3 received: 3 is
// still on order in warehouse 1, nothing in warehouse 3.
TEST_F(SupplierOrderTest, AReceiptIntoTwoWarehousesLeavesEachRemainderInItsOwn) {
    const std::string before1 = orderedQuantity("A001", "1");
    const std::string before3 = orderedQuantity("A001", "3");
    const std::string order =
        supplierDoc("BBR", "R2", "S000001", {{"A001", "1", 4, 100}, {"A001", "3", 3, 100}});
    const std::string receipt =
        supplierDoc("BBS", "S2", "S000001", {{"A001", "1", 1, 100}, {"A001", "3", 3, 100}});
    documents::Td2 d2(td);
    CloseOrdersAgainstReceipt(d2, "BBS", receipt, {{"BBR", order, 1}});
    EXPECT_EQ(column("select TETELSOR || ' ' || RAKTAR || ' ' || cast(MENNYISEG as integer) from "
                     "FORGSOR where TIPUS = 'BBR' and BIZONYLAT = '" +
                     order + "' and VERZIO = 2 and AKTIV = 'I'"),
              Lines{"10 1 3"});
    EXPECT_EQ(std::stoi(orderedQuantity("A001", "1")), std::stoi(before1) + 3);
    EXPECT_EQ(std::stoi(orderedQuantity("A001", "3")), std::stoi(before3));
}

// ---- receipts typed from the order list: the orders' remainders carried over in their store

class ReceiptFromOrderTest : public SupplierOrderTest {
  protected:
    // A delivery note of the supplier typed in the entry the order list opens at the desk and
    // stored through the entry store, the order taken as its base at its version in force (as
    // the base choice takes it), with what the list hands over for it to consume: the order
    // version the list showed. Its number, kept under the label.
    std::string receive(core::Td& desk, const std::string& label, const std::string& order,
                        const std::vector<test::EntryLine>& lines, int listed = 1) {
        return storeReceipt(desk, label, order, lines,
                            ReceiptConsumption({{"BBR", order, listed}}));
    }
    // The same delivery note stored with nothing to consume.
    std::string storeReceipt(core::Td& desk, const std::string& label, const std::string& order,
                             const std::vector<test::EntryLine>& lines,
                             const core::SourceConsumption& consumption = {}) {
        // The entry store's session settings log ADM in: the desk's own user types the receipt.
        const std::string user = desk.LoginUserCode;
        test::StoredDocuments entry(desk);
        desk.LoginUserCode = user;
        const std::string number = entry.store({.type = "BBS",
                                                .customer = "S000001",
                                                .baseType = "BBR",
                                                .baseNumbers = {order},
                                                .consumption = consumption},
                                               lines);
        labelled.add(number, label);
        return number;
    }
    // Another workstation, its own connection to the database, KJ logged in.
    core::Td& otherDesk() {
        if (!other_) {
            other_ = std::make_unique<core::Td>();
            other_->db1.setSettings(td.db1.settings());
            other_->db1.connect();
            other_->LoginUserCode = "KJ";
            other_->SiteCode = "01";
            other_->WorkingYear = td.WorkingYear;
        }
        return *other_;
    }
    // Every column of the statement's rows but those named, as text (NULL as "-"), the
    // labelled numbers under their labels.
    Lines everyColumn(const std::string& sql, const std::vector<std::string>& left = {}) {
        db::Statement s(td.db1, sql);
        s.open();
        Lines out;
        while (s.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < s.fieldCount(); ++i) {
                const std::string& name = s.fields()[i].name;
                if (std::find(left.begin(), left.end(), name) != left.end()) continue;
                const db::Value v = s.value(i);
                row += name + "=" + (v.isNull() ? std::string("-") : v.asString()) + " ";
            }
            out.push_back(labelled(row));
        }
        s.close();
        return out;
    }
    // What is written of the order: its headers, long texts, lines and line comments.
    Lines orderRows(const std::string& order) {
        Lines rows;
        const std::string key =
            " where TIPUS = 'BBR' and BIZONYLAT = '" + order + "' order by VERZIO";
        // The moment a version is written is the clock's, its place in the order of writing
        // the database's, the number drawn each order's own.
        for (const Lines& part :
             {everyColumn("select * from FORGFEJ" + key, {"BIZTIME", "IRASREND", "SORSZAM"}),
              everyColumn("select VERZIO, AKTIV from FORGFEJDUMA" + key),
              everyColumn("select * from FORGSOR" + key + ", TETELSOR"),
              everyColumn("select * from FORGSORDUMA" + key + ", TETELSOR")})
            rows.insert(rows.end(), part.begin(), part.end());
        return rows;
    }
    // What the receipts wrote and the stock counters say: the delivery notes' headers and lines,
    // the last number drawn from their counter, what is on order of A001 in warehouse 1.
    Lines receiptsAndCounters() {
        return {column("select count(*) from FORGFEJ where TIPUS = 'BBS'").front(),
                column("select count(*) from FORGSOR where TIPUS = 'BBS'").front(),
                column("select coalesce(max(UTOLSO), -1) from SORSZAM where FAJTA = (select "
                       "SORSZAM from SZ_BIZTIP where KOD = 'BBS')")
                    .front(),
                orderedQuantity("A001")};
    }

    std::unique_ptr<core::Td> other_;
};

// Stored from the list, a receipt writes its order's next version, lines, texts, the retired
// version's fate and what is on order just as closing the order after the receipt's store wrote
// them: 10 and 2 of A001 in warehouses 1 and 3 and 3 of A002 ordered, 4 of A001 and 3 of A002
// received into warehouse 1.
TEST_F(ReceiptFromOrderTest, TheRemainderIsWhatClosingTheOrderAfterTheStoreWrote) {
    const std::vector<Line> ordered = {
        {"A001", "1", 10, 100}, {"A002", "1", 3, 250}, {"A001", "3", 2, 100}};
    const std::vector<test::EntryLine> received = {
        {.article = "A001", .quantity = 4, .price = 100},
        {.article = "A002", .quantity = 3, .price = 250}};
    const std::vector<std::pair<std::string, std::string>> places = {
        {"A001", "1"}, {"A001", "3"}, {"A002", "1"}};
    std::vector<Lines> written;
    std::vector<std::vector<int>> onOrder;
    for (const bool inTheStore : {false, true}) {
        SCOPED_TRACE(inTheStore ? "carried over in the store" : "closed after the store");
        std::vector<int> before;
        for (const auto& [article, warehouse] : places)
            before.push_back(std::stoi(orderedQuantity(article, warehouse)));
        const std::string label = inTheStore ? "N" : "C";
        const std::string order = supplierDoc("BBR", "order" + label, "S000001", ordered);
        if (inTheStore) {
            receive(td, "receipt" + label, order, received);
        } else {
            const std::string receipt = storeReceipt(td, "receipt" + label, order, received);
            documents::Td2 d2(td);
            CloseOrdersAgainstReceipt(d2, "BBS", receipt, {{"BBR", order, 1}});
        }
        Lines rows = orderRows(order);
        for (std::string& row : rows)
            for (const std::string& name : {"order" + label, "receipt" + label})
                for (std::size_t at = row.find(name); at != std::string::npos; at = row.find(name))
                    row.replace(at, name.size(), name.substr(0, name.size() - 1));
        written.push_back(rows);
        std::vector<int> change;
        for (std::size_t i = 0; i < places.size(); ++i)
            change.push_back(std::stoi(orderedQuantity(places[i].first, places[i].second)) -
                             before[i]);
        onOrder.push_back(change);
    }
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(onOrder[1], onOrder[0]);
    EXPECT_EQ(onOrder[1], (std::vector<int>{6, 2, 0}));
    EXPECT_EQ(column("select VERZIO || ' ' || AKTIV || ' ' || coalesce(SORS, '') from FORGFEJ "
                     "where TIPUS = 'BBR' and BIZONYLAT = '" +
                     no("orderN") + "' order by VERZIO"),
              (Lines{"1 N -> BBS " + no("receiptN"), "2 I "}));
}

// A receipt that cannot reduce the order version its list showed stores nothing: no delivery
// note, no number drawn, the order and what is on order as they were. 10 ordered, 4 received at
// this desk. Another desk received 3 from the same version first: this desk's entry opens on
// the remainder the other left (the version in force by then), and the store is refused, for the
// version the list showed is no longer in force. Or the order's next version cannot be written:
// the receipt goes with it.
TEST_F(ReceiptFromOrderTest, AReceiptThatCannotReduceItsOrderStoresNothing) {
    ddl("create exception E_TEST_CARRIED 'carry-over refused'");
    const struct {
        const char* name;
        bool otherDeskFirst;
        const char* refusal;  // a trigger's condition refusing what the carry-over writes
        std::string told;     // with the order's label
        std::size_t reported;
    } cases[] = {
        {"another desk received from the version first", true, nullptr,
         "A O1 bizonylatot időközben feldolgozták.", 0},
        // The line's write is reported and tried once more before the store gives up.
        {"the order's next version cannot be written", false,
         "for FORGSOR before insert as begin if (new.TIPUS = 'BBR' and new.VERZIO = 2)",
         "Hiba történt, próbálja újra! Nyomkövető status: alapbiz felhasznalas", 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string label = "O" + std::to_string(++n);
        const std::string order = supplierDoc("BBR", label, "S000001", {{"A001", "1", 10, 100}});
        if (c.otherDeskFirst) {
            receive(otherDesk(), "D" + std::to_string(n), order,
                    {{.article = "A001", .quantity = 3, .price = 100}});
            ASSERT_EQ(states("BBR").back(), label + " 2 I/I []  ");
        }
        if (c.refusal)
            ddl(std::string("create or alter trigger T_TEST_CARRIED ") + c.refusal +
                " then exception E_TEST_CARRIED; end");
        const Lines orderBefore = orderRows(order), receiptsBefore = receiptsAndCounters();
        messages.clear();
        reports.clear();
        EXPECT_THROW(receive(td, "R" + std::to_string(n), order,
                             {{.article = "A001", .quantity = 4, .price = 100}}),
                     SilentAbort);
        EXPECT_EQ(labelled(messages), Lines{c.told});
        EXPECT_EQ(reports.size(), c.reported);
        EXPECT_EQ(orderRows(order), orderBefore);
        EXPECT_EQ(receiptsAndCounters(), receiptsBefore);
        if (c.refusal) ddl("drop trigger T_TEST_CARRIED");
    }
}

// Closing the orders against a receipt already stored: an order version another receipt closed
// meanwhile is refused, and neither its version nor the one in force now is written again. 10
// ordered, 3 received at the other desk first.
TEST_F(ReceiptFromOrderTest, ClosingAnOrderAnotherReceiptClosedMeanwhileWritesNothing) {
    const std::string order = supplierDoc("BBR", "O1", "S000001", {{"A001", "1", 10, 100}});
    receive(otherDesk(), "D1", order, {{.article = "A001", .quantity = 3, .price = 100}});
    // Stored without the order as its base.
    const std::string receipt = supplierDoc("BBS", "D2", "S000001", {{"A001", "1", 4, 100}});
    const Lines orderBefore = orderRows(order);
    const std::string orderedBefore = orderedQuantity("A001");
    documents::Td2 d2(td);
    try {
        CloseOrdersAgainstReceipt(d2, "BBS", receipt, {{"BBR", order, 1}});
        ADD_FAILURE() << "closed twice";
    } catch (const core::ProcessedMeanwhile& refused) {
        EXPECT_EQ(labelled(refused.what()), "A O1 bizonylatot időközben feldolgozták.");
    }
    EXPECT_EQ(orderRows(order), orderBefore);
    EXPECT_EQ(orderedQuantity("A001"), orderedBefore);
}

// The list checked the order version free and active when the user chose to delete it; before
// the answer came another desk opened a receipt on it, or stored one that took part of it. The
// delete leaves the order as the other desk has it and says why: what is on order stays.
TEST_F(ReceiptFromOrderTest, AnOrderAnotherDeskTookSinceTheListIsNotDeleted) {
    const struct {
        const char* label;
        bool received;  // the other desk stored a receipt of 4, else holds the version
    } cases[] = {{"O1", false}, {"O2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string order = supplierDoc("BBR", c.label, "S000001", {{"A001", "1", 10, 100}});
        // The list's check, as the user is asked.
        ASSERT_FALSE(core::DocLockedOrInactive(td, "BBR", order, 1, false));
        if (c.received)
            receive(otherDesk(), std::string("D") + c.label, order,
                    {{.article = "A001", .quantity = 4, .price = 100}});
        else
            ASSERT_TRUE(core::SetDocLock(otherDesk(), true, "BBR", order, 1));
        const Lines before = orderRows(order);
        const std::string ordered = orderedQuantity("A001");
        const std::string lock =
            column(
                "select coalesce(FOGLALT, '') from FORGFEJ where TIPUS = 'BBR' and BIZONYLAT = '" +
                order + "' and VERZIO = 1")
                .front();
        EXPECT_EQ(RetireSupplierVersion(td, "BBR", order, 1),
                  c.received ? "A bizonylat: (BBR) " + order + " /1 már nem aktív. Frissítsen!"
                             : "A bizonylatot: (BBR) " + order + " /1 foglalja: " + lock);
        EXPECT_EQ(orderRows(order), before);
        EXPECT_EQ(orderedQuantity("A001"), ordered);
    }
}

// Two desks open a receipt on one order version (a supplier order's lock refuses no second
// taker, and a receipt's opening leaves the order in force). This desk stores a receipt of 4,
// which retires the version and leaves the remainder of 6 on the next one; the other desk then
// leaves its entry. Its release gives nothing back: the first version stays retired, the order
// has one version in force.
TEST_F(ReceiptFromOrderTest, AnEntryLeftAfterAnotherReceiptRetiredItsOrderGivesNothingBack) {
    const std::string order = supplierDoc("BBR", "O1", "S000001", {{"A001", "1", 10, 100}});
    const documents::TakenVersion theirs = documents::TakeVersion(
        otherDesk(), {"BBR", order, 1}, "", core::DocLockText(otherDesk()), false);
    receive(td, "D1", order, {{.article = "A001", .quantity = 4, .price = 100}});
    const Lines stored = orderRows(order);
    documents::ReleaseTakenVersions(otherDesk(), {theirs});
    EXPECT_EQ(orderRows(order), stored);
    EXPECT_EQ(column("select VERZIO || ' ' || AKTIV from FORGFEJ where TIPUS = 'BBR' and "
                     "BIZONYLAT = '" +
                     order + "' order by VERZIO"),
              (Lines{"1 N", "2 I"}));
}

}  // namespace
