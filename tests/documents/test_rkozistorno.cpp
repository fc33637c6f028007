// The storno of transfers of the demo company (A001: 40 pieces at 3000 in warehouse 1) from
// warehouse 1 to 2: the refusals, both sides under one number, the dates kept or not, and the
// faults that must leave nothing of a storno behind. The stock subsystem's rebuild is the
// real one; quantities on hand are the stock triggers'.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/altproc.h"
#include "core/doclock.h"
#include "core/stockservices.h"
#include "documents/rkozistorno.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "stock/rkozi.h"
#include "stock/stockregistration.h"

using namespace zerib;
using documents::StornoTransferDocument;
using documents::TransferStornoScope;
using Rows = std::vector<std::string>;

namespace {

class TransferStornoTest : public test::NumberingFixture {
  protected:
    TransferStornoTest() {
        td.WorkingYear = year;
        td.LoginUserCode = "ADM";
        td.ProgramVersion = "T1";
        saved_ = core::stockServices();
        stock::RegisterStockServices();
    }
    ~TransferStornoTest() override { core::stockServices() = saved_; }

    // Both sides of a transfer of 5 pieces of A001, with an end-value item each, in the version
    // given, and their book stock posted.
    void transfer(const std::string& number, const std::string& headerColumns = "",
                  const std::string& headerValues = "", int version = 1) {
        const std::string v = std::to_string(version);
        for (const auto& [type, warehouse] : {std::pair{"MR-", "1"}, std::pair{"MR+", "2"}}) {
            exec(std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, "
                             "EV, BIZKELT, TELJKELT, AFAKELT, SZAMLAKELT, RAKTAR") +
                 headerColumns + ") VALUES ('" + type + "', '" + number + "', " + v +
                 ", 'I', 'N', '" + year + "', '" + date + "', '" + date + "', '" + vatDate +
                 "', '" + date + "', '" + warehouse + "'" + headerValues + ")");
            exec(std::string("INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, "
                             "ARUKOD, MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AKTIV, "
                             "ATAD) VALUES ('") +
                 type + "', '" + number + "', " + v + ", 10, '" + warehouse +
                 "', 'A001', 5, 3000, '27', 0.27, 15000, 'I', 3)");
            exec(std::string("INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, "
                             "AFAKULCS, AFASZORZO) VALUES ('") +
                 type + "', '" + number + "', " + v + ", 'KK', 500, 500, '27', 0.27)");
        }
        for (const char* warehouse : {"1", "2"})
            core::RebuildBookStock(td, "A001", "A001", warehouse, "", "KESZLET", "", "");
    }
    // A trigger that fails every end-value item written for a type.
    void failEndValueItemsOf(const std::string& type) {
        ddl("CREATE EXCEPTION E_STORNO_TESZT 'end-value item refused'");
        ddl("CREATE TRIGGER T_STORNO_TESZT FOR FORGVEG BEFORE INSERT AS BEGIN IF (NEW.TIPUS = '" +
            type + "') THEN EXCEPTION E_STORNO_TESZT; END");
    }

    std::string one(const std::string& sql) {
        const Rows v = column(sql);
        return v.empty() ? "<none>" : v.front();
    }
    std::string header(const std::string& type, const std::string& number,
                       const std::string& columns) {
        return one("SELECT " + columns + " FROM FORGFEJ WHERE TIPUS = '" + type +
                   "' AND BIZONYLAT = '" + number + "' AND VERZIO = 1");
    }
    // On hand, book quantity and book value of A001 in the warehouse.
    std::string stock(const std::string& warehouse) {
        return one(
            "SELECT CAST(COALESCE(RAKTARON, 0) AS INTEGER) || '/' || CAST(COALESCE(ZAROMENNY, 0) "
            "AS INTEGER) || '/' || CAST(COALESCE(ZAROERT, 0) AS INTEGER) FROM KESZLET WHERE "
            "ARUKOD = 'A001' AND RAKTAR = '" +
            warehouse + "'");
    }
    // Every storno, mark and lock of the transfers.
    Rows documents() {
        return column(
            "SELECT TIPUS || ' ' || BIZONYLAT || ' ' || STORNOJEL || ' ' || "
            "COALESCE(NULLIF(STORNOBIZ, "
            "''), '-') || ' ' || COALESCE(ALAPBIZSZ, '-') || ' ' || COALESCE(NULLIF(FOGLALT, ''), "
            "'free') FROM FORGFEJ WHERE TIPUS STARTING WITH 'MR' ORDER BY TIPUS, BIZONYLAT");
    }
    // Both sides under one number, as the transfer list cancels them: the pair routine locks
    // both, and each side's storno joins the pair's transaction.
    std::string cancelPair(const std::string& number, int version = 1) {
        return stock::StornoDocumentPair(
            td, "MR-", "MR+", number, version,
            [](core::Td& td, const std::string& type, const std::string& doc, int v,
               const std::string& given) {
                return StornoTransferDocument(td, type, doc, v, given,
                                              TransferStornoScope::CallerTransaction);
            });
    }

