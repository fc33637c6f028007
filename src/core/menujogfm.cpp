/*
 * Shows the MENUK rows in a grid where they can be edited and, in a second grid, the active users
 * whose letters match the current row's JOGOSULT. The menu list keeps its filter and its order on
 * fixed lines of the SQL text, which cb_szintChange rewrites while the query is closed. The user
 * list gets a new text with one parameter per character of the letters. Scrolling, reopening and
 * refreshing all end in q_menukAfterScroll, so the users follow the menu row. Both queries use the
 * connection of the global data module, which must exist before the form is constructed.
 */
#include "menujogfm.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::core {

namespace {

// The form's member initialisers call this, so a missing data module stops the construction before
// a query is bound to it.
Td& dataModule() {
    if (!d) throw std::logic_error("The rights editor works on the data module");
    return *d;
}

// The characters of a UTF-8 text, each as its own text.
std::vector<std::string> charactersOf(const std::string& text) {
    std::vector<std::string> out;
    // A byte of the form 10xxxxxx continues the character before it, so the inner loop lengthens
    // the piece over such bytes: "Á" (C3 81) followed by "B" gives two texts, of two bytes and
    // one. The length starts at 1, so even malformed text moves the loop on.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// The condition of the users granted by the letters: each letter a bound parameter, so any
// character (a quote, "%") is matched as itself.
std::string rightsCondition(const std::vector<std::string>& letters) {
    // No letters add no condition, and the query then lists every active user.
    if (letters.empty()) return {};
    // The parentheses keep the alternatives together: "and" binds tighter than "or", so without
    // them inactive users would match as well. For "AB" the line tests "W", then :c0 and :c1, the
    // names that setUsersQuery binds.
    std::string line = "and ( JOGOK like '%W%'";
    for (std::size_t i = 0; i < letters.size(); ++i)
        line += " or position(cast(:c" + std::to_string(i) + " as varchar(1)) in JOGOK) > 0";
    return line + ")";
}

// The text is assigned before the values are bound, because the number of parameters depends on
// the letters. Opening the query is left to the caller.
void setUsersQuery(db::Query& query, const std::string& rightLetters) {
    const std::vector<std::string> letters = charactersOf(rightLetters);
    query.SQL().Assign({"Select Nev, Nev2, Jogok", "From Sz_Juzer", "Where AKTIV = 'I'",
                        rightsCondition(letters), "order By NEV2"});
    for (std::size_t i = 0; i < letters.size(); ++i)
        query.ParamByName("c" + std::to_string(i)).SetAsString(letters[i]);
}

// The grid rows and the legend in the constructor both take their colours from here, so a change
// reaches both. A level outside 1 to 5 gives an invalid QColor.
QColor colourOfLevel(int level) {
    switch (level) {
        case 1:
            return Qt::red;
        case 2:
            return Qt::magenta;
        case 3:
            return Qt::blue;
        case 4:
            return Qt::darkGreen;
        case 5:
            return Qt::black;
        default:
            return {};
    }
}

QLabel* label(const char* caption, QWidget* parent) {
    return new QLabel(QString::fromUtf8(caption), parent);
}

}  // namespace

// The limit is cumulative: choice 3 gives "Where SORREND <= 3", which keeps levels 1 to 3. The -1
// of a combo box without a selection gives no filter, like 0. Rows with a null SORREND appear only
// in the unfiltered list, since a comparison with null is not true.
std::string menukDetailLine(int detail) {
    return detail >= 1 && detail <= 4 ? "Where SORREND <= " + std::to_string(detail) : "";
}

// The numbers are the item positions of rg_sorrend; anything but 1 and 2, including "nothing
// selected", sorts by hierarchy. The fields array in e_keresChange follows the same numbering and
// must change with it.
std::string menukOrderLine(int order) {
    switch (order) {
        case 1:
            return "order by MEGNEVEZES";
        case 2:
            return "order by FORM,MENUITEM";
        default:
            return "order by SZINT, FORM";
    }
}

// Works on a query of its own, so a form's open user list is not disturbed.
std::vector<std::string> usersGrantedBy(Td& td, const std::string& rightLetters) {
    db::Query users(td.db1);
    setUsersQuery(users, rightLetters);
    users.Open();
    std::vector<std::string> out;
    for (users.First(); !users.Eof(); users.Next())
        out.push_back(users.FieldByName("NEV").AsString());
    return out;
}

// The letter may stand anywhere in the rights ("AW" passes), but a small "w" does not count.
bool MayAdministerRights(const Td& td) {
    return td.UserRights.find('W') != std::string::npos;
}

Tmenujogfm::Tmenujogfm()
    : Form("menujogfm"),
      q_menuk(dataModule().db1, "q_menuk"),
      q_juzer(dataModule().db1, "q_juzer") {
    setCaption("Menüpontok jogosultságai");
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* column = new QVBoxLayout(body);

    auto* top = new QHBoxLayout;
    top->addWidget(label("Részletesség:", body));
    cb_szint = new QComboBox(body);
    cb_szint->setObjectName("cb_szint");
    for (const char* item : {"Teljes", "1. szint", "2. szintig", "3. szintig", "4. szintig"})
        cb_szint->addItem(QString::fromUtf8(item));
    // No selection marks a form that has not been shown yet: FormShow turns -1 into 0 and leaves
    // any later choice alone, so the detail level lasts as long as the form object.
    cb_szint->setCurrentIndex(-1);
    top->addWidget(cb_szint);
    rg_sorrend = new ui::RadioGroup(body);
    rg_sorrend->setObjectName("rg_sorrend");
    rg_sorrend->setTitle(QString::fromUtf8("  Sorrend  "));
    rg_sorrend->setItems({"Hiearchia", "Megnevezés", "Form,menüpont"}, 3);
    rg_sorrend->setItemIndex(0);
    top->addWidget(rg_sorrend);
    e_keres = new QLineEdit(body);
    e_keres->setObjectName("e_keres");
    top->addWidget(e_keres);
    column->addLayout(top);

    q_menuk.SQL().Assign({"Select * from menuk", "", menukOrderLine(0)});
    q_menuk.SetUpdateObject(&u_menuk);
    q_menuk.SetCachedUpdates(true);
    // Posts and deletes go through the statements of u_menuk, which are still empty here; reopenOn
    // has them built once the list is open.
    q_menuk.BeforePost = [](db::Dataset& ds) { Td::PostViaUpdateSQL(ds); };
    q_menuk.BeforeDelete = [](db::Dataset& ds) { Td::DeleteViaUpdateSQL(ds, false); };
    q_menuk.AfterScroll = [this](db::Dataset&) { q_menukAfterScroll(); };
    ds_menuk.setDataSet(&q_menuk);
    DBGrid1 = new ui::DBGrid(body);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setDataSource(&ds_menuk);
    DBGrid1->addColumn("SORREND", "Szint");
    DBGrid1->addColumn("MEGNEVEZES", "Menüpont neve");
    DBGrid1->addColumn("JOGOSULT", "Jogosultak");
    DBGrid1->addColumn("FORM", "Form");
    DBGrid1->addColumn("SZINT", "Hierarchia");
    DBGrid1->addColumn("MENUITEM", "Menüpont programbéli neve");
    // The colour depends on the row's SORREND and not on the column drawn; a null level leaves the
    // style as it was.
    DBGrid1->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        const db::Value& level = row.value("SORREND");
        if (!level.isNull()) style.textColor = colourOfLevel(static_cast<int>(level.asInteger()));
    });
    column->addWidget(DBGrid1, 3);

    auto* editRow = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator(body);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setDataSource(&ds_menuk);
    DBNavigator1->setConfirmDelete(true);
    DBNavigator1->setVisibleButtons(
        {ui::NavigateButton::First, ui::NavigateButton::Prior, ui::NavigateButton::Next,
         ui::NavigateButton::Last, ui::NavigateButton::Insert, ui::NavigateButton::Delete,
         ui::NavigateButton::Edit, ui::NavigateButton::Post, ui::NavigateButton::Cancel});
    editRow->addWidget(DBNavigator1);
    editRow->addWidget(label("Jogosultak:", body));
    auto* jogosult = new ui::DBEdit(body);
    jogosult->setObjectName("DBE_JOGOSULT");
    jogosult->setDataSource(&ds_menuk);
    jogosult->setDataField("JOGOSULT");
    editRow->addWidget(jogosult);
    column->addLayout(editRow);

    column->addWidget(label("Színkódok:", body));
    auto* legend = new QHBoxLayout;
    // Levels count from 1 and the texts from 0, hence the level - 1 below. Level 5 has a colour in
    // the grid but no entry in the legend.
    for (int level = 1; level <= 4; ++level) {
        static const char* const texts[] = {"1. Főmenü pont", "2. Menü pont", "3. Modul menüpont",
                                            "4. Modul almenüpont"};
        QLabel* l = label(texts[level - 1], body);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, colourOfLevel(level));
        l->setPalette(palette);
        legend->addWidget(l);
    }
    column->addLayout(legend);
    column->addWidget(label("X = inaktív, letiltott menüpont", body));
    column->addWidget(
        label("A \"W\" jogú felhasználó minden menüpontot elér, kivéve az "
              "\"X\"-el jelölteket, amelyeket senki sem lát.",
              body));

    // Without letters the statement is complete and has no parameters, so FormShow can open it
    // before any menu row has been read.
    setUsersQuery(q_juzer, {});
    ds_juzer.setDataSet(&q_juzer);
    DBGrid2 = new ui::DBGrid(body);
    DBGrid2->setObjectName("DBGrid2");
    DBGrid2->setDataSource(&ds_juzer);
    DBGrid2->addColumn("NEV", "Bejelentkezési név");
    DBGrid2->addColumn("NEV2", "Felhasználó neve");
    DBGrid2->addColumn("JOGOK", "Jogok");
    column->addWidget(DBGrid2, 2);

    auto* buttons = new QHBoxLayout;
    Button2 = new QPushButton(QString::fromUtf8("&Frissítés"), body);
    Button2->setObjectName("Button2");
    Button1 = new QPushButton(QString::fromUtf8("&Vissza"), body);
    Button1->setObjectName("Button1");
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    column->addLayout(buttons);

    ui::onClick(Button1, [this](QObject*) { Button1Click(); });
    ui::onClick(Button2, [this](QObject*) { Button2Click(); });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so the index
    // set in FormShow does not reopen the list a second time.
    QObject::connect(cb_szint, &QComboBox::activated, this,
                     [this] { ui::runGuarded([this] { cb_szintChange(); }); });
    rg_sorrend->setOnClick([this](QObject*) { cb_szintChange(); });
    QObject::connect(e_keres, &QLineEdit::textEdited, this,
                     [this] { ui::runGuarded([this] { e_keresChange(); }); });
    setBackButton(Button1);
}

