/*
 * Decides which button a panel row gets and which parameters that button carries. ButtonOfRow
 * looks BUTTON up among the named kinds and, where the builder does not know it, falls back to
 * FUNKCIO through functionButton, which adjusts or switches off some results by builder.
 * ButtonParamsOfRow makes the same decision again before filling the parameters, so action and
 * parameters agree for a given row. Nothing is kept between calls.
 */
#include "vezerlobuttons.h"

#include <array>
#include <string_view>

#include "core/altproc.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

constexpr std::string_view pickHint = "Választás szótárból";
constexpr std::string_view valuesHint = "Megadható értékek: ";

// The kind is compared with BUTTON in the first table and with FUNKCIO written as decimal text in
// the second.
struct KindEntry {
    std::string_view kind;
    std::string_view caption;
    std::string_view hint;
    ButtonAction action;
};

// Button kinds by BUTTON.
constexpr std::array<KindEntry, 7> kinds{{
    {"SZOT", "?", pickHint, ButtonAction::DictionaryPick},
    {"SZOK", "+?", pickHint, ButtonAction::DictionaryPickAdd},
    {"UGYF", "?", pickHint, ButtonAction::CustomerPick},
    {"VALT", "+", "További információk", ButtonAction::SubTable},
    {"PIX", "Kép", "Kép megjelenítése", ButtonAction::Picture},
    {"DATE", "Nap", "", ButtonAction::DatePick},
    {"MEMO", "", "", ButtonAction::Memo},
}};

// Buttons of other kinds by FUNKCIO; an empty caption of 0 and 6 is BUTTON's own.
constexpr std::array<KindEntry, 8> functions{{
    {"0", "", valuesHint, ButtonAction::ValueList},
    {"1", "Nap", "", ButtonAction::DatePick},
    {"2", "Memo", "", ButtonAction::Memo},
    {"3", "+Ft", "", ButtonAction::HeaderAmount},
    {"4", "Név?", "", ButtonAction::NamePick},
    {"5", "+ -", "Bizonylat végértékét módosító tételek", ButtonAction::EndValueItems},
    {"6", "", "A termék komponenseit felvesszük a sorok közé", ButtonAction::Components},
    {"7", "Sum", "", ButtonAction::Sum},
}};

// The kinds the generic editor knows by name; it reads every other BUTTON by FUNKCIO.
bool namedKindsOnly(PanelBuilder builder) {
    return builder == PanelBuilder::TableEditor || builder == PanelBuilder::ArticleEditor;
}

bool tableEditorKind(std::string_view kind) {
    return kind == "SZOT" || kind == "VALT" || kind == "PIX";
}

// The header's long-text row is a "MEMO" row without an edit whose button is the numbered
// function it names; a "MEMO" row without one keeps the bare button.
bool headerFunctionRow(PanelBuilder builder, const VezerloRow& row) {
    return builder == PanelBuilder::DocumentHeader && row.button == "MEMO" && row.function != 0;
}

const KindEntry* kindOf(PanelBuilder builder, std::string_view button) {
    // Comes before the search, so "DATE" in the table editor is not a date button: with FUNKCIO 0
    // it is taken as a list of allowed values.
    if (namedKindsOnly(builder) && !tableEditorKind(button)) return nullptr;
    for (const KindEntry& entry : kinds)
        if (entry.kind == button) return &entry;
    return nullptr;
}

ButtonSpec functionButton(PanelBuilder builder, const VezerloRow& row) {
    // The article master knows only the value list among the numbered functions.
    if (builder == PanelBuilder::ArticleEditor && row.function != 0)
        return {row.button, "", ButtonAction::None};
    const std::string code = std::to_string(row.function);
    for (const KindEntry& entry : functions) {
        if (entry.kind != code) continue;
        ButtonSpec spec{std::string(entry.caption), std::string(entry.hint), entry.action};
        if (entry.action == ButtonAction::ValueList) {
            spec.caption = core::CycleValuesCaption(row.button);
            spec.hint += row.button;
            // Counts characters, not bytes: "Kép" is three characters but four bytes in UTF-8, and
            // so stays within the limit.
            spec.normalWeight = text::decodeUtf8(spec.caption).size() > 3;
        } else if (entry.action == ButtonAction::Components) {
            spec.caption = row.button;
        } else if (entry.action == ButtonAction::DatePick) {
            spec.normalWeight = true;
        }
        // Caption and hint remain; only the action goes. In the table editor just FUNKCIO 0 and 1
        // keep theirs.
        if (builder == PanelBuilder::TableEditor && row.function > 1)
            spec.action = ButtonAction::None;
        if (builder == PanelBuilder::RecordEditor) {
            spec.hidden = entry.action == ButtonAction::Memo;
            if (entry.action == ButtonAction::NamePick) spec.action = ButtonAction::None;
        }
        return spec;
    }
    // A number outside the table, such as 9, gives a button that shows BUTTON and has no action.
    return {row.button, "", ButtonAction::None};
}

}  // namespace

ButtonSpec ButtonOfRow(PanelBuilder builder, const VezerloRow& row) {
    // A null kind means that FUNKCIO decides, either because the name is unknown to this builder
    // or because the header row names a function.
    const KindEntry* kind = headerFunctionRow(builder, row) ? nullptr : kindOf(builder, row.button);
    if (!kind) return functionButton(builder, row);
    ButtonSpec spec{std::string(kind->caption), std::string(kind->hint), kind->action};
    if (kind->action == ButtonAction::DatePick) spec.normalWeight = true;
    // FUNKCIO 1 here selects the appending pick; it does not mean the date button it stands for in
    // the numbered table.
    if (kind->action == ButtonAction::DictionaryPick && builder == PanelBuilder::TableEditor &&
        row.function == 1) {
        spec.caption = "?+";
        spec.action = ButtonAction::DictionaryPickAppend;
    }
    return spec;
}

ButtonParams ButtonParamsOfRow(PanelBuilder builder, const VezerloRow& row) {
    const ButtonAction action = ButtonOfRow(builder, row).action;
    ButtonParams p;
    p.param1 = row.field;
    // For a value list this is the text the click handler steps through, with param1 naming the
    // field to change.
    p.param2 = action == ButtonAction::ValueList ? row.button : row.dictionary;
    p.param3 = row.keyCount;
    p.param4 = row.copyMap;
    p.param5 = row.pickFilter;
    // Replaces both values set above: a sub-table button carries the table and its link field
    // instead of the row's own field and dictionary.
    if (action == ButtonAction::SubTable) {
        p.param1 = row.subTable;
        p.param2 = row.subTableLink;
    }
    if (builder == PanelBuilder::DocumentHeader) {
        // The header's click handler passes param5 on unchanged as the filter, so the keyword must
        // already be there: "KOD > 5" becomes "Where KOD > 5". A text containing the word in
        // either case is left as it is, and an empty one stays empty.
        if (!p.param5.empty() && text::toUpper(p.param5).find("WHERE") == std::string::npos)
            p.param5 = "Where " + p.param5;
        p.param6 = text::trim(row.lookup);
        // The document-wide buttons act on no field of the row.
        if (action == ButtonAction::EndValueItems || action == ButtonAction::Components ||
            action == ButtonAction::None)
            p.param1.clear();
    } else if (builder == PanelBuilder::RecordEditor) {
        // The record editor gets the copy map twice, here and in param4.
        p.param6 = row.copyMap;
    }
    return p;
}

}  // namespace zerib::masterdata
