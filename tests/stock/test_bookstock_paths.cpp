// The book stock has one value whichever path computed it last: documents of the built-in
// types are stored by the entry store (numbers from the counters, the posting of the document
// and of its pair), given back by the return's routines, cancelled through the storno,
// modified as new versions; then
// the rebuild of everything, the rebuild of each article and warehouse, and the recompute of
// each article must leave every book column exactly where the postings left it. One history
// is computed by hand; a generated one catches what hand-made ones miss.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/docamounts.h"
#include "core/docentry.h"
#include "core/stockservices.h"
#include "core/storno.h"
#include "core/usermessage.h"
#include "documents/rkozistorno.h"
#include "documents/vszallevlist.h"
#include "documents/vszamla.h"
#include "orders/bevet.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "stock/cmerleg.h"
#include "stock/fifo.h"
#include "stock/keszgen.h"
#include "stock/rkeszgen.h"
#include "stock/stockregistration.h"
#include "stockfixture.h"
#include "storedentry.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

const char* const kBookColumns[] = {"ZAROMENNY", "ZAROERT",    "ATLAGAR", "ELABE",
                                    "TULELAD",   "BESZMENNY",  "BESZERT", "ELADMENNY",
                                    "ELADERT",   "EGYEBMENNY", "EGYEBERT"};

struct Line {
    std::string article;
    std::string warehouse;
    double quantity;
    double price;
};

using Books = std::map<std::pair<std::string, std::string>, StockRow>;

class BookPathsTest : public StockTest {
  protected:
    BookPathsTest() {
        td.SiteCode = "01";
        td.LoginUserCode = "ADM";
        if (td.DocNumberWidth <= 0) td.DocNumberWidth = 7;
        stock::RegisterStockServices();
    }

    // The stored document's number. Typed in the entry and stored by the entry store: a
    // movement (MR-, ML+, ML-) from its lines' warehouse, a transfer naming its receiving
    // warehouse and stored with its receiving side; a customer return (VBN) given back by the
    // return's routines from the first line of the invoice it names.
    std::string store(const std::string& type, const std::string& monthDay,
                      const std::vector<Line>& lines, const std::string& base = {},
                      const std::string& receiving = {}) {
        const std::string date = day(monthDay);
        if (type == "VBN")
            return StoreReturnOfLines(td, "EBN", base, "VNAGYKER", {{10, lines.front().quantity}},
                                      date);
        if (type.starts_with("M")) {
            std::vector<MovementLine> moved;
            for (const Line& l : lines)
                moved.push_back({l.warehouse, l.article, l.quantity, l.price});
            return StoreMovement(td, type, receiving.empty() ? lines.front().warehouse : receiving,
                                 date, moved, {{"BIZTIME", nextTime()}});
        }
        return stored_.store(header(type, date), entryLines(lines));
    }

    // A new version of a stored document with other lines, typed anew in the entry and stored
    // by the entry store: the old version retired, the new one posted.
    void modify(const std::string& type, const std::string& number, int version,
                const std::string& monthDay, const std::vector<Line>& lines) {
        stored_.storeVersion(header(type, day(monthDay)), number, version, entryLines(lines));
    }

    // An invoice (EBN) made of a stored delivery note by its list: typed from the note and
    // stored by the entry store, which closes the note as the list hands it over.
    std::string invoiceOfNote(const std::string& note, const std::string& monthDay,
                              const std::vector<Line>& lines) {
        EntryHeader h = header("EBN", day(monthDay));
        h.baseType = "EBS";
        h.baseNumbers = {note};
        h.consumption = documents::DeliveryNoteClosing("EBS", "VBS", {note});
        return stored_.store(h, entryLines(lines));
    }

    // A supplier's invoice (BBK) made of his stored delivery note by the receipts list: typed
    // from the note and stored by the entry store, which retires the note as the list hands it
    // over.
    std::string supplierInvoiceOfNote(const std::string& note, const std::string& monthDay,
                                      const std::vector<Line>& lines) {
        EntryHeader h = header("BBK", day(monthDay));
        h.baseType = "BBS";
        h.baseNumbers = {note};
        h.consumption = orders::NoteInvoiceConsumption("BBS", "SBS", {note});
        return stored_.store(h, entryLines(lines));
    }

    std::string storno(const std::string& type, const std::string& number) {
        std::string made;
        if (type == "MR-") {
            // Both sides under one storno number, as the stock-movement list cancels them.
            made = documents::StornoTransferDocument(td, type, number, 1, "");
            if (made != "-1") documents::StornoTransferDocument(td, "MR+", number, 1, made);
            return made;
        }
        core::StornoDocument(td, type, number, nullptr, core::StornoQuestion::Ask, "",
                             core::StornoPeriodCheck::Skip, 1, made);
        return made;
    }

    // The book columns of every stock row of the articles in play.
    Books books() {
        Books all;
        for (const std::string& article : articles_)
            for (const std::string& warehouse : {"1", "2"}) {
                const auto r = row(article, warehouse);
                if (!r) continue;
                StockRow book;
                for (const char* column : kBookColumns) book[column] = r->at(column);
                all[{article, warehouse}] = book;
            }
        return all;
    }

    void expectSame(const Books& want, const std::string& path) {
        const Books got = books();
        ASSERT_EQ(got.size(), want.size()) << path;
        for (const auto& [key, columns] : want)
            for (const auto& [column, value] : columns)
                EXPECT_NEAR(got.at(key).at(column), value, 0.005)
                    << path << ": " << key.first << "/" << key.second << " " << column;
    }

    // Every repair path, each on the figures the postings left.
    void expectEveryPathAgrees() {
        const Books posted = books();
        stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", "");
        expectSame(posted, "the rebuild of everything");
        for (const std::string& article : articles_)
            for (const std::string& warehouse : {"1", "2"})
                stock::RebuildBookStock(td, article, article, warehouse, "", "KESZLET", "", "");
        expectSame(posted, "the rebuild of each article and warehouse");
        for (const std::string& article : articles_)
            stock::RecomputeArticleStock(td, article, "E", "");
        expectSame(posted, "the recompute of each article");
        expectBookListAgrees(posted);
    }

