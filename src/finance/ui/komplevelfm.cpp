/*
 * Lists stored offsettings from a date on request, and prints or cancels the selected one.
 * Button3Click loads q_komp, which feeds the grid and the navigator through ds_komp; FormShow
 * calls it once with a default date. Printing, cancelling and searching work on the current row of
 * that query, so moving in the grid chooses the document. Cancelling reloads the list afterwards.
 */
#include "finance/ui/komplevelfm.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/komplevel.h"
#include "finance/pdat.h"
#include "finance/ui/qrkomplevel.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

TkomplevelFm::TkomplevelFm(core::Td& td)
    : ui::Form("komplevelFm"), q_komp(td.db1, "q_komp"), ds_komp(this), P_(FinanceModuleOf(td)) {
    setCaption(kkomplevelCaption);
    ui::FormBuilder build(*this);
    E_datum = build.edit("E_datum");
    E_datum->setMaxLength(10);
    E_datum->setMaximumWidth(100);
    Button3 = build.button("Button3", "&Feltételeket elfogad");
    e_keres = build.edit("e_keres");
    e_keres->setMaximumWidth(100);
    build
        .buttonBar({build.label("Label1", " Dátum:"), E_datum, Button3,
                    build.label("Label2", " Keresés:"), e_keres},
                   false)
        ->addStretch();
    // The grid and the navigator share this one data source, so the navigator buttons move the
    // same row that CurrentNumber reads.
    ds_komp.setDataSet(&q_komp);
    DBGrid1 = build.grid("DBGrid1", &ds_komp,
                         {{"PBIZONYLAT", "Komp. szám", 70},
                          {"SZAMLASZAM", "Számlaszám", 110},
                          {"ERTEK", "Érték", 100},
                          {"TELJKELT", "Telj.kelte", 80},
                          {"UGYFELKOD", "Ügyfélkód", 70},
                          {"UGYFELNEV", "Ügyfélnév", 250}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    DBNavigator1 = build.make<ui::DBNavigator>("DBNavigator1");
    DBNavigator1->setDataSource(&ds_komp);
    DBNavigator1->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                                     ui::NavigateButton::Next, ui::NavigateButton::Last});
    Button2 = build.button("Button2", "&Nyomtat");
    E_storno = build.button("E_storno", "Storno");
    Button1 = build.button("Button1", "&Vissza");
    build.buttonBar({DBNavigator1, Button2, E_storno, Button1});
    setBackButton(Button1);
}

TkomplevelFm::~TkomplevelFm() = default;

void TkomplevelFm::FormCreate() {
    ui::onClick(Button1, [this](QObject*) { Button1Click(); });
    ui::onClick(Button2, [this](QObject*) { Button2Click(); });
    ui::onClick(Button3, [this](QObject*) { Button3Click(); });
    ui::onClick(E_storno, [this](QObject*) { E_stornoClick(); });
    // textChanged fires on each change of the text, so the search follows the typing with no
    // button to press. Passing this as context ends the connection when the form is destroyed.
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this] { e_keresChange(); });
}

// The date is reset to the default on every show, and the list is loaded at once so that the grid
// does not open empty-handed before the user presses Button3.
void TkomplevelFm::FormShow() {
    E_datum->setText(ui::qs(DefaultLetterListDate(core::TodayText())));
    Button3Click();
}

void TkomplevelFm::FormClose(ui::CloseAction&) {
    q_komp.Close();
}

// Creates the letter preview at the first print and returns the same one from then on; the form
// owns it.
OffsettingLetterPreview& TkomplevelFm::Letter() {
    if (!letter_) letter_ = std::make_unique<OffsettingLetterPreview>(P_);
    return *letter_;
}

// Number of the selected offsetting, trimmed. An empty string stands for a closed query or a list
// without rows, and both callers then do nothing.
std::string TkomplevelFm::CurrentNumber() {
    if (!q_komp.Active() || q_komp.IsEmpty()) return {};
    return text::trim(q_komp.FieldByName("PBIZONYLAT").AsString());
}

void TkomplevelFm::Button1Click() {
    close();
}

void TkomplevelFm::Button3Click() {
    OpenOffsettingList(q_komp, ui::utf8(E_datum->text()));
    // The display format is applied after each opening, because it is set on the field of the
    // opened query.
    q_komp.FieldByName("ERTEK").SetDisplayFormat(kkomplevelValueMask);
}

// Moves the current row without hiding others. Clearing the search text goes back to the first
// row, and a closed query is left alone because there is nothing to move in.
void TkomplevelFm::e_keresChange() {
    if (!q_komp.Active()) return;
    const std::string wanted = text::trim(ui::utf8(e_keres->text()));
    if (wanted.empty()) {
        q_komp.First();
        return;
    }
    // The search is on PBIZONYLAT alone; partialKey lets the beginning of a number match while it
    // is still being typed.
    q_komp.Locate("PBIZONYLAT", wanted, {.caseInsensitive = true, .partialKey = true});
}

void TkomplevelFm::Button2Click() {
    const std::string number = CurrentNumber();
    if (number.empty()) return;
    Letter().Show(number);
}

// Cancels the selected offsetting after a confirmation that names its number. The number is read
// once beforehand, so the document confirmed is the one cancelled.
void TkomplevelFm::E_stornoClick() {
    const std::string number = CurrentNumber();
    if (number.empty()) return;
    if (!ui::dialogs().confirm("Valóban stornózza a bizonylatot? " + number)) return;
    StornoOffsetting(P_, number);
    // Reloads with the date now in E_datum, so the grid shows the state after the cancellation.
    Button3Click();
}

}  // namespace zerib::finance
