// The consignment sales report on the demo database: a consignment warehouse "K1" of the
// supplier S000001 with its stock rows and documents stored by the entry store (cancelled by
// the storno between cases), the rows computed into the work table and read back, the result
// statement, and the ERTJEL document written in one unit.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/worktable.h"
#include "datfixture.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "reports/ertjel.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

using reports::ErtjelFilter;

// One stock row: the year's opening base and the average cost.
struct Stock {
    // The pair that stock() matches on, so a second Stock for the same warehouse and article
    // overwrites the first.
    std::string Warehouse, Article;
    // Base goes to NYITOMENNY, the quantity that documents dated earlier in the year are then
    // counted against. An Atlagar of 0 stands for no average cost, which sends the price to the
    // purchase price list, as the A002 case shows.
    double Base = 0, Atlagar = 0;
};
// One document of one line: a receipt from the consignment's supplier, a sale to the demo
// customer, a transfer to warehouse 1.
struct Move {
    // Type is the document code: EBN for a sale, BBB for a receipt, MR- for a transfer out. Date
    // is in the "2026.03.10" form.
    std::string Type, Date;
    std::string Warehouse, Article;
    // Net is the price of one piece, not of the line: the receipt of 10 pieces for 1000 is given
    // as 10 and 100.
    double Quantity = 0, Net = 0;
};
// A computed row of the work table.
struct Row {
    // In the expected values Zaro is Nyito + Besz - Elad, and Eladert is Elad times the unit price
    // Elszar: 6 + 0 - 3 = 3 and 3 x 250 = 750.
    double Nyito = 0, Besz = 0, Elad = 0, Zaro = 0, Elszar = 0, Eladert = 0;
    // Compares the doubles exactly, so the cases need figures that come out without a rounding
    // remainder.
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Row. Without it a mismatch is printed as raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{nyito " << r.Nyito << ", besz " << r.Besz << ", elad " << r.Elad << ", zaro " << r.Zaro
        << ", elszar " << r.Elszar << ", eladert " << r.Eladert << "}";
}

class ErtjelTest : public TdFixture {
  protected:
    // K1 is the consignment warehouse of S000001. K2 names K1 in HALMOZNI, which is what links it,
    // and the lookup test gets it back as "K2,".
    ErtjelTest() {
        td.WorkingYear = "2026";  // the session's working year, as the login sets it
        exec(
            "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, UGYFELKOD, BIZOMANYOSI, AKTIV)"
            " VALUES ('K1', 'Bizományosi raktár', '01', 'S000001', 'I', 'I')");
        exec(
            "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, HALMOZNI, AKTIV)"
            " VALUES ('K2', 'Bizományosi fiók', '01', 'K1', 'I')");
    }

    // Writes the opening figures directly, without a document. The upsert lets a case set a row
    // whether or not one is already there.
    void stock(const Stock& s) {
        db::Statement q(td.db1,
                        "UPDATE OR INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, BIZONYITO,"
                        " ATLAGAR) VALUES (:a, :r, :n, 0, :atl) MATCHING (ARUKOD, RAKTAR)");
        q.setParam("a", s.Article);
        q.setParam("r", s.Warehouse);
        q.setParam("n", s.Base);
        q.setParam("atl", s.Atlagar);
        q.execute();
    }

    // Typed in the entry, dated the day it was made, and stored by the entry store.
    void move(const Move& m) {
        EntryHeader h{.type = m.Type, .date = m.Date, .columns = {{"BIZKELT", m.Date}}};
        // Receipts come from the consignment's supplier; the other types keep the header's default
        // customer.
        if (m.Type == "BBB") h.customer = "S000001";
        // RAKTAR is the receiving side and SORRAKTAR the warehouse the goods leave. Both are added
        // behind BIZKELT, which has to survive for transfers too.
        if (m.Type == "MR-")
            h.columns.insert(h.columns.end(), {{"RAKTAR", "1"}, {"SORRAKTAR", m.Warehouse}});
        const std::string number =
            documents.store(h, {{m.Article, m.Quantity, m.Net, m.Warehouse}});
        // The storno needs both the type and the number, so they are kept together for
        // cancelMoves().
        moved_.emplace_back(m.Type, number);
    }
    // Each document stored so far cancelled by the storno: none of them counts any more.
    void cancelMoves() {
        for (const auto& [type, number] : moved_) {
            // A transfer's two sides go together, as its list cancels them.
            if (type == "MR-")
                EXPECT_NE(StornoTransferPair(td, type, number), "-1") << number;
            else
                documents.storno(type, number);
        }
        // Forgets the cancelled documents, so the next call does not storno them a second time.
        moved_.clear();
    }

