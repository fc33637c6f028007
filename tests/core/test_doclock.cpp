/*
 * Checks the lock on document versions and the operations that depend on a version's state:
 * collecting marked documents, allowing a storno or a return, and deleting a version. The tests
 * write the rows with plain SQL, call the core function, then read the tables back and compare the
 * message texts gathered by the fixture. FOGLALT holds the lock text and AKTIV the active mark.
 * Second connections play the other workstation where it matters what one side sees of the other's
 * lock.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "datfixture.h"
#include "platform/db/statement.h"

using namespace zerib;
using Lines = std::vector<std::string>;

namespace {

// User code, a blank, then date and time, as SetDocLock writes it. The expected messages below
// quote this text in full, so they have to change with it.
const std::string kOtherLock = "KOVACS 2026.01.02 10:00";

class DocLockTest : public test::TdFixture {
  protected:
    // The working year comes from today's date, so the tests do not depend on the year they run
    // in.
    DocLockTest() {
        td.LoginUserCode = "ADM";
        year = core::TodayText().substr(0, 4);
        td.WorkingYear = year;
    }

    // A header of the columns given after the key ("" for none).
    void header(const std::string& type, const std::string& number, int version,
                const std::string& columns = "", const std::string& values = "") {
        // Columns and values go into the statement as they are, so the caller writes the SQL
        // quotes: "FOGLALT" with "'x'" ends in VALUES (..., 'x'). Columns not named keep the
        // table's defaults, and the tests rely on such a bare header being active and unlocked.
        exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO" +
             (columns.empty() ? "" : ", " + columns) + ") VALUES ('" + type + "', '" + number +
             "', " + std::to_string(version) + (values.empty() ? "" : ", " + values) + ")");
    }
    // The line is booked under RAKTAR '1', the same one that onHand() reads.
    void line(const std::string& number, int version, int item, const std::string& article,
              double quantity, const std::string& active) {
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "AKTIV) VALUES ('EBN', '" +
            number + "', " + std::to_string(version) + ", " + std::to_string(item) + ", '1', '" +
            article + "', " + std::to_string(quantity) + ", '" + active + "')");
    }
    std::string lockOf(const std::string& type, const std::string& number, int version = 1) {
        Lines v =
            column("SELECT COALESCE(FOGLALT, '') FROM FORGFEJ WHERE TIPUS = '" + type +
                   "' AND BIZONYLAT = '" + number + "' AND VERZIO = " + std::to_string(version));
        return v.empty() ? "<none>" : v.front();
    }
    // The article must have a KESZLET row under RAKTAR '1', since the first row of the result is
    // used.
    double onHand(const std::string& article) {
        return std::stod(
            column("SELECT RAKTARON FROM KESZLET WHERE RAKTAR = '1' AND ARUKOD = '" + article + "'")
                .front());
    }
    // Works for any table that has the key columns TIPUS, BIZONYLAT and VERZIO, which lets the
    // deletion test run it over a list of tables.
    int rows(const std::string& table, const std::string& number, int version) {
        return std::stoi(column("SELECT COUNT(*) FROM " + table +
                                " WHERE TIPUS = 'EBN' AND "
                                "BIZONYLAT = '" +
                                number + "' AND VERZIO = " + std::to_string(version))
                             .front());
    }

    std::string year;
};

struct LockCheckCase {
    const char* number;
    int version;
    bool showMsg;
    bool lockedOrInactive;
    const char* message;  // nullptr: none
};

class DocLockedOrInactiveTest : public DocLockTest,
                                public ::testing::WithParamInterface<LockCheckCase> {};

TEST_P(DocLockedOrInactiveTest, TellsLockedAndInactiveVersionsApart) {
    const LockCheckCase& c = GetParam();
    // All four headers exist in each case, so the answer has to come from the number and version
    // asked for.
    header("EBN", "N1", 1);
    header("EBN", "N2", 1, "FOGLALT", "'" + kOtherLock + "'");
    header("EBN", "N3", 1, "AKTIV", "'N'");
    header("EBN", "N4", 1, "FOGLALT, AKTIV", "'  ', 'I'");
    EXPECT_EQ(core::DocLockedOrInactive(td, "EBN", c.number, c.version, c.showMsg),
              c.lockedOrInactive);
    EXPECT_EQ(messages, c.message ? Lines{c.message} : Lines{});
}

// The two N2 cases differ in showMsg alone: without it the answer stays true, but no message
// appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocLockedOrInactiveTest,
    ::testing::Values(
        LockCheckCase{"N1", 1, true, false, nullptr},
        LockCheckCase{"N4", 1, true, false, nullptr},  // blanks lock nothing
        LockCheckCase{"N2", 1, true, true,
                      "A bizonylatot: (EBN) N2 /1 foglalja: KOVACS 2026.01.02 10:00"},
        LockCheckCase{"N2", 1, false, true, nullptr},
        LockCheckCase{"N3", 1, true, true, "A bizonylat: (EBN) N3 /1 már nem aktív. Frissítsen!"},
        // A version that does not exist is not active.
        LockCheckCase{"N1", 2, true, true, "A bizonylat: (EBN) N1 /2 már nem aktív. Frissítsen!"},
        LockCheckCase{"N9", 1, true, true, "A bizonylat: (EBN) N9 /1 már nem aktív. Frissítsen!"}));

// The lock is taken only on a free, active version, with the user's code and the time.
TEST_F(DocLockTest, TheLockIsTakenOnlyOnAFreeActiveVersionAndClearedAgain) {
    header("EBN", "N1", 1);
    header("EBN", "N2", 1, "FOGLALT", "'" + kOtherLock + "'");
    header("EBN", "N3", 1, "AKTIV", "'N'");

    // Without the time, because the minute may change between taking the lock and checking it.
    // Length and colon are checked for the rest.
    const std::string before = "ADM " + core::TodayText();
    EXPECT_TRUE(core::SetDocLock(td, true, "EBN", "N1", 1));
    const std::string lock = lockOf("EBN", "N1");
    EXPECT_EQ(lock.substr(0, before.size()), before);
    EXPECT_EQ(lock.size(), std::string("ADM yyyy.mm.dd hh:nn").size());
    // "ADM 2026.01.02" has 14 characters; a blank and two digits for the hour follow at 14 to 16,
    // so the colon stands at 17.
    EXPECT_EQ(lock[before.size() + 3], ':');

    // Taken already, by us or by another workstation; inactive; missing.
    EXPECT_FALSE(core::SetDocLock(td, true, "EBN", "N1", 1));
    EXPECT_FALSE(core::SetDocLock(td, true, "EBN", "N2", 1));
    EXPECT_FALSE(core::SetDocLock(td, true, "EBN", "N3", 1));
    EXPECT_FALSE(core::SetDocLock(td, true, "EBN", "N9", 1));
    // The refused calls must leave the lock texts alone. Even the holder's own second attempt does
    // not write a new one.
    EXPECT_EQ(lockOf("EBN", "N1"), lock);
    EXPECT_EQ(lockOf("EBN", "N2"), kOtherLock);
    EXPECT_EQ(lockOf("EBN", "N3"), "");

    // Releasing does not ask whose lock it is: ADM clears the one another user holds. For a
    // version without a row the release returns false.
    EXPECT_TRUE(core::SetDocLock(td, false, "EBN", "N2", 1));
    EXPECT_EQ(lockOf("EBN", "N2"), "");
    EXPECT_FALSE(core::SetDocLock(td, false, "EBN", "N9", 1));
    // SetDocLock answers through its return value alone, and it is TakeDocLockOrTell that adds the
    // message.
    EXPECT_TRUE(messages.empty());

    // A caller that stops without the document tells the user why.
    EXPECT_FALSE(core::TakeDocLockOrTell(td, "EBN", "N1", 1));
    EXPECT_FALSE(core::TakeDocLockOrTell(td, "EBN", "N3", 1));
    // N2 has been free since the release above, so it is taken silently and three calls leave two
    // messages.
    EXPECT_TRUE(core::TakeDocLockOrTell(td, "EBN", "N2", 1));
    EXPECT_EQ(messages, (Lines{"A bizonylatot: (EBN) N1 /1 foglalja: " + lock,
                               "A bizonylat: (EBN) N3 /1 már nem aktív. Frissítsen!"}));
}

// Other workstations must see the lock at once, so it is never part of a transaction that
// could still be rolled back.
TEST_F(DocLockTest, TheLockIsRefusedInsideATransaction) {
    header("EBN", "N1", 1, "FOGLALT", "'" + kOtherLock + "'");
    header("EBN", "N2", 1);
    {
        db::Transaction store(td.db1);
        EXPECT_THROW(core::SetDocLock(td, true, "EBN", "N2", 1), std::logic_error);
        EXPECT_THROW(core::SetDocLock(td, false, "EBN", "N1", 1), std::logic_error);
        // Committed, not rolled back: if a refused call had changed a row before throwing, the
        // checks below would see it.
        store.commit();
    }
    EXPECT_EQ(lockOf("EBN", "N1"), kOtherLock);
    EXPECT_EQ(lockOf("EBN", "N2"), "");
}

// Two workstations that ask for the same documents at the same moment: each document goes
// to exactly one of them.
TEST_F(DocLockTest, TwoConnectionsTakingTheSameLockAtOnceOneSucceeds) {
    core::Td other;
    db::ConnectionSettings settings = database.settings();
    // The side that comes second waits up to five seconds for the first one's commit, so a short
    // overlap does not end in an error.
    settings.lockTimeoutSeconds = 5;
    other.db1.setSettings(settings);
    other.db1.connect();
    other.LoginUserCode = "KOV";
    constexpr int kDocs = 12;
    for (int i = 0; i < kDocs; ++i) header("EBN", "N" + std::to_string(i), 1);

    // Numbers rather than flags, so that the two answers can be added up: 1 means one winner, 2 a
    // lock given twice, 0 a lock that nobody got. Each thread writes to its own vector.
    std::vector<int> mine(kDocs), theirs(kDocs);
    // Both threads meet here before each document. Without it one of them could go through the
    // whole list before the other has begun, and no two calls would compete.
    std::barrier start(2);
    // An exception that leaves a thread's function ends the program, so each side keeps its own
    // here and it is rethrown on the main thread.
    std::exception_ptr failures[2];
    auto take = [&](core::Td& t, std::vector<int>& got, std::exception_ptr& failure) {
        try {
            for (int i = 0; i < kDocs; ++i) {
                start.arrive_and_wait();
                got[i] = core::SetDocLock(t, true, "EBN", "N" + std::to_string(i), 1);
            }
        } catch (...) {
            failure = std::current_exception();
            // Without this the partner would wait at the barrier for ever, and join() would not
            // return.
            start.arrive_and_drop();  // the other one goes on alone
        }
    };
    std::thread workstation([&] { take(other, theirs, failures[1]); });
    take(td, mine, failures[0]);
    // The other thread's answers and failure may be read only after it has ended.
    workstation.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    for (int i = 0; i < kDocs; ++i) {
        const std::string number = "N" + std::to_string(i);
        EXPECT_EQ(mine[i] + theirs[i], 1) << number;
        // The stored text must name the side that was told it had won, so the return value and the
        // row are checked against each other.
        EXPECT_EQ(lockOf("EBN", number).substr(0, 4), mine[i] ? "ADM " : "KOV ") << number;
    }
}

// While another workstation's lock is not yet committed, the version is not free: the
// statement waits for it and then reports the lock as not taken.
TEST_F(DocLockTest, ALockAnotherWorkstationHasNotCommittedIsNotTaken) {
    header("EBN", "N1", 1);
    auto other = database.connect("other");
    {
        db::Transaction theirs(*other);
        db::Statement(*other, "UPDATE FORGFEJ SET FOGLALT = 'KOV' WHERE BIZONYLAT = 'N1'")
            .execute();
        // The version still looks free to td, as the other side's update is not committed, but the
        // row is held. The call must give false here and not throw.
        EXPECT_FALSE(core::SetDocLock(td, true, "EBN", "N1", 1));
        theirs.rollback();
    }
    // The rollback has freed the row, so the same call now succeeds; the earlier refusal left
    // nothing behind.
    EXPECT_TRUE(core::SetDocLock(td, true, "EBN", "N1", 1));
    EXPECT_TRUE(reports.empty());
}

struct SelectionCase {
    Lines marked;  // the numbers in the order marked
    // The numbers, each followed by a comma, or "-1" when the selection is refused.
    const char* result;
    const char* message;  // nullptr: none
};

class CollectSelectedDocsTest : public DocLockTest,
                                public ::testing::WithParamInterface<SelectionCase> {
  protected:
    CollectSelectedDocsTest() {
        // S3 to S7 differ from S1 in one column each, so each refusal has a single cause. S2 has
        // empty strings where S1 has NULL, and both must count as not filled.
        const std::string cols = "UGYFELKOD, ENGEDSZAZ2, SZAMLASZAM, FOGLALT, AKTIV";
        header("EBS", "S1", 1, cols, "'U1', 0, NULL, NULL, 'I'");
        header("EBS", "S2", 1, cols, "'U1', 0, '', '', 'I'");
        header("EBS", "S3", 1, cols, "'U2', 0, NULL, NULL, 'I'");
        header("EBS", "S4", 1, cols, "'U1', 5, NULL, NULL, 'I'");
        header("EBS", "S5", 1, cols, "'U1', 0, 'SZ1', NULL, 'I'");
        header("EBS", "S6", 1, cols, "'U1', 0, NULL, '" + kOtherLock + "', 'I'");
        header("EBS", "S7", 1, cols, "'U1', 0, NULL, NULL, 'N'");
        header("EBN", "N1", 1, cols, "'U1', 0, NULL, NULL, 'I'");
        // Another desk's delivery note in entry, its lock given up: by hand, as the core has no
        // entry of its own to leave one.
        header("EBS", "TR00001", 1, cols, "'U1', 0, NULL, NULL, 'I'");
    }
    // Gives the row positions in the order of the numbers, not of the list, because Locate moves
    // the cursor to each number in turn. The cursor stays on the last one found.
    std::vector<int> rowsOf(db::Dataset& list, const Lines& numbers) {
        std::vector<int> out;
        for (const std::string& number : numbers) {
            EXPECT_TRUE(list.Locate("BIZONYLAT", number)) << number;
            out.push_back(list.currentRow());
        }
        return out;
    }
};

TEST_P(CollectSelectedDocsTest, GivesTheKeysInMarkedOrderOrStopsAtTheFirstMisfit) {
    const SelectionCase& c = GetParam();
    db::Query list(td.db1);
    // The list has neither FOGLALT nor AKTIV, so the refusals of S6 and S7 show that these are
    // looked up elsewhere than in the list.
    list.SQL().Assign(
        {"Select TIPUS, BIZONYLAT, VERZIO, UGYFELKOD, ENGEDSZAZ2, SZAMLASZAM, "
         "UGYFELNEV From FORGFEJ Order By BIZONYLAT"});
    list.Open();
    // SZAMLASZAM is among the columns named in the last argument, and S5 is refused because it is
    // filled there.
    EXPECT_EQ(core::CollectSelectedDocs(td, list, rowsOf(list, c.marked), "BIZONYLAT", "UGYFELKOD",
                                        "EBS", "SZAMLASZAM;UGYFELNEV"),
              c.result);
    EXPECT_EQ(messages, c.message ? Lines{c.message} : Lines{});
}

// The list is sorted by number, yet marking S2 before S1 gives "S2,S1,". The type is checked on
// the first document as well as on later ones, hence N1 in both places. A misfit in the middle
// refuses the whole selection: S2 after S3 does not save it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectSelectedDocsTest,
    ::testing::Values(
        SelectionCase{{"S2", "S1"}, "S2,S1,", nullptr}, SelectionCase{{"S1"}, "S1,", nullptr},
        SelectionCase{{}, "", nullptr},
        SelectionCase{{"S1", "N1"}, "-1", "Ez a típus nem válaszható ki"},
        SelectionCase{{"N1", "S1"}, "-1", "Ez a típus nem válaszható ki"},
        SelectionCase{{"S1", "S3", "S2"},
                      "-1",
                      "Egymáshoz nem illő bizonylatokat választott ki (UGYFELKOD nem egyforma)."},
        SelectionCase{{"S1", "S4"}, "-1", "Eltérő vég-engedmények!"},
        SelectionCase{{"S1", "S5"}, "-1", "A bizonylat már fel van dolgozva: EBS S5"},
        SelectionCase{
            {"S6", "S1"}, "-1", "A bizonylatot: (EBS) S6 /1 foglalja: KOVACS 2026.01.02 10:00"},
        SelectionCase{{"S1", "S7"}, "-1", "A bizonylat már nem aktív: EBS S7\nFrissítsen egyet."},
        SelectionCase{{"S1", "TR00001"}, "-1", "A bizonylat még nincs tárolva: EBS TR00001"}));

// Lists without ENGEDSZAZ2 do not compare end discounts.
TEST_F(CollectSelectedDocsTest, AListWithoutEndDiscountsDoesNotCompareThem) {
    db::Query list(td.db1);
    list.SQL().Assign(
        {"Select TIPUS, BIZONYLAT, VERZIO, UGYFELKOD From FORGFEJ Order By BIZONYLAT"});
    list.Open();
    // S4 has 5 in ENGEDSZAZ2 and S1 has 0, a pair refused when the list carries that column.
    EXPECT_EQ(core::CollectSelectedDocs(td, list, rowsOf(list, {"S4", "S1"}), "BIZONYLAT",
                                        "UGYFELKOD", "EBS", ""),
              "S4,S1,");
    EXPECT_TRUE(messages.empty());
}

struct StornoCase {
    const char* mark;
    const char* fulfilled;  // TELJKELT; nullptr NULL; "Y" stands for the working year
    bool lastYear;          // EV the year before the working year
    // False leaves out the checks on the earlier year and the closed period. The refusals by mark
    // and by missing date still apply, as the S case and the case with no date show.
    bool checkPeriod;
    bool allowed;
    const char* message;
};

class StornoAllowedTest : public DocLockTest, public ::testing::WithParamInterface<StornoCase> {};

TEST_P(StornoAllowedTest, RefusesWithTheReason) {
    const StornoCase& c = GetParam();
    // STORNORA 'I' makes K a mark whose documents may be cancelled. Q gets no row and serves as
    // the unknown mark.
    exec(
        "INSERT INTO SZ_STORNO (KOD, NEV, STORNORA, VISSZARURA) VALUES ('K', 'Korrekció', 'I', "
        "'N')");
    // The closing day itself belongs to the closed period: 31 March is refused and 1 April
    // allowed.
    exec("UPDATE CEG SET ZARAS = '" + year + ".03.31'");
    // The open query still holds the row as it was read earlier, so the new date shows only after
    // reopening.
    core::Td::ReopenQuery(td.q_ceg);
    std::string fulfilled = c.fulfilled ? c.fulfilled : "";
    // With 2026 as working year, "Y.06.01" becomes "2026.06.01".
    if (fulfilled.starts_with("Y")) fulfilled = year + fulfilled.substr(1);
    const std::string ev = c.lastYear ? std::to_string(std::stoi(year) - 1) : year;
    // NULL goes in without quotes, because in quotes it would be a text of four letters.
    header("EBN", "N1", 1, "STORNOJEL, TELJKELT, EV",
           std::string("'") + c.mark + "', " + (c.fulfilled ? "'" + fulfilled + "'" : "NULL") +
               ", '" + ev + "'");
    // StornoAllowed gets the query and not a key, so the query must stand on the document before
    // the call.
    core::Td::OpenQueryParams(td.q_forgfej, {"tipus", "bizonylat", "verzio"}, false,
                              {"EBN", "N1", 1});
    EXPECT_EQ(core::StornoAllowed(td, td.q_forgfej, c.checkPeriod), c.allowed);
    EXPECT_EQ(messages, c.message ? Lines{c.message} : Lines{});
}

// The cases of the earlier year keep a date in the working year, which shows that EV decides there
// and not TELJKELT.
INSTANTIATE_TEST_SUITE_P(
    Cases, StornoAllowedTest,
    ::testing::Values(
        StornoCase{"N", "Y.06.01", false, true, true, nullptr},
        StornoCase{"K", "Y.04.01", false, true, true, nullptr},
        StornoCase{"Q", "Y.06.01", false, true, false, "Ismeretlen stornó jel:Q:"},
        StornoCase{"X", "Y.06.01", false, true, false, "Stornózott bizonylat nem stornózható."},
        StornoCase{"S", "Y.06.01", false, false, false, "Stornó bizonylat nem stornózható."},
        StornoCase{"N", nullptr, false, false, false, "Fix bizonylat (gyűjtő) nem stornózható."},
        StornoCase{"N", "Y.06.01", true, true, false, "Előző évi bizonylat nem stornózható."},
        StornoCase{"N", "Y.06.01", true, false, true, nullptr},
        StornoCase{"N", "Y.03.31", false, true, false,
                   "Lezárt időszak bizonylata nem stornózható."},
        StornoCase{"N", "Y.01.15", false, true, false,
                   "Lezárt időszak bizonylata nem stornózható."},
        StornoCase{"N", "Y.01.15", false, false, true, nullptr}));

TEST_F(DocLockTest, ReturnsAreAllowedByTheMarksRow) {
    exec(
        "INSERT INTO SZ_STORNO (KOD, NEV, STORNORA, VISSZARURA) VALUES ('K', 'Korrekció', 'I', "
        "'N')");
    EXPECT_TRUE(core::ReturnAllowedForStorno(td, "N"));
    EXPECT_TRUE(messages.empty());
    // K may be cancelled but not returned, as STORNORA and VISSZARURA in the mark's row are
    // answered separately.
    EXPECT_FALSE(core::ReturnAllowedForStorno(td, "K"));
    EXPECT_FALSE(core::ReturnAllowedForStorno(td, "S"));
    EXPECT_FALSE(core::ReturnAllowedForStorno(td, "Q"));
    // The first text starts with the NEV given above, "Korrekció", with the ending "ról" joined to
    // it.
    EXPECT_EQ(messages,
              (Lines{"Korrekcióról nem lehet visszáruzni",
                     "Stornó bizonylatról nem lehet visszáruzni", "Ismeretlen stornó jel:Q:"}));
}

// The version goes with its texts, end-value items, lines and line comments; its active
// lines leave the quantity on hand; the other version stays.
TEST_F(DocLockTest, DeletingAVersionRemovesItsRowsAndItsStock) {
    // Later checks compare with these values, so the test does not depend on the quantities in the
    // sample data.
    const double a001 = onHand("A001"), b001 = onHand("B001");
    for (int version : {1, 2}) {
        // Both versions get the same set of rows, but only version 1 has an active line: 3 of
        // A001. The other lines, with 2 of B001 among them, must not touch the stock.
        header("EBN", "N1", version, "AKTIV", version == 1 ? "'I'" : "'N'");
        line("N1", version, 10, "A001", 3, version == 1 ? "I" : "N");
        line("N1", version, 20, "B001", 2, "N");
        exec(
            "INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, KOMMENT) VALUES ('EBN', "
            "'N1', " +
            std::to_string(version) + ", 10, 'megjegyzés')");
        exec("INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK) VALUES ('EBN', 'N1', " +
             std::to_string(version) + ", 'SZ', 100)");
        exec("INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA) VALUES ('EBN', 'N1', " +
             std::to_string(version) + ", 'szöveg')");
    }
    // The inserts alone have moved the quantity, as no core function has run yet.
    EXPECT_EQ(onHand("A001"), a001 - 3);

    // Inside the caller's transaction it is part of the caller's unit.
    {
        db::Transaction caller(td.db1);
        core::DeleteDocumentVersion(td, "EBN", "N1", 1);
        EXPECT_EQ(rows("FORGFEJ", "N1", 1), 0);
        // The rows and the stock come back with the rollback, which shows that the deletion did
        // not commit on its own inside the caller's transaction.
        caller.rollback();
    }
    EXPECT_EQ(rows("FORGSOR", "N1", 1), 2);
    EXPECT_EQ(onHand("A001"), a001 - 3);

    core::DeleteDocumentVersion(td, "EBN", "N1", 1);
    // Each version has two rows in FORGSOR and one in each of the other tables, and version 2 must
    // still have them all.
    for (const char* table : {"FORGFEJDUMA", "FORGVEG", "FORGSOR", "FORGSORDUMA", "FORGFEJ"}) {
        EXPECT_EQ(rows(table, "N1", 1), 0) << table;
        EXPECT_EQ(rows(table, "N1", 2), std::string(table) == "FORGSOR" ? 2 : 1) << table;
    }
    // A001 gets its 3 back. B001 is where it started, because its inactive lines never took
    // anything.
    EXPECT_EQ(onHand("A001"), a001);
    EXPECT_EQ(onHand("B001"), b001);
}

}  // namespace
