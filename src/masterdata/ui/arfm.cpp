/*
 * Builds the form that changes the prices of a group of articles and holds its conditions: article
 * selection, validity days and customer group. The constructor lays out the widgets; FormShow then
 * sets defaults and applies rights, and FormClose gives back the price form's controls that
 * showing had suspended. The pick buttons fill the edits, and selection() packs the three article
 * conditions for counting, running, listing, exporting and deleting. Picking an article group also
 * appends its margins to two further fields, so these have to change together with the group
 * field.
 */
#include "masterdata/ui/arfm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/getdatumfm.h"
#include "masterdata/artorzs.h"
#include "masterdata/ui/artorzsfm.h"
#include "masterdata/ui/qr_arlistanap.h"
#include "platform/db/dataset.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::masterdata {

namespace {

// Stands in the read-only customer group field while no group is picked. ListDay passes the
// field's text on as it is, so this is a value as well as a caption.
constexpr const char* kAnyCustomer = "AKÁRKI";

}  // namespace

// The builder adds to one column, so the order of these calls is the order on the screen.
// buildLines also creates the margin edits, which pickGroup and ClearConditions use without a null
// check.
Tarfm::Tarfm(core::Td& td) : ui::Form("arfm"), td_(td), q_lista(td.db1, "q_lista") {
    setCaption("Árváltozások (csoportos)");
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    buildMenu();
    ui::FormBuilder build(*this);
    buildSelection(build);
    buildDates(build);
    buildLines(build);
    gauge = build.make<QProgressBar>("gauge");
    build.column()->addWidget(gauge);
    l_eredmeny = build.label("l_eredmeny", "");
    build.column()->addWidget(l_eredmeny);
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_vissza});
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
    // findChildren sees just the edits that exist by now, so this has to follow the build steps;
    // an edit created later would miss the key handling.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) ui::moveFocusWithKeys(edit);
}

// The header only forward-declares Tqrartorles, and unique_ptr needs the complete type to delete
// dayList_, so the destructor can't be left to the header.
Tarfm::~Tarfm() = default;