bool Tmenujogfm::FormMayShow() {
    if (MayAdministerRights(dataModule())) return true;
    showUserMessage("A menüpontok jogosultságait csak \"W\" jogú felhasználó módosíthatja.");
    return false;
}

// The menu list is opened through cb_szintChange, so the first showing and a changed choice build
// the statement in the same way.
void Tmenujogfm::FormShow() {
    if (!q_juzer.Active()) q_juzer.Open();
    if (cb_szint->currentIndex() < 0) cb_szint->setCurrentIndex(0);
    cb_szintChange();
}

void Tmenujogfm::FormClose(ui::CloseAction&) {
    q_menuk.Close();
    q_juzer.Close();
}

// The key of the current row is read before the close, because the position is lost with it. The
// row may be missing from the new list, for example a level 3 row after choosing "1. szint"; the
// search in reopenOn then finds nothing.
void Tmenujogfm::cb_szintChange() {
    std::string form, item;
    if (q_menuk.Active() && !q_menuk.IsEmpty()) {
        form = q_menuk.FieldByName("FORM").AsString();
        item = q_menuk.FieldByName("MENUITEM").AsString();
    }
    q_menuk.Close();
    q_menuk.SQL().SetStrings(1, menukDetailLine(cb_szint->currentIndex()));
    q_menuk.SQL().SetStrings(2, menukOrderLine(rg_sorrend->itemIndex()));
    reopenOn(form, item);
}

