/*
 * Drives the search for invoices and the correction of one of them. Conditions from the edits
 * become a parameterised query, the grid's current row fills the correction page, and storing
 * passes through a refusal check and a question before the values are written. Afterwards the last
 * search runs again and the cursor returns to the same invoice. Code lookups share td_: CodeExists
 * leaves its row in q_szotvan and a pick leaves its value behind, so each result is read at once,
 * before another lookup.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/datasource.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "szbrkorrfm.h"

namespace zerib::documents {

namespace {

// The NEV of the row the last pick chose.
std::string pickedName(core::Td& td) {
    // Gives an empty name when there is no picked row or the row has no NEV field.
    db::Dataset* row = core::PickedRow(td);
    db::Field* name = row ? row->FindField("NEV") : nullptr;
    return name ? text::trim(name->AsString()) : std::string();
}

}  // namespace

// Events are connected here, after the constructor has built the controls that the handlers refer
// to.
void TSzbrkorrfm::FormCreate() {
    l_db->clear();
    l_tipusnev->clear();
    l_ugyfelnev->clear();
    wireEvents();
    setBackButton(b_vissza);
}

void TSzbrkorrfm::wireEvents() {
    ui::onClick(b_kereses, [this](QObject*) { b_keresesClick(); });
    ui::onClick(b_modositas, [this](QObject*) { b_modositasClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_tipus, [this](QObject*) { pickType(); });
    ui::onExit(e_tipus, [this](QObject*, QWidget*) { typeExit(); });
    ui::onClick(b_ugyfel, [this](QObject*) { pickCustomer(e_ugyfel, l_ugyfelnev); });
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { customerExit(); });
    ui::onClick(b_ugyfel2, [this](QObject*) { pickCustomer(e_ugyfel2, l_ugyfelnev2); });
    ui::onClick(b_devizanem, [this](QObject*) { pickCurrency(e_devizanem); });
    ui::onClick(b_devnem, [this](QObject*) { pickCurrency(e_devnem); });
    ui::onClick(b_teljtol, [this](QObject*) { pickDate(e_teljtol); });
    ui::onClick(b_teljig, [this](QObject*) { pickDate(e_teljig); });
    ui::onClick(b_szlatol, [this](QObject*) { pickDate(e_szlatol); });
    ui::onClick(b_szlaig, [this](QObject*) { pickDate(e_szlaig); });
    // Clicking the tab must load the invoice just as the button does. The button's own switch also
    // fires this signal, so the page is then filled twice with the same row; the inner call does
    // not fire it again, because the page is already current.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) ui::runGuarded([this] { b_modositasClick(); });
    });
}

void TSzbrkorrfm::FormShow() {
    PageControl1->setCurrentWidget(ts_kereses);
}

void TSzbrkorrfm::FormClose(ui::CloseAction&) {
    // The grid is detached before the query closes, the same order as in openSearch.
    ds_forgfej->setDataSet(nullptr);
    q_forgfej.Close();
    l_db->clear();
}

void TSzbrkorrfm::pickType() {
    // The picker offers the types that meet kCorrectableTypes and starts from the typed code. When
    // nothing is picked, the edit and the name stay as they were.
    if (!core::PickFromTable(td_, "SZ_BIZTIP", {kCorrectableTypes, {}},
                             ui::trimmedEditText(e_tipus), false, "", "KOD"))
        return;
    e_tipus->setText(ui::qs(text::trim(core::PickedValue(td_))));
    l_tipusnev->setText(ui::qs(pickedName(td_)));
}

void TSzbrkorrfm::typeExit() {
    // Three cases: an empty code is allowed and clears the name, a known code shows its name, and
    // an unknown one opens the picker.
    if (ui::trimmedEditText(e_tipus).empty()) {
        l_tipusnev->clear();
    } else if (core::CodeExists(td_, ui::trimmedEditText(e_tipus), "SZ_BIZTIP", "KOD", false)) {
        // The name comes from the row that CodeExists has just loaded into q_szotvan.
        l_tipusnev->setText(ui::qs(text::trim(td_.q_szotvan.FieldByName("NEV").AsString())));
    } else {
        pickType();
    }
}

void TSzbrkorrfm::pickCustomer(QLineEdit* edit, QLabel* name) {
    if (!core::PickFromTable(td_, "UGYFEL", {}, ui::trimmedEditText(edit), false, "", "KOD"))
        return;
    edit->setText(ui::qs(text::trim(core::PickedValue(td_))));
    name->setText(ui::qs(pickedName(td_)));
}

void TSzbrkorrfm::customerExit() {
    // An empty customer is a valid condition, so it clears the name without opening the picker.
    if (ui::trimmedEditText(e_ugyfel).empty()) {
        l_ugyfelnev->clear();
    } else if (core::CodeExists(td_, ui::trimmedEditText(e_ugyfel), "UGYFEL", "KOD", false)) {
        l_ugyfelnev->setText(ui::qs(text::trim(td_.q_szotvan.FieldByName("NEV").AsString())));
    } else {
        pickCustomer(e_ugyfel, l_ugyfelnev);
    }
}

void TSzbrkorrfm::pickCurrency(QLineEdit* edit) {
    if (core::PickFromTable(td_, "SZ_DEVIZA", {}, ui::trimmedEditText(edit), false, "", "KOD"))
        edit->setText(ui::qs(text::trim(core::PickedValue(td_))));
}

void TSzbrkorrfm::pickDate(QLineEdit* edit) {
    edit->setText(ui::qs(core::PickDate(ui::trimmedEditText(edit))));
}

InvoiceSearch TSzbrkorrfm::readSearch() const {
    // The values are matched to the fields of InvoiceSearch by position. They share one type, so a
    // swapped pair would compile and search the wrong column.
    return {ui::trimmedEditText(e_tipus),   ui::trimmedEditText(e_ugyfel),
            ui::trimmedEditText(e_teljtol), ui::trimmedEditText(e_teljig),
            ui::trimmedEditText(e_szlatol), ui::trimmedEditText(e_szlaig),
            ui::trimmedEditText(e_szlasz),  ui::trimmedEditText(e_devizanem)};
}

// Detaches the grid, swaps the condition line, then opens with names and values that come from the
// same condition object and belong together.
void TSzbrkorrfm::openSearch(const InvoiceSearch& search) {
    const SearchCondition condition = InvoiceSearchCondition(search);
    ds_forgfej->setDataSet(nullptr);
    q_forgfej.Close();
    l_db->clear();
    q_forgfej.SQL().SetStrings(1, condition.line);
    core::Td::OpenQueryParams(q_forgfej, condition.names, false, condition.values);
    // Attached only once the query is open, so if opening throws, the grid stays without a
    // dataset.
    ds_forgfej->setDataSet(&q_forgfej);
    l_db->setText(ui::qs(std::to_string(q_forgfej.RecordCount()) + " db találat"));
}

void TSzbrkorrfm::b_keresesClick() {
    // On the correction page the button just leads back to the search page; a second click runs
    // the search.
    if (PageControl1->currentWidget() == ts_modositas) {
        PageControl1->setCurrentWidget(ts_kereses);
        return;
    }
    const InvoiceSearch search = readSearch();
    // At least one condition is required, so the whole invoice table is not listed by accident.
    if (search.empty()) {
        core::showUserMessage("Valamilyen feltételt adjon meg!");
        return;
    }
    lastSearch_ = search;
    openSearch(search);
}

void TSzbrkorrfm::b_modositasClick() {
    PageControl1->setCurrentWidget(ts_modositas);
    // Without a row the page still opens, but its texts are left unchanged.
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    auto field = [this](const char* name) {
        return text::trim(q_forgfej.FieldByName(name).AsString());
    };
    const std::string currency = field("DEVIZANEM");
    l_tipus->setText(ui::qs(field("TIPUS") + " " + field("NEV")));
    l_ugyfel->setText(ui::qs(field("UGYFELKOD") + " " + field("UGYFELNEV")));
    l_teljkelt->setText(ui::qs(field("TELJKELT")));
    l_szamlakelt->setText(ui::qs(field("SZAMLAKELT")));
    l_szamlaszam->setText(ui::qs(field("SZAMLASZAM")));
    l_allapot->setText(ui::qs(PaymentStateText(field("SZAMLAJEL"))));
    // BRUTTOFT is formatted as HUF whatever the invoice currency is, while the two editable
    // amounts below follow the invoice's own currency.
    l_bruttoft->setText(
        ui::qs(CorrectionAmountText("HUF", q_forgfej.FieldByName("BRUTTOFT").AsFloat())));
    l_ugyfelnev2->clear();
    e_ugyfel2->setText(ui::qs(field("UGYFELKOD2")));
    e_devnem->setText(ui::qs(currency));
    e_bruttoertv->setText(
        ui::qs(CorrectionAmountText(currency, q_forgfej.FieldByName("BRUTTOERT").AsFloat())));
    e_bruttov->setText(
        ui::qs(CorrectionAmountText(currency, q_forgfej.FieldByName("BRUTTO").AsFloat())));
}

CorrectedInvoice TSzbrkorrfm::chosen() const {
    auto field = [this](const char* name) {
        return text::trim(q_forgfej.FieldByName(name).AsString());
    };
    return {field("TIPUS"), field("BIZONYLAT"),
            static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger()), field("SZAMLAJEL"),
            field("STORNOJEL")};
}

void TSzbrkorrfm::b_tarolClick() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    // Copied now because openSearch closes the query, and the key is needed afterwards to find the
    // row again.
    const CorrectedInvoice invoice = chosen();
    const std::string currency = ui::trimmedEditText(e_devnem);
    const std::string refusal = CorrectionRefusal(td_, invoice, currency);
    // The refusal has three meanings: "-" stops without a message, an empty text lets the storing
    // go on, and anything else is shown to the user.
    if (refusal == "-") return;
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    // Answer 0 is the one that continues; any other leaves the edits and the invoice untouched.
    if (core::AskChoice("Biztosan tárolja az új értékeket?") != 0) return;
    // Uses the same convention as the check above. A refusal here does not return, so the list is
    // refreshed either way.
    if (const std::string refused =
            StoreCorrection(td_, invoice, ui::trimmedEditText(e_bruttoertv),
                            ui::trimmedEditText(e_bruttov), currency);
        !refused.empty() && refused != "-")
        core::showUserMessage(refused);
    // Repeats the search that produced the list, not what the edits hold now.
    openSearch(lastSearch_);
    // Type, number and version together identify the row. If the new currency no longer meets the
    // search condition, the invoice is not in the list and there is nothing to return to.
    q_forgfej.Locate("TIPUS;BIZONYLAT;VERZIO", {db::Value(invoice.Type), db::Value(invoice.Number),
                                                db::Value(invoice.Version)});
    PageControl1->setCurrentWidget(ts_kereses);
}

}  // namespace zerib::documents
