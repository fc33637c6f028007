/*
 * Asks how a document is to be printed and hands the answers to the dispatcher. On each show the
 * document's type, customer, currency and finance item decide which option panels appear and which
 * boxes start checked. A print button turns the typed copy count into CopyCount, prints and closes
 * the window. The same print path also runs without the window, from the boxes as they stand. The
 * header query is shared with the dispatcher, which opens it, and the session's finance query
 * stays open from show to close for the cash voucher.
 */
#include "printing/ui/printpldfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "documents/docprinting.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "printing/printpld.h"
#include "printing/ui/matrixfm.h"

namespace zerib::printing {

namespace {

// An option panel: the check box alone in a row of its own.
QCheckBox* optionPanel(ui::FormBuilder& build, const char* panel, const char* box,
                       const char* caption, bool checked, QWidget*& out) {
    // The panel is handed back through out so that the caller can hide the whole row, not just the
    // box.
    out = build.make<QWidget>(panel);
    auto* row = new QHBoxLayout(out);
    row->setContentsMargins(0, 0, 0, 0);
    auto* check = build.make<QCheckBox>(box, out);
    check->setText(ui::qs(caption));
    check->setChecked(checked);
    row->addWidget(check);
    build.column()->addWidget(out);
    return check;
}

}  // namespace

Tprintpldfm::Tprintpldfm(core::Td& td, std::function<Tmatrixfm&()> matrixForm)
    : ui::Form("printpldfm"),
      q_forgfej(td.db1, "q_forgfej"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      td_(td),
      dispatcher_(
          td, q_forgfej, matrixForm ? std::move(matrixForm) : [&td]() -> Tmatrixfm& {
              // Looked up only when a matrix print asks for it, so building the dialog does not
              // create the matrix form.
              return ui::forms().get<Tmatrixfm>(td);
          }) {
    // The dispatcher already holds a reference to this query but opens it only on a print or a
    // show, so the SQL can still be assigned here.
    q_forgfej.SQL().Assign({kPrintHeaderSql});
    q_ugyfel.SQL().Assign({kCustomerCopiesSql});
    q_sz_biztip.SQL().Assign({kDocTypeCustomerSql});
    build();
}

// Defined here, where docprinting.h makes the owned installation a complete type, as unique_ptr
// needs for deleting it.
Tprintpldfm::~Tprintpldfm() = default;

void Tprintpldfm::keepInstallation(
    std::unique_ptr<documents::DocumentPrintingInstallation> installation) {
    installation_ = std::move(installation);
}

void Tprintpldfm::build() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    Nyomtatbelltsok1 = ui::addItem(almenu, "Nyomtatbelltsok1", "&Nyomtató beállítások");
    QMenu* start = ui::addSubmenu(almenu, "Indul1", "&Indul");
    Indul1 = start->menuAction();
    Kpernyre1 = ui::addItem(start, "Kpernyre1", "&Képernyőre");
    Nyomtatra1 = ui::addItem(start, "Nyomtatra1", "&Nyomtatóra");
    Vissza1 = ui::addItem(almenu, "Vissza1", "&Vissza");

    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Bizonylat nyomtatása");
    l_tip = build.label("l_tip", "");
    l_biz = build.label("l_biz", "");
    build.buttonBar({l_tip, l_biz}, false)->addStretch();
    e_pld = build.edit("e_pld");
    e_pld->setText("1");
    e_pld->setFixedWidth(60);
    b_minus = build.button("b_minus", "-");
    b_plus = build.button("b_plus", "+");
    b_minus->setFixedWidth(28);
    b_plus->setFixedWidth(28);
    auto* copies =
        build.buttonBar({build.label("Label1", " Példányszám: "), e_pld, b_minus, b_plus}, false);
    copies->addStretch();

    cb_ar = optionPanel(build, "p_ar", "cb_ar", "Árakat írjunk a bizonylatra", true, p_ar);
    cb_eng = optionPanel(build, "p_eng", "cb_eng", "Kiírjuk az engedmény mértékét", true, p_eng);
    cb_szkod = optionPanel(build, "p_szkod", "cb_szkod", "Szállító kódjait kiírjuk (3 soros cikk)",
                           false, p_szkod);
    cb_penztarbiz = optionPanel(build, "p_penztar", "cb_penztarbiz",
                                "Pénztárbizonylatot is nyomtatunk", false, p_penztar);
    // optionPanel gave this panel a QHBoxLayout, which the static cast relies on. Inserting at 0,
    // 1 and 2 puts the caption, type and number to the left of the check box.
    auto* voucherRow = static_cast<QHBoxLayout*>(p_penztar->layout());
    voucherRow->insertWidget(0, build.label("Label2", " Pénztárbizonylat:", p_penztar));
    l_ptipus = build.label("l_ptipus", "", p_penztar);
    l_pbizonylat = build.label("l_pbizonylat", "", p_penztar);
    voucherRow->insertWidget(1, l_ptipus);
    voucherRow->insertWidget(2, l_pbizonylat);
    cb_sorkomment = optionPanel(build, "p_sorkomment", "cb_sorkomment",
                                "Kiírjuk a sorokhoz fűzött megjegyzést", false, p_sorkomment);
    cb_komszal = optionPanel(build, "p_komszal", "cb_komszal", "Az ügyfél kapja a komissiót", false,
                             p_komszal);
    cb_forintos = optionPanel(build, "p_forintos", "cb_forintos", "Forint árakat is írunk", false,
                              p_forintos);
    p_sorrend = build.make<QWidget>("p_sorrend");
    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend", p_sorrend);
    rg_sorrend->setTitle(ui::qs(" Sorrend "));
    rg_sorrend->setItems({"Felviteli sorrend", "Cikk kód", "Szállítói kód"});
    rg_sorrend->setItemIndex(0);
    (new QHBoxLayout(p_sorrend))->addWidget(rg_sorrend);
    p_sorrend->layout()->setContentsMargins(0, 0, 0, 0);
    build.column()->addWidget(p_sorrend);

    b_nyomtat = build.button("b_nyomtat", "Nyomtatás");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_nyomtat, b_vissza});
    // Hidden until showOptions decides. Their boxes still count: a print without the window reads
    // them as built, unchecked, with the sort order at item 0.
    for (QWidget* panel : {p_penztar, p_sorkomment, p_komszal, p_forintos, p_sorrend})
        panel->setVisible(false);
}

