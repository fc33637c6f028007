/*
 * Collects the filters for an account statement, has the statement built into a work table and
 * then previews the result or exports it. The constructor lays out the fields and wires the
 * pickers; the run itself is B_MEGNEZClick, which both the view and the store button call. The
 * form's tag decides between customers and suppliers, both in the customer picker and in the run.
 * The form keeps one layout object between runs, and its query has to be closed before the work
 * table is built again or the form is left.
 */
#include "finance/ui/egyenleg2fm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/codetables.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "finance/ui/qregyenleg2.h"
#include "platform/db/statement.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::finance {

TEgyenleg2FM::TEgyenleg2FM(core::Td& td) : ui::Form("Egyenleg2FM"), Statement(td), td_(td) {
    setCaption("Vevő egyenleg");
    ui::FormBuilder build(*this);
    const ui::EditStyle moving{ui::CharCase::Normal, false, true};
    // A maxLength of 0 leaves the field's length unlimited, as for the comma lists that grow with
    // each pick.
    auto edit = [&](const char* name, int maxLength = 0) {
        QLineEdit* e = build.edit(name, moving);
        if (maxLength > 0) e->setMaxLength(maxLength);
        return e;
    };
    E_FTOL = edit("E_FTOL", 10);
    E_FIG = edit("E_FIG", 10);
    build.row("Label1", " Fizetési határidő:", build.inLine("p_fiz", {E_FTOL, E_FIG}));
    E_TOL = edit("E_TOL", 10);
    E_IG = edit("E_IG", 10);
    build.row("Label2", " Számla teljesítés kelte:", build.inLine("p_telj", {E_TOL, E_IG}));
    E_UGYFELKOD = edit("E_UGYFELKOD", 7);
    B_ugyfel = build.button("B_ugyfel", "?");
    build.row("Label3", " Ügyfélkód:", build.inLine("p_ugyfel", {E_UGYFELKOD, B_ugyfel}));
    E_UGYCSOP = edit("E_UGYCSOP");
    B_UGYCSOP = build.button("B_UGYCSOP", "?");
    build.row("Label4", " Ügyfélcsoport:", build.inLine("p_csop", {E_UGYCSOP, B_UGYCSOP}));
    E_SZAMLASZAM = edit("E_SZAMLASZAM", 20);
    build.row("Label5", " Számlaszám:", E_SZAMLASZAM);
    E_TIPUS = edit("E_TIPUS");
    Button2 = build.button("Button2", "?");
    build.row("Label6", " Számla típus:", build.inLine("p_tipus", {E_TIPUS, Button2}));
    E_MIKORI = edit("E_MIKORI", 10);
    build.row("Label7", " Mikori állapot:", E_MIKORI);
    e_ugycsopNO = edit("e_ugycsopNO");
    b_ugycsopNO = build.button("b_ugycsopNO", "?");
    build.row("Label8",
              " Ügyfélcsoport kimarad:", build.inLine("p_csopno", {e_ugycsopNO, b_ugycsopNO}));
    e_jeloles = edit("e_jeloles");
    build.row("Label9", " Ügyfél jelölés:", e_jeloles);
    e_jelolesNO = edit("e_jelolesNO");
    build.row("Label10", " Ügyfél jelölés kimarad:", e_jelolesNO);

    RG_1 = build.make<ui::RadioGroup>("RG_1");
    RG_1->setTitle(ui::qs(" Számla:"));
    RG_1->setItems(
        std::vector<std::string>(std::begin(kStatementStateItems), std::end(kStatementStateItems)));
    // Indexes start at 0, so the second state is the one preselected.
    RG_1->setItemIndex(1);
    build.column()->addWidget(RG_1);
    CB_JAVIT = build.make<QCheckBox>("CB_JAVIT");
    CB_JAVIT->setText(ui::qs("Számla állapotának ellenőrzése és javítása"));
    build.column()->addWidget(CB_JAVIT);
    // Never shown: once a repair has ticked it, every run computes the states.
    CB_ellenoriz = build.make<QCheckBox>("CB_ellenoriz");
    CB_ellenoriz->setText(ui::qs("Számlajel ellenőrzése"));
    CB_ellenoriz->hide();
    ProgressBar1 = build.make<QProgressBar>("ProgressBar1");
    build.column()->addWidget(ProgressBar1);
    b_megtekint = build.button("b_megtekint", "&Megtekint");
    B_letarol = build.button("B_letarol", "Letárol");
    B_VISSZA = build.button("B_VISSZA", "&Vissza");
    build.buttonBar({b_megtekint, B_letarol, B_VISSZA});
    setBackButton(B_VISSZA);

    ui::onClick(b_megtekint, [this](QObject*) { B_MEGNEZClick(false); });
    ui::onClick(B_letarol, [this](QObject*) { B_MEGNEZClick(true); });
    ui::onClick(B_VISSZA, [this](QObject*) { close(); });
    // The tag is read at the click and not while the form is being built, so a side set after
    // construction still picks the right filter. Any tag other than 0 means suppliers.
    ui::onClick(B_ugyfel, [this](QObject*) {
        const char* filter = ui::tag(this) != 0 ? "where szallito = 'I'" : "where vevo = 'I'";
        if (core::PickFromTable(td_, "UGYFEL", {filter, {}}, "", false, "", ""))
            E_UGYFELKOD->setText(ui::qs(core::PickedValue(td_)));
    });
    // This list passes true for once, while the two customer group lists below pass false and so
    // take the same code again.
    ui::onClick(Button2, [this](QObject*) {
        appendPicked(E_TIPUS, "SZ_BIZTIP",
                     "where (BVALASZT = 'I' or PVALASZT = 'I' or KVALASZT = 'I') and (FIX is "
                     "null or FIX = 'N')",
                     true);
    });
    ui::onClick(B_UGYCSOP, [this](QObject*) { appendPicked(E_UGYCSOP, "SZ_UGYCSOP", "", false); });
    ui::onClick(b_ugycsopNO,
                [this](QObject*) { appendPicked(e_ugycsopNO, "SZ_UGYCSOP", "", false); });
    // The picker is given the text now in the field, and what it returns is written back
    // unchanged. The pointer is captured by value because the loop variable ends with each pass.
    for (QLineEdit* date : {E_TOL, E_IG, E_MIKORI, E_FTOL, E_FIG})
        ui::onDblClick(date, [date](QObject*) {
            date->setText(ui::qs(core::PickDate(ui::utf8(date->text()))));
        });
}

