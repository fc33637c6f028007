// The query builder's script generator: the shape of the scripts, and every script run on the
// demo database with its subtotals and totals checked against sums read straight from the
// document tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "datfixture.h"
#include "platform/db/script.h"
#include "querybuilder/brindelgen.h"

namespace zerib::test {
namespace {

using namespace querybuilder;

// Ends each line with a line feed, the last one included, so a search can pin a phrase to the end
// of a line: " group by BIZKELT\n" does not match the longer " group by BIZKELT,BIZEV\n".
std::string text(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The search goes on one character after each hit, so overlapping hits count too. It is
// case-sensitive, and the tests rely on that to tell the generator's statements apart. The needle
// must not be empty.
int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// One mark given to a field of the demo definitions.
struct Mark {
    const char* alias;
    // The letter gives the column's place in the output, A first. The defaults let a test name
    // just the marks it needs.
    const char* kell = "";
    const char* orderBy = "";
    // The digit is the group level, "1" for the outermost.
    const char* groupBy = "";
    const char* feltetel = "";
};

// A few documents with their lines: two dates, three customers, repeated articles.
class Generator : public TdFixture {
  protected:
    Generator() {
        struct Doc {
            const char *tipus, *number, *customer, *date;
            std::vector<std::pair<const char*, double>> lines;
        };
        // The expected numbers come from these rows. The quantities add up to 22.5, with 10 on
        // 2024.03.05 and 12.5 on 2024.04.10. V000001 has two documents of two lines each, which
        // shows up any count that repeats for each line.
        const Doc docs[] = {
            {"SZ", "24S0001", "V000001", "2024.03.05", {{"A001", 2}, {"A002", 3}}},
            {"SZ", "24S0002", "V000002", "2024.03.05", {{"B001", 5}}},
            {"SZ", "24S0003", "V000001", "2024.04.10", {{"A001", 1.5}, {"K001", 4}}},
            {"EBA", "24E0001", "V000003", "2024.04.10", {{"B002", 7}}},
        };
        for (const Doc& d : docs) {
            exec(std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, UGYFELKOD, BIZKELT) "
                             "VALUES ('") +
                 d.tipus + "', '" + d.number + "', 1, '" + d.customer + "', '" + d.date + "')");
            // Starts again for each document, so its lines are numbered 10, 20 and so on.
            int line = 0;
            for (const auto& [article, quantity] : d.lines)
                exec(std::string("INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, "
                                 "ARUKOD, MENNYISEG) VALUES ('") +
                     d.tipus + "', '" + d.number + "', 1, " + std::to_string(line += 10) +
                     ", '1', '" + article + "', " + std::to_string(quantity) + ")");
        }
    }
    // Builds the request from the definitions and joins now in the database, so a test that
    // changes TJOINS must do so before this call. Extra fields are added before the marks are
    // applied, which is what lets a mark name one of them.
    GeneratedScript generate(const std::vector<Mark>& marks, ScriptOptions options = {},
                             std::vector<FieldEntry> extra = {}) {
        ScriptRequest r;
        r.fields = ReadDefinitions(td, true).fields;
        r.fields.insert(r.fields.end(), extra.begin(), extra.end());
        for (const Mark& m : marks) {
            const int at = brindidefsor(r.fields, m.alias);
            EXPECT_GE(at, 0) << m.alias;
            // The expectation above records the failure without stopping, so an unknown alias has
            // to be skipped before its negative index is used.
            if (at < 0) continue;
            r.fields[at].kell = m.kell;
            r.fields[at].orderBy = m.orderBy;
            r.fields[at].groupBy = m.groupBy;
            r.fields[at].feltetel = m.feltetel;
        }
        r.joins = ReadJoins(td);
        r.options = options;
        // A fixed day, so that scripts with period markers do not change from one run to the next.
        r.periods = ComputePeriodValues("2024.05.20");
        r.userCode = "DEMO";
        return GenerateScript(td, r);
    }
    // Runs the statements; the final select is read as the result grid would read it.
    void run(const GeneratedScript& s) {
        // A failed ASSERT leaves only this method. The calling test goes on with its own checks
        // afterwards.
        ASSERT_FALSE(s.lines.empty()) << s.message;
        const std::vector<db::ScriptStatement> statements = db::splitSqlScript(text(s.lines));
        ASSERT_FALSE(statements.empty());
        // Runs everything but the last statement, which must be the select and is read through
        // column() instead. Writing i + 1 < size() avoids subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < statements.size(); ++i) {
            SCOPED_TRACE(statements[i].sql);
            ASSERT_NO_THROW(td.db1.executeImmediate(statements[i].sql));
        }
        ASSERT_TRUE(statements.back().sql.starts_with("select "));
        ASSERT_NO_THROW(column(statements.back().sql));
    }
    double number(const std::string& sql) {
        const std::vector<std::string> v = column(sql);
        // No row and an empty first value both read as 0, so an expected 0 does not prove that a
        // row was there.
        return v.empty() || v[0].empty() ? 0 : std::stod(v[0]);
    }
};

