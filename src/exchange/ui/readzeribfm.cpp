/*
 * Turns a partner's document file into one of our documents. ImportPartnerDocument finds the
 * partner's type, lets the user pick the header file, fills the fields of the kept form and shows
 * it modally. FormShow presets customer and pricing from the file, the pick buttons change them,
 * and b_indulClick writes a temporary document, opens the entry form on it and finishes the
 * import. The outcome travels back in ResultNumber, which is read after the form closes.
 */
#include "exchange/ui/readzeribfm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/docexchange.h"
#include "exchange/readzerib.h"
#include "exchange/ui/qexportfm.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"

namespace zerib::exchange {

namespace {

void setText(QLineEdit* edit, const std::string& value) {
    edit->setText(ui::qs(value));
}

// The chosen row's columns into the edits, in order; nothing when the pick was cancelled.
bool pickInto(core::Td& td, const std::string& table, const QLineEdit* start,
              std::initializer_list<std::pair<QLineEdit*, const char*>> fields) {
    // A cancelled pick returns here before any edit is touched, so code and name stay a matching
    // pair.
    if (!core::PickFromTable(td, table, {}, ui::trimmedEditText(start), false, "", ""))
        return false;
    db::Dataset* row = core::PickedRow(td);
    if (row == nullptr) return false;
    for (const auto& [edit, column] : fields) setText(edit, row->FieldByName(column).AsString());
    return true;
}

}  // namespace

Treadzeribfm::Treadzeribfm(core::Td& td) : ui::Form("readzeribfm"), td_(td) {
    setCaption("Más programból származó bizonylat bekonvertálása");
    ui::FormBuilder build(*this);
    l_filename = build.make<QLabel>("l_filename");
    l_tipugyf = build.make<QLabel>("l_tipugyf");
    l_tipitt = build.make<QLabel>("l_tipitt");
    l_helyes = build.make<QLabel>("l_helyes");
    l_helyes->setWordWrap(true);
    for (QWidget* label : {l_filename, l_tipugyf, l_tipitt, l_helyes})
        build.column()->addWidget(label);

    // Read-only edits still take setText from code, so their values come from FormShow and the
    // pick buttons. A width of 0 means no limit.
    const auto readOnly = [&build](const char* name, int width) {
        QLineEdit* edit = build.edit(name);
        edit->setReadOnly(true);
        if (width > 0) edit->setMaximumWidth(width);
        return edit;
    };
    e_ugyfel = readOnly("e_ugyfel", 80);
    e_ugyfel->setMaxLength(7);
    b_ugyfel = build.button("b_ugyfel", "?");
    e_ugyfelnev = readOnly("e_ugyfelnev", 0);
    build.row("Label1", "Ügyfél:", build.inLine("p_ugyfel", {e_ugyfel, b_ugyfel, e_ugyfelnev}));
    e_ugyfelirsz = readOnly("e_ugyfelirsz", 60);
    e_ugyfelvaros = readOnly("e_ugyfelvaros", 0);
    e_ugyfelutca = readOnly("e_ugyfelutca", 0);
    build.row("Label2", "Cím:", build.inLine("p_cim", {e_ugyfelirsz, e_ugyfelvaros, e_ugyfelutca}));

    e_raktar = build.edit("e_raktar", {ui::CharCase::Upper});
    e_raktar->setMaximumWidth(60);
    b_raktar = build.button("b_raktar", "?");
    e_raktarnev = readOnly("e_raktarnev", 0);
    build.row("Label3", "Raktár:", build.inLine("p_raktar", {e_raktar, b_raktar, e_raktarnev}));

    e_arforma = readOnly("e_arforma", 100);
    b_arszint = build.button("b_arszint", "?");
    e_arformanev = readOnly("e_arformanev", 0);
    e_raktarar = readOnly("e_raktarar", 60);
    b_raktarar = build.button("b_raktarar", "?");
    e_raktararnev = readOnly("e_raktararnev", 0);
    // All price controls share one panel, so FormShow can switch them off together.
    p_arszint = build.inLine(
        "p_arszint", {e_arforma, b_arszint, e_arformanev, e_raktarar, b_raktarar, e_raktararnev});
    build.row("Label4", "Árszint:", p_arszint);

    cb_ujcikk = build.make<QCheckBox>("cb_ujcikk");
    cb_ujcikk->setText(ui::qs(" Új cikket felvegyük a törzsbe?"));
    l_kimarad = build.label("l_kimarad", "A nem létező kódú cikkek a bizonylatról kimaradnak!");
    build.column()->addWidget(build.inLine("p_ujcikk", {cb_ujcikk, l_kimarad}));
    cb_inputar = build.make<QCheckBox>("cb_inputar");
    cb_inputar->setText(ui::qs(" A beolvasott bizonylaton levő árakat használjuk mindenképpen?"));
    build.column()->addWidget(
        build.inLine("p_inputar", {cb_inputar, build.label("Label5", ", kivéve a 0-s árakat.")}));

    for (QPushButton* pick : {b_ugyfel, b_raktar, b_arszint, b_raktarar}) pick->setMaximumWidth(28);

    b_indul = build.button("b_indul", "&Indul");
    b_megsem = build.button("b_megsem", "&Mégsem");
    build.buttonBar({b_indul, b_megsem});

    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    ui::onClick(b_arszint, [this](QObject*) { b_arszintClick(); });
    ui::onClick(b_raktar, [this](QObject*) { b_raktarClick(); });
    ui::onClick(b_raktarar, [this](QObject*) { b_raktararClick(); });
    ui::onClick(cb_ujcikk, [this](QObject*) { cb_ujcikkClick(); });
    ui::onClick(cb_inputar, [this](QObject*) { cb_ujcikkClick(); });
    resize(640, 360);
}

void Treadzeribfm::FormShow() {
    // The form is kept between imports, so the last number must go first. If the window is closed
    // by other means than its buttons, the result stays empty.
    ResultNumber.clear();
    l_filename->setText(ui::qs(FileName));
    const PartnerImportSetup setup =
        PreparePartnerImport(td_, FileName, PartnerDocType, DocTypeCode);
    l_tipugyf->setText(ui::qs(setup.partnerTypeLabel));
    l_tipitt->setText(ui::qs(setup.ourTypeLabel));
    l_helyes->setText(ui::qs(setup.correctionText));
    setText(e_arforma, setup.priceLevel);
    setText(e_arformanev, setup.priceLevelName);
    setText(e_ugyfel, setup.customer.KOD);
    setText(e_ugyfelnev, setup.customer.NEV);
    setText(e_ugyfelirsz, setup.customer.IRSZAM);
    setText(e_ugyfelvaros, setup.customer.VAROS);
    setText(e_ugyfelutca, setup.customer.UTCA);
    // The partner sends a purchase document: we make a sales document at our own prices.
    ownPriceLevel_ = setup.partnerSupplierSide;
    // With a purchase document of the partner the price panel is on and both boxes start
    // unchecked; otherwise the panel is off and both start checked, so that the file's prices are
    // used and unknown articles created.
    p_arszint->setEnabled(ownPriceLevel_);
    // Only the price level "ATLAGAR" takes a warehouse for its average cost, so the button follows
    // that code here and in b_arszintClick.
    b_raktarar->setEnabled(ownPriceLevel_ && setup.priceLevel == "ATLAGAR");
    cb_inputar->setChecked(!ownPriceLevel_);
    cb_ujcikk->setChecked(!ownPriceLevel_);
    b_raktar->setEnabled(ConvertType);
    // In Qt setChecked does not count as a click, so the handler is called by hand to bring the
    // warning in line with the box.
    cb_ujcikkClick();
}

void Treadzeribfm::b_indulClick() {
    // Only a converted document needs a warehouse here; without one nothing is written and the
    // form stays open.
    if (ConvertType && ui::trimmedEditText(e_raktar).empty()) {
        core::showUserMessage(kReadzeribMissingWarehouse);
        return;
    }
    PartnerImportRequest r;
    r.headerPath = FileName;
    r.ourType = DocTypeCode;
    r.convertType = ConvertType;
    r.customer = {ui::trimmedEditText(e_ugyfel), ui::trimmedEditText(e_ugyfelnev),
                  ui::trimmedEditText(e_ugyfelirsz), ui::trimmedEditText(e_ugyfelvaros),
                  ui::trimmedEditText(e_ugyfelutca)};
    r.warehouse = ui::trimmedEditText(e_raktar);
    r.priceLevel = ui::trimmedEditText(e_arforma);
    r.averageCostWarehouse = ui::trimmedEditText(e_raktarar);
    r.createArticles = cb_ujcikk->isChecked();
    r.useFilePrices = cb_inputar->isChecked();
    // Taken from FormShow and not from a control: it is a property of the file, which the user
    // cannot change.
    r.ownPriceLevel = ownPriceLevel_;
    // The label is the only store of this text between FormShow and here, so changing its caption
    // changes what goes into the request.
    r.correctionText = ui::utf8(l_helyes->text());
    const std::string temporary = WritePartnerTempDocument(td_, r);
    // No temporary document was written: the form stays open with its entries and can be started
    // again.
    if (temporary == core::NoDocNumber) return;
    // Preset to none, in case the entry form returns without setting it.
    std::string made = documents::kNoImportedDocument;
    core::StartDocumentEntry(td_, DocTypeCode, temporary, DocTypeCode, ControlModule,
                             core::DocEntryFlags{true, true, false, Consume}, made);
    // Two values can mean that no document was made; they are folded into one before
    // FinishPartnerImport and the caller see it.
    if (made == core::NoDocNumber) made = documents::kNoImportedDocument;
    // Called also when no document was made; made then holds the none value.
    FinishPartnerImport(td_, DocTypeCode, temporary, made, FileName);
    ResultNumber = made;
    close();
}

void Treadzeribfm::b_megsemClick() {
    ResultNumber = documents::kNoImportedDocument;
    close();
}

void Treadzeribfm::b_ugyfelClick() {
    pickInto(td_, "UGYFEL", e_ugyfel,
             {{e_ugyfel, "KOD"},
              {e_ugyfelnev, "NEV"},
              {e_ugyfelirsz, "IRSZAM"},
              {e_ugyfelvaros, "VAROS"},
              {e_ugyfelutca, "UTCA"}});
}

void Treadzeribfm::b_arszintClick() {
    // A cancelled pick leaves the button as it was. ownPriceLevel_ needs no test, because without
    // it the whole panel, b_arszint included, is disabled.
    if (pickInto(td_, "SZ_ARFORMA", e_arforma, {{e_arforma, "KOD"}, {e_arformanev, "NEV"}}))
        b_raktarar->setEnabled(ui::trimmedEditText(e_arforma) == "ATLAGAR");
}

void Treadzeribfm::b_raktarClick() {
    pickInto(td_, "SZ_RAKTAR", e_raktar, {{e_raktar, "KOD"}, {e_raktarnev, "NEV"}});
}

void Treadzeribfm::b_raktararClick() {
    pickInto(td_, "SZ_RAKTAR", e_raktarar, {{e_raktarar, "KOD"}, {e_raktararnev, "NEV"}});
}

void Treadzeribfm::cb_ujcikkClick() {
    l_kimarad->setVisible(!cb_ujcikk->isChecked());
}

std::string ImportPartnerDocument(core::Td& td, const std::string& DocType,
                                  const std::string& ControlModule, bool ConvertType,
                                  const core::SourceConsumption& Consume) {
    const std::optional<std::string> partnerType = PartnerTypeFor(DocType, ConvertType);
    if (!partnerType) {
        core::showUserMessage(UnreadableTypeText(DocType));
        return documents::kNoImportedDocument;
    }
    auto& files = ui::forms().get<Tqexportfm>(td);
    const std::string folder =
        td.ReceiveFolder.empty() ? std::string() : core::AddTrailingBackslash(td.ReceiveFolder);
    // The dialog options are shared and OpenTable stores the last chosen path in them, so folder
    // and name pattern are set before each use.
    files.od_beo.initialFolder = folder;
    files.od_beo.fileName = PartnerHeaderPattern(folder, *partnerType);
    const std::optional<std::string> chosen = files.OpenTable();
    if (!chosen) return documents::kNoImportedDocument;
    // The cast throws std::bad_cast if another class is registered under this name.
    auto& form = dynamic_cast<Treadzeribfm&>(core::FormOfClass(td, "Treadzeribfm"));
    // FormShow reads these fields, so they must be set before showModal.
    form.FileName = *chosen;
    form.PartnerDocType = *partnerType;
    form.DocTypeCode = DocType;
    form.ControlModule = ControlModule;
    form.ConvertType = ConvertType;
    form.Consume = Consume;
    form.showModal();
    // The form is kept for the next import, which hands over its own.
    form.Consume = {};
    return form.ResultNumber;
}

void RegisterPartnerImport() {
    core::RegisterFormClass<Treadzeribfm>("Treadzeribfm");
    // Calls through this pointer must pass every argument: the default of Consume belongs to the
    // declaration only.
    documents::documentExchangeServices().ImportPartnerDocument = &ImportPartnerDocument;
}

}  // namespace zerib::exchange
