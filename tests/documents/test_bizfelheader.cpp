/*
 * Checks the rules that link a document header to its pick lists. A filter text with #FIELD
 * placeholders becomes a where clause with bound parameters, the values being read from the header
 * through a callback. The row picked is then written back into the header by the mapping rows of
 * PVEZERLO, and multi-picks collect their keys in a comma-terminated list. Plain TEST cases
 * compare texts alone, while those on HeaderRulesTest run the SQL against the fixture's database.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/dat.h"
#include "datfixture.h"
#include "documents/bizfelheader.h"
#include "masterdata/vezerlobuttons.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// The map is captured by value, so the callback can outlive the temporary it was built from. A
// field missing from the map makes at() throw, so a test must list each header field its filter
// names.
HeaderValue headerOf(std::map<std::string, std::string> values) {
    return [values](const std::string& field) { return values.at(field); };
}

class HeaderRulesTest : public test::TdFixture {
  protected:
    // The codes of the warehouses the filter selects, run by Firebird with its bound values.
    Lines picked(const core::PickFilter& filter) {
        // The clause goes into the SQL text, while header values enter through setParam. The order
        // by makes the code list comparable whatever order the rows were inserted in.
        db::Statement q(td.db1, "select KOD from SZ_RAKTAR " + filter.where + " order by KOD");
        for (const auto& [name, value] : filter.values) q.setParam(name, value);
        q.open();
        Lines codes;
        while (q.fetch()) codes.push_back(q.value(0).asString());
        return codes;
    }
};

}  // namespace

// A placeholder filling a whole quoted literal replaces the quotes too, while one inside a longer
// literal splits it: "A#NEV%" becomes "A" || :NEV || "%". A lone '#' stays as text, and a field
// named twice yields one bound value.
TEST(HeaderPickFilterTest, PlaceholdersBecomeBoundValuesOutsideTheLiterals) {
    struct Case {
        const char* filter;
        const char* where;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const Case cases[] = {
        {"Where KOD = \"#RAKTAR\"", "Where KOD = :RAKTAR", {{"RAKTAR", "1"}}},
        {"Where NEV like \"A#NEV%\"", "Where NEV like \"A\" || :NEV || \"%\"", {{"NEV", "x y"}}},
        {"Where KOD = \"#RAKTAR\" or UGYFELKOD = \"#RAKTAR\"",
         "Where KOD = :RAKTAR or UGYFELKOD = :RAKTAR",
         {{"RAKTAR", "1"}}},
        {"Where KOD = #RAKTAR", "Where KOD = :RAKTAR", {{"RAKTAR", "1"}}},
        {"Where NEV <> '#' and KOD = \"#RAKTAR\"",
         "Where NEV <> '#' and KOD = :RAKTAR",
         {{"RAKTAR", "1"}}},
        {"Where AKTIV = 'I'", "Where AKTIV = 'I'", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        // RAKTAR is given as " 1 " but expected as "1": outer spaces are trimmed, while the inner
        // space of "x y" stays.
        const core::PickFilter filter =
            HeaderPickFilter(c.filter, headerOf({{"RAKTAR", " 1 "}, {"NEV", "x y"}}));
        EXPECT_EQ(filter.where, c.where) << c.filter;
        EXPECT_EQ(filter.values, c.values) << c.filter;
    }
}

TEST_F(HeaderRulesTest, AHeaderValueWithQuotesCannotWidenThePick) {
    exec("insert into SZ_RAKTAR (KOD, NEV) values ('Q1', 'O''Brien \"Kft\"')");
    exec("insert into SZ_RAKTAR (KOD, NEV) values ('Q2', 'Más')");
    const std::string filter = "Where NEV = \"#UGYFELNEV\"";
    EXPECT_EQ(picked(HeaderPickFilter(filter, headerOf({{"UGYFELNEV", "O'Brien \"Kft\""}}))),
              Lines{"Q1"});
    // Spliced into the text, this value would end the literal and add a condition true for every
    // row. Bound, it is compared as one name, which no warehouse has.
    EXPECT_EQ(picked(HeaderPickFilter(filter, headerOf({{"UGYFELNEV", "x\" or \"1\"=\"1"}}))),
              Lines{});
    // The apostrophe belongs to the double-quoted literal and must not open another one. The
    // pattern becomes O'Brien "K%, which matches Q1.
    EXPECT_EQ(picked(HeaderPickFilter("Where NEV like \"O'#UGYFELNEV%\"",
                                      headerOf({{"UGYFELNEV", "Brien \"K"}}))),
              Lines{"Q1"});
}

// Keys are compared as whole items: A is added to "AB," although AB contains it. A list lacking
// its final comma gets one first, so "A" plus B gives "A,B,".
TEST(HeaderKeyListTest, AKeyIsAppendedOnceAsAnItem) {
    struct Case {
        const char* list;
        const char* key;
        const char* result;
    };
    const Case cases[] = {
        {"", "A", "A,"},       {"A,B,", "A", "A,B,"}, {"A,B,", "B", "A,B,"},
        {"AB,", "A", "AB,A,"}, {"A", "B", "A,B,"},    {"A,", "AB", "A,AB,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppendListKey(c.list, c.key), c.result) << c.list << " + " << c.key;
    // The search text is the first item of the list, trimmed, and empty for an empty list.
    EXPECT_EQ(MultiPickSearchText("E01,E02,"), "E01");
    EXPECT_EQ(MultiPickSearchText(" E01 "), "E01");
    EXPECT_EQ(MultiPickSearchText(""), "");
}

TEST_F(HeaderRulesTest, TheCopyMapAddsByTheHeaderColumnsType) {
    exec(
        "insert into PVEZERLO (PANEL, QMEZO, SZOTMEZO, MUVELET) values ('TELOLEG', 'ELOLEGEK', "
        "'KOD', '+')");
    // SZOTMUV and SZOTMEZO2 name a second operation and column, so LEVONT is taken off OSSZEG
    // before the result is added.
    exec(
        "insert into PVEZERLO (PANEL, QMEZO, SZOTMEZO, MUVELET, SZOTMUV, SZOTMEZO2) values "
        "('TELOLEG', 'ELOLEG', 'OSSZEG', '+', '-', 'LEVONT')");
    exec("insert into PVEZERLO (PANEL, QMEZO, SZOTMEZO) values ('TELOLEG', 'MOZGASKOD', 'TIPUS')");
    db::Query header(td.db1, "header");
    // The condition selects no rows but still supplies FORGFEJ's column types, which decide
    // between joining text and adding numbers. With cached updates the appended row need not be a
    // complete document.
    header.SQL().Assign({"select * from FORGFEJ where 1 = 0"});
    header.SetCachedUpdates(true);
    header.Open();
    header.Append();
    header.FieldByName("ELOLEGEK").SetAsString("E01,");
    header.FieldByName("ELOLEG").SetAsFloat(100);
    db::Query picked(td.db1, "picked");
    // RDB$DATABASE holds a single row, so this select yields exactly one picked row.
    picked.SQL().Assign(
        {"select cast('E02' as varchar(10)) KOD, cast(50 as double precision) "
         "OSSZEG, cast(20 as double precision) LEVONT, cast('ELO' as "
         "varchar(3)) TIPUS from RDB$DATABASE"});
    picked.Open();
    // A multi-pick adds: the VARCHAR list gets the key and a comma, the number the amount less
    // the second column; a row without an operation is copied.
    CopyPickedRow(td, "TELOLEG", header, picked, true);
    EXPECT_EQ(header.FieldByName("ELOLEGEK").AsString(), "E01,E02,");
    // 100 already in the header plus 50 less 20 gives 130.
    EXPECT_DOUBLE_EQ(header.FieldByName("ELOLEG").AsFloat(), 130);
    EXPECT_EQ(header.FieldByName("MOZGASKOD").AsString(), "ELO");
    // A single pick copies each column as it is.
    CopyPickedRow(td, "TELOLEG", header, picked, false);
    EXPECT_EQ(header.FieldByName("ELOLEGEK").AsString(), "E02");
    // The operations are ignored here: the 130 is overwritten by OSSZEG alone, without deducting
    // LEVONT.
    EXPECT_DOUBLE_EQ(header.FieldByName("ELOLEG").AsFloat(), 50);
}

// The word is recognised in any letter case, so "wHeRe" is kept as written and not doubled. An
// empty filter stays empty, as a bare "Where" would be invalid SQL.
TEST(HeaderButtonParamsTest, AFilterWithoutWhereGetsItInFront) {
    struct Case {
        const char* szotwhere;
        const char* filter;
    };
    const Case cases[] = {
        {"KOD = \"#RAKTAR\"", "Where KOD = \"#RAKTAR\""},
        {"wHeRe KOD = \"#RAKTAR\"", "wHeRe KOD = \"#RAKTAR\""},
        {"KOD in (select KOD from SZ_RAKTAR where HELYI = 'I')",
         "KOD in (select KOD from SZ_RAKTAR where HELYI = 'I')"},
        {"", ""},
    };
    for (const Case& c : cases) {
        masterdata::VezerloRow row;
        row.field = "RAKTAR";
        row.button = "SZOT";
        row.pickFilter = c.szotwhere;
        EXPECT_EQ(
            masterdata::ButtonParamsOfRow(masterdata::PanelBuilder::DocumentHeader, row).param5,
            c.filter)
            << c.szotwhere;
    }
}