// A field of the first four characters of the document date, as a site would define it.
FieldEntry yearField() {
    FieldEntry e;
    e.sorrend = "900";
    e.megnevezes = "Kelte évre";
    e.muvelet = "SB4";
    e.tabla = "F";
    e.mezo = "BIZKELT";
    e.alias = "BIZEV";
    // The width 4 comes back in the generated keys as the '9999' filler, so it has to agree with
    // the four characters taken from the date.
    e.tipus = "C4";
    return e;
}

TEST_F(Generator, OneOutputFieldWithoutGroups) {
    const GeneratedScript s = generate({{"UGYKOD", "A"}});
    const std::string t = text(s.lines);
    const std::string& wt = s.workTable;
    EXPECT_EQ(countOf(t, "Create Table " + wt + "("), 1);
    EXPECT_EQ(countOf(t, "Insert into " + wt + " ("), 1);
    EXPECT_EQ(countOf(t, "Update " + wt + " set UGYKOD=' ' where UGYKOD is null;"), 1);
    // Each detail row carries a 1 in SUM_FO, so adding these up gives the number of rows behind a
    // total. SUM_JEL1 '0' marks detail rows, and the totals take higher digits.
    EXPECT_EQ(countOf(t, "update " + wt + " set SUM_FO=1,SUM_JEL1='0',SUM_JEL='0';"), 1);
    // Differs from the "Insert into" counted above only by the capital I. This is the insert of
    // the total row, and without groups there is just one.
    EXPECT_EQ(countOf(t, "Insert Into " + wt), 1);
    EXPECT_EQ(countOf(t, "group by"), 0);
    EXPECT_EQ(countOf(t, "Delete"), 0);  // no numeric column: nothing can be all zero
    EXPECT_EQ(countOf(t, "set OSSZESEN=SUM_FO"), 1);
    EXPECT_EQ(s.lines.back(), " order by SUM_JEL;");
    run(s);
    const double customers = number("select count(*) from UGYFEL");
    // One detail row for each customer, and the total row carries their number. Both are compared
    // with the customer table itself, so the demo data may grow.
    EXPECT_EQ(number("select count(*) from " + wt + " where SUM_JEL1='0'"), customers);
    EXPECT_EQ(number("select OSSZESEN from " + wt + " where SUM_JEL1='1'"), customers);
}

TEST_F(Generator, TwoGroupsGiveSubtotalsAndGrandTotal) {
    // Quantities of the lines grouped by document date (10 wide) and year (4 wide).
    const GeneratedScript s = generate(
        {{"BIZKELT", "A", "", "1"}, {"BIZEV", "B", "", "2"}, {"MENNY", "C"}}, {}, {yearField()});
    const std::string t = text(s.lines);
    const std::string& wt = s.workTable;
    // The sort key is the group values at full width plus one level digit: 10 for the date, 4 for
    // the year and 1 make 15.
    EXPECT_NE(t.find(",  SUM_JEL varchar(15)"), std::string::npos);
    // Nines fill the levels below a subtotal, so it sorts after its own rows: the key for
    // 2024.03.05 is that date, then 9999, then 2. The grand total is all nines with a 3 and so
    // comes last.
    EXPECT_NE(t.find("rpad(BIZKELT,10)||'9999'||'2'"), std::string::npos);
    EXPECT_NE(t.find("'9999999999'||'9999'||'3'"), std::string::npos);
    EXPECT_NE(t.find(" group by BIZKELT,BIZEV\n"), std::string::npos);
    EXPECT_NE(t.find(" group by BIZKELT\n"), std::string::npos);
    run(s);
    const std::string lines =
        " from FORGSOR S join FORGFEJ F on S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and "
        "S.VERZIO = F.VERZIO";
    // The grand total holds every line, once: 2 + 3 + 5 + 1.5 + 4 + 7.
    EXPECT_DOUBLE_EQ(number("select MENNY from " + wt + " where SUM_JEL1='3'"), 22.5);
    // The lines of that day are 2, 3 and 5.
    EXPECT_DOUBLE_EQ(number("select MENNY from " + wt +
                            " where SUM_JEL1='2' and "
                            "BIZKELT='2024.03.05'"),
                     10);
    EXPECT_EQ(number("select OSSZESEN from " + wt + " where SUM_JEL1='3'"),
              number("select count(*)" + lines));
    // Each date's subtotal is that date's lines.
    const std::vector<std::string> dates = column("select distinct F.BIZKELT" + lines);
    // Without this, an empty list of dates would let the loop below pass without comparing
    // anything.
    ASSERT_FALSE(dates.empty());
    EXPECT_EQ(number("select count(*) from " + wt + " where SUM_JEL1='2'"),
              static_cast<double>(dates.size()));
    for (const std::string& d : dates)
        EXPECT_DOUBLE_EQ(
            number("select MENNY from " + wt + " where SUM_JEL1='2' and BIZKELT='" + d + "'"),
            number("select sum(S.MENNYISEG)" + lines + " where F.BIZKELT='" + d + "'"))
            << d;
    // The subtotal of a level is the sum of the rows below it.
    EXPECT_DOUBLE_EQ(number("select sum(MENNY) from " + wt + " where SUM_JEL1='1'"),
                     number("select MENNY from " + wt + " where SUM_JEL1='3'"));
}

