#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/codetables.h"
#include "documents/dat2editor.h"

class QWidget;

namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::ui {
class DBGrid;
class ScrollBox;
class TParaButton;
}  // namespace zerib::ui

// The record editor on widgets: laid out by the record-editor variant of the run-time panel
// builder from a module's VEZERLO rows (or from a query's fields), filled, cleared, copied
// back and stored. Its edits are "E_" + column, its buttons "B_" + column; controls are found
// by name whatever its case, so a form's own "e_kod" serves as the column KOD.
namespace zerib::documents {

// Builds the editor in Box and returns the number of row slots used. Grid, Captions and
// FieldNames may be null; they get a column per field shown (a password field gets none).
int BuildFieldEditor(core::Td& td, ui::ScrollBox& Box, std::string_view Modul, db::Query& Query,
                     ui::DBGrid* Grid, std::vector<std::string>* Captions,
                     std::vector<std::string>* FieldNames, std::string_view Extra);

void FillFieldEditor(const db::Dataset& DataSet, QWidget& Container);
void ClearFieldEditor(QWidget& Container);
void ApplyEditorsToQuery(db::Query& DataSet, QWidget& Container);
bool SaveFieldEditor(core::Td& td, db::Query& Source, db::Query& UpdateQuery,
                     db::Query& InsertQuery, std::string& Mode, QWidget& Container);

// The text of the container's edit or memo "E_" + field.
EditorText EditorTextsOf(QWidget& Container);

// The built buttons: a dictionary pick into the edit (and the copy map's edits), a date,
// the next allowed value.
void PickButtonClick(core::Td& td, QWidget& Container, ui::TParaButton& Button);
void DateButtonClick(QWidget& Container, ui::TParaButton& Button);
void ValueButtonClick(QWidget& Container, ui::TParaButton& Button);

// Registers these routines as the core's record editor.
void RegisterRecordEditor();

}  // namespace zerib::documents