    std::string year = core::TodayText().substr(0, 4);
    std::string date = year + ".01.02";
    std::string vatDate = year + ".01.05";
    core::StockServices saved_;
};

TEST_F(TransferStornoTest, BothSidesAreCancelledUnderOneNumber) {
    transfer("R1");
    EXPECT_EQ(stock("1"), "35/35/105000");
    EXPECT_EQ(stock("2"), "5/5/15000");
    answers = {0};
    const std::string storno = StornoTransferDocument(td, "MR-", "R1", 1, "");
    ASSERT_NE(storno, "-1") << testing::PrintToString(messages);
    EXPECT_EQ(questions, Rows{"MR- R1\rStornózza a bizonylatot?"});
    EXPECT_EQ(StornoTransferDocument(td, "MR+", "R1", 1, storno), storno);
    EXPECT_EQ(questions.size(), 1u) << "the second side is not asked";
    EXPECT_EQ(counter("RKOZI-").last, 1);
    EXPECT_EQ(documents(),
              (Rows{"MR+ " + storno + " S - R1 free", "MR+ R1 X " + storno + " - free",
                    "MR- " + storno + " S - R1 free", "MR- R1 X " + storno + " - free"}));
    for (const char* type : {"MR-", "MR+"}) {
        EXPECT_EQ(one(std::string("SELECT COUNT(*) || ' ' || SUM(MENNYISEG) FROM FORGSOR WHERE "
                                  "TIPUS = '") +
                      type + "' AND BIZONYLAT = '" + storno + "' AND VERZIO = 1 AND ATAD = 0"),
                  "1 5.000000000000000")
            << type;
        EXPECT_EQ(one(std::string("SELECT KOD FROM FORGVEG WHERE TIPUS = '") + type +
                      "' AND BIZONYLAT = '" + storno + "'"),
                  "KK");
        EXPECT_EQ(header(type, storno, "NYOMTPELD || JUZER || VERSION || SORSZAM"),
                  std::string("1ADMT1") + (std::string(type) == "MR-" ? "1" : "0"));
    }
    EXPECT_EQ(stock("1"), "40/40/120000");
    EXPECT_EQ(stock("2"), "0/0/0");
}

TEST_F(TransferStornoTest, RefusalsLeaveTheDocumentAsItWas) {
    struct Case {
        const char* name;
        std::string mark, ev, closing;
        std::vector<int> answers;
        Rows messages;
    };
    const std::string lastYear = std::to_string(std::stoi(year) - 1);
    const Case cases[] = {
        {"cancelled", "X", year, "", {}, {"Stornózott bizonylatot nem lehet stornózni."}},
        {"storno", "S", year, "", {}, {"Stornó bizonylatot nem lehet stornózni."}},
        {"unknown mark", "Q", year, "", {}, {"Ismeretlen stornó jel:Q:"}},
        {"last year", "N", lastYear, "", {}, {"Csak idei bizonylatot stornózhat."}},
        {"closing date", "N", year, date, {}, {"Lezárt időszak bizonylata nem stornózható."}},
        {"declined", "N", year, "", {1}, {}},
    };
    transfer("R2");
    for (const Case& c : cases) {
        exec("UPDATE FORGFEJ SET STORNOJEL = '" + c.mark + "', EV = '" + c.ev + "'");
        exec("UPDATE CEG SET ZARAS = '" + c.closing + "'");
        core::Td::ReopenQuery(td.q_ceg);
        messages.clear();
        questions.clear();
        answers = c.answers;
        EXPECT_EQ(StornoTransferDocument(td, "MR-", "R2", 1, ""), "-1") << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(questions.size(), c.answers.size()) << c.name;
        EXPECT_EQ(header("MR-", "R2", "STORNOJEL || COALESCE(FOGLALT, 'free')"), c.mark + "free")
            << c.name;
        EXPECT_EQ(one("SELECT COUNT(*) FROM FORGFEJ WHERE BIZONYLAT <> 'R2'"), "0") << c.name;
        EXPECT_EQ(counter("RKOZI-").last, 0) << c.name;
    }
}