void Tarfm::buildMenu() {
    ui::addItem(almenu, "Indul1", "Indul", [this](QObject*) { Run(); });
    QMenu* list = ui::addSubmenu(almenu, "Lista1", "Lista");
    ui::addItem(list, "Adottnapiarlistakepernyore1", "Adott napi árlista képernyőre",
                [this](QObject*) { ListDay(); });
    ui::addItem(list, "Adottnapiarlistatablazatba1", "Adott napi árlista táblázatba",
                [this](QObject*) { ExportDay(); });
    ui::addItem(almenu, "Amegadottnapiaraktorlese1", "A megadott napi árak törlése",
                [this](QObject*) { DeleteDay(); });
    ui::addItem(almenu, "Feltetelektorlese1", "Feltételek törlése",
                [this](QObject*) { ClearConditions(); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

void Tarfm::buildSelection(ui::FormBuilder& build) {
    build.column()->addWidget(build.label("l_termekek", "A termékek, amelyek ára változni fog"));
    auto* grid = new QGridLayout;
    e_csoport = build.edit("e_csoport");
    // Codes enter through pickGroup, which adds the margins in the same step; a typed code would
    // have no entry in the margin fields.
    e_csoport->setReadOnly(true);
    b_csoport = build.button("b_csoport", "?");
    grid->addWidget(build.label("l_csoport", "Árucsoportok:"), 0, 0);
    grid->addWidget(e_csoport, 0, 1);
    grid->addWidget(b_csoport, 0, 2);
    e_kodtol = build.edit("e_kodtol");
    b_kodtol = build.button("b_kodtol", "?");
    e_kodig = build.edit("e_kodig");
    b_kodig = build.button("b_kodig", "?");
    grid->addWidget(build.label("l_kodtol", "Cikkszám -tól:"), 1, 0);
    grid->addWidget(e_kodtol, 1, 1);
    grid->addWidget(b_kodtol, 1, 2);
    grid->addWidget(build.label("l_kodig", "Cikkszám -ig:"), 2, 0);
    grid->addWidget(e_kodig, 2, 1);
    grid->addWidget(b_kodig, 2, 2);
    b_megszamol = build.button("b_megszamol", "<-- Megszámol");
    l_darab = build.label("l_darab", "");
    grid->addWidget(b_megszamol, 3, 1);
    grid->addWidget(l_darab, 3, 2);
    build.column()->addLayout(grid);
    ui::onClick(b_csoport, [this](QObject*) { pickGroup(); });
    ui::onClick(b_kodtol, [this](QObject*) { pickArticle(e_kodtol); });
    ui::onClick(b_kodig, [this](QObject*) { pickArticle(e_kodig); });
    ui::onClick(b_megszamol, [this](QObject*) { CountArticles(); });
}

void Tarfm::buildDates(ui::FormBuilder& build) {
    build.column()->addWidget(build.label("l_mikortol", "Az új ár mikortól lesz érvényes: "));
    e_datum = build.edit("e_datum");
    b_naptar = build.button("b_naptar", "Naptár");
    build.buttonBar({build.label("l_datum", " Érvényesség kelte:"), e_datum, b_naptar}, false);
    e_vege = build.edit("e_vege");
    b_naptar2 = build.button("b_naptar2", "Naptár");
    build.buttonBar({build.label("l_vege", " Érvényesség vége:"), e_vege, b_naptar2,
                     build.label("l_vegemegj", "Ezen a napon még érvényes")},
                    false);
    cb_felulir = build.make<QCheckBox>("cb_felulir");
    cb_felulir->setText("Ha van már aznapi árváltozása, azt felülírjuk");
    build.column()->addWidget(cb_felulir);
    l_ugyfel = build.label("l_ugyfel", " Ügyfélcsoport:");
    e_ugyfel = build.edit("e_ugyfel");
    e_ugyfel->setReadOnly(true);
    b_ugyfel = build.button("b_ugyfel", "?");
    build.buttonBar({l_ugyfel, e_ugyfel, b_ugyfel}, false);
    cb_akcios = build.make<QCheckBox>("cb_akcios");
    cb_akcios->setText(" Akciós termékek eladási ára nem változik");
    ui::setHint(cb_akcios, "szorzószám < 1");
    build.column()->addWidget(cb_akcios);
    ui::onClick(b_naptar, [this](QObject*) {
        e_datum->setText(ui::qs(core::PickDate(ui::editText(e_datum))));
    });
    ui::onClick(b_naptar2, [this](QObject*) {
        e_vege->setText(ui::qs(core::PickDate(ui::editText(e_vege))));
    });
    ui::onClick(b_ugyfel, [this](QObject*) { pickCustomerGroup(); });
}

// Dates and customer group survive a close and a new show because they are filled in just when
// empty. The overwrite box is ticked again at each show, even if ClearConditions had unticked it.
void Tarfm::FormShow() {
    const bool customerGroups = PriceHasCustomerGroup(td_);
    for (QWidget* w : std::initializer_list<QWidget*>{l_ugyfel, e_ugyfel, b_ugyfel})
        w->setVisible(customerGroups);
    // readChange tests the same flag, so a tick in the hidden box has no effect.
    cb_akcios->setVisible(td_.FirmPriceMultiplier);
    if (e_datum->text().isEmpty()) e_datum->setText(ui::qs(core::TodayText()));
    if (e_ugyfel->text().isEmpty()) e_ugyfel->setText(ui::qs(kAnyCustomer));
    cb_felulir->setChecked(true);
    applyVezerlo();
    // The price form's rows are written through by the run: its controls wait meanwhile.
    if (!detached_) {
        priceForm().Rows().DisableControls();
        detached_ = true;
    }
}

void Tarfm::FormClose(ui::CloseAction&) {
    // detached_ pairs the two calls: repeated shows suspend the controls once, and a close with
    // nothing suspended resumes nothing.
    if (detached_) {
        priceForm().Rows().EnableControls();
        detached_ = false;
    }
}

// The cast is to a reference, so a form of another class throws std::bad_cast rather than giving
// null, and callers use the result unchecked.
Tartorzsfm& Tarfm::priceForm() {
    return dynamic_cast<Tartorzsfm&>(core::FormOfClass(td_, "Tartorzsfm"));
}

PriceSelection Tarfm::selection() const {
    return {ui::editText(e_csoport), ui::editText(e_kodtol), ui::editText(e_kodig)};
}

void Tarfm::pickGroup() {
    if (!core::PickFromTable(td_, "SZ_ACSOP1", {}, "", false, "", "")) return;
    const std::string code = text::trim(core::PickedValue(td_));
    const std::string groups = ui::editText(e_csoport);
    // An unchanged text means that no code was added. The margins are then skipped too, which
    // keeps the three fields in step.
    const std::string appended = AppendGroupCode(groups, code);
    if (appended != groups) {
        e_csoport->setText(ui::qs(appended));
        const db::Dataset* row = core::PickedRow(td_);
        const auto margin = [row](const char* column) {
            const db::Field* f = row ? row->FindField(column) : nullptr;
            return text::formatFloat("##0.##", f ? f->AsFloat() : 0.0);
        };
        // An entry is the code, a colon, the margin and a comma: group 12 with an ARRES of 25
        // appends "12:25,". If the row or the column is missing, the margin counts as 0 and
        // "12:0," is appended.
        e_arres->setText(e_arres->text() + ui::qs(code + ":" + margin("ARRES") + ","));
        e_arresk->setText(e_arresk->text() + ui::qs(code + ":" + margin("ARRESK") + ","));
    }
    CountArticles();
}

void Tarfm::pickArticle(QLineEdit* edit) {
    std::string code = ui::editText(edit);
    // The field takes the code over just when the pick succeeds, so a cancelled pick leaves the
    // typed text alone.
    if (core::PickArticle(td_, code)) edit->setText(ui::qs(code));
}

void Tarfm::pickCustomerGroup() {
    if (core::PickFromTable(td_, "SZ_UGYCSOP", {}, "", false, "", ""))
        e_ugyfel->setText(ui::qs(text::trim(core::PickedValue(td_))));
}

// Counts with the conditions as they are now. Typing another article code doesn't refresh the
// number; the button or a group pick does.
void Tarfm::CountArticles() {
    l_darab->setText(ui::qs(std::to_string(CountPriceArticles(td_, selection()))));
}

void Tarfm::ClearConditions() {
    for (QLineEdit* edit : {e_csoport, e_kodtol, e_kodig, e_arres, e_arresk, e_vege}) edit->clear();
    for (Line& line : lines_) {
        for (QLineEdit* edit : {line.value, line.percent, line.whereNow})
            if (edit) edit->clear();
        for (auto& [column, box] : line.boxes) box->setChecked(false);
        // Qt doesn't let the checked button of an exclusive group be unchecked by
        // setChecked(false), so exclusivity is lifted for that moment. Afterwards chosenLine()
        // finds nothing until the user picks a line again.
        line.radio->setAutoExclusive(false);
        line.radio->setChecked(false);
        line.radio->setAutoExclusive(true);
    }
    cb_felulir->setChecked(false);
    cb_akcios->setChecked(false);
    e_ugyfel->setText(ui::qs(kAnyCustomer));
    e_datum->setText(ui::qs(core::TodayText()));
    l_darab->clear();
}

}  // namespace zerib::masterdata
