#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datfixture.h"
#include "masterdata/arutorol.h"
#include "platform/db/errors.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Five articles of their own group beside the demo company's.
class ArutorolTest : public test::TdFixture {
  protected:
    ArutorolTest() {
        td.LoginUserCode = "ADM";
        for (const char* code : {"X1", "X2", "X3", "X4", "X5"})
            exec(std::string("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('") + code +
                 "', 'Kifutó', 'KON', 'I')");
        // Only the average cost is left of X1's stock row.
        exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, ATLAGAR, RAKTARON) VALUES ('X1', '1', 100, 0)");
        exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES ('SZA', 'SZ-1', 1)");
        addLine("X2", 1);
        exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON) VALUES ('X3', '1', 1)");
    }
    void addLine(const std::string& code, int line) {
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, MENNYISEG) "
            "VALUES ('SZA', 'SZ-1', 1, " +
            std::to_string(line) + ", '" + code + "', 0)");
        exec("DELETE FROM KESZLET WHERE ARUKOD = '" + code + "'");
    }
    std::vector<std::string> verdicts(ArticleCleanUp& cleanUp) {
        std::vector<std::string> out;
        for (const CleanUpRow& row : cleanUp.Rows()) out.push_back(row.code + ":" + row.verdict);
        return out;
    }
    std::vector<std::string> articles() {
        return column("SELECT KOD FROM ARU WHERE KOD STARTING WITH 'X' ORDER BY KOD");
    }
};

}  // namespace

TEST_F(ArutorolTest, TheSelectionCountsWholeGroupsAndTheCodeRange) {
    struct Case {
        ArticleSelection selection;
        int count;
    };
    const Case cases[] = {
        {{"KON,", "", ""}, 6},  // K001 of the demo and the five
        {{"KO,", "", ""}, 0},   // a part of a code is no group
        {{"", "X2", "X4"}, 3}, {{"KON,VEG", "X", ""}, 5}, {{"SZE,VEG,", "", "B001"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection.groups + "|" + c.selection.codeFrom);
        EXPECT_EQ(CountSelectedArticles(td, c.selection), c.count);
    }
    EXPECT_TRUE(ArticleSelection{}.empty());
    EXPECT_TRUE((ArticleSelection{" , ", " ", ""}).empty());
    EXPECT_EQ(AppendGroupCode("KONY,", "KON"), "KONY,KON,");
    EXPECT_EQ(AppendGroupCode("KONY,KON,", "KON"), "KONY,KON,");
}

TEST_F(ArutorolTest, OnlyDeadArticlesGoAndOneThatGainedALineIsKept) {
    ArticleCleanUp cleanUp(td);
    const ArticleSelection selection{"", "X", "X9"};
    EXPECT_TRUE(cleanUp.List(selection));
    EXPECT_EQ(verdicts(cleanUp),
              (std::vector<std::string>{"X1:Törölhető", "X2:Van forgalma: SZA SZ-1",
                                        "X3:Van készlete", "X4:Törölhető", "X5:Törölhető"}));
    EXPECT_EQ(cleanUp.DeletableCount(), 3);
    EXPECT_NE(
        std::find(td.SessionTempTables.begin(), td.SessionTempTables.end(), cleanUp.TableName()),
        td.SessionTempTables.end());
    // The same selection again uses the list as it stands.
    exec("UPDATE " + cleanUp.TableName() + " SET NEV = 'megvan'");
    EXPECT_FALSE(cleanUp.List(selection));
    EXPECT_EQ(column("SELECT DISTINCT NEV FROM " + cleanUp.TableName()),
              std::vector<std::string>{"megvan"});

    addLine("X5", 2);  // after the list was made
    // Without a reachable target the deletions wait in the change queue.
    td.MasterExportDbPath = (database.file().parent_path() / "nincs.fdb").string();
    const CleanUpResult result = cleanUp.DeleteListed();
    EXPECT_EQ(result.deleted, 2);
    EXPECT_EQ(result.kept, std::vector<std::string>{"X5"});
    EXPECT_EQ(articles(), (std::vector<std::string>{"X2", "X3", "X5"}));
    EXPECT_EQ(column("SELECT UTASITAS || ' ' || KULCSERT1 || ' ' || TABLANEV FROM TEXPORT ORDER BY "
                     "KULCSERT1"),
              (std::vector<std::string>{"D X1 ARU", "D X4 ARU"}));
}

// The bulk delete reads the rights where it deletes: the article list's bulk-delete item and
// the right to delete an article (its delete item, the article table's delete right); without
// them nothing goes.
TEST_F(ArutorolTest, TheBulkDeleteNeedsTheRightsToDelete) {
    struct Case {
        const char* name;
        const char* item;  // the MENUK row of the item and its letters; nullptr: none
        const char* letters;
        const char* rights;
        bool deleted;
    };
    const Case cases[] = {
        {"the bulk item's letter missing", "Csoportostrls1", "B", "A", false},
        {"the delete item's letter missing", "Trls1", "T", "A", false},
        {"the letters held", "Csoportostrls1", "B", "AB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM MENUK WHERE FORM = 'cikktorzsfm'");
        exec(std::string("INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) VALUES "
                         "('cikktorzsfm', '") +
             c.item + "', '" + c.item + "', '" + c.letters + "')");
        td.UserRights = c.rights;
        ArticleCleanUp cleanUp(td);
        ASSERT_TRUE(cleanUp.List({"", "X", "X9"}));
        const CleanUpResult result = cleanUp.DeleteListed();
        if (c.deleted) {
            EXPECT_EQ(result.deleted, 3);
            EXPECT_EQ(articles(), (std::vector<std::string>{"X2", "X3"}));
        } else {
            EXPECT_EQ(result.refusal, "Nincs jogosultsága cikket törölni!");
            EXPECT_EQ(result.deleted, 0);
            EXPECT_EQ(articles(), (std::vector<std::string>{"X1", "X2", "X3", "X4", "X5"}));
        }
    }
}

TEST_F(ArutorolTest, AFailedDeleteLeavesEveryArticleInPlace) {
    ArticleCleanUp cleanUp(td);
    ASSERT_TRUE(cleanUp.List({"", "X", "X9"}));
    // The engine refuses the second delete of the run.
    ddl("CREATE EXCEPTION E_ARUTOROL 'nem'");
    ddl("CREATE TRIGGER TR_ARUTOROL FOR ARU BEFORE DELETE AS BEGIN IF (OLD.KOD = 'X4') THEN "
        "EXCEPTION E_ARUTOROL; END");
    EXPECT_THROW(cleanUp.DeleteListed(), db::DatabaseError);
    EXPECT_EQ(articles(), (std::vector<std::string>{"X1", "X2", "X3", "X4", "X5"}));
}