// With the company's STORNOREGI 'I' the storno keeps the fulfilment and VAT dates of the
// cancelled transfer; otherwise every date is today.
TEST_F(TransferStornoTest, TheDatesFollowTheCompanysSetting) {
    const std::string today = core::TodayText();
    struct Case {
        const char* setting;
        std::string dates;
    };
    const Case cases[] = {
        {"I", date + " " + vatDate + " " + vatDate.substr(0, 7) + " " + today + " " + date},
        {"N", today + " " + today + " " + today.substr(0, 7) + " " + today + " " + today},
    };
    int n = 0;
    for (const Case& c : cases) {
        exec(std::string("UPDATE CEG SET STORNOREGI = '") + c.setting + "'");
        core::Td::ReopenQuery(td.q_ceg);
        const std::string number = "D" + std::to_string(++n);
        transfer(number);
        const std::string storno = StornoTransferDocument(td, "MR-", number, 1, "S" + number);
        ASSERT_EQ(storno, "S" + number) << c.setting;
        EXPECT_EQ(header("MR-", storno,
                         "TELJKELT || ' ' || AFAKELT || ' ' || AFAHONAP || ' ' || SZAMLAKELT || "
                         "' ' || FIZHATIDO"),
                  c.dates)
            << c.setting;
    }
}

// A failure after the lines were copied takes the whole storno back: no storno, no mark, the
// number not used, the lock released, the stock as it was, and the user told.
TEST_F(TransferStornoTest, AFaultTakesTheWholeStornoBack) {
    transfer("R3");
    failEndValueItemsOf("MR-");
    answers = {0};
    EXPECT_EQ(StornoTransferDocument(td, "MR-", "R3", 1, ""), "-1");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(documents(), (Rows{"MR+ R3 N - - free", "MR- R3 N - - free"}));
    EXPECT_EQ(counter("RKOZI-").last, 0);
    EXPECT_EQ(stock("1"), "35/35/105000");
}

// The transfer list cancels both sides in one transaction of its own: both stornos or none.
TEST_F(TransferStornoTest, BothSidesInTheCallersTransaction) {
    transfer("R4");
    answers = {0};
    const std::string storno = cancelPair("R4");
    ASSERT_NE(storno, "-1") << testing::PrintToString(messages);
    EXPECT_EQ(documents(),
              (Rows{"MR+ " + storno + " S - R4 free", "MR+ R4 X " + storno + " - free",
                    "MR- " + storno + " S - R4 free", "MR- R4 X " + storno + " - free"}));
    EXPECT_EQ(counter("RKOZI-").last, 1);
    EXPECT_EQ(stock("1"), "40/40/120000");
    EXPECT_EQ(stock("2"), "0/0/0");
}

TEST_F(TransferStornoTest, ASecondSideThatFailsLeavesBothSidesAsTheyWere) {
    transfer("R5");
    failEndValueItemsOf("MR+");
    answers = {0};
    // The failure reaches the list, which shows it; the locks are released.
    EXPECT_ANY_THROW(cancelPair("R5"));
    EXPECT_EQ(documents(), (Rows{"MR+ R5 N - - free", "MR- R5 N - - free"}));
    EXPECT_EQ(counter("RKOZI-").last, 0);
    EXPECT_EQ(stock("1"), "35/35/105000");
    EXPECT_EQ(stock("2"), "5/5/15000");
}

// A counter document another user holds: neither side is cancelled, the user is told.
TEST_F(TransferStornoTest, ALockedCounterDocumentCancelsNeither) {
    transfer("R6");
    exec("UPDATE FORGFEJ SET FOGLALT = 'XY 2026.01.01 10:00' WHERE TIPUS = 'MR+'");
    EXPECT_EQ(cancelPair("R6"), "-1");
    EXPECT_FALSE(messages.empty());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(documents(), (Rows{"MR+ R6 N - - XY 2026.01.01 10:00", "MR- R6 N - - free"}));
    EXPECT_EQ(counter("RKOZI-").last, 0);
    EXPECT_EQ(stock("2"), "5/5/15000");
}

// A modified transfer: both sides are in force in their second version, and the pair's storno
// cancels that version of each, the receiving side's stock given back too.
TEST_F(TransferStornoTest, AModifiedPairIsCancelledInTheVersionInForce) {
    for (const char* type : {"MR-", "MR+"})
        exec(std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV) "
                         "VALUES ('") +
             type + "', 'R7', 1, 'N', 'N', '" + year + "')");
    transfer("R7", "", "", 2);
    answers = {0};
    const std::string storno = cancelPair("R7", 2);
    ASSERT_NE(storno, "-1") << testing::PrintToString(messages);
    for (const char* type : {"MR-", "MR+"}) {
        EXPECT_EQ(header(type, storno, "ALAPBIZSZ"), "R7") << type;
        EXPECT_EQ(one(std::string("SELECT SUM(MENNYISEG) FROM FORGSOR WHERE TIPUS = '") + type +
                      "' AND BIZONYLAT = '" + storno + "'"),
                  "5")
            << type;
        EXPECT_EQ(one(std::string("SELECT STORNOJEL FROM FORGFEJ WHERE TIPUS = '") + type +
                      "' AND BIZONYLAT = 'R7' AND VERZIO = 2"),
                  "X")
            << type;
    }
    EXPECT_EQ(stock("1"), "40/40/120000");
    EXPECT_EQ(stock("2"), "0/0/0");
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE FOGLALT <> ''"), Rows{"0"});
}

}  // namespace
