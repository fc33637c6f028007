/*
 * Lists the document locks that td's helpers select by a date limit and releases them, the current
 * row or the whole list. The constructor lays out the controls, FormCreate attaches the query and
 * the handlers, and FormShow starts with today's date. Every change of date or order ends in
 * RefreshList, the one place that reopens q_foglalt. Both release buttons ask first, then run
 * ReleaseCurrentDoc through releaseThenRefresh, so the list is read again whether the release
 * succeeds or throws.
 */
#include "antifoglalfm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/ui/getdatumfm.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::core {

namespace {

// Choice 0 is the first answer offered. The function serves the form's own questions and is also
// handed to ReleaseLockListRow as its way of asking.
bool firstButton(const std::string& question) {
    return AskChoice(question) == 0;
}

}  // namespace

Tantifoglalfm::Tantifoglalfm(Td& td)
    : ui::Form("antifoglalfm"), td_(td), q_foglalt(td.db1, "q_foglalt"), ds_foglalt(this) {
    setCaption("Foglalt és beragadt bizonylatok felszabadítása");
    ui::FormBuilder build(*this);

    auto* top = new QHBoxLayout;
    top->addWidget(build.label("l_datum", "Bizonylat kelte kisebb, mint:"));
    e_datum = build.edit("e_datum");
    e_datum->setMaximumWidth(100);
    top->addWidget(e_datum);
    b_naptar = build.button("b_naptar", "Naptár");
    top->addWidget(b_naptar);
    top->addStretch();
    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend");
    rg_sorrend->setTitle(QString::fromUtf8(" Sorrend "));
    // RefreshList casts the item index straight to LockListOrder, so the order of these captions
    // has to follow the values of that enum.
    rg_sorrend->setItems({"Típus, bizonylat", "Bizonylat kelte"}, 2);
    rg_sorrend->setItemIndex(0);
    top->addWidget(rg_sorrend);
    build.column()->addLayout(top);

    auto* search = new QHBoxLayout;
    search->addWidget(build.label("l_tipus", "Típus:"));
    e_tipus = build.edit("e_tipus", {ui::CharCase::Upper});
    e_tipus->setMaximumWidth(60);
    search->addWidget(e_tipus);
    search->addWidget(build.label("l_bizonylat", "Bizonylat:"));
    e_bizonylat = build.edit("e_bizonylat", {ui::CharCase::Upper});
    e_bizonylat->setMaximumWidth(100);
    search->addWidget(e_bizonylat);
    search->addStretch();
    l_darab = build.label("l_darab", "");
    search->addWidget(l_darab);
    build.column()->addLayout(search);

    DBGrid1 = build.grid("DBGrid1", &ds_foglalt,
                         {{"TIPUS", "Típus", 50},
                          {"BIZONYLAT", "Bizonylat", 80},
                          {"VERZIO", "#", 30},
                          {"AKTIV", "Élő", 35},
                          {"BIZKELT", "Bizkelt", 85},
                          {"UGYFELNEV", "Ügyfél neve", 260}},
                         true);
    build.column()->addWidget(DBGrid1, 1);

    cb_torol = build.make<QCheckBox>("cb_torol");
    cb_torol->setText(QString::fromUtf8(" Átmeneti bizonylatot töröljük"));
    cb_aktival = build.make<QCheckBox>("cb_aktival");
    cb_aktival->setText(QString::fromUtf8(" Inaktív bizonylatot aktiváljuk"));
    // Reactivation starts ticked and deletion unticked, so a release with untouched options passes
    // reactivateInactive true and deleteTemporary false.
    cb_aktival->setChecked(true);
    build.buttonBar({cb_torol, cb_aktival}, false)->addStretch();

    b_felszabadit = build.button("b_felszabadit", "Felszabaditja az aktuális tételt");
    b_mindet = build.button("b_mindet", "Minden tételt felszabadit");
    b_vissza = build.button("b_vissza", "&Vissza");
    QHBoxLayout* buttons = build.buttonBar({b_felszabadit, b_mindet}, false);
    buttons->addStretch();
    buttons->addWidget(b_vissza);
    resize(640, 480);
}

