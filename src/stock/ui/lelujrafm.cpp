/*
 * Compares a warehouse's count with the stock and shows the result as a list or exports it. A code
 * typed or picked must first get a name from ComparedWarehouseName; selectWarehouse then looks up
 * the count and enables the run buttons. b_listaClick reads the rows at the chosen price into
 * q_lelujra, and the sender decides between export and list. The list is the same class that
 * TLelkiertfm uses.
 */
#include "stock/ui/lelujrafm.h"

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
#include "stock/ui/qr_lelkiert.h"

namespace zerib::stock {

// The rows are held in q_lelujra from one run to the next; FormCreate connects the controls made
// here.
TLelujrafm::TLelujrafm(core::Td& td) : ui::Form("Lelujrafm"), q_lelujra("q_lelujra"), td_(td) {
    ui::FormBuilder build(*this);
    E_RAKTAR = build.edit("E_RAKTAR", {.charCase = ui::CharCase::Upper});
    E_RAKTAR->setMaxLength(3);
    b_raktar = build.button("b_raktar", "?...");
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
    // b_listaClick relies on this order: index 1 is the last purchase price, and any other index
    // counts as the average.
    rg_ar->setItems({"Átlagolt beszerzési ár", "Utolsó beszerzési ár"});
    cb_elteres = build.make<QCheckBox>("cb_elteres");
    cb_elteres->setText(QStringLiteral("Csak az eltérések"));
    build.buttonBar({rg_ar, cb_elteres}, false)->addStretch(1);

    pb_folyamat = build.make<QProgressBar>("pb_folyamat");
    build.column()->addWidget(pb_folyamat);
    b_lista = build.button("b_lista", "&Indul: összevető lista");
    b_tarol = build.button("b_tarol", "&Tárolás táblába");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_lista, b_tarol, b_vissza});
    resize(560, 280);
}

// Defaulted here, where qr_lelkiert.h completes the type that list_ has to delete.
TLelujrafm::~TLelujrafm() = default;

void TLelujrafm::FormCreate() {
    ui::onClick(b_raktar, [this](QObject*) { b_raktarClick(); });
    // The back button is exempt, so that leaving the window does not force a choice. An empty code
    // goes to the picker even if a name came back for it.
    ui::onExit(E_RAKTAR, [this](QObject*, QWidget* next) {
        if (next == b_vissza) return;
        const std::string code = text::trim(E_RAKTAR->text().toStdString());
        const std::optional<std::string> name = ComparedWarehouseName(td_, code);
        if (!code.empty() && name)
            selectWarehouse(code, *name);
        else
            b_raktarClick();
    });
    ui::onClick(b_lista, [this](QObject* sender) { b_listaClick(sender); });
    ui::onClick(b_tarol, [this](QObject* sender) { b_listaClick(sender); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::moveFocusWithKeys(E_RAKTAR);
    setBackButton(b_vissza);
}

// Each show starts without a warehouse: count_ is empty and both run buttons are off until
// selectWarehouse finds a count.
void TLelujrafm::FormShow() {
    setRunEnabled(false);
    pb_folyamat->setValue(0);
    E_RAKTAR->clear();
    L_RAKTARNEV->clear();
    count_.reset();
    rg_ar->setVisible(td_.HasLastPurchasePrice);
    rg_ar->setItemIndex(td_.HasLastPurchasePrice ? 1 : 0);
    E_RAKTAR->setFocus();
}

void TLelujrafm::FormClose(ui::CloseAction&) {
    q_lelujra.Close();
}

// Unlike in TLelkiertfm, there is no posting here, so both buttons follow the same flag.
void TLelujrafm::setRunEnabled(bool enabled) {
    b_lista->setEnabled(enabled);
    b_tarol->setEnabled(enabled);
}

void TLelujrafm::b_raktarClick() {
    // The typed text is handed to the picker, so an unknown code from the exit handler is not
    // lost.
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {}, E_RAKTAR->text().toStdString(), false, "",
                             "KOD"))
        return;
    const std::string code = text::trim(core::PickedValue(td_));
    // The picker offers SZ_RAKTAR codes, so the picked one has to pass the same name check as a
    // typed one. Without a name nothing is changed.
    const std::optional<std::string> name = ComparedWarehouseName(td_, code);
    if (name) selectWarehouse(code, *name);
}

void TLelujrafm::selectWarehouse(const std::string& code, const std::string& name) {
    E_RAKTAR->setText(QString::fromStdString(code));
    L_RAKTARNEV->setText(QString::fromStdString(name));
    // The code and name are shown before the search, so the message about a missing count appears
    // next to the warehouse it concerns.
    std::optional<ComparedCount> count = FindComparedCount(td_, code);
    if (!count) {
        core::showUserMessage(std::string(NoCountMessage));
        return;
    }
    count_ = std::move(count);
    setRunEnabled(true);
}

void TLelujrafm::b_listaClick(QObject* sender) {
    // b_listaClick is public, so it checks for a count itself and does not rely on the disabled
    // buttons.
    if (!count_) return;
    const PriceChoice price = td_.HasLastPurchasePrice && rg_ar->itemIndex() == 1
                                  ? PriceChoice::LastPurchase
                                  : PriceChoice::Average;
    // The rows come from one call that reports no progress, so the bar has two fixed steps: 1 of 2
    // while reading, 2 of 2 once the dataset is filled. The range is set first because Qt ignores
    // a value outside it.
    pb_folyamat->setRange(0, 2);
    pb_folyamat->setValue(1);
    FillComparisonDataset(q_lelujra, ReadComparisonRows(td_, *count_, price));
    pb_folyamat->setValue(2);
    // The export gets the full dataset and ends the run; the differences-only box matters to the
    // list alone.
    if (sender == b_tarol) {
        std::string saved;
        core::ExportDataSet(q_lelujra, "", true, true, false, saved);
        return;
    }
    Tqrlelkiert& list = EvaluationList();
    // The field name differs from TLelkiertfm, which opens the same list with "RAKTARON".
    list.Open(q_lelujra, "ZAROMENNY", count_->warehouse, count_->cutoffDate,
              cb_elteres->isChecked());
    list.Preview();
}

// One list object serves all runs of this window and is created only when a list is first wanted,
// so an export alone does not need it.
Tqrlelkiert& TLelujrafm::EvaluationList() {
    if (!list_) list_ = std::make_unique<Tqrlelkiert>(td_);
    return *list_;
}

}  // namespace zerib::stock