    // The filter the tests start from. Fields not set here keep their defaults, among them
    // SoldOnly and NonZeroOnly, which are on, as the result statement test shows.
    static ErtjelFilter march() {
        ErtjelFilter f;
        f.Warehouse = "K1";
        f.Linked = "K2,";
        f.DateFrom = "2026.03.01";
        f.DateTo = "2026.03.31";
        return f;
    }

    // Runs the computation and reads every row of the work table back by article.
    std::map<std::string, Row> compute(const ErtjelFilter& f) {
        // Needs prepare() to have run on table_ first; the tests call it before each computation.
        reports::ComputeErtjel(td, table_, f);
        // Reads the table without the list box conditions, so rows that are all zero are compared
        // too, such as the article sold out before the period.
        return rows("Select * From " + prepared());
    }
    const std::string& prepared() { return table_.Name(); }
    // Keyed by article, so if the statement returned an article twice, the later row would replace
    // the earlier one.
    std::map<std::string, Row> rows(const std::string& sql) {
        db::Query q(td.db1);
        q.SQL().Add(sql);
        q.Open();
        std::map<std::string, Row> out;
        for (; !q.Eof(); q.Next())
            out[q.FieldByName("ARUKOD").AsString()] = {
                q.FieldByName("NYITOMENNY").AsFloat(), q.FieldByName("BESZMENNY").AsFloat(),
                q.FieldByName("ELADMENNY").AsFloat(),  q.FieldByName("ZAROMENNY").AsFloat(),
                q.FieldByName("ELSZAR").AsFloat(),     q.FieldByName("ELADERT").AsFloat()};
        return out;
    }
    void prepare() { table_.Prepare(reports::ErtjelColumns(td)); }