void Tprintpldfm::FormCreate() {
    ui::onClick(b_plus, [this](QObject*) { stepCopies(1); });
    ui::onClick(b_minus, [this](QObject*) { stepCopies(-1); });
    // PreviewOnly is read at the click, not when the handler is connected, so one handler serves
    // both kinds of show.
    ui::onClick(b_nyomtat, [this](QObject*) { printAction(PreviewOnly); });
    ui::onClick(Nyomtatra1, [this](QObject*) { printAction(PreviewOnly); });
    ui::onClick(Kpernyre1, [this](QObject*) { printAction(true); });
    const auto back = [this](QObject*) {
        // printedCopies_ is still 0 from FormShow, so the caller learns that nothing was printed.
        CopyCount = 0;
        close();
    };
    ui::onClick(b_vissza, back);
    ui::onClick(Vissza1, back);
    ui::onClick(Nyomtatbelltsok1, [this](QObject*) { dispatcher_.PrinterSetup(DocTypeCode); });
    setBackButton(b_vissza);
}

void Tprintpldfm::FormShow() {
    // Reset on each show, or closing without printing would report the copies of the previous
    // document.
    printedCopies_ = 0;
    b_nyomtat->setText(ui::qs(PreviewOnly ? "Megtekint" : "Nyomtatás"));
    const bool known = !DocTypeCode.empty() && !DocNumber.empty();
    l_tip->setText(ui::qs(known ? DocTypeCode : "???"));
    l_biz->setText(ui::qs(known ? DocNumber : "???????"));
    // Must precede showOptions: showCopies reads this text as one of the inputs for the count it
    // offers.
    e_pld->setText(QString::number(CopyCount));
    showOptions();
    // Shown already: the window takes the size of the panels now visible at once.
    centralWidget()->layout()->activate();
    adjustSize();
    b_nyomtat->setFocus();
}

void Tprintpldfm::showOptions() {
    core::Td::OpenQueryParams(q_sz_biztip, {"kod"}, false, {DocTypeCode});
    const bool customerType = q_sz_biztip.FieldByName("VEVOI").AsString() == "I";
    penztarbizkeres(DocTypeCode, DocNumber);
    // Opens q_forgfej through the dispatcher's reference, so it has to run before DEVIZANEM is
    // read below. A DocVersion of 0 selects the version in force.
    dispatcher_.OpenHeader(DocTypeCode, DocNumber, DocVersion);
    const std::string edition = text::trim(td_.CegValue("KOD"));
    const DialogRules rules = DialogRulesFor(
        DocTypeCode, edition, text::trim(q_forgfej.FieldByName("DEVIZANEM").AsString()),
        td_.HasLineComments);
    p_ar->setVisible(rules.pricePanel);
    // Set again on each show, so a choice made for the last document does not carry over. The
    // discount, supplier code, line comment and picking boxes are not reset here and keep their
    // state.
    cb_ar->setChecked(rules.pricesChecked);
    p_eng->setVisible(customerType);
    // When the rules leave supplier codes undecided, the copy count stays at CopyCount and the
    // panel keeps its earlier visibility.
    if (rules.decidesSupplierCodes) {
        showCopies();
        p_szkod->setVisible(rules.supplierCodePanel);
    }
    p_sorrend->setVisible(rules.sortPanel);
    p_sorkomment->setVisible(rules.lineCommentPanel);
    p_komszal->setVisible(rules.pickingPanel);
    p_forintos->setVisible(rules.forintPanel);
    // Cleared along with a hidden panel, because options() reads the box whether it can be seen or
    // not.
    cb_forintos->setChecked(rules.forintPanel);
}