    // The book-stock list of the whole year, replayed into its work table, shows the figures
    // the book holds.
    void expectBookListAgrees(const Books& posted) {
        stock::BookStockState state;
        stock::BookStockRequest request;
        request.current = false;
        request.filter.dateFrom = day("01.01");
        request.filter.dateTo = day("12.31");
        stock::ComputeBookStock(td, state, request);
        for (const auto& [key, columns] : posted) {
            db::Statement s(td.db1,
                            "SELECT * FROM " + state.table + " WHERE ARUKOD = :a AND RAKTAR = :r");
            s.setParam("a", key.first);
            s.setParam("r", key.second);
            s.open();
            // A row with neither opening stock nor lines is left off the list: all zeros.
            const bool listed = s.fetch();
            for (const auto& [column, value] : columns)
                EXPECT_NEAR(listed ? s.value(column).asDouble() : 0.0, value, 0.005)
                    << "the list: " << key.first << "/" << key.second << " " << column;
            if (listed) s.close();
        }
    }

    double book(const std::string& article, const std::string& warehouse,
                const std::string& column) {
        return row(article, warehouse).value().at(column);
    }

    double lineValue(const std::string& column, const std::string& type,
                     const std::string& number) {
        return std::stod(column_("SELECT " + column + " FROM FORGSOR WHERE TIPUS = '" + type +
                                 "' AND BIZONYLAT = '" + number + "' AND TETELSOR = 10"));
    }

    std::string column_(const std::string& sql) { return column(sql).at(0); }

    std::set<std::string> articles_{"A001"};

    // Typed in the entry and stored by the entry store as any caller of the store routine
    // stores it: no entry time given, dated (BIZKELT) on the date; its entry time.
    std::string storeUntimed(const std::string& type, const std::string& date,
                             const std::vector<Line>& lines, std::string& number) {
        number = stored_.store({.type = type,
                                .customer = type.starts_with("E") ? "V000001" : "S000001",
                                .date = date,
                                .columns = {{"BIZKELT", date}}},
                               entryLines(lines));
        return column_("SELECT COALESCE(BIZTIME, '') FROM FORGFEJ WHERE TIPUS = '" + type +
                       "' AND BIZONYLAT = '" + number + "'");
    }

  private:
    // Gamma's supplier invoice (BBK) and return (SBK), an invoice to Alfa (EBN), stored on the
    // date at the clock's next second, so the replay's order is the order stored.
    EntryHeader header(const std::string& type, const std::string& date) {
        return {.type = type,
                .customer = type.starts_with("E") ? "V000001" : "S000001",
                .date = date,
                .columns = {{"BIZKELT", date}, {"BIZTIME", nextTime()}}};
    }
    static std::vector<EntryLine> entryLines(const std::vector<Line>& lines) {
        std::vector<EntryLine> typed;
        for (const Line& l : lines) typed.push_back({l.article, l.quantity, l.price, l.warehouse});
        return typed;
    }
    std::string nextTime() {
        ++clock_;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", 8 + clock_ / 3600 % 12, clock_ / 60 % 60,
                      clock_ % 60);
        return time;
    }

    StoredDocuments stored_{td};
    core::StockServicesInstallation keepServices_{core::StockServices{}};
    int clock_ = 0;
};

// Receipts at three prices, a sale, an oversale covered by the next receipt, a customer return
// against the oversold sale, a transfer, a stocktaking surplus and a return to the supplier,
// every figure worked out by hand.
TEST_F(BookPathsTest, AHistoryComputedByHand) {
    setOpening("A001", "1", 10, 1000, 100);
    store("BBK", "03.01", {{"A001", "1", 10, 130}});  // 20 at 115
    store("EBN", "03.02", {{"A001", "1", 15, 200}});  // cost 1 725; 5 left, 575
    store("BBK", "03.03", {{"A001", "1", 20, 120}});  // 25 at 119, 2 975
    const std::string sale = store("EBN", "03.04", {{"A001", "1", 30, 200}});
    // 25 costed at 119 (ELABE 4 700), 5 oversold
    store("BBK", "03.05", {{"A001", "1", 10, 125}});
    // the 5 oversold costed at 125 (ELABE 5 325), 5 left at 125
    const std::string back = store("VBN", "03.06", {{"A001", "1", 3, 200}}, sale);
    // back at the sale's 119: 8 at 982, ELABE 4 968
    const std::string transfer = store("MR-", "03.07", {{"A001", "1", 4, 0}}, {}, "2");
    // 4 leave at 122.75 = 491 and arrive at it
    const double surplusPrice = book("A001", "2", "ATLAGAR");
    const std::string surplus = store("ML+", "03.08", {{"A001", "2", 1, surplusPrice}});
    store("SBK", "03.09", {{"A001", "1", 1, 125}});  // 3 left at 366

    EXPECT_NEAR(lineValue("NETTOAR2", "VBN", back), 119, 1e-9) << "the return's cost";
    EXPECT_NEAR(lineValue("NETTOAR2", "MR+", transfer), 122.75, 1e-9) << "the transfer's cost";
    EXPECT_NEAR(surplusPrice, 122.75, 1e-9);
    EXPECT_NEAR(lineValue("NETTOAR2", "ML+", surplus), 122.75, 1e-9)
        << "the surplus is booked at the price it is valued at on its document";

    const Books want = {
        {{"A001", "1"},
         {{"ZAROMENNY", 3},
          {"ZAROERT", 366},
          {"ATLAGAR", 122},
          {"ELABE", 4968},
          {"TULELAD", 0},
          {"BESZMENNY", 39},
          {"BESZERT", 4825},
          {"ELADMENNY", 42},
          {"ELADERT", 8400},
          {"EGYEBMENNY", -4},
          {"EGYEBERT", -491}}},
        {{"A001", "2"},
         {{"ZAROMENNY", 5},
          {"ZAROERT", 613.75},
          {"ATLAGAR", 122.75},
          {"ELABE", 0},
          {"TULELAD", 0},
          {"BESZMENNY", 0},
          {"BESZERT", 0},
          {"ELADMENNY", 0},
          {"ELADERT", 0},
          {"EGYEBMENNY", 5},
          {"EGYEBERT", 613.75}}},
    };
    expectSame(want, "the postings");
    // Opening value + purchases + other movements - cost of sales = closing value.
    EXPECT_NEAR(1000 + 4825 - 491 - 4968, 366, 1e-9);
    expectEveryPathAgrees();
}

