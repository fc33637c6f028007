/*
 * Collects a period and a cash desk, opens the cash book for them and passes the filled layout to
 * the printer, the preview or the spreadsheet export. FormShow loads the offered desks into desks_
 * and the combo together, so a combo index is also an index into desks_. An output button first
 * runs PrepareCashBook, which checks the choice, opens the query inside the layout and returns
 * null once it has told the user why it could not. The layout comes from CashBookLayout, and
 * FormClose closes the query it holds.
 */
#include "finance/ui/ppegyenlegfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/ppegyenleg.h"
#include "finance/ui/qrppegyenleg.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

std::string trimmedPpegyenlegfm(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

}  // namespace

TPPegyenlegFM::TPPegyenlegFM(core::Td& td) : ui::Form("PPegyenlegFM"), Today(text::today), td_(td) {
    setCaption(kPPegyenlegCaption);
    ui::FormBuilder build(*this);
    E_TOL = build.edit("E_TOL");
    b_naptartol = build.button("b_naptartol", "Naptár");
    build.row("Label1", " Időszak kezdete:", build.inLine("p_tol", {E_TOL, b_naptartol}));
    E_IG = build.edit("E_IG");
    b_naptarig = build.button("b_naptarig", "Naptár");
    build.row("Label2", " Időszak vége:", build.inLine("p_ig", {E_IG, b_naptarig}));
    // Ten characters fit a full date in the form 2024.05.01.
    for (QLineEdit* date : {E_TOL, E_IG}) date->setMaxLength(10);
    cbx_penztar = build.make<QComboBox>("cbx_penztar");
    build.row("Label3", " Pénztár kiválasztása:", cbx_penztar);
    CB_osszes = build.make<QCheckBox>("CB_osszes");
    CB_osszes->setText(ui::qs(kCashBookAllDesksCaption));
    build.column()->addWidget(CB_osszes);
    l_tilosap = build.label("l_tilosap", kCashBookNoRightText);
    build.column()->addWidget(l_tilosap);
    B_NYOMTAT = build.button("B_NYOMTAT", "&Nyomtatóra");
    B_KEPERNYO = build.button("B_KEPERNYO", "&Képernyőre");
    B_TABLA = build.button("B_TABLA", "&Táblázatba");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({B_NYOMTAT, B_KEPERNYO, B_TABLA, B_VISSZA});
    setBackButton(B_VISSZA);

    for (auto [edit, button] : {std::pair{E_TOL, b_naptartol}, std::pair{E_IG, b_naptarig}}) {
        // The handler keeps its own copy of the edit pointer because it runs long after the loop
        // variable is gone.
        const auto pick = [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        };
        ui::onDblClick(edit, pick);
        ui::onClick(button, pick);
    }
    ui::onClick(CB_osszes, [this](QObject*) { CB_osszesClick(); });
    for (QPushButton* button : {B_NYOMTAT, B_KEPERNYO, B_TABLA})
        ui::onClick(button, [this](QObject* sender) { B_NYOMTATClick(sender); });
    ui::onClick(B_VISSZA, [this](QObject*) { close(); });
}

TPPegyenlegFM::~TPPegyenlegFM() = default;

void TPPegyenlegFM::FormShow() {
    const DeskRestriction restriction = CashDeskRestriction(td_);
    desks_ = OfferedCashDesks(td_);
    cbx_penztar->clear();
    for (const CashDesk& desk : desks_) cbx_penztar->addItem(ui::qs(desk.ComboText()));
    // A single desk is chosen outright. With several, or none, the index is -1 and PrepareCashBook
    // refuses until the user picks one or ticks CB_osszes.
    cbx_penztar->setCurrentIndex(desks_.size() == 1 ? 0 : -1);
    // A user tied to certain desks may not ask for the combined book, so the box is cleared and
    // disabled. If the tie leaves no desk to offer, l_tilosap appears.
    const bool bound = restriction.inForce && restriction.access != DeskAccess::Every;
    CB_osszes->setChecked(false);
    CB_osszes->setEnabled(!bound);
    cbx_penztar->show();
    l_tilosap->setVisible(bound && desks_.empty());
    // A Today of 2024.05.17 gives 2024.05.01. The end of the period keeps whatever it held.
    E_TOL->setText(ui::qs(text::formatDateTime("yyyy.mm", Today()) + ".01"));
    CashBookLayout(td_);
}

void TPPegyenlegFM::FormClose(ui::CloseAction&) {
    CashBookLayout(td_).q_penzugy.Close();
}

void TPPegyenlegFM::CB_osszesClick() {
    cbx_penztar->setVisible(!CB_osszes->isChecked());
}

TQR_PPegyenleg* TPPegyenlegFM::PrepareCashBook() {
    // Desk and DeskMikortol stay empty when CB_osszes is ticked, which is how the request asks for
    // the combined book.
    CashBookRequest request{trimmedPpegyenlegfm(E_TOL), trimmedPpegyenlegfm(E_IG), "", ""};
    std::string comboText;
    if (!CB_osszes->isChecked()) {
        const int chosen = cbx_penztar->currentIndex();
        if (chosen < 0 || chosen >= static_cast<int>(desks_.size())) {
            core::showUserMessage(kCashBookChooseDeskText);
            return nullptr;
        }
        request.Desk = desks_[chosen].Kod;
        request.DeskMikortol = desks_[chosen].Mikortol;
        comboText = ui::utf8(cbx_penztar->currentText());
    }
    TQR_PPegyenleg& layout = CashBookLayout(td_);
    if (const std::string why = OpenCashBook(layout.q_penzugy, td_, request); !why.empty()) {
        core::showUserMessage(why);
        return nullptr;
    }
    layout.ShowVatBand = false;
    layout.SetTitle(caption());
    layout.SetParamLine(CashBookParamLine(request.From, request.To, comboText));
    layout.StartDate = request.From;
    layout.Desk = request.Desk;
    return &layout;
}

void TPPegyenlegFM::B_NYOMTATClick(QObject* sender) {
    TQR_PPegyenleg* layout = PrepareCashBook();
    // The user has already seen the reason, so a null layout needs no further message.
    if (!layout) return;
    if (sender == B_NYOMTAT) {
        layout->printer().print();
    } else if (sender == B_KEPERNYO) {
        layout->preview().show(true);
    } else {
        std::string saved;
        core::ExportDataSet(layout->q_penzugy, "", true, true, false, saved);
    }
}

}  // namespace zerib::finance
