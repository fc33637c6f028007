// The document summary's statement run on the demo database: which documents the filters
// select, and the signed figures of the first breakdowns, computed by hand.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "reports/bizossz2.h"
#include "storedhistory.h"
#include "test_bizossz2fixture.h"

namespace zerib::test {
namespace {

using reports::Bizossz2Filter;

// Puts a filter through the same steps for every test below: normalise, build the statement,
// assign it to a query, open it, and fold the rows into a map. Tests therefore compare totals by
// key and do not depend on the order in which the server returns rows.
class Bizossz2Test : public Bizossz2Documents {
  protected:
    // Runs the statement; each row's key column(s) -> the figure column.
    std::map<std::string, double> run(const Bizossz2Filter& filter, const std::string& key,
                                      const std::string& figure = "NETTOFTERT") {
        db::Query q(td.db1);
        // The filter is normalised here, so a test hands over raw values such as a list of blanks.
        // Text and parameters must both be on the query before it is opened.
        reports::AssignBizossz2Statement(
            q, reports::BuildBizossz2Statement(reports::Bizossz2Normalized(filter)));
        q.Open();
        std::map<std::string, double> rows;
        for (; !q.Eof(); q.Next()) {
            std::string k;
            // The key is searched for column names, and the parts are joined in this list's order
            // whatever the order in the key text. "TIPUS BIZONYLAT" gives the type, a space and
            // the number, the form the tests build with key(). "DEVIZANEM" matches neither part
            // and leaves k empty for the next step.
            for (const char* part : {"TIPUS", "BIZONYLAT"})
                if (key.find(part) != std::string::npos)
                    k += (k.empty() ? "" : " ") + q.FieldByName(part).AsString();
            // A currency alone would merge the types, so the type goes in front: "EBN HUF" and
            // "VBN HUF" stay apart.
            if (key == "DEVIZANEM")
                k = q.FieldByName("TIPUS").AsString() + " " + q.FieldByName("DEVIZANEM").AsString();
            // Rows of one key are added up, not overwritten. A breakdown by line thus gives the
            // document's total, and a line repeated by a faulty join shows as a doubled figure
            // instead of going unnoticed.
            rows[k] += q.FieldByName(figure).AsFloat();
        }
        return rows;
    }
};

using Rows = std::map<std::string, double>;

// Each case changes one aspect of the same starting filter and states the complete map expected,
// so a document selected by mistake fails the case just as a missing one does.
TEST_F(Bizossz2Test, TheFiltersSelectExactlyTheirDocuments) {
    // What the starting filter selects with no change. The euro document's 10260 forints are 3
    // pieces at 8.55, 25.65 in euros, at 400 forints each.
    const Rows base = {
        {key("EBN", first), 200}, {key("VBN", credit), -30}, {key("EBD", euro), 10260}};
    struct Case {
        const char* what;
        std::function<void(Bizossz2Filter&)> change;
        Rows expected;
    };
    const Case cases[] = {
        {"active versions, no storno", [](Bizossz2Filter&) {}, base},
        {"storno pair with its own signs",
         [](Bizossz2Filter& f) { f.Storno = true; },
         {{key("EBN", first), 200},
          {key("EBN", cancelled), 50},
          {key("EBN", storno), -50},
          {key("VBN", credit), -30},
          {key("EBD", euro), 10260}}},
        {"inactive: the last version once, the inactive-only document too",
         [](Bizossz2Filter& f) { f.Inactive = true; },
         {{key("EBN", first), 200},
          {key("VBN", credit), -30},
          {key("EBD", euro), 10260},
          {key("EBN", inactiveOnly), 70}}},
        {"customer with an apostrophe",
         [](Bizossz2Filter& f) { f.Customer = "O'K"; },
         {{key("EBD", euro), 10260}}},
        {"picked customer and a matching condition",
         [](Bizossz2Filter& f) {
             // Both the picked customer and the condition fit V000001, so its two documents remain
             // and the euro one, belonging to another customer, drops out.
             f.Customer = "V000001";
             f.CustomerCondition = "U.NEV LIKE 'Alfa%'";
         },
         {{key("EBN", first), 200}, {key("VBN", credit), -30}}},
        {"picked customer and a condition naming another: both apply",
         [](Bizossz2Filter& f) {
             // The two restrictions contradict each other, so nothing may come back. Joining them
             // with OR, or letting one replace the other, would return documents here.
             f.Customer = "V000001";
             f.CustomerCondition = "U.KOD='V000002'";
         },
         {}},
        {"site", [](Bizossz2Filter& f) { f.Site = "02"; }, {{key("VBN", credit), -30}}},
        {"performance dates",
         [](Bizossz2Filter& f) { f.DateTo = "2026.03.10"; },
         {{key("EBN", first), 200}}},
        {"invoice dates",
         [](Bizossz2Filter& f) {
             // The invoice dates narrow the selection on top of the performance dates already in
             // the filter, which this case leaves as they are.
             f.InvoiceDateFrom = "2026.03.15";
             f.InvoiceDateTo = "2026.03.31";
         },
         {{key("EBD", euro), 10260}}},
        {"emptied type list falls back to the opener's type",
         [](Bizossz2Filter& f) {
             // A list holding only blanks counts as empty. The opener's type must then take over,
             // otherwise the statement would select no type or all of them.
             f.TypeList = "  ";
             f.DocTypeCode = "VBN";
         },
         {{key("VBN", credit), -30}}},
        {"a type code holding an apostrophe",
         [](Bizossz2Filter& f) { f.TypeList = "EBN,X'Y,"; },
         {{key("EBN", first), 200}}},
        {"payment methods",
         [](Bizossz2Filter& f) { f.PaymentMethods = "2,"; },
         {{key("EBN", first), 200}}},
        {"customer groups",
         [](Bizossz2Filter& f) { f.CustomerGroups = "VISZONT,"; },
         {{key("EBN", first), 200}, {key("VBN", credit), -30}}},
        {"article range",
         [](Bizossz2Filter& f) { f.ArticleFrom = f.ArticleTo = "A001"; },
         {{key("EBN", first), 200}, {key("EBD", euro), 10260}}},
        {"article groups",
         [](Bizossz2Filter& f) { f.ArticleGroups1 = "VEG,"; },
         {{key("VBN", credit), -30}}},
        {"article condition over ARU.",
         [](Bizossz2Filter& f) { f.ArticleCondition = " ARU.KOD='B001' "; },
         {{key("VBN", credit), -30}}},
        {"warehouses", [](Bizossz2Filter& f) { f.Warehouses = "2,"; }, {}},
    };
    for (const Case& c : cases) {
        // A fresh filter for each case, so that one case's change cannot leak into the next.
        Bizossz2Filter f = march();
        c.change(f);
        EXPECT_EQ(run(f, "TIPUS BIZONYLAT"), c.expected) << c.what;
    }
}

// An invoice left in entry counts neither among the active versions nor among the last versions
// with the inactive ones.
TEST_F(Bizossz2Test, ADocumentStillInEntryCountsNowhere) {
    // The draft is kept open through both runs and left only at the end, so each run meets the
    // document while it is still in entry. Its 500 forints would show up as an additional row.
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000001", "2026.03.05", {{"A001", 1, 500}});
    Bizossz2Filter f = march();
    EXPECT_EQ(
        run(f, "TIPUS BIZONYLAT"),
        (Rows{{key("EBN", first), 200}, {key("VBN", credit), -30}, {key("EBD", euro), 10260}}));
    // Only this switch differs from the first run. The 70 of the document that has just an
    // inactive version appears, which proves the switch works while the draft is still passed
    // over.
    f.Inactive = true;
    EXPECT_EQ(run(f, "TIPUS BIZONYLAT"), (Rows{{key("EBN", first), 200},
                                               {key("VBN", credit), -30},
                                               {key("EBD", euro), 10260},
                                               {key("EBN", inactiveOnly), 70}}));
    draft.leave();
}

TEST_F(Bizossz2Test, BreakdownsTotalPerTypeAndCurrencyAndPerLine) {
    Bizossz2Filter f = march();
    f.Breakdown = 0;
    // Breakdown 0 returns totals by type and currency. Whole forint amounts are exact as doubles,
    // so the maps can be compared for equality.
    EXPECT_EQ(run(f, "DEVIZANEM"), (Rows{{"EBN HUF", 200}, {"VBN HUF", -30}, {"EBD EUR", 10260}}));
    EXPECT_EQ(run(f, "DEVIZANEM", "BRUTTOFTERT"),
              (Rows{{"EBN HUF", 254}, {"VBN HUF", -38}, {"EBD EUR", 13030}}));
    // 25.65 has no exact binary form, hence the tolerance here and for the unit price below.
    EXPECT_NEAR(run(f, "DEVIZANEM", "DEVNETTOERT")["EBD EUR"], 25.65, 1e-9);

    f.Breakdown = 2;
    f.Storno = true;
    // A unit price can be read through run() only because the euro document has a single line:
    // with two lines under one key the prices would be added together.
    EXPECT_NEAR(run(f, "TIPUS BIZONYLAT", "DEVENGAR")[key("EBD", euro)], 8.55, 1e-9);
    // The storno switch set above is still on, so the pair appears with quantities 1 and -1, which
    // cancel out. The credit is negative as well, so signs apply to quantities as they do to
    // amounts.
    EXPECT_EQ(run(f, "TIPUS BIZONYLAT", "MENNYISEG"), (Rows{{key("EBN", first), 2},
                                                            {key("EBN", cancelled), 1},
                                                            {key("EBN", storno), -1},
                                                            {key("VBN", credit), -1},
                                                            {key("EBD", euro), 3}}));
}

// 1.025 x 3900 is 3997.5 forints, a hair below it in binary: the line and its document state
// 3998, a decimal half forint going up as its text would, not down by the binary residue.
TEST_F(Bizossz2Test, AHalfForintOfALineAndItsDocumentGoesUp) {
    StoredDocuments docs(td);
    const std::string half =
        docs.store({.date = "2026.03.21", .payMode = "1"}, {{"A001", 1.025, 3900}});
    questions.clear();
    Bizossz2Filter f = march();
    // The same amount is checked in two breakdowns, which have to agree. A result of 3997 in
    // either would mean that the binary product was rounded directly.
    for (const int breakdown : {1, 2}) {
        SCOPED_TRACE(breakdown);
        f.Breakdown = breakdown;
        // Looking up a missing key yields 0, so a document that was not selected fails the
        // comparison instead of throwing.
        EXPECT_EQ(run(f, "TIPUS BIZONYLAT")[key("EBN", half)], 3998);
    }
}

// Article tables beside ARU: the demo's stock rows (A001 40 in warehouse 1, B001 100) with a
// second warehouse row for A001 (5 in warehouse 2), and a table of one row per article.
class Bizossz2ArticleTablesTest : public Bizossz2Test {
  protected:
    // Prepares the two kinds of table an article can be linked to: KESZLET, where A001 now has two
    // rows, and ARUMEGJ, where it can have one at most.
    Bizossz2ArticleTablesTest() {
        exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON) VALUES ('A001', '2', 5)");
        // The primary key on ARUKOD alone rules out a second row for an article, so joining this
        // table cannot repeat a document line.
        ddl("CREATE TABLE ARUMEGJ (ARUKOD VARCHAR(25) NOT NULL PRIMARY KEY, MEGJ VARCHAR(20))");
        // B001 gets no row on purpose: the tests need an article that the joined table does not
        // know.
        exec("INSERT INTO ARUMEGJ (ARUKOD, MEGJ) VALUES ('A001', 'kiemelt')");
    }
    Bizossz2Filter filter(int breakdown, const std::string& condition, const std::string& columns,
                          const std::string& listed = "") {
        Bizossz2Filter f = march();
        f.Breakdown = breakdown;
        f.ArticleCondition = condition;
        f.ArticleColumns = columns;
        // The order matters: condition and columns are set first, then normalised, and only then
        // are the article tables sorted out from them. The result travels in the filter, and
        // byArticle() builds from it without normalising again.
        f = reports::Bizossz2Normalized(f);
        f.ArticleTables = reports::Bizossz2ArticleTablesOf(td.db1, f, listed);
        return f;
    }
    // Forint net per article and currency, and the extra column when there is one.
    Rows byArticle(const Bizossz2Filter& f, std::map<std::string, std::string>* extra = nullptr) {
        // Expects a filter made by filter(), with its article tables already filled in.
        db::Query q(td.db1);
        reports::AssignBizossz2Statement(q, reports::BuildBizossz2Statement(f));
        q.Open();
        Rows rows;
        for (; !q.Eof(); q.Next()) {
            const std::string key =
                q.FieldByName("ARUKOD").AsString() + " " + q.FieldByName("DEVIZANEM").AsString();
            rows[key] += q.FieldByName("NETTOFTERT").AsFloat();
            // Pass a map only when ARUMEGJ.MEGJ is among the filter's columns, since the field is
            // read by name. The map is not emptied first, and the last row of a key wins.
            if (extra) (*extra)[key] = q.FieldByName("MEGJ").AsString();
        }
        return rows;
    }
};

TEST_F(Bizossz2ArticleTablesTest, AStockConditionSelectsArticlesWithoutRepeatingTheirLines) {
    // Unconditioned: A001 2 x 100 (the first) and 10 260 (the euro one); B001 -30 (the credit).
    const Rows all = {{"A001 HUF", 200}, {"A001 EUR", 10260}, {"B001 HUF", -30}};
    // Joining KESZLET directly would return each A001 line twice, once for the stock of 40 and
    // once for the 5, giving 400 and 20520 instead of 200 and 10260. The limit of 50 is met by
    // neither of those rows, only by B001's 100.
    const struct {
        const char* condition;
        Rows expected;
    } cases[] = {
        // A001 has two stock rows that meet it: still counted once.
        {"KESZLET.RAKTARON > 0", all},
        {"KESZLET.RAKTARON > 50", {{"B001 HUF", -30}}},
        {"KESZLET.RAKTAR = '2'", {{"A001 HUF", 200}, {"A001 EUR", 10260}}},
        {"(KESZLET.RAKTAR = '2' or A.KOD = 'B001')", all},
        {"KESZLET.RAKTARON > 0 and AR.DEVIZANEM = 'HUF'",
         {{"B001 HUF", -30}, {"A001 HUF", 200}, {"A001 EUR", 10260}}},
    };
    // The expected totals hold for both breakdowns, because byArticle() adds up whatever rows each
    // returns for an article and currency.
    for (int breakdown : {2, 8})
        for (const auto& c : cases)
            EXPECT_EQ(byArticle(filter(breakdown, c.condition, "")), c.expected)
                << breakdown << " " << c.condition;
}

TEST_F(Bizossz2ArticleTablesTest, OnePerArticleTablesAreJoinedAndOthersRefusedAsColumns) {
    // KESZLET is named only in the condition and the other tables in the list, so both sources of
    // table names are exercised.
    const Bizossz2Filter f =
        filter(8, "KESZLET.RAKTARON > 0", "ARUMEGJ.MEGJ", "ARUMEGJ,AR,ARUEAN,");
    EXPECT_EQ(f.ArticleTables.Joined, std::vector<std::string>{"ARUMEGJ"});
    // Tables that may hold several rows for an article are kept apart from the joined ones. The
    // order is compared too: the condition's table comes before the listed ones.
    EXPECT_EQ(f.ArticleTables.Related, (std::vector<std::string>{"KESZLET", "AR", "ARUEAN"}));
    // Every article stays, with or without its row in the joined table.
    std::map<std::string, std::string> notes;
    EXPECT_EQ(byArticle(f, &notes),
              (Rows{{"A001 HUF", 200}, {"A001 EUR", 10260}, {"B001 HUF", -30}}));
    // B001 has no row in ARUMEGJ, so its note reads as an empty text while its -30 stays in the
    // totals.
    EXPECT_EQ(notes, (std::map<std::string, std::string>{
                         {"A001 HUF", "kiemelt"}, {"A001 EUR", "kiemelt"}, {"B001 HUF", ""}}));
    // A condition on the joined table does filter: B001 has no note to match and disappears,
    // unlike above where the table only supplied a column.
    EXPECT_EQ(byArticle(filter(2, "ARUMEGJ.MEGJ = 'kiemelt'", "ARUMEGJ.MEGJ"), &notes),
              (Rows{{"A001 HUF", 200}, {"A001 EUR", 10260}}));

    // The same KESZLET that is accepted in a condition is now asked for as a column, where two
    // stock rows would leave no single value to show.
    const Bizossz2Filter stock = filter(8, "", "KESZLET.RAKTARON", "KESZLET,");
    const std::string refusal = reports::Bizossz2ArticleColumnsRefusal(stock);
    EXPECT_EQ(refusal,
              "A(z) KESZLET tábla mezői nem kérhetők le az összesítőbe, mert egy cikkhez több "
              "sora is lehet. Feltételben használhatók.");
    // The builder throws on such a filter, so a caller should ask for the refusal text first and
    // build only when it is empty.
    EXPECT_THROW(reports::BuildBizossz2Statement(stock), std::invalid_argument);
    EXPECT_TRUE(reports::Bizossz2ArticleColumnsRefusal(f).empty());
}

// A breakdown switches on the tables it needs, and so does a group filter, even under breakdown 0.
// Breakdowns 1 and 3 need the customer table only when customer types are offered, as their paired
// rows show.
TEST(Bizossz2Rules, FlagsFollowTheBreakdownCaptionAndTheFilters) {
    struct Case {
        int breakdown;
        bool customerTypes;
        std::function<void(Bizossz2Filter&)> change;
        bool article, customer, customerGroup;
    };
    const Case cases[] = {
        {0, true, [](Bizossz2Filter&) {}, false, false, false},
        {1, true, [](Bizossz2Filter&) {}, false, true, false},
        {1, false, [](Bizossz2Filter&) {}, false, false, false},
        {2, true, [](Bizossz2Filter&) {}, true, false, false},
        {3, true, [](Bizossz2Filter&) {}, false, true, false},
        {3, false, [](Bizossz2Filter&) {}, false, false, false},
        {13, false, [](Bizossz2Filter&) {}, true, false, false},
        {15, true, [](Bizossz2Filter&) {}, false, true, true},
        {0, false, [](Bizossz2Filter& f) { f.ArticleGroups3 = "X,"; }, true, false, false},
        {0, false, [](Bizossz2Filter& f) { f.CustomerGroups = "X,"; }, false, true, false},
    };
    for (const Case& c : cases) {
        Bizossz2Filter f;
        f.Breakdown = c.breakdown;
        f.CustomerTypesOffered = c.customerTypes;
        c.change(f);
        const reports::Bizossz2Flags flags = reports::Bizossz2FlagsOf(f);
        EXPECT_EQ(flags.ArticleTables, c.article) << c.breakdown;
        EXPECT_EQ(flags.CustomerTable, c.customer) << c.breakdown;
        EXPECT_EQ(flags.CustomerGroupTable, c.customerGroup) << c.breakdown;
    }
}

TEST(Bizossz2Rules, TypedValuesAreBoundNotWrittenIntoTheStatement) {
    Bizossz2Filter f;
    f.Year = "2026";
    f.DateFrom = "2026.01.01";
    f.Customer = "X' OR 1=1 --";
    f.Site = "0'1";
    f.TypeList = "EBN,";
    const reports::Bizossz2Statement s =
        reports::BuildBizossz2Statement(reports::Bizossz2Normalized(f));
    // Fragments are searched for rather than whole values, so a value written in with its
    // apostrophe doubled is caught too: "X''" still contains "X'".
    for (const std::string& line : s.Lines) {
        EXPECT_EQ(line.find("X'"), std::string::npos) << line;
        EXPECT_EQ(line.find("0'1"), std::string::npos) << line;
    }
    // The parameter holds the typed text unchanged, with its apostrophe neither doubled nor
    // removed.
    EXPECT_EQ(s.Params.at("UGYFEL"), "X' OR 1=1 --");
    EXPECT_EQ(s.Params.at("TELEPHELY"), "0'1");
}

// An empty end becomes today, or 31 December when the working year is already over. An empty start
// becomes the first of the end's month: an end of 2026.02.20 gives 2026.02.01. A date that was
// given is kept.
TEST(Bizossz2Rules, EmptyDatesStartFromTheWorkingYear) {
    struct Case {
        const char *from, *to, *year, *today, *wantFrom, *wantTo;
    };
    const Case cases[] = {
        {"", "", "2025", "2026.03.14", "2025.12.01", "2025.12.31"},
        {"", "", "2026", "2026.03.14", "2026.03.01", "2026.03.14"},
        {"", "2026.02.20", "2026", "2026.03.14", "2026.02.01", "2026.02.20"},
        {"2026.01.05", "", "2026", "2026.03.14", "2026.01.05", "2026.03.14"},
    };
    for (const Case& c : cases) {
        // The period is filled in place, so each case works on its own copies.
        std::string from = c.from, to = c.to;
        reports::Bizossz2DefaultPeriod(from, to, c.year, c.today);
        EXPECT_EQ(from + " " + to, std::string(c.wantFrom) + " " + c.wantTo);
    }
}

TEST_F(Bizossz2Test, TheOffersTypesComeFromTheOpenersTypeOrClause) {
    // With no clause, the list is the opener's type alone and the heading is that type's name from
    // the database; the "x" passed in is not used.
    const reports::Bizossz2Types invoice = reports::Bizossz2TypesOf(td.db1, "EBN", "", "x");
    EXPECT_EQ(invoice.TypeList, "EBN");
    EXPECT_EQ(invoice.Heading, "Számla");
    EXPECT_TRUE(invoice.CustomerTypes);
    EXPECT_FALSE(invoice.SupplierTypes);
    EXPECT_FALSE(invoice.InactiveOption);
    // A numbered customer type outside the books and the stock may show superseded versions.
    EXPECT_TRUE(reports::Bizossz2TypesOf(td.db1, "EBA", "", "x").InactiveOption);

    // With a clause, the list holds the types that meet it and not simply the opener's EBK, and
    // the heading is the text passed in.
    const reports::Bizossz2Types sales = reports::Bizossz2TypesOf(
        td.db1, "EBK", "WHERE VEVOI='I' AND KONYVELNI='I' AND RKESZLET<>0", "Időszaki");
    EXPECT_EQ(sales.Heading, "Időszaki");
    // The comma is part of the search because codes in a selected list each end with one.
    EXPECT_NE(sales.TypeList.find("EBN,"), std::string::npos);
    EXPECT_EQ(sales.TypeList.find("EBA,"), std::string::npos);
    EXPECT_TRUE(sales.CustomerTypes);
    EXPECT_FALSE(sales.InactiveOption);
    // Double-quoted texts are literals in the database's dialect.
    EXPECT_NO_THROW(reports::Bizossz2TypesOf(
        td.db1, "", "where (SZALLITOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\") ", "x"));
}

TEST(Bizossz2Rules, TheHeaderNamesTheFiltersThatAreSet) {
    Bizossz2Filter f;
    f.DateFrom = "2026.03.01";
    f.DateTo = "2026.03.31";
    f.DocTypeCode = "EBN";
    f.Warehouses = "1,2,";
    f.ArticleTo = "B001";
    f.ArticleGroups2 = "X,";
    reports::Bizossz2HeaderTexts t = reports::Bizossz2HeaderTextsOf(f, "");
    EXPECT_EQ(t.Period, "2026.03.01 -> 2026.03.31");
    EXPECT_EQ(t.Customer, "");
    // Lists keep their closing comma and each part ends with a space. Only the upper article limit
    // is set, so just the "áruig" part appears.
    EXPECT_EQ(t.Other, "Raktár:1,2, B001 áruig X, árucsop.2 ");
    // With no type list, the opener's type is shown; once a list is set below, it takes
    // precedence.
    EXPECT_EQ(t.Types, "EBN");
    EXPECT_EQ(t.PaymentMethods, "");
    f.TypeList = "EBN,VBN,";
    f.PaymentMethods = "1,";
    t = reports::Bizossz2HeaderTextsOf(f, "Alfa Építő Kft.");
    EXPECT_EQ(t.Customer, "Ügyfél:Alfa Építő Kft.");
    EXPECT_EQ(t.Types, "EBN,VBN,");
    EXPECT_EQ(t.PaymentMethods, "Fizmod=1,");
}

// The dialog answers with full table names, while the statement knows the customer as U and the
// article as A. The main table drops out of the table list, and the barcode table disappears from
// both columns and tables, leaving nothing if it was the only choice.
TEST(Bizossz2Rules, TheConditionDialogsAnswersAreKeptOverTheStatementsAliases) {
    struct Case {
        const char* what;
        reports::Bizossz2DialogAnswer got, want;
    };
    const Case cases[] = {
        {"customers",
         reports::Bizossz2CustomerAnswer("UGYFEL.VAROS='Győr' and UGYFEL.AKTIV='I'",
                                         "UGYFEL.KOD,UGYFEL.VAROS"),
         {"U.VAROS='Győr' and U.AKTIV='I'", "U.KOD,U.VAROS", ""}},
        {"articles without the barcode table",
         reports::Bizossz2ArticleAnswer("ARU.CSOPORT2='X'", "ARU.NEV2,ARUEAN.ARUKOD,SZ_ACSOP2.NEV",
                                        "ARU,ARUEAN,SZ_ACSOP2,"),
         {"A.CSOPORT2='X'", "A.NEV2,SZ_ACSOP2.NEV", "SZ_ACSOP2,"}},
        {"only the barcode column",
         reports::Bizossz2ArticleAnswer("", "ARUEAN.ARUKOD", "ARUEAN,"),
         {"", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.Condition, c.want.Condition) << c.what;
        EXPECT_EQ(c.got.Columns, c.want.Columns) << c.what;
        EXPECT_EQ(c.got.Tables, c.want.Tables) << c.what;
    }
    // Both header sources map to the same alias F.
    EXPECT_EQ(reports::Bizossz2HeaderColumns("FORGFEJBO.KOMMENT,FORGFEJBO.PROJECT"),
              "F.KOMMENT,F.PROJECT");
    EXPECT_EQ(reports::Bizossz2HeaderColumns("FORGFEJ.RENDELESSZ"), "F.RENDELESSZ");
}

TEST(Bizossz2Rules, OnlyAChangedValueRebuilds) {
    reports::PreviousRun previous;
    Bizossz2Filter f;
    f.Breakdown = 1;
    previous.Keep(reports::Bizossz2RunValues(f));
    // The values are collected anew from the same filter, so equality rests on their content.
    EXPECT_FALSE(previous.MustBuild(reports::Bizossz2RunValues(f)));
    // A filter field left out of the run values would let a changed filter reuse the old result.
    f.InvoiceDateTo = "2026.03.31";
    EXPECT_TRUE(previous.MustBuild(reports::Bizossz2RunValues(f)));
}

}  // namespace
}  // namespace zerib::test
