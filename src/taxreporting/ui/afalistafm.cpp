/*
 * Builds and runs the form that lists VAT by period, document type, site and payment mode.
 * FormShow fills the two check lists from types_ and sites_, and from then on a row's index in a
 * list is also its index in the vector. The preview and the export both go through PrepareRun,
 * which takes one snapshot of the choices, brings the work table up to date, opens q_afalista on
 * it and sets up the layout. The XML button skips all that and hands just the period to another
 * form.
 */
#include "taxreporting/ui/afalistafm.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "taxreporting/ui/qr_afalista.h"
#include "taxreporting/ui/xmlbe2fm.h"

namespace zerib::taxreporting {

namespace {

QCheckBox* checkBox(ui::FormBuilder& build, const char* name, const char* caption) {
    auto* box = build.make<QCheckBox>(name);
    box->setText(ui::qs(caption));
    return box;
}

}  // namespace

// Rows are added in call order, so the order here is the order on the window. The click handlers
// are attached after the last control is made; they capture only this and read the control
// pointers when clicked.
Tafalistafm::Tafalistafm(core::Td& td)
    : ui::Form("afalistafm"),
      Today(text::today),
      q_afalista(td.db1, "q_afalista"),
      td_(td),
      work_(td) {
    setCaption(kAfalistaCaption);
    ui::FormBuilder build(*this);
    E_tol = build.edit("E_tol");
    b_tolplus = build.button("b_tolplus", "+");
    b_tolminus = build.button("b_tolminus", "-");
    build.row("Label1", "Időszak kezdete (éééé.hh)",
              build.inLine("p_tol", {E_tol, b_tolplus, b_tolminus}));
    E_ig = build.edit("E_ig");
    b_igplus = build.button("b_igplus", "+");
    b_igminus = build.button("b_igminus", "-");
    build.row("Label2", "Időszak vége     (éééé.hh)",
              build.inLine("p_ig", {E_ig, b_igplus, b_igminus}));
    rb_afahonap = build.make<QRadioButton>("rb_afahonap");
    rb_afahonap->setText(ui::qs("ÁFA hónap"));
    rb_afahonap->setChecked(true);
    rb_afahonap->hide();
    clb_tipus = build.make<ui::CheckListBox>("clb_tipus");
    build.row("Label3", "Bizonylatfajták", clb_tipus);
    cb_fizetendo = checkBox(build, "cb_fizetendo", "Fizetendő ÁFA");
    cb_levonhato = checkBox(build, "cb_levonhato", "Levonható ÁFA");
    cb_tetelesen = checkBox(build, "cb_tetelesen", "Tételesen");
    cb_tetelesen->setChecked(true);
    build.column()->addWidget(build.inLine("p_afa", {cb_fizetendo, cb_levonhato, cb_tetelesen}));
    clb_thely = build.make<ui::CheckListBox>("clb_thely");
    b_mind = build.button("b_mind", "Mind");
    b_egyiksem = build.button("b_egyiksem", "Egyik sem");
    build.row("Label4", "Telephelyek:", build.inLine("p_thely", {clb_thely, b_mind, b_egyiksem}));
    E_fizmod = build.edit("E_fizmod");
    b_fizmod = build.button("b_fizmod", "?");
    build.row("Label5", "Fizetési mód(ok):", build.inLine("p_fizmod", {E_fizmod, b_fizmod}));
    l_afahonap = build.label("l_afahonap", "");
    pb_1 = build.make<QProgressBar>("pb_1");
    build.column()->addWidget(l_afahonap);
    build.column()->addWidget(pb_1);
    b_indul = build.button("b_indul", "Indul");
    b_tarol = build.button("b_tarol", "Tárolás táblába");
    b_xml = build.button("b_xml", "XML fájl készítése");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_tarol, b_xml, b_vissza});
    setBackButton(b_vissza);

    ui::onClick(b_tolplus, [this](QObject*) { shiftPeriod(E_tol, 1); });
    ui::onClick(b_tolminus, [this](QObject*) { shiftPeriod(E_tol, -1); });
    ui::onClick(b_igplus, [this](QObject*) { shiftPeriod(E_ig, 1); });
    ui::onClick(b_igminus, [this](QObject*) { shiftPeriod(E_ig, -1); });
    ui::onClick(cb_fizetendo, [this](QObject*) { cb_afaClick(); });
    ui::onClick(cb_levonhato, [this](QObject*) { cb_afaClick(); });
    ui::onClick(b_mind, [this](QObject*) {
        for (int i = 0; i < clb_thely->count(); ++i) clb_thely->setChecked(i, true);
    });
    ui::onClick(b_egyiksem, [this](QObject*) {
        for (int i = 0; i < clb_thely->count(); ++i) clb_thely->setChecked(i, false);
    });
    ui::onClick(b_fizmod, [this](QObject*) {
        // Without a pick the field stays as it was. Otherwise the old text and the trimmed code go
        // through AppendPaymentMode, whose result replaces the whole field.
        if (!core::PickFromTable(td_, "SZ_FIZMOD", {}, "", false, "", "KOD")) return;
        const std::string code = text::trim(core::PickedValue(td_));
        E_fizmod->setText(ui::qs(AppendPaymentMode(ui::utf8(E_fizmod->text()), code)));
    });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_xml, [this](QObject*) { b_xmlClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
}