// Changes only the text in the edit box; CopyCount follows when the user prints.
void Tprintpldfm::showCopies() {
    core::Td::OpenQueryParams(q_ugyfel, {"tipus", "bizonylat"}, false, {DocTypeCode, DocNumber});
    const std::string customer =
        q_ugyfel.IsEmpty() ? "" : q_ugyfel.FieldByName("SZPELDANY").AsString();
    q_ugyfel.Close();
    // Tells a company record without the NYOMTPELD field apart from one where the field is merely
    // blank.
    const bool companyHas = td_.q_ceg.Active() && td_.q_ceg.FindField("NYOMTPELD");
    e_pld->setText(ui::qs(OfferedCopies(customer, td_.CegValue("NYOMTPELD"), companyHas,
                                        ui::utf8(e_pld->text()), td_.MatrixPrinting)));
}

// Looks up the finance item settled with the document and leaves the session's q_penzugy open on
// it: the dispatcher takes the voucher's type, number and cash desk from that row after the last
// copy. FormClose closes it.
void Tprintpldfm::penztarbizkeres(const std::string& type, const std::string& number) {
    core::Td::OpenQueryParams(td_.q_penzugy, {"ftipus", "fbizonylat"}, false, {type, number});
    const std::string financeType =
        td_.q_penzugy.IsEmpty() ? "" : td_.q_penzugy.FieldByName("PTIPUS").AsString();
    if (!SettlesByCash(financeType)) {
        cb_penztarbiz->setChecked(false);
        p_penztar->setVisible(false);
        return;
    }
    p_penztar->setVisible(true);
    // FormClose hides the box itself, so showing the panel alone would leave it without its check
    // box.
    cb_penztarbiz->setVisible(true);
    cb_penztarbiz->setChecked(VoucherChecked(
        td_.CegValue("PENZTARAUT"), td_.q_ceg.Active() && td_.q_ceg.FindField("SZAMLAPBIZ"),
        td_.CegValue("SZAMLAPBIZ")));
    l_ptipus->setText(ui::qs(financeType));
    l_pbizonylat->setText(ui::qs(td_.q_penzugy.FieldByName("PBIZONYLAT").AsString()));
}

PrintOptions Tprintpldfm::options() const {
    // Layouts that take prices from the dialog heed cb_ar only while the window is visible. With
    // the box unchecked, a print from the open dialog leaves prices out, while one without the
    // window shows them.
    return {.dialogVisible = isVisible(),
            .prices = cb_ar->isChecked(),
            .discount = cb_eng->isChecked(),
            .supplierCodes = cb_szkod->isChecked(),
            .cashVoucher = cb_penztarbiz->isChecked(),
            .lineComments = cb_sorkomment->isChecked(),
            .customerGetsPicking = cb_komszal->isChecked(),
            .forintPrices = cb_forintos->isChecked(),
            .sortOrder = rg_sorrend->itemIndex()};
}

int Tprintpldfm::PrintDocument(const std::string& type, const std::string& number, bool preview,
                               int version) {
    // Leaves before PreviewOnly is changed; the dispatcher would return the same -1 for an empty
    // type.
    if (type.empty()) return -1;
    PreviewOnly = preview;
    return dispatcher_.PrintDocument(type, number, preview, version, CopyCount, options());
}

void Tprintpldfm::printAction(bool preview) {
    // With the fallback of -1 the dispatcher's loop from 1 to -1 makes no pass, so nothing is
    // printed. A preview makes one pass whatever the count.
    CopyCount = core::DigitsToIntDef(ui::utf8(e_pld->text()), -1);
    if (!DocTypeCode.empty() && !DocNumber.empty()) {
        PrintDocument(DocTypeCode, DocNumber, preview, DocVersion);
        // Reports the copies asked for, never below 0: 3 gives 3, -1 gives 0, and a preview gives
        // 0.
        printedCopies_ = preview ? 0 : std::max(CopyCount, 0);
    }
    // Closing comes after printing because FormClose closes q_penzugy, which the voucher step
    // still needs.
    close();
}

void Tprintpldfm::stepCopies(int step) {
    const int copies = core::DigitsToIntDef(ui::utf8(e_pld->text()), 0);
    // Minus stops at 0: from 1 it goes to 0 and then stays. With the fallback of 0, plus starts at
    // 1.
    if (step < 0 && copies <= 0) return;
    e_pld->setText(QString::number(copies + step));
}

void Tprintpldfm::FormClose(ui::CloseAction&) {
    // The box keeps its check, but with this query closed a later print without the window finds
    // no finance item and prints no voucher.
    td_.q_penzugy.Close();
    cb_penztarbiz->setVisible(false);
}

}  // namespace zerib::printing