// V000001 has two headers with four lines between them. If the count were repeated with the joined
// lines, that customer would show 4 instead of 2 and the grand total 6 instead of 4.
TEST_F(Generator, AggregatedColumnLandsOncePerKey) {
    // The number of documents per customer, with the customers' lines joined in: a count
    // over the document headers must not repeat on every line of a document.
    const GeneratedScript s =
        generate({{"UGYKOD", "A", "1", "1"}, {"BIZDB", "B"}, {"SORARUKOD", "C"}});
    const std::string& wt = s.workTable;
    run(s);
    // Four documents, whatever the number of their lines; V000001 has two of them.
    EXPECT_DOUBLE_EQ(number("select BIZDB from " + wt + " where SUM_JEL1='2'"), 4);
    EXPECT_DOUBLE_EQ(number("select BIZDB from " + wt + " where SUM_JEL1='1' and UGYKOD='V000001'"),
                     2);
    // The same number by a separate route: exists counts a header once however many lines it has,
    // so the query needs no distinct.
    EXPECT_DOUBLE_EQ(number("select BIZDB from " + wt + " where SUM_JEL1='2'"),
                     number("select count(*) from FORGFEJ F where exists (select 1 from FORGSOR "
                            "S where S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and "
                            "S.VERZIO = F.VERZIO)"));
}

TEST_F(Generator, ConditionBecomesFilteredView) {
    const GeneratedScript s = generate({{"BIZTIPUS", "A", "", "", " = 'SZ'"}, {"MENNY", "B"}});
    ASSERT_EQ(s.views.size(), 1u);
    run(s);
    // Without groups the total row is level 1. The SZ lines add up to 15.5, and the 7 of the EBA
    // document must stay out.
    EXPECT_DOUBLE_EQ(number("select MENNY from " + s.workTable + " where SUM_JEL1='1'"),
                     number("select sum(MENNYISEG) from FORGSOR where TIPUS='SZ'"));
    EXPECT_EQ(number("select count(*) from " + s.workTable +
                     " where BIZTIPUS<>'SZ' and "
                     "SUM_JEL1='0'"),
              0);
}

struct OptionCase {
    const char* what;
    ScriptOptions options;
    bool totalsOnlyFilter;
    bool deletes;
};

// Takes the demo documents and helpers from Generator and the option case from the parameter
// interface, so each case runs on a freshly filled fixture.
class Options : public Generator, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(Options, ChangeOnlyTheirStatements) {
    const OptionCase& c = GetParam();
    const GeneratedScript s = generate({{"SORARUKOD", "A"}, {"MENNY", "B"}}, c.options);
    const std::string t = text(s.lines);
    // Both options are checked in each case, so an option that also changed the other's statement
    // would fail. Totals only filters the select but still deletes zero rows; keeping zero rows
    // removes just the delete.
    EXPECT_EQ(t.find(" where SUM_JEL1<>'0'\n") != std::string::npos, c.totalsOnlyFilter);
    EXPECT_EQ(t.find("Delete from") != std::string::npos, c.deletes);
    run(s);
}

