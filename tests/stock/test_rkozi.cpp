// The movement-document list's rules on a demo database: the listing per kind, the activation
// of a received transfer with the requests it fulfils, the requalification of a request into a
// customer order and the invoice marking of consignment documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "../core/numberingfixture.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/stockservices.h"
#include "documents/rkozistorno.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/rkozi.h"
#include "stock/stockregistration.h"
#include "stockfixture.h"
#include "storedentry.h"
#include "storedhistory.h"

namespace zerib::test {

namespace {

struct Line {
    std::string warehouse, article;
    double quantity = 0;
    double netPrice = 0;
    std::string active = "I";
};

class RkoziTest : public StockTest {
  protected:
    RkoziTest() {
        settleNumberingSession(td, "ADMIN");
        td.SiteCode = "01";
        td.UserWarehouse = "1";
        td.LoginUserCode = "ADM";
    }

    // A full-width document number, as the counters make them.
    std::string number(const std::string& stem) const {
        return stem + std::string(static_cast<std::size_t>(td.DocNumberWidth) - stem.size(), '0');
    }

    void header(const std::string& type, const std::string& number, int version,
                const std::string& columns = "", const std::string& values = "") {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, EV, BIZKELT, TELJKELT, STORNOJEL, "
            "AKTIV" +
            columns + ") VALUES ('" + type + "', '" + number + "', " + std::to_string(version) +
            ", '" + td.WorkingYear + "', '" + day("03.01") + "', '" + day("03.01") + "', 'N', 'I'" +
            values + ")");
    }
    void lines(const std::string& type, const std::string& number, int version,
               const std::vector<Line>& rows) {
        int no = 0;
        for (const Line& l : rows)
            exec(
                "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                "MENNYISEG, NETTOAR, NETTO, AKTIV) VALUES ('" +
                type + "', '" + number + "', " + std::to_string(version) + ", " +
                std::to_string(no += 10) + ", '" + l.warehouse + "', '" + l.article + "', " +
                std::to_string(l.quantity) + ", " + std::to_string(l.netPrice) + ", " +
                std::to_string(l.quantity * l.netPrice) + ", '" + l.active + "')");
    }
    std::string value(const std::string& sql) {
        const std::vector<std::string> c = column(sql);
        return c.empty() ? "<none>" : c.front();
    }
    double onHand(const std::string& article, const std::string& warehouse) {
        const auto r = row(article, warehouse);
        return r ? r->at("RAKTARON") : 0;
    }
    // Every header and line, to compare a failed action against.
    std::vector<std::string> allRows() {
        std::vector<std::string> rows = column(
            "SELECT TIPUS || '|' || BIZONYLAT || '|' || VERZIO || '|' || AKTIV || '|' || "
            "COALESCE(SORS, '') || '|' || COALESCE(SZAMLASZAM, '') || '|' || COALESCE(FOGLALT, '') "
            "FROM FORGFEJ ORDER BY 1");
        for (std::string& l : column("SELECT TIPUS || '|' || BIZONYLAT || '|' || VERZIO || '|' || "
                                     "TETELSOR || '|' || AKTIV || '|' || MENNYISEG FROM FORGSOR "
                                     "ORDER BY 1"))
            rows.push_back(l);
        for (std::string& l : column("SELECT ARUKOD || '|' || RAKTAR || '|' || RAKTARON FROM "
                                     "KESZLET ORDER BY 1"))
            rows.push_back(l);
        for (std::string& l :
             column("SELECT FAJTA || '|' || COALESCE(UTOLSO, 0) FROM SORSZAM ORDER BY 1"))
            rows.push_back(l);
        return rows;
    }
    // A failure of the database in the middle of an action: a trigger refusing the statement
    // that matches Condition.
    void failWhen(const std::string& table, const std::string& event,
                  const std::string& condition) {
        ddl("CREATE EXCEPTION RKOZI_FAIL 'injected'");
        ddl("CREATE TRIGGER RKOZI_FAIL_T FOR " + table + " BEFORE " + event + " AS BEGIN IF (" +
            condition + ") THEN EXCEPTION RKOZI_FAIL; END");
    }

