// What reaches a site while its year-end closing is unfinished, and after it: a bank item
// entered and the other site's change scripts received. The closing runs as a program of its
// own (this test program started again on the one test that runs a closing), killed where a
// closing is cut short by a power failure; a second program goes on with it. The other site is
// a second copy of the stored history, storing and sending through its own routines.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/evzaras.h"
#include "core/evzarassteps.h"
#include "exchange/adatkuldes.h"
#include "exchange/torzsimport.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "stock/keszgen.h"
#include "stock/stockregistration.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "testdb.h"

extern char** environ;

namespace zerib::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildDatabase = "ZERIB_CLOSING_DATABASE";
constexpr const char* kChildFolder = "ZERIB_CLOSING_FOLDER";
constexpr const char* kChildKillAt = "ZERIB_CLOSING_KILL_AT";

// The closing of the database in a program of its own, killed as it names step killAt (0: run
// to its end). How the program ended, as waitpid tells it.
int closeInAProgramOfItsOwn(const fs::path& database, const fs::path& folder, int killAt) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    environment.push_back(std::string(kChildDatabase) + "=" + database.string());
    environment.push_back(std::string(kChildFolder) + "=" + folder.string());
    environment.push_back(std::string(kChildKillAt) + "=" + std::to_string(killAt));
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=YearEndInAProgramOfItsOwn.Closes";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// The session of a program started on the database: the company's working year, the
// administrator of the central site.
void settleStartedSession(core::Td& td) {
    db::Statement year(td.db1, "select AKTUALISEV from CEG");
    year.open();
    year.fetch();
    td.WorkingYear = text::trim(year.value(0).asString());
    year.close();
    td.SiteCode = "01";
    td.LoginUserName = "ADMIN";
    td.LoginUserCode = "ADM";
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
}

// Run only as the program the tests below start.
TEST(YearEndInAProgramOfItsOwn, Closes) {
    const char* file = std::getenv(kChildDatabase);
    if (!file) GTEST_SKIP() << "the closing program of the year-end arrival tests";
    const int killAt = std::atoi(std::getenv(kChildKillAt));
    const core::ExceptionReporterInstallation reporter(
        [](const db::Dataset*, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        });
    core::Td td;
    td.db1.setSettings(embeddedSettings(file));
    td.db1.connect();
    settleStartedSession(td);
    stock::RegisterStockServices();
    core::YearEndOptions options;
    options.ClosedYearFolder = std::getenv(kChildFolder);
    const std::string killPrefix = std::to_string(killAt) + ".";
    const core::YearEndResult result = core::RunYearEndClosing(
        td, options,
        {[&](const std::string& step) {
             if (killAt != 0 && step.rfind(killPrefix, 0) == 0) ::raise(SIGKILL);
         },
         [](int, int) {}});
    EXPECT_EQ(result.outcome, core::YearEndOutcome::Finished);
}

// Book and on-hand figures of a stock row.
struct Figures {
    double opening, openingValue, closing, closingValue, sold, onHand;
};

std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << f.opening << " / " << f.openingValue << " -> " << f.closing << " / "
              << f.closingValue << ", sold " << f.sold << ", on hand " << f.onHand;
}
bool operator==(const Figures& a, const Figures& b) {
    const auto near = [](double x, double y) { return std::abs(x - y) < 0.005; };
    return near(a.opening, b.opening) && near(a.openingValue, b.openingValue) &&
           near(a.closing, b.closing) && near(a.closingValue, b.closingValue) &&
           near(a.sold, b.sold) && near(a.onHand, b.onHand);
}

Figures figuresOf(db::Connection& c, const std::string& article, const std::string& warehouse) {
    db::Statement s(c,
                    "select NYITOMENNY, NYITOERT, ZAROMENNY, ZAROERT, ELADMENNY, RAKTARON from "
                    "KESZLET where ARUKOD = :a and RAKTAR = :r");
    s.setParam("a", article);
    s.setParam("r", warehouse);
    s.open();
    Figures f{};
    if (s.fetch())
        f = {s.value(0).asDouble(), s.value(1).asDouble(), s.value(2).asDouble(),
             s.value(3).asDouble(), s.value(4).asDouble(), s.value(5).asDouble()};
    s.close();
    return f;
}

std::string firstOf(db::Connection& c, const std::string& sql) {
    db::Statement s(c, sql);
    s.open();
    const std::string value = s.fetch() ? text::trim(s.value(0).asString()) : "<none>";
    s.close();
    return value;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return text::toUtf8(bytes.str(), text::CodePage::Windows1250);
}