void Tantifoglalfm::FormCreate() {
    ds_foglalt.setDataSet(&q_foglalt);
    ui::onClick(b_felszabadit, [this](QObject*) { b_felszabaditClick(); });
    ui::onDblClick(DBGrid1, [this](QObject*) { b_felszabaditClick(); });
    ui::onClick(b_mindet, [this](QObject*) { b_mindetClick(); });
    ui::onClick(b_naptar, [this](QObject*) { b_naptarClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    // The date takes effect on leaving the field, not on each keystroke: RefreshList writes the
    // text back into e_datum and would disturb a half-typed date.
    ui::onExit(e_datum, [this](QObject*, QWidget*) { RefreshList(); });
    rg_sorrend->setOnClick([this](QObject*) { RefreshList(); });
    // textEdited comes only from the user's typing, not from setText. An exception must not leave
    // a slot through Qt's signal code, hence runGuarded.
    QObject::connect(e_tipus, &QLineEdit::textEdited, this,
                     [this] { ui::runGuarded([this] { locateTyped(e_tipus, "TIPUS"); }); });
    QObject::connect(e_bizonylat, &QLineEdit::textEdited, this,
                     [this] { ui::runGuarded([this] { locateTyped(e_bizonylat, "BIZONYLAT"); }); });
    setBackButton(b_vissza);
}

// Each showing starts again from today's date, whatever limit was typed before.
void Tantifoglalfm::FormShow() {
    e_datum->setText(ui::qs(TodayText()));
    RefreshList();
}

void Tantifoglalfm::RefreshList() {
    // The limit is written back to the field so that the user sees the value the query really
    // gets.
    const std::string dateLimit = lockListDateLimit(ui::utf8(e_datum->text()));
    e_datum->setText(ui::qs(dateLimit));
    // The key of the current row is copied before the query is configured and reopened, since its
    // fields cannot be read from the old result afterwards. If that row has been released, Locate
    // finds nothing and its result is ignored.
    std::vector<db::Value> current;
    if (q_foglalt.Active() && !q_foglalt.IsEmpty())
        for (const char* field : {"TIPUS", "BIZONYLAT", "VERZIO"})
            current.push_back(q_foglalt.FieldByName(field).value());
    configureLockList(q_foglalt, static_cast<LockListOrder>(rg_sorrend->itemIndex()));
    Td::OpenQueryParams(q_foglalt, {"bizkelt"}, false, {db::Value(dateLimit)});
    if (!current.empty()) q_foglalt.Locate("TIPUS;BIZONYLAT;VERZIO", current);
    l_darab->setText(ui::qs(std::to_string(q_foglalt.RecordCount()) + " db bizonylat"));
    b_felszabadit->setEnabled(!q_foglalt.IsEmpty());
    b_mindet->setEnabled(!q_foglalt.IsEmpty());
}

// Matches on a partial, case-insensitive key, so the cursor can move while the text is still
// incomplete. The result is dropped: no match gives no message.
void Tantifoglalfm::locateTyped(QLineEdit* edit, const char* field) {
    db::LocateOptions options;
    options.caseInsensitive = true;
    options.partialKey = true;
    q_foglalt.Locate(field, ui::utf8(edit->text()), options);
}

bool Tantifoglalfm::dateLimitValid() const {
    return IsValidDateText(ui::utf8(e_datum->text()), true);
}

// Guards itself against a closed or empty list because it is public. It does not refresh:
// b_mindetClick calls it inside a loop over q_foglalt, and reopening the query there would break
// the walk.
void Tantifoglalfm::ReleaseCurrentDoc() {
    if (!q_foglalt.Active() || q_foglalt.IsEmpty()) return;
    ReleaseOptions options;
    options.deleteTemporary = cb_torol->isChecked();
    options.reactivateInactive = cb_aktival->isChecked();
    ReleaseLockListRow(td_, lockListRow(q_foglalt), options, firstButton);
}

void Tantifoglalfm::releaseThenRefresh(const std::function<void()>& release) {
    try {
        release();
    } catch (...) {
        // What was released before the failure leaves the list.
        RefreshList();
        // The bare throw passes the original exception on with its type, after the list has been
        // read again.
        throw;
    }
    RefreshList();
}

void Tantifoglalfm::b_felszabaditClick() {
    // The empty check is needed although the button is disabled for an empty list, because a
    // double click on the grid also arrives here.
    if (!dateLimitValid() || q_foglalt.IsEmpty()) return;
    if (!firstButton(releaseRowQuestion(lockListRow(q_foglalt)))) return;
    releaseThenRefresh([this] { ReleaseCurrentDoc(); });
}

void Tantifoglalfm::b_mindetClick() {
    if (!dateLimitValid()) return;
    // Taken once, so the limit named in the question is the one the loop applies. The lambda may
    // capture it by reference because releaseThenRefresh runs it before returning.
    const std::string dateLimit = lockListDateLimit(ui::utf8(e_datum->text()));
    if (!firstButton(releaseAllQuestion(dateLimit))) return;
    releaseThenRefresh([this, &dateLimit] {
        // Keeps the grid from following the cursor row by row. Each DisableControls needs its
        // EnableControls on the failing path too, or the grid would stay detached.
        q_foglalt.DisableControls();
        try {
            // Dates are compared as text, which is right only while both sides put the year first
            // and have fixed widths. A row dated exactly on the limit is passed over.
            for (q_foglalt.First(); !q_foglalt.Eof(); q_foglalt.Next())
                if (q_foglalt.FieldByName("BIZKELT").AsString() < dateLimit) ReleaseCurrentDoc();
        } catch (...) {
            q_foglalt.EnableControls();
            throw;
        }
        q_foglalt.EnableControls();
    });
}

void Tantifoglalfm::b_naptarClick() {
    e_datum->setText(ui::qs(PickDate(ui::utf8(e_datum->text()))));
    // Setting the text in code does not count as leaving the field, so the list is reread here.
    RefreshList();
}

}  // namespace zerib::core