// Goods given back to the supplier from a receipt a later cost (freight) was spread onto go
// back at the supplier's own price, while they leave the stock at their cost, freight and all.
// By hand: 10 at 100 opening; the receipt 20 at 126.37 (2 527.40) and a freight of 333 spread
// at 16.65 a unit make 30 at 3 860.40; 7 go back: the return states 7 × 126.37 = 884.59 net,
// 238.84 VAT (27 %), 1 123.43 gross (1 123 payable), and 7 × 143.02 = 1 001.14 leaves the book, 23
// at 2 859.26.
TEST_F(BookPathsTest, ASupplierReturnAfterASpreadCostChargesTheSuppliersPrice) {
    setOpening("A001", "1", 10, 1000, 100);
    const std::string receipt = store("BBK", "05.02", {{"A001", "1", 20, 126.37}});
    ASSERT_EQ(SpreadReceiptCost(td, "BBK", receipt, day("05.03"), "SZK", "333"), "");
    ASSERT_NEAR(lineValue("PLUSKTG", "BBK", receipt), 16.65, 1e-9);
    ASSERT_NEAR(book("A001", "1", "ZAROERT"), 3860.40, 1e-6);

    const std::string back =
        StoreReturnOfLines(td, "BBK", receipt, "BEVSZLA", {{10, 7}}, day("05.04"));
    ASSERT_FALSE(back.empty());
    EXPECT_NEAR(lineValue("NETTOAR", "SBK", back), 126.37, 1e-9) << "the supplier's price";
    EXPECT_NEAR(lineValue("NETTO", "SBK", back), 884.59, 1e-6);
    EXPECT_NEAR(lineValue("AFA", "SBK", back), 238.84, 1e-6);
    EXPECT_NEAR(lineValue("BRUTTO", "SBK", back), 1123.43, 1e-6);
    const auto header = [&](const std::string& column) {
        return std::stod(column_("SELECT " + column +
                                 " FROM FORGFEJ WHERE TIPUS = 'SBK' AND "
                                 "BIZONYLAT = '" +
                                 back + "' AND VERZIO = 1"));
    };
    EXPECT_NEAR(header("NETTOERT"), 884.59, 1e-6);
    EXPECT_NEAR(header("BRUTTOERT"), 1123, 1e-6) << "the gross payable, in whole forints";
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "SBK", back, 1);
    EXPECT_NEAR(std::abs(amounts.net), 884.59, 1e-6);
    EXPECT_NEAR(std::abs(amounts.vat), 238.84, 1e-6);

    // The goods leave at their cost with the freight, so what stays is what it cost.
    EXPECT_NEAR(lineValue("NETTOAR2", "SBK", back), 143.02, 1e-9) << "the cost it left at";
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 23, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 2859.26, 1e-6);
    EXPECT_NEAR(book("A001", "1", "BESZMENNY"), 13, 1e-9);
    EXPECT_NEAR(book("A001", "1", "BESZERT"), 1859.26, 1e-6);
    // Opening + purchases - cost of sales = closing: 1 000 + 1 859.26 = 2 859.26.
    expectEveryPathAgrees();
}

// A transfer of the built-in types arrives at the sender's average: 8 at 120 is 960 on both
// sides, also after every repair (the year-end closing recomputes every article).
TEST_F(BookPathsTest, ATransferArrivesAtTheSendersCost) {
    setOpening("A001", "1", 10, 1200, 120);
    const std::string number = store("MR-", "04.01", {{"A001", "1", 8, 0}}, {}, "2");
    EXPECT_NEAR(book("A001", "2", "ZAROERT"), 960, 1e-9);
    EXPECT_NEAR(book("A001", "1", "EGYEBERT"), -960, 1e-9);
    EXPECT_NEAR(lineValue("NETTOAR2", "MR+", number), 120, 1e-9);
    EXPECT_EQ(column_("SELECT PARCSINAL FROM SZ_BIZTIP WHERE KOD = 'MR+'"), "S");
    EXPECT_EQ(column_("SELECT PARCSINAL FROM SZ_BIZTIP WHERE KOD = 'MB+'"), "S");
    expectEveryPathAgrees();
    EXPECT_NEAR(book("A001", "2", "ZAROERT"), 960, 1e-9);

    // Its storno takes both sides back.
    ASSERT_NE(storno("MR-", number), "-1");
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 1200, 1e-9);
    EXPECT_NEAR(book("A001", "2", "ZAROMENNY"), 0, 1e-9);
    EXPECT_NEAR(book("A001", "2", "ZAROERT"), 0, 1e-9);
    expectEveryPathAgrees();
}

