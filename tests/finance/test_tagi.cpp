// Splitting finance items over cost centres on the demo database: the keys and conversions of
// the input lines, the store with its rows read back from Firebird, the balances, the item list
// over modified documents, the period rule of the centre list and the allocation workbook
// read back by openpyxl.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "exportfixture.h"
#include "finance/bankfel.h"
#include "finance/tagi.h"
#include "financefixture.h"
#include "platform/db/query.h"
#include "tempdir.h"
#include "workbookfixture.h"

using namespace zerib;
using finance::SplitKey;
using finance::SplitLine;

namespace {

using Lines = std::vector<std::string>;

class TagiTest : public test::FinanceFixture {
  protected:
    TagiTest() {
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('A01', 'Alfa üzem', 'I')");
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('B01', 'Béta bolt', 'I')");
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('VNT', 'Vezetés', 'I')");
        exec("insert into SZ_KTSGHELY (KOD, NEV, AKTIV) values ('X01', 'Régi raktár', 'N')");
        centres = finance::ActiveCostCentres(td);
    }

    void row(const std::string& centre, const std::string& ptipus, const std::string& pbiz,
             const std::string& ftipus, const std::string& fbiz, const std::string& date,
             std::int64_t ertek) {
        exec(
            "insert into ELSZAMOL (KTSGHELY, PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, TELJKELT, "
            "ERTEK) values ('" +
            centre + "', '" + ptipus + "', '" + pbiz + "', '" + ftipus + "', '" + fbiz + "', '" +
            date + "', " + std::to_string(ertek) + ")");
    }
    // The item's rows as "centre=share", by centre.
    Lines rowsOf(const std::string& pbiz, const std::string& date = "2026.03.10") {
        return column("select trim(KTSGHELY) || '=' || ERTEK from ELSZAMOL where PBIZONYLAT = '" +
                      pbiz + "' and TELJKELT = '" + date + "' order by KTSGHELY, ERTEK");
    }
    finance::AllocationItem item(std::int64_t total, const std::string& pbiz = "0000101",
                                 const std::string& date = "2026.03.10") {
        return {date, "PB+", pbiz, "EBN", "26E0001", total};
    }
    std::size_t lineOf(const std::vector<SplitLine>& lines, const std::string& centre) {
        return static_cast<std::size_t>(
            std::find_if(lines.begin(), lines.end(),
                         [&](const SplitLine& l) { return l.Centre == centre; }) -
            lines.begin());
    }
    // Each line as "centre:percent/forint", in the input order (by name).
    static Lines shown(const std::vector<SplitLine>& lines) {
        Lines out;
        for (const SplitLine& l : lines) out.push_back(l.Centre + ":" + l.Percent + "/" + l.Forint);
        return out;
    }

