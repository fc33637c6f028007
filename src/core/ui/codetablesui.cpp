/*
 * Opens the table editor either to pick a value or to maintain a table. Each entry point checks
 * the user's access, reads the table's catalogue row, fills an EditorSetup and lets setUp write it
 * into the form's mode fields before the modal run. The answer of a pick comes back through the
 * mode fields WasSelected and SelectedValue. PickedValue and PickedRow read the form of
 * kEditorClass, so they belong after PickFromTable; PickFromTableWindow returns its value itself.
 */
#include "codetablesui.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "core/dat.h"
#include "core/menujog.h"
#include "core/modefields.h"
#include "core/sqlname.h"
#include "core/tableaccess.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kEditorClass = "Ttorzsfm";

// Created on first use, so a registration made during static initialisation finds the map ready.
// The empty key holds the generic window.
std::map<std::string, TableWindowMaker, std::less<>>& tableWindows() {
    static std::map<std::string, TableWindowMaker, std::less<>> makers;
    return makers;
}

// Everything the editor needs before it shows; the one place the editor is set up.
struct EditorSetup {
    std::string table;
    std::string module;
    std::string title;
    std::string searchText;
    int keyCount = 1;
    std::string newRowValue;
    std::string keyFieldName;
    std::string fieldList;
    PickFilter filter;
    // PickFromTableWindow never sets this, so its window opens with AllowEdit false.
    bool editable = false;
    bool selectShown = false;
    std::string caption;
};

// Writes every setting, including empty ones, because the form from FormOfClass can be used again
// and would otherwise keep values of an earlier call.
void setUp(ui::Form& editor, const EditorSetup& setup) {
    ModeFields& fields = ModeFieldsOf(editor);
    fields.SetModeField("BrowseTable", setup.table);
    fields.SetModeField("ControlModule", setup.module);
    fields.SetModeField("TableTitle", setup.title);
    fields.SetModeField("SearchText", setup.searchText);
    fields.SetModeField("KeyFieldCount", std::to_string(setup.keyCount));
    fields.SetModeField("NewRowValue", setup.newRowValue);
    fields.SetModeField("KeyFieldName", setup.keyFieldName);
    fields.SetModeField("FieldList", setup.fieldList);
    fields.SetModeField("FilterText", setup.filter.where);
    fields.SetModeField("AllowEdit", setup.editable);
    fields.SetModeField("SelectShown", setup.selectShown);
    // The mode fields carry only the text of the filter; its values go separately, to forms that
    // are a CodeTableWindow.
    if (auto* window = dynamic_cast<CodeTableWindow*>(&editor))
        window->SetFilterValues(setup.filter);
    editor.setCaption(setup.caption);
}

// The variant's window for the table, else the generic one; without any registered window
// the catalogue's editor serves (the session then has no maintenance windows of its own).
ui::Form& maintenanceWindow(Td& td, const std::string& table, std::unique_ptr<ui::Form>& owned) {
    // An empty table name must not match here, since that key stands for the generic window. The
    // caller's owned pointer has to outlive the returned reference; it stays empty when
    // FormOfClass supplies the form.
    auto& makers = tableWindows();
    if (auto variant = makers.find(table); variant != makers.end() && !table.empty())
        owned = variant->second(td);
    if (!owned)
        if (auto generic = makers.find(""); generic != makers.end()) owned = generic->second(td);
    if (!owned) return FormOfClass(td, kEditorClass);
    owned->create();
    return *owned;
}

}  // namespace

// A second registration for a table replaces the first. Names must be in upper case, because the
// callers convert the table name before the lookup and the map distinguishes case.
void RegisterTableWindow(std::string table, TableWindowMaker make) {
    tableWindows()[std::move(table)] = std::move(make);
}