// A transfer that takes the sending warehouse below zero moves all of its quantity at the
// sender's average, and the sender owes that value until a receipt fills it: warehouse 2 holds
// 4 at 100, a receipt of 10 at 160 dated 10 March, a transfer of 6 to warehouse 1 dated 5 March
// (stored after the receipt, back-dated, or before it). By hand: warehouse 1 has 6 at 600;
// warehouse 2 goes to -2 owing 200, then the 10 at 1 600 settle it: the 8 left are worth what
// they cost, 1 280 (160 each), and the 2 pieces that replaced those sent away at 100 cost 120
// more, a price difference in warehouse 2's cost of goods sold: 600 + 1 280 + 120 = 2 000, as
// much as came in; warehouse 2's opening + purchases + transfers − cost of goods sold is its
// closing.
TEST_F(BookPathsTest, ATransferBelowZeroNeitherMakesNorLosesValue) {
    struct Case {
        const char* name;
        const char* article;
        bool receiptFirst;
    };
    articles_.clear();
    for (const Case& c : {Case{"back-dated", "A001", true}, Case{"in order", "A002", false}}) {
        SCOPED_TRACE(c.name);
        articles_.insert(c.article);
        setOpening(c.article, "1", 0, 0, 0);
        setOpening(c.article, "2", 4, 400, 100);
        if (c.receiptFirst) store("BBK", "03.10", {{c.article, "2", 10, 160}});
        const std::string transfer = store("MR-", "03.05", {{c.article, "2", 6, 0}}, {}, "1");
        if (!c.receiptFirst) {
            EXPECT_NEAR(book(c.article, "2", "ZAROMENNY"), -2, 1e-9);
            EXPECT_NEAR(book(c.article, "2", "ZAROERT"), -200, 1e-9);
            store("BBK", "03.10", {{c.article, "2", 10, 160}});
        }
        const StockRow want1 = {{"ZAROMENNY", 6},  {"ZAROERT", 600},  {"ATLAGAR", 100},
                                {"EGYEBMENNY", 6}, {"EGYEBERT", 600}, {"TULELAD", 0}};
        const StockRow want2 = {{"ZAROMENNY", 8},   {"ZAROERT", 1280}, {"ATLAGAR", 160},
                                {"BESZMENNY", 10},  {"BESZERT", 1600}, {"EGYEBMENNY", -6},
                                {"EGYEBERT", -600}, {"TULELAD", 0},    {"ELABE", 120}};
        for (const auto& [warehouse, want] : {std::pair{"1", want1}, std::pair{"2", want2}})
            for (const auto& [column, value] : want)
                EXPECT_NEAR(book(c.article, warehouse, column), value, 1e-9)
                    << warehouse << " " << column;
        EXPECT_NEAR(lineValue("NETTOAR2", "MR+", transfer), 100, 1e-9);
        EXPECT_NEAR(book(c.article, "1", "RAKTARON"), 6, 1e-9);
        EXPECT_NEAR(book(c.article, "2", "RAKTARON"), 8, 1e-9);
        expectEveryPathAgrees();
    }
}

// A stock on the shelf is worth what its goods cost, never less than nothing, and what the
// rule writes off is a price difference in the cost of goods sold, so opening + purchases +
// other movements − cost of goods sold stays the closing value. By hand:
//  - a debt larger than the receipt: warehouse 1, empty, sends 3 at its typed 19 000 (57 000
//    owed); 3.5 come in at 15 303.71 (53 562.985): the half piece left is worth 7 651.855, and
//    the 11 088.87 the goods sent away cost more is the price difference, taken off the cost of
//    goods sold (worked into the half piece, it was worth −3 437.015, an average below zero);
//  - a debt paid by dearer goods: 8.5 sent at 3 500 (29 750 owed); 5 and 4 come in at
//    3 873.13: the half piece left is worth 1 936.565, and the 3 171.605 the goods that replaced
//    those sent away cost more is the price difference, added to the cost of goods sold
//    (worked into the half piece, it was worth 5 108.17, an average of 10 216.34);
//  - a return to the supplier above the average: 1 at 300.50 and 10 at 10.25 make 11 at 403;
//    9.5 sold leave 1.5 at 54.95; the piece at 300.50 going back would leave −245.55: the
//    half piece is worth 0, and the 245.55 the supplier takes back beyond the book's value
//    is the price difference (the cost of goods sold 348.05 − 245.55 = 102.50).
TEST_F(BookPathsTest, AStockOnTheShelfIsWorthWhatItsGoodsCost) {
    articles_ = {"A001", "A002", "B001"};
    setOpening("A001", "1", 0, 0, 0);
    store("MR-", "03.05", {{"A001", "1", 3, 19000}}, {}, "2");
    store("BBK", "03.10", {{"A001", "1", 3.5, 15303.71}});

    setOpening("B001", "1", 0, 0, 0);
    store("MR-", "03.05", {{"B001", "1", 8.5, 3500}}, {}, "2");
    store("BBK", "03.10", {{"B001", "1", 5, 3873.13}});
    store("BBK", "03.11", {{"B001", "1", 4, 3873.13}});

    setOpening("A002", "1", 0, 0, 0);
    const std::string dear = store("BBK", "04.01", {{"A002", "1", 1, 300.5}});
    store("BBK", "04.02", {{"A002", "1", 10, 10.25}});
    store("EBN", "04.03", {{"A002", "1", 9.5, 500}});
    ASSERT_FALSE(StoreReturnOfLines(td, "BBK", dear, "BEVSZLA", {{10, 1}}, day("04.04")).empty());

    struct Want {
        const char* article;
        double quantity, value, average, soldCost;
    };
    for (const Want& w :
         {Want{"A001", 0.5, 7651.855, 15303.71, -11088.87},
          Want{"B001", 0.5, 1936.565, 3873.13, 3171.605}, Want{"A002", 0.5, 0, 0, 102.5}}) {
        SCOPED_TRACE(w.article);
        EXPECT_NEAR(book(w.article, "1", "ZAROMENNY"), w.quantity, 1e-9);
        EXPECT_NEAR(book(w.article, "1", "ZAROERT"), w.value, 1e-6);
        EXPECT_NEAR(book(w.article, "1", "ATLAGAR"), w.average, 1e-6);
        EXPECT_NEAR(book(w.article, "1", "ELABE"), w.soldCost, 1e-6);
        EXPECT_NEAR(book(w.article, "1", "NYITOERT") + book(w.article, "1", "BESZERT") +
                        book(w.article, "1", "EGYEBERT") - book(w.article, "1", "ELABE"),
                    book(w.article, "1", "ZAROERT"), 1e-6);
    }
    // The next transfer out moves value out at the average, not in.
    store("MR-", "03.20", {{"A001", "1", 3, 0}}, {}, "2");
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), -2.5 * 15303.71, 1e-6);
    EXPECT_NEAR(book("A001", "2", "ZAROERT"), 57000 + 3 * 15303.71, 1e-6);
    expectEveryPathAgrees();
}

