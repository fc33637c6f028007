#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/zeribmain.h"
#include "orders/szrendgen.h"
#include "platform/db/errors.h"
#include "szrendfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

TEST(ProposalQuantity, PacksAndWholeBuckets) {
    struct Case {
        std::int64_t need, unit;
        bool round;
        std::int64_t expected;
    };
    const Case cases[] = {
        {5, 1, true, 5},    {19, 1, true, 19}, {5, 12, true, 12},  {19, 12, true, 24},
        {17, 12, true, 12}, {0, 12, true, 0},  {-3, 12, true, -3}, {3, 5, true, 5},
        {7, 5, true, 5},    {8, 5, true, 10},  {5, 12, false, 5},  {12, 12, true, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackedQuantity(c.need, c.unit, c.round), c.expected)
            << c.need << " by " << c.unit << (c.round ? " rounded" : "");
    // Buckets of x.5 go to the even whole number before they are summed.
    EXPECT_EQ(ProposalNeedQuantity(ProposalNeed::CustomerOrders, 0, 2.5, 0, 0), 2);
    EXPECT_EQ(ProposalNeedQuantity(ProposalNeed::CustomerOrders, 0, 3.5, 0, 0), 4);
    EXPECT_EQ(ProposalNeedQuantity(ProposalNeed::FillToMinimum, 10.5, 7, 0.5, 4.5), 6);
    EXPECT_EQ(ProposalNeedQuantity(ProposalNeed::Always, 10, 7, 1, 4), 12);
    EXPECT_EQ(ProposalListItems(" SZE, VEG,,"), (Lines{"SZE", "VEG"}));
}

class ProposalTest : public test::SupplierOrdersFixture {
  protected:
    ProposalTest() {
        td.UserWarehouse = "1";
        td.LoginUserName = "Admin";
        // A001: 45 on hand in 1 and 3, 50 ordered by customers, 3 from suppliers, packs of 12.
        exec(
            "update KESZLET set V_RENDELT = 50, SZ_RENDELT = 3 where ARUKOD = 'A001' and "
            "RAKTAR = '1'");
        exec("update ARU set CS_EGYSEG = 12 where KOD = 'A001'");
        // B002: 25 on hand, 5 reserved, 10 ordered by customers, a minimum of 40 (the schema
        // keeps minimums per warehouse).
        exec("update KESZLET set V_RENDELT = 10, FOGLALVA = 5, MINKESZLET = 40 where ARUKOD = "
             "'B002'");
    }
    ProposalInput input(ProposalNeed need, ProposalStock stock = ProposalStock::OnHand) {
        ProposalInput in;
        in.Warehouses = {"1", "3"};
        in.Need = need;
        in.Stock = stock;
        return in;
    }
    // "ARUKOD RENDELNI/RENDELT" of every row of the worksheet.
    Lines rows(const ProposalWorksheet& sheet) {
        return column(
            "select trim(ARUKOD) || ' ' || cast(RENDELNI as integer) || '/' || "
            "cast(RENDELT as integer) from " +
            sheet.TableName() + " order by ARUKOD");
    }
    ProposalSupplier supplier(const std::string& code = "S000001") {
        ProposalSupplier s;
        EXPECT_TRUE(ProposalSupplierOf(td, code, s));
        return s;
    }
    std::string header(const std::string& type, const std::string& number,
                       const std::string& columns) {
        return column("select " + columns + " from FORGFEJ where TIPUS = '" + type +
                      "' and BIZONYLAT = '" + number + "'")
            .at(0);
    }
};

TEST_F(ProposalTest, NeedRulesAndStockCounted) {
    struct Case {
        const char* name;
        ProposalNeed need;
        ProposalStock stock;
        bool packs;
        Lines expected;
    };
    const Case cases[] = {
        // Only A001 has more ordered by customers than it has: 50 - 3 - 45 = 2, a pack of 12.
        {"customer orders",
         ProposalNeed::CustomerOrders,
         ProposalStock::OnHand,
         true,
         {"A001 12/12"}},
        {"customer orders, no packs",
         ProposalNeed::CustomerOrders,
         ProposalStock::OnHand,
         false,
         {"A001 2/2"}},
        // B002: 40 - 0 - 25 = 15; with the customers' 10 on top 25; free stock 20 gives 20.
        {"fill to minimum",
         ProposalNeed::FillToMinimum,
         ProposalStock::OnHand,
         true,
         {"B002 15/15"}},
        // Always: A001 has no minimum, but its customers' need of 2 still makes a pack.
        {"always", ProposalNeed::Always, ProposalStock::OnHand, true,
         {"A001 12/12", "B002 25/25"}},
        {"fill to minimum, free",
         ProposalNeed::FillToMinimum,
         ProposalStock::Free,
         true,
         {"B002 20/20"}},
    };
    ProposalWorksheet sheet(td);
    for (const Case& c : cases) {
        ProposalInput in = input(c.need, c.stock);
        in.RoundToPacks = c.packs;
        sheet.Compute(in);
        EXPECT_EQ(rows(sheet), c.expected) << c.name;
    }
    // Without minimums per warehouse the article's own minimum counts.
    ASSERT_TRUE(td.HasMinStock);
    td.HasMinStock = false;
    exec("update ARU set MINKESZLET = 40 where KOD = 'B002'");
    sheet.Compute(input(ProposalNeed::FillToMinimum));
    EXPECT_EQ(rows(sheet), Lines{"B002 15/15"});
}

TEST_F(ProposalTest, HalfBucketsGroupsRangeAndNegativeStock) {
    ProposalWorksheet sheet(td);
    ProposalInput in = input(ProposalNeed::CustomerOrders);
    in.RoundToPacks = false;
    // 50.5 is read as 50 and 51.5 as 52: 50 - 48 = 2, 52 - 48 = 4.
    exec("update KESZLET set V_RENDELT = 50.5 where ARUKOD = 'A001' and RAKTAR = '1'");
    sheet.Compute(in);
    EXPECT_EQ(rows(sheet), Lines{"A001 2/2"});
    exec("update KESZLET set V_RENDELT = 51.5 where ARUKOD = 'A001' and RAKTAR = '1'");
    sheet.Compute(in);
    EXPECT_EQ(rows(sheet), Lines{"A001 4/4"});

    // K001 sold below zero: 2 - (-4) = 6, unless negative stock is left out.
    exec("update KESZLET set RAKTARON = -4, V_RENDELT = 2 where ARUKOD = 'K001'");
    sheet.Compute(in);
    EXPECT_EQ(rows(sheet), (Lines{"A001 4/4", "K001 6/6"}));
    in.NoNegativeStock = true;
    sheet.Compute(in);
    EXPECT_EQ(rows(sheet), Lines{"A001 4/4"});
    in.NoNegativeStock = false;

    in.Groups = {"KON", "VEG"};
    sheet.Compute(in);
    EXPECT_EQ(rows(sheet), Lines{"K001 6/6"});
    in.Groups.clear();
    in.ArticleFrom = "A002";
    in.ArticleTo = "Z";
    sheet.Compute(in);
    EXPECT_EQ(rows(sheet), Lines{"K001 6/6"});
    // Only warehouse 1 counted: A001 has 40 there, 51.5 ordered: 52 - 3 - 40 = 9.
    in.ArticleFrom.clear();
    in.Warehouses = {"1"};
    sheet.Compute(in);
    EXPECT_EQ(rows(sheet), Lines{"A001 9/9"});

    in.Warehouses.clear();
    EXPECT_THROW(sheet.Compute(in), db::DatabaseError);
}

TEST_F(ProposalTest, RowEditsKeepTheMachinesProposal) {
    ProposalWorksheet sheet(td);
    ProposalInput in = input(ProposalNeed::Always);
    exec("update KESZLET set MINKESZLET = 100 where ARUKOD = 'B001'");
    sheet.Compute(in);
    // B001: 100 on hand meets its minimum of 100, so it needs nothing.
    EXPECT_EQ(rows(sheet), (Lines{"A001 12/12", "B002 25/25"}));
    sheet.SetQuantity("B002", 30);
    EXPECT_EQ(rows(sheet), (Lines{"A001 12/12", "B002 30/25"}));
    sheet.DeleteRow("B002");
    EXPECT_EQ(sheet.RowCount(), 1);
    EXPECT_TRUE(sheet.HasOrderedRows());
    sheet.SetQuantity("A001", 0);
    EXPECT_FALSE(sheet.HasOrderedRows());
}

TEST_F(ProposalTest, CompletedOrderIsReadBackWithItsStockCounters) {
    ProposalWorksheet sheet(td);
    sheet.Compute(input(ProposalNeed::CustomerOrders));
    const std::string before = orderedQuantity("A001", "3");
    CompletionRequest r;
    r.DocType = "BBR";
    r.Supplier = supplier();
    r.TargetWarehouse = "3";
    const std::string number = sheet.Complete(r);
    ASSERT_NE(number, core::NoDocNumber);
    EXPECT_EQ(header("BBR", number,
                     "RENDELESSZ || '|' || EREDET || '|' || RAKTAR || '|' || UGYFELKOD || '|' || "
                     "UGYFELVARO || '|' || AKTIV || '|' || JUZER || '|' || DEVIZANEM"),
              number + "|GEN|" + td.q_ceg.FieldByName("RAKTAR").AsString() +
                  "|S000001|Debrecen|I|ADM|HUF");
    EXPECT_EQ(column("select TETELSOR || ' ' || RAKTAR || ' ' || trim(ARUKOD) || ' ' || "
                     "cast(MENNYISEG as integer) from FORGSOR where TIPUS = 'BBR' and "
                     "BIZONYLAT = '" +
                     number + "'"),
              Lines{"10 3 A001 12"});
    EXPECT_EQ(std::stoi(orderedQuantity("A001", "3")), std::stoi(before) + 12);
    // The totals are the sums of the lines.
    EXPECT_EQ(column("select iif(F.NETTOFT = (select sum(NETTO) from FORGSOR S where S.TIPUS = "
                     "F.TIPUS and S.BIZONYLAT = F.BIZONYLAT) and F.BRUTTO = (select sum(BRUTTO) "
                     "from FORGSOR S where S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT), 'I', "
                     "'N') from FORGFEJ F where TIPUS = 'BBR' and BIZONYLAT = '" +
                     number + "'"),
              Lines{"I"});

    // Without a target warehouse the lines go to the user's.
    r.TargetWarehouse.clear();
    const std::string next = sheet.Complete(r);
    EXPECT_EQ(
        column("select RAKTAR from FORGSOR where TIPUS = 'BBR' and BIZONYLAT = '" + next + "'"),
        Lines{"1"});
    EXPECT_NE(next, number);
}

// A currency order's lines at the rate typed, each line priced and its net and VAT as the entry
// writes a line's at the type's purchase decimals (2 here), the header the sums of its lines in
// forints and in the currency. 2.37 EUR at 393.4567 is 932.49 (932.492379); 10 of it 9 324.90
// net, 2 517.72 VAT (2 517.723), 11 842.62 gross; 23.70 EUR net, 6.40 EUR VAT (6.399).
TEST_F(ProposalTest, ForeignCurrencyOrderHasCurrencyAndForintTotals) {
    struct Case {
        const char* name;
        double price, rate;
        std::string line, header;
    };
    const Case cases[] = {
        {"whole figures", 2.5, 400, "2.5000 1000.0000 10000.00 + 2700.00 = 12700.00",
         "25.00 31.75 10000.00 12700.00 31.75 400.0000 EUR 2 2"},
        {"a four-decimal rate", 2.37, 393.4567, "2.3700 932.4900 9324.90 + 2517.72 = 11842.62",
         "23.70 30.10 9324.90 11842.62 30.10 393.4567 EUR 2 2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 10 more ordered by customers than each earlier proposal ordered from the supplier.
        exec("update KESZLET set V_RENDELT = " + std::to_string(100 + 10 * (n + 1)) +
             " where ARUKOD = 'B001'");
        // The supplier's price of the article: master data no routine of this test makes.
        exec("delete from AR where ARUKOD = 'B001'");
        exec("insert into AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, DEVBESZAR, ARFOLYAM, BESZAR) "
             "values ('B001', '2026.01.0" +
             std::to_string(++n) + "', 'AKÁRKI', 'EUR', " + std::to_string(c.price) + ", " +
             std::to_string(c.rate) + ", 1000)");
        ProposalWorksheet sheet(td);
        ProposalInput in = input(ProposalNeed::CustomerOrders);
        in.Groups = {"VEG"};
        sheet.Compute(in);
        ASSERT_EQ(rows(sheet), Lines{"B001 10/10"});
        CompletionRequest r;
        r.DocType = "BIR";
        r.Supplier = supplier("S000002");
        r.Currency = "EUR";
        r.Rate = c.rate;
        const std::string number = sheet.Complete(r);
        EXPECT_EQ(column("select cast(INPUTAR as numeric(9,4)) || ' ' || cast(NETTOAR as "
                         "numeric(9,4)) || ' ' || cast(NETTO as numeric(9,2)) || ' + ' || "
                         "cast(AFA as numeric(9,2)) || ' = ' || cast(BRUTTO as numeric(9,2)) "
                         "from FORGSOR where TIPUS = 'BIR' and BIZONYLAT = '" +
                         number + "'"),
                  Lines{c.line});
        // Stored at their decimals, not merely shown so.
        EXPECT_EQ(column("select count(*) from FORGSOR where TIPUS = 'BIR' and BIZONYLAT = '" +
                         number +
                         "' and (abs(NETTO - cast(NETTO as numeric(9,2))) > 0.000001 or "
                         "abs(AFA - cast(AFA as numeric(9,2))) > 0.000001)"),
                  Lines{"0"});
        EXPECT_EQ(header("BIR", number,
                         "cast(NETTOERT as numeric(9,2)) || ' ' || cast(BRUTTOERT as "
                         "numeric(9,2)) || ' ' || cast(NETTOFT as numeric(9,2)) || ' ' || "
                         "cast(BRUTTOFT as numeric(9,2)) || ' ' || cast(BRUTTO as "
                         "numeric(9,2)) || ' ' || cast(ARFOLYAM as numeric(9,4)) || ' ' || "
                         "DEVIZANEM || ' ' || KEREKINPUT || ' ' || KEREKNETTO"),
                  c.header);
    }
}

TEST_F(ProposalTest, FailureAfterTheHeaderLeavesNothing) {
    ProposalWorksheet sheet(td);
    sheet.Compute(input(ProposalNeed::CustomerOrders));
    const std::string counterBefore = counter();
    CompletionRequest r;
    r.DocType = "BBR";
    r.Supplier = supplier();
    // Longer than a warehouse code: the first line cannot be written.
    r.TargetWarehouse = "TOOLONG";
    EXPECT_ANY_THROW(sheet.Complete(r));
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'BBR' and EREDET = 'GEN'"),
              Lines{"0"});
    EXPECT_EQ(counter(), counterBefore);
}

TEST_F(ProposalTest, SavedWorksheetSurvivesTheLogoutUntilItIsOrdered) {
    td.LoginUserName = "Hosszú Nevű1";
    ProposalWorksheet sheet(td);
    sheet.Compute(input(ProposalNeed::Always));
    // Named from the user's code, so the name's length does not depend on the login name.
    const std::string table = sheet.TableName();
    EXPECT_EQ(table.rfind("TMP_ADM_", 0), 0u) << table;
    EXPECT_LE(table.size(), 31u);
    EXPECT_EQ(sheet.Save("HETFOI RENDELES", "S000002"), SaveOutcome::Saved);
    EXPECT_EQ(sheet.Save("HETFOI RENDELES", "S000002"), SaveOutcome::NameInUse);
    EXPECT_EQ(std::count(td.SessionTempTables.begin(), td.SessionTempTables.end(), table), 0);

    // A second proposal of the session makes its own table, which the logout drops.
    ProposalWorksheet other(td);
    other.Compute(input(ProposalNeed::CustomerOrders));
    const std::string dropped = other.TableName();
    core::EndSession(td);
    td.SessionTempTables.clear();
    td.db1.connect();
    EXPECT_EQ(
        column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '" + dropped + "'"),
        Lines{"0"});

    ProposalWorksheet reopened(td);
    std::string supplierCode;
    EXPECT_EQ(reopened.Open("NINCS ILYEN", supplierCode), OpenOutcome::NotFound);
    ASSERT_EQ(reopened.Open("HETFOI RENDELES", supplierCode), OpenOutcome::Opened);
    EXPECT_EQ(supplierCode, "S000002");
    EXPECT_EQ(rows(reopened), (Lines{"A001 12/12", "B002 25/25"}));

    CompletionRequest r;
    r.DocType = "BBR";
    r.Supplier = supplier("S000002");
    EXPECT_NE(reopened.Complete(r), core::NoDocNumber);
    EXPECT_EQ(reopened.Open("HETFOI RENDELES", supplierCode), OpenOutcome::NotFound);
    // No longer saved, the table goes at the next logout.
    EXPECT_EQ(std::count(td.SessionTempTables.begin(), td.SessionTempTables.end(), table), 1);
}

TEST_F(ProposalTest, SavedNameThatIsNotAWorkTableIsNotOpened) {
    exec(
        "insert into TMP_TABLAK (TMPNAME, NEV, UGYFELKOD) values ('ARU; drop table X', "
        "'ROSSZ', 'S000001')");
    exec(
        "insert into TMP_TABLAK (TMPNAME, NEV, UGYFELKOD) values ('TMP_NINCS_MEG', 'ELTUNT', "
        "'S000001')");
    ProposalWorksheet sheet(td);
    std::string supplierCode;
    EXPECT_EQ(sheet.Open("ROSSZ", supplierCode), OpenOutcome::Missing);
    EXPECT_EQ(sheet.Open("ELTUNT", supplierCode), OpenOutcome::Missing);
    EXPECT_TRUE(sheet.TableName().empty());
}

}  // namespace
