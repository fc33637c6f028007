/*
 * Shows the documents that SearchOpenInvoices finds and hands the chosen one back to the caller.
 * PickOpenInvoice puts the conditions into search_ and then either searches without a window or
 * shows the form, whose FormShow drops the previous choice and searches. The modal answer rests on
 * SelectedInvoiceNumber alone, which choosing fills and going back clears.
 */
#include "finance/ui/szamlavalasztfm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dat.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::finance {

Tszamlavalasztfm::Tszamlavalasztfm(core::Td& td)
    : ui::Form("szamlavalasztfm"), q_szamla(td.db1, "q_szamla"), ds_szamla(this) {
    ui::FormBuilder build(*this);
    cb_szamlajel = build.make<QCheckBox>("cb_szamlajel");
    cb_szamlajel->setText(QString::fromUtf8(" A kiegyenlített számlák nem látszanak"));
    b_keres = build.button("b_keres", "Keres");
    build.buttonBar({cb_szamlajel, b_keres}, false)->addStretch();
    ds_szamla.setDataSet(&q_szamla);
    DBGrid1 = build.grid("DBGrid1", &ds_szamla,
                         {{"UGYFELNEV", "Ügyfél neve", 200},
                          {"SZAMLASZAM", "Számlaszám", 100},
                          {"TELJKELT", "Telj.Kelt", 80},
                          {"SZAMLAKELT", "Számla kelt", 80},
                          {"FIZHATIDO", "Fiz.határidő", 80},
                          {"BRUTTO", "Érték", 100},
                          {"DEVIZANEM", "Dev.", 40},
                          {"SZAMLAJEL", "Jel", 30},
                          {"TIPUS", "Típ.", 40},
                          {"BIZONYLAT", "Bizonylat", 80}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    b_kivalaszt = build.button("b_kivalaszt", "Kiválaszt");
    b_vissza = build.button("b_vissza", "Vissza (nincs kiválasztás)");
    build.buttonBar({b_kivalaszt, b_vissza});
}

void Tszamlavalasztfm::FormCreate() {
    ui::onClick(b_keres, [this](QObject*) { Search(); });
    ui::onClick(cb_szamlajel, [this](QObject*) {
        // The box is copied into the conditions first, because Search() reads only search_.
        search_.HideSettled = cb_szamlajel->isChecked();
        Search();
    });
    ui::onClick(b_kivalaszt, [this](QObject*) { b_kivalasztClick(); });
    QObject::connect(DBGrid1, &QTableView::doubleClicked, this, [this] { b_kivalasztClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
}

void Tszamlavalasztfm::FormShow() {
    // Cleared before the user can act, so closing the window without either button also counts as
    // no choice.
    SelectedInvoiceNumber.clear();
    SelectedBizonylat.clear();
    cb_szamlajel->setChecked(search_.HideSettled);
    Search();
}

void Tszamlavalasztfm::Search() {
    // The caller may change the public member between runs, so it is copied before each search.
    search_.ExcludedPaymentModes = ExcludedPaymentModes;
    SearchOpenInvoices(q_szamla, search_);
    // The mask is worked out from the query itself, so this must come after the search.
    q_szamla.FieldByName("BRUTTO").SetDisplayFormat(OpenInvoiceAmountMask(q_szamla));
}

bool Tszamlavalasztfm::PickOpenInvoice(const std::string& Tipus, const std::string& UgyfelKod,
                                       bool HideSettled, bool SearchOnly) {
    search_.Tipus = Tipus;
    search_.UgyfelKod = UgyfelKod;
    search_.HideSettled = HideSettled;
    // This branch leaves the Selected fields as they were; the caller reads the found row from
    // q_szamla.
    if (SearchOnly) {
        Search();
        return !q_szamla.IsEmpty();
    }
    showModal();
    return !SelectedInvoiceNumber.empty();
}

void Tszamlavalasztfm::b_kivalasztClick() {
    // With no rows the form stays open. Otherwise the values are copied before closing, so
    // PickOpenInvoice finds them when showModal returns.
    if (q_szamla.IsEmpty()) return;
    SelectedInvoiceNumber = q_szamla.FieldByName("SZAMLASZAM").AsString();
    SelectedBizonylat = q_szamla.FieldByName("BIZONYLAT").AsString();
    search_.UgyfelKod = q_szamla.FieldByName("UGYFELKOD").AsString();
    close();
}

void Tszamlavalasztfm::b_visszaClick() {
    search_.UgyfelKod.clear();
    // The empty number is what makes PickOpenInvoice answer false.
    SelectedInvoiceNumber.clear();
    close();
}

}  // namespace zerib::finance
