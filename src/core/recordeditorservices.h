#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::ui {
class DBGrid;
class ScrollBox;
}  // namespace zerib::ui

// The run-time record editor of the documents subsystem: an editor laid out from a module's
// VEZERLO rows, filled from a row, copied back into a query, and stored through insert and
// update statements generated from the query's columns. The core and master data forms use
// it, and the documents subsystem sits above them, so it registers its routines here at
// start-up. Until it has, a call raises std::logic_error: an editor that cannot be built or
// stored must not look as if it had been.
namespace zerib::core {

class Td;

struct RecordEditorServices {
    // Lays out the editor of Modul (and of the module 'VISSZARU') in Box; without rows, one
    // edit per field of Query. Grid, Captions and FieldNames may be null. Extra beginning
    // with "V" or "S" edits a return document. The number of row slots used.
    std::function<int(Td& td, ui::ScrollBox& Box, std::string_view Modul, db::Query& Query,
                      ui::DBGrid* Grid, std::vector<std::string>* Captions,
                      std::vector<std::string>* FieldNames, std::string_view Extra)>
        BuildFieldEditor;
    // The fields of Modul's rows (and the return rows) joined by ","; "*" without rows.
    std::function<std::string(Td& td, std::string_view Modul)> VezerloFieldList;
    // The current row of DataSet into the container's "E_" edits and memos.
    std::function<void(const db::Dataset& DataSet, QWidget& Container)> FillFieldEditor;
    // Empties every edit, memo and static text of the container.
    std::function<void(QWidget& Container)> ClearFieldEditor;
    // The container's writable edits into the dataset's parameters (a statement that is not
    // a SELECT) or fields.
    std::function<void(db::Query& DataSet, QWidget& Container)> ApplyEditorsToQuery;
    // The insert, update and delete statements of Source's table, keyed by KeyFields (a comma
    // list; empty: every column).
    std::function<void(db::Query& Source, db::Query& InsertQuery, db::Query& UpdateQuery,
                       std::string_view KeyFields, db::Query& DeleteQuery)>
        BuildDmlQueries;
    // Stores the container's edits by Mode ("insert" or "update"); an update changes exactly
    // the row Source stands on or nothing. May set Mode to "insert" when the row is gone.
    std::function<bool(Td& td, db::Query& Source, db::Query& UpdateQuery, db::Query& InsertQuery,
                       std::string& Mode, QWidget& Container)>
        SaveFieldEditor;
};

// What the documents subsystem registered at start-up.
RecordEditorServices& recordEditorServices();

// Registers services for as long as the guard lives; the previous ones come back afterwards.
class RecordEditorServicesInstallation {
  public:
    explicit RecordEditorServicesInstallation(RecordEditorServices services);
    ~RecordEditorServicesInstallation();
    RecordEditorServicesInstallation(const RecordEditorServicesInstallation&) = delete;
    RecordEditorServicesInstallation& operator=(const RecordEditorServicesInstallation&) = delete;

  private:
    RecordEditorServices previous_;
};

// The calls; each raises std::logic_error while nothing is registered.
int BuildFieldEditor(Td& td, ui::ScrollBox& Box, std::string_view Modul, db::Query& Query,
                     ui::DBGrid* Grid, std::vector<std::string>* Captions,
                     std::vector<std::string>* FieldNames, std::string_view Extra);
std::string VezerloFieldList(Td& td, std::string_view Modul);
void FillFieldEditor(const db::Dataset& DataSet, QWidget& Container);
void ClearFieldEditor(QWidget& Container);
void ApplyEditorsToQuery(db::Query& DataSet, QWidget& Container);
void BuildDmlQueries(db::Query& Source, db::Query& InsertQuery, db::Query& UpdateQuery,
                     std::string_view KeyFields, db::Query& DeleteQuery);
bool SaveFieldEditor(Td& td, db::Query& Source, db::Query& UpdateQuery, db::Query& InsertQuery,
                     std::string& Mode, QWidget& Container);

}  // namespace zerib::core
