/*
 * Runs a browse-and-edit screen over one list query, where the current row fills an entry panel
 * and Mode decides which controls respond. FormCreate wires the events, then FormShow loads the
 * code lists, enters Browse and runs the filter for the first time. Adding and changing both end
 * in b_tarolClick, which reads the panel, checks it, stores it, reloads the list and returns to
 * the stored row. The combos show texts only, so their codes live in parallel vectors that codeOf
 * and chooseCode translate by index.
 */
#include "finance/ui/ktgfixfm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/docroutinesui.h"
#include "core/usermessage.h"
#include "finance/ktgfix.h"
#include "masterdata/torzs.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

// The code of the combo's item, or empty when none is chosen.
std::string codeOf(const QComboBox* combo, const std::vector<std::string>& codes) {
    // Qt gives -1 when nothing is chosen, and the upper bound covers a combo whose code vector has
    // not been filled yet.
    const int i = combo->currentIndex();
    return i >= 0 && i < static_cast<int>(codes.size()) ? codes[i] : std::string();
}

// Selects the item whose code equals the trimmed one. A code that is not in the list leaves the
// combo at -1, which codeOf later reads back as an empty code.
void chooseCode(QComboBox* combo, const std::vector<std::string>& codes, const std::string& code) {
    const auto it = std::find(codes.begin(), codes.end(), text::trim(code));
    combo->setCurrentIndex(it == codes.end() ? -1 : static_cast<int>(it - codes.begin()));
}

}  // namespace