    core::StockServicesInstallation services_{core::StockServices{}};
};

// ---- listing

struct ListingCase {
    std::string type;
    bool showStornos;
    bool localOnly;
    int sort;
    std::vector<std::string> expected;
};

TEST_F(RkoziTest, ListsItsKindByStornoSwitchLocalFilterAndSort) {
    // Transfers: r1 into warehouse 2 for 300, stored again as its second version; r2 of the Győr
    // site into warehouse 1 for 100; r3 into warehouse 3 for 200 in January, of no site; r4
    // cancelled by the pair's storno (s4). Their receiving sides are listed by the receiving
    // warehouse's site: warehouse 2 is Győr's, 1 and 3 the central site's.
    const auto transfer = [this](const std::string& monthDay, const std::string& from,
                                 const std::string& to, double net) {
        return StoreMovement(td, "MR-", to, day(monthDay), {{from, "A001", 1, net}});
    };
    // A Győr workstation storing here is refused (its counter repeats the numbers held here),
    // and the counters refuse a workstation of no site: these sites are written by hand.
    const auto ofSite = [this](const std::string& type, const std::string& number,
                               const std::string& site) {
        exec("UPDATE FORGFEJ SET TELEPHELY = " + (site.empty() ? "NULL" : "'" + site + "'") +
             " WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" + number + "'");
    };
    const std::string r1 = transfer("03.01", "1", "2", 300);
    EXPECT_EQ(StoreMovement(td, "MR-", "2", day("03.01"), {{"1", "A001", 1, 300}}, {}, r1, 2), r1);
    const std::string r2 = transfer("03.02", "3", "1", 100);
    ofSite("MR-", r2, "02");
    const std::string r3 = transfer("01.15", "1", "3", 200);
    ofSite("MR-", r3, "");
    const std::string r4 = transfer("03.03", "3", "2", 50);
    const std::string s4 = documents::StornoTransferDocument(td, "MR-", r4, 1, "");
    ASSERT_EQ(documents::StornoTransferDocument(td, "MR+", r4, 1, s4), s4);
    // Requests: i1 of Győr; i2 of the own site turned into an order, so inactive.
    const std::string i1 = StoreMovement(td, "MRI", "2", day("03.01"), {{"2", "A001", 1, 10}});
    ofSite("MRI", i1, "02");
    const std::string i2 = StoreMovement(td, "MRI", "3", day("03.01"), {{"3", "A001", 1, 10}});
    ASSERT_FALSE(stock::RequalifyRequest(td, i2, 1).empty());
    // A consignment received from Győr is never filtered by site; last year's is never listed.
    const std::string b1 = StoreMovement(td, "MB-", "1", day("03.01"), {{"2", "A001", 1, 10}});
    ofSite("MB+", b1, "02");
    {
        const std::string lastYear = std::to_string(std::stoi(td.WorkingYear) - 1);
        const WorkingYearSession inLastYear(td, lastYear);
        StoreMovement(td, "MB-", "1", lastYear + ".03.01", {{"3", "A001", 1, 10}});
    }
    // Listed by number unless sorted otherwise.
    const auto byNumber = [](std::vector<std::string> numbers) {
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };

    const ListingCase cases[] = {
        {"MR-", false, false, 0, byNumber({r1, r2, r3})},
        {"MR-", true, false, 0, byNumber({r1, r2, r3, r4, s4})},
        {"MR-", false, true, 0, byNumber({r1, r3})},
        {"MR-", true, true, 0, byNumber({r1, r3, r4, s4})},
        {"MR-", false, false, 1, {r3, r1, r2}},
        {"MR-", false, false, 2, {r2, r1, r3}},
        {"MR-", false, false, 3, {r2, r3, r1}},
        {"MR+", false, false, 0, byNumber({r1, r2, r3})},
        {"MR+", false, true, 0, byNumber({r2, r3})},
        {"MRI", false, false, 0, {i1}},
        {"MRI", false, true, 0, {}},
        {"MB+", false, true, 0, {b1}},
    };
    for (const ListingCase& c : cases) {
        std::vector<std::string> sql = stock::RkoziHeaderSql(c.type, c.showStornos, c.localOnly);
        documents::ApplyDocListSort(sql, stock::kRkoziOrderLine, stock::RkoziSortChoices(), c.sort);
        std::string text;
        for (const std::string& l : sql) text += l + "\n";
        db::Statement s(td.db1, text);
        s.setParam("tipus", c.type);
        s.setParam("ev", td.WorkingYear);
        if (s.hasParam("telephely")) s.setParam("telephely", td.SiteCode);
        s.open();
        std::vector<std::string> listed;
        while (s.fetch()) {
            listed.push_back(s.value("BIZONYLAT").asString());
            if (listed.back() == r1 && c.type == "MR-") {
                EXPECT_EQ(s.value("VERZIO").asInteger(), 2);
            }
        }
        EXPECT_EQ(listed, c.expected) << c.type << " storno " << c.showStornos << " local "
                                      << c.localOnly << " sort " << c.sort;
    }
}

// ---- the stored quarter (storedhistory)

class RkoziHistoryTest : public StoredHistoryTest {
  protected:
    // The numbers and versions ("number/version stornojel") listed for the kind.
    std::vector<std::string> listed(const std::string& type, bool stornos, bool localOnly,
                                    const std::string& site) {
        std::string text;
        for (const std::string& l : stock::RkoziHeaderSql(type, stornos, localOnly))
            text += l + "\n";
        db::Statement s(td.db1, text);
        s.setParam("tipus", type);
        s.setParam("ev", td.WorkingYear);
        if (s.hasParam("telephely")) s.setParam("telephely", site);
        s.open();
        std::vector<std::string> rows;
        while (s.fetch())
            rows.push_back(s.value("BIZONYLAT").asString() + " " +
                           text::trim(s.value("STORNOJEL").asString()));
        return rows;
    }
};

// The transfer of the stored quarter, from the central site's main warehouse to the Győr one,
// in the lists of both its sides: the sending side is the central site's, the receiving one
// Győr's. Cancelled by the transfer's storno routine, the cancelled pair and its storno pair
// show only when stornos are asked for.
TEST_F(RkoziHistoryTest, TheStoredTransferAndItsStornoInTheListsOfBothSides) {
    const std::string t = history.transfer;
    struct Case {
        const char* type;
        bool stornos, localOnly;
        const char* site;
        std::vector<std::string> before, after;
    };
    std::string storno;
    const auto cases = [&] {
        return std::vector<Case>{
            {"MR-", false, false, "01", {t + " N"}, {}},
            {"MR-", true, false, "01", {t + " N"}, {t + " X", storno + " S"}},
            {"MR-", true, true, "01", {t + " N"}, {t + " X", storno + " S"}},
            {"MR-", false, true, "02", {}, {}},
            {"MR+", false, false, "01", {t + " N"}, {}},
            {"MR+", true, true, "01", {}, {}},
            {"MR+", true, true, "02", {t + " N"}, {t + " X", storno + " S"}},
        };
    };
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.type) + " stornos " + std::to_string(c.stornos) + " local " +
                     std::to_string(c.localOnly) + " site " + c.site);
        EXPECT_EQ(listed(c.type, c.stornos, c.localOnly, c.site), c.before);
    }
    storno = documents::StornoTransferDocument(td, "MR-", t, 1, "");
    ASSERT_NE(storno, "-1");
    ASSERT_EQ(documents::StornoTransferDocument(td, "MR+", t, 1, storno), storno);
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.type) + " stornos " + std::to_string(c.stornos) + " local " +
                     std::to_string(c.localOnly) + " site " + c.site + " after the storno");
        EXPECT_EQ(listed(c.type, c.stornos, c.localOnly, c.site), c.after);
    }
}