    // Built from td, a member of the base fixture, which therefore exists before this one and
    // outlives it.
    core::ReportWorkTable table_{td, "TMP_", reports::ErtjelTableOptions()};
    StoredDocuments documents{td};
    // Type and number of the documents stored by move() and not yet cancelled.
    std::vector<std::pair<std::string, std::string>> moved_;
};

struct ComputeCase {
    const char* name;
    std::vector<Stock> stock;
    std::vector<Move> moves;
    // True keeps transfers out of the sold quantity; false counts them as sales, so 2 pieces moved
    // out give Elad 2 and a closing stock of 8 from 10.
    bool leaveOutOther = true;
    // True adds the movements of the linked warehouses to the chosen one: 3 sold in K1 and 2 in K2
    // give 5. False leaves it at 3.
    bool accumulate = true;
    // Group codes, each followed by a comma, as in "VEG,"; empty means no narrowing.
    std::string groups;
    // The whole table is compared, so an article that should not be listed fails the case just as
    // a wrong figure does.
    std::map<std::string, Row> expected;
};

TEST_F(ErtjelTest, ComputesEveryArticleOfTheWarehouse) {
    // Expected rows read opening, received, sold, closing, unit price, value. In the first case
    // A001 opens at 10 - 4 = 6 because February's sale precedes the period, and B001 at 20 - 5 =
    // 15 although nothing of it sold in March. In the linked case K001 is absent because K1 has no
    // stock row for it, while A001 sells 3 + 2 = 5, worth 5 x 250 = 1250.
    const std::vector<ComputeCase> cases = {
        {"opening from the year before the period, the same range for every article",
         {{"K1", "A001", 10, 250}, {"K1", "B001", 20, 600}},
         {{"EBN", "2026.02.10", "K1", "A001", 4, 400},
          {"EBN", "2026.03.10", "K1", "A001", 3, 400},
          {"EBN", "2026.01.15", "K1", "B001", 5, 700}},
         true,
         true,
         "",
         {{"A001", {6, 0, 3, 3, 250, 750}}, {"B001", {15, 0, 0, 15, 600, 0}}}},
        {"a transfer out left out of the period",
         {{"K1", "A001", 10, 250}},
         {{"MR-", "2026.03.05", "K1", "A001", 2, 250}},
         true,
         true,
         "",
         {{"A001", {10, 0, 0, 10, 250, 0}}}},
        {"a transfer out counted as sales",
         {{"K1", "A001", 10, 250}},
         {{"MR-", "2026.03.05", "K1", "A001", 2, 250}},
         false,
         true,
         "",
         {{"A001", {10, 0, 2, 8, 250, 500}}}},
        {"the consignment receipt's price: 10 pieces for 1000",
         {{"K1", "A001", 0, 250}},
         {{"BBB", "2026.03.02", "K1", "A001", 10, 100},
          {"EBN", "2026.03.20", "K1", "A001", 3, 400}},
         true,
         true,
         "",
         {{"A001", {0, 10, 3, 7, 100, 300}}}},
        {"without a receipt the average cost, without that the purchase price rounded",
         {{"K1", "A002", 5, 0}, {"K1", "B001", 5, 600}},
         {{"EBN", "2026.03.20", "K1", "A002", 1, 400}, {"EBN", "2026.03.20", "K1", "B001", 2, 700}},
         true,
         true,
         "",
         {{"A002", {5, 0, 1, 4, 124, 124}}, {"B001", {5, 0, 2, 3, 600, 1200}}}},
        {"sold out before the period: opening and closing 0",
         {{"K1", "A001", 5, 250}},
         {{"EBN", "2026.02.10", "K1", "A001", 5, 400}},
         true,
         true,
         "",
         {{"A001", {0, 0, 0, 0, 0, 0}}}},
        {"linked warehouses summed, only the chosen warehouse's articles",
         {{"K1", "A001", 10, 250}, {"K2", "K001", 4, 100}},
         {{"EBN", "2026.03.10", "K1", "A001", 3, 400},
          {"EBN", "2026.03.11", "K2", "A001", 2, 400},
          {"EBN", "2026.03.11", "K2", "K001", 1, 400}},
         true,
         true,
         "",
         {{"A001", {10, 0, 5, 5, 250, 1250}}}},
        {"linked warehouses not accumulated",
         {{"K1", "A001", 10, 250}},
         {{"EBN", "2026.03.10", "K1", "A001", 3, 400}, {"EBN", "2026.03.11", "K2", "A001", 2, 400}},
         true,
         false,
         "",
         {{"A001", {10, 0, 3, 7, 250, 750}}}},
        {"a group narrows the articles",
         {{"K1", "A001", 10, 250}, {"K1", "B001", 20, 600}},
         {},
         true,
         true,
         "VEG,",
         {{"B001", {20, 0, 0, 20, 600, 0}}}},
    };
    // The latest purchase price on or before the period's end: 123.5 rounds to 124.
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR) VALUES ('A002', '2026.02.01',"
        " 'AKÁRKI', 123.5)");
    // Valid from the day after the period's end, so it must be passed over; if it were taken, A002
    // would be priced at 999 instead of 124.
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR) VALUES ('A002', '2026.04.01',"
        " 'AKÁRKI', 999)");
    for (const ComputeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the previous case's documents have to stop counting
        // before new ones are stored.
        cancelMoves();
        // Comes after the stornos, so that whatever they or the earlier documents left in the rows
        // of K1 and K2 goes as well. Rows of other warehouses stay.
        exec("DELETE FROM KESZLET WHERE RAKTAR IN ('K1', 'K2')");
        for (const Stock& s : c.stock) stock(s);
        for (const Move& m : c.moves) move(m);
        ErtjelFilter f = march();
        f.LeaveOutOther = c.leaveOutOther;
        f.Accumulate = c.accumulate;
        f.Groups = c.groups;
        prepare();
        // A mismatch does not stop the loop; the remaining cases still run, and the trace above
        // names the one that failed.
        EXPECT_EQ(compute(f), c.expected);
    }
}

// A sale typed at a desk and left in entry lives in the database under its temporary number;
// it is no sale until the store gives it its number, so the report counts only the stored one.
TEST_F(ErtjelTest, ASaleStillInEntryCountsNowhere) {
    stock({"K1", "A001", 10, 250});
    move({"EBN", "2026.03.10", "K1", "A001", 3, 400});
    EntryStore draft(td);
    // If this draft of 2 pieces counted, the row would show 5 sold, 5 closing and a value of 1250
    // instead of 3, 7 and 750.
    OpenDraft(draft, "EBN", "V000001", "2026.03.12", {{"A001", 2, 400, "K1"}},
              {{"KESZLIRANY", "-1"}});
    prepare();
    EXPECT_EQ(compute(march()), (std::map<std::string, Row>{{"A001", {10, 0, 3, 7, 250, 750}}}));
    draft.leave();
    cancelMoves();
}

