/*
 * Lists the bank items of one chosen account, narrowed by period, statement number, customer and
 * customer group, as a preview or a saved file. FormShow loads the accounts into the combo and
 * selects the one named in BankCode. Pressing either output button leads to b_indulClick, which
 * collects the controls into a filter, opens the layout's q_penzugy with it and branches on Store.
 * The layout, printer and preview are made when first needed and then reused. The accounts_
 * vector, the combo and codes_ are refilled together at each showing, because the choice is looked
 * up across them.
 */
#include "finance/ui/pbegyenlegfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "finance/pdat.h"
#include "finance/ui/qrpbegyenleg.h"
#include "platform/db/dataset.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

std::string text(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

QLineEdit* codeEdit(ui::FormBuilder& build, const char* name, int length) {
    QLineEdit* edit = build.edit(name);
    edit->setMaxLength(length);
    // The width follows from the character limit: 10 characters give 140 pixels, 7 give 98.
    edit->setMaximumWidth(length * 14);
    return edit;
}

}  // namespace

TPBegyenlegFm::TPBegyenlegFm(core::Td& td)
    : ui::Form("PBegyenlegFm"), q_banksz(td.db1, "q_banksz"), td_(td), P_(FinanceModuleOf(td)) {
    setCaption("Időszaki banki forgalom");
    bindMode("BankCode", &BankCode);
    q_banksz.SQL().Assign({kq_bankszList});
    ui::FormBuilder build(*this);
    e_tol = codeEdit(build, "e_tol", 10);
    b_tol = build.button("b_tol", "Naptár");
    e_ig = codeEdit(build, "e_ig", 10);
    b_ig = build.button("b_ig", "Naptár");
    build.row("Label1",
              " Időszak ( tól - ig ) :", build.inLine("p_idoszak", {e_tol, b_tol, e_ig, b_ig}));
    dblcb_banksz = build.make<QComboBox>("dblcb_banksz");
    dblcb_banksz->setMinimumWidth(360);
    build.row("Label2", " Bank:", dblcb_banksz);
    e_sorszamtol = codeEdit(build, "e_sorszamtol", 7);
    e_sorszamig = codeEdit(build, "e_sorszamig", 7);
    build.row("Label3", " Banki sorszám ( tól - ig ):",
              build.inLine("p_sorszam", {e_sorszamtol, e_sorszamig}));
    e_ugyfel = codeEdit(build, "e_ugyfel", 7);
    B_ugyfel = build.button("B_ugyfel", "...?");
    l_ugyfel = build.label("l_ugyfel", "");
    build.row("Label4", " Ügyfél :", build.inLine("p_ugyfel", {e_ugyfel, B_ugyfel, l_ugyfel}));
    e_ugyfelcsop = codeEdit(build, "e_ugyfelcsop", 7);
    b_ugyfelcsop = build.button("b_ugyfelcsop", "...?");
    l_ugyfelcsop = build.label("l_ugyfelcsop", "");
    build.row("Label5", " Ügyfélcsoport:",
              build.inLine("p_ugyfelcsop", {e_ugyfelcsop, b_ugyfelcsop, l_ugyfelcsop}));
    cb_forgfej = build.make<QCheckBox>("cb_forgfej");
    cb_forgfej->setText(ui::qs(" Számla kelte, fiz.határidő adatokkal"));
    cb_forgfej->setChecked(true);
    build.column()->addWidget(cb_forgfej);
    l_nix = build.label("l_nix", kNoBankItemsMessage);
    l_nix->hide();
    build.column()->addWidget(l_nix);
    b_indul = build.button("b_indul", "&Megtekint");
    b_letarol = build.button("b_letarol", "&Letárol");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({b_indul, b_letarol, B_VISSZA});
    setBackButton(B_VISSZA);
}

// Defaulted here, where the layout, printer and preview types are complete; the header only
// forward-declares them and unique_ptr could not delete them there.
TPBegyenlegFm::~TPBegyenlegFm() = default;

void TPBegyenlegFm::FormCreate() {
    // One handler serves both output buttons, and the flag tells it whether to save the rows or
    // preview them.
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(false); });
    ui::onClick(b_letarol, [this](QObject*) { b_indulClick(true); });
    ui::onClick(b_tol, [this](QObject*) { b_tolClick(); });
    ui::onClick(b_ig, [this](QObject*) { b_igClick(); });
    ui::onClick(B_ugyfel, [this](QObject*) { B_ugyfelClick(); });
    ui::onClick(b_ugyfelcsop, [this](QObject*) { b_ugyfelcsopClick(); });
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { e_ugyfelExit(); });
    ui::onExit(e_ugyfelcsop, [this](QObject*, QWidget*) { e_ugyfelExit(); });
    ui::onClick(B_VISSZA, [this](QObject*) { B_VISSZAClick(); });
}

void TPBegyenlegFm::FormShow() {
    QR_PBegyenleg();
    l_nix->hide();
    // ReadFilter takes the customer's name from this label, so a name without a code must not
    // remain in it.
    if (text(e_ugyfel).empty()) l_ugyfel->clear();
    if (text(e_ugyfelcsop).empty()) l_ugyfelcsop->clear();
    openAccounts();
}

void TPBegyenlegFm::FormClose(ui::CloseAction&) {
    // Only the query is closed. The accounts_ vector and the combo keep their contents until
    // openAccounts refills them at the next showing.
    q_banksz.Close();
}