TEST_F(RkoziTest, MenuOfEachKind) {
    struct Case {
        std::string type, counter, site;
        bool newAndStorno, activation, requalification, consignment;
    };
    const Case cases[] = {
        {"MR-", "MR+", "", true, false, false, false},
        {"MR+", "", "01", false, true, false, false},
        {"MRI", "", "", false, false, true, false},
        {"MRI", "", " 01 ", true, false, true, false},
        {"MB-", "MB+", "", true, false, false, false},
        {"MB+", "", "", false, true, false, true},
        {"MG-", "MG+", "", true, false, false, false},
        {"MS+", "MS-", "", true, false, false, false},
    };
    for (const Case& c : cases) {
        const stock::RkoziMenu m = stock::RkoziMenuOf(c.type, c.counter, c.site);
        EXPECT_EQ(m.newAndStorno, c.newAndStorno) << c.type << " '" << c.site << "'";
        EXPECT_EQ(m.activation, c.activation) << c.type;
        EXPECT_EQ(m.requalification, c.requalification) << c.type;
        EXPECT_EQ(m.consignment, c.consignment) << c.type;
        EXPECT_EQ(m.multiSelect, c.type == "MB+") << c.type;
    }
}

// ---- activation

TEST_F(RkoziTest, ActivationOfAFullyActiveDocumentOnlyTells) {
    const std::string p1 = StoreMovement(td, "MR-", "2", day("03.01"), {{"1", "A001", 3, 10}});
    const stock::ActivationPrompt p = stock::ActivationPromptOf(td, "MR+", p1, 1);
    EXPECT_FALSE(p.ask);
    EXPECT_EQ(p.text, "A " + p1 + " sz. raktárközi átvétel bizonylat minden sora már aktív");
}

TEST_F(RkoziTest, ActivationWithoutRequestsPostsTheReceivedStock) {
    stock::RegisterStockServices();
    td.TransfersInactive = true;
    const std::string p1 =
        StoreMovement(td, "MR-", "2", day("03.01"), {{"1", "A001", 3, 10}}, {{"EREDET", " MRI "}});
    EXPECT_EQ(value("SELECT AKTIV FROM FORGSOR WHERE TIPUS = 'MR+'"), "N");
    const double sent = onHand("A001", "1"), before = onHand("A001", "2");
    const stock::ActivationPrompt p = stock::ActivationPromptOf(td, "MR+", p1, 1);
    EXPECT_TRUE(p.ask);
    EXPECT_EQ(p.text, "Biztos, hogy aktiválja a" + p1 + " sz. raktárközi átvétel bizonylatot?");

    ASSERT_TRUE(stock::ActivateReceivedDocument(td, "MR+", p1, 1));
    EXPECT_EQ(value("SELECT AKTIV || COALESCE(FOGLALT, '') FROM FORGFEJ WHERE TIPUS = 'MR+'"), "I");
    EXPECT_EQ(value("SELECT AKTIV FROM FORGSOR WHERE TIPUS = 'MR+'"), "I");
    EXPECT_DOUBLE_EQ(onHand("A001", "2"), before + 3);
    EXPECT_DOUBLE_EQ(onHand("A001", "1"), sent);
}