// Defaulted here and not in the header, because the unique_ptr members need the complete layout,
// printer and preview types, which the header only forward declares.
Tafalistafm::~Tafalistafm() = default;

// Runs at each showing: both lists are refilled, so earlier ticks are gone, while E_fizmod and
// cb_tetelesen keep what they held.
void Tafalistafm::FormShow() {
    types_ = AfalistaTypes(td_);
    clb_tipus->clear();
    for (const AfalistaType& type : types_) clb_tipus->addLine(type.Code + " " + type.Name);
    sites_ = AfalistaSites(td_);
    clb_thely->clear();
    for (const AfalistaSite& site : sites_) clb_thely->addLine(site.Code + " " + site.Name, true);
    const std::chrono::year_month_day today = Today();
    // Both bounds start at the month before today's: on 15 March 2024 the current period is
    // 2024.03 and both fields get 2024.02.
    const std::string previous =
        core::AddMonthsToPeriod(text::formatDateTime("yyyy.mm", today), -1);
    E_tol->setText(ui::qs(previous));
    E_ig->setText(ui::qs(previous));
    cb_fizetendo->setChecked(false);
    cb_levonhato->setChecked(false);
    // ColumnInfo needs these three as output arguments; just its return value counts here, so the
    // XML button shows only in a database whose CEG table has PENZATV_NEV.
    int length = 0;
    bool notNull = false;
    std::string type;
    b_xml->setVisible(td_.ColumnInfo("CEG", "PENZATV_NEV", length, notNull, type));
    pb_1->hide();
    // The form outlives its closing, so what the work table remembers of an earlier run is dropped
    // before the next one.
    work_.Forget();
}

// Closes just the query; the work table object and the layout stay with the form.
void Tafalistafm::FormClose(ui::CloseAction&) {
    q_afalista.Close();
}

void Tafalistafm::shiftPeriod(QLineEdit* edit, int months) {
    edit->setText(ui::qs(core::AddMonthsToPeriod(ui::trimmedEditText(edit), months)));
}

// Sets the tick of every type anew, so ticks made by hand are overwritten. With both boxes on, a
// type is ticked if it is a customer or a supplier type; with both off, the whole list is cleared.
void Tafalistafm::cb_afaClick() {
    const bool payable = cb_fizetendo->isChecked();
    const bool deductible = cb_levonhato->isChecked();
    for (std::size_t i = 0; i < types_.size(); ++i)
        clb_tipus->setChecked(static_cast<int>(i), (payable && types_[i].Customer) ||
                                                       (deductible && types_[i].Supplier));
}

