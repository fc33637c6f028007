/*
 * Runs the price import from the form: connects the buttons, fills fields from pick lists, checks
 * the settings, starts the import and shows its result. The pick handlers write to the widgets and
 * to a few members, and Input() gathers both into one PriceImportInput. Run() works on that
 * snapshot, so a correction made after it was taken has to reach the snapshot as well as the
 * widget. Indul1 is the shared switch: off without a file and during a run, on again in
 * showResults().
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "masterdata/ui/arbeofm.h"
#include "platform/db/dataset.h"
#include "platform/sheet/worksheet.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

namespace {

// Reads a field of the row chosen in the last pick; a missing row or an unknown field gives an
// empty string, so callers need no check of their own.
std::string pickedField(core::Td& td, std::string_view name) {
    const db::Dataset* row = core::PickedRow(td);
    const db::Field* field = row ? row->FindField(name) : nullptr;
    return field ? field->AsString() : std::string();
}

// Ends each line with a line break, the last one too; an empty log gives an empty text and so
// clears the page.
QString lines(const std::vector<std::string>& text) {
    std::string joined;
    for (const std::string& line : text) joined += line + "\n";
    return ui::qs(joined);
}

}  // namespace

// Both start items share Run() and differ in the apply flag alone, so the check goes through the
// same steps as the real run.
void Tarbeofm::wire() {
    ui::onClick(Elzetesellenrzs1, [this](QObject*) { Run(false); });
    ui::onClick(rvltozsoktvezetse1, [this](QObject*) { Run(true); });
    ui::onClick(Vissza1, [this](QObject*) { close(); });
    ui::onClick(b_browse, [this](QObject*) { browse(); });
    ui::onClick(b_mikortol, [this](QObject*) {
        e_mikortol->setText(ui::qs(core::PickDate(ui::utf8(e_mikortol->text()))));
    });
    ui::onClick(b_ugyfel, [this](QObject*) { pickSupplier(); });
    ui::onClick(b_devnem, [this](QObject*) { pickCurrency(); });
    ui::onClick(b_csakcsop, [this](QObject*) { pickFilterGroup(); });
    ui::onClick(b_arucsop, [this](QObject*) { pickNewArticleGroup(); });
    // The list type is spelled out because check boxes and radio buttons meet only in their base
    // class. The radio buttons belong here since their choice decides whether e_eng is enabled.
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
             cb_ujaru, cb_csakcsop, cb_frissit, cb_ar, rb_egyeng, rb_csopeng})
        ui::onClick(box, [this](QObject*) { showPanels(); });
}

// Cancelling the dialog also empties e_file and disables the start menu; an earlier choice is not
// kept.
void Tarbeofm::browse() {
    ui::FileDialogOptions options;
    options.filter = "Excel fájl|*.XLSX|Escel fájl régi|*.XLS";
    options.defaultExtension = "XLS";
    options.initialFolder = td_.WorkPath;
    const std::optional<ui::FileChoice> chosen = ui::dialogs().openFile(options);
    e_file->setText(chosen ? ui::qs(chosen->path) : QString());
    Indul1->setEnabled(chosen.has_value());
}

// A pick that is given up leaves code, name and currency as they were. The three are set together
// so that they describe the same partner.
void Tarbeofm::pickSupplier() {
    if (!core::PickFromTable(td_, "UGYFEL", {}, ui::utf8(e_ugyfel->text()), false, "", "KOD"))
        return;
    e_ugyfel->setText(ui::qs(core::PickedValue(td_)));
    e_ugyfelnev->setText(ui::qs(pickedField(td_, "NEV")));
    supplierCurrency_ = pickedField(td_, "DEVIZANEM");
}

// The forint needs no rate lookup and gets 1. Other currencies are looked up for the day in
// e_mikortol at the moment of the pick, so the day is best chosen first.
void Tarbeofm::pickCurrency() {
    if (!core::PickFromTable(td_, "SZ_DEVIZA", {}, ui::utf8(e_devnem->text()), false, "", "KOD"))
        return;
    const std::string currency = core::PickedValue(td_);
    e_devnem->setText(ui::qs(currency));
    // The rate in force on the change day, which the user may still type over.
    const double rate =
        currency == "HUF" ? 1.0 : core::ExchangeRateAt(td_, currency, ui::utf8(e_mikortol->text()));
    e_arfolyam->setText(ui::qs(text::formatFloatGeneral(rate)));
}

// Collects group codes as a list with a comma after each item. With "11,1," in the field, picking
// 11 looks for ",11," in ",11,1," and finds it, so the list stays; picking 2 makes it "11,1,2,".
void Tarbeofm::pickFilterGroup() {
    if (!core::PickFromTable(td_, "SZ_ACSOP1", {}, "", false, "", "KOD")) return;
    const std::string code = core::PickedValue(td_);
    const std::string list = ui::utf8(e_csakcsop->text());
    // Whole items: group "1" is not yet in "11,".
    if (("," + list).find("," + code + ",") == std::string::npos)
        e_csakcsop->setText(ui::qs(list + code + ","));
}

void Tarbeofm::pickNewArticleGroup() {
    if (!core::PickFromTable(td_, "SZ_ACSOP1", {}, ui::utf8(e_csoport1mind->text()), false, "",
                             "KOD"))
        return;
    e_csoport1mind->setText(ui::qs(core::PickedValue(td_)));
    // No widget shows these two, so they stay in members until Input() copies them.
    customsCode_ = pickedField(td_, "KSHKOD");
    customsName_ = pickedField(td_, "KSHNEV");
    // A group without a customs name still gives its new articles one.
    if (customsName_.empty()) customsName_ = "VTSZ";
}

// Runs the start check twice, with its flag true before the question and false after it. A failure
// in either round, or an answer other than the first one, keeps the import from starting.
bool Tarbeofm::checksPass(bool apply, PriceImportInput& input) {
    // An empty optional means the check passed. A problem without a message still counts as a
    // failure. The control is found by its object name, so renaming a widget loses the jump to it.
    const auto failed = [this](const std::optional<ImportStartProblem>& problem) {
        if (!problem) return false;
        if (!problem->Message.empty()) core::showUserMessage(problem->Message);
        if (QWidget* control = findChild<QWidget*>(ui::qs(problem->Control))) control->setFocus();
        return true;
    };
    if (failed(CheckImportStart(td_, input, true))) return false;
    // Asked for the real run alone, and after the first check, so the user is not asked about
    // settings that have already failed it.
    if (apply && core::AskChoice("Indulhat az átvezetés?", 0, {"Igen", "Nem"}) != 0) return false;
    // The snapshot was taken before this point, so the rate is set in both places: a typed 395
    // becomes 1 on the form and in the import.
    if (input.PurchaseCurrency == "HUF") {
        e_arfolyam->setText("1");
        input.RateText = "1";
    }
    return !failed(CheckImportStart(td_, input, false));
}

// Takes the snapshot, completes the supplier, checks, then imports. Past the point where the menu
// is disabled, both ways out go through showResults(), which enables it again; a new way out must
// do the same.
void Tarbeofm::Run(bool apply) {
    PriceImportInput input = Input();
    // Only a supplier that exists lends the import its currency and name.
    if (core::CodeExists(td_, input.SupplierCode, "UGYFEL", "KOD", false)) {
        input.SupplierName = td_.q_szotvan.FieldByName("NEV").AsString();
        input.SupplierCurrency = td_.q_szotvan.FieldByName("DEVIZANEM").AsString();
    }
    if (!checksPass(apply, input)) return;
    // The progress callback handles pending events, so without this the user could start a second
    // import inside the running one.
    Indul1->setEnabled(false);
    // Declared outside the try block so that the handler can still show what was logged and
    // counted before a failure.
    PriceImportLog log;
    PriceImportCounters counters;
    try {
        // Opened inside the try block, so a workbook that raises an exception is reported like a
        // failure of the import itself.
        const sheet::Worksheet sheet = sheet::Worksheet::openFirst(input.File);
        ProgressBar1->setValue(0);
        RunPriceImport(td_, input, company_, sheet, apply, log, counters,
                       [this](int done, int total) {
                           // A negative total is raised to 0, and the value is held to the maximum
                           // because the bar ignores values beyond its range: for 251 of 250 it
                           // shows 250.
                           ProgressBar1->setMaximum(std::max(total, 0));
                           ProgressBar1->setValue(std::min(done, ProgressBar1->maximum()));
                           // Handling events at every tenth step, such as 10 and 20, keeps the
                           // window painted without the cost of doing so at each row.
                           if (done % 10 == 0) QApplication::processEvents();
                       });
        // Fills the bar even if the last reported step fell short of the total.
        ProgressBar1->setValue(ProgressBar1->maximum());
    } catch (...) {
        // The results come before the report, so the partial log is already on the form when the
        // error is told.
        showResults(log, counters);
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    showResults(log, counters);
}

// Replaces the text and numbers of the previous run, so nothing adds up across runs.
void Tarbeofm::showResults(const PriceImportLog& log, const PriceImportCounters& counters) {
    Memo1->setPlainText(lines(log.Ok));
    Memo2->setPlainText(lines(log.Bad));
    Indul1->setEnabled(true);
    l_rossz->setText(QString::number(counters.Errors));
    l_uj->setText(QString::number(counters.NewArticles));
    l_mod->setText(QString::number(counters.ModifiedArticles));
    l_ujar->setText(QString::number(counters.NewPrices));
    l_modar->setText(QString::number(counters.OverwrittenPrices));
}

// Copies the form as it stands and changes nothing. Rows, rate and discount stay as typed text,
// and fields on hidden panels are copied too.
PriceImportInput Tarbeofm::Input() const {
    const auto t = [](const QLineEdit* edit) { return ui::utf8(edit->text()); };
    PriceImportInput in;
    in.File = t(e_file);
    in.Day = t(e_mikortol);
    in.SupplierCode = t(e_ugyfel);
    in.SupplierName = t(e_ugyfelnev);
    in.SupplierCurrency = supplierCurrency_;
    in.FirstRowText = t(e_tol);
    in.LastRowText = t(e_ig);
    in.StopAtUsedRange = cb_elsoures->isChecked();
    // Position in the list of ImportKeyOptions(), not the caption.
    in.KeyOption = cb_mezo->currentIndex();
    in.PurchaseCurrency = t(e_devnem);
    in.RateText = t(e_arfolyam);
    // A reference, so the pointers paired below write straight into the result.
    ImportColumns& c = in.Columns;
    c.kod = t(e_kod);
    // Pairs each target with its edit. A new column needs an entry here besides its field in
    // buildColumns(), or what the user types never reaches the import.
    for (auto [target, edit] :
         std::initializer_list<std::pair<std::string*, QLineEdit*>>{{&c.devbeszar, e_devbeszar},
                                                                    {&c.devarakcio, e_devarakcio},
                                                                    {&c.beszorzo, e_beszorzo},
                                                                    {&c.szorzo, e_szorzo},
                                                                    {&c.beszlista, e_beszlista},
                                                                    {&c.beszar, e_beszar},
                                                                    {&c.eladar, e_eladar},
                                                                    {&c.eladark, e_eladark},
                                                                    {&c.eladardev, e_eladardev},
                                                                    {&c.edevizanem, e_edevizanem},
                                                                    {&c.nev, e_nev},
                                                                    {&c.nev2, e_nev2},
                                                                    {&c.name, e_name},
                                                                    {&c.afocsop, e_afocsop},
                                                                    {&c.csoport1, e_csoport1},
                                                                    {&c.csoport2, e_csoport2},
                                                                    {&c.kepnev, e_kepnev},
                                                                    {&c.kiskepnev, e_kiskepnev},
                                                                    {&c.szkod, e_szkod},
                                                                    {&c.ean, e_EAN},
                                                                    {&c.vtsz, e_vtsz},
                                                                    {&c.suly, e_suly},
                                                                    {&c.bsuly, e_bsuly},
                                                                    {&c.gysuly, e_gysuly},
                                                                    {&c.gy_bsuly, e_gy_bsuly},
                                                                    {&c.r_suly, e_r_suly},
                                                                    {&c.dimx, e_dimx},
                                                                    {&c.dimy, e_dimy},
                                                                    {&c.dimz, e_dimz},
                                                                    {&c.csegyseg, e_csegyseg},
                                                                    {&c.csegyseg2, e_csegyseg2},
                                                                    {&c.csegyseg3, e_csegyseg3}})
        *target = t(edit);
    in.GroupFilterOn = cb_csakcsop->isChecked();
    in.GroupFilter = t(e_csakcsop);
    in.WritePrices = cb_ar->isChecked();
    // One radio button is enough to tell the mode: false stands for the single percentage in
    // DiscountText.
    in.GroupDiscount = rb_csopeng->isChecked();
    in.DiscountText = t(e_eng);
    in.SalePrices = cb_eladar->isChecked();
    in.Overwrite = cb_atir->isChecked();
    in.OnlyIncreases = cb_nov->isChecked();
    in.Refresh = cb_frissit->isChecked();
    in.NewArticles = cb_ujaru->isChecked();
    in.NewArticleGroup = t(e_csoport1mind);
    in.NewArticleCustomsCode = customsCode_;
    in.NewArticleCustomsName = customsName_;
    in.GroupFromSheet = cb_csopXLS->isChecked();
    in.KeyBecomesSupplierCode = cb_ujkod->isChecked();
    in.Active = t(e_aktiv);
    return in;
}

}  // namespace zerib::masterdata