    std::vector<finance::CostCentre> centres;
};

TEST_F(TagiTest, InputLinesAreTheActiveCentresByName) {
    Lines codes;
    for (const auto& c : centres) codes.push_back(c.Kod + " " + c.Nev);
    EXPECT_EQ(codes, (Lines{"A01 Alfa üzem", "B01 Béta bolt", "VNT Vezetés"}));
    Lines all;
    for (const auto& c : finance::AllCostCentres(td)) all.push_back(c.Kod);
    EXPECT_EQ(all, (Lines{"A01", "B01", "VNT", "X01"}));
}

TEST_F(TagiTest, KeysAndConversionsFillTheLines) {
    std::vector<SplitLine> lines = finance::ItemSplit(td, centres, item(10000));
    finance::ApplySplitKey(lines, lineOf(lines, "B01"), SplitKey::Half, 10000);
    finance::ApplySplitKey(lines, lineOf(lines, "A01"), SplitKey::Whole, 10000);
    EXPECT_EQ(shown(lines), (Lines{"A01:100/10000", "B01:/", "VNT:/"}));

    // Half of an odd total rounds away from zero, so two halves are one forint too many.
    lines = finance::ItemSplit(td, centres, item(9999));
    finance::ApplySplitKey(lines, lineOf(lines, "A01"), SplitKey::Half, 9999);
    finance::ApplySplitKey(lines, lineOf(lines, "B01"), SplitKey::Half, 9999);
    EXPECT_EQ(shown(lines), (Lines{"A01:50/5000", "B01:50/5000", "VNT:/"}));
    EXPECT_EQ(finance::SplitSum(lines), 10000);
    EXPECT_EQ(finance::SplitMismatchQuestion(10000, 9999),
              "A részek összege nem egyenlő a teljes összeggel.\n(10000 # 9999)\n"
              "Biztos, hogy így akarja ?");

    lines = finance::ItemSplit(td, centres, item(1000));
    finance::ApplySplitKey(lines, lineOf(lines, "A01"), SplitKey::Half, 1000);
    finance::ApplySplitKey(lines, lineOf(lines, "B01"), SplitKey::NinetyTen, 1000);
    EXPECT_EQ(shown(lines), (Lines{"A01:/", "B01:90/900", "VNT:10/100"}));
    EXPECT_EQ(finance::SplitSum(lines), 1000);

    struct Case {
        const char* percent;
        std::int64_t total;
        const char* forint;
    };
    for (const Case& c : {Case{"33.33", 1000, "333"}, Case{"33,33", 1000, "333"},
                          Case{"12.5", 100, "13"}, Case{"", 1000, ""}})
        EXPECT_EQ(finance::ForintText(c.percent, c.total), c.forint) << c.percent;
    EXPECT_EQ(finance::PercentText("250", 1000), "25");
    EXPECT_EQ(finance::PercentText("", 1000), "");
    // There is no share of nothing: an item of 0 shows no percentages.
    EXPECT_EQ(finance::PercentText("250", 0), "");
}

TEST_F(TagiTest, StoreWritesEachCentreInOneTransaction) {
    row("A01", "PB+", "0000101", "EBN", "26E0001", "2026.03.10", 6000);
    row("B01", "PB+", "0000101", "EBN", "26E0001", "2026.03.10", 4000);
    row("X01", "PB+", "0000101", "EBN", "26E0001", "2026.03.10", 500);
    // The same item keys on another value date are another item.
    row("A01", "PB+", "0000101", "EBN", "26E0001", "2026.04.01", 7000);

    std::vector<SplitLine> lines = finance::ItemSplit(td, centres, item(10000));
    EXPECT_EQ(shown(lines), (Lines{"A01:60/6000", "B01:40/4000", "VNT:/"}));

    finance::ApplySplitKey(lines, lineOf(lines, "VNT"), SplitKey::Whole, 10000);
    EXPECT_TRUE(finance::StoreSplit(td, item(10000), lines).DoubledCentres.empty());
    // The inactive centre has no input line and keeps its row.
    EXPECT_EQ(rowsOf("0000101"), (Lines{"VNT=10000", "X01=500"}));
    EXPECT_EQ(rowsOf("0000101", "2026.04.01"), (Lines{"A01=7000"}));

    // An emptied forint field deletes the centre's row; a typed one inserts.
    lines = finance::ItemSplit(td, centres, item(10000));
    lines[lineOf(lines, "VNT")].Forint = "";
    lines[lineOf(lines, "B01")].Forint = "2500,4";
    finance::StoreSplit(td, item(10000), lines);
    EXPECT_EQ(rowsOf("0000101"), (Lines{"B01=2500", "X01=500"}));
    EXPECT_EQ(rowsOf("0000101", "2026.04.01"), (Lines{"A01=7000"}));
}

TEST_F(TagiTest, DoubledRowsOfACentreStayAndTheOthersAreStored) {
    row("A01", "PB+", "0000101", "EBN", "26E0001", "2026.03.10", 3000);
    row("A01", "PB+", "0000101", "EBN", "26E0001", "2026.03.10", 2000);
    std::vector<SplitLine> lines = finance::ItemSplit(td, centres, item(5000));
    lines[lineOf(lines, "A01")].Forint = "1000";
    lines[lineOf(lines, "B01")].Forint = "4000";
    const auto result = finance::StoreSplit(td, item(5000), lines);
    EXPECT_EQ(result.DoubledCentres, (Lines{"A01"}));
    EXPECT_EQ(rowsOf("0000101"), (Lines{"A01=2000", "A01=3000", "B01=4000"}));
}

TEST_F(TagiTest, AFailedStoreLeavesEveryRow) {
    row("A01", "PB+", "0000101", "EBN", "26E0001", "2026.03.10", 6000);
    row("B01", "PB+", "0000101", "EBN", "26E0001", "2026.03.10", 4000);
    ddl("CREATE EXCEPTION E_TEST_TAGI 'refused'");
    ddl("CREATE TRIGGER T_TEST_TAGI FOR ELSZAMOL BEFORE INSERT AS BEGIN IF (NEW.KTSGHELY = "
        "'VNT') THEN EXCEPTION E_TEST_TAGI; END");
    std::vector<SplitLine> lines = finance::ItemSplit(td, centres, item(10000));
    lines[lineOf(lines, "A01")].Forint = "";
    lines[lineOf(lines, "B01")].Forint = "9000";
    lines[lineOf(lines, "VNT")].Forint = "1000";
    EXPECT_ANY_THROW(finance::StoreSplit(td, item(10000), lines));
    EXPECT_EQ(rowsOf("0000101"), (Lines{"A01=6000", "B01=4000"}));
}

TEST_F(TagiTest, BalancesSignEachRowByItsType) {
    row("A01", "NYI", "0000001", "", "", "2026.01.01", 1000);
    row("A01", "PB-", "0000102", "BBK", "26B0001", "2026.02.01", 300);
    row("A01", "---", "0000002", "", "", "2026.02.02", 50);
    row("B01", "+++", "0000003", "", "", "2026.02.03", 70);
    row("X01", "PB+", "0000104", "EBN", "26E0002", "2026.02.04", 99);
    EXPECT_EQ(column(std::string("select trim(KTSGHELY) || '=' || cast(SUMMA as integer) from (") +
                     finance::kq_tagiBalances + ")"),
              (Lines{"A01=650", "B01=70"}));
}

TEST_F(TagiTest, ItemListCountsAModifiedDocumentOnceInEverySort) {
    // An invoice stored twice by the entry store: two versions, the first no longer active.
    const std::string n = storeDocument({.gross = 10000});
    storeNextVersion({.gross = 10000}, n);
    row("A01", "PB+", "0000101", "EBN", n, "2026.03.10", 6000);
    row("B01", "PB+", "0000101", "EBN", n, "2026.03.10", 4000);
    row("A01", "PP-", "0000201", "BBK", "26B0009", "2026.03.11", 500);
    db::Query list(td.db1, "q_elszamol");
    const int count = static_cast<int>(std::size(finance::kTagiSorts));
    for (int first = 0; first < count; ++first)
        for (int second : {-1, first, (first + 1) % count}) {
            const std::string order = finance::AllocationOrderLine(first, second);
            finance::OpenAllocationList(list, order);
            Lines items;
            for (list.First(); !list.Eof(); list.Next())
                items.push_back(list.FieldByName("PBIZONYLAT").AsString() + "=" +
                                list.FieldByName("ERTEK").AsString());
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, (Lines{"0000101=10000", "0000201=500"})) << order;
        }
    EXPECT_EQ(finance::AllocationOrderLine(4, 5), "Order by UGYFELNEV,ERTEK");
    EXPECT_EQ(finance::AllocationOrderLine(2, 2), "Order by SZAMLAKELT");
}

