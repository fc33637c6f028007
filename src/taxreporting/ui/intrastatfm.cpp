/*
 * Lets the user set the conditions of the Intrastat list and sends the result to the screen, the
 * printer or a table export. The buttons and the menu items lead to kepernyoreClick, which has
 * PrepareRun check the dates and open q_intrastat before it looks at the chosen output. Layout and
 * printer are made on first use and then kept, and they work on that same query, so it must be
 * open before something is printed or previewed. FormShow has to run before a request is read,
 * because it loads TypeList.
 */
#include "taxreporting/ui/intrastatfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/getdatumfm.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "taxreporting/ui/qr_intrastat.h"

namespace zerib::taxreporting {

// q_intrastat is built from the parameter td, not from td_, which is declared after it and is not
// yet bound at that point.
Tintrastatfm::Tintrastatfm(core::Td& td)
    : ui::Form("intrastatfm"), Today(text::today), q_intrastat(td.db1, "q_intrastat"), td_(td) {
    setCaption(kIntrastatCaption);
    buildMenu();
    ui::FormBuilder build(*this);
    sb_kepernyore = build.button("sb_kepernyore", "Képernyőre");
    sb_kepernyore->setToolTip(ui::qs("Bizonylat képernyőre"));
    sb_nyomtatora = build.button("sb_nyomtatora", "Nyomtatóra");
    sb_nyomtatora->setToolTip(ui::qs("Bizonylat nyomtatása"));
    sb_tarolas = build.button("sb_tarolas", "Tárolás táblába");
    sb_tarolas->setToolTip(ui::qs("Tárolás táblába"));
    build.column()->addWidget(
        build.inLine("p_gyorsgombok", {sb_kepernyore, sb_nyomtatora, sb_tarolas}));
    e_datumtol = build.edit("e_datumtol");
    b_datumtol = build.button("b_datumtol", "Dátum");
    e_datumig = build.edit("e_datumig");
    b_datumig = build.button("b_datumig", "Dátum");
    build.row("Label1", " Időszak (tól-ig):",
              build.inLine("p_idoszak", {e_datumtol, b_datumtol, e_datumig, b_datumig}));
    e_raktar = build.edit("e_raktar");
    b_raktar = build.button("b_raktar", "?");
    build.row("Label2", " Raktár(ak):", build.inLine("p_raktar", {e_raktar, b_raktar}));
    e_telephely = build.edit("e_telephely");
    b_telephely = build.button("b_telephely", "?");
    l_telephely = build.label("l_telephely", "");
    build.row("Label3",
              " Telephely:", build.inLine("p_telephely", {e_telephely, b_telephely, l_telephely}));
    cb_bizonylatonkent = build.make<QCheckBox>("cb_bizonylatonkent");
    cb_bizonylatonkent->setText(ui::qs("Bizonylatonként"));
    build.column()->addWidget(cb_bizonylatonkent);
    pb_1 = build.make<QProgressBar>("pb_1");
    build.column()->addWidget(pb_1);

    // The three buttons differ only in the Output they pass, and the menu items in buildMenu pass
    // the same values, so a change in kepernyoreClick reaches both.
    ui::onClick(sb_kepernyore, [this](QObject*) { kepernyoreClick(Output::Screen); });
    ui::onClick(sb_nyomtatora, [this](QObject*) { kepernyoreClick(Output::Printer); });
    ui::onClick(sb_tarolas, [this](QObject*) { kepernyoreClick(Output::Table); });
    ui::onClick(b_datumtol, [this](QObject*) { b_datumtolClick(); });
    ui::onClick(b_datumig, [this](QObject*) { b_datumigClick(); });
    ui::onClick(b_raktar, [this](QObject*) { b_raktarClick(); });
    ui::onClick(b_telephely, [this](QObject*) { b_telephelyClick(); });
}

// Defined here because the header only forward-declares the layout, printer and preview classes,
// and unique_ptr needs the complete types to delete them. Members go in reverse order of
// declaration: preview_, printer_, layout_, and q_intrastat last, so each goes before what it was
// built on.
Tintrastatfm::~Tintrastatfm() = default;

void Tintrastatfm::buildMenu() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    ui::addItem(settings, "Nyomtatobeallitas", "Nyomtatás &beállítás",
                [this](QObject*) { NyomtatobeallitasClick(); });
    ui::addItem(settings, "Felttelektrlse1", "Feltételek törlése",
                [this](QObject*) { Felttelektrlse1Click(); });
    QMenu* run = ui::addSubmenu(almenu, "Indul1", "Indul");
    ui::addItem(run, "Kepernyore", "Képernyőre",
                [this](QObject*) { kepernyoreClick(Output::Screen); });
    ui::addItem(run, "Nyomtatora", "Nyomtatóra",
                [this](QObject*) { kepernyoreClick(Output::Printer); });
    ui::addItem(run, "Tarolastablaba", "Tárolás táblába",
                [this](QObject*) { kepernyoreClick(Output::Table); });
    ui::addItem(almenu, "vissza", "Vissza", [this](QObject*) { visszaClick(); });
}

