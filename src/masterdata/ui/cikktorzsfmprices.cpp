/*
 * Shows the price row of the current article with the chosen customer's terms worked into its
 * calculated fields. q_ar holds the price row and q_aruikod the customer side's row for the same
 * article, which CalcPriceFields is given along with terms_. For that reason refreshPrices settles
 * q_aruikod and terms_ first and opens q_ar last. Picking or clearing a customer changes the
 * customer fields and then calls refreshPrices, which does nothing until buildPricePanel has set
 * up the query.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "cikktorzsfm.h"
#include "core/altproc.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

// The price panel: the current article's price row with what the chosen customer pays, the
// customer pick and the customer filter it hands to the movement card.
namespace zerib::masterdata {

namespace {

// The controls are 16 pixels high, so a gap of one pixel stays between rows: row 0 starts at 0,
// row 3 at 51.
constexpr int kRowHeight = 17;
constexpr int kPanelHeightLimit = 230;

// Makes an edit that only displays: it is read-only, has no frame and cannot take the focus. The
// parent widget owns it.
ui::DBEdit* priceEdit(QWidget* parent, ui::DataSource* source, const std::string& name,
                      const std::string& field) {
    auto* edit = ui::named(new ui::DBEdit(parent), name);
    edit->setDataSource(source);
    edit->setDataField(field);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFrame(false);
    ui::setBold(edit, true);
    return edit;
}

// A row without the column gives an empty string, just as a blank field does, so callers need not
// test for it.
std::string fieldText(const db::Dataset& row, const char* name) {
    const db::Field* field = row.FindField(name);
    return field ? text::trim(field->AsString()) : std::string();
}

}  // namespace

void Tcikktorzsfm::buildPricePanel() {
    PreparePriceQuery(q_ar, IsDrovikEdition(td_));
    // The hook reads terms_ when the fields are calculated and not when it is set, so new terms
    // take effect once q_ar is opened again.
    q_ar.OnCalcFields = [this](db::Dataset& rows) {
        CalcPriceFields(td_, rows, terms_, &q_aruikod);
    };
    ds_ar.setDataSet(&q_ar);
    ds_ar.setAutoEdit(false);
    q_aruikod.SQL().Assign({kPartnerArticleRowQuery});
    // Both keys start empty because no article or customer is known yet. refreshPrices fills these
    // two later, while mikortol is set only here.
    q_aruikod.ParamByName("arukod").SetValue(std::string());
    q_aruikod.ParamByName("ugyfel").SetValue(std::string());
    q_aruikod.ParamByName("mikortol").SetValue(core::TodayText());
    q_ar.Open();
    q_aruikod.Open();
    const std::vector<PricePanelRow> rows = ReadPricePanelRows(td_);
    int r = 0;
    for (const PricePanelRow& row : rows) {
        auto* label =
            ui::named(new QLabel(ui::qs(" " + row.caption), gb_ar), "l_ar" + std::to_string(r));
        label->setGeometry(0, r * kRowHeight + 1, 145, 16);
        label->setAutoFillBackground(true);
        ui::setColor(label, QColor(Qt::white));
        // The prefix is more than a label: showPurchasePrices finds the purchase edits by besz_,
        // so the two places must agree.
        const std::string name = (row.purchaseSide ? "besz_" : "elad_") + row.field;
        ui::DBEdit* edit = priceEdit(gb_ar, &ds_ar, name, row.field);
        edit->setGeometry(147, r * kRowHeight, 75, 16);
        // A colour other than 0, 1 or 2 leaves the edit's default font colour.
        if (row.colour == 0) ui::setFontColor(edit, QColor(Qt::black));
        if (row.colour == 1) ui::setFontColor(edit, QColor(Qt::red));
        if (row.colour == 2) ui::setFontColor(edit, QColor(Qt::blue));
        if (!row.plusField.empty()) {
            ui::DBEdit* plus = priceEdit(gb_ar, &ds_ar, "plus_" + row.plusField, row.plusField);
            plus->setGeometry(224, r * kRowHeight, 75, 16);
            ui::setFontColor(plus, QColor(Qt::black));
        }
        ++r;
    }
    const int height = r * kRowHeight + 5;
    // With 13 rows the height is 13 * 17 + 5 = 226 and the box is fixed to it; with 14 rows it is
    // 243, and the box is not fixed.
    if (height < kPanelHeightLimit) gb_ar->setFixedHeight(height);
    gb_ar->setMinimumWidth(300);
    // Made while the form is being shown: the new children need their own show.
    for (QWidget* child : gb_ar->findChildren<QWidget*>()) child->show();
    // The loop above has shown the purchase prices as well, so the check box is applied after it.
    showPurchasePrices(beszarlatszik->isChecked());
}

void Tcikktorzsfm::showPurchasePrices(bool shown) {
    for (QLineEdit* edit : gb_ar->findChildren<QLineEdit*>())
        if (edit->objectName().startsWith(QStringLiteral("besz_"))) edit->setVisible(shown);
}

void Tcikktorzsfm::refreshPrices() {
    // An empty query text means that the panel has not been built yet.
    if (q_ar.SQL().Count() == 0) return;
    // Without a current article the code is empty and the queries still run with it, so the panel
    // does not simply keep the former article's row.
    const std::string code = q_torzs.Active() && !q_torzs.IsEmpty() && q_torzs.FindField("KOD")
                                 ? q_torzs.FieldByName("KOD").AsString()
                                 : std::string();
    q_aruikod.Close();
    if (!CustomerCode.empty()) {
        q_aruikod.ParamByName("arukod").SetValue(code);
        // The second group goes first and the first group is the fallback: with CSOPORT A and
        // CSOPORT2 B, the row of A is read only if B has none for this article. Without a customer
        // the query stays closed.
        if (!CustomerGroup2.empty()) {
            q_aruikod.ParamByName("ugyfel").SetValue(CustomerGroup2);
            q_aruikod.Open();
        }
        if (!q_aruikod.Active() || q_aruikod.IsEmpty()) {
            q_aruikod.Close();
            q_aruikod.ParamByName("ugyfel").SetValue(CustomerGroup);
            q_aruikod.Open();
        }
    }
    terms_ = ArticleCustomerTerms(td_, CustomerCode, code, ApplyCustomerDiscount, ownDiscount_);
    l_csopeng->setText(ui::qs(text::formatFloat("#0.##", terms_.discount)));
    l_csopeng->setToolTip(ui::qs(BonusHint(terms_)));
    q_ar.Close();
    q_ar.ParamByName("qparukod").SetValue(code);
    q_ar.Open();
}

void Tcikktorzsfm::PickCustomer() {
    if (!core::PickFromTable(td_, "UGYFEL", {kActivePartnersFilter, {}}, "", false, "", "KOD"))
        return;
    // The picked row can be null even after the pick reports success; the former customer then
    // stays.
    if (db::Dataset* customer = core::PickedRow(td_)) customerChosen(*customer);
}

void Tcikktorzsfm::customerChosen(db::Dataset& customer) {
    CustomerCode = fieldText(customer, "KOD");
    CustomerGroup = fieldText(customer, "CSOPORT");
    CustomerGroup2 = fieldText(customer, "CSOPORT2");
    // Only the exact value N turns the discount off; a missing or blank AKTIV counts as active.
    ApplyCustomerDiscount = fieldText(customer, "AKTIV") != "N";
    const db::Field* discount = customer.FindField("ENGEDMENY");
    ownDiscount_ = discount ? discount->AsFloat() : 0.0;
    l_ugyfel->setText(ui::qs(CustomerCode));
    setCaption(TitleText + " * " + CustomerCode + " " + fieldText(customer, "NEV") + " (" +
               CustomerGroup + " " + CustomerGroup2 + ") árai" +
               (ApplyCustomerDiscount ? "" : " NEM AKTÍV!"));
    refreshPrices();
    l_x->setVisible(true);
    setCardCustomerFilter();
}

void Tcikktorzsfm::ClearCustomer() {
    l_ugyfel->setText(ui::qs("Ügyfél"));
    l_x->setVisible(false);
    // This is the value that setCardCustomerFilter takes to mean no group. With the customer code
    // emptied too, refreshPrices leaves q_aruikod closed.
    CustomerGroup = "AKÁRKI";
    CustomerGroup2.clear();
    CustomerCode.clear();
    ApplyCustomerDiscount = false;
    ownDiscount_ = 0;
    refreshPrices();
}

void Tcikktorzsfm::setCardCustomerFilter() {
    ui::Form& card = core::FormOfClass(td_, "Tkartonfm");
    // A stand-in card lacks the controls; what it lacks is skipped.
    if (auto* customer = card.findChild<QLineEdit*>("e_ugyfel"))
        customer->setText(ui::qs(CustomerCode));
    if (auto* group = card.findChild<QLineEdit*>("e_ugycsop"))
        group->setText(ui::qs(CustomerGroup));
    // A customer with a group is filtered on the card by that group, otherwise by the single code,
    // and the matching radio button is chosen.
    const bool byGroup = CustomerGroup != "AKÁRKI";
    if (auto* radio = card.findChild<QAbstractButton*>(byGroup ? "rb_ugyfcsop" : "rb_ugyf1"))
        radio->setChecked(true);
    std::string codes;
    if (byGroup) core::CustomerCodesOfGroup(td_, CustomerGroup, codes);
    // The list is sent even when it is empty, so that the codes of an earlier group do not stay on
    // the card.
    core::ModeFieldsOf(card).SetModeField("CustomerGroupList", codes);
}

}  // namespace zerib::masterdata