// The general storno (the document list's) of either side of a transfer is refused, naming the
// list to cancel it in, and nothing moves: cancelled alone, the sending side would leave the
// receiving warehouse holding goods from nothing. The transfer list's pair storno then takes
// both sides back in one unit.
TEST_F(BookPathsTest, TheGeneralStornoOfEitherSideOfATransferIsRefused) {
    setOpening("A001", "1", 10, 1205.5, 120.55);
    const std::string number = store("MR-", "04.01", {{"A001", "1", 3, 0}}, {}, "2");
    const Books moved = books();
    const auto onHand = [this](const std::string& warehouse) {
        return row("A001", warehouse).value().at("RAKTARON");
    };
    ASSERT_NEAR(onHand("1"), 7, 1e-9);
    ASSERT_NEAR(onHand("2"), 3, 1e-9);
    const std::string headers =
        "SELECT TIPUS || BIZONYLAT || VERZIO || STORNOJEL || AKTIV FROM "
        "FORGFEJ ORDER BY 1";
    const std::vector<std::string> stored = column(headers);

    for (const char* side : {"MR-", "MR+"}) {
        std::vector<std::string> shown;
        core::MessageSinkInstallation sink([&](const std::string& text) { shown.push_back(text); });
        core::ChoiceAskerInstallation yes(
            [](const std::string&, int, const core::TmsgButtons&) { return 0; });
        std::string made;
        core::StornoDocument(td, side, number, nullptr, core::StornoQuestion::Ask, "",
                             core::StornoPeriodCheck::Skip, 1, made);
        EXPECT_EQ(made, core::NoDocNumber) << side;
        ASSERT_EQ(shown.size(), 1u) << side;
        EXPECT_NE(shown[0].find("együtt stornózható"), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find("Raktárközik"), std::string::npos) << shown[0];
        EXPECT_EQ(column(headers), stored) << side;
        expectSame(moved, std::string("the refused storno of ") + side);
        EXPECT_NEAR(onHand("1"), 7, 1e-9) << side;
        EXPECT_NEAR(onHand("2"), 3, 1e-9) << side;
    }

    // The transfer list's storno: both sides under one number in one transaction.
    ASSERT_NE(StornoTransferPair(td, "MR-", number), "-1");
    EXPECT_NEAR(onHand("1"), 10, 1e-9);
    EXPECT_NEAR(onHand("2"), 0, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 1205.5, 1e-9);
    EXPECT_NEAR(book("A001", "2", "ZAROMENNY"), 0, 1e-9);
    EXPECT_NEAR(book("A001", "2", "ZAROERT"), 0, 1e-9);
    expectEveryPathAgrees();
}

// A receipt and a sale stored on one day through the store routine without an entry time get
// the moment of their store, the sale's later: the replay costs the sale after the receipt, at
// the average the receipt made, as the posting did (by type alone a sale would go first).
TEST_F(BookPathsTest, TheStoreStampsTheEntryTimeTheReplayOrdersOneDayBy) {
    setOpening("A001", "1", 10, 1000, 100);
    std::string receipt, sale;
    const std::string receiptTime =
        storeUntimed("BBK", day("05.02"), {{"A001", "1", 10, 130.5}}, receipt);
    EXPECT_EQ(receiptTime.size(), 8u) << "the receipt's entry time: " << receiptTime;
    // Typed in a later second than the receipt was stored in.
    while (text::formatDateTime("hh:nn:ss", text::now()) <= receiptTime)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string saleTime = storeUntimed("EBN", day("05.02"), {{"A001", "1", 15, 200}}, sale);
    EXPECT_GT(saleTime, receiptTime);
    // 10 at 100 and 10 at 130.50 make 20 at 115.25: the 15 sold cost 1 728.75.
    EXPECT_NEAR(lineValue("NETTOAR2", "EBN", sale), 115.25, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ELABE"), 1728.75, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 576.25, 1e-9);
    expectEveryPathAgrees();
}

// A document of several lines: lines of one article that leave alike, lines of another
// article between them, a receipt whose every line moves the average. Each line records the
// average after it and the cost it moved at, as the rebuild records them.
TEST_F(BookPathsTest, EveryLineOfALongerDocumentRecordsWhatTheRebuildRecords) {
    articles_.insert("A002");
    setOpening("A001", "1", 10, 1200, 120);
    setOpening("A001", "2", 5, 500, 100);
    setOpening("A002", "1", 4, 200, 50);
    const std::string transfer = store(
        "MR-", "04.01", {{"A001", "1", 2, 0}, {"A002", "1", 1, 0}, {"A001", "1", 3, 0}}, {}, "2");
    // A001 leaves at 120 on both its lines, A002 at 50. At the receiving warehouse 2 at 120
    // make 7 at 740, then 3 more make 10 at 1 100.
    const std::string sale = store("EBN", "04.02", {{"A001", "2", 4, 200}, {"A001", "2", 1, 200}});
    // 5 leave at 110 on both lines.
    struct Moved {
        std::string type, number;
        int line;
        double average, cost;
    };
    const std::vector<Moved> byHand = {
        {"MR-", transfer, 10, 120, 120}, {"MR-", transfer, 20, 50, 50},
        {"MR-", transfer, 30, 120, 120}, {"MR+", transfer, 10, 740.0 / 7, 120},
        {"MR+", transfer, 20, 50, 50},   {"MR+", transfer, 30, 110, 120},
        {"EBN", sale, 10, 110, 110},     {"EBN", sale, 20, 110, 110},
    };
    const auto expectLines = [&](const std::string& path) {
        for (const Moved& m : byHand) {
            SCOPED_TRACE(path + ": " + m.type + " line " + std::to_string(m.line));
            EXPECT_NEAR(lineAverage(m.type, m.number, m.line), m.average, 1e-9);
            EXPECT_NEAR(std::stod(column_("SELECT NETTOAR2 FROM FORGSOR WHERE TIPUS = '" + m.type +
                                          "' AND BIZONYLAT = '" + m.number +
                                          "' AND TETELSOR = " + std::to_string(m.line))),
                        m.cost, 1e-9);
        }
    };
    expectLines("the postings");
    EXPECT_NEAR(book("A001", "2", "ZAROERT"), 550, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 600, 1e-9);
    expectEveryPathAgrees();
    expectLines("after every repair");
}

// A database made before the receiving types carried their pair mark gets it at the next
// connect; production and disassembly, whose sides are not one for one, keep theirs.
TEST_F(BookPathsTest, AnOlderDatabaseGetsTheReceivingMarkAtConnect) {
    exec("UPDATE SZ_BIZTIP SET PARCSINAL = NULL WHERE KOD IN ('MR+', 'MB+')");
    const auto marks = [this] {
        return column(
            "SELECT KOD || '=' || COALESCE(PARCSINAL, '-') FROM SZ_BIZTIP WHERE KOD "
            "IN ('MR+', 'MB+', 'MG+', 'MS+', 'MS-') ORDER BY KOD");
    };
    ASSERT_EQ(marks(), (std::vector<std::string>{"MB+=-", "MG+=-", "MR+=-", "MS+=F", "MS-=-"}));
    td.db1.disconnect();
    td.db1.connect();
    EXPECT_EQ(marks(), (std::vector<std::string>{"MB+=S", "MG+=-", "MR+=S", "MS+=F", "MS-=-"}));
}

// The storno of a sale gives its goods back at the cost they left at: nothing of the sale
// stays in the cost of goods sold.
TEST_F(BookPathsTest, TheStornoOfASaleLeavesNoCostOfSales) {
    setOpening("A001", "1", 10, 1000, 100);
    store("BBK", "05.01", {{"A001", "1", 10, 130}});
    const std::string sale = store("EBN", "05.02", {{"A001", "1", 15, 200}});
    store("BBK", "05.03", {{"A001", "1", 20, 120}});
    ASSERT_NE(storno("EBN", sale), core::NoDocNumber);

    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 40, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 4700, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ELABE"), 0, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ELADMENNY"), 0, 1e-9);
    expectEveryPathAgrees();
}