TEST_F(RkoziTest, ActivationActivatesAndPostsAnInactivePairedSide) {
    stock::RegisterStockServices();
    // The store activates the document it stores: a pair inactive on both sides is written here.
    for (const char* type : {"MB-", "MB+"}) {
        header(type, "K1", 1);
        exec(std::string("UPDATE FORGFEJ SET AKTIV = 'N' WHERE TIPUS = '") + type + "'");
    }
    lines("MB-", "K1", 1, {{"1", "A002", 2, 10, "N"}});
    lines("MB+", "K1", 1, {{"3", "A002", 2, 10, "N"}});
    const double sent = onHand("A002", "1"), received = onHand("A002", "3");
    ASSERT_TRUE(stock::ActivateReceivedDocument(td, "MB+", "K1", 1));
    EXPECT_EQ(column("SELECT TIPUS || AKTIV FROM FORGFEJ WHERE BIZONYLAT = 'K1' ORDER BY 1"),
              (std::vector<std::string>{"MB+I", "MB-I"}));
    EXPECT_DOUBLE_EQ(onHand("A002", "1"), sent - 2);
    EXPECT_DOUBLE_EQ(onHand("A002", "3"), received + 2);
}

// The version to activate is read again under its lock: the list may show a received
// transfer's first version after the transfer was stored again (both sides of version 1
// retired, inactive as well). Nothing is activated or posted, and the user is told; the
// version in force is activated as usual, once.
TEST_F(RkoziTest, ActivationTakesOnlyTheReceivedVersionInForce) {
    stock::RegisterStockServices();
    td.TransfersInactive = true;
    const std::string p1 = StoreMovement(td, "MR-", "2", day("03.01"), {{"1", "A001", 3, 10}});
    ASSERT_EQ(StoreMovement(td, "MR-", "2", day("03.01"), {{"1", "A001", 4, 10}}, {}, p1, 2), p1);
    const double sent = onHand("A001", "1"), received = onHand("A001", "2");
    struct Case {
        int version;
        bool activated;
        double sent, received;  // the on-hand change of both warehouses after the case
    };
    const Case cases[] = {
        {1, false, 0, 0},  // retired by version 2
        {2, true, 0, 4},   // in force: received, its sending side moved already
        {1, false, 0, 4},  // still retired after version 2 was received
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        messages.clear();
        const std::vector<std::string> before = allRows();
        EXPECT_EQ(stock::ActivateReceivedDocument(td, "MR+", p1, c.version), c.activated);
        if (!c.activated) {
            EXPECT_EQ(allRows(), before);
            EXPECT_EQ(messages,
                      std::vector<std::string>{"A " + p1 + " bizonylatot időközben feldolgozták."});
        }
        EXPECT_DOUBLE_EQ(onHand("A001", "1"), sent + c.sent);
        EXPECT_DOUBLE_EQ(onHand("A001", "2"), received + c.received);
    }
    EXPECT_EQ(column("SELECT TIPUS || VERZIO || AKTIV || COALESCE(FOGLALT, '') FROM FORGFEJ "
                     "WHERE BIZONYLAT = '" +
                     p1 + "' ORDER BY 1"),
              (std::vector<std::string>{"MR+1N", "MR+2I", "MR-1N", "MR-2I"}));
    // Version 2 has no inactive line left, whatever the retired one holds.
    const stock::ActivationPrompt again = stock::ActivationPromptOf(td, "MR+", p1, 2);
    EXPECT_FALSE(again.ask);
    EXPECT_EQ(again.text, "A " + p1 + " sz. raktárközi átvétel bizonylat minden sora már aktív");
}

class RkoziRequestsTest : public RkoziTest {
  protected:
    RkoziRequestsTest() {
        stock::RegisterStockServices();
        // Warehouse 2 asks for goods; warehouse 1 sends them, received inactive as the company's
        // setting has transfers arrive.
        i1 = StoreMovement(td, "MRI", "2", day("03.01"),
                           {{"2", "A001", 4, 100}, {"2", "A002", 6, 50}});
        i2 = StoreMovement(td, "MRI", "2", day("03.01"), {{"2", "A001", 10, 100}});
        i3 = StoreMovement(td, "MRI", "2", day("03.01"), {{"2", "B001", 3, 20}});
        td.TransfersInactive = true;
        p1 = StoreMovement(td, "MR-", "2", day("03.01"),
                           {{"1", "A001", 4, 100},
                            {"1", "A001", 5, 100},
                            {"1", "A002", 6, 50},
                            {"1", "B001", 3, 20}},
                           {{"EREDET", "MRI " + i1 + " " + i2 + " " + i3 + " " + i1}});
        // No routine activates one line of a received transfer: B001's is set active here, as
        // received already; it takes nothing off the requests.
        exec("UPDATE FORGSOR SET AKTIV = 'I' WHERE TIPUS = 'MR+' AND ARUKOD = 'B001'");
    }
    std::string i1, i2, i3, p1;
};