TEST_F(TagiTest, MovementsCountBeforeThePeriodAndStopAfterIt) {
    struct Case {
        const char* date;
        const char* ptipus;
        bool counts, prints;
        std::int64_t delta;
    };
    for (const Case& c :
         {Case{"2026.01.15", "NYI", true, false, 100}, Case{"2026.02.01", "PB-", true, true, -100},
          Case{"2026.02.28", "+++", true, true, 100}, Case{"2026.03.01", "PB+", false, false, 0}}) {
        const auto row =
            finance::MovementInPeriod(c.date, c.ptipus, 100, "2026.02.01", "2026.02.28");
        EXPECT_EQ(row.counts, c.counts) << c.date;
        EXPECT_EQ(row.prints, c.prints) << c.date;
        EXPECT_EQ(row.delta, c.delta) << c.date;
    }
    EXPECT_EQ(finance::MovementSignText("NYI"), "");
    EXPECT_EQ(finance::MovementSignText("PP-"), "-");
    EXPECT_EQ(finance::MovementSignText("+++"), "+");
}

// The workbook's cells as openpyxl reads them ("cell|sheet|coordinate|type|value").
class TagiWorkbookTest : public TagiTest {
  protected:
    std::set<std::string> written(const std::string& from = "", const std::string& to = "",
                                  std::string* message = nullptr) {
        const std::string path = (dir.path() / "tagi.xlsx").string();
        const std::string said = finance::SaveAllocationWorkbook(td, path, from, to);
        if (message) *message = said;
        return test::describeXlsx(path);
    }
    // Four items of the kinds the workbook treats apart, one cancelled, and hand-made rows; the
    // documents stored by the entry store, the items by the cash and bank entries.
    void storeItemsOfEveryKind() {
        // A bank payment of 12 700 for a supplier invoice of net 10 000 at 27 %, split
        // 7 000 / 3 000.
        const std::string purchase = storeDocument(
            {.type = "BBK", .gross = 10000, .article = "S001", .supplierNumber = "B-1"});
        payBank("BBK", purchase, 12700, "2026.03.10", "0000102");
        row("A01", "PB-", "0000102", "BBK", purchase, "2026.03.10", 7000);
        row("X01", "PB-", "0000102", "BBK", purchase, "2026.03.10", 3000);
        // A payment below the net value, for a document modified once, without a split.
        modified = storeDocument({.gross = 8000});
        storeNextVersion({.gross = 8000}, modified);
        paidVoucher = payCash("EBN", modified, 5000, "2026.03.10");
        // A refund settling a cancelling document: its signs flip once more.
        const std::string storno = stornoDocument("EBN", storeDocument({.gross = 2000}));
        refundVoucher = refundCash("EBN", storno, 2000, "2026.03.10");
        row("B01", "PP-", refundVoucher, "EBN", storno, "2026.03.10", 2000);
        // A cancelled item is no line.
        const finance::BankItemKey cancelled = finance::StoreBankItem(
            P, bankEntry("EBN", modified, 99, "2026.03.10", "0000125"), std::nullopt);
        finance::SetBankItemStorno(P, cancelled, finance::PlanBankItemStorno(td, cancelled).NewMark);
        // Hand-made rows: one line per number, a centre's rows adding up.
        row("A01", "NYI", "0000001", "", "", "2026.01.01", 1000);
        row("A01", "---", "0000001", "", "", "2026.01.02", 200);
        row("B01", "NYI", "0000001", "", "", "2026.01.02", 300);
    }
    std::string modified, paidVoucher, refundVoucher;
    static bool has(const std::set<std::string>& facts, const std::string& fact) {
        return facts.count(fact) > 0;
    }
    test::TempDir dir;
};