TEST_F(ErtjelTest, DatesAndReuse) {
    ErtjelFilter f = march();
    EXPECT_EQ(reports::ErtjelDateCheck(f), reports::ErtjelDateFault::None);
    // Well formed but not a calendar day, so the check has to look at the date itself and not just
    // its pattern.
    f.DateFrom = "2026.02.30";
    EXPECT_EQ(reports::ErtjelDateCheck(f), reports::ErtjelDateFault::From);
    f = march();
    // An empty end date is a fault too, not an open-ended period.
    f.DateTo = "";
    EXPECT_EQ(reports::ErtjelDateCheck(f), reports::ErtjelDateFault::To);

    // The range runs from the first day of the same year to the day before the period, here 28
    // February, since 2026 is no leap year.
    const reports::ErtjelRange before = reports::ErtjelPrePeriod("2026.03.01");
    EXPECT_EQ(before.From, "2026.01.01");
    EXPECT_EQ(before.To, "2026.02.28");

    // Only the transfer box changed: the rows are computed again. The list boxes only
    // filter the result.
    reports::PreviousRun previous;
    // Keeps the values of a run with the default boxes; both checks below are compared with this
    // one run.
    previous.Keep(reports::ErtjelRunValues(march()));
    f = march();
    f.LeaveOutOther = false;
    EXPECT_TRUE(previous.MustBuild(reports::ErtjelRunValues(f)));
    f = march();
    f.SoldOnly = false;
    f.NonZeroOnly = false;
    EXPECT_FALSE(previous.MustBuild(reports::ErtjelRunValues(f)));
}

// Compares the text of the statement, spacing included; "T" is just a name here and no query is
// run.
TEST_F(ErtjelTest, ResultStatementFollowsTheListBoxes) {
    ErtjelFilter f = march();
    EXPECT_EQ(reports::ErtjelResultLines("T", f),
              (std::vector<std::string>{
                  "Select * From T",
                  "WHERE (NYITOMENNY<>0 or BESZMENNY<>0 or ELADMENNY<>0 or EGYEBMENNY<>0)",
                  "AND  ELADMENNY<>0", "Order By ARUKOD"}));
    // Without the first condition the sold condition has to open the WHERE itself instead of
    // following with AND.
    f.NonZeroOnly = false;
    EXPECT_EQ(
        reports::ErtjelResultLines("T", f),
        (std::vector<std::string>{"Select * From T", "WHERE  ELADMENNY<>0", "Order By ARUKOD"}));
}

TEST_F(ErtjelTest, WarehouseLookupKeepsSupplierAndLinkedWarehouses) {
    const auto w = reports::FindConsignmentWarehouse(td, "K1");
    // Stops the test here when nothing is found, as the lines below dereference the optional.
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->Name, "Bizományosi raktár");
    EXPECT_EQ(w->Supplier, "S000001");
    // The same comma-terminated form that march() passes as Linked.
    EXPECT_EQ(w->Linked, "K2,");
    // With accumulation off the caption says so, even though a linked warehouse exists.
    EXPECT_EQ(reports::LinkedWarehousesCaption(w->Linked, false), "Nincs halmozás");
    EXPECT_FALSE(reports::FindConsignmentWarehouse(td, "X9").has_value());
    EXPECT_FALSE(reports::FindConsignmentWarehouse(td, "").has_value());
}

class ErtjelDocumentTest : public ErtjelTest {
  protected:
    // Three listed rows, two of them sold.
    ErtjelDocumentTest() {
        for (const Stock& s : std::vector<Stock>{
                 {"K1", "A001", 10, 250}, {"K1", "B001", 20, 600}, {"K1", "B002", 5, 4000}})
            stock(s);
        move({"EBN", "2026.03.10", "K1", "A001", 3, 400});
        move({"EBN", "2026.03.12", "K1", "B002", 2, 5000});
        prepare();
        filter = march();
        // Keeps the unsold B001 among the rows, so the tests show that the document writer itself
        // leaves it out.
        filter.SoldOnly = false;
        // Runs after the stock rows and sales are stored; the result read next is a copy in memory
        // that the tests hand to the writer.
        reports::ComputeErtjel(td, table_, filter);
        result = reports::ReadErtjelRows(td, reports::ErtjelResultLines(prepared(), filter));
    }
    // COALESCE is needed because joining a NULL with || makes the whole string NULL, which would
    // hide the row's other values.
    std::vector<std::string> stockRows() {
        return column(
            "SELECT ARUKOD || '/' || RAKTAR || '/' || COALESCE(RAKTARON, 0) || '/' ||"
            " COALESCE(FOGYAS, 0) FROM KESZLET ORDER BY ARUKOD, RAKTAR");
    }
    // The last number used for this document kind, read before and after a failed write.
    std::vector<std::string> counter() {
        return column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'ERTJEL'");
    }

