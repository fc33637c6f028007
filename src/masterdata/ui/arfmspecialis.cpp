/*
 * Provides a panel that serves two tasks with one set of widgets: bulk price changes and the price
 * list. ShowChange or ShowList chooses the task, shows the fields it needs and resets the
 * conditions. Start checks the day and branches on list_ to runChange or printList, which both end
 * in closePanel. The owner follows the panel through two optional callbacks: onRunning brackets a
 * price change and onClosed reports that the panel was hidden.
 */
#include "masterdata/ui/arfmspecialis.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/usermessage.h"
#include "masterdata/ui/qr_arlista.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

namespace {

// Screen texts of one kind of change. They are display only: the calculation is done by
// RunBulkPriceChange, so editing a formula here doesn't alter a price.
struct KindTexts {
    BulkPriceKind kind;
    const char* formula;
    const char* changes;
    const char* number;  // empty: no number
};

// ShowChange sets these labels just when it finds the kind here. A new kind needs its own row,
// otherwise the panel would keep the texts and the number field of the kind shown before.
const KindTexts kTexts[] = {
    {BulkPriceKind::PurchaseList, "Beszerzési listaár = Beszerzési listaár * Szorzó",
     "Változik: beszerzési listaár, beszerzési ár, eladási ár", "Szorzószám:"},
    {BulkPriceKind::Purchase, "Beszerzési ár = Beszerzési ár * Szorzó",
     "Változik: beszerzési ár, eladási ár", "Szorzószám:"},
    {BulkPriceKind::Commission, "A beszerzési ár = Beszerzési listaár - eng. %",
     "Változik: beszerzési ár, eladási ár", "Engedmény % :"},
    {BulkPriceKind::GroupMargin, "Az eladási ár = Beszerzési ár * árucsoport árrés",
     "Változik: eladási ár", ""},
    {BulkPriceKind::Promotion, " Akciós ár = eladási listaár * (1 - megadott engedmény/*100)", "",
     " Engedmény az listaárból"},
    {BulkPriceKind::SellingPrice, " Eladási ár = eladási listaár * szorzószám", "",
     " Átszorzó szám:"},
};

// Returns the widget with its own type, so it can be created, named and assigned to a typed member
// in one expression.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

PriceSpecPanel::PriceSpecPanel(core::Td& td, db::Query& rows, QWidget* parent)
    : QWidget(parent), td_(td), rows_(rows) {
    setObjectName("p_specialis");
    build();
    hide();
}

PriceSpecPanel::~PriceSpecPanel() = default;

void PriceSpecPanel::build() {
    auto* column = new QVBoxLayout(this);
    l_keplet = named(new QLabel(this), "l_keplet");
    l_valtozik = named(new QLabel(this), "l_valtozik");
    column->addWidget(l_keplet);
    column->addWidget(l_valtozik);
    auto* grid = new QGridLayout;
    // Adds one row of label, edit and optional button. The edit and the button are handed back
    // through the parameters, and a null button means a row without one. The label is returned
    // because some rows need it later to change its text or hide it.
    const auto line = [&](int row, const char* labelName, const char* caption, QLineEdit*& edit,
                          const char* editName, QPushButton** button, const char* buttonName,
                          const char* buttonCaption) {
        auto* label = named(new QLabel(ui::qs(caption), this), labelName);
        grid->addWidget(label, row, 0);
        edit = named(new QLineEdit(this), editName);
        grid->addWidget(edit, row, 1);
        if (button) {
            *button = named(new QPushButton(ui::qs(buttonCaption), this), buttonName);
            grid->addWidget(*button, row, 2);
        }
        ui::moveFocusWithKeys(edit);
        return label;
    };
    line(0, "l_csoport", "Árucsoportok:", e_csoport, "e_csoport", &b_csoport, "b_csoport", "?");
    ui::setHint(e_csoport, "Ha többet sorol fel, válassza el vesszővel");
    line(1, "l_kodtol", "Cikkszám -tól:", e_kodtol, "e_kodtol", &b_kodtol, "b_kodtol", "&?");
    line(2, "l_kodig", "Cikkszám -ig:", e_kodig, "e_kodig", &b_kodig, "b_kodig", "&?");
    // This label and the next two are kept, since ShowChange and ShowList reword or hide them.
    l_datum = line(3, "l_datum", " Érvényesség kelte:", e_datum, "e_datum", nullptr, "", "");
    l_szam = line(4, "l_szam", "Szorzószám:", e_szam, "e_szam", nullptr, "", "");
    l_most = line(5, "l_most", " Ahol az eng.% most: ", e_most, "e_most", nullptr, "", "");
    column->addLayout(grid);
    auto* choices = new QHBoxLayout;
    // The three radios share this panel as parent, which is enough for Qt to make them exclusive.
    rb_aktualis = named(new QRadioButton("Az aktuális ár", this), "rb_aktualis");
    rb_datumtol =
        named(new QRadioButton(ui::qs("A megadott dátumtól kezdve"), this), "rb_datumtol");
    rb_minden = named(new QRadioButton("Minden ár", this), "rb_minden");
    for (QRadioButton* rb : {rb_aktualis, rb_datumtol, rb_minden}) choices->addWidget(rb);
    column->addLayout(choices);
    l_darab = named(new QLabel(this), "l_darab");
    column->addWidget(l_darab);
    gauge = named(new QProgressBar(this), "gauge");
    column->addWidget(gauge);
    auto* buttons = new QHBoxLayout;
    b_indul = named(new QPushButton("&Indul", this), "b_indul");
    b_torles = named(new QPushButton(ui::qs("&Feltételek törlése"), this), "b_torles");
    b_megsem = named(new QPushButton(ui::qs("&Mégsem"), this), "b_megsem");
    for (QPushButton* b : {b_indul, b_torles, b_megsem}) buttons->addWidget(b);
    column->addLayout(buttons);
    // Takes up the spare height, so the rows stay together at the top.
    column->addStretch(1);
    ui::onClick(b_csoport, [this](QObject*) { pickGroup(); });
    ui::onClick(b_kodtol, [this](QObject*) { pickArticle(e_kodtol); });
    ui::onClick(b_kodig, [this](QObject*) { pickArticle(e_kodig); });
    ui::onClick(b_indul, [this](QObject*) { Start(); });
    ui::onClick(b_torles, [this](QObject*) { ClearConditions(); });
    ui::onClick(b_megsem, [this](QObject*) { closePanel(); });
}

// Prepares the panel for one kind of change. It can be called again for another kind without
// closing first, because visibility is set both ways and the conditions are cleared.
void PriceSpecPanel::ShowChange(BulkPriceKind kind) {
    list_ = false;
    kind_ = kind;
    for (const KindTexts& t : kTexts) {
        if (t.kind != kind) continue;
        l_keplet->setText(ui::qs(t.formula));
        l_valtozik->setText(ui::qs(t.changes));
        l_szam->setText(ui::qs(t.number));
        // The test looks at the first character: an empty text hides the label together with its
        // field.
        l_szam->setVisible(*t.number != 0);
        e_szam->setVisible(*t.number != 0);
    }
    const bool multiplier = BulkMode(kind) >= 0;
    l_datum->setText(ui::qs(multiplier ? " Mikortól lesz érvényes: " : " Érvényesség kelte:"));
    // The condition on the present discount belongs to Commission alone; runChange reads the field
    // under the same test.
    l_most->setVisible(kind == BulkPriceKind::Commission);
    e_most->setVisible(kind == BulkPriceKind::Commission);
    l_valtozik->setVisible(multiplier);
    // The choice of which prices to take belongs to the list, so ShowList turns these back on.
    for (QRadioButton* rb : {rb_aktualis, rb_datumtol, rb_minden}) rb->setVisible(false);
    ClearConditions();
    l_darab->clear();
    gauge->setValue(0);
    // Stays hidden until runChange starts the work.
    gauge->hide();
    show();
}

void PriceSpecPanel::ShowList() {
    list_ = true;
    l_keplet->setText(ui::qs("Árlista"));
    for (QWidget* w : std::initializer_list<QWidget*>{l_valtozik, l_szam, e_szam, l_most, e_most})
        w->setVisible(false);
    l_datum->setText(ui::qs("Érvényesség kelte:"));
    for (QRadioButton* rb : {rb_aktualis, rb_datumtol, rb_minden}) rb->setVisible(true);
    // Sets the default again at each opening, so a choice made for an earlier list doesn't carry
    // over.
    rb_datumtol->setChecked(true);
    ClearConditions();
    l_darab->clear();
    gauge->hide();
    show();
}

// The date goes back to today rather than to empty, because Start refuses to go on without a valid
// day. The radios keep their state.
void PriceSpecPanel::ClearConditions() {
    for (QLineEdit* edit : {e_csoport, e_kodtol, e_kodig, e_szam, e_most}) edit->clear();
    e_datum->setText(ui::qs(core::TodayText()));
}

// Article codes are raised to upper case, so "ab12" selects from "AB12"; the group list is passed
// on as typed.
PriceSelection PriceSpecPanel::selection() const {
    return {ui::utf8(e_csoport->text()), text::toUpper(ui::utf8(e_kodtol->text())),
            text::toUpper(ui::utf8(e_kodig->text()))};
}

void PriceSpecPanel::pickGroup() {
    if (!core::PickFromTable(td_, "SZ_ACSOP1", {}, "", false, "", "")) return;
    // Appends to what the field already holds. The field can also be typed into here, with commas
    // between the codes.
    e_csoport->setText(
        ui::qs(AppendGroupCode(ui::utf8(e_csoport->text()), core::PickedValue(td_))));
}

void PriceSpecPanel::pickArticle(QLineEdit* edit) {
    std::string code = ui::utf8(edit->text());
    if (core::PickArticle(td_, code)) edit->setText(ui::qs(code));
}

// The day is checked for both tasks, so the list needs a valid one even when the current prices or
// all prices are chosen.
void PriceSpecPanel::Start() {
    const std::string day = text::trim(ui::utf8(e_datum->text()));
    if (!core::IsValidDateText(day, true)) {
        ui::takeFocus(e_datum);
        return;
    }
    if (list_)
        printList();
    else
        runChange();
}

void PriceSpecPanel::runChange() {
    BulkPriceChange change;
    change.Selection = selection();
    change.Day = text::trim(ui::utf8(e_datum->text()));
    change.Kind = kind_;
    change.Krb = IsKrbEdition(td_);
    const std::optional<double> number = ReadBulkNumber(kind_, ui::utf8(e_szam->text()));
    // No value means that the text couldn't be read for this kind. The return comes before
    // onRunning, so the owner isn't told of a run that never starts.
    if (!number) {
        core::showUserMessage("Nem jó szorzószám");
        ui::takeFocus(e_szam);
        return;
    }
    change.Number = *number;
    // A blank field leaves CurrentDiscount as it was constructed, so a typed 0 is a condition and
    // an empty field is none.
    if (kind_ == BulkPriceKind::Commission && !text::trim(ui::utf8(e_most->text())).empty())
        change.CurrentDiscount = core::ParseNumberDef(ui::utf8(e_most->text()), 0);
    if (onRunning) onRunning(true);
    // Sends onRunning(false) when the function is left, also by an exception, so the owner isn't
    // stuck in the running state. It fires after closePanel, so onClosed comes first; an onClosed
    // handler must not destroy the panel, which this guard still reads.
    struct Attach {
        PriceSpecPanel* panel;
        ~Attach() {
            if (panel->onRunning) panel->onRunning(false);
        }
    } attach{this};
    gauge->setValue(0);
    gauge->show();
    RunBulkPriceChange(
        td_, rows_, change,
        [this](int count) { l_darab->setText(ui::qs(BulkCountText(kind_, count))); },
        [this](int done, int total) {
            gauge->setMaximum(total);
            gauge->setValue(done);
            // Events are handled at steps 10, 20, 30 and so on, which lets the gauge and the count
            // repaint while the loop holds the thread.
            if (done % 10 == 0) QApplication::processEvents();
        });
    gauge->hide();
    closePanel();
}

void PriceSpecPanel::printList() {
    // Created at the first list and kept for later ones; Open gives it the new conditions.
    if (!priceList_) priceList_ = std::make_unique<Tqrarlista>(td_);
    // FromDate is the fallback, so it also applies if none of the radios is checked. The date is
    // passed to Open with each choice.
    const PriceListChoice choice = rb_aktualis->isChecked() ? PriceListChoice::Current
                                   : rb_minden->isChecked() ? PriceListChoice::All
                                                            : PriceListChoice::FromDate;
    priceList_->Open(choice, selection(), text::trim(ui::utf8(e_datum->text())));
    priceList_->Preview();
    closePanel();
}

// Common end of a cancel, a finished change and a printed list. The panel is hidden before the
// callback, so the owner finds it already out of view.
void PriceSpecPanel::closePanel() {
    hide();
    if (onClosed) onClosed();
}

}  // namespace zerib::masterdata
