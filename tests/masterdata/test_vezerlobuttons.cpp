/*
 * Checks how one module row becomes a button, without a database or any widget. A shared helper
 * makes the row, and just the button code and function number vary between cases. The first test
 * compares the look and action of the button, the second the parameters it hands on. Both depend
 * on the panel builder, as the same row can mean different things in the table editor, the
 * document header and the record editor.
 */
#include <gtest/gtest.h>

#include "masterdata/vezerlobuttons.h"

using namespace zerib::masterdata;

namespace {

// The other columns hold fixed, distinct, non-empty values, so a parameter shows which column it
// was taken from.
VezerloRow buttonRow(const char* button, int function) {
    VezerloRow row;
    row.field = "MEZO1";
    row.button = button;
    row.function = function;
    row.dictionary = "SZ_ADO";
    row.keyCount = 1;
    row.copyMap = "MAP";
    row.pickFilter = "AKTIV='I'";
    row.subTable = "ARUEAN";
    row.subTableLink = "ARUKOD";
    // The outer spaces are deliberate: the parameter made from this text is expected without them.
    row.lookup = " SZ_ADO.NEV,KOD=MEZO1 ";
    return row;
}

struct ButtonCase {
    PanelBuilder builder;
    const char* button;
    int function;
    const char* caption;
    const char* hint;
    ButtonAction action;
    bool normalWeight;
    bool hidden;
};

}  // namespace

TEST(ButtonTableTest, CaptionHintAndActionPerBuilder) {
    using B = PanelBuilder;
    using A = ButtonAction;
    // A function number can outrank the code: XX with 1 is a date button, not a value list of X.
    // It can also depend on the builder: SZOT with 1 appends in the table editor but is a plain
    // pick in the document header. Two-letter lists get a slash in the caption, IN becoming I/N,
    // while INK stays as it is and the four-letter ABCD drops to normal weight.
    const ButtonCase cases[] = {
        {B::TableEditor, "SZOT", 0, "?", "Választás szótárból", A::DictionaryPick, false, false},
        {B::TableEditor, "SZOT", 1, "?+", "Választás szótárból", A::DictionaryPickAppend, false,
         false},
        {B::DocumentHeader, "SZOT", 1, "?", "Választás szótárból", A::DictionaryPick, false, false},
        {B::TableEditor, "VALT", 0, "+", "További információk", A::SubTable, false, false},
        {B::TableEditor, "PIX", 0, "Kép", "Kép megjelenítése", A::Picture, false, false},
        {B::TableEditor, "IN", 0, "I/N", "Megadható értékek: IN", A::ValueList, false, false},
        {B::TableEditor, "INK", 0, "INK", "Megadható értékek: INK", A::ValueList, false, false},
        {B::TableEditor, "ABCD", 0, "ABCD", "Megadható értékek: ABCD", A::ValueList, true, false},
        {B::TableEditor, "XX", 1, "Nap", "", A::DatePick, true, false},
        {B::TableEditor, "SZOK", 3, "+Ft", "", A::None, false, false},
        {B::DocumentHeader, "SZOK", 0, "+?", "Választás szótárból", A::DictionaryPickAdd, false,
         false},
        {B::DocumentHeader, "UGYF", 0, "?", "Választás szótárból", A::CustomerPick, false, false},
        {B::DocumentHeader, "X", 5, "+ -", "Bizonylat végértékét módosító tételek",
         A::EndValueItems, false, false},
        {B::DocumentHeader, "KOMP", 6, "KOMP", "A termék komponenseit felvesszük a sorok közé",
         A::Components, false, false},
        {B::RecordEditor, "DATE", 0, "Nap", "", A::DatePick, true, false},
        {B::RecordEditor, "X", 2, "Memo", "", A::Memo, false, true},
        {B::RecordEditor, "X", 4, "Név?", "", A::None, false, false},
    };
    for (const ButtonCase& c : cases) {
        const ButtonSpec spec = ButtonOfRow(c.builder, buttonRow(c.button, c.function));
        const std::string what = std::string(c.button) + "/" + std::to_string(c.function);
        EXPECT_EQ(spec.caption, c.caption) << what;
        EXPECT_EQ(spec.hint, c.hint) << what;
        EXPECT_EQ(spec.action, c.action) << what;
        EXPECT_EQ(spec.normalWeight, c.normalWeight) << what;
        EXPECT_EQ(spec.hidden, c.hidden) << what;
    }
}

TEST(ButtonTableTest, ParametersPerBuilder) {
    // Joined with bars so that one comparison covers all six. The closing bar means param6 is
    // empty: the table editor does not pass on the row's look-up text.
    ButtonParams p = ButtonParamsOfRow(PanelBuilder::TableEditor, buttonRow("SZOT", 0));
    EXPECT_EQ(p.param1 + "|" + p.param2 + "|" + std::to_string(p.param3) + "|" + p.param4 + "|" +
                  p.param5 + "|" + p.param6,
              "MEZO1|SZ_ADO|1|MAP|AKTIV='I'|");
    // For a sub-table button the first two parameters are the sub-table and its link column
    // instead of the field and the dictionary.
    p = ButtonParamsOfRow(PanelBuilder::TableEditor, buttonRow("VALT", 0));
    EXPECT_EQ(p.param1 + "|" + p.param2, "ARUEAN|ARUKOD");
    // A value list button carries its code as the list of letters to step through.
    p = ButtonParamsOfRow(PanelBuilder::TableEditor, buttonRow("IN", 0));
    EXPECT_EQ(p.param2, "IN");
    // The document header makes a complete clause of the filter by putting "Where " in front, and
    // fills param6 with the trimmed look-up.
    p = ButtonParamsOfRow(PanelBuilder::DocumentHeader, buttonRow("SZOT", 0));
    EXPECT_EQ(p.param5, "Where AKTIV='I'");
    EXPECT_EQ(p.param6, "SZ_ADO.NEV,KOD=MEZO1");
    // A filter that already starts with the word, in lower case here, must stay as it is and not
    // get a second one.
    VezerloRow withWhere = buttonRow("SZOT", 0);
    withWhere.pickFilter = "where AKTIV='I'";
    EXPECT_EQ(ButtonParamsOfRow(PanelBuilder::DocumentHeader, withWhere).param5, "where AKTIV='I'");
    // The record editor hands over the copy map as param6, where the table editor has it in
    // param4.
    EXPECT_EQ(ButtonParamsOfRow(PanelBuilder::RecordEditor, buttonRow("SZOT", 0)).param6, "MAP");
}