// A stored document modified as a new version counts once: the old version's posting goes.
TEST_F(BookPathsTest, AModifiedDocumentCountsOnce) {
    setOpening("A001", "1", 40, 4000, 100);
    const std::string receipt = store("BBK", "06.01", {{"A001", "1", 10, 130}});
    modify("BBK", receipt, 2, "06.01", {{"A001", "1", 8, 130}});
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 48, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 5040, 1e-9);
    EXPECT_NEAR(book("A001", "1", "BESZMENNY"), 8, 1e-9);

    const std::string sale = store("EBN", "06.02", {{"A001", "1", 2, 200}});
    modify("EBN", sale, 2, "06.02", {{"A001", "1", 1, 200}});
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 47, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ELADMENNY"), 1, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ELABE"), 105, 1e-9);

    // A modified sale that moves another article takes the first one's posting back too.
    articles_.insert("A002");
    setOpening("A002", "1", 5, 500, 100);
    const std::string other = store("EBN", "06.03", {{"A001", "1", 1, 200}});
    modify("EBN", other, 2, "06.03", {{"A002", "1", 1, 200}});
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 47, 1e-9);
    EXPECT_NEAR(book("A002", "1", "ZAROMENNY"), 4, 1e-9);
    expectEveryPathAgrees();
}

// An invoice line corrected, the correction's line corrected in turn: each replaced line
// counts no more, in the book as on hand; cancelled, the last correction gives its replaced
// line back, and the first one goes only after the one standing on it.
TEST_F(BookPathsTest, ACorrectedCorrectionCountsOnceAndItsStornoGivesItsLineBack) {
    setOpening("A001", "1", 40, 4000, 100);
    const std::string sale = store("EBN", "12.01", {{"A001", "1", 4, 3900}});
    const std::string first = StoreCorrection(td, "EBN", sale, 10, "3", day("12.15"));
    ASSERT_FALSE(first.empty()) << testing::PrintToString(messages);
    // The replacement line of the first correction (its reversal is line 5).
    const std::string second = StoreCorrection(td, "EBN", first, 10, "2", day("12.15"));
    ASSERT_FALSE(second.empty()) << testing::PrintToString(messages);
    const auto expectQuantity = [&](double want, const std::string& step) {
        EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), want, 1e-9) << step;
        EXPECT_NEAR(book("A001", "1", "RAKTARON"), want, 1e-9) << step << ": on hand";
        expectEveryPathAgrees();
    };
    expectQuantity(38, "corrected twice");

    messages.clear();
    EXPECT_EQ(storno("EBN", first), core::NoDocNumber) << "the first before the second";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find(second), std::string::npos) << messages.front();
    expectQuantity(38, "the first correction refused");

    ASSERT_NE(storno("EBN", second), core::NoDocNumber);
    expectQuantity(37, "the second cancelled");
    ASSERT_NE(storno("EBN", first), core::NoDocNumber);
    expectQuantity(36, "both cancelled");
}

// A document dated before a movement already booked is posted where the replay puts it.
TEST_F(BookPathsTest, ABackDatedReceiptCostsTheLaterSale) {
    setOpening("A001", "1", 10, 1000, 100);
    store("EBN", "07.10", {{"A001", "1", 5, 200}});
    store("BBK", "07.01", {{"A001", "1", 10, 200}});
    // replayed: 20 at 150 after the receipt, then 5 sold at 150
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 15, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ZAROERT"), 2250, 1e-9);
    EXPECT_NEAR(book("A001", "1", "ELABE"), 750, 1e-9);
    EXPECT_NEAR(lineValue("ATLAGAR", "EBN",
                          column_("SELECT MAX(BIZONYLAT) FROM FORGFEJ WHERE "
                                  "TIPUS = 'EBN'")),
                150, 1e-9);
    expectEveryPathAgrees();
}