// Defined here because the header only declares TQR_egyenleg2, and unique_ptr needs the complete
// type to delete the layout.
TEgyenleg2FM::~TEgyenleg2FM() = default;

// Adds the picked code and a comma to the end of the field, so picking A and then B in an empty
// field gives "A,B,". A cancelled pick changes nothing, and with once set, neither does a code
// whose text is already found in the list.
void TEgyenleg2FM::appendPicked(QLineEdit* edit, const char* table, const char* filter, bool once) {
    if (!core::PickFromTable(td_, table, {filter, {}}, "", false, "", "")) return;
    const std::string code = core::PickedValue(td_);
    const std::string list = ui::editText(edit);
    if (once && list.find(code) != std::string::npos) return;
    edit->setText(ui::qs(list + code + ","));
}

void TEgyenleg2FM::FormShow() {
    CB_JAVIT->setVisible(true);
    B_letarol->setVisible(true);
    // Back from the preview the next run takes a new work table.
    Statement.Forget();
    ProgressBar1->setValue(0);
    if (!QR_egyenleg2) QR_egyenleg2 = std::make_unique<TQR_egyenleg2>(td_);
}

// A form can become active again without being shown again, so the work table is forgotten here as
// well as in FormShow.
void TEgyenleg2FM::FormActivate() {
    Statement.Forget();
    ProgressBar1->setValue(0);
}

void TEgyenleg2FM::FormClose(ui::CloseAction&) {
    // The layout's rows read the work table; nothing keeps them open past the form.
    if (QR_egyenleg2) QR_egyenleg2->q_lista.Close();
}