AfalistaChoices Tafalistafm::Choices() const {
    AfalistaChoices choices;
    choices.From = ui::trimmedEditText(E_tol);
    choices.To = ui::trimmedEditText(E_ig);
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (clb_tipus->checked(static_cast<int>(i))) choices.Types.push_back(types_[i].Code);
    // Tells an empty site list apart from a list in which no site is ticked; Sites is empty in
    // both cases.
    choices.SiteListHasItems = !sites_.empty();
    for (std::size_t i = 0; i < sites_.size(); ++i)
        if (clb_thely->checked(static_cast<int>(i))) choices.Sites.push_back(sites_[i].Code);
    choices.PaymentModes = ui::utf8(E_fizmod->text());
    return choices;
}

bool Tafalistafm::PrepareRun() {
    // The same snapshot serves the check, the computation and the layout's period, so the three
    // agree.
    const AfalistaChoices choices = Choices();
    if (const std::optional<std::string> error = AfalistaChoiceError(choices)) {
        core::showUserMessage(*error);
        return false;
    }
    pb_1->show();
    const bool computed = work_.Compute(choices, [this](int done, int total) {
        // The maximum goes first, because QProgressBar ignores a value outside its range: at 150
        // of 400 the value would be dropped while the maximum is still 100.
        pb_1->setMaximum(total);
        pb_1->setValue(done);
        // The computation keeps the event loop waiting, so pending events are handled here to let
        // the bar repaint.
        QApplication::processEvents();
    });
    pb_1->hide();
    // When the table was not computed again, the label keeps the count of the run that filled it.
    if (computed)
        l_afahonap->setText(
            ui::qs("ÁFA hónapot kapott bizonylatok: " + std::to_string(work_.BackFilled())));
    // Opened on each run, computed or not, since FormClose closes the query while the form lives
    // on.
    work_.Open(q_afalista);
    // cb_tetelesen and the two VAT boxes are not part of the choices, so they can change without a
    // new computation; the layout therefore takes them on each run.
    Layout().ShowGroups = cb_tetelesen->isChecked();
    Layout().SetRun(choices.From, choices.To, cb_fizetendo->isChecked(), cb_levonhato->isChecked());
    return true;
}

// Made on first use and bound to q_afalista by reference. The query is declared before layout_ in
// the class, so it is destroyed after it.
Tqrafalista& Tafalistafm::Layout() {
    if (!layout_) layout_ = std::make_unique<Tqrafalista>(td_, q_afalista);
    return *layout_;
}

void Tafalistafm::b_indulClick() {
    if (!PrepareRun()) return;
    // The printer has to exist before the preview, which is built on it; both are kept and use the
    // one layout, whose settings PrepareRun has just renewed.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(Layout());
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(Layout(), *printer_);
    preview_->show(true);
}

// Exports the rows of q_afalista, the same query the preview's layout is built on, so PrepareRun
// has to open it first.
void Tafalistafm::b_tarolClick() {
    if (!PrepareRun()) return;
    std::string saved;
    core::ExportDataSet(q_afalista, {}, true, true, false, saved);
}

// Does not call PrepareRun: the ticked types, sites and payment modes have no effect here, only
// the two period fields do.
void Tafalistafm::b_xmlClick() {
    const AfalistaReturnPeriod period =
        AfalistaPeriodForReturn(ui::trimmedEditText(E_tol), ui::trimmedEditText(E_ig));
    TXmlbe2Fm& form = ui::forms().get<TXmlbe2Fm>(td_);
    std::string caption = ui::utf8(b_xml->text());
    // In a button's text Qt reads an ampersand as the shortcut mark, which has no place in a
    // window caption.
    std::erase(caption, '&');
    form.setCaption(caption);
    form.FormCode = "65";
    form.PeriodFrom = period.From;
    form.PeriodTo = period.To;
    form.showNonModal();
}

void RegisterAfalistaForm() {
    core::RegisterFormClass<Tafalistafm>("Tafalistafm");
}

}  // namespace zerib::taxreporting