// On the same fulfilment day the replay orders by document date and time: a sale stored
// first but dated or timed after a receipt stored next is costed by the receipt; one timed
// before it keeps its own cost.
TEST_F(BookPathsTest, OnTheSameDayTheDocumentDateAndTimeDecideWhatIsReplayed) {
    struct Case {
        const char* name;
        const char* article;
        std::string saleMoved;  // the SET of the sale's header before the receipt is stored
        double value, cost;     // ZAROERT and ELABE after the receipt
    };
    const Case cases[] = {
        // replayed: 20 at 150 after the receipt, then 5 sold at 150
        {"timed after the receipt", "A001", "BIZTIME = '23:59:59'", 2250, 750},
        {"dated after the receipt", "A002", "BIZKELT = '" + day("07.11") + "'", 2250, 750},
        // 5 sold at 100, then 10 received at 200
        {"timed before the receipt", "B001", "BIZTIME = '00:00:01'", 2500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        articles_.insert(c.article);
        setOpening(c.article, "1", 10, 1000, 100);
        const std::string sale = store("EBN", "07.10", {{c.article, "1", 5, 200}});
        exec("UPDATE FORGFEJ SET " + c.saleMoved + " WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + sale +
             "'");
        store("BBK", "07.10", {{c.article, "1", 10, 200}});
        EXPECT_NEAR(book(c.article, "1", "ZAROMENNY"), 15, 1e-9);
        EXPECT_NEAR(book(c.article, "1", "ZAROERT"), c.value, 1e-9);
        EXPECT_NEAR(book(c.article, "1", "ELABE"), c.cost, 1e-9);
    }
    expectEveryPathAgrees();
}

// Another workstation on its own connection, its session settled as the history's.
struct OtherDesk {
    explicit OtherDesk(core::Td& here) {
        td.db1.setSettings(here.db1.settings());
        td.db1.connect();
        td.DocNumberWidth = here.DocNumberWidth;
        stored.emplace(td);
        entry.emplace(td);
    }
    core::Td td;
    std::optional<StoredDocuments> stored;
    std::optional<EntryStore> entry;
};

// A sale in entry at another desk waits under its temporary number with its header active and
// its lines written; it counts nowhere until it is stored. A recompute meanwhile (the storno of
// an earlier sale) leaves it out, its store then posts it once; a sale left at the other desk
// never counted. After either, every path shows the book the hand figures give.
TEST_F(BookPathsTest, ASaleInEntryElsewhereCountsOnceStoredAndNeverWhenLeft) {
    struct Case {
        const char* name;
        const char* article;
        bool stored;
        double quantity, value;  // the book and on hand once the other desk is done
    };
    const Case cases[] = {{"stored", "A002", true, 15, 1500}, {"left", "B001", false, 20, 2000}};
    articles_.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        articles_.insert(c.article);
        setOpening(c.article, "1", 20, 2000, 100);
        const std::string earlier = store("EBN", "03.01", {{c.article, "1", 2, 200}});
        OtherDesk other(td);
        other.entry->begin("EBN");
        for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "BIZKELT"})
            other.entry->set(column, day("03.02"));
        other.entry->line(c.article, 5, 200);
        ASSERT_TRUE(core::IsTemporaryDocNumber(other.entry->doc.tempNumber));

        ASSERT_NE(storno("EBN", earlier), core::NoDocNumber);
        EXPECT_NEAR(book(c.article, "1", "ZAROMENNY"), 20, 1e-9) << "the draft left out";
        EXPECT_NEAR(book(c.article, "1", "ZAROERT"), 2000, 1e-9);
        EXPECT_NEAR(book(c.article, "1", "ELADMENNY"), 0, 1e-9);
        // A count meanwhile is set against the 20 stored, and the FIFO lists sell nothing.
        EXPECT_EQ(stock::QuantityOnHandAt(td, c.article, "1", day("12.31")),
                  std::optional<double>(20));
        stock::FifoState fifo;
        stock::FifoFilter filter;
        filter.dateFrom = day("01.01");
        filter.dateTo = day("12.31");
        stock::ComputeFifo(td, fifo, stock::ReadFifoTypeLists(td), filter);
        EXPECT_EQ(column("SELECT COUNT(*) FROM " + fifo.salesTable + " WHERE ARUKOD = '" +
                         c.article + "'"),
                  std::vector<std::string>{"0"});

        if (c.stored)
            ASSERT_FALSE(core::IsTemporaryDocNumber(other.entry->store().key.bizonylat));
        else
            other.entry->leave();
        EXPECT_NEAR(book(c.article, "1", "ZAROMENNY"), c.quantity, 1e-9);
        EXPECT_NEAR(book(c.article, "1", "ZAROERT"), c.value, 1e-9);
        EXPECT_NEAR(book(c.article, "1", "RAKTARON"), c.quantity, 1e-9) << "on hand";
        expectEveryPathAgrees();
    }
}

// A delivery note of 3 on the 4th invoiced on the 27th, the note closed by its list: its goods
// left the shelf on the 4th. A count on the 14th finds 17 and has no difference to post for it,
// though the book takes the goods only with the invoice; the invoice cancelled and the note given
// back as the invoice list does, it is on its way again.
TEST_F(BookPathsTest, ANoteInvoicedLaterIsOffTheShelfFromItsOwnDate) {
    articles_.clear();
    articles_.insert("A001");
    setOpening("A001", "1", 20, 2000, 100);
    const std::string note = store("EBS", "11.04", {{"A001", "1", 3, 200}});
    const std::string invoice = invoiceOfNote(note, "11.27", {{"A001", "1", 3, 200}});
    ASSERT_FALSE(core::IsTemporaryDocNumber(invoice));
    struct Case {
        const char* monthDay;
        double onHand;
    };
    for (const Case& c : {Case{"11.03", 20}, Case{"11.04", 17}, Case{"11.14", 17},
                          Case{"11.27", 17}, Case{"12.31", 17}}) {
        SCOPED_TRACE(c.monthDay);
        EXPECT_EQ(stock::QuantityOnHandAt(td, "A001", "1", day(c.monthDay)),
                  std::optional<double>(c.onHand));
    }
    // The other articles of the warehouse, without a ticket, are counted as none found.
    StoreStocktaking(td, "1", day("11.14"), {{"A001", "17"}});
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGSOR WHERE TIPUS IN ('ML+', 'ML-') AND ARUKOD = "
                     "'A001'"),
              std::vector<std::string>{"0"});
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 17, 1e-9);
    EXPECT_NEAR(book("A001", "1", "RAKTARON"), 17, 1e-9);
    expectEveryPathAgrees();

    const std::vector<documents::InvoicedDeliveryNote> notes =
        documents::DeliveryNotesOfInvoice(td, invoice);
    ASSERT_EQ(notes.size(), 1u);
    std::string made;
    core::StornoDocument(td, "EBN", invoice, nullptr, core::StornoQuestion::Ask, "",
                         core::StornoPeriodCheck::Skip, 1, made,
                         [&] { documents::ReactivateDeliveryNotes(td, invoice, notes); });
    ASSERT_NE(made, core::NoDocNumber);
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 20, 1e-9) << "the note is not in the book";
    EXPECT_NEAR(book("A001", "1", "RAKTARON"), 17, 1e-9);
    EXPECT_NEAR(book("A001", "1", "UTONLEVO"), 3, 1e-9);
    EXPECT_EQ(stock::QuantityOnHandAt(td, "A001", "1", day("11.30")), std::optional<double>(17));
}