    ErtjelFilter filter;
    std::vector<reports::ErtjelRow> result;
};

TEST_F(ErtjelDocumentTest, WritesTheSoldRowsAsOneDocumentWithoutMovingStock) {
    ASSERT_EQ(result.size(), 3u);
    const auto before = stockRows();
    const std::string number = reports::WriteErtjelDocument(td, filter, "S000001", result);
    ASSERT_FALSE(number.empty());
    // The number opens with the last two digits of the year 2026.
    EXPECT_EQ(number.substr(0, 2), "26");
    // TELJKELT carries the end of the period and FIZHATIDO its start, so the document states the
    // range it settles.
    EXPECT_EQ(column("SELECT TIPUS || '/' || VERZIO || '/' || AKTIV || '/' || STORNOJEL || '/' ||"
                     " TELJKELT || '/' || FIZHATIDO || '/' || DEVIZANEM || '/' || UGYFELKOD"
                     " FROM FORGFEJ WHERE TIPUS = 'TR$' AND BIZONYLAT = '" +
                     number + "'"),
              std::vector<std::string>{"TR$/1/I/N/2026.03.31/2026.03.01/HUF/S000001"});
    // B001 gets no line, and the two sold rows are numbered 10 and 20. The prices are the
    // settlement prices 250 and 4000, not the 400 and 5000 the goods were sold at.
    EXPECT_EQ(column("SELECT TETELSOR || '/' || ARUKOD || '/' || MENNYISEG || '/' || INPUTAR ||"
                     " '/' || NETTOAR || '/' || AFAKULCS FROM FORGSOR WHERE TIPUS = 'TR$'"
                     " ORDER BY TETELSOR"),
              (std::vector<std::string>{"10/A001/3.000000000000000/250.0000000000000/"
                                        "250.0000000000000/27",
                                        "20/B002/2.000000000000000/4000.000000000000/"
                                        "4000.000000000000/27"}));
    EXPECT_EQ(stockRows(), before);

    // Every file run writes a new document.
    const std::string next = reports::WriteErtjelDocument(td, filter, "S000001", result);
    EXPECT_NE(next, number);
}

TEST_F(ErtjelDocumentTest, AFailureAfterTheHeaderLeavesNoDocumentAndNoNumberUsed) {
    const auto counterBefore = counter();
    // Has to exist before the trigger, whose body names it.
    ddl("CREATE EXCEPTION E_ERTJEL_TEST 'line refused'");
    // Refuses just the TR$ lines, so the write fails once it reaches its first line, with the
    // number already drawn and the header stored.
    ddl("CREATE TRIGGER T_ERTJEL_TEST FOR FORGSOR BEFORE INSERT AS BEGIN"
        " IF (NEW.TIPUS = 'TR$') THEN EXCEPTION E_ERTJEL_TEST; END");
    EXPECT_THROW(reports::WriteErtjelDocument(td, filter, "S000001", result), db::DatabaseError);
    // The header must be rolled back together with the refused line.
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'TR$'"),
              std::vector<std::string>{"0"});
    // The number must be given back too, or the failed run would leave a gap in the sequence.
    EXPECT_EQ(counter(), counterBefore);
}

TEST_F(ErtjelDocumentTest, FileItemsRefuseAnEmptyResultAndAWarehouseWithoutSupplier) {
    EXPECT_EQ(reports::MakeErtjelFiles(td, filter, "S000001", {}, 0), reports::kErtjelNoSales);
    // A supplier of blanks counts as none, although the result has sold rows.
    EXPECT_EQ(reports::MakeErtjelFiles(td, filter, " ", result, 0), reports::kErtjelNoSupplier);
    // Both refusals come before anything is written.
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'TR$'"),
              std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace zerib::test