// The queries take td.db1 from the parameter because td_ is declared after them and is not yet
// bound when they are built.
Tktgfixfm::Tktgfixfm(core::Td& td)
    : ui::Form("ktgfixfm"),
      q_forgfej(td.db1, "q_forgfej"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_sz_ntip(td.db1, "q_sz_ntip"),
      q_sz_deviza(td.db1, "q_sz_deviza"),
      td_(td),
      ds_forgfej(this) {
    setCaption(kKtgfixCaption);
    ui::FormBuilder build(*this);
    l_state = build.label("l_state", "");
    b_vissza = build.button("b_vissza", "&Vissza");
    b_uj = build.button("b_uj", "&Új tétel");
    b_mod = build.button("b_mod", "&Módosítás");
    b_tarol = build.button("b_tarol", "&Tárolás");
    b_megsem = build.button("b_megsem", "&Elvetés");
    build.buttonBar({l_state, b_vissza, b_uj, b_mod, b_tarol, b_megsem}, false)->addStretch();

    cbx_sz_biztip = build.make<QComboBox>("cbx_sz_biztip");
    e_szamlaszam = build.edit("e_szamlaszam");
    e_ugyfelnev = build.edit("e_ugyfelnev");
    cbx_ntipus = build.make<QComboBox>("cbx_ntipus");
    e_aktiv = build.edit("e_aktiv", {ui::CharCase::Upper});
    e_aktiv->setMaxLength(1);
    e_aktiv->setMaximumWidth(40);
    b_aktiv = build.button("b_aktiv", "IN");
    cbx_devizanem = build.make<QComboBox>("cbx_devizanem");
    build.row("Label1", " Számla típus:", cbx_sz_biztip);
    build.row("Label2", " Számlaszám:", e_szamlaszam);
    build.row("Label3", " Megnevezés", e_ugyfelnev);
    build.row("Label4", " Naplótípus", cbx_ntipus);
    build.row("Label5", " Aktív? (I/N)", build.inLine("p_aktiv", {e_aktiv, b_aktiv}));
    build.row("Label6", " Devizanem", cbx_devizanem);

    cbx_tipus_szur = build.make<QComboBox>("cbx_tipus_szur");
    b_keres = build.button("b_keres", "Szűrés");
    l_db = build.label("l_db", "");
    e_szamlakeres = build.edit("e_szamlakeres");
    build
        .buttonBar({build.label("Label7", " Számla típus:"), cbx_tipus_szur, b_keres, l_db,
                    build.label("Label8", " számlaszám keresés:"), e_szamlakeres},
                   false)
        ->addStretch();
    ds_forgfej.setDataSet(&q_forgfej);
    DBGrid1 = build.grid("DBGrid1", &ds_forgfej,
                         {{"TIPUS", "Típus", 50},
                          {"SZAMLASZAM", "Számlaszám", 110},
                          {"UGYFELNEV", "Megnevezés", 250},
                          {"NTIPUS", "Napló típus", 70},
                          {"AKTIV", "Aktív?", 50}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    setBackButton(b_vissza);
}

Tktgfixfm::~Tktgfixfm() = default;

void Tktgfixfm::FormCreate() {
    // The entry panel's controls switch with the mode as one group.
    modes_.whileEntering({cbx_sz_biztip, e_szamlaszam, e_ugyfelnev, cbx_ntipus, e_aktiv, b_aktiv,
                          cbx_devizanem, b_tarol, b_megsem});
    modes_.whileBrowsing({DBGrid1, b_uj, b_mod, cbx_tipus_szur, b_keres, e_szamlakeres});
    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_keres, [this](QObject*) { b_keresClick(); });
    // The button steps the letter within "IN", so the field can be set without typing.
    ui::onClick(b_aktiv, [this](QObject*) {
        e_aktiv->setText(ui::qs(core::NextInCycle(ui::editText(e_aktiv), "IN")));
    });
    // Qt emits activated for a user's choice only, so filling this combo in FormShow does not
    // start a search.
    QObject::connect(cbx_tipus_szur, &QComboBox::activated, this, [this] { b_keresClick(); });
    QObject::connect(e_szamlakeres, &QLineEdit::textChanged, this,
                     [this] { e_szamlakeresChange(); });
    ui::chainEntryFields(
        {cbx_sz_biztip, e_szamlaszam, e_ugyfelnev, cbx_ntipus, e_aktiv, cbx_devizanem},
        [this] { b_megsemClick(); });
    // Runs on every opening of the list, so the count and the change button follow each new
    // filter. The button needs both Browse mode and a row to change.
    q_forgfej.AfterOpen = [this](db::Dataset& list) {
        b_mod->setEnabled(Mode == core::EditMode::Browse && !list.IsEmpty());
        l_db->setText(ui::qs(std::to_string(list.RecordCount()) + " db."));
    };
    // While browsing, the panel follows the list. In an entry mode the check keeps a cursor move
    // from overwriting what the user has typed.
    q_forgfej.AfterScroll = [this](db::Dataset&) {
        if (Mode == core::EditMode::Browse) fillEntry();
    };
}

void Tktgfixfm::FormShow() {
    e_szamlaszam->setMaxLength(td_.DocNumberWidth);
    const std::pair<db::Query*, const char*> codeLists[] = {{&q_sz_biztip, kq_ktgfix_biztip},
                                                            {&q_sz_ntip, kq_ktgfix_ntip},
                                                            {&q_sz_deviza, kq_ktgfix_deviza}};
    // Each list is closed first because the form can be shown again, and it has to be open before
    // the combos below are filled from it.
    for (const auto& [query, sql] : codeLists) {
        query->Close();
        query->SQL().Assign({sql});
        query->Open();
    }
    core::FillComboFromQuery(cbx_sz_biztip, q_sz_biztip, biztipCodes_, false, "KOD", false);
    // The type query feeds two combos with separate code vectors, because the filter's items are
    // offset by one from those of the entry combo; clearEntry relies on that.
    core::FillComboFromQuery(cbx_tipus_szur, q_sz_biztip, szurCodes_, true, "KOD", false);
    core::FillComboFromQuery(cbx_ntipus, q_sz_ntip, ntipCodes_, true, "KOD", false);
    core::FillComboFromQuery(cbx_devizanem, q_sz_deviza, devizaCodes_, false, "KOD", false);
    if (e_aktiv->text().isEmpty()) e_aktiv->setText("I");
    // Browse has to be set before the search, since the AfterOpen and AfterScroll handlers do
    // their work in that mode only.
    setMode(core::EditMode::Browse);
    b_keresClick();
}

void Tktgfixfm::FormClose(ui::CloseAction&) {
    for (db::Query* q : {&q_sz_biztip, &q_sz_ntip, &q_sz_deviza, &q_forgfej}) q->Close();
}

void Tktgfixfm::setMode(core::EditMode mode) {
    Mode = mode;
    l_state->setText(ui::qs(core::ModeCaption(core::EditModeText(mode))));
    // The group switch comes first and the lines below narrow it for single controls; in the
    // reverse order it would switch the type combo back on during a change.
    modes_.apply(core::IsEntryMode(mode));
    // A changed account keeps its type: the change addresses the row by it.
    if (mode == core::EditMode::Update) cbx_sz_biztip->setEnabled(false);
    if (mode == core::EditMode::Browse) b_mod->setEnabled(!q_forgfej.IsEmpty());
}

// Prepares the panel for a new account. The active flag and the currency are left alone, so a new
// entry starts with the values last shown.
void Tktgfixfm::clearEntry() {
    e_szamlaszam->clear();
    e_ugyfelnev->clear();
    cbx_ntipus->setCurrentIndex(-1);
    // Takes the type over from the filter, whose list has one more item in front: filter index 3
    // becomes type index 2, and index 0 becomes -1, no type chosen.
    cbx_sz_biztip->setCurrentIndex(cbx_tipus_szur->currentIndex() - 1);
}

// Copies the current row into the panel; a closed or empty list clears it instead, so no values of
// an earlier row stay behind.
void Tktgfixfm::fillEntry() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) {
        clearEntry();
        return;
    }
    e_szamlaszam->setText(ui::qs(q_forgfej.FieldByName("SZAMLASZAM").AsString()));
    e_ugyfelnev->setText(ui::qs(q_forgfej.FieldByName("UGYFELNEV").AsString()));
    e_aktiv->setText(ui::qs(q_forgfej.FieldByName("AKTIV").AsString()));
    chooseCode(cbx_sz_biztip, biztipCodes_, q_forgfej.FieldByName("TIPUS").AsString());
    chooseCode(cbx_ntipus, ntipCodes_, q_forgfej.FieldByName("NTIPUS").AsString());
    chooseCode(cbx_devizanem, devizaCodes_, q_forgfej.FieldByName("DEVIZANEM").AsString());
}