// Goods received on a supplier's delivery note, partly sold, then invoiced by the supplier at
// another price: the invoice's receipt takes the note's place from its own date, and every path
// agrees on what the sale cost and what the stock is worth.
TEST_F(BookPathsTest, ASupplierNoteInvoicedLaterAtAnotherPrice) {
    setOpening("A001", "1", 10, 1000, 100);
    const std::string note = store("BBS", "06.01", {{"A001", "1", 10, 200}});
    store("EBN", "06.05", {{"A001", "1", 5, 500}});
    const std::string invoice = supplierInvoiceOfNote(note, "06.10", {{"A001", "1", 10, 300}});
    ASSERT_FALSE(core::IsTemporaryDocNumber(invoice));
    EXPECT_NEAR(book("A001", "1", "ZAROMENNY"), 15, 1e-9);
    expectEveryPathAgrees();
}

// A generated history: receipts, sales (oversold too), returns against sales, returns to the
// supplier, transfers both ways, stocktaking differences, stornos of each kind, modified
// documents and back-dated ones, over three articles and two warehouses.
TEST_F(BookPathsTest, AGeneratedHistoryAgreesOnEveryPath) {
    const unsigned seed = 20261213;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    const std::vector<std::string> articles = {"A001", "A002", "B001"};
    articles_.insert(articles.begin(), articles.end());
    for (const std::string& a : articles) {
        setOpening(a, "1", pick(0, 20), 0, 0);
        exec(
            "UPDATE KESZLET SET NYITOERT = NYITOMENNY * 100, ZAROERT = NYITOMENNY * 100, "
            "ATLAGAR = 100, NYATLAGAR = 100 WHERE ARUKOD = '" +
            a + "'");
    }

    struct Stored {
        std::string type, number, article, warehouse;
        int quantity;
        int version = 1;
        bool cancelled = false;
    };
    std::vector<Stored> stored;
    int dayNo = 0;
    const auto date = [&](bool backDated) {
        const int d = backDated ? std::max(0, dayNo - pick(1, 20)) : dayNo;
        char text[8];
        std::snprintf(text, sizeof text, "%02d.%02d", 1 + d / 28, 1 + d % 28);
        return std::string(text);
    };
    const auto open = [&](const std::string& type) {
        std::vector<Stored*> found;
        for (Stored& s : stored)
            if (s.type == type && !s.cancelled) found.push_back(&s);
        return found;
    };

    for (int step = 0; step < 240; ++step) {
        if (pick(0, 2) == 0 && dayNo < 300) ++dayNo;
        const std::string a = articles[pick(0, 2)];
        const std::string w = pick(0, 2) == 0 ? "2" : "1";
        const bool backDated = pick(0, 14) == 0;
        const int kind = pick(0, 99);
        SCOPED_TRACE("step " + std::to_string(step));
        if (step % 20 == 19) expectEveryPathAgrees();
        if (kind < 30) {
            const int q = pick(1, 20);
            stored.push_back(
                {"BBK", store("BBK", date(backDated), {{a, w, double(q), double(pick(80, 150))}}),
                 a, w, q});
        } else if (kind < 58) {
            const int q = pick(1, 15);
            stored.push_back(
                {"EBN", store("EBN", date(backDated), {{a, w, double(q), 200}}), a, w, q});
        } else if (kind < 66) {
            auto sales = open("EBN");
            if (sales.empty()) continue;
            Stored& s = *sales[pick(0, int(sales.size()) - 1)];
            if (s.quantity < 2) continue;
            const int q = pick(1, s.quantity / 2);
            s.quantity -= q;
            store("VBN", date(false), {{s.article, s.warehouse, double(q), 200}}, s.number);
        } else if (kind < 70) {
            store("SBK", date(false), {{a, w, double(pick(1, 3)), double(pick(90, 140))}});
        } else if (kind < 80) {
            const std::string to = w == "1" ? "2" : "1";
            const int q = pick(1, 6);
            stored.push_back(
                {"MR-", store("MR-", date(backDated), {{a, w, double(q), 0}}, {}, to), a, w, q});
        } else if (kind < 84) {
            const std::string type = pick(0, 1) == 0 ? "ML+" : "ML-";
            const auto r = row(a, w);
            const double price = r ? r->at("ATLAGAR") : 0;
            store(type, date(false), {{a, w, double(pick(1, 2)), price}});
        } else if (kind < 92) {
            std::vector<Stored*> candidates;
            for (const char* type : {"BBK", "EBN", "MR-"})
                for (Stored* s : open(type))
                    if (s->version == 1) candidates.push_back(s);
            if (candidates.empty()) continue;
            Stored& s = *candidates[pick(0, int(candidates.size()) - 1)];
            // A sale with returns against it is not cancelled here.
            if (s.type == "EBN" &&
                column_("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'VBN' AND ALAPBIZSZ = '" +
                        s.number + "'") != "0")
                continue;
            ASSERT_NE(storno(s.type, s.number), "-1") << s.type << " " << s.number;
            s.cancelled = true;
        } else {
            std::vector<Stored*> candidates;
            for (const char* type : {"BBK", "EBN"})
                for (Stored* s : open(type)) candidates.push_back(s);
            if (candidates.empty()) continue;
            Stored& s = *candidates[pick(0, int(candidates.size()) - 1)];
            if (column_("SELECT COUNT(*) FROM FORGFEJ WHERE ALAPBIZSZ = '" + s.number +
                        "' AND TIPUS = 'VBN'") != "0")
                continue;
            s.quantity = pick(1, 12);
            s.version += 1;
            modify(s.type, s.number, s.version, date(false),
                   {{s.article, s.warehouse, double(s.quantity), s.type == "BBK" ? 111.0 : 200}});
        }
    }
    expectEveryPathAgrees();
}

}  // namespace
}  // namespace zerib::test
