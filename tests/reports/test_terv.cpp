// The sales plan's base data generated from a closed year's copy beside the live database, and
// the plan percentages stored for the base rows the filters select.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "test_tervfixture.h"

namespace zerib::test {
namespace {

using reports::TervOutcome;
using Texts = std::vector<std::string>;

class TervTest : public TervFixture {
  protected:
    TervOutcome generate() { return generate(baseYear); }
    TervOutcome generate(const std::string& year) {
        return reports::GenerateTervBazis(td, year, types);
    }
    int store(const reports::TervFilter& filter, double sales, double margin,
              bool overwrite = true) {
        reports::TervStoreRequest r{baseYear, planYear, filter, {}, overwrite};
        for (std::size_t i = 0; i < 24; ++i) r.Percents[i] = i < 12 ? sales : margin;
        return reports::StoreTervPlan(td, r);
    }
    // The plan rows: codes, groups, January's and December's percentages and whether all
    // twelve months of each row hold the same.
    Texts planRows() {
        return rows(
            "select UGYFEL, ARUKOD, ARUFOCSOP, ARUCSOPORT, BEV01, ART12, case when BEV01 = BEV02 "
            "and BEV01 = BEV07 and BEV01 = BEV12 and ART01 = ART06 and ART01 = ART11 then 'I' "
            "else 'N' end from TERV where EV = '" +
            planYear + "' order by UGYFEL, ARUKOD");
    }
};

// Each refusal ends the action with a message before anything is asked or written; a base year
// equal to the working year before any database is opened.
TEST_F(TervTest, RefusalsComeBeforeAnyQuestion) {
    const std::string before = std::to_string(std::stoi(baseYear) - 1);
    const std::string missing = (live.parent_path() / before / "ZERIB.GDB").string();
    const struct {
        std::string year;
        std::string message;
    } cases[] = {
        {"20x6", "Hibás dátum.\r20x6.01.01"},
        {planYear, "Csak a lezárt év lehet bázis."},
        {before, "Bázis év adatbázisa nem érhető el (" + missing + ")"},
    };
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_EQ(generate(c.year), TervOutcome::Refused) << c.year;
        EXPECT_EQ(messages, Texts{c.message}) << c.year;
        EXPECT_FALSE(td.regi.isConnected()) << c.year;
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(baseRows().empty());
}

TEST_F(TervTest, TheYearCopyOfAServerDatabaseKeepsItsCaseAndSeparator) {
    td.DatabasePath = "db.local/3050:/srv/Zerib/zerib.fdb";
    EXPECT_EQ(reports::TervBaseDbPath(td, "2006"), "db.local/3050:/srv/Zerib/2006/ZERIB.GDB");
    td.DatabasePath = "db.local:C:\\Adat\\Zerib.gdb";
    EXPECT_EQ(reports::TervBaseDbPath(td, "2006"), "db.local:C:\\Adat\\2006\\ZERIB.GDB");
}

// One row per customer and article: the return and the credit note subtract from March, the
// article written with a trailing blank joins its row, the invoice's first version, the
// cancelled invoice with its storno and the year before do not count; the groups come from the
// current database.
TEST_F(TervTest, GenerationSumsTheClosedYearPerCustomerAndArticle) {
    EXPECT_EQ(generate(), TervOutcome::Done);
    EXPECT_EQ(questions, Texts{"Indulhat a bázis adatok generálása?"});
    // EV|UGYFEL|ARUKOD|main|group|January net|cost|February|cost|March|cost|May|cost|the rest
    // April's services fall in the rest: Alfa 7 800 (sold, returned, the return cancelled), Béta
    // 8 000 (the article lines; its end-value items are no article), Kovács 6 000 (the credit
    // note of one cancelled); May's Kovács cash invoice (1 000) falls in May, June and July's
    // final invoices' lines in the rest: Alfa 197 784 (500 EUR at 395.5678, to the whole forint) + 300 000, Béta 600 000.
    const Texts expected{"V000001|A001|BAR|SZE|19500|15500|40000|12400|-7690|-6140|0|0|0",
                         "V000001|A002|BAR|SZE|0|0|49400|38000|0|0|0|0|0",
                         "V000001|B001|BAR|VEG|15000|12000|6000|4800|0|0|0|0|0",
                         "V000001|S001|EGY|SZO|0|0|0|0|0|0|0|0|505584",
                         "V000002|B002|BAR|VEG|20000|16000|0|0|-5000|-4000|0|0|0",
                         "V000002|K001|EGY|KON|6000|5000|0|0|0|0|0|0|0",
                         "V000002|S001|EGY|SZO|0|0|0|0|0|0|0|0|608000",
                         "V000003|B002|BAR|VEG|5000|4000|0|0|0|0|0|0|0",
                         "V000003|K001|EGY|KON|0|0|0|0|9000|7500|0|0|0",
                         "V000003|S001|EGY|SZO|0|0|0|0|2000|0|1000|0|6000"};
    Texts withYear;
    for (const std::string& row : expected) withYear.push_back(baseYear + "|" + row);
    EXPECT_EQ(baseRows(), withYear);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TervTest, RegeneratingAsksFirstAndReplacesEveryRowOfTheYear) {
    const std::string before = std::to_string(std::stoi(baseYear) - 1);
    exec("INSERT INTO TERV_BAZIS (EV, UGYFEL, ARUKOD, ARBEV01) VALUES ('" + baseYear +
         "', 'V000009', 'S001', 5)");
    exec("INSERT INTO TERV_BAZIS (EV, UGYFEL, ARUKOD, ARBEV01) VALUES ('" + before +
         "', 'V000009', 'S001', 7)");
    answers = {0, 1};  // start, but keep the year's rows
    EXPECT_EQ(generate(), TervOutcome::Cancelled);
    EXPECT_EQ(questions, (Texts{"Indulhat a bázis adatok generálása?",
                                "Már vannak bázis adatok. Újra generáljuk?"}));
    EXPECT_EQ(rows("select EV, UGYFEL from TERV_BAZIS order by EV"),
              (Texts{before + "|V000009", baseYear + "|V000009"}));

    answers = {1};  // not even started
    EXPECT_EQ(generate(), TervOutcome::Cancelled);

    questions.clear();
    answers = {0, 0};
    EXPECT_EQ(generate(), TervOutcome::Done);
    EXPECT_EQ(questions.size(), 2u);
    Texts after{before + "|V000009|S001"};
    // S001 of Alfa and Béta: April's services.
    for (const char* row : {"V000001|A001", "V000001|A002", "V000001|B001", "V000001|S001",
                            "V000002|B002", "V000002|K001", "V000002|S001", "V000003|B002",
                            "V000003|K001", "V000003|S001"})
        after.push_back(baseYear + "|" + row);
    EXPECT_EQ(rows("select EV, UGYFEL, ARUKOD from TERV_BAZIS order by EV, UGYFEL, ARUKOD"),
              after);
}

// The deletion and every insert are one unit: a failure on the last row leaves the year's old
// rows as Firebird holds them.
TEST_F(TervTest, AFailureDuringGenerationLeavesTheOldRows) {
    ASSERT_EQ(generate(), TervOutcome::Done);
    const Texts before = baseRows();
    ddl("CREATE EXCEPTION E_TERV_TESZT 'Tesztből elutasítva'");
    ddl("CREATE TRIGGER TERV_BAZIS_TESZT FOR TERV_BAZIS BEFORE INSERT AS BEGIN "
        "IF (NEW.ARUKOD = 'K001') THEN EXCEPTION E_TERV_TESZT; END");
    exec("UPDATE ARU SET CSOPORT1 = 'VEG' WHERE KOD = 'A001'");
    EXPECT_THROW(generate(), db::DatabaseError);
    EXPECT_EQ(baseRows(), before);
}

// The customer filter: rows for that customer's base rows only, all twelve months alike.
// Storing again over them with the box unticked changes nothing and adds the missing rows;
// ticked, an existing row gets new percentages but keeps its groups.
TEST_F(TervTest, StoringWritesTheFilteredRowsAndOverwritesOnlyWhenAsked) {
    ASSERT_EQ(generate(), TervOutcome::Done);
    // Alfa's S001 and Béta's: April's services.
    EXPECT_EQ(store({"V000001", "", "", ""}, 10, -5), 4);
    EXPECT_EQ(planRows(),
              (Texts{"V000001|A001|BAR|SZE|10|-5|I", "V000001|A002|BAR|SZE|10|-5|I",
                     "V000001|B001|BAR|VEG|10|-5|I", "V000001|S001|EGY|SZO|10|-5|I"}));

    exec("UPDATE TERV SET ARUFOCSOP = 'XXX' WHERE UGYFEL = 'V000001'");
    EXPECT_EQ(store({}, 20, 3, false), 6);
    EXPECT_EQ(planRows(),
              (Texts{"V000001|A001|XXX|SZE|10|-5|I", "V000001|A002|XXX|SZE|10|-5|I",
                     "V000001|B001|XXX|VEG|10|-5|I", "V000001|S001|XXX|SZO|10|-5|I",
                     "V000002|B002|BAR|VEG|20|3|I", "V000002|K001|EGY|KON|20|3|I",
                     "V000002|S001|EGY|SZO|20|3|I", "V000003|B002|BAR|VEG|20|3|I",
                     "V000003|K001|EGY|KON|20|3|I", "V000003|S001|EGY|SZO|20|3|I"}));

    EXPECT_EQ(store({" V000001 ", "", "", ""}, 0, 7), 4);
    EXPECT_EQ(planRows().front(), "V000001|A001|XXX|SZE|0|7|I");
}

// A group field holds the picker's comma list; each code of it is a group.
TEST_F(TervTest, GroupFieldsAreListsOfCodes) {
    ASSERT_EQ(generate(), TervOutcome::Done);
    const struct {
        reports::TervFilter filter;
        Texts articles;
    } cases[] = {
        {{"", "", "SZE,", ""}, {"A001", "A002"}},
        {{"", "", "SZE,KON,", ""}, {"A001", "A002", "K001", "K001"}},
        {{"", "BAR,", "", ""}, {"A001", "A002", "B001", "B002", "B002"}},
        {{"", "BAR,", "KON,", ""}, {}},
        {{"", "", "", "K001"}, {"K001", "K001"}},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM TERV");
        store(c.filter, 1, 1);
        EXPECT_EQ(rows("select ARUKOD from TERV order by ARUKOD"), c.articles)
            << c.filter.MainGroups << " " << c.filter.Groups << " " << c.filter.Article;
    }
}

// A field that is no number stops before anything is read further, naming the field; a stored
// percentage reads back into its field unchanged, zero as "0".
TEST_F(TervTest, PercentFieldsAreCheckedAndShownBack) {
    reports::TervPercentTexts texts;
    texts.fill("10");
    texts[14] = "abc";
    EXPECT_FALSE(reports::ReadTervPercents(texts));
    texts[14] = "";
    texts[3] = "1x";
    EXPECT_FALSE(reports::ReadTervPercents(texts));
    EXPECT_EQ(messages, (Texts{"Nem szám: Árréstömeg, Március (\"abc\")",
                               "Nem szám: Eladás, Április (\"1x\")"}));

    EXPECT_EQ(reports::TervPercentText(0), "0");
    EXPECT_EQ(reports::TervPercentText(-5), "-5");
    for (double value : {0.0, 12.25, -7.5, 150.0}) {
        texts.fill(reports::TervPercentText(value));
        const auto read = reports::ReadTervPercents(texts);
        ASSERT_TRUE(read) << value;
        EXPECT_DOUBLE_EQ((*read)[23], value);
    }
}

}  // namespace
}  // namespace zerib::test
