/*
 * Hands the company's documents over to the bookkeeping program it uses. FormShow reads which
 * program that is and shapes the form for it; Adatexport1Click then checks the folder, asks for
 * confirmation and branches to one method per program. Those methods collect the settings from the
 * fields, leave the work to an exporter and turn its progress calls into the movement of g1. The
 * KONTIR and Novitax exporters are kept as members between runs, because the lists shown
 * afterwards are built from what they hold. Both lists live as long as the form, each with its own
 * printer and preview.
 */
#include "exchange/ui/ntaxfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <optional>

#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "exchange/kontir.h"
#include "exchange/konyveles.h"
#include "exchange/novitax.h"
#include "exchange/qexport.h"
#include "exchange/rlb.h"
#include "exchange/ui/qr_ntaxlista.h"
#include "exchange/ui/qr_ntaxugyfel.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/sheet/workbook.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/progress.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

namespace {

// The built-in maker code: only its user may edit the document types in the type picker.
constexpr const char* kMakerUserCode = "VNT";

// A field holding nothing but blanks reaches the exporters as an empty one.
std::string trimmedNtaxfm(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

}  // namespace

// A list with its printer and the preview on that printer.
struct TNtaxFm::KeptList {
    explicit KeptList(std::unique_ptr<report::Report> made)
        : list(std::move(made)), printer(*list), preview(*list, printer) {}
    // The order of these members matters: they are built in the order declared, and the printer
    // and the preview take references to what stands above them. Destruction runs backwards, so
    // the preview goes first and the report last.
    std::unique_ptr<report::Report> list;
    report::ReportPrinter printer;
    report::ReportPreview preview;
};

TNtaxFm::TNtaxFm(core::Td& td)
    : ui::Form("NtaxFm"), Today(text::today), q_ugyfel(td.db1, "q_ugyfel"), td_(td) {
    // A stopped run gives the statement; until then the list is empty.
    q_ugyfel.SQL().Assign({NtaxPartnersPlaceholderSql});
    lista_ = std::make_unique<KeptList>(std::make_unique<Tqr_ntaxlista>(td));
    // The report keeps working on q_ugyfel; NtaxAtadas only changes that dataset's statement
    // before it shows the list.
    ugyfel_ = std::make_unique<KeptList>(std::make_unique<Tqr_ntaxugyfel>(td, q_ugyfel));
    setCaption(NtaxCaption);
    ui::FormBuilder build(*this);
    const ui::EditStyle moving{ui::CharCase::Normal, false, true};

    e_hova = build.edit("e_hova", moving);
    b_sd = build.button("b_sd", "?");
    build.row("Label1", " Export helye:", build.inLine("p_hova", {e_hova, b_sd}));
    e_tol = build.edit("e_tol", moving);
    e_ig = build.edit("e_ig", moving);
    for (QLineEdit* date : {e_tol, e_ig}) date->setMaxLength(10);
    build.row("Label2", " Bizonylat kelte (tól -ig ):", build.inLine("p_kelt", {e_tol, e_ig}));
    CB_kihagy = build.make<QCheckBox>("CB_kihagy");
    CB_kihagy->setText(ui::qs(" Már átadott tételeket kihagyjuk?"));
    CB_kihagy->setChecked(true);
    build.column()->addWidget(CB_kihagy);
    cb_penztar = build.make<QCheckBox>("cb_penztar");
    cb_penztar->setText(ui::qs(" Pénztár átadása"));
    build.column()->addWidget(cb_penztar);

    // The optional filters, shown with the cash tick.
    p_opcio = build.make<QWidget>("p_opcio");
    // The filter fields and their labels are children of this panel, so FormShow shows or hides
    // them all with one call on p_opcio.
    auto* options = new QVBoxLayout(p_opcio);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(build.label("Label3", " Opcionálisan megadható feltételek:", p_opcio));
    E_TTOL = build.edit("E_TTOL", moving, p_opcio);
    E_TIG = build.edit("E_TIG", moving, p_opcio);
    for (QLineEdit* date : {E_TTOL, E_TIG}) date->setMaxLength(10);
    options->addWidget(build.label("Label4", " Teljesítés kelte (tól -ig ):", p_opcio));
    options->addWidget(build.inLine("p_telj", {E_TTOL, E_TIG}));
    E_NAPLOKOD = build.edit("E_NAPLOKOD", moving, p_opcio);
    B_NAPLOKOD = build.button("B_NAPLOKOD", "...?", p_opcio);
    options->addWidget(build.label("Label5", " Könyvelési naplókód :", p_opcio));
    options->addWidget(build.inLine("p_naplokod", {E_NAPLOKOD, B_NAPLOKOD}));
    E_bizonylat = build.edit("E_bizonylat", moving, p_opcio);
    E_bizonylat->setMaxLength(15);
    options->addWidget(build.label("Label6", " Bizonylatszám", p_opcio));
    options->addWidget(E_bizonylat);
    E_TIPUS = build.edit("E_TIPUS", moving, p_opcio);
    E_TIPUS->setMaxLength(3);
    B_TIPUS = build.button("B_TIPUS", "?", p_opcio);
    B_TIPUS->hide();
    options->addWidget(build.label("Label7", " Számla típus", p_opcio));
    options->addWidget(build.inLine("p_tipus", {E_TIPUS, B_TIPUS}));
    E_UGYFELKOD = build.edit("E_UGYFELKOD", moving, p_opcio);
    E_UGYFELKOD->setMaxLength(7);
    B_ugyfel = build.button("B_ugyfel", "?", p_opcio);
    B_ugyfel->hide();
    options->addWidget(build.label("Label8", " Ügyfélkód:", p_opcio));
    options->addWidget(build.inLine("p_ugyfel", {E_UGYFELKOD, B_ugyfel}));
    build.column()->addWidget(p_opcio);

    Memo1 = build.make<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
    build.column()->addWidget(Memo1);
    g1 = build.make<QProgressBar>("g1");
    progb = build.make<QProgressBar>("progb");
    build.column()->addWidget(g1);
    build.column()->addWidget(progb);
    b_indul = build.button("b_indul", "Adat export indítása");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_vissza});
    setBackButton(b_vissza);
    for (QCheckBox* box : {CB_kihagy, cb_penztar}) ui::moveFocusWithKeys(box);

    ui::onClick(b_sd, [this](QObject*) { b_sdClick(); });
    ui::onClick(B_NAPLOKOD, [this](QObject*) { B_NAPLOKODClick(); });
    ui::onClick(B_TIPUS, [this](QObject*) { B_TIPUSClick(); });
    ui::onClick(B_ugyfel, [this](QObject*) { B_ugyfelClick(); });
    ui::onClick(cb_penztar, [this](QObject*) { cb_penztarClick(); });
    ui::onClick(b_indul, [this](QObject*) { Adatexport1Click(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    // The pointer is captured by value, as the loop variable is gone by the time a double click
    // arrives; each of the four fields thus gets a picker of its own.
    for (QLineEdit* date : {e_tol, e_ig, E_TTOL, E_TIG})
        ui::onDblClick(date, [this, date](QObject*) { pickDateInto(date); });
}

// Prepares the form anew for each showing: target program, proposed period and standard VAT code
// are worked out again. Of the optional filters only the type and the document number are emptied;
// the others keep what was last entered.
void TNtaxFm::FormShow() {
    kontir_.reset();  // the next KONTIR run makes a new work table
    g1->setValue(0);
    const std::string folder = td_.BookkeepingExportFolder;
    std::error_code error;
    // The overload with an error code answers false for a folder that cannot be reached instead of
    // throwing. In that case e_hova and the dialog's start folder stay as they were.
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
        e_hova->setText(ui::qs(folder));
        saveDialogFolder_ = folder;
    }
    E_TIPUS->clear();
    E_bizonylat->clear();
    Target = CompanyBookkeepingSoftware(td_);
    // The company's setting is a text; NtaxTargetOf turns it into one of the known targets, and
    // the shape says whether the cash tick and the filters are visible and whether cash starts
    // ticked.
    const NtaxShape shape = NtaxShapeFor(NtaxTargetOf(Target));
    cb_penztar->setVisible(shape.cashShown);
    cb_penztar->setChecked(shape.cashTicked);
    p_opcio->setVisible(shape.optionsShown);
    const core::DatePeriod period = NtaxDefaultPeriod(Today());
    e_tol->setText(ui::qs(period.From));
    e_ig->setText(ui::qs(period.To));
    // The standard rate's code as it stands at the start of the proposed period.
    StandardVatCode = "27";
    double rate = 0;
    std::string from, to;
    // Of the values passed along only StandardVatCode outlives this call, for use in
    // KonyvelesAtadas; the rate and the two dates are dropped.
    core::VatCodeAtDate(td_, period.From, StandardVatCode, rate, from, to);
}

// Takes a snapshot of the fields for the KONTIR, RLB and Novitax runs. It reads the optional
// fields whether their panel is visible or not. The journal codes are one text with a comma after
// each code, such as "A1,B2,", the form B_NAPLOKODClick builds.
NtaxFilters TNtaxFm::Filters() const {
    NtaxFilters filters;
    filters.issuedFrom = trimmedNtaxfm(e_tol);
    filters.issuedTo = trimmedNtaxfm(e_ig);
    filters.performedFrom = trimmedNtaxfm(E_TTOL);
    filters.performedTo = trimmedNtaxfm(E_TIG);
    filters.journalCodes = trimmedNtaxfm(E_NAPLOKOD);
    filters.type = trimmedNtaxfm(E_TIPUS);
    filters.number = trimmedNtaxfm(E_bizonylat);
    filters.customer = trimmedNtaxfm(E_UGYFELKOD);
    filters.skipHandedOver = CB_kihagy->isChecked();
    return filters;
}

void TNtaxFm::Adatexport1Click() {
    FillText = std::string(122, ' ');
    const std::string folder = trimmedNtaxfm(e_hova);
    std::error_code error;
    // Tested before the question, so the user is not asked to confirm a run that has nowhere to
    // write. The empty text is ruled out first, then a missing folder or a path that is a plain
    // file.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        core::showUserMessage(NtaxNoFolderText);
        return;
    }
    if (core::AskChoice(NtaxStartQuestion, 0, {"Igen", "Nem"}) != 0) return;
    // Each branch returns, so exactly one hand-over or message follows. A setting that is filled
    // but not recognised is shown to the user by its text; a missing one gets a message of its
    // own.
    switch (NtaxTargetOf(Target)) {
        case NtaxTarget::Kontir:
            return KontirAtadas();
        case NtaxTarget::Rlb:
            return RlbAtadas();
        case NtaxTarget::Konyveles:
            return KonyvelesAtadas();
        case NtaxTarget::Novitax:
            return NtaxAtadas();
        case NtaxTarget::Unknown:
            return core::showUserMessage(NtaxUnknownTargetText + Target);
        case NtaxTarget::None:
            return core::showUserMessage(NtaxNoTargetText);
    }
}

