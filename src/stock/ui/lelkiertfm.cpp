/*
 * Evaluates a warehouse's count and then lists it, exports it or, in PostMode, posts it. A
 * warehouse typed or picked goes through checkWarehouse, which sets count_ and with it the run
 * buttons. b_listaClick hands the count, the price choice and PostMode to RunEvaluation, which
 * reports back through hooks that move the two progress bars and show the check list. The
 * resulting rows are kept in q_lelkiert for the list and the export.
 */
#include "stock/ui/lelkiertfm.h"
#include "platform/ui/qtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/radiogroup.h"
#include "stock/lelfel.h"
#include "stock/ui/qr_lelell.h"
#include "stock/ui/qr_lelkiert.h"

namespace zerib::stock {

namespace {

// The loops let the window repaint every few rows.
void follow(QProgressBar* bar) {
    bar->setValue(bar->value() + 1);
    // Only values divisible by 10 let events through: steps 1 to 9 just set the bar, and step 10
    // repaints it.
    if (bar->value() % 10 == 0) QApplication::processEvents();
}

}  // namespace

TLelkiertfm::TLelkiertfm(core::Td& td) : ui::Form("Lelkiertfm"), q_lelkiert("q_lelkiert"), td_(td) {
    bindMode("PostMode", &PostMode);
    ui::FormBuilder build(*this);
    E_RAKTAR = build.edit("E_RAKTAR", {.charCase = ui::CharCase::Upper});
    E_RAKTAR->setMaxLength(3);
    b_raktar = build.button("b_raktar", "?");
    L_RAKTARNEV = build.label("L_RAKTARNEV", "");
    auto* warehouse = build.make<QWidget>("f_raktar");
    auto* line = new QHBoxLayout(warehouse);
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{E_RAKTAR, b_raktar, L_RAKTARNEV})
        line->addWidget(w);
    line->addStretch(1);
    build.row("l_raktar", " Raktár:", warehouse);

    rg_ar = build.make<ui::RadioGroup>("rg_ar");
    rg_ar->setTitle(QStringLiteral(" A készletet ezen az áron számoljuk:"));
    // The order matters: priceChoice takes index 1 as the last purchase price.
    rg_ar->setItems({"Átlagolt beszerzési ár", "Utolsó beszerzési ár"});
    cb_elteres = build.make<QCheckBox>("cb_elteres");
    cb_elteres->setText(QStringLiteral("Csak az eltérések"));
    build.buttonBar({rg_ar, cb_elteres}, false)->addStretch(1);

    pb_nulla = build.make<QProgressBar>("pb_nulla");
    pb_sorok = build.make<QProgressBar>("pb_sorok");
    build.column()->addWidget(pb_nulla);
    build.column()->addWidget(pb_sorok);
    b_lista = build.button("b_lista", "&Indul: összevető lista");
    b_tarol = build.button("b_tarol", "&Tárolás táblába");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_lista, b_tarol, b_vissza});
    resize(560, 300);
}

// Defaulted here because both list classes, held by unique_ptr, are complete types in this file.
TLelkiertfm::~TLelkiertfm() = default;

