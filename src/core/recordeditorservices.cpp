/*
 * Forwards each record-editor call to a slot in one process-wide table of std::function objects,
 * so callers need no link to the code behind it. Slots are looked up at every call, so a newly
 * installed table takes effect at once. The installation guard swaps the table as a whole and puts
 * the old one back.
 */
#include "recordeditorservices.h"

#include <stdexcept>
#include <utility>

namespace zerib::core {

namespace {

// Returns the slot itself, not a copy. The check replaces the bare std::bad_function_call of an
// empty slot with an error that names it.
template <class F>
const F& registered(const F& service, const char* name) {
    if (!service) throw std::logic_error(std::string("record editor not registered: ") + name);
    return service;
}

}  // namespace

// Built on first use, so static initialisers in other source files may register in any order.
RecordEditorServices& recordEditorServices() {
    static RecordEditorServices services;
    return services;
}

// Slots left empty in services stay empty; they don't fall back to the previous table.
RecordEditorServicesInstallation::RecordEditorServicesInstallation(RecordEditorServices services)
    : previous_(std::exchange(recordEditorServices(), std::move(services))) {}

// Guards must end in reverse order: with A then B installed, ending A first removes B's table
// early, and ending B then brings A's back.
RecordEditorServicesInstallation::~RecordEditorServicesInstallation() {
    recordEditorServices() = std::move(previous_);
}

int BuildFieldEditor(Td& td, ui::ScrollBox& Box, std::string_view Modul, db::Query& Query,
                     ui::DBGrid* Grid, std::vector<std::string>* Captions,
                     std::vector<std::string>* FieldNames, std::string_view Extra) {
    return registered(recordEditorServices().BuildFieldEditor, "BuildFieldEditor")(
        td, Box, Modul, Query, Grid, Captions, FieldNames, Extra);
}

std::string VezerloFieldList(Td& td, std::string_view Modul) {
    return registered(recordEditorServices().VezerloFieldList, "VezerloFieldList")(td, Modul);
}

void FillFieldEditor(const db::Dataset& DataSet, QWidget& Container) {
    registered(recordEditorServices().FillFieldEditor, "FillFieldEditor")(DataSet, Container);
}

void ClearFieldEditor(QWidget& Container) {
    registered(recordEditorServices().ClearFieldEditor, "ClearFieldEditor")(Container);
}

void ApplyEditorsToQuery(db::Query& DataSet, QWidget& Container) {
    registered(recordEditorServices().ApplyEditorsToQuery, "ApplyEditorsToQuery")(DataSet,
                                                                                  Container);
}

// Four parameters share the type db::Query&, so swapped arguments would still compile.
void BuildDmlQueries(db::Query& Source, db::Query& InsertQuery, db::Query& UpdateQuery,
                     std::string_view KeyFields, db::Query& DeleteQuery) {
    registered(recordEditorServices().BuildDmlQueries, "BuildDmlQueries")(
        Source, InsertQuery, UpdateQuery, KeyFields, DeleteQuery);
}

bool SaveFieldEditor(Td& td, db::Query& Source, db::Query& UpdateQuery, db::Query& InsertQuery,
                     std::string& Mode, QWidget& Container) {
    return registered(recordEditorServices().SaveFieldEditor, "SaveFieldEditor")(
        td, Source, UpdateQuery, InsertQuery, Mode, Container);
}

}  // namespace zerib::core
