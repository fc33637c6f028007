// The special leave columns of the script generator over a small set of wage tables: the
// generated script runs on Firebird and each person's figures equal the ones worked out by
// hand from the rows below.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/script.h"
#include "querybuilder/brindelgen.h"

namespace zerib::test {
namespace {

using namespace querybuilder;

// Two persons; the reference date is 2024.05.20, so rows of 2023 and rows after that day or
// month do not count.
class LeaveColumns : public TdFixture {
  protected:
    // TJOINS is filled here but not created, so the base fixture must supply it. The tables beside
    // SZEM have no key, which lets one person hold several rows. Person 1 has four NULL amounts in
    // the 2024 row of SZABADSAGOK, and the expected 24 comes out only if a NULL adds nothing
    // instead of turning the whole sum into NULL.
    LeaveColumns() {
        ddl("CREATE TABLE SZEM (ID INTEGER NOT NULL PRIMARY KEY, NEV VARCHAR(30))");
        ddl("CREATE TABLE SZABADSAGOK (ID INTEGER, EV VARCHAR(4), ALAPSZAB DOUBLE PRECISION, "
            "MULTEV DOUBLE PRECISION, GYSZAB DOUBLE PRECISION, ESZAB DOUBLE PRECISION, FPOT "
            "DOUBLE PRECISION, FPOTGY DOUBLE PRECISION, MINUSZ DOUBLE PRECISION, KORSZAB DOUBLE "
            "PRECISION, EXTRA DOUBLE PRECISION)");
        // JOGCIM decides which column NAP feeds: FIZSZABFT and KFIZSZABFT go to SPECKSZAB,
        // EXTRASZAB to SPECKESZAB and SZABPOT to SPECKSZDN.
        ddl("CREATE TABLE BERKOLTSEGHELY (ID INTEGER, HONAP VARCHAR(7), JOGCIM VARCHAR(10), NAP "
            "DOUBLE PRECISION)");
        // A wage row counts from its TOL day until a later one replaces it. On 2024.05.20 the row
        // of 2024.03.01 applies: MARKALL is a percentage on top of both amounts, so
        // (264000+22000)*1.1 = 314600, and 314600/22 = 14300 a day.
        ddl("CREATE TABLE VALT_ALAPBER (ID INTEGER, TOL VARCHAR(10), BER DOUBLE PRECISION, KIEG "
            "DOUBLE PRECISION, MARKALL DOUBLE PRECISION)");
        // NNEA comes from the latest month not after the reference month, so 150 is used rather
        // than 100 or 999, and it is added to the daily wage: 14300+150 = 14450.
        ddl("CREATE TABLE BERDOKU (ID INTEGER, HONAP VARCHAR(7), NNEA DOUBLE PRECISION)");
        ddl("CREATE TABLE SZABADNAPOK (ID INTEGER, EV VARCHAR(4), ALAPSZAB DOUBLE PRECISION, "
            "MULTEV DOUBLE PRECISION)");
        ddl("CREATE TABLE SZAB2005 (ID INTEGER, EV VARCHAR(4), ESZAB DOUBLE PRECISION)");
        // There is no amount column, so rows are counted. For person 1 the reference day itself
        // still counts and the day after does not, which gives 2.
        ddl("CREATE TABLE NAPORA (ID INTEGER, DATUM VARCHAR(10), NAPJOG VARCHAR(10))");
        for (const char* sql : {
                 "INSERT INTO SZEM VALUES (1, 'Kiss Anna')",
                 "INSERT INTO SZEM VALUES (2, 'Nagy Béla')",
                 "INSERT INTO SZABADSAGOK VALUES (1, '2024', 20, 2, NULL, NULL, NULL, NULL, 1, 3, "
                 "5)",
                 "INSERT INTO SZABADSAGOK VALUES (1, '2023', 30, 0, 0, 0, 0, 0, 0, 0, 9)",
                 "INSERT INTO SZABADSAGOK VALUES (2, '2024', 21, 0, 2, NULL, NULL, NULL, NULL, 0, "
                 "0)",
                 "INSERT INTO BERKOLTSEGHELY VALUES (1, '2024.02', 'FIZSZABFT', 3)",
                 "INSERT INTO BERKOLTSEGHELY VALUES (1, '2024.04', 'KFIZSZABFT', 2)",
                 "INSERT INTO BERKOLTSEGHELY VALUES (1, '2023.12', 'FIZSZABFT', 9)",
                 "INSERT INTO BERKOLTSEGHELY VALUES (1, '2024.03', 'EXTRASZAB', 1)",
                 "INSERT INTO BERKOLTSEGHELY VALUES (2, '2024.01', 'SZABPOT', 1)",
                 "INSERT INTO VALT_ALAPBER VALUES (1, '2023.01.01', 220000, NULL, NULL)",
                 "INSERT INTO VALT_ALAPBER VALUES (1, '2024.03.01', 264000, 22000, 10)",
                 "INSERT INTO VALT_ALAPBER VALUES (1, '2024.06.01', 999999, NULL, NULL)",
                 "INSERT INTO BERDOKU VALUES (1, '2024.04', 100)",
                 "INSERT INTO BERDOKU VALUES (1, '2024.05', 150)",
                 "INSERT INTO BERDOKU VALUES (1, '2024.06', 999)",
                 "INSERT INTO SZABADNAPOK VALUES (1, '2024', 2, 1)",
                 "INSERT INTO SZABADNAPOK VALUES (2, '2024', 2, NULL)",
                 "INSERT INTO SZAB2005 VALUES (1, '2024', 4)",
                 "INSERT INTO NAPORA VALUES (1, '2024.01.10', 'FIZSZABFT')",
                 "INSERT INTO NAPORA VALUES (1, '2024.05.20', 'FIZSZABFT')",
                 "INSERT INTO NAPORA VALUES (1, '2024.05.21', 'FIZSZABFT')",
                 "INSERT INTO NAPORA VALUES (1, '2023.12.30', 'FIZSZABFT')",
                 "INSERT INTO NAPORA VALUES (2, '2024.02.02', 'SZABPOT')",
                 "INSERT INTO TJOINS (ALIAS, SZINT, TABLA, KULCS) VALUES ('SZEM', 1, 'SZEM', "
                 "'ID(NI)')",
             })
            exec(sql);
    }
    // The defaults describe a calculated leave column, which has no source mezo; a plain column
    // such as the name has to override mezo, muvelet and tipus.
    static FieldEntry field(const char* alias, const char* kell, const char* mezo = "",
                            const char* muvelet = "SZABI", const char* tipus = "N") {
        FieldEntry e;
        // With the same leading digit everywhere, the letter in kell alone settles the order: "9A"
        // comes before "9B".
        e.sorrend = "9" + std::string(kell);
        e.alias = alias;
        e.kell = kell;
        e.tabla = "SZEM";
        e.mezo = mezo;
        e.muvelet = muvelet;
        e.tipus = tipus;
        return e;
    }
};

TEST_F(LeaveColumns, FiguresPerPersonAndTotal) {
    // column, person 1, person 2, worked out from the rows above
    struct Case {
        const char* column;
        double first, second;
    };
    // SPECFSZAB shows the whole chain: 25 days without the minus, less 5 taken, times 14450 gives
    // 289000. SPECFESZAB leaves out the 150, hence 4*14300 = 57200. Person 2 has no rows in
    // VALT_ALAPBER, BERDOKU or SZAB2005, and the columns built on them must give 0, not NULL.
    const Case cases[] = {
        {"SPECOSZAB", 24, 23},     // 20+2+3-1; 21+2
        {"SPECKSZAB", 5, 0},       // 3+2 of 2024
        {"SPECMSZAB", 19, 23},     // 24-5
        {"SPECKESZAB", 1, 0},      //
        {"SPECMESZAB", 4, 0},      // 5-1
        {"SPECFSZAB", 289000, 0},  // (25-5)*(286000*1.1/22+150); no wage for person 2
        {"SPECFESZAB", 57200, 0},  // (5-1)*(314600/22)
        {"SPECM2SZAB", 4, 0},      //
        {"SPECF2SZAB", 57800, 0},  // 4*(14300+150)
        {"SPECOSZDN", 3, 2},       // 2+1; 2
        {"SPECKSZDN", 0, 1},       //
        {"SPECMSZDN", 3, 1},       // 3-0; 2-1
        {"SPECOSZABO", 25, 23},    // without the minus
        {"SPECKSZABO", 2, 0},      // daily records of 2024 up to 2024.05.20
        {"SPECMSZABO", 23, 23},    //
        {"SPECKSZDNO", 0, 1},      //
        {"SPECMSZDNO", 3, 1},      //
    };
    ScriptRequest r;
    r.fields.push_back(field("SZEMNEV", "A", "NEV", "", "C30"));
    // The name field holds A, so the 17 cases take B to R. The increment runs out of letters after
    // Z, which limits the table to 25 cases.
    char letter = 'B';
    for (const Case& c : cases)
        r.fields.push_back(field(c.column, std::string(1, letter++).c_str()));
    r.joins = ReadJoins(td);
    r.periods = ComputePeriodValues("2024.05.20");
    r.userCode = "BER";
    const GeneratedScript s = GenerateScript(td, r);
    // With no lines the loop below would run nothing, so the test ends here and shows the
    // generator's message.
    ASSERT_FALSE(s.lines.empty()) << s.message;
    std::string script;
    for (const std::string& l : s.lines) script += l + "\n";
    const std::vector<db::ScriptStatement> statements = db::splitSqlScript(script);
    // The last statement is not run, since the figures are read straight from the work table.
    // Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < statements.size(); ++i) {
        SCOPED_TRACE(statements[i].sql);
        // Later statements rely on what earlier ones left in the database, so the first failure
        // ends the test, with the trace showing its SQL.
        ASSERT_NO_THROW(td.db1.executeImmediate(statements[i].sql));
    }
    auto value = [&](const char* col, const std::string& where) {
        const std::vector<std::string> v =
            column(std::string("select ") + col + " from " + s.workTable + " where " + where);
        // Anything but exactly one row gives -1. No expected figure is negative, so a missing or
        // doubled row fails even where 0 is expected.
        return v.size() == 1 ? std::stod(v[0]) : -1.0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_DOUBLE_EQ(value(c.column, "SUM_JEL1='0' and SZEMID=1"), c.first);
        EXPECT_DOUBLE_EQ(value(c.column, "SUM_JEL1='0' and SZEMID=2"), c.second);
        // SUM_JEL1 is '0' on a person's row and '1' on the total, of which there must be just one;
        // for SPECOSZAB it holds 24+23 = 47.
        EXPECT_DOUBLE_EQ(value(c.column, "SUM_JEL1='1'"), c.first + c.second);
    }
}

TEST(LeaveColumnStatements, NothingWithoutAPersonColumnOrForOtherNames) {
    // Without SZEMID in the work table a figure cannot be tied to a person, so no statement is
    // made.
    EXPECT_TRUE(LeaveColumnStatements("SPECOSZAB", "TMPX", {"UGYKOD"}, "2024.05.20").empty());
    EXPECT_TRUE(LeaveColumnStatements("MENNY", "TMPX", {"SZEMID"}, "2024.05.20").empty());
    // The year of the query's own year column wins over the reference date.
    const std::vector<std::string> carried =
        LeaveColumnStatements("SPECKSZAB", "TMPX", {"SZEMID", "SZABEV"}, "2024.05.20");
    // Both elements are indexed below, so a wrong count has to end the test first.
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_NE(carried[0].find("=cast(TMPX.SZABEV as varchar(4))"), std::string::npos);
    EXPECT_EQ(carried[0].find("'2024'"), std::string::npos);
    // This has to follow the first update: it turns the figures still NULL after it into 0.
    EXPECT_EQ(carried[1], "Update TMPX set SPECKSZAB=0 where SPECKSZAB IS NULL;");
}

}  // namespace
}  // namespace zerib::test