void TLelkiertfm::FormCreate() {
    ui::onClick(b_raktar, [this](QObject*) { b_raktarClick(); });
    // Going to the back button skips the check, so the window can be left with an empty or wrong
    // code. Otherwise an unknown code opens the picker.
    ui::onExit(E_RAKTAR, [this](QObject*, QWidget* next) {
        if (next == b_vissza) return;
        const std::string code = text::trim(E_RAKTAR->text().toStdString());
        if (core::CodeExists(td_, code, "LELVEZ", "RAKTAR", false))
            checkWarehouse(code);
        else
            b_raktarClick();
    });
    // Both buttons share one handler, which tells them apart by the sender.
    ui::onClick(b_lista, [this](QObject* sender) { b_listaClick(sender); });
    ui::onClick(b_tarol, [this](QObject* sender) { b_listaClick(sender); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::moveFocusWithKeys(E_RAKTAR);
    setBackButton(b_vissza);
}

// The opener sets PostMode before showing, so the caption and the visible controls are chosen anew
// each time. No count is held at the start, and the run buttons stay disabled until a warehouse
// passes the check.
void TLelkiertfm::FormShow() {
    b_lista->setText(PostMode ? QStringLiteral("&Indul: átvezetés")
                              : QStringLiteral("&Indul: összevető lista"));
    b_tarol->setVisible(!PostMode);
    cb_elteres->setVisible(!PostMode);
    setRunEnabled(false);
    pb_nulla->setValue(0);
    pb_sorok->setValue(0);
    E_RAKTAR->clear();
    L_RAKTARNEV->clear();
    count_.reset();
    rg_ar->setVisible(td_.HasLastPurchasePrice);
    // Where last purchase prices exist they are the preset choice; elsewhere the hidden group
    // stays at index 0, the average.
    rg_ar->setItemIndex(td_.HasLastPurchasePrice ? 1 : 0);
    E_RAKTAR->setFocus();
}

void TLelkiertfm::FormClose(ui::CloseAction&) {
    q_lelkiert.Close();
}

// In PostMode b_tarol stays disabled whatever the argument is, as posting has no table to save.
void TLelkiertfm::setRunEnabled(bool enabled) {
    b_lista->setEnabled(enabled);
    b_tarol->setEnabled(enabled && !PostMode);
}

PriceChoice TLelkiertfm::priceChoice() const {
    return td_.HasLastPurchasePrice && rg_ar->itemIndex() == 1 ? PriceChoice::LastPurchase
                                                               : PriceChoice::Average;
}

// Leaving the picker without a choice keeps the warehouse and count as they were.
void TLelkiertfm::b_raktarClick() {
    if (!core::PickFromTable(td_, "LELVEZ", {std::string(OpenCountFilter), {}}, "", false, "",
                             "RAKTAR"))
        return;
    const db::Dataset* row = core::PickedRow(td_);
    const std::string code =
        text::trim(row && row->FindField("RAKTAR") ? row->FieldByName("RAKTAR").AsString()
                                                   : core::PickedValue(td_));
    E_RAKTAR->setText(ui::qs(code));
    checkWarehouse(code);
}

// The count and the message are handled separately, so a warning can come with a usable count.
// Without a count the buttons are disabled and the name is emptied.
void TLelkiertfm::checkWarehouse(const std::string& code) {
    const WarehouseCheck check = CheckEvaluationWarehouse(td_, code);
    count_ = check.count;
    setRunEnabled(count_.has_value());
    L_RAKTARNEV->setText(count_ ? ui::qs(count_->name) : QString());
    if (!check.message.empty()) core::showUserMessage(check.message);
}

void TLelkiertfm::b_listaClick(QObject* sender) {
    if (!count_) return;
    EvaluationHooks hooks;
    // The hooks use this window's members and read count_, so it must keep its value until
    // RunEvaluation returns.
    hooks.showCheckList = [this](bool differingOnly) {
        Tqrlelell& list = CheckList();
        if (differingOnly)
            list.Open(count_->warehouse, std::string(DifferingLinesOnly), "");
        else
            list.Open(count_->warehouse, std::string(UncheckedLines1),
                      std::string(UncheckedLines2));
        list.Preview();
    };
    // The upper end is at least 1 because Qt shows a bar with the range 0 to 0 as a busy
    // indicator. A total of 0 thus gives 0 to 1, a total of 250 gives 0 to 250.
    hooks.startZeroLines = [this](int total) { pb_nulla->setRange(0, std::max(total, 1)); };
    hooks.startRows = [this](int total) { pb_sorok->setRange(0, std::max(total, 1)); };
    hooks.stepZeroLines = [this] { follow(pb_nulla); };
    hooks.stepRows = [this] { follow(pb_sorok); };
    pb_nulla->setValue(0);
    pb_sorok->setValue(0);

    const EvaluationResult result = RunEvaluation(td_, {*count_, priceChoice(), PostMode}, hooks);
    // A stopped run leaves q_lelkiert with its earlier rows, and the count is not marked as
    // evaluated.
    if (result.stopped) return;
    FillEvaluationDataset(q_lelkiert, result.rows);
    if (PostMode) {
        // The count is closed: the window takes it no more.
        count_.reset();
        setRunEnabled(false);
        return;
    }
    // The export takes all rows of q_lelkiert; cb_elteres is passed to the list only.
    if (sender == b_tarol) {
        std::string saved;
        core::ExportDataSet(q_lelkiert, "", true, true, false, saved);
    } else {
        Tqrlelkiert& list = EvaluationList();
        list.Open(q_lelkiert, "RAKTARON", count_->warehouse, count_->cutoffDate,
                  cb_elteres->isChecked());
        list.Preview();
    }
    // Reached after the list and after the export, but not after posting, which has returned
    // above.
    MarkCountEvaluated(td_, count_->warehouse);
}

// Created at the first request and reused for later runs.
Tqrlelkiert& TLelkiertfm::EvaluationList() {
    if (!list_) list_ = std::make_unique<Tqrlelkiert>(td_);
    return *list_;
}

Tqrlelell& TLelkiertfm::CheckList() {
    if (!checkList_) checkList_ = std::make_unique<Tqrlelell>(td_);
    return *checkList_;
}

}  // namespace zerib::stock
