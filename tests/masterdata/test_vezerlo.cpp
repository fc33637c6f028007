/*
 * Checks how the control tables of the database are turned into rows, values and control states.
 * The database tests insert what they need or use the demo data, call one reader and compare its
 * result; three of them also drop columns, because a catalogue with fewer columns must still be
 * readable. The copy map and line panel tests feed the rows they read into the functions that
 * interpret them. The value list test needs no database and runs on an in-memory dataset.
 */
#include <gtest/gtest.h>

#include "core/tableaccess.h"
#include "datfixture.h"
#include "masterdata/vezerlo.h"
#include "platform/db/memdataset.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

class VezerloTest : public test::TdFixture {};

}  // namespace

TEST_F(VezerloTest, TheCatalogueRowCarriesItsKeyRulesAndOlderCataloguesReadWithoutThem) {
    exec(
        "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, KEYNUM, SZOTAR, NEZHETI_JOG, IRHATJA_JOG, "
        "TOROLHET_JOG, BEFOREPOST, UNIQUE_KEY) VALUES ('PROBA', 'Próba', 0, 'V', 'A', 'B', 'C', "
        "2, 'NEV')");
    std::optional<core::TableCatalogueRow> row = core::ReadTableCatalogue(td, "PROBA");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, "Próba");
    EXPECT_EQ(row->keyCount, 1);  // 0 counts as one key column
    EXPECT_EQ(row->launcher, "V");
    // The three rights are one letter each, so the joined text checks their values and their order
    // at once.
    EXPECT_EQ(row->viewRight + row->editRight + row->deleteRight, "ABC");
    EXPECT_EQ(row->beforePost, 2);
    EXPECT_EQ(row->uniqueKey, "NEV");

    // The same row gave 2 and NEV before the drop, so the 0 and the empty text below come from the
    // missing columns and not from stored values.
    ddl("ALTER TABLE TABLAK DROP BEFOREPOST, DROP UNIQUE_KEY");
    row = core::ReadTableCatalogue(td, "PROBA");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->beforePost, 0);
    EXPECT_EQ(row->uniqueKey, "");
    // A table name without a catalogue row still gets an access level, and it is the unrestricted
    // one.
    EXPECT_EQ(core::TableAccessLevel(td, "NINCSILYEN"), "FULL");
}

TEST_F(VezerloTest, ModuleRowsComeInOrderAndOptionalColumnsMayBeMissing) {
    std::vector<VezerloRow> rows = ReadVezerlo(td, "UGYFEL");
    // Must stop the test when it fails, since rows[3] is read below.
    ASSERT_GE(rows.size(), 10u);
    EXPECT_EQ(rows[0].field, "KOD");
    EXPECT_EQ(rows[0].charCase, "U");
    EXPECT_EQ(rows[3].field, "NEMFIXNEV");
    EXPECT_EQ(rows[3].button, "IN");
    EXPECT_EQ(rows[3].defaultValue, "N");
    // Strictly less: two rows of a module sharing one order number would fail here too.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].order, rows[i].order);

    ddl("ALTER TABLE VEZERLO DROP OSZLOPNEV, DROP PWDCHAR, DROP VISSZARU, DROP VALID, "
        "DROP DEF_VALUE");
    rows = ReadVezerlo(td, "ARU");
    // Found by order number, not by position, so rows added to the demo module ahead of it do not
    // matter.
    const auto valt =
        std::find_if(rows.begin(), rows.end(), [](const VezerloRow& r) { return r.order == 310; });
    ASSERT_NE(valt, rows.end());
    // A row without a field is named by its order number; the panel builds its button name from
    // this.
    EXPECT_EQ(valt->name(), "310");
    EXPECT_EQ(valt->subTable, "ARUEAN");
    EXPECT_EQ(valt->defaultValue, "");
}