TEST_F(TagiWorkbookTest, LinesSignsSharesAndFormulas) {
    storeItemsOfEveryKind();
    std::string message;
    const auto facts = written("", "", &message);
    EXPECT_EQ(message, "3 db tétel lementve.");
    const std::string expected[] = {
        // Titles: nine fixed columns, every centre by code (the inactive one too), Sum, Elt.
        "cell|Munka1|A1|s|PTIPUS", "cell|Munka1|I1|s|NETTOFT", "cell|Munka1|J1|s|A01",
        "cell|Munka1|M1|s|X01", "cell|Munka1|N1|s|Sum", "cell|Munka1|O1|s|Elt.",
        // The hand-made line.
        "cell|Munka1|B2|s|0000001", "cell|Munka1|C2|s|2026.01.01", "cell|Munka1|J2|n|800",
        "cell|Munka1|K2|n|300", "cell|Munka1|H2|n|1100", "cell|Munka1|I2|n|1100",
        "cell|Munka1|N2|n|1100", "cell|Munka1|O2|f|=I2-N2",
        // Items by type and number: PB- 0000102, PP+ 0000123, PP- 0000124.
        "cell|Munka1|A3|s|PB-", "cell|Munka1|B3|s|0000102", "cell|Munka1|H3|n|-12700",
        "cell|Munka1|I3|n|-10000", "cell|Munka1|J3|n|-7000", "cell|Munka1|M3|n|-3000",
        "cell|Munka1|N3|n|-10000", "cell|Munka1|O3|f|=I3-N3", "cell|Munka1|B4|s|" + paidVoucher,
        "cell|Munka1|H4|n|5000", "cell|Munka1|I4|n|5000", "cell|Munka1|N4|n|0",
        "cell|Munka1|O4|f|=I4-N4", "cell|Munka1|B5|s|" + refundVoucher, "cell|Munka1|H5|n|2000",
        "cell|Munka1|I5|n|2000", "cell|Munka1|K5|n|2000", "cell|Munka1|N5|n|2000",
        // The total line and the filter.
        "cell|Munka1|G6|s|Összesen:", "cell|Munka1|H6|f|=SUM(H2:H5)",
        "cell|Munka1|O6|f|=SUM(O2:O5)", "filter|Munka1|A1:O1"};
    for (const std::string& fact : expected) EXPECT_TRUE(has(facts, fact)) << fact;
    for (const std::string& fact : facts)
        EXPECT_EQ(fact.find("|0000125"), std::string::npos) << fact;
    for (const std::string& fact : facts) EXPECT_EQ(fact.find("|J4|"), std::string::npos) << fact;

    // Only the items of the period; an .XLSM name holds the same workbook.
    const auto march = written("2026.03.10", "2026.03.10");
    EXPECT_TRUE(has(march, "cell|Munka1|B3|s|0000102"));
    payCash("EBN", modified, 10, "2026.04.02");
    std::string later;
    written("2026.04.01", "", &later);
    EXPECT_EQ(later, "1 db tétel lementve.");
    const std::string xlsm = (dir.path() / "tagi.XLSM").string();
    finance::SaveAllocationWorkbook(td, xlsm, "", "");
    EXPECT_TRUE(has(test::describeXlsx(xlsm), "cell|Munka1|O1|s|Elt."));
}