class YearEndArrivals : public StoredHistoryTest {
  protected:
    YearEndArrivals() {
        other.db1.setSettings(otherDb.settings());
        other.db1.connect();
        // The sales invoices are handed over between the sites; what the history holds went
        // over before.
        db::Statement(other.db1, "update SZ_BIZTIP set KONYVATAD = 'I' where KOD = 'EBN'")
            .execute();
        otherDocs = std::make_unique<StoredDocuments>(other);
        send();
        year = history.year;
        next = std::to_string(std::stoi(year) + 1);
    }

    // One send of the other site: its file.
    std::string send() {
        exchange::AdatkuldesRequest request;
        request.folder = sent.path().string();
        request.at = text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 10, 20, ++sends);
        const exchange::AdatkuldesResult result = exchange::SendChanges(other, request);
        return result.files.empty() ? std::string() : result.files.back();
    }
    // An invoice of the other site selling B002 from the Győr warehouse, sent: the file. Paid
    // in cash (payMode "1") or by transfer.
    std::string sendSale(const std::string& date, double quantity,
                         const std::string& payMode = "2") {
        otherDocs->store({.type = "EBN", .customer = "V000003", .date = date, .payMode = payMode},
                         {{"B002", quantity, 5000, "2"}});
        const std::string file = send();
        EXPECT_FALSE(file.empty());
        return file;
    }
    exchange::TorzsimportResult receive(const std::string& file) {
        return exchange::ImportChangeScript(
            td, file, text::makeLocalTime(std::chrono::year{2026} / 12 / 12, 9, 0, ++receipts));
    }

    // The program ends and a program of its own runs the closing (killed at killAt); the
    // session starts again as a program started afterwards.
    int closeElsewhere(int killAt) {
        td.db1.disconnect();
        const int status = closeInAProgramOfItsOwn(database.file(), closedFolder(), killAt);
        td.db1.connect();
        settleStartedSession(td);
        return status;
    }
    fs::path closedFolder() const { return database.file().parent_path() / "lezart"; }
    std::string activeTriggers() {
        return firstOf(td.db1,
                       "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_INACTIVE = 0 and "
                       "RDB$TRIGGER_NAME in ('RKESZLET', 'RKESZLETMOD', 'RKESZLETTOR', "
                       "'KESZLETIRANY', 'KESZLETIRANYMOD')");
    }
    // The stock check of the article as its form runs it: the book replayed, then the counters.
    void checkStock(const std::string& article) {
        stock::RecomputeArticleStock(td, article, "", "");
        stock::RecountQuantityCounters(td, article, "");
    }

    TestDatabase otherDb{storedHistory().file};
    core::Td other;
    std::unique_ptr<StoredDocuments> otherDocs;
    TempDir sent;
    int sends = 0, receipts = 0;
    std::string year, next;
};

