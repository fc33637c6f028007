// Delivery notes closed together with the returns that took them back completely, and the
// settling of transfers: which documents the preparation lists, what the matching writes,
// the quantities on hand as the stock triggers keep them, and a fault half way.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "datfixture.h"
#include "documents/osszevezet.h"
#include "platform/db/errors.h"
#include "storedhistory.h"

using namespace zerib;
using documents::MatchingMode;
using Rows = std::vector<std::string>;
// Article, warehouse and quantity of a line.
struct Line {
    const char* article;
    const char* warehouse;
    int quantity;
};

namespace {

class DocumentMatchingTest : public test::TdFixture {
  protected:
    DocumentMatchingTest() { td.LoginUserCode = "ADM"; }

    // Version 1 of a document with its lines, active unless told.
    void document(const std::string& type, const std::string& number, const std::string& base,
                  const std::vector<Line>& lines, const std::string& storno = "N",
                  const std::string& stornoDoc = "", int version = 1,
                  const std::string& active = "I") {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, STORNOBIZ, "
            "ALAPBIZSZ, EV, TELJKELT, NETTOFT, UGYFELNEV, RAKTAR) VALUES ('" +
            type + "', '" + number + "', " + std::to_string(version) + ", '" + active + "', '" +
            storno + "', '" + stornoDoc + "', '" + base +
            "', '2026', '2026.06.01', 100, 'Vevő', '1')");
        int item = 0;
        for (const Line& l : lines)
            exec(
                "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AKTIV) VALUES ('" +
                type + "', '" + number + "', " + std::to_string(version) + ", " +
                std::to_string(item += 10) + ", '" + l.warehouse + "', '" + l.article + "', " +
                std::to_string(l.quantity) + ", 100, '27', 0.27, 100, '" + active + "')");
    }
    int prepare(const MatchingMode& mode) {
        int started = -1, steps = 0;
        const int rows = documents::PrepareMatching(
            td, mode, workTable, {[&](int total) { started = total; }, [&] { ++steps; }});
        EXPECT_EQ(steps, started);
        return rows;
    }
    Rows listed() {
        return column("SELECT TRIM(TIPUS) || ' ' || TRIM(BIZONYLAT) FROM " + workTable +
                      " ORDER BY TIPUS, BIZONYLAT");
    }
    // Type, number, version, header AKTIV, lines AKTIV and SORS of every document.
    Rows states() {
        return column(
            "SELECT TRIM(H.TIPUS) || ' ' || TRIM(H.BIZONYLAT) || '/' || H.VERZIO || ' ' || "
            "H.AKTIV || ' ' || COALESCE((SELECT LIST(DISTINCT S.AKTIV) FROM FORGSOR S WHERE "
            "S.TIPUS = H.TIPUS AND S.BIZONYLAT = H.BIZONYLAT AND S.VERZIO = H.VERZIO), '-') || ' "
            "' || COALESCE(NULLIF(H.SORS, ''), '-') FROM FORGFEJ H ORDER BY H.TIPUS, "
            "H.BIZONYLAT, H.VERZIO");
    }
    Rows onHand() {
        return column(
            "SELECT TRIM(ARUKOD) || ' ' || TRIM(RAKTAR) || ' ' || CAST(RAKTARON AS INTEGER) FROM "
            "KESZLET WHERE ARUKOD IN ('A001', 'A002') ORDER BY ARUKOD, RAKTAR");
    }
    void match(const MatchingMode& mode) {
        documents::MatchDocuments(td, mode, workTable, "2026.06.30", {});
    }

    // The notes of the cases below and their returns.
    void notesAndReturns() {
        // Returned whole in two parts.
        document("EBS", "N1", "", {{"A001", "1", 5}});
        document("VBS", "R1", "N1", {{"A001", "1", 2}});
        document("VBS", "R2", "N1", {{"A001", "1", 3}});
        // One piece still out.
        document("EBS", "N2", "", {{"A001", "1", 5}});
        document("VBS", "R3", "N2", {{"A001", "1", 2}});
        document("VBS", "R4", "N2", {{"A001", "1", 2}});
        // Two lines of one article together exceed the return.
        document("EBS", "N3", "", {{"A001", "1", 3}, {"A001", "1", 2}});
        document("VBS", "R5", "N3", {{"A001", "1", 3}});
        // Returned whole; a second, cancelled return has its storno.
        document("EBS", "N4", "", {{"A002", "1", 4}});
        document("VBS", "R6", "N4", {{"A002", "1", 4}});
        document("VBS", "R7", "N4", {{"A002", "1", 4}}, "X", "R8");
        document("VBS", "R8", "R7", {{"A002", "1", 4}}, "S");
        // A second version, returned whole: compared once.
        document("EBS", "N5", "", {{"A001", "2", 3}}, "N", "", 1, "N");
        document("EBS", "N5", "", {{"A001", "2", 3}}, "N", "", 2);
        document("VBS", "R9", "N5", {{"A001", "2", 3}});
        // No active line.
        document("EBS", "N6", "", {{"A001", "1", 1}}, "N", "", 1, "N");
        // Only a cancelled return.
        document("EBS", "N7", "", {{"A002", "2", 4}});
        document("VBS", "R10", "N7", {{"A002", "2", 4}}, "X", "R11");
        document("VBS", "R11", "R10", {{"A002", "2", 4}}, "S");
    }

    std::string workTable;
    const MatchingMode notes{"EBS", "VBS", "N", false};
};