// The "Elt." column and the total line carry their results: a reader that does not calculate
// shows the totals worked out here by hand, in both formats.
TEST_F(TagiWorkbookTest, TheTotalsShowToReadersThatDoNotCalculate) {
    storeItemsOfEveryKind();
    const std::string xlsx = (dir.path() / "tagi.xlsx").string();
    const std::string xls = (dir.path() / "tagi.xls").string();
    finance::SaveAllocationWorkbook(td, xlsx, "", "");
    finance::SaveAllocationWorkbook(td, xls, "", "");
    // Lines: 1100 / 1100 / A01 800, B01 300; -12700 / -10000 / A01 -7000, X01 -3000;
    // 5000 / 5000 / none; 2000 / 2000 / B01 2000.
    const Lines totals{"O2|0",     "O3|0",     "O4|5000",  "O5|0",    "H6|-4600", "I6|-1900",
                       "J6|-6200", "K6|2300",  "L6|0",     "M6|-3000", "N6|-6900", "O6|5000"};
    const auto expect = [&](const std::set<std::string>& shown, const std::string& prefix) {
        for (const std::string& total : totals)
            EXPECT_TRUE(shown.count(prefix + total)) << prefix + total << "\n"
                                                     << test::joined(shown);
    };
    expect(test::shownValues("openpyxl", {xlsx}), "");
    expect(test::shownValues("xlrd", {xls}), "");
    const std::set<std::string> office = test::shownValues("soffice", {xlsx, xls});
    expect(office, "tagi.xlsx|");
    expect(office, "tagi.xls|");
}

}  // namespace
