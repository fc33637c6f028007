/*
 * Collects the filter for the costing, computes it when needed and lists the result. FormCreate
 * wires the controls and sets the starting period, while FormShow loads types_, which ShowResult
 * needs for both the computing and the statement. ShowResult is the common path of the buttons and
 * the menu item: it takes a snapshot of the filter, brings state_ up to date if it must, then
 * queries it into q_lista. StoreResult goes through it too, so the export gets an open list that
 * fits the present choices.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/fifofm.h"

namespace zerib::stock {

namespace {

constexpr const char* kNoCondition = "Nincs feltétel.";

}  // namespace

void Tfifofm::FormCreate() {
    for (auto [button, edit] : {std::pair{b_datumtol, E_DATUMTOL}, std::pair{b_datumig, E_DATUMIG}})
        ui::onClick(button, [edit](QObject*) {
            edit->setText(QString::fromStdString(core::PickDate(ui::trimmedEditText(edit))));
        });
    ui::onClick(b_raktar, [this](QObject*) { core::PickCodeIntoEdit(td_, E_RAKTAR, true, false); });
    ui::onClick(b_csoport,
                [this](QObject*) { core::PickCodeIntoEdit(td_, E_CSOPORT, true, false); });
    ui::onClick(b_ugyfel, [this](QObject*) {
        askCondition("UGYFEL", customerWhere_, customerFields_, E_UGYFEL, l_ugyfelplusz);
    });
    ui::onClick(b_aru, [this](QObject*) {
        askCondition("ARU", articleWhere_, articleFields_, E_ARU, l_aruplusz);
    });
    // Both kinds give the same result; "Árrés" is the one that offers the customer filter.
    rg_tipus->setOnClick([this](QObject*) { p_ugyfel->setVisible(rg_tipus->itemIndex() == 0); });
    for (QPushButton* b : {sb_nyomtato, sb_kepernyo})
        ui::onClick(b, [this](QObject*) { ShowResult(); });
    ui::onClick(Kepernyore1, [this](QObject*) { ShowResult(); });
    ui::onClick(sb_tarolas, [this](QObject*) { StoreResult(); });
    ui::onClick(Feltetelektorlese1, [this](QObject*) { ClearFilters(); });
    // With "2024" as WorkingYear the period starts at 2024.01.01. ClearFilters leaves both dates
    // alone, hence their own start values here.
    E_DATUMTOL->setText(QString::fromStdString(td_.WorkingYear + ".01.01"));
    E_DATUMIG->setText(QString::fromStdString(core::TodayText()));
    ClearFilters();
}

void Tfifofm::FormShow() {
    types_ = ReadFifoTypeLists(td_);
    L_FAZIS->clear();
    pb_tetel->hide();
}

// The references are the form's own strings, so an accepted condition stays for later runs. A
// false return from the dialog empties both, dropping an earlier condition instead of keeping it,
// and the edit goes back to kNoCondition.
void Tfifofm::askCondition(const char* table, std::string& where, std::string& fields,
                           QLineEdit* text, QLabel* plus) {
    std::string order;
    if (!masterdata::AskTableFilter(td_, table, where, fields, order)) {
        where.clear();
        fields.clear();
    }
    text->setText(QString::fromStdString(where.empty() ? kNoCondition : where));
    plus->setText(QString::fromStdString("+" + fields));
}

void Tfifofm::ClearFilters() {
    E_RAKTAR->clear();
    E_CSOPORT->clear();
    customerWhere_.clear();
    customerFields_.clear();
    articleWhere_.clear();
    articleFields_.clear();
    for (QLineEdit* e : {E_UGYFEL, E_ARU}) e->setText(QString::fromUtf8(kNoCondition));
    for (QLabel* l : {l_ugyfelplusz, l_aruplusz}) l->setText("+");
}

// The values go in by position, so this order has to follow the members of FifoFilter. The
// conditions come from the stored strings, not from the texts shown in the edits.
FifoFilter Tfifofm::filter() const {
    return {ui::trimmedEditText(E_DATUMTOL),
            ui::trimmedEditText(E_DATUMIG),
            ui::trimmedEditText(E_RAKTAR),
            customerWhere_,
            customerFields_,
            articleWhere_,
            articleFields_,
            ui::trimmedEditText(E_CSOPORT)};
}

void Tfifofm::ShowResult() {
    const FifoFilter f = filter();
    // Sort keys and detail are no part of the filter, so changing them alone does not call for a
    // new computation.
    if (MustComputeFifo(state_, f)) {
        FifoProgress progress;
        progress.phase = [this](int phase) {
            L_FAZIS->setText(QString::fromStdString(FifoPhaseText(phase)));
            QApplication::processEvents();
        };
        progress.matchingStarted = [this](int rows) {
            pb_tetel->setRange(0, rows);
            pb_tetel->setValue(0);
            pb_tetel->show();
        };
        int matched = 0;
        progress.rowMatched = [this, &matched] {
            pb_tetel->setValue(++matched);
            // With 120 rows, events are let through at 50 and 100; doing it at each row would slow
            // the matching.
            if (matched % 50 == 0) QApplication::processEvents();
        };
        ComputeFifo(td_, state_, types_, f, progress);
        pb_tetel->hide();
    }
    FifoListRequest request;
    // The item index is the enum value, so the radio items and the enums must keep the same order.
    request.primary = static_cast<FifoKey>(rg_sorrend1->itemIndex());
    request.secondary = static_cast<FifoKey>(rg_sorrend2->itemIndex());
    request.detail = static_cast<FifoDetail>(rg_reszletezettseg->itemIndex());
    request.dateFrom = f.dateFrom;
    const FifoListStatement statement = FifoResultStatement(state_, types_, request);
    // New text goes into a closed query, and the parameters follow it because their names belong
    // to that text.
    q_lista.Close();
    q_lista.SQL().SetText(statement.sql);
    for (const auto& [name, value] : statement.params) q_lista.ParamByName(name).SetValue(value);
    q_lista.Open();
}

void Tfifofm::StoreResult() {
    ShowResult();
    std::string saved;
    core::ExportDataSet(q_lista, "", true, false, false, saved);
}

}  // namespace zerib::stock