// A closing killed inside its document rewrite; the next start; a bank item of 31 March and the
// other site's invoice of 30 March (2 B002 out of the Győr warehouse's 5 at 4 000) stored in the
// old year, and the other site's invoice of the next year (it closed first: 1 B002) received;
// then the closing finished by another program. The year copy holds what the old year held when
// it was closed, the next year opens with the invoice of March and books the one of January; an
// invoice of the closed year the other site sends afterwards is refused with its year.
TEST_F(YearEndArrivals, WhatArrivesWhileTheClosingIsUnfinishedOrAfterItIsInTheRightYear) {
    // The other site: an invoice of 30 March, one of 31 March, then its closing and a cash
    // invoice of 5 January.
    const std::string march30 = sendSale(day("03.30"), 2);
    const std::string march31 = sendSale(day("03.31"), 1);
    {
        core::YearEndOptions options;
        options.ClosedYearFolder = (sent.path() / "lezart").string();
        options.SkipStockRepair = true;
        ASSERT_EQ(core::RunYearEndClosing(other, options, {[](const std::string&) {}, [](int, int) {}})
                      .outcome,
                  core::YearEndOutcome::Finished);
        otherDocs = std::make_unique<StoredDocuments>(other);
        ASSERT_EQ(other.WorkingYear, next);
    }
    // Paid in cash: a settled invoice, which the closing retires in its own year.
    const std::string january5 = sendSale(next + ".01.05", 1, "1");
    const std::string nextYearInvoice = firstOf(
        other.db1, "select max(BIZONYLAT) from FORGFEJ where TIPUS = 'EBN' and EV = '" + next + "'");
    const Figures before = figuresOf(td.db1, "B002", "2");
    ASSERT_EQ(before, (Figures{0, 0, 5, 20000, 0, 5}));

    // Killed with the stock triggers off and the opening made, nothing of it committed.
    const int killed = closeElsewhere(5);
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    EXPECT_EQ(activeTriggers(), "0");
    EXPECT_EQ(firstOf(td.db1, "select list(LEPES) from EVZARAS where EV = '" + year + "'"),
              "1,2,3");
    // The next start of the program switches them on.
    EXPECT_TRUE(core::SwitchOnStockTriggersOfBrokenClosing(td));
    EXPECT_EQ(activeTriggers(), "5");
    EXPECT_FALSE(core::SwitchOnStockTriggersOfBrokenClosing(td));

    finance::TP P(td);
    StoreBankItem(P, "EBN", history.marKovacs, 11990, day("03.31"), "7");
    const exchange::TorzsimportResult march = receive(march30);
    EXPECT_EQ(march.rejected, 0);
    EXPECT_EQ(figuresOf(td.db1, "B002", "2"), (Figures{0, 0, 3, 12000, 2, 3}));
    const exchange::TorzsimportResult january = receive(january5);
    EXPECT_EQ(firstOf(td.db1, "select EV || AKTIV || SZAMLAJEL from FORGFEJ where TIPUS = 'EBN' "
                              "and BIZONYLAT = '" + nextYearInvoice + "'"),
              next + "IT");
    // Not in the old year's book; off the shelf.
    EXPECT_EQ(figuresOf(td.db1, "B002", "2"), (Figures{0, 0, 3, 12000, 2, 2}));
    const std::string bankItems = firstOf(td.db1, "select count(*) from PENZUGY");

    ASSERT_EQ(closeElsewhere(0), 0);
    EXPECT_EQ(td.WorkingYear, next);
    EXPECT_EQ(activeTriggers(), "5");

    // The copy is the year as it was closed.
    {
        db::Connection copy("copy");
        copy.setSettings(embeddedSettings(closedFolder() / "ZERIB.GDB"));
        copy.connect();
        EXPECT_EQ(firstOf(copy, "select count(*) from PENZUGY"), bankItems);
        EXPECT_EQ(firstOf(copy, "select count(*) from PENZUGY where FBIZONYLAT = '" +
                                    history.marKovacs + "' and TELJKELT = '" + day("03.31") + "'"),
                  "1");
        EXPECT_EQ(figuresOf(copy, "B002", "2"), (Figures{0, 0, 3, 12000, 2, 2}));
        EXPECT_EQ(firstOf(copy, "select AKTUALISEV from CEG"), year);
        copy.disconnect();
    }
    // The new year opens with March's invoice and books January's.
    const Figures newYear{3, 12000, 2, 8000, 1, 2};
    EXPECT_EQ(figuresOf(td.db1, "B002", "2"), newYear);
    EXPECT_EQ(firstOf(td.db1, "select EV || AKTIV from FORGFEJ where TIPUS = 'EBN' and "
                              "BIZONYLAT = '" + nextYearInvoice + "'"),
              next + "I");
    EXPECT_EQ(firstOf(td.db1, "select min(AKTIV) || max(AKTIV) from FORGSOR where TIPUS = 'EBN' "
                              "and BIZONYLAT = '" + nextYearInvoice + "'"),
              "II");
    checkStock("B002");
    EXPECT_EQ(figuresOf(td.db1, "B002", "2"), newYear);

    // The invoice of 31 March comes after the switch: refused, with its lines, and its year
    // named.
    const exchange::TorzsimportResult late = receive(march31);
    EXPECT_GE(late.rejected, 2);
    ASSERT_FALSE(late.badFile.empty());
    const std::string bad = readText(late.badFile);
    EXPECT_NE(bad.find("-- A(z) " + year + ". évi bizonylat (EBN "), std::string::npos) << bad;
    EXPECT_NE(bad.find(". év ezen a telephelyen már le van zárva (munkaév: " + next + ")"),
              std::string::npos)
        << bad;
    EXPECT_EQ(firstOf(td.db1, "select count(*) from FORGSOR S where not exists (select 1 from "
                              "FORGFEJ F where F.TIPUS = S.TIPUS and F.BIZONYLAT = S.BIZONYLAT "
                              "and F.VERZIO = S.VERZIO)"),
              "0");
    EXPECT_EQ(figuresOf(td.db1, "B002", "2"), newYear);
    checkStock("B002");
    EXPECT_EQ(figuresOf(td.db1, "B002", "2"), newYear);
}

}  // namespace
}  // namespace zerib::test
