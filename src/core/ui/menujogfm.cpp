/*
 * Builds and runs a window with two linked grids: the upper one lists menu items with their rights
 * letters, the lower one the users whom the current item's letters grant. Changing the detail
 * level or the order goes through cb_szintChange, which closes the list, sets its view and reopens
 * it on the row that was current. A move in the upper list runs q_menukAfterScroll, which rebuilds
 * the lower query from the letters of the new row. FormShow starts this chain at each showing and
 * FormClose closes both queries.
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
#include "core/menujog.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::core {

namespace {

// Shared by the grid rows and the legend, so a level has the same colour in both. A level outside
// 1 to 5 gives an invalid QColor.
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

}  // namespace

Tmenujogfm::Tmenujogfm(Td& td)
    : Form("menujogfm"), td_(td), q_menuk(td.db1, "q_menuk"), q_juzer(td.db1, "q_juzer") {
    setCaption("Menüpontok jogosultságai");
    ui::FormBuilder build(*this);
    QVBoxLayout* column = build.column();

    auto* top = new QHBoxLayout;
    top->addWidget(build.label("Label1", "Részletesség:"));
    cb_szint = build.make<QComboBox>("cb_szint");
    for (const char* item : {"Teljes", "1. szint", "2. szintig", "3. szintig", "4. szintig"})
        cb_szint->addItem(QString::fromUtf8(item));
    // No choice yet: FormShow turns -1 into "Teljes" and leaves any other index alone, so a later
    // showing of the same form keeps the user's last choice.
    cb_szint->setCurrentIndex(-1);
    top->addWidget(cb_szint);
    rg_sorrend = build.make<ui::RadioGroup>("rg_sorrend");
    rg_sorrend->setTitle(QString::fromUtf8("  Sorrend  "));
    // The position of an order matters: its index goes to setMenuRightsListView and also picks the
    // search field in e_keresChange. A change of the sequence here has to be made in both places.
    rg_sorrend->setItems({"Hiearchia", "Megnevezés", "Form,menüpont"}, 3);
    rg_sorrend->setItemIndex(0);
    top->addWidget(rg_sorrend);
    e_keres = build.edit("e_keres");
    top->addWidget(e_keres);
    column->addLayout(top);

    configureMenuRightsList(td, q_menuk, u_menuk);
    q_menuk.AfterScroll = [this](db::Dataset&) { q_menukAfterScroll(); };
    ds_menuk.setDataSet(&q_menuk);
    DBGrid1 = build.grid("DBGrid1", &ds_menuk,
                         {{"SORREND", "Szint"},
                          {"MEGNEVEZES", "Menüpont neve"},
                          {"JOGOSULT", "Jogosultak"},
                          {"FORM", "Form"},
                          {"SZINT", "Hierarchia"},
                          {"MENUITEM", "Menüpont programbéli neve"}});
    // The text colour comes from the row's SORREND, not from the cell's own column, so a whole row
    // has one colour. A null level leaves the style as it was.
    DBGrid1->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        const db::Value& level = row.value("SORREND");
        if (!level.isNull()) style.textColor = colourOfLevel(static_cast<int>(level.asInteger()));
    });
    column->addWidget(DBGrid1, 3);

    DBNavigator1 = build.make<ui::DBNavigator>("DBNavigator1");
    DBNavigator1->setDataSource(&ds_menuk);
    DBNavigator1->setConfirmDelete(true);
    DBNavigator1->setVisibleButtons(
        {ui::NavigateButton::First, ui::NavigateButton::Prior, ui::NavigateButton::Next,
         ui::NavigateButton::Last, ui::NavigateButton::Insert, ui::NavigateButton::Delete,
         ui::NavigateButton::Edit, ui::NavigateButton::Post, ui::NavigateButton::Cancel});
    // This editor and DBGrid1 share ds_menuk, so it edits the letters of the row that is current
    // in the grid.
    auto* jogosult = build.make<ui::DBEdit>("DBE_JOGOSULT");
    jogosult->setDataSource(&ds_menuk);
    jogosult->setDataField("JOGOSULT");
    build.buttonBar({DBNavigator1, build.label("Label2", "Jogosultak:"), jogosult}, false);

    column->addWidget(build.label("Label3", "Színkódok:"));
    auto* legend = new QHBoxLayout;
    // The texts count from 0 and the levels from 1: level 1 takes texts[0], "1. Főmenü pont", in
    // red. Level 5 has a colour in the grid but no entry here.
    for (int level = 1; level <= 4; ++level) {
        static const char* const texts[] = {"1. Főmenü pont", "2. Menü pont", "3. Modul menüpont",
                                            "4. Modul almenüpont"};
        QLabel* l = build.label("l_szin" + std::to_string(level), texts[level - 1]);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, colourOfLevel(level));
        l->setPalette(palette);
        legend->addWidget(l);
    }
    column->addLayout(legend);
    column->addWidget(build.label("Label4", "X = inaktív, letiltott menüpont"));
    column->addWidget(build.label("Label5",
                                  "A \"W\" jogú felhasználó minden menüpontot elér, kivéve az "
                                  "\"X\"-el jelölteket, amelyeket senki sem lát."));

    // No row is current yet, so the query starts with empty letters; q_menukAfterScroll puts in
    // the real ones.
    configureUsersGrantedBy(q_juzer, {});
    ds_juzer.setDataSet(&q_juzer);
    DBGrid2 = build.grid(
        "DBGrid2", &ds_juzer,
        {{"NEV", "Bejelentkezési név"}, {"NEV2", "Felhasználó neve"}, {"JOGOK", "Jogok"}});
    column->addWidget(DBGrid2, 2);

    Button2 = build.button("Button2", "&Frissítés");
    Button1 = build.button("Button1", "&Vissza");
    build.buttonBar({Button2, Button1});

    ui::onClick(Button1, [this](QObject*) { Button1Click(); });
    ui::onClick(Button2, [this](QObject*) { Button2Click(); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex.
    // FormShow can therefore set the index without a second reload, and has to call cb_szintChange
    // itself.
    QObject::connect(cb_szint, &QComboBox::activated, this,
                     [this] { ui::runGuarded([this] { cb_szintChange(); }); });
    rg_sorrend->setOnClick([this](QObject*) { cb_szintChange(); });
    // The textEdited signal comes from typing only; a setText from code would start no search.
    QObject::connect(e_keres, &QLineEdit::textEdited, this,
                     [this] { ui::runGuarded([this] { e_keresChange(); }); });
    setBackButton(Button1);
}

bool Tmenujogfm::FormMayShow() {
    if (MayAdministerRights(td_)) return true;
    showUserMessage(kMenuRightsAdministratorOnly);
    return false;
}

// Runs at each showing. Both queries were closed by FormClose, so the list is loaded afresh with
// the level and order still set in the controls.
void Tmenujogfm::FormShow() {
    if (!q_juzer.Active()) q_juzer.Open();
    if (cb_szint->currentIndex() < 0) cb_szint->setCurrentIndex(0);
    cb_szintChange();
}

void Tmenujogfm::FormClose(ui::CloseAction&) {
    q_menuk.Close();
    q_juzer.Close();
}

// Reloads the list for the chosen level and order. FORM and MENUITEM of the current row are read
// before Close, because the row is gone afterwards. At the first showing the query is not active,
// both strings stay empty and no row is searched for.
void Tmenujogfm::cb_szintChange() {
    std::string form, item;
    if (q_menuk.Active() && !q_menuk.IsEmpty()) {
        form = q_menuk.FieldByName("FORM").AsString();
        item = q_menuk.FieldByName("MENUITEM").AsString();
    }
    q_menuk.Close();
    setMenuRightsListView(q_menuk, cb_szint->currentIndex(), rg_sorrend->itemIndex());
    reopenOn(form, item);
}

// Opens the list and goes back to the row with this form and item; an empty form means there is no
// row to return to. The last call brings the user list in line even when Locate is skipped or the
// row is missing from the new view.
void Tmenujogfm::reopenOn(const std::string& form, const std::string& item) {
    q_menuk.Open();
    completeMenuRightsUpdates(td_, q_menuk, u_menuk);
    if (!form.empty())
        q_menuk.Locate("FORM;MENUITEM", std::vector<db::Value>{db::Value(form), db::Value(item)});
    q_menukAfterScroll();
}

// Jumps to the row whose field in the current order begins with the typed text. With order 1, "sz"
// finds a MEGNEVEZES starting with "sz" or "SZ"; with order 0 the search is in SZINT and case
// counts. An index of -1, no order chosen, is taken as 0.
void Tmenujogfm::e_keresChange() {
    static const char* const fields[] = {"SZINT", "MEGNEVEZES", "FORM"};
    const int order = std::max(0, rg_sorrend->itemIndex());
    db::LocateOptions options;
    options.partialKey = true;
    options.caseInsensitive = order != 0;
    q_menuk.Locate(fields[order], ui::utf8(e_keres->text()), options);
}

// Rebuilds the user list from the current row's letters. A closed or empty menu list gives empty
// letters, the same as in the constructor. The query is closed before it is configured again and
// opened after.
void Tmenujogfm::q_menukAfterScroll() {
    const std::string letters = q_menuk.Active() && !q_menuk.IsEmpty()
                                    ? q_menuk.FieldByName("JOGOSULT").AsString()
                                    : std::string();
    q_juzer.Close();
    configureUsersGrantedBy(q_juzer, letters);
    q_juzer.Open();
}

// Rereads the list without changing its view, and returns to the row by SZINT, where
// cb_szintChange uses FORM and MENUITEM. The level is copied before the reopening moves the
// cursor. The users are reloaded too, even if the row stays the same.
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