void TNtaxFm::KontirAtadas() {
    g1->setValue(0);
    // Made on the first run and reused by later ones until FormShow drops it, so repeated runs in
    // one showing work with the same object.
    if (!kontir_) kontir_ = std::make_unique<KontirExport>(td_);
    const bool cash = cb_penztar->isChecked();
    // Select fills the work table and reports how many rows it holds; the callback puts the SQL
    // statement into Memo1. The cash tick given here must be the one that chooses the writer
    // below, hence the single constant.
    const std::int64_t rows = kontir_->Select(
        Filters(), cash, [this](const std::string& sql) { Memo1->setPlainText(ui::qs(sql)); });
    if (rows == 0) return core::showUserMessage(KontirNothingText);
    // The number of rows is known only inside the exporter, so the progress object is built when
    // the first callback brings the total. The second callback dereferences it, which means an
    // exporter has to announce its total before its first step.
    std::optional<ui::LoopProgress> loop;
    const ExportProgress progress{[this, &loop](int total) { loop.emplace(g1, total, 10); },
                                  [&loop] { loop->step(); }};
    const KontirFiles files =
        cash ? kontir_->WriteCash(trimmedNtaxfm(e_hova), KontirLocalNow, progress)
             : kontir_->WriteInvoices(trimmedNtaxfm(e_hova), KontirLocalNow, progress);
    // Without a text file there is nothing to report: the run ends before the counter, the message
    // and the offer of a list.
    if (files.text.empty()) return;
    DocumentsHandedOver = static_cast<int>(rows);
    // Brings the bar to its end wherever the last step left it.
    g1->setValue(g1->maximum());
    core::showUserMessage(
        "Az adatexport befejeződött.\nÁtadott bizonylatok: " + std::to_string(rows) +
        "\nÁtadott ügyfelek: " + std::to_string(PartnersHandedOver));
    if (core::AskChoice(KontirListQuestion, 0, {"Igen", "Nem"}) != 0) return;
    qr_ntaxlista().ListWorkTable(kontir_->WorkTable());
    // Shown without blocking, so this method returns while the list is still open; the work
    // table's owner is a member and not a local for that reason.
    ShowList(qr_ntaxlista(), false);
}
void TNtaxFm::RlbAtadas() {
    std::optional<ui::LoopProgress> loop;
    const ExportProgress progress{[this, &loop](int total) { loop.emplace(g1, total, 10); },
                                  [&loop] { loop->step(); }};
    // The qualifier is needed: inside the class the bare name would find this method and not the
    // function of the namespace.
    exchange::RlbAtadas(td_, trimmedNtaxfm(e_hova), Filters(), progress);
}
void TNtaxFm::KonyvelesAtadas() {
    // Only the period of issue, the skip tick and the standard VAT code go to this exporter; the
    // optional filters play no part in it.
    KonyvelesSettings settings;
    settings.folder = ui::utf8(e_hova->text());
    settings.from = trimmedNtaxfm(e_tol);
    settings.to = trimmedNtaxfm(e_ig);
    settings.skipHandedOver = CB_kihagy->isChecked();
    settings.standardVatCode = StandardVatCode;
    g1->setMinimum(1);
    g1->setValue(1);
    std::optional<ui::LoopProgress> loop;
    const ExportProgress progress{[this, &loop](int total) { loop.emplace(g1, total, 10); },
                                  [&loop] { loop->step(); }};
    const KonyvelesResult result = exchange::KonyvelesAtadas(td_, settings, progress);
    // No file can mean two things. With 0 rows the user is told that there was nothing to hand
    // over; with rows but no file, say 5, the method ends without a message of its own and leaves
    // DocumentsHandedOver alone.
    if (result.file.empty()) {
        if (result.rows == 0) core::showUserMessage(KonyvelesNothingText);
        return;
    }
    DocumentsHandedOver = result.rows;
    if (core::AskChoice("A fájl: " + result.file + " elkészült.\n" + AskOpenText, 0,
                        {"Igen", "Nem"}) == 0)
        sheet::OpenInExcel(result.file);
}
void TNtaxFm::NtaxAtadas() {
    g1->setValue(0);
    // Made once and kept for the life of the form; unlike kontir_, it is not dropped by FormShow.
    if (!novitax_) novitax_ = std::make_unique<NovitaxExport>(td_);
    std::optional<ui::LoopProgress> loop;
    const ExportProgress progress{[this, &loop](int total) { loop.emplace(g1, total, 10); },
                                  [&loop] { loop->step(); }};
    const NovitaxResult result = novitax_->Run(trimmedNtaxfm(e_hova), Filters(), progress);
    switch (result.outcome) {
        case NovitaxResult::Outcome::Nothing:
            return core::showUserMessage(KontirNothingText);
        case NovitaxResult::Outcome::MissingNumbers:
            core::showUserMessage(NovitaxMissingNumbersText);
            if (core::AskChoice(NovitaxListMissingQuestion, 0, {"Igen", "Nem"}) == 0) {
                // The dataset may still be open from an earlier list, so it is closed before it
                // gets the new statement.
                q_ugyfel.Close();
                q_ugyfel.SQL().Assign(novitax_->MissingPartnerLines());
                ShowList(qr_ntaxugyfel());
            }
            break;
        case NovitaxResult::Outcome::NoHandOver:
            break;
        case NovitaxResult::Outcome::Written:
            DocumentsHandedOver = result.documents;
            PartnersHandedOver = result.partners;
            g1->setValue(g1->maximum());
            core::showUserMessage(NovitaxDoneText(result.documents, result.partners));
            // The list is offered only when documents went over. With 0 documents and 3 partners
            // the closing message appears, but no question follows.
            if (result.documents != 0 &&
                core::AskChoice(KontirListQuestion, 0, {"Igen", "Nem"}) == 0) {
                qr_ntaxlista().ListStatement(novitax_->HandedOverLines());
                ShowList(qr_ntaxlista());
            }
            break;
    }
    // Every outcome except Nothing, which returns earlier, comes through here. The call stands
    // after the lists because their statements are taken from the exporter.
    novitax_->Finish();
}