void Tmenujogfm::reopenOn(const std::string& form, const std::string& item) {
    q_menuk.Open();
    // The statements are built from the open query, so this must come after Open. Later reopenings
    // find the Modify statement filled and skip the work; only the filter and the order change
    // between them, not the columns.
    if (!u_menuk.SQL(db::UpdateKind::Modify).Count()) {
        int keyCount = 2;
        dataModule().BuildUpdateSQL("MENUK", q_menuk, keyCount);
    }
    // An empty form name means that there was no row to return to.
    if (!form.empty())
        q_menuk.Locate("FORM;MENUITEM", std::vector<db::Value>{db::Value(form), db::Value(item)});
    q_menukAfterScroll();
}

// Searches the first column of the chosen order, so the match is looked for where the list is
// sorted: order 1 searches MEGNEVEZES. Without a selected order the index -1 becomes 0, which
// searches SZINT, the one field compared case-sensitively.
void Tmenujogfm::e_keresChange() {
    static const char* const fields[] = {"SZINT", "MEGNEVEZES", "FORM"};
    const int order = std::max(0, rg_sorrend->itemIndex());
    db::LocateOptions options;
    options.partialKey = true;
    options.caseInsensitive = order != 0;
    q_menuk.Locate(fields[order], ui::utf8(e_keres->text()), options);
}

// A closed or empty menu list counts as having no letters, so all active users are shown. The user
// query is closed first because its text and its number of parameters change with the letters.
void Tmenujogfm::q_menukAfterScroll() {
    const std::string letters = q_menuk.Active() && !q_menuk.IsEmpty()
                                    ? q_menuk.FieldByName("JOGOSULT").AsString()
                                    : std::string();
    q_juzer.Close();
    setUsersQuery(q_juzer, letters);
    q_juzer.Open();
}

// Reads the rows again and returns to the one with the same SZINT; with an empty path no row is
// looked for.
void Tmenujogfm::Button2Click() {
    const std::string level = q_menuk.Active() && !q_menuk.IsEmpty()
                                  ? q_menuk.FieldByName("SZINT").AsString()
                                  : std::string();
    Td::ReopenQuery(q_menuk);
    if (!level.empty()) q_menuk.Locate("SZINT", level);
    q_menukAfterScroll();
}

void Tmenujogfm::Button1Click() {
    close();
}

}  // namespace zerib::core