TEST_F(DocumentMatchingTest, ListsTheNotesTheirReturnsTookBackWhole) {
    notesAndReturns();
    EXPECT_EQ(prepare(notes), 8);
    EXPECT_EQ(listed(), (Rows{"EBS N1", "EBS N4", "EBS N5", "VBS R1", "VBS R2", "VBS R6", "VBS R7",
                              "VBS R9"}));
}

TEST_F(DocumentMatchingTest, PreparationsReuseOneWorkTableOfTheSession) {
    notesAndReturns();
    prepare(notes);
    const std::string first = workTable;
    EXPECT_EQ(td.SessionTempTables, Rows{first});
    exec("UPDATE FORGSOR SET MENNYISEG = 6 WHERE TIPUS = 'EBS' AND BIZONYLAT = 'N1'");
    prepare(notes);
    EXPECT_EQ(workTable, first);
    EXPECT_EQ(td.SessionTempTables, Rows{first});
    EXPECT_EQ(listed(), (Rows{"EBS N4", "EBS N5", "VBS R6", "VBS R7", "VBS R9"}));
}

TEST_F(DocumentMatchingTest, MatchingClosesNotesReturnsAndStornosAndLeavesTheStock) {
    notesAndReturns();
    const Rows stockBefore = onHand();
    ASSERT_GE(stockBefore.size(), 4u);
    prepare(notes);
    match(notes);
    const std::string sors = "Ö.v.:ADM 2026.06.30";
    EXPECT_EQ(
        states(),
        (Rows{"EBS N1/1 N N " + sors, "EBS N2/1 I I -", "EBS N3/1 I I -", "EBS N4/1 N N " + sors,
              "EBS N5/1 N N -", "EBS N5/2 N N " + sors, "EBS N6/1 N N -", "EBS N7/1 I I -",
              "VBS R1/1 N N " + sors, "VBS R10/1 I I -", "VBS R11/1 I I -", "VBS R2/1 N N " + sors,
              "VBS R3/1 I I -", "VBS R4/1 I I -", "VBS R5/1 I I -", "VBS R6/1 N N " + sors,
              "VBS R7/1 N N " + sors, "VBS R8/1 N N " + sors, "VBS R9/1 N N " + sors}));
    EXPECT_EQ(onHand(), stockBefore);
}

TEST_F(DocumentMatchingTest, TransfersKeepActiveAndAreSettledOnBothSides) {
    const MatchingMode transfers{"MR-", "MR+", "I", true};
    document("MR-", "T1", "", {{"A001", "1", 5}});
    document("MR+", "T1", "", {{"A001", "2", 5}});
    document("MR+", "B1", "T1", {{"A001", "1", 5}});
    document("MR-", "B1", "", {{"A001", "2", 5}});
    // Settled already: not examined.
    document("MR-", "T2", "", {{"A001", "1", 5}});
    exec("UPDATE FORGFEJ SET SORS = 'kész' WHERE BIZONYLAT = 'T2'");
    document("MR+", "B2", "T2", {{"A001", "1", 5}});
    const Rows stockBefore = onHand();
    EXPECT_EQ(prepare(transfers), 2);
    EXPECT_EQ(listed(), (Rows{"MR+ B1", "MR- T1"}));
    match(transfers);
    const std::string sors = "Ö.v.:ADM 2026.06.30";
    EXPECT_EQ(states(),
              (Rows{"MR+ B1/1 I I " + sors, "MR+ B2/1 I I -", "MR+ T1/1 I I " + sors,
                    "MR- B1/1 I I " + sors, "MR- T1/1 I I " + sors, "MR- T2/1 I I kész"}));
    EXPECT_EQ(onHand(), stockBefore);
}

TEST_F(DocumentMatchingTest, AFaultHalfWayLeavesEveryRowAsItWas) {
    notesAndReturns();
    prepare(notes);
    const Rows before = states();
    const Rows stockBefore = onHand();
    ddl("CREATE EXCEPTION E_OSSZEVEZET_TESZT 'refused'");
    ddl("CREATE TRIGGER T_OSSZEVEZET_TESZT FOR FORGFEJ BEFORE UPDATE AS BEGIN IF (NEW.BIZONYLAT "
        "= 'R6' AND NEW.AKTIV = 'N') THEN EXCEPTION E_OSSZEVEZET_TESZT; END");
    EXPECT_THROW(match(notes), db::DatabaseError);
    EXPECT_EQ(states(), before);
    EXPECT_EQ(onHand(), stockBefore);
}

// Notes stored and given back by the program's own routines: one returned whole by a stored
// return, the other by a return still in entry at another desk (the note's number typed as its
// base, its header and a line written). The draft has returned nothing yet: its note is not
// listed and neither is the draft, whatever the matching closes.
TEST_F(DocumentMatchingTest, AReturnStillInEntryTakesNothingBack) {
    test::StoredDocuments docs(td);
    const std::string returned = docs.store({.type = "EBS", .date = "2026.03.02"},
                                            {{"A001", 2.5, 1000}, {"B002", 1, 400}});
    const std::string stored = docs.returnAll("EBS", returned, "2026.03.03");
    const std::string open = docs.store({.type = "EBS", .date = "2026.03.02"}, {{"A001", 3, 1000}});
    test::EntryStore entry(td);
    test::OpenDraft(entry, "VBS", "V000001", "2026.03.04", {{"A001", 3, 1000}},
                    {{"ALAPBIZSZ", open}});
    EXPECT_EQ(prepare(notes), 2);
    EXPECT_EQ(listed(), (Rows{"EBS " + returned, "VBS " + stored}));
    entry.leave();
}

}  // namespace