void TNtaxFm::b_sdClick() {
    // A save dialog serves as folder picker: the proposed file name only lets the user confirm,
    // and just the folder part of the answer is used.
    ui::FileDialogOptions options;
    options.filter = "Könyvelés adatexport|TXT";
    options.fileName = "Konyveles";
    options.initialFolder = saveDialogFolder_;
    const std::optional<ui::FileChoice> chosen = ui::dialogs().saveFile(options);
    // The folder of the chosen name with its separator; nothing when it names none.
    const std::string name = chosen ? chosen->path : std::string();
    const auto slash = name.find_last_of("/\\");
    // The cut keeps the separator: in "C:/export/Konyveles" the last one is at position 9, so the
    // first 10 characters, "C:/export/", are taken. An empty name has no separator and empties the
    // field.
    e_hova->setText(ui::qs(slash == std::string::npos ? std::string() : name.substr(0, slash + 1)));
}

void TNtaxFm::B_NAPLOKODClick() {
    core::PickFilter filter;
    // Journal codes are marked 'P' for cash and 'I' for invoices, so the tick decides which ones
    // can be picked.
    filter.where = cb_penztar->isChecked() ? "WHERE NTAXATAD ='P' " : "WHERE NTAXATAD ='I' ";
    if (!core::PickFromTable(td_, "SZ_NTAXKOD", filter, "", false, "", "KOD")) return;
    const std::string code = core::PickedValue(td_);
    const std::string list = ui::utf8(E_NAPLOKOD->text());
    // Codes are collected with a comma after each: picking B2 onto "A1," gives "A1,B2,". Picking
    // A1 again changes nothing.
    if (!core::ListHoldsItem(list, code)) E_NAPLOKOD->setText(ui::qs(list + code + ","));
}