void TPBegyenlegFm::openAccounts() {
    // The combo matches codes exactly: the opener's code is first turned into the account's.
    accounts_ = BankAccounts(td_);
    // Closing first makes Open run the query again, so accounts changed since the last showing
    // appear in the combo.
    q_banksz.Close();
    q_banksz.Open();
    dblcb_banksz->clear();
    // The codes belong to the combo's items, so both are emptied before the refill; otherwise old
    // codes would stay beside new items.
    codes_.clear();
    core::FillComboFromQuery(dblcb_banksz, q_banksz, codes_, false, "KOD", false);
    const std::optional<std::size_t> index = AccountIndexOfCode(accounts_, BankCode);
    // A blank or unknown BankCode falls through to the first item. With no accounts at all nothing
    // is selected, and ChosenAccount then returns nullptr.
    if (!text::trim(BankCode).empty() && index)
        ui::selectCode(dblcb_banksz, accounts_[*index].Kod);
    else if (dblcb_banksz->count() > 0)
        dblcb_banksz->setCurrentIndex(0);
}

// The pointer refers to an element of accounts_, so it is valid only until openAccounts assigns
// that vector again. Use it within the handler and do not store it.
const BankAccount* TPBegyenlegFm::ChosenAccount() const {
    const std::optional<std::size_t> index =
        AccountIndexOfCode(accounts_, ui::currentCode(dblcb_banksz));
    // Both the code lookup and the combo must have a selection; the element is addressed only
    // after both tests pass.
    return index && dblcb_banksz->currentIndex() >= 0 ? &accounts_[*index] : nullptr;
}

// Copies the controls as they stand, with the typed texts trimmed. Dates and number ranges are not
// checked here, and an empty field goes into the filter as an empty string.
BankListFilter TPBegyenlegFm::ReadFilter() const {
    BankListFilter filter;
    filter.From = text(e_tol);
    filter.To = text(e_ig);
    filter.Customer = text(e_ugyfel);
    filter.CustomerName = ui::utf8(l_ugyfel->text());
    filter.NumberFrom = text(e_sorszamtol);
    filter.NumberTo = text(e_sorszamig);
    filter.Group = text(e_ugyfelcsop);
    filter.InvoiceDates = cb_forgfej->isChecked();
    return filter;
}

TQR_PBegyenleg& TPBegyenlegFm::QR_PBegyenleg() {
    // Storing and previewing use this one layout, so q_penzugy is shared and each run replaces the
    // rows of the last.
    if (!layout_) layout_ = std::make_unique<TQR_PBegyenleg>(P_);
    return *layout_;
}

void TPBegyenlegFm::b_indulClick(bool Store) {
    // The note may still be visible from an earlier run that found nothing.
    l_nix->hide();
    const BankAccount* account = ChosenAccount();
    if (!account) return;
    TQR_PBegyenleg& layout = QR_PBegyenleg();
    // This one call opens q_penzugy and also returns the run data that SetRun needs below, so it
    // has to come before both the emptiness test and the preview.
    const BankListRun run = OpenBankList(layout.q_penzugy, ReadFilter(), *account);
    if (layout.q_penzugy.IsEmpty()) {
        l_nix->show();
        return;
    }
    // Saving needs only the open dataset, so it leaves before the heading, printer and preview are
    // set up.
    if (Store) {
        std::string saved;
        core::ExportDataSet(layout.q_penzugy, "", true, false, false, saved);
        return;
    }
    layout.SetRun(*account, run);
    // The preview takes a reference to the printer, so the printer is made first. The members are
    // declared as layout, printer, preview and are therefore destroyed in the opposite order, each
    // before what it was built on.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(layout);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(layout, *printer_);
    preview_->show(true);
}

void TPBegyenlegFm::b_tolClick() {
    e_tol->setText(ui::qs(core::PickDate(text(e_tol))));
}

void TPBegyenlegFm::b_igClick() {
    e_ig->setText(ui::qs(core::PickDate(text(e_ig))));
}

void TPBegyenlegFm::B_ugyfelClick() {
    // A cancelled pick returns here and leaves both the code and the name as they were.
    if (!core::PickFromTable(td_, "UGYFEL", {}, "", false, "", "KOD")) return;
    e_ugyfel->setText(ui::qs(core::PickedValue(td_)));
    // The code comes from the picked value but the name from the picked row, which may be null and
    // is tested before it is read.
    if (db::Dataset* row = core::PickedRow(td_))
        l_ugyfel->setText(ui::qs(row->FieldByName("NEV").AsString()));
}

void TPBegyenlegFm::b_ugyfelcsopClick() {
    if (!core::PickFromTable(td_, "SZ_UGYCSOP", {}, text(e_ugyfelcsop), false, "", "KOD")) return;
    e_ugyfelcsop->setText(ui::qs(core::PickedValue(td_)));
    if (db::Dataset* row = core::PickedRow(td_))
        l_ugyfelcsop->setText(ui::qs(row->FieldByName("NEV").AsString()));
}

void TPBegyenlegFm::e_ugyfelExit() {
    // Only an emptied code clears the name. This keeps CustomerName in the filter from naming a
    // customer when no code is given.
    if (text(e_ugyfel).empty()) l_ugyfel->clear();
}

void TPBegyenlegFm::B_VISSZAClick() {
    close();
}

}  // namespace zerib::finance