void Tintrastatfm::FormShow() {
    pb_1->hide();
    const IntrastatPeriod period = DefaultIntrastatPeriod(Today());
    // Only a blank date gets the default, so dates typed earlier survive when the form is shown
    // again.
    if (text::trim(ui::editText(e_datumtol)).empty()) e_datumtol->setText(ui::qs(period.From));
    if (text::trim(ui::editText(e_datumig)).empty()) e_datumig->setText(ui::qs(period.To));
    TypeList = IntrastatTypeList(td_);
}

IntrastatRequest Tintrastatfm::Request() const {
    IntrastatRequest request;
    request.From = text::trim(ui::editText(e_datumtol));
    request.To = text::trim(ui::editText(e_datumig));
    // The warehouse list is passed as typed, while the dates and the site are trimmed.
    request.Warehouses = ui::editText(e_raktar);
    request.Site = text::trim(ui::editText(e_telephely));
    request.PerDocument = cb_bizonylatonkent->isChecked();
    request.TypeList = TypeList;
    return request;
}

Tqrintrastat& Tintrastatfm::Layout() {
    if (!layout_) layout_ = std::make_unique<Tqrintrastat>(td_, q_intrastat);
    return *layout_;
}

report::ReportPrinter& Tintrastatfm::Printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(Layout());
    return *printer_;
}

// The dates are checked first, so an invalid one stops the run before the database is used; the
// focus goes to the first bad field. One snapshot of the conditions then feeds the headers, the
// list and the layout's texts, which keeps the printed conditions in step with the rows.
bool Tintrastatfm::PrepareRun() {
    for (QLineEdit* edit : {e_datumtol, e_datumig}) {
        if (!core::IsValidDateText(ui::editText(edit), true)) {
            edit->setFocus();
            return false;
        }
    }
    const IntrastatRequest request = Request();
    PrepareIntrastatHeaders(td_, request);
    OpenIntrastatList(q_intrastat, request);
    Layout().SetRun(request.From + " -> " + request.To, IntrastatConditionText(request),
                    request.TypeList, request.PerDocument);
    return true;
}

void Tintrastatfm::kepernyoreClick(Output output) {
    if (!PrepareRun()) return;
    switch (output) {
        // The braces limit the life of "saved" to this case; without them the jump to a later
        // label would pass over its initialisation and not compile.
        case Output::Table: {
            std::string saved;
            core::ExportDataSet(q_intrastat, {}, true, true, false, saved);
            return;
        }
        case Output::Printer:
            Printer().print();
            return;
        case Output::Screen:
            break;
    }
    // The preview gets the same printer object that direct printing and NyomtatobeallitasClick
    // use. It is made once, and later runs reach it through the shared layout and query.
    report::ReportPrinter& printer = Printer();
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(Layout(), printer);
    preview_->show(true);
}

void Tintrastatfm::b_datumtolClick() {
    e_datumtol->setText(ui::qs(core::PickDate(ui::editText(e_datumtol))));
}

void Tintrastatfm::b_datumigClick() {
    e_datumig->setText(ui::qs(core::PickDate(ui::editText(e_datumig))));
}

void Tintrastatfm::b_raktarClick() {
    if (!core::PickFromTable(td_, "SZ_RAKTAR", {}, "", false, "", "KOD")) return;
    const std::string code = text::trim(core::PickedValue(td_));
    std::string list = ui::editText(e_raktar);
    const std::vector<std::string> items = IntrastatListItems(list);
    // A warehouse already in the list is not added twice.
    if (std::find(items.begin(), items.end(), code) != items.end()) return;
    // Supplies the comma a hand-typed list may lack: "01" with 03 picked becomes "01,03,", and so
    // does "01,". An empty list gets no leading comma and becomes "03,".
    if (!text::trim(list).empty() && text::trim(list).back() != ',') list = text::trim(list) + ",";
    e_raktar->setText(ui::qs(list + code + ","));
}

void Tintrastatfm::b_telephelyClick() {
    if (!core::PickFromTable(td_, "SZ_THELY", {}, "", false, "", "KOD")) return;
    const std::string code = text::trim(core::PickedValue(td_));
    e_telephely->setText(ui::qs(code));
    // CodeExists leaves the site's row in q_szotvan, from which the name is read.
    if (core::CodeExists(td_, code, "SZ_THELY", "KOD", false))
        l_telephely->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString()));
}

// Works before a first run too, since Printer() makes the printer and its layout when needed.
void Tintrastatfm::NyomtatobeallitasClick() {
    Printer().setup();
}

// Leaves cb_bizonylatonkent and TypeList as they are. The emptied dates get the default period
// again at the next FormShow.
void Tintrastatfm::Felttelektrlse1Click() {
    for (QLineEdit* edit : {e_raktar, e_datumtol, e_datumig, e_telephely}) edit->clear();
}

void Tintrastatfm::visszaClick() {
    close();
}

void RegisterIntrastatForm() {
    core::RegisterFormClass<Tintrastatfm>("Tintrastatfm");
}

}  // namespace zerib::taxreporting