INSTANTIATE_TEST_SUITE_P(
    Brindelgen, Options,
    ::testing::Values(OptionCase{"defaults", {}, false, true},
                      OptionCase{"totals only", {.totalsOnly = true}, true, true},
                      OptionCase{"zero rows kept", {.keepZeroRows = true}, false, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Generator, NothingChosenOrUnjoinable) {
    EXPECT_EQ(generate({}).message, kBrindelGenNothingChosen);
    EXPECT_TRUE(generate({}).workTable.empty());
    // A table of its own root cannot meet the documents.
    exec("INSERT INTO TJOINS (ALIAS, SZINT, TABLA, KULCS) VALUES ('C', 1, 'CEG', 'VAROS(40)')");
    FieldEntry city;
    city.sorrend = "901";
    city.tabla = "C";
    city.mezo = "VAROS";
    city.alias = "CEGVAROS";
    city.tipus = "C40";
    // The C table starts a root of its own in TJOINS, so no chain of joins leads from it to the
    // documents. The message must name both aliases, and no line of a script may be given out.
    const GeneratedScript s = generate({{"UGYKOD", "A"}, {"CEGVAROS", "B"}}, {}, {city});
    EXPECT_EQ(s.message, std::string(kBrindelGenNotJoinable) + "C,F)");
    EXPECT_TRUE(s.lines.empty());
}

TEST_F(Generator, OuterJoinsUnlessEveryTableMustHaveARow) {
    for (bool inner : {false, true}) {
        const GeneratedScript s =
            generate({{"UGYNEV", "A", "", "1"}, {"MENNY", "B"}}, {.innerJoinsOnly = inner});
        const std::string t = text(s.lines);
        // One comparison covers both rounds: the outer join has to be missing exactly when inner
        // joins are asked for. The total stays 22.5 either way.
        EXPECT_EQ(
            t.find(" LEFT OUTER JOIN UGYFEL U on (U.KOD  = F.UGYFELKOD)") == std::string::npos,
            inner);
        run(s);
        EXPECT_DOUBLE_EQ(number("select MENNY from " + s.workTable + " where SUM_JEL1='2'"), 22.5);
    }
}

TEST(BrindelgenText, LongLineBreaksAfterCommas) {
    std::string line;
    // Each entry is 11 characters. The loop stops at 41 entries, 451 characters, and the cut to
    // 450 removes just the last comma. A line of 200 holds at most 18 whole entries, 198
    // characters, so three lines are needed.
    for (int i = 0; line.size() < 450; ++i) line += "COLUMN" + std::to_string(1000 + i) + ",";
    line.resize(450);
    std::vector<std::string> lines;
    AddScriptLine(lines, line);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_LE(lines[i].size(), 200u);
        EXPECT_EQ(lines[i].back(), ',');
    }
    // Breaking may neither drop nor add a character, since the pieces are read as one statement.
    EXPECT_EQ(lines[0] + lines[1] + lines[2], line);
}

TEST(BrindelgenNames, ShapesLimitsAndUniqueness) {
    const auto now = std::chrono::system_clock::now();
    // Both objects get the same moment and user, so whatever keeps their names apart cannot be the
    // clock alone.
    const WorkObjectNames a("KOVACS B.JANOS", now), b("KOVACS B.JANOS", now);
    EXPECT_EQ(a.workTable().substr(0, 11), "TMPKOVACS_B");
    EXPECT_EQ(a.stamp().size(), 15u);
    EXPECT_NE(a.workTable(), b.workTable());
    for (const char* alias : {"S", "LEVERTEKES", "BERKOLTS"}) {
        const std::string va = a.view(alias), vb = b.view(alias);
        EXPECT_NE(va, vb);
        for (const std::string& n :
             {va, vb, a.sideTable(alias) + "I", b.sideTable(alias) + "I", a.workTable()})
            EXPECT_LE(n.size(), 31u) << n;
        // The alias must survive shortening, as the view is recognised by it. For _LEVERTEKES, 11
        // + 15 + 11 characters are seven over 30, so the stamp gives up seven and keeps eight.
        EXPECT_TRUE(va.ends_with(std::string("_") + alias));
    }
    // A view name over 30 characters loses the end of the stamp.
    EXPECT_EQ(FitObjectName("TMPKOVACS_B", "241214085959123", "_LEVERTEKES"),
              "TMPKOVACS_B24121408_LEVERTEKES");
}

class WeekOfDate : public TdFixture {};

TEST_F(WeekOfDate, AgreesWithTheProgramsWeekNumbers) {
    using namespace std::chrono;
    // Both are leap years, but 2012 begins on a Sunday and 2024 on a Monday, so the first and last
    // weeks fall differently.
    for (int y : {2012, 2024}) {
        // Stepping by days over a calendar type passes through month ends and 29 February without
        // special handling, and 31 December is included.
        for (sys_days d = year(y) / January / 1; d <= sys_days(year(y) / December / 31);
             d += days(1)) {
            const year_month_day ymd(d);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d.%02u.%02u", static_cast<int>(ymd.year()),
                          static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
            double fraction = 0;
            char expected[8];
            // The SQL expression gives the week as a text with two digits, so week 5 has to read
            // W05 here as well.
            std::snprintf(expected, sizeof expected, "W%02d",
                          core::WeekNumberOfDate(buf, fraction));
            EXPECT_EQ(column("select " + WeekOfDateSql(std::string("'") + buf + "'") +
                             " from rdb$database")
                          .at(0),
                      expected)
                << buf;
        }
    }
}

}  // namespace
}  // namespace zerib::test
