/*
 * Checks which document types may start a correction or a return, and what happens when one stored
 * invoice is chosen. header() writes FORGFEJ rows straight into the fixture's database, and
 * startFrom() runs CheckStart on one number and flattens the outcome into a single string. A
 * refusal and a successful start can therefore share one table of expected texts. The answers to
 * questions come from the fixture's list, which a test must fill before it calls startFrom().
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "documents/helyesbitoindit.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// Stored invoices of the demo company to start a correction or a return from.
class CorrectionStartTest : public test::NumberingFixture {
  protected:
    // extra and extraValues are pasted into the SQL as they stand, so both must begin with a comma
    // and give columns and values in the same order. BRUTTO is 1000 times the version: version 2
    // gets 2000.
    void header(const std::string& number, int version, const std::string& active,
                const std::string& extra = "", const std::string& extraValues = "") {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, "
            "UGYFELKOD, UGYFELNEV, SZAMLAKELT, BRUTTO" +
            extra + ") values ('EBN', '" + number + "', " + std::to_string(version) + ", '" +
            active + "', 'N', 'N', 'V000001', 'Alfa', '2026.11.02', " +
            std::to_string(1000 * version) + extraValues + ")");
    }
    // The editor and its fields, or the messages and questions that stopped the start.
    std::string startFrom(const std::string& number, bool returnMode = false) {
        std::optional<StartDocument> found;
        // Leftovers of an earlier start would show up in the text of this one; answers is left
        // alone, as the caller has just set it.
        messages.clear();
        questions.clear();
        const auto target = CheckStart(td, returnMode, "EBN", number, found);
        // Messages are printed before questions, so none + asked in the cases means a start
        // declined at the question without a message.
        if (!target) return testing::PrintToString(messages) + testing::PrintToString(questions);
        std::string text = target->formClass;
        for (const auto& [name, value] : target->fields) text += " " + name + "=" + value;
        return text;
    }
};

}  // namespace

TEST_F(CorrectionStartTest, TheTypesOfferedAreTheBookedOnesWithAPair) {
    const auto one = StartDocTypes(td, "EBN");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, "EBN");
    const auto offered = [this](const std::string& code) {
        // The first match ends the loop, so the name check covers just the types listed before it
        // and the match itself.
        for (const auto& [kod, name] : StartDocTypes(td, "")) {
            EXPECT_FALSE(name.empty()) << kod;
            if (kod == code) return true;
        }
        return false;
    };
    struct Case {
        const char* change;
        bool offered;
    };
    // Each row sets all three columns, so no case depends on what the one before it left behind.
    const Case cases[] = {
        {"KONYVELNI = 'I', KODPARJA = 'VBN', TARTOZIK = 'I'", true},
        {"KONYVELNI = 'I', KODPARJA = '', TARTOZIK = 'I'", false},
        {"KONYVELNI = 'I', KODPARJA = null, TARTOZIK = 'I'", false},
        {"KONYVELNI = 'N', KODPARJA = 'VBN', TARTOZIK = 'I'", false},
        {"KONYVELNI = 'I', KODPARJA = 'VBN', TARTOZIK = 'N'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        exec(std::string("update SZ_BIZTIP set ") + c.change + " where KOD = 'EBN'");
        EXPECT_EQ(offered("EBN"), c.offered);
    }
}

TEST_F(CorrectionStartTest, StartingIsRefusedOrOpensTheEditorWithItsFields) {
    header("26N0001", 1, "I");
    header("26N0002", 1, "I");
    exec("update FORGFEJ set STORNOJEL = 'X' where BIZONYLAT = '26N0002'");
    header("26N0003", 1, "I", ", FOGLALT", ", 'ADM'");
    header("26N0004", 1, "I", ", ALAPBIZSZ", ", '26N0001'");
    // The mark H with ALAPBIZSZ makes 26N0004 a correction of 26N0001: a further correction must
    // carry 26N0001 as FirstInvoiceNumber, while a return is given no such field.
    exec("update FORGFEJ set HELYESBITO = 'H' where BIZONYLAT = '26N0004'");
    // Two versions: the active one is started from, though it is not the greatest.
    header("26N0005", 1, "I");
    header("26N0005", 2, "N");
    struct Case {
        const char* name;
        std::string number;
        bool returnMode;
        std::vector<int> answers;
        std::string result;
    };
    // Answer 0 agrees to kAskStart and 1 declines it. The refused numbers have an empty question
    // list, which shows that they are turned away before asking.
    const std::string asked = testing::PrintToString(Rows{kAskStart});
    const std::string none = testing::PrintToString(Rows{});
    const Case cases[] = {
        {"empty number", "", false, {}, none + none},
        {"unknown number",
         "26N0099",
         false,
         {},
         testing::PrintToString(Rows{kNoSuchDocument}) + none},
        {"cancelled",
         "26N0002",
         false,
         {},
         testing::PrintToString(
             Rows{"A bizonylat stornójele: X. Nem végezhető el rajta módosítás."}) +
             none},
        {"locked", "26N0003", false, {}, testing::PrintToString(Rows{kDocumentLocked}) + none},
        {"not now", "26N0001", false, {1}, none + asked},
        {"correction",
         "26N0001",
         false,
         {0},
         "Thelyesbitofm OrigDocTypeCode=EBN OrigDocNumber=26N0001 OrigDocVersion=1 "
         "ControlModule=VNAGYKER FirstInvoiceNumber=26N0001"},
        {"correction of a correction",
         "26N0004",
         false,
         {0},
         "Thelyesbitofm OrigDocTypeCode=EBN OrigDocNumber=26N0004 OrigDocVersion=1 "
         "ControlModule=VNAGYKER FirstInvoiceNumber=26N0001"},
        {"return",
         "26N0004",
         true,
         {0},
         "Tvisszaru2fm OrigDocTypeCode=EBN OrigDocNumber=26N0004 OrigDocVersion=1 "
         "ControlModule=VNAGYKER"},
        {"two versions",
         "26N0005",
         false,
         {0},
         "Thelyesbitofm OrigDocTypeCode=EBN OrigDocNumber=26N0005 OrigDocVersion=1 "
         "ControlModule=VNAGYKER FirstInvoiceNumber=26N0005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers = c.answers;
        EXPECT_EQ(startFrom(c.number, c.returnMode), c.result);
    }
    // With both versions inactive the start falls back to the greater one, 2.
    exec("update FORGFEJ set AKTIV = 'N' where BIZONYLAT = '26N0005'");
    answers = {0};
    EXPECT_NE(startFrom("26N0005").find("OrigDocVersion=2"), std::string::npos);
}
