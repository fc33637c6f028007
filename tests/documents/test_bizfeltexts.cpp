/*
 * Checks the rules behind three small entry steps: which long text a document starts from and how
 * it is stored, how much change is given back, and how serial numbers are counted and kept. The
 * long text and serial cases run on a database and read the tables back, while the change and
 * serial count rules are plain functions. StartingLongText also reports whether the text is the
 * document's own, and that flag must be handed on to StoreLongText, which uses it to choose
 * between changing a row and adding one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "datfixture.h"
#include "documents/bizfeltexts.h"
#include "platform/db/statement.h"
#include "tempdir.h"

using namespace zerib;
using documents::LongTextKey;

namespace {

// Long texts of an invoice's versions and of a delivery note it was made from; the invoice
// type's closing text is a file of the program folder.
class LongTextRulesTest : public test::TdFixture {
  protected:
    LongTextRulesTest() {
        td.ProgramPath = (folder.path() / "").string();
        // Binary mode keeps the line breaks exactly as written, so the reader has to cope with
        // both characters on every platform.
        std::ofstream(folder / "vegszoveg.txt", std::ios::binary)
            << "Köszönjük!\r\nViszontlátásra\r\n";
        exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'vegszoveg.txt' WHERE KOD = 'EBN'");
    }
    void text(const LongTextKey& key, const std::string& duma) {
        db::Statement s(td.db1,
                        "insert into forgfejduma (tipus, bizonylat, verzio, duma, aktiv) values "
                        "(:tipus, :bizonylat, :verzio, :duma, 'I')");
        s.setParam("tipus", key.tipus);
        s.setParam("bizonylat", key.bizonylat);
        s.setParam("verzio", key.verzio);
        s.setParam("duma", duma);
        s.execute();
    }

    test::TempDir folder;
    const LongTextKey base{"ESZ", "SZ00001", 1};
};

TEST_F(LongTextRulesTest, TheTextStartsFromTheFirstOneFound) {
    struct Case {
        const char* name;
        std::vector<std::pair<LongTextKey, std::string>> stored;
        LongTextKey edited;
        std::vector<std::string> lines;
        // True only when the text was stored under the very key being edited. A text borrowed from
        // an earlier version or the base document leaves it false.
        bool own;
        bool endText;
    } cases[] = {
        {"its own text",
         {{{"EBN", "A1", 2}, "saját"}, {{"EBN", "A1", 1}, "első"}},
         {"EBN", "A1", 2},
         {"saját"},
         true,
         false},
        {"the previous version's",
         {{{"EBN", "A2", 1}, "első\r\nsor"}, {base, "alap"}},
         {"EBN", "A2", 2},
         {"első", "sor"},
         false,
         false},
        {"the base document's", {{base, "alap"}}, {"EBN", "A3", 1}, {"alap"}, false, false},
        // Only the version right before counts, not an older one.
        {"the closing text file",
         {{{"EBN", "A4", 1}, "régi"}},
         {"EBN", "A4", 3},
         {"Köszönjük!", "Viszontlátásra"},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the base document's key, so a row left from the one before could be
        // found in place of the closing text file.
        exec("delete from forgfejduma");
        for (const auto& [key, duma] : c.stored) text(key, duma);
        const documents::LongTextStart start = documents::StartingLongText(td, c.edited, base);
        EXPECT_EQ(start.lines, c.lines);
        EXPECT_EQ(start.stored, c.own);
        EXPECT_EQ(start.endText, c.endText);
    }
}

TEST_F(LongTextRulesTest, AVersionWithoutTextGetsARowOfItsOwn) {
    text({"EBN", "A1", 1}, "első");
    const LongTextKey second{"EBN", "A1", 2};
    const documents::LongTextStart start = documents::StartingLongText(td, second, base);
    // The lines came from version 1, so the flag is false and a new row is added for version 2;
    // version 1 stays as it was. Each stored line gets its own line break at the end, which is why
    // the result is longer than the source.
    documents::StoreLongText(td, second, start.lines, start.stored);
    EXPECT_EQ(documents::ReadLongText(td, second), "első\r\n");
    EXPECT_EQ(documents::ReadLongText(td, {"EBN", "A1", 1}), "első");
    // The row now exists, so true makes this replace the text instead of adding a second row for
    // the same version.
    documents::StoreLongText(td, second, {"új", "szöveg"}, true);
    EXPECT_EQ(documents::ReadLongText(td, second), "új\r\nszöveg\r\n");
    EXPECT_EQ(column("select aktiv from forgfejduma where verzio = 2"),
              (std::vector<std::string>{"I"}));
}

// The due amount is rounded to a whole forint before the subtraction: 1234.5 becomes 1235 and 2000
// - 1235 = 765, while 999.4 becomes 999 and leaves 1. Whether enough was received is decided on
// the exact amount, so 1000 against 1000.4 gives no value at all, not 0. The received text may
// hold spaces and the currency sign.
TEST(ChangeRules, TheChangeIsRoundedButTheComparisonIsNot) {
    struct Case {
        double due;
        const char* received;
        std::optional<long long> change;
    } cases[] = {
        {1234.5, "2000", 765}, {1000.4, "1000", std::nullopt},
        {1000, "1 000 Ft", 0}, {0.4, "", std::nullopt},
        {999.5, "1000", 0},    {999.4, "1000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.due) + " / " + c.received);
        EXPECT_EQ(documents::ChangeToGive(c.due, c.received), c.change);
    }
}

TEST(SerialRules, TheClosingQuestionComesOnlyWhenTheCountsDiffer) {
    EXPECT_EQ(documents::SerialCountQuestion(5, 4),
              "A berögzített gyári számok darabszáma nem egyezik a bizonylaton megadott "
              "mennyiséggel\rRögzítve: 5, össz.darabszám = 4\rBefejezi a rögzítést ?");
    EXPECT_EQ(documents::SerialCountQuestion(4, 4.0), std::nullopt);
    EXPECT_EQ(documents::SerialCountQuestion(0, 0), std::nullopt);
    EXPECT_EQ(documents::SerialDirection(-1), "Kiadás");
    EXPECT_EQ(documents::SerialDirection(1), "Bevétel");
    EXPECT_EQ(documents::SerialDirection(0), "???");
}

class SerialRulesDbTest : public test::TdFixture {};

TEST_F(SerialRulesDbTest, ChangingASerialLeavesTheSameSerialOfAnotherArticle) {
    const documents::SerialKey drills{"EBN", "TR00001", "A002"};
    const documents::SerialKey screwdrivers{"EBN", "TR00001", "A001"};
    documents::InsertSerial(td, drills, "X1", "2026.03.01");
    documents::InsertSerial(td, screwdrivers, "X1", "2026.03.01");
    documents::InsertSerial(td, screwdrivers, "X2", "2026.03.01");
    // The key includes the article, so only the screwdrivers' X1 becomes X9, with the new date;
    // the drills' X1 on the same document must survive.
    documents::UpdateSerial(td, screwdrivers, "X1", "X9", "2026.03.02");
    documents::DeleteSerial(td, screwdrivers, "X2");
    EXPECT_EQ(column("SELECT ARUKOD || ' ' || GYARISZAM || ' ' || DATUM FROM GYARISZAM ORDER BY "
                     "ARUKOD, GYARISZAM"),
              (std::vector<std::string>{"A001 X9 2026.03.02", "A002 X1 2026.03.01"}));
}

}  // namespace
