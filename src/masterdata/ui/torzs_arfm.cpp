/*
 * Recomputes the dependent prices of a price row while the user types, on top of the generic table
 * editor. FormShow lets the base class set up its window first, then opens the price rows through
 * OpenPriceEditor and hooks the rule fields. A change in one of them reaches fieldChanged, which
 * copies the row into a PriceEditorRow, lets PriceFieldChanged work on the copy and writes the
 * differing results back. SortPrices reopens the rows with another order line and hooks the fields
 * again.
 */
#include "masterdata/ui/torzs_arfm.h"

#include <QComboBox>

#include "core/dat.h"
#include "core/sqlname.h"
#include "core/ui/codetablesui.h"
#include "masterdata/arszabaly.h"
#include "masterdata/torzsar.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

namespace {

constexpr const char* kRuleFields[] = {"DEVBESZAR", "BESZLISTA", "ENGEDMENY",
                                       "BESZAR",    "ELADAR",    "ELADARK"};

// A column the statement lacks reads as 0, so the rules can run on a row with fewer price columns.
double floatOfTorzsArfm(const db::Dataset& rows, const char* name) {
    const db::Field* field = rows.FindField(name);
    return field ? field->AsFloat() : 0;
}

// Assigns only a value that differs or replaces a NULL, so a price the rules left alone is not
// touched. A NULL given 0 does become 0.
void setIfChanged(db::Dataset& rows, const char* name, double value) {
    db::Field* field = rows.FindField(name);
    if (field && (field->IsNull() || field->AsFloat() != value)) field->SetAsFloat(value);
}

}  // namespace

Ttorzs_arfm::Ttorzs_arfm(core::Td& td) : Ttorzsfm(td), td_(td) {
    setObjectName("torzs_arfm");
}

void Ttorzs_arfm::FormCreate() {
    Ttorzsfm::FormCreate();
    // The generic sort rewrites the statement's third line, which here is the join.
    auto* sort = findChild<QComboBox*>("cb_sorrend");
    // Drops the base form's handler. This has to follow the base FormCreate, which made it, and
    // precede the new connect, because it removes every activated connection from this box to this
    // form.
    QObject::disconnect(sort, &QComboBox::activated, this, nullptr);
    QObject::connect(sort, &QComboBox::activated, this,
                     [this] { ui::runGuarded([this] { SortPrices(); }); });
}

void Ttorzs_arfm::FormShow() {
    Ttorzsfm::FormShow();
    db::Query& rows = static_cast<db::Query&>(ChosenRow());
    OpenPriceEditor(rows, NewRowValue);
    attachFieldRules();
}

void Ttorzs_arfm::SortPrices() {
    db::Query& rows = static_cast<db::Query&>(ChosenRow());
    auto* sort = findChild<QComboBox*>("cb_sorrend");
    if (!rows.Active() || !sort || sort->currentIndex() < 0) return;
    if (rows.State() != db::DatasetState::Browse) return;
    const std::string title = ui::utf8(sort->currentText());
    std::string field;
    for (const db::Field* candidate : rows.fieldList())
        if (candidate->DisplayLabel() == title || candidate->FieldName() == title)
            field = candidate->FieldName();
    if (field.empty()) return;
    rows.Close();
    SetPriceEditorOrder(rows, " order by " + core::checkedSqlName(field));
    if (!NewRowValue.empty()) rows.ParamByName("arukod").SetAsString(NewRowValue);
    rows.Open();
    attachFieldRules();
}

void Ttorzs_arfm::attachFieldRules() {
    db::Dataset& rows = ChosenRow();
    for (const char* name : kRuleFields)
        if (db::Field* field = rows.FindField(name))
            field->OnChange = [this](db::Field& changed) { fieldChanged(changed); };
}

void Ttorzs_arfm::fieldChanged(db::Field& field) {
    if (applying_) return;  // a value a rule assigned: its rule already ran in the chain
    db::Dataset& rows = ChosenRow();
    PriceEditorRow row;
    row.DEVBESZAR = floatOfTorzsArfm(rows, "DEVBESZAR");
    if (const db::Field* currency = rows.FindField("DEVIZANEM"))
        row.DEVIZANEM = currency->AsString();
    row.BESZLISTA = floatOfTorzsArfm(rows, "BESZLISTA");
    row.ENGEDMENY = floatOfTorzsArfm(rows, "ENGEDMENY");
    row.BESZAR = floatOfTorzsArfm(rows, "BESZAR");
    row.ELADAR = floatOfTorzsArfm(rows, "ELADAR");
    row.ELADARB = floatOfTorzsArfm(rows, "ELADARB");
    row.ELADARK = floatOfTorzsArfm(rows, "ELADARK");
    row.ELADARKB = floatOfTorzsArfm(rows, "ELADARKB");
    // A row without a multiplier is priced as a table without the column: a NULL read as 0
    // would zero the sale price.
    const db::Field* multiplier = rows.FindField("SZORZO");
    row.HasSzorzo = multiplier && !multiplier->IsNull();
    row.SZORZO = floatOfTorzsArfm(rows, "SZORZO");
    row.ARRES = floatOfTorzsArfm(rows, "ARRES");
    row.ARRESK = floatOfTorzsArfm(rows, "ARRESK");
    row.ERTEK = PriceRowVatRate(td_, rows);
    const std::string day =
        rows.FindField("MIKORTOL") ? rows.FieldByName("MIKORTOL").AsString() : "";
    // The rate comes through a callback, so it is looked up when a rule asks for it. The day is
    // the row's MIKORTOL, or empty without that column.
    PriceFieldChanged(row, field.FieldName(), [this, &day](const std::string& currency) {
        return ExchangeRateOn(td_, currency, day);
    });
    // Assigning to a rule field below fires fieldChanged again, and the flag makes that nested
    // call return at once. Done clears it even when an assignment throws; a flag left set would
    // keep the rules switched off.
    applying_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applying_};
    setIfChanged(rows, "BESZLISTA", row.BESZLISTA);
    setIfChanged(rows, "BESZAR", row.BESZAR);
    setIfChanged(rows, "ELADAR", row.ELADAR);
    setIfChanged(rows, "ELADARB", row.ELADARB);
    setIfChanged(rows, "ELADARK", row.ELADARK);
    setIfChanged(rows, "ELADARKB", row.ELADARKB);
    if (row.HasSzorzo) setIfChanged(rows, "SZORZO", row.SZORZO);
}

void RegisterPriceTableEditor() {
    core::RegisterTableWindow("AR", [](core::Td& td) -> std::unique_ptr<ui::Form> {
        if (td.CegValue("KOD") != "DROVIK") return nullptr;  // the generic editor serves
        return std::make_unique<Ttorzs_arfm>(td);
    });
}

}  // namespace zerib::masterdata
