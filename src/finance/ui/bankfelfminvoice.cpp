/*
 * Connects a bank item with the document it settles. An invoice row found by number, chosen in the
 * picker or proposed for a customer ends in FillFromInvoice, which fills in the sums, remark and
 * customer and calls RecalcBankAmount when the currencies differ. LoadBankItem fills the same
 * controls from a stored item, and ClearBankItem empties them. The search by number leaves its hit
 * in the shared query P_.q_forgfejben, which must stay open until the row has been read and is
 * closed afterwards.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/dat.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "finance/ui/bankfelfm.h"
#include "finance/ui/szamlavalasztfm.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"

// The settled document and its customer: the invoice by number or by the picker, the customer
// by the drop-down or by the code field with the customer master as picker.
namespace zerib::finance {

// Chooses between drop-down and code field by the number of customers: exactly kCustomerListLimit
// rows still give the drop-down, one more gives the code field. The combo box and customerCodes_
// are filled in the first case only, which is why other methods test the visibility or the index
// before using a code. A query that is already open is used as it stands.
void Tbankfelfm::fillCustomers() {
    if (!q_ugyfel.Active()) {
        q_ugyfel.SQL().Assign({kq_ugyfel});
        q_ugyfel.Open();
    }
    const bool list = q_ugyfel.RecordCount() <= kCustomerListLimit;
    cbx_ugyfel->setVisible(list);
    p_ugyfelkod->setVisible(!list);
    if (list) core::FillComboFromQuery(cbx_ugyfel, q_ugyfel, customerCodes_, true, "KOD", true);
}

void Tbankfelfm::ClearBankItem() {
    for (QLineEdit* e : {e_szamlaszam, e_ertek, e_pertek, e_arfolyam, e_szoveg, e_ugyfel})
        e->clear();
    for (QLabel* l : {l_brutto, l_devizanem, l_kifizetve, l_ugyfelnev, l_szamlajel, l_aktiv})
        l->clear();
    cb_sconto->setChecked(false);
    cbx_ugyfel->setCurrentIndex(-1);
    fbizonylat_.clear();
    // Number, type and date can carry over to the next item. With rows in the grid and cb_automata
    // off all three stay; with it on, the number alone is cleared; with an empty or closed grid
    // query all three go.
    const bool gridEmpty = !q_penzugy.Active() || q_penzugy.IsEmpty();
    if (cb_automata->isChecked() || gridEmpty) e_pbizonylat->clear();
    if (gridEmpty) {
        cbx_sz_biztip->setCurrentIndex(-1);
        e_teljkelt->clear();
    }
    p_masdev->setVisible(false);
}

// Replaces loaded_ first and then fills the controls from it. The reference e points into loaded_,
// so nothing called from here may assign loaded_ anew before the method ends.
void Tbankfelfm::LoadBankItem(const db::Dataset& row) {
    loaded_ = BankItemFromRow(row);
    const BankEntry& e = loaded_->Entry;
    rb_bevetel->setChecked(e.Receipt);
    rb_kiadas->setChecked(e.Payment);
    // The types on offer depend on the direction, so the list is rebuilt for the item's own
    // direction before its type is looked up.
    shownTypes_ = BankDocTypesFor(types_, e.Receipt);
    cbx_sz_biztip->clear();
    for (const BankDocType& t : shownTypes_) cbx_sz_biztip->addItem(ui::qs(t.Text()));
    // Adding to an empty combo box selects its first entry. This reset keeps an item whose type is
    // not in the list from being shown with that first type.
    cbx_sz_biztip->setCurrentIndex(-1);
    for (std::size_t i = 0; i < shownTypes_.size(); ++i)
        if (shownTypes_[i].Kod == e.FTipus) cbx_sz_biztip->setCurrentIndex(static_cast<int>(i));
    e_pbizonylat->setText(ui::qs(e.PBizonylat));
    e_szamlaszam->setText(ui::qs(e.SzamlaSzam));
    e_teljkelt->setText(ui::qs(e.TeljKelt));
    e_ertek->setText(ui::qs(e.Ertek));
    e_pertek->setText(ui::qs(e.PErtek));
    e_arfolyam->setText(ui::qs(e.Arfolyam));
    e_szoveg->setText(ui::qs(e.Szoveg));
    cb_sconto->setChecked(e.Sconto);
    l_devizanem->setText(ui::qs(e.Devizanem));
    e_ugyfel->setText(ui::qs(e.UgyfelKod));
    l_ugyfelnev->setText(ui::qs(e.UgyfelNev));
    // isVisible is false for a control on a tab page that is not in front, and b_aktmodClick loads
    // the item before it turns the page. Both tests are then false, and the second half of the
    // condition still selects the customer.
    if (cbx_ugyfel->isVisible() || !p_ugyfelkod->isVisible())
        cbx_ugyfel->setCurrentText(ui::qs(e.UgyfelNev + " (" + e.UgyfelKod + ")"));
    fbizonylat_ = e.FBizonylat;
    p_masdev->setVisible(CurrenciesDiffer(e.Devizanem, account_.Devizanem));
    // The document's gross and what is paid so far, when the number names one document.
    if (!e.FTipus.empty() && P_.FindInvoicesByNumber(e.FTipus, e.SzamlaSzam, false) == 1) {
        const BankDocumentFigures f = BankDocumentFiguresOf(P_, e.FTipus, e.FBizonylat);
        l_brutto->setText(ui::qs(text::formatFloat("#,###,###,###.###", f.Gross)));
        l_kifizetve->setText(ui::qs(text::formatFloat("#,###,###,##0.###", f.PaidSoFar)));
    }
    P_.q_forgfejben.Close();
    l_szamlajel->clear();
    l_aktiv->clear();
}

// Resolves a typed number: exactly one match is filled in at once, while none or several open the
// picker for the user to decide. A blank number or a missing type ends the method quietly, so the
// field can be left empty.
void Tbankfelfm::e_szamlaszamExit() {
    const BankDocType* type = chosenType();
    if (!type || e_szamlaszam->text().trimmed().isEmpty()) return;
    if (P_.FindInvoicesByNumber(type->Kod, ui::utf8(e_szamlaszam->text()), false) == 1)
        FillFromInvoice(P_.q_forgfejben);
    else
        b_szamlaszamClick();
    // FillFromInvoice reads straight from this query, so it can be closed only after that call.
    P_.q_forgfejben.Close();
}

void Tbankfelfm::b_szamlaszamClick() {
    const BankDocType* type = chosenType();
    if (!type) {
        core::showUserMessage(kNoDocTypeForPicker);
        return;
    }
    // The code field gives the starting customer, and a real choice in a visible drop-down
    // overrides it. Index 3 takes customerCodes_[3]; index 0 or -1 keeps the text of the code
    // field.
    std::string customer = ui::utf8(e_ugyfel->text());
    const int index = cbx_ugyfel->currentIndex();
    if (cbx_ugyfel->isVisible() && index > 0 && index < static_cast<int>(customerCodes_.size()))
        customer = customerCodes_[index];
    auto& picker = ui::forms().get<Tszamlavalasztfm>(td_);
    picker.setCaption(ui::utf8(b_szamlaszam->text()));
    // When the picker returns false, the entry stays as it was.
    if (picker.PickOpenInvoice(type->Kod, customer, !type->Fix, false)) {
        e_szamlaszam->setText(ui::qs(picker.SelectedInvoiceNumber));
        FillFromInvoice(picker.q_szamla);
    }
}

// Takes over a customer's open invoice only when there is exactly one. With none or several, the
// number, amount, remark and the three labels are emptied, so the previous document's sums do not
// stand beside the new customer.
void Tbankfelfm::proposeSingleOpen(const std::string& customer) {
    const BankDocType* type = chosenType();
    if (!type) return;
    auto& picker = ui::forms().get<Tszamlavalasztfm>(td_);
    if (!picker.PickOpenInvoice(type->Kod, customer, !type->Fix, true)) return;
    if (picker.q_szamla.RecordCount() == 1) {
        FillFromInvoice(picker.q_szamla);
    } else {
        for (QLineEdit* e : {e_szamlaszam, e_ertek, e_szoveg}) e->clear();
        for (QLabel* l : {l_brutto, l_devizanem, l_kifizetve}) l->clear();
    }
}

// Entry 0 and no selection at all both pass an empty customer code, the same value
// b_szamlaszamClick passes when the code field is blank.
void Tbankfelfm::cbx_ugyfelClick() {
    const int index = cbx_ugyfel->currentIndex();
    const bool chosen = index > 0 && index < static_cast<int>(customerCodes_.size());
    proposeSingleOpen(chosen ? customerCodes_[index] : "");
}

void Tbankfelfm::b_ugyfelClick() {
    // A cast to a reference throws std::bad_cast if the catalog returns a form of another class,
    // so the name and the type must be changed together.
    auto& customers =
        dynamic_cast<masterdata::Tugyfeltorzsfm&>(core::FormOfClass(td_, "Tugyfeltorzsfm"));
    // The search text follows the order the user left the customer list in.
    const std::string sort = customers.CurrentSortField();
    // Stays empty for an order other than KOD or NEV. With no order at all, the picker gets an
    // empty text and KOD.
    std::string search;
    if (sort == "KOD") search = ui::utf8(e_ugyfel->text());
    if (sort == "NEV") search = ui::utf8(l_ugyfelnev->text());
    if (!customers.PickCustomer(search, sort.empty() ? "KOD" : sort)) return;
    const std::string code = customers.CustomerRows().FieldByName("KOD").AsString();
    const std::string name = customers.CustomerRows().FieldByName("NEV").AsString();
    e_ugyfel->setText(ui::qs(code));
    l_ugyfelnev->setText(ui::qs(name));
    if (cbx_ugyfel->isVisible()) cbx_ugyfel->setCurrentText(ui::qs(name + " (" + code + ")"));
    proposeSingleOpen(code);
}

// Without a chosen type nothing is written. The row may come from the picker or from
// P_.q_forgfejben, so both queries must supply the columns read here, from SZAMLASZAM to AKTIV.
void Tbankfelfm::FillFromInvoice(const db::Dataset& row) {
    const BankDocType* type = chosenType();
    if (!type) return;
    auto text = [&row](const char* name) { return row.FieldByName(name).AsString(); };
    // Setting the text of a line edit moves its cursor and clears its undo history, so an equal
    // number is left alone.
    if (ui::utf8(e_szamlaszam->text()) != text("SZAMLASZAM"))
        e_szamlaszam->setText(ui::qs(text("SZAMLASZAM")));
    l_devizanem->setText(ui::qs(text("DEVIZANEM")));
    fbizonylat_ = text("BIZONYLAT");
    const BankDocumentFigures f = BankDocumentFiguresOf(P_, type->Kod, fbizonylat_);
    l_brutto->setText(ui::qs(text::formatFloat("#,###,###,###.###", f.Gross)));
    // This mask has no thousands separators, unlike those of the labels around it, because
    // RecalcBankAmount parses the field again.
    e_ertek->setText(ui::qs(text::formatFloat("##########.###", f.Open)));
    l_kifizetve->setText(ui::qs(text::formatFloat("#,###,###,##0.###", f.PaidSoFar)));
    e_szoveg->setText(
        ui::qs(BankItemRemark(text("SZAMLASZAM"), text("UGYFELNEV"), type->RovidNev, type->Fix)));
    const std::string shown = text("UGYFELNEV") + " (" + text("UGYFELKOD") + ")";
    if (cbx_ugyfel->isVisible()) cbx_ugyfel->setCurrentText(ui::qs(shown));
    e_ugyfel->setText(ui::qs(text("UGYFELKOD")));
    l_ugyfelnev->setText(ui::qs(text("UGYFELNEV")));
    const bool differ = CurrenciesDiffer(text("DEVIZANEM"), account_.Devizanem);
    p_masdev->setVisible(differ);
    // Must follow the filling of l_devizanem and e_ertek, since RecalcBankAmount takes the
    // currency and the amount from those controls. With equal currencies the rate is simply 1.
    if (differ)
        RecalcBankAmount();
    else
        e_arfolyam->setText("1");
    l_szamlajel->setText(ui::qs(text("SZAMLAJEL")));
    l_aktiv->setText(ui::qs(text("AKTIV")));
}

// Works from the controls: amount, document currency and fulfilment date must be up to date before
// the call. The rate is written in either case; the account amount is emptied when the conversion
// returns none.
void Tbankfelfm::RecalcBankAmount() {
    const std::string amountText = ui::utf8(e_ertek->text());
    std::optional<double> amount;
    // A text that is no amount gets no account amount: the check refuses it.
    if (!text::trim(amountText).empty() && core::AmountTextRefusal(amountText).empty())
        amount = core::ParseAmount(amountText);
    const BankConversion c =
        finance::RecalcBankAmount(td_, ui::utf8(l_devizanem->text()), account_.Devizanem,
                                  ui::utf8(e_teljkelt->text()), amount);
    e_arfolyam->setText(ui::qs(text::formatFloat(kItemRateMask, c.Rate)));
    e_pertek->setText(
        c.AccountAmount ? ui::qs(text::formatFloat("##########.###", *c.AccountAmount)) : "");
}

}  // namespace zerib::finance
