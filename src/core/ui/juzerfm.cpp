/*
 * Builds the user form and steers its showing and closing: a grid and navigator over q_sz_juzer,
 * and below them a panel of edits for the current row. FormMayShow lets administrators in;
 * FormShow does the one-time preparation while the state is still "created", opens the query and
 * enters "browse". Each scroll of the query refills the panel, and setState decides whether the
 * panel can be typed in.
 */
#include "core/ui/juzerfm.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/juzer.h"
#include "core/menujog.h"
#include "core/recordeditorservices.h"
#include "core/usermessage.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

// No SQL is assigned and nothing is opened here; that waits for firstShow, which also needs the
// menu and the panel controls made below.
Tjuzerfm::Tjuzerfm(Td& td)
    : Form("juzerfm"),
      q_sz_juzer(td.db1, "q_sz_juzer"),
      td_(td),
      insertQuery_(td.db1, "i_sz_juzer"),
      updateQuery_(td.db1, "u_sz_juzer"),
      deleteQuery_(td.db1, "d_sz_juzer") {
    setCaption("Felhasználók és jogosultságok, jelszavak");
    buildMenu();
    ui::FormBuilder build(*this);
    ds_juzer.setDataSet(&q_sz_juzer);
    DBGrid1 = build.grid("DBGrid1", &ds_juzer,
                         {{"KOD", "Kód"},
                          {"NEV", "Bejelentkezési név"},
                          {"NEV2", "Rendes név"},
                          {"JOGOK", "Jogok"},
                          {"AKTIV", "Aktív?"}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    DBNavigator1 = build.make<ui::DBNavigator>("DBNavigator1");
    DBNavigator1->setDataSource(&ds_juzer);
    DBNavigator1->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                                     ui::NavigateButton::Next, ui::NavigateButton::Last});
    l_state = build.label("l_state", "");
    build.buttonBar({DBNavigator1, l_state}, false);
    buildPanel(build);
    b_uj = build.button("b_uj", "&Uj tétel");
    b_mod = build.button("b_mod", "&Módosítás");
    b_ok = build.button("b_ok", "&OK, tárol");
    b_megsem = build.button("b_megsem", "&Nem tárol mégsem");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_uj, b_mod, b_ok, b_megsem, b_vissza});

    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_mod, [this](QObject*) { b_modClick(); });
    ui::onClick(b_ok, [this](QObject*) { b_okClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
    ui::onClick(b_aktiv, [this](QObject*) { b_aktivClick(); });
    ui::onClick(b_penztar, [this](QObject*) { b_penztarClick(); });
    ui::onClick(b_raktar, [this](QObject*) { b_raktarClick(); });
    q_sz_juzer.AfterScroll = [this](db::Dataset&) { q_sz_juzerAfterScroll(); };
    setBackButton(b_vissza);
}

void Tjuzerfm::buildMenu() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* navigation = ui::addSubmenu(almenu, "Navigci1", "Navigáció");
    ui::addItem(navigation, "Elsttel1", "Első sor", [this](QObject*) { Elsttel1Click(); });
    ui::addItem(navigation, "Elzsor1", "Előző sor", [this](QObject*) { Elzsor1Click(); });
    ui::addItem(navigation, "Kvetkezsor1", "Következő sor",
                [this](QObject*) { Kvetkezsor1Click(); });
    ui::addItem(navigation, "Utolssor1", "Utolsó sor", [this](QObject*) { Utolssor1Click(); });
    QMenu* item = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    ui::addItem(item, "Ujfelvitel1", "Uj felvitel", [this](QObject*) { b_ujClick(); });
    ui::addItem(item, "Mdosts1", "Módosítás", [this](QObject*) { b_modClick(); });
    ui::addItem(item, "Oktrol1", "Ok, tárol", [this](QObject*) { b_okClick(); });
    ui::addItem(item, "Nemtrolmgsem1", "Nem tárol mégsem", [this](QObject*) { b_megsemClick(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    // The handler captures the form, not the item, so Mindensor is read at the click, when the
    // assignment on this line is long done.
    Mindensor = ui::addItem(settings, "Mindensor", "Minden sor látszik",
                            [this](QObject*) { MindensorClick(Mindensor); });
    Csakazaktivak = ui::addItem(settings, "Csakazaktivak", "Csak az aktívak",
                                [this](QObject*) { MindensorClick(Csakazaktivak); });
    // MindensorClick checks just the clicked item and RefreshUserList looks at Csakazaktivak
    // alone, so both items must stay in the same radio group for one to clear the other.
    ui::makeRadioItem(Mindensor, 1);
    ui::makeRadioItem(Csakazaktivak, 1);
    ui::setChecked(Mindensor, false);
    // firstShow reads this check mark for the first list, so the form starts with the active
    // users.
    ui::setChecked(Csakazaktivak, true);
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { b_visszaClick(); });
}

void Tjuzerfm::buildPanel(ui::FormBuilder& build) {
    Panel1 = build.make<QWidget>("Panel1");
    auto* grid = new QGridLayout(Panel1);
    int row = 0;
    // Lays out one row of the panel: label in column 0, edit in column 1, extra controls from
    // column 2 on. It returns every control of the row, so that the row can be hidden as a whole;
    // for E_PENZTAR that is four: the label, the edit, the button and the name label.
    const auto add = [&](const char* labelName, const char* caption, QLineEdit* edit,
                         std::initializer_list<QWidget*> extra) {
        std::vector<QWidget*> controls{build.label(labelName, caption, Panel1), edit};
        grid->addWidget(controls[0], row, 0);
        grid->addWidget(edit, row, 1);
        int column = 2;
        for (QWidget* control : extra) {
            grid->addWidget(control, row, column++);
            controls.push_back(control);
        }
        ++row;
        return controls;
    };
    const ui::EditStyle upper{ui::CharCase::Upper};
    const ui::EditStyle secret{ui::CharCase::Normal, true};
    e_kod = build.edit("e_kod", upper, Panel1);
    add("Label1", " Egyedi kód (monogram):", e_kod, {});
    e_nev = build.edit("e_nev", upper, Panel1);
    add("Label2", " Bejelentkezési név:", e_nev, {});
    E_NEV2 = build.edit("E_NEV2", {}, Panel1);
    add("Label3", " Rendes név:", E_NEV2, {});
    e_JOGOK = build.edit("e_JOGOK", upper, Panel1);
    add("Label4", " Jogosultsági kód(ok):", e_JOGOK, {});
    E_AKTIV = build.edit("E_AKTIV", upper, Panel1);
    b_aktiv = build.button("b_aktiv", "I/N", Panel1);
    add("Label5", " Aktív? (I/N):", E_AKTIV, {b_aktiv});
    E_JELSZO = build.edit("E_JELSZO", secret, Panel1);
    add("Label6", " Jelszó:", E_JELSZO, {});
    E_JELSZO2 = build.edit("E_JELSZO2", secret, Panel1);
    add("Label7", " Jelszó megerősítés:", E_JELSZO2, {});
    E_PENZTAR = build.edit("E_PENZTAR", {}, Panel1);
    b_penztar = build.button("b_penztar", " ? ", Panel1);
    il_penztar = build.label("il_penztar", "", Panel1);
    // This hint is a definition, not a help text: ShowLookupLabel parses it to learn which name to
    // show and which field of the user's row holds the code. Rewording it would leave the label
    // without its name.
    ui::setHint(il_penztar, "SZ_PENZTAR.NEV,KOD=PENZTAR", false);
    penztarControls_ =
        add("Label8", " Alapértelmezett pénztár kódja:", E_PENZTAR, {b_penztar, il_penztar});
    E_RAKTAR = build.edit("E_RAKTAR", {}, Panel1);
    b_raktar = build.button("b_raktar", " ? ", Panel1);
    il_raktar = build.label("il_raktar", "", Panel1);
    ui::setHint(il_raktar, "SZ_RAKTAR.NEV,KOD=RAKTAR", false);
    raktarControls_ =
        add("Label9", " Alapértelmezett raktár kódja:", E_RAKTAR, {b_raktar, il_raktar});
    E_EMAIL = build.edit("E_EMAIL", {}, Panel1);
    emailControls_ = add("Label10", " e-mail cím:", E_EMAIL, {});
    build.column()->addWidget(Panel1);
}

// The refusal is a message and not an exception. Passing here isn't enough to store a user, since
// b_okClick asks for the right again.
bool Tjuzerfm::FormMayShow() {
    if (MayAdministerRights(td_)) return true;
    showUserMessage(kUsersAdministratorOnly);
    return false;
}

void Tjuzerfm::FormShow() {
    // The state leaves "created" only through setState, so the preparation runs once for the form.
    // Should it throw, the state stays "created" and the next showing tries again.
    if (state_ == "created") firstShow();
    // FormClose closed the query but left its SQL, so a later showing reads the users afresh with
    // the filter last chosen.
    if (!q_sz_juzer.Active()) q_sz_juzer.Open();
    setState("browse");
    // On the first showing, a scroll raised by Open would come while the state is still "created"
    // and skip the lookup labels. This call fills them, and on later showings it also replaces
    // whatever was left in the edits.
    q_sz_juzerAfterScroll();
}

void Tjuzerfm::firstShow() {
    q_sz_juzer.Close();
    // The query serves two texts in turn. It is first opened on UserColumnsLines, so that
    // BuildDmlQueries works on an open query with the columns to be stored; only then does it get
    // the text of the list. Building the queries after the switch would make them depend on the
    // list's columns.
    q_sz_juzer.SQL().Assign(UserColumnsLines());
    q_sz_juzer.Open();
    BuildDmlQueries(q_sz_juzer, insertQuery_, updateQuery_, "KOD", deleteQuery_);
    q_sz_juzer.Close();
    // Hides the whole row of an edit whose column SZ_JUZER doesn't have. ColumnInfo also fills in
    // length, null rule and type, but only its answer whether the column exists is used.
    const auto showWhenColumn = [this](const char* column, const std::vector<QWidget*>& controls) {
        int length = 0;
        bool notNull = false;
        std::string type;
        const bool exists = td_.ColumnInfo("SZ_JUZER", column, length, notNull, type);
        for (QWidget* control : controls) control->setVisible(exists);
    };
    showWhenColumn("EMAIL", emailControls_);
    showWhenColumn("PENZTAR", penztarControls_);
    showWhenColumn("RAKTAR", raktarControls_);
    q_sz_juzer.SQL().Assign(UserListLines(Csakazaktivak->isChecked()));
}

void Tjuzerfm::FormClose(ui::CloseAction&) {
    q_sz_juzer.Close();
}

// Assigning state_ directly leaves the label and the panel behind; this method keeps the three in
// step. The panel is open in "insert" and "update" and locked in "browse".
void Tjuzerfm::setState(std::string state) {
    state_ = std::move(state);
    l_state->setText(ui::qs(state_));
    Panel1->setEnabled(state_ == "insert" || state_ == "update");
}

// Runs after each scroll and is also called directly by FormShow and b_megsemClick, so it has to
// cope with a closed or empty query: the panel is then cleared instead of showing the previous
// user.
void Tjuzerfm::q_sz_juzerAfterScroll() {
    if (!q_sz_juzer.Active() || q_sz_juzer.IsEmpty()) {
        ClearFieldEditor(*Panel1);
        return;
    }
    FillFieldEditor(q_sz_juzer, *Panel1);
    if (state_ == "created") return;
    // isHidden tells whether firstShow hid the label for want of its column. isVisible wouldn't
    // do, because it is also false as long as the window itself isn't on the screen.
    for (QLabel* label : {il_penztar, il_raktar})
        if (!label->isHidden()) ShowLookupLabel(label);
}

}  // namespace zerib::core