// BIZONYLAT comes from the list's current row, and only for a change. The grid is among the
// browsing controls, so that row is still the one being edited; a new account passes an empty
// value.
KtgfixAccount Tktgfixfm::readEntry() const {
    const bool changing = Mode == core::EditMode::Update;
    return {codeOf(cbx_sz_biztip, biztipCodes_),
            changing ? q_forgfej.FieldByName("BIZONYLAT").AsString() : std::string(),
            ui::editText(e_szamlaszam),
            ui::editText(e_ugyfelnev),
            codeOf(cbx_ntipus, ntipCodes_),
            ui::editText(e_aktiv),
            codeOf(cbx_devizanem, devizaCodes_)};
}

void Tktgfixfm::b_ujClick() {
    if (Mode != core::EditMode::Browse) return;
    clearEntry();
    setMode(core::EditMode::Insert);
    e_szamlaszam->setFocus();
}

void Tktgfixfm::b_modClick() {
    if (Mode != core::EditMode::Browse || q_forgfej.IsEmpty()) return;
    // Refilled before the mode changes, so that editing starts from the row's stored values.
    fillEntry();
    setMode(core::EditMode::Update);
    e_szamlaszam->setFocus();
}

void Tktgfixfm::b_tarolClick() {
    if (!core::IsEntryMode(Mode)) return;
    const KtgfixAccount account = readEntry();
    // With errors the form stays in its entry mode and keeps the typed values, so the user can
    // correct them and store again.
    if (const core::CollectedErrors errors = CheckKtgfixAccount(account); !errors.empty()) {
        core::showUserMessage(errors.message());
        return;
    }
    const std::string number = StoreKtgfixAccount(td_, Mode, account);
    // Browse comes before the reload so that the list's handlers refresh the button and the panel.
    // The reload loses the position, hence the search by type and by the number that storing
    // returned.
    setMode(core::EditMode::Browse);
    b_keresClick();
    LocateKtgfixAccount(q_forgfej, account.Tipus, number);
}

// Drops the typed values and shows the current row again, for a new account as well as for a
// changed one.
void Tktgfixfm::b_megsemClick() {
    if (Mode == core::EditMode::Insert) clearEntry();
    setMode(core::EditMode::Browse);
    fillEntry();
}

void Tktgfixfm::b_keresClick() {
    OpenKtgfixList(td_, q_forgfej, codeOf(cbx_tipus_szur, szurCodes_));
    // Called here too because a filter without hits has to clear the panel.
    fillEntry();
}

// Runs on each change of the text and only moves within the open list; the filter and the row
// count stay as they are.
void Tktgfixfm::e_szamlakeresChange() {
    if (q_forgfej.Active())
        masterdata::LocateLongestPrefix(q_forgfej, "SZAMLASZAM",
                                        text::trim(ui::editText(e_szamlakeres)));
}

}  // namespace zerib::finance