TEST_F(RkoziRequestsTest, ReceivedLinesConsumeTheRequestsAndRemaindersLiveOn) {
    EXPECT_EQ(stock::RequestNumbersOf("MRI " + i1 + " " + i2 + " " + i3 + " " + i1, "MRI",
                                      td.DocNumberWidth),
              (std::vector<std::string>{i1, i2, i3}));
    EXPECT_EQ(stock::RequestNumbersOf("  MRI  ", "MRI", td.DocNumberWidth),
              std::vector<std::string>{});
    const double a1 = onHand("A001", "1"), a2 = onHand("A001", "2"), b2 = onHand("A002", "2"),
                 c2 = onHand("B001", "2");
    EXPECT_EQ(stock::ActivationPromptOf(td, "MR+", p1, 1).text,
              "Biztos, hogy aktiválja a" + p1 + " sz. raktárközi átvétel bizonylatot?");
    ASSERT_TRUE(stock::ActivateReceivedDocument(td, "MR+", p1, 1));

    // The first received A001 line takes I1's 4, the second 5 of I2's 10.
    EXPECT_EQ(
        column("SELECT BIZONYLAT || '/' || VERZIO || AKTIV FROM FORGFEJ WHERE TIPUS = "
               "'MRI' ORDER BY BIZONYLAT, VERZIO"),
        (std::vector<std::string>{i1 + "/1N", i2 + "/1N", i2 + "/2I", i3 + "/1N", i3 + "/2I"}));
    EXPECT_EQ(column("SELECT BIZONYLAT || '|' || ARUKOD || '|' || CAST(MENNYISEG AS INTEGER) || "
                     "'|' || CAST(NETTO AS INTEGER) || '|' || AKTIV FROM FORGSOR WHERE TIPUS = "
                     "'MRI' AND VERZIO = 2 ORDER BY BIZONYLAT"),
              (std::vector<std::string>{i2 + "|A001|5|500|I", i3 + "|B001|3|60|I"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM FORGSOR WHERE TIPUS = 'MRI' AND VERZIO = 1 AND "
                    "AKTIV = 'I'"),
              "0");
    EXPECT_DOUBLE_EQ(std::stod(value("SELECT NETTOFT FROM FORGFEJ WHERE TIPUS = 'MRI' AND "
                                     "VERZIO = 2 AND BIZONYLAT = '" +
                                     i2 + "'")),
                     500);
    EXPECT_DOUBLE_EQ(onHand("A001", "2"), a2 + 9);
    EXPECT_DOUBLE_EQ(onHand("A002", "2"), b2 + 6);
    EXPECT_DOUBLE_EQ(onHand("B001", "2"), c2);
    EXPECT_DOUBLE_EQ(onHand("A001", "1"), a1);
    EXPECT_EQ(stock::ActivationPromptOf(td, "MR+", p1, 1).ask, false);
}

// A request of 1.1 received in two lines of 1 and 0.1 is received whole: what binary arithmetic
// leaves of 1.1 - 1 - 0.1 is no goods, and no remainder version is made of it.
TEST_F(RkoziRequestsTest, ARequestReceivedInFractionsLeavesNoRemainderOfNothing) {
    const std::string request =
        StoreMovement(td, "MRI", "2", day("03.02"), {{"2", "A002", 1.1, 50}});
    const std::string received =
        StoreMovement(td, "MR-", "2", day("03.02"), {{"1", "A002", 1, 50}, {"1", "A002", 0.1, 50}},
                      {{"EREDET", "MRI " + request}});
    ASSERT_TRUE(stock::ActivateReceivedDocument(td, "MR+", received, 1));
    EXPECT_EQ(column("SELECT VERZIO || AKTIV FROM FORGFEJ WHERE TIPUS = 'MRI' AND BIZONYLAT = '" +
                     request + "' ORDER BY VERZIO"),
              std::vector<std::string>{"1N"});
}

// Two received transfers fulfil one request, activated at once on two workstations: the other
// one's activation has served the whole request and not yet committed when this one reads it.
// This one waits for it where it reads the request, under its lock, and goes on with what the
// other left: it is activated, not stopped by the other's change of the request's rows, and
// revives no remainder of a request already served.
TEST_F(RkoziRequestsTest, ARequestServedMeanwhileElsewhereKeepsNoRemainder) {
    const std::string request = StoreMovement(td, "MRI", "2", day("03.02"), {{"2", "A002", 6, 50}});
    const std::string received = StoreMovement(td, "MR-", "2", day("03.02"), {{"1", "A002", 2, 50}},
                                               {{"EREDET", "MRI " + request}});
    core::Td other;
    other.db1.setSettings(database.settings());
    other.db1.connect();
    bool activated = false;
    std::exception_ptr failure;
    {
        db::Transaction elsewhere(other.db1);
        for (const char* table : {"FORGFEJ", "FORGSOR"})
            db::Statement(other.db1, std::string("UPDATE ") + table +
                                         " SET AKTIV = 'N' WHERE TIPUS = 'MRI' AND BIZONYLAT = '" +
                                         request + "'")
                .execute();
        std::thread here([&] {
            try {
                activated = stock::ActivateReceivedDocument(td, "MR+", received, 1);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        elsewhere.commit();
        here.join();
    }
    if (failure) std::rethrow_exception(failure);
    EXPECT_TRUE(activated);
    EXPECT_EQ(column("SELECT VERZIO || AKTIV FROM FORGFEJ WHERE TIPUS = 'MRI' AND BIZONYLAT = '" +
                     request + "' ORDER BY VERZIO"),
              std::vector<std::string>{"1N"});
}

// Two workstations whose lists showed the transfer inactive: the second activation finds it
// active under its lock and leaves it and the requests' remainders as the first left them.
TEST_F(RkoziRequestsTest, ADocumentActivatedMeanwhileIsNotActivatedAgain) {
    ASSERT_TRUE(stock::ActivateReceivedDocument(td, "MR+", p1, 1));
    const std::vector<std::string> before = allRows();
    messages.clear();
    EXPECT_FALSE(stock::ActivateReceivedDocument(td, "MR+", p1, 1));
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(messages, std::vector<std::string>{"A " + p1 +
                                                 " sz. raktárközi átvétel bizonylat minden sora "
                                                 "már aktív"});
}

TEST_F(RkoziRequestsTest, AFailureHalfWayLeavesEveryRow) {
    failWhen("FORGFEJ", "INSERT", "NEW.TIPUS = 'MRI'");
    const std::vector<std::string> before = allRows();
    EXPECT_ANY_THROW(stock::ActivateReceivedDocument(td, "MR+", p1, 1));
    EXPECT_EQ(allRows(), before);
}

TEST_F(RkoziRequestsTest, ALockedDocumentIsNotActivated) {
    exec("UPDATE FORGFEJ SET FOGLALT = 'XY 2026.01.01 10:00' WHERE TIPUS = 'MR+'");
    const std::vector<std::string> before = allRows();
    EXPECT_FALSE(stock::ActivateReceivedDocument(td, "MR+", p1, 1));
    EXPECT_EQ(allRows(), before);
    EXPECT_FALSE(messages.empty());
}

// ---- requalification

// A request is turned into an order as it stands when the order is made, read under its lock:
// the list may show a version that a received transfer has since taken goods off (what is
// still missing living on as its next version) or that another workstation has turned into
// an order already. Such a version is refused and nothing is written.
TEST_F(RkoziRequestsTest, RequalificationTakesOnlyARequestVersionStillInForce) {
    // The requalification panel holds I2's first version with the form's lock while the
    // transfer is received elsewhere.
    ASSERT_TRUE(core::SetDocLock(td, true, "MRI", i2, 1));
    ASSERT_TRUE(stock::ActivateReceivedDocument(td, "MR+", p1, 1));
    // The remainder starts free of the lock its first version was held with.
    EXPECT_EQ(value("SELECT COALESCE(FOGLALT, '') FROM FORGFEJ WHERE TIPUS = 'MRI' AND "
                    "BIZONYLAT = '" +
                    i2 + "' AND VERZIO = 2"),
              "");
    ASSERT_FALSE(stock::RequalifyRequest(td, i3, 2).empty());

    struct Case {
        std::string number;
        int version;
        double ordered;  // the order's quantity; 0 when refused
        const char* why;
    };
    const Case cases[] = {
        {i1, 1, 0, "received whole"},
        {i2, 1, 0, "5 of its 10 received, held by the panel"},
        {i3, 2, 0, "turned into an order already"},
        {i2, 2, 5, "the remainder in force"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number + "/" + std::to_string(c.version) + " " + c.why);
        messages.clear();
        const std::vector<std::string> before = allRows();
        const std::string order = stock::RequalifyRequest(td, c.number, c.version);
        if (c.ordered == 0) {
            EXPECT_EQ(order, "");
            EXPECT_EQ(allRows(), before);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages.back(), "A " + c.number + " bizonylatot időközben feldolgozták.");
            continue;
        }
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(value("SELECT SUM(MENNYISEG) FROM FORGSOR WHERE TIPUS = 'EBR' AND "
                        "BIZONYLAT = '" +
                        order + "'"),
                  value("SELECT CAST(" + std::to_string(c.ordered) +
                        " AS DOUBLE PRECISION) FROM RDB$DATABASE"));
    }
    EXPECT_EQ(column("SELECT EREDET FROM FORGFEJ WHERE TIPUS = 'EBR' ORDER BY EREDET"),
              (std::vector<std::string>{i2, i3}));
}

TEST_F(RkoziTest, RequalifiedRequestBecomesAnOrderOfTheWarehouseCustomer) {
    exec("UPDATE SZ_RAKTAR SET UGYFELKOD = 'V000001' WHERE KOD = '3'");
    for (const std::string warehouse : {"2", "3"}) {
        const std::string request = StoreMovement(
            td, "MRI", warehouse, day("03.01"),
            {{warehouse, "A001", 2, 10}, {warehouse, "A002", 1, 5}}, {{"UGYFELIRSZ", "1111"}});
        int steps = 0;
        const std::string order = stock::RequalifyRequest(td, request, 1, [&] { ++steps; });
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(steps, 2);
        const std::string where =
            " FROM FORGFEJ WHERE TIPUS = 'EBR' AND BIZONYLAT = '" + order + "'";
        EXPECT_EQ(
            value("SELECT UGYFELKOD || '|' || UGYFELNEV || '|' || EREDET || '|' || "
                  "COALESCE(UGYFELIRSZ, '') || '|' || TELEPHELY || '|' || NYOMTPELD" +
                  where),
            (warehouse == "2" ? "9999999|KP|" : "V000001|Alfa Építő Kft.|") + request + "||01|1");
        EXPECT_EQ(column("SELECT RAKTAR || ARUKOD FROM FORGSOR WHERE TIPUS = 'EBR' AND "
                         "BIZONYLAT = '" +
                         order + "' ORDER BY TETELSOR"),
                  (std::vector<std::string>{"1A001", "1A002"}));
        EXPECT_EQ(value("SELECT AKTIV || '|' || RENDELESSZ || '|' || SORS FROM FORGFEJ WHERE "
                        "TIPUS = 'MRI' AND BIZONYLAT = '" +
                        request + "'"),
                  "N|" + order + "|-> EBR " + order);
        EXPECT_EQ(value("SELECT COUNT(*) FROM FORGSOR WHERE TIPUS = 'MRI' AND BIZONYLAT = '" +
                        request + "' AND AKTIV = 'I'"),
                  "0");
    }
}

TEST_F(RkoziTest, RequalificationWithoutTypeOrNumberLeavesTheRequest) {
    const std::string q1 = StoreMovement(td, "MRI", "2", day("03.01"), {{"2", "A001", 2, 10}});
    const std::string kind = value("SELECT SORSZAM FROM SZ_BIZTIP WHERE KOD = 'EBR'");
    exec("UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES ('" + kind +
         "', '" + td.WorkingYear + "', '" + td.SiteCode +
         "', 1, 999999999) MATCHING (FAJTA, EV, "
         "TELEPHELY)");
    std::vector<std::string> before = allRows();
    EXPECT_EQ(stock::RequalifyRequest(td, q1, 1), "");
    EXPECT_EQ(allRows(), before);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Nem tudok kódot generálni!");

    exec("UPDATE SZ_BIZTIP SET KOD = 'EBQ' WHERE KOD = 'EBR'");
    before = allRows();
    EXPECT_EQ(stock::RequalifyRequest(td, q1, 1), "");
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(messages.back(), "Nincs ilyen kód: EBR");
}

TEST_F(RkoziTest, ARequalificationFailedHalfWayLeavesRequestAndCounter) {
    const std::string q1 = StoreMovement(td, "MRI", "2", day("03.01"), {{"2", "A001", 2, 10}});
    failWhen("FORGFEJ", "UPDATE", "NEW.TIPUS = 'MRI' AND NEW.AKTIV = 'N'");
    const std::vector<std::string> before = allRows();
    EXPECT_ANY_THROW(stock::RequalifyRequest(td, q1, 1));
    EXPECT_EQ(allRows(), before);
    EXPECT_EQ(value("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'EBR' AND EREDET = '" + q1 + "'"),
              "0");
}

// ---- consignment invoicing

class RkoziInvoiceTest : public RkoziTest {
  protected:
    RkoziInvoiceTest() {
        // Placements from warehouse 3 into 1, each stored with its receiving side.
        const auto place = [this](const std::string& base) {
            return StoreMovement(td, "MB-", "1", day("03.01"), {{"3", "A001", 1, 10}},
                                 {{"ALAPBIZSZ", base}});
        };
        b1 = place("");
        b2 = place("");
        b3 = place("");
        // v1 returns b1; v2 did so for b2 but was cancelled by the pair's storno.
        v1 = place(b1);
        v2 = place(b2);
        storno = documents::StornoTransferDocument(td, "MB-", v2, 1, "");
        EXPECT_EQ(documents::StornoTransferDocument(td, "MB+", v2, 1, storno), storno);
        // The store activates what it stores: b2's placement is set inactive here.
        exec("UPDATE FORGFEJ SET AKTIV = 'N' WHERE BIZONYLAT = '" + b2 + "' AND TIPUS = 'MB-'");
    }
    std::vector<std::string> marks() {
        return column(
            "SELECT TIPUS || BIZONYLAT || '|' || AKTIV || '|' || COALESCE(SZAMLASZAM, "
            "'') || '|' || COALESCE(SORS, '') FROM FORGFEJ WHERE TIPUS STARTING WITH "
            "'MB' ORDER BY BIZONYLAT, TIPUS");
    }
    std::string b1, b2, b3, v1, v2, storno;
};

TEST_F(RkoziInvoiceTest, MarksTheDocumentsTheirPairsAndTheirReturns) {
    const std::vector<std::string> before = marks();
    stock::MarkConsignmentInvoiced(td, "MB+", "MB-", {b1, b2}, "EBN", "SZ1");
    const std::string mark = "|I|SZ1|-> EBN SZ1";
    std::vector<std::string> expected = {"MB+" + b1 + mark, "MB-" + b1 + mark, "MB+" + b2 + mark,
                                         "MB-" + b2 + mark, "MB+" + v1 + mark, "MB-" + v1 + mark};
    // b3, the cancelled return and its storno keep what they had.
    for (const std::string& row : before)
        for (const std::string& number : {b3, v2, storno})
            if (row.substr(3, number.size() + 1) == number + "|") expected.push_back(row);
    std::sort(expected.begin(), expected.end(), [](const std::string& l, const std::string& r) {
        return l.substr(3) + l.substr(0, 3) < r.substr(3) + r.substr(0, 3);
    });
    EXPECT_EQ(marks(), expected);
    EXPECT_EQ(before.size(), 12u);
    EXPECT_NE(std::find(before.begin(), before.end(), "MB-" + b2 + "|N||"), before.end());
}

// A placement changed after it was stored: only its version in force, the latest, is marked
// invoiced; the earlier version keeps what it had on both sides.
TEST_F(RkoziInvoiceTest, AChangedPlacementIsMarkedInItsVersionInForceOnly) {
    EXPECT_EQ(StoreMovement(td, "MB-", "1", day("03.02"), {{"3", "A001", 2, 10}}, {}, b3, 2), b3);
    // The earlier version is set inactive here, as a replaced version stands: the store keeps a
    // placement's earlier version in force, so no routine leaves it so.
    exec("UPDATE FORGFEJ SET AKTIV = 'N' WHERE BIZONYLAT = '" + b3 + "' AND VERZIO = 1");
    const std::string versions =
        "SELECT TIPUS || VERZIO || '|' || AKTIV || '|' || COALESCE(SZAMLASZAM, '') FROM FORGFEJ "
        "WHERE BIZONYLAT = '" + b3 + "' AND TIPUS STARTING WITH 'MB' ORDER BY TIPUS, VERZIO";
    stock::MarkConsignmentInvoiced(td, "MB+", "MB-", {b3}, "EBN", "SZ2");
    EXPECT_EQ(column(versions), (std::vector<std::string>{"MB+1|N|", "MB+2|I|SZ2", "MB-1|N|",
                                                          "MB-2|I|SZ2"}));
}

// Goods the consignee gave back of a placement (through the return form on its receipt): the
// pair's storno of the placement is refused, naming the return, and leaves every document and
// the book stock as they were; once the return is cancelled, the placement is cancelled too.
TEST_F(RkoziTest, APlacementGivenBackOfIsCancelledOnlyAfterItsReturn) {
    const std::string placed = StoreMovement(td, "MB-", "1", day("03.01"), {{"3", "K001", 4, 2100}});
    const std::string line = value("SELECT MIN(TETELSOR) FROM FORGSOR WHERE TIPUS = 'MB+' AND "
                                   "BIZONYLAT = '" + placed + "'");
    const std::string back =
        StoreReturnOfLines(td, "MB+", placed, "BEBIZO", {{std::stoi(line), 1.5}}, day("03.05"));
    ASSERT_FALSE(back.empty());
    const auto pairStorno = [this](const std::string& number) {
        return stock::StornoDocumentPair(
            td, "MB-", "MB+", number, 1,
            [](core::Td& t, const std::string& type, const std::string& n, int v,
               const std::string& given) {
                return documents::StornoTransferDocument(
                    t, type, n, v, given, documents::TransferStornoScope::CallerTransaction);
            });
    };
    const std::string stock =
        "SELECT ARUKOD || '|' || RAKTAR || '|' || ZAROMENNY || '|' || ZAROERT FROM KESZLET "
        "WHERE ARUKOD = 'K001' ORDER BY RAKTAR";
    const std::vector<std::string> rows = allRows(), book = column(stock);
    EXPECT_EQ(pairStorno(placed), "-1");
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("visszárut készítettek róla: " + back), std::string::npos)
        << messages.back();
    EXPECT_EQ(allRows(), rows);
    EXPECT_EQ(column(stock), book);
    // The return's own pair first, then the placement.
    EXPECT_NE(pairStorno(back), "-1");
    EXPECT_NE(pairStorno(placed), "-1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM FORGFEJ WHERE BIZONYLAT IN ('" + placed + "', '" + back +
                    "') AND TIPUS STARTING WITH 'MB' AND STORNOJEL = 'X'"),
              "4");
}

TEST_F(RkoziInvoiceTest, AFailureHalfWayLeavesEveryDocument) {
    failWhen("FORGFEJ", "UPDATE", "NEW.BIZONYLAT = '" + v1 + "' AND NEW.TIPUS = 'MB+'");
    const std::vector<std::string> before = marks();
    EXPECT_ANY_THROW(stock::MarkConsignmentInvoiced(td, "MB+", "MB-", {b1, b2}, "EBN", "SZ1"));
    EXPECT_EQ(marks(), before);
}

}  // namespace

}  // namespace zerib::test
