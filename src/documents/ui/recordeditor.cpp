/*
 * Lays out a record editor in a scroll box and hands the editor routines to the core.
 * BuildFieldEditor empties the box, then either lets a VezerloPanel build the controls from the
 * module's rows or, when there are none, makes a label and an edit for each query field. Both ways
 * name the edits "E_" plus the column, which is how the filling, saving and button routines find
 * them again. The optional grid, captions and field names are filled along the way, and the result
 * is the number of row slots used.
 */
#include "recordeditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

#include "core/dat.h"
#include "core/recordeditorservices.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/scrollbox.h"

// Laying out the record editor: by the panel builder from VEZERLO rows, or one edit per field
// of the query when the module has no rows.
namespace zerib::documents {

namespace {

constexpr int rowPitch = 22;
constexpr int fontSize = 8;
constexpr int buttonWidth = 38;
// Comes to 248 pixels. With the 38 for a button, the edits made from query fields start at 286.
constexpr int labelColumn = 40 * 6 + 8;  // as the panel builder's record editor
constexpr int memoRows = 3;
constexpr int memoHeight = 60;

// Undoes an earlier layout so the same box can be built again. Panels are looked for among the
// box's direct children only, and the tag goes back to 0 because it holds the look-up count of the
// last build. Each of the three outputs may be null.
void resetBox(ui::ScrollBox& Box, ui::DBGrid* Grid, std::vector<std::string>* Captions,
              std::vector<std::string>* FieldNames) {
    for (auto* old :
         Box.findChildren<masterdata::VezerloPanel*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    Box.freeComponents();
    ui::setTag(&Box, 0);
    if (Grid) Grid->clearColumns();
    if (Captions) Captions->clear();
    if (FieldNames) FieldNames->clear();
}

// Adds to all the outputs at once, so the same index in Captions and FieldNames means the same
// column.
void addColumn(ui::DBGrid* Grid, std::vector<std::string>* Captions,
               std::vector<std::string>* FieldNames, const std::string& field,
               const std::string& title) {
    if (Grid) Grid->addColumn(field, title);
    if (Captions) Captions->push_back(title);
    if (FieldNames) FieldNames->push_back(field);
}

// Without VEZERLO rows every field of the query is edited.
int buildFromFields(core::Td& td, ui::ScrollBox& Box, db::Query& Query, const std::string& table,
                    ui::DBGrid* Grid, std::vector<std::string>* Captions,
                    std::vector<std::string>* FieldNames) {
    // Counts row slots rather than fields, since a memo uses three. A memo in slot 2 starts at 44
    // and the next field, in slot 5, at 110, which leaves 66 pixels for its height of 60.
    int a = 0;
    for (const db::FieldDef& def : Query.FieldDefs()) {
        std::string typeName;
        const int width = FieldEditWidth(def, typeName);
        addColumn(Grid, Captions, FieldNames, def.Name, def.Name);
        const int top = a * rowPitch;
        auto* label = Box.add<QLabel>("", 2, top + 4, std::max(1, width * (fontSize - 2)), 16);
        label->setText(ui::qs(" " + def.Name));
        ui::setColor(label, ui::infoColor());
        ui::setBold(label, true);
        // The table's own NOT NULL counts where the query's column does not say.
        bool notNull = def.Required;
        int length = 0;
        bool columnNotNull = false;
        std::string sqlType;
        // Asked only when the query's table is known. The length and SQL type it also returns are
        // not used here; the edit's length comes from FieldEditWidth.
        if (!table.empty() && td.ColumnInfo(table, def.Name, length, columnNotNull, sqlType))
            notNull = notNull || columnNotNull;
        const int left = labelColumn + buttonWidth;
        QWidget* edit = nullptr;
        if (typeName == "MEMO") {
            edit = Box.add<QPlainTextEdit>("E_" + def.Name, left, top + 1,
                                           std::max(fontSize, Box.width() - left - 8), memoHeight);
            a += memoRows;
        } else {
            const int maxLength = std::max(1, width);
            // Eight pixels a character with room for one more: a width of 10 gives 8 * 11 + 6 =
            // 94. A wide field is cut to the space right of the label and button, so in a box 600
            // wide a width of 40 gets 293 instead of 334. The inner max keeps the result from
            // going below 8 in a very narrow box.
            const int editWidth = std::min(fontSize * (maxLength + 1) + 6,
                                           std::max(fontSize, Box.width() - 21 - left));
            auto* line = Box.add<QLineEdit>("E_" + def.Name, left, top + 1, editWidth, 20);
            line->setMaxLength(maxLength);
            edit = line;
            ++a;
        }
        // Yellow marks a field that must be filled in.
        ui::setColor(edit, notNull ? QColor(Qt::yellow) : ui::windowColor());
    }
    return a;
}

// The row slots the panel builder gives the rows: a memo takes three.
int rowSlots(core::Td& td, const std::vector<masterdata::VezerloRow>& rows, bool returnDocument) {
    // Has to follow the panel builder's own placing, as the result is returned as the editor's
    // height in slots. A row the user has no right to see takes none, while one hidden for a
    // return document still takes one, even if it is a memo. A plain row, a memo and a memo hidden
    // this way make 1 + 3 + 1 = 5.
    int a = 0;
    for (const masterdata::VezerloRow& row : rows) {
        if (!masterdata::RowVisible(row, td.UserRights)) continue;
        const bool hidden = returnDocument && text::toUpper(row.returnUse) == "N";
        a += !row.field.empty() && row.button == "MEMO" && !hidden ? memoRows : 1;
    }
    return a;
}

}  // namespace

int BuildFieldEditor(core::Td& td, ui::ScrollBox& Box, std::string_view Modul, db::Query& Query,
                     ui::DBGrid* Grid, std::vector<std::string>* Captions,
                     std::vector<std::string>* FieldNames, std::string_view Extra) {
    const std::string table = TableNameOfQuery(Query);
    const std::vector<masterdata::VezerloRow> rows = RecordEditorRows(td, Modul, Extra);
    resetBox(Box, Grid, Captions, FieldNames);
    if (rows.empty()) return buildFromFields(td, Box, Query, table, Grid, Captions, FieldNames);

    masterdata::PanelOptions options;
    options.builder = masterdata::PanelBuilder::RecordEditor;
    options.fontSize = fontSize;
    options.table = table;
    // A non-empty Extra, which also takes part in choosing the rows, marks the editor as one for a
    // return document.
    options.returnDocument = !Extra.empty();
    auto* panel = new masterdata::VezerloPanel(td, Box, nullptr, options);
    // The handler keeps references to td and Box, so both must live as long as the panel. The pick
    // and date routines get the box as their container and look up the target edit in it by name.
    panel->onButton = [&td, &Box](ui::TParaButton& button, const masterdata::ButtonSpec& spec,
                                  const core::PickFilter&) {
        if (spec.action == masterdata::ButtonAction::DictionaryPick)
            PickButtonClick(td, Box, button);
        else if (spec.action == masterdata::ButtonAction::DatePick)
            DateButtonClick(Box, button);
    };
    panel->build(rows);
    // An edit takes no more than its column holds.
    for (const db::FieldDef& def : Query.FieldDefs()) {
        std::string typeName;
        if (auto* edit = Box.findComponent<QLineEdit>("E_" + def.Name))
            edit->setMaxLength(std::max(1, FieldEditWidth(def, typeName)));
    }
    for (const masterdata::PanelColumn& column : panel->gridColumns())
        addColumn(Grid, Captions, FieldNames, column.field, column.title);
    // The owning form fills the look-up texts; the box's tag tells how many there are.
    ui::setTag(&Box, panel->lookupCount());
    return rowSlots(td, rows, options.returnDocument);
}

// Fills the core's table of function objects, through which core code can call the editor without
// depending on this module. It has to run before anything reaches these routines through that
// table; running it again just assigns them anew.
void RegisterRecordEditor() {
    core::RecordEditorServices& services = core::recordEditorServices();
    services.BuildFieldEditor = [](core::Td& td, ui::ScrollBox& Box, std::string_view Modul,
                                   db::Query& Query, ui::DBGrid* Grid,
                                   std::vector<std::string>* Captions,
                                   std::vector<std::string>* FieldNames, std::string_view Extra) {
        return documents::BuildFieldEditor(td, Box, Modul, Query, Grid, Captions, FieldNames,
                                           Extra);
    };
    services.VezerloFieldList = [](core::Td& td, std::string_view Modul) {
        return documents::VezerloFieldList(td, Modul);
    };
    services.FillFieldEditor = [](const db::Dataset& DataSet, QWidget& Container) {
        documents::FillFieldEditor(DataSet, Container);
    };
    services.ClearFieldEditor = [](QWidget& Container) { ClearFieldEditor(Container); };
    services.ApplyEditorsToQuery = [](db::Query& DataSet, QWidget& Container) {
        documents::ApplyEditorsToQuery(DataSet, Container);
    };
    services.BuildDmlQueries = [](db::Query& Source, db::Query& InsertQuery, db::Query& UpdateQuery,
                                  std::string_view KeyFields, db::Query& DeleteQuery) {
        documents::BuildDmlQueries(Source, InsertQuery, UpdateQuery, KeyFields, DeleteQuery);
    };
    // Passing a QWidget selects the overload that reads the texts from the container. Mode is
    // handed on by reference, so a change made while saving reaches the caller.
    services.SaveFieldEditor = [](core::Td& td, db::Query& Source, db::Query& UpdateQuery,
                                  db::Query& InsertQuery, std::string& Mode, QWidget& Container) {
        return documents::SaveFieldEditor(td, Source, UpdateQuery, InsertQuery, Mode, Container);
    };
}

}  // namespace zerib::documents