TEST_F(VezerloTest, CopyMapReplacesAccumulatesAndAppliesItsSecondOperation) {
    exec(
        "INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO, MUVELET) VALUES ('PROBA', 'SORS', 'NEV', "
        "'+')");
    exec(
        "INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO, MUVELET) VALUES ('PROBA', 'NETTOERT', 'AR', "
        "'+')");
    exec(
        "INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO, MUVELET, SZOTMUV, SZOTMEZO2) "
        "VALUES ('PROBA', 'BRUTTOERT', 'AR', '', '-', 'ENG')");
    exec(
        "INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO, MUVELET, SZOTMUV, SZOTMEZO2) "
        "VALUES ('PROBA', 'FOGLALT', 'NEV', '', '+', 'KOD')");
    // A row with no source column is read as part of the map but must yield no value.
    exec("INSERT INTO PVEZERLO (PANEL, QMEZO, SZOTMEZO) VALUES ('PROBA', 'UGYNOKSZ', NULL)");
    const std::vector<CopyMapRow> map = ReadCopyMap(td, "PROBA");
    ASSERT_EQ(map.size(), 5u);

    const std::map<std::string, db::Value> picked{
        {"NEV", "Csavar"}, {"AR", 100.0}, {"ENG", 15.0}, {"KOD", "C1"}};
    const std::map<std::string, db::Value> target{
        {"SORS", "Szeg,"}, {"NETTOERT", 50.0}, {"BRUTTOERT", 999.0}, {"FOGLALT", "x"}};
    // The at() calls throw for a column that is not listed, so asking for the target's UGYNOKSZ
    // would fail the test.
    const auto values = CopyMapValues(
        td, map, "FORGFEJ", [&](const std::string& c) { return picked.at(c); },
        [&](const std::string& c) { return target.at(c); });
    std::map<std::string, std::string> got;
    for (const auto& [field, value] : values) got[field] = value.asString();
    // A "+" in MUVELET adds to the target: text gets the picked value and a comma, "Szeg," to
    // "Szeg,Csavar,", and numbers add up, 50 + 100 = 150. An empty one replaces the target after
    // SZOTMUV has joined the two picked columns: 100 - 15 = 85 drops the 999, and NEV with KOD
    // gives CsavarC1 with no comma.
    const std::map<std::string, std::string> expected{{"SORS", "Szeg,Csavar,"},
                                                      {"NETTOERT", "150"},
                                                      {"BRUTTOERT", "85"},
                                                      {"FOGLALT", "CsavarC1"}};
    EXPECT_EQ(got, expected);
}

TEST_F(VezerloTest, LinePanelCodesAndAMissingOptionalColumn) {
    exec(
        "INSERT INTO SORVEZERLO (TIPUS, CIKK, CIKKNEV, RAKTAR, MENNYISEG, AR, ENGEDMENY, EAN) "
        "VALUES ('PRB', 'E', 'N', 'R', NULL, 'Rnet', 'E%', 'E')");
    ddl("ALTER TABLE SORVEZERLO DROP GYARIKOD");
    const std::optional<SorvezerloRow> row = ReadSorvezerlo(td, "PRB");
    ASSERT_TRUE(row);
    struct Case {
        const char* column;
        const char* rights;
        LineControlState state;
        const char* hint;
    };
    // The first letter of a stored code sets the state, and a code longer than one letter is also
    // the hint as a whole. NULL in MENNYISEG reads as read-only, while the dropped GYARIKOD is
    // hidden. The price code Rnet opens for editing once the rights contain W.
    const Case cases[] = {
        {"CIKK", "E", LineControlState::Editable, ""},
        {"CIKKNEV", "E", LineControlState::Hidden, ""},
        {"RAKTAR", "E", LineControlState::ReadOnly, ""},
        {"MENNYISEG", "E", LineControlState::ReadOnly, ""},
        {"AR", "E", LineControlState::ReadOnly, "Rnet"},
        {"AR", "EW", LineControlState::Editable, "Rnet"},
        {"ENGEDMENY", "E", LineControlState::Editable, "E%"},
        {"EAN", "E", LineControlState::Editable, ""},
        {"GYARIKOD", "W", LineControlState::Hidden, ""},
    };
    for (const Case& c : cases) {
        const LineControl control = LinePanelControl(*row, c.column, c.rights);
        // AR occurs twice in the table, so the rights are needed in the message to tell which case
        // failed.
        EXPECT_EQ(control.state, c.state) << c.column << " " << c.rights;
        EXPECT_EQ(control.hint, c.hint) << c.column;
    }
    EXPECT_FALSE(ReadSorvezerlo(td, "NIN"));
}

TEST(ValueListTest, CyclesInEditOrInsertStateOnly) {
    db::MemDataset rows;
    rows.AddField("JEL", db::FieldType::String, 1);
    rows.CreateDataSet();
    rows.AppendRecord({""});
    // The appended record is not being edited at this point, so the call reports false and the
    // field stays empty.
    EXPECT_FALSE(CycleValueList(rows, "JEL", "IN"));
    EXPECT_EQ(rows.FieldByName("JEL").AsString(), "");
    rows.Edit();
    // An empty field starts at the first letter, and after the last one the list wraps round to I.
    for (const char* expected : {"I", "N", "I"}) {
        EXPECT_TRUE(CycleValueList(rows, "JEL", "IN"));
        EXPECT_EQ(rows.FieldByName("JEL").AsString(), expected);
    }
    // A value outside the list counts as no position, so the next step starts again at the first
    // letter.
    rows.FieldByName("JEL").SetAsString("Q");
    CycleValueList(rows, "JEL", "IN");
    EXPECT_EQ(rows.FieldByName("JEL").AsString(), "I");
}