// Runs in a fixed order: read the fields, close the old rows, build, fill the labels, set the
// query, open it, then deliver. The labels need the outcome of the build, and the query texts are
// taken from Statement once it has built.
void TEgyenleg2FM::B_MEGNEZClick(bool Store) {
    // FormShow makes the layout too; this covers a call that comes before the form has been shown.
    if (!QR_egyenleg2) QR_egyenleg2 = std::make_unique<TQR_egyenleg2>(td_);
    ProgressBar1->setValue(0);
    // Has to come before the selection is filled, since s.Check is read from the hidden box: a run
    // with repair ticked also checks.
    if (CB_JAVIT->isChecked()) CB_ellenoriz->setChecked(true);
    StatementSelection s;
    // 0 selects customers and any other value suppliers, the same test as in the picker and in the
    // side label below.
    s.Side = ui::tag(this);
    s.PerformedFrom = ui::editText(E_TOL);
    s.PerformedTo = ui::editText(E_IG);
    s.DueFrom = ui::editText(E_FTOL);
    s.DueTo = ui::editText(E_FIG);
    s.CustomerCode = ui::editText(E_UGYFELKOD);
    s.Groups = ui::editText(E_UGYCSOP);
    s.GroupsOut = ui::editText(e_ugycsopNO);
    s.Mark = ui::editText(e_jeloles);
    s.MarkOut = ui::editText(e_jelolesNO);
    s.InvoiceNumber = ui::editText(E_SZAMLASZAM);
    s.Types = ui::editText(E_TIPUS);
    s.AsOf = ui::editText(E_MIKORI);
    s.StateChoice = RG_1->itemIndex();
    s.Repair = CB_JAVIT->isChecked();
    s.Check = CB_ellenoriz->isChecked();

    TQR_egyenleg2& layout = *QR_egyenleg2;
    // Rows left open by the last run still read the work table, so they are closed before Build
    // works on it.
    layout.q_lista.Close();
    // The maximum is set before the value so that the value falls within the bar's range. Events
    // are handled at every tenth step (10, 20, 30), which keeps the window painted without paying
    // for it at each one.
    const StatementOutcome out = Statement.Build(s, [this](int done, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(done);
        if (done % 10 == 0) QApplication::processEvents();
    });
    layout.title = caption();
    // The date comes from the outcome and not from the field, so the printed parameters show the
    // date the build reports.
    layout.L_hivparam->caption = StatementParamsText(s, out.AsOf);
    layout.L_ugyfeloldal->caption = s.Side != 0 ? "Szállítói oldal:" : "Vevöi oldal:";
    layout.L_CEG->caption.clear();

    // The export and the preview have their own column sets in separate queries; whichever is
    // assigned here is the one that q_lista opens and the code below delivers.
    layout.q_lista.SQL().Assign(Store ? Statement.StoreLines() : Statement.ReportLines());
    std::vector<std::pair<std::string, double>> balances;
    // The lambda is called on the spot to join the query's lines. The blank after each line keeps
    // words apart: "select a" and "from b" become "select a from b " and not "select afrom b".
    db::Statement sums(td_.db1, [&] {
        std::string sql;
        for (const std::string& line : Statement.BalanceLines()) sql += line + " ";
        return sql;
    }());
    sums.open();
    // Each row gives a currency and its balance, kept as a pair in the order fetched, so amounts
    // in different currencies are not added up here.
    while (sums.fetch())
        balances.emplace_back(sums.value("DEVIZANEM").asString(),
                              sums.value("EGYENLEG").asDouble());
    sums.close();
    layout.L_mindosszesen->caption = StatementBalancesText(balances);
    layout.q_lista.Open();
    // An empty result ends the run for both outputs, with the message in place of a blank preview
    // or an empty export.
    if (layout.q_lista.IsEmpty()) {
        ui::dialogs().showMessage(" Nincs mit nyomtatni ");
        return;
    }
    if (Store) {
        std::string saved;
        core::ExportDataSet(layout.q_lista, "", true, false, true, saved);
        return;
    }
    // The preview is a temporary that works with this printer, so the printer is a named local
    // that outlives it.
    report::ReportPrinter printer(layout);
    report::ReportPreview(layout, printer).show(true);
}

}  // namespace zerib::finance