// False means either that access is "NONE", in which case no form opens, or that nothing was
// selected. After true the caller fetches the value with PickedValue or the row with PickedRow.
bool PickFromTable(Td& td, const std::string& TableSpec, const PickFilter& Filter,
                   const std::string& SearchText, bool AllowEdit, const std::string& NewRowValue,
                   const std::string& KeyFieldName) {
    const PickTableSpec spec = SplitTableSpec(TableSpec);
    EditorSetup setup;
    setup.table = spec.table;
    setup.module = spec.module;
    setup.filter = {PickFilterLine(Filter.where), Filter.values};
    setup.searchText = SearchText;
    if (TableAccessLevel(td, setup.table) == "NONE") return false;
    const std::optional<TableCatalogueRow> row = ReadTableCatalogue(td, setup.table);
    setup.title = row ? row->title : setup.table;
    setup.keyCount = row ? row->keyCount : 1;
    setup.newRowValue = NewRowValue;
    setup.keyFieldName = KeyFieldName;
    // A table without a catalogue row has no right to check, so AllowEdit alone decides; with a
    // row, both conditions must hold.
    setup.editable = AllowEdit && (!row || HasRight(td, row->editRight));
    setup.selectShown = true;
    setup.caption = "Választás szótárból * Szótár neve : " + setup.title;
    ui::Form& picker = FormOfClass(td, kEditorClass);
    setUp(picker, setup);
    picker.showModal();
    return ModeFlag(ModeFieldsOf(picker), "WasSelected");
}

bool PickFromTableWindow(Td& td, const std::string& TableName, int KeyCount,
                         const PickFilter& Filter, const std::string& SearchText,
                         std::string& Chosen) {
    EditorSetup setup;
    setup.table = text::toUpper(text::trim(TableName));
    setup.module = setup.table;
    if (TableAccessLevel(td, setup.table) == "NONE") return false;
    const std::optional<TableCatalogueRow> row =
        ReadTableCatalogue(td, checkedSqlName(setup.table));
    setup.title = row ? row->title : setup.table;
    // The key count comes from the caller here, while PickFromTable takes it from the catalogue or
    // uses 1.
    setup.keyCount = KeyCount;
    setup.searchText = SearchText;
    setup.filter = {PickFilterLine(Filter.where), Filter.values};
    setup.selectShown = true;
    setup.caption = "Választás szótárból * Szótár neve : " + setup.title;
    std::unique_ptr<ui::Form> owned;
    ui::Form& window = maintenanceWindow(td, setup.table, owned);
    setUp(window, setup);
    window.showModal();
    // The result must be copied out before returning: a window held by owned is destroyed with its
    // mode fields at the end of the function. Chosen is left untouched when nothing was selected.
    const ModeFields& fields = ModeFieldsOf(window);
    if (!ModeFlag(fields, "WasSelected")) return false;
    Chosen = ModeText(fields, "SelectedValue");
    return true;
}

std::string PickedValue(Td& td) {
    return ModeText(ModeFieldsOf(FormOfClass(td, kEditorClass)), "SelectedValue");
}

// Null when the editor is not a CodeTableWindow. The dataset belongs to the editor, so the caller
// must not delete it.
db::Dataset* PickedRow(Td& td) {
    auto* window = dynamic_cast<CodeTableWindow*>(&FormOfClass(td, kEditorClass));
    return window ? &window->ChosenRow() : nullptr;
}

void MaintainTable(Td& td, const std::string& TableName, const PickFilter& Where,
                   const std::string& NewRowValue, int KeyCount, bool AllowEdit,
                   const std::string& KeyFieldName) {
    EditorSetup setup;
    setup.table = text::toUpper(TableName);
    setup.module = setup.table;
    setup.keyCount = KeyCount;
    setup.newRowValue = NewRowValue;
    setup.keyFieldName = KeyFieldName;
    setup.filter = Where;
    // Only maintenance fills fieldList; both pick functions leave it empty.
    td.PrimaryKeyFields(checkedSqlName(setup.table), setup.keyCount, setup.fieldList);
    const std::optional<TableCatalogueRow> row = ReadTableCatalogue(td, setup.table);
    // Unlike the pick functions, which return false without a word, a refusal here is told to the
    // user, and it depends on the catalogue's view right.
    if (row && !HasRight(td, row->viewRight)) {
        showUserMessage("Sajnos Önnek nincs joga az alábbi táblát megtekinteni:\n" + row->title);
        return;
    }
    setup.title = row ? row->title : setup.table;
    setup.editable = AllowEdit && (!row || HasRight(td, row->editRight));
    setup.caption = "Törzs karbantartás * Tábla neve : " + setup.title;
    std::unique_ptr<ui::Form> owned;
    ui::Form& window = maintenanceWindow(td, setup.table, owned);
    setUp(window, setup);
    window.showModal();
}

}  // namespace zerib::core