void TNtaxFm::B_TIPUSClick() {
    core::PickFilter filter;
    filter.where = " where NTAXATAD = 'I' ";
    // The flag opens editing in the picker for one user code only; B_ugyfelClick passes true for
    // everybody.
    const bool maker = td_.LoginUserCode == kMakerUserCode;
    if (core::PickFromTable(td_, "SZ_BIZTIP", filter, trimmedNtaxfm(E_TIPUS), maker, "", "KOD"))
        E_TIPUS->setText(ui::qs(core::PickedValue(td_)));
}

void TNtaxFm::B_ugyfelClick() {
    if (core::PickFromTable(td_, "UGYFEL", {}, trimmedNtaxfm(E_UGYFELKOD), true, "", "KOD"))
        E_UGYFELKOD->setText(ui::qs(core::PickedValue(td_)));
}

void TNtaxFm::cb_penztarClick() {
    // Codes picked for cash do not fit invoices and the other way round, so the list starts empty
    // after a change of the tick.
    E_NAPLOKOD->clear();
}

void TNtaxFm::pickDateInto(QLineEdit* edit) {
    edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
}

// Defined here and not in the class because KeptList is complete only in this file, and unique_ptr
// needs the complete type to delete it.
TNtaxFm::~TNtaxFm() = default;

Tqr_ntaxlista& TNtaxFm::qr_ntaxlista() {
    // The cast holds because the constructor puts a Tqr_ntaxlista into lista_; a change of the
    // type there has to be followed here.
    return static_cast<Tqr_ntaxlista&>(*lista_->list);
}

Tqr_ntaxugyfel& TNtaxFm::qr_ntaxugyfel() {
    return static_cast<Tqr_ntaxugyfel&>(*ugyfel_->list);
}

// Chooses by address, not by type. Any report other than the one in lista_ gets the partner list's
// printer, so only the form's own two lists may be passed.
report::ReportPrinter& TNtaxFm::Printer(report::Report& list) {
    return &list == lista_->list.get() ? lista_->printer : ugyfel_->printer;
}

// Uses the same choice by address as Printer, so a list always opens in the preview built on its
// own printer.
void TNtaxFm::ShowList(report::Report& list, bool modal) {
    (&list == lista_->list.get() ? lista_->preview : ugyfel_->preview).show(modal);
}

void RegisterBookkeepingExportForm() {
    // The text is the key under which the catalogue finds the form, so it has to match the name
    // the openers ask for.
    core::RegisterFormClass<TNtaxFm>("TNtaxFm");
}

}  // namespace zerib::exchange
