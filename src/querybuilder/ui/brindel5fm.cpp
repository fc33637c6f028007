/*
 * Builds and drives the query builder's main window, where fields are marked in a grid, given
 * conditions and turned into a script. The constructor only makes widgets; FormCreate connects the
 * handlers and loads the data, and FormShow prepares each showing. defs_.fields is the shared
 * state: the grid shows the rows of one group, and clicks and edits find their entry through a
 * hidden alias column and change it there. b_keszClick hands the fields and the options to
 * GenerateScript and puts the script into the memo. While code itself fills widgets, filling_
 * keeps the tab and edit handlers quiet.
 */
#include "brindel5fm.h"

#include "brindel5blob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "querybuilder/brindelfeltetel.h"
#include "querybuilder/brindelgen.h"
#include "querybuilder/brindelrights.h"

namespace zerib::querybuilder {

namespace {

QTableWidgetItem* cell(const std::string& text, Qt::ItemFlags flags) {
    auto* item = new QTableWidgetItem(ui::qs(text));
    item->setFlags(flags);
    return item;
}

MarkColumn markColumnOf(int column) {
    // Any column other than output and sort is taken as group, so callers must filter first, as
    // SGClick does.
    return column == Tbrindel5fm::OutputCol ? MarkColumn::Output
           : column == Tbrindel5fm::SortCol ? MarkColumn::Sort
                                            : MarkColumn::Group;
}

}  // namespace

Tbrindel5fm::Tbrindel5fm(core::Td& td)
    : ui::Form("brindel5fm"),
      td_(td),
      q_brindel(td.db1, "q_brindel"),
      q_brindelds(this, "q_brindelds") {
    setCaption("Brindel 5.0");
    ui::FormBuilder build(*this);
    e_cim = build.edit("e_cim");
    build.row("l_cim", "A lista címe:", e_cim);
    pc_fo = build.make<QTabWidget>("pc_fo");
    ts_osszeallitas = ui::named(new QWidget(pc_fo), "ts_osszeallitas");
    ts_halado = ui::named(new QWidget(pc_fo), "ts_halado");
    pc_fo->addTab(ts_osszeallitas, "Összeállítás");
    pc_fo->addTab(ts_halado, "   Haladóknak");
    buildComposition(ts_osszeallitas);
    buildAdvanced(ts_halado);
    build.column()->addWidget(pc_fo, 1);
    buildResults(build);
    pb = build.make<QProgressBar>("pb");
    pb->hide();
    build.column()->addWidget(pb);
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_vissza});
    resize(760, 640);
}

void Tbrindel5fm::buildComposition(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    pc_brindi = ui::named(new QTabWidget(page), "pc_brindi");
    pc_brindi->setDocumentMode(true);
    column->addWidget(pc_brindi);
    auto* middle = new QHBoxLayout;
    SG = ui::named(new QTableWidget(page), "SG");
    // The alias is the last column, hence the count.
    SG->setColumnCount(AliasCol + 1);
    SG->setHorizontalHeaderLabels({"Mező", "Ki", "Sor", "Feltétel", "Csop", ""});
    SG->verticalHeader()->hide();
    // Indexed by column number, with one entry for each column before AliasCol; a new visible
    // column needs a width here too. Each gets 20 pixels more, so 140 becomes 160.
    const int widths[] = {140, 24, 27, 232, 21};
    for (int c = NameCol; c < AliasCol; ++c) SG->setColumnWidth(c, widths[c] + 20);
    // Hidden, but not spare: the alias is the key by which entryOfRow and showEntry link a grid
    // row to its entry in defs_.fields.
    SG->setColumnHidden(AliasCol, true);
    SG->horizontalHeader()->setStretchLastSection(false);
    SG->setSelectionMode(QAbstractItemView::SingleSelection);
    middle->addWidget(SG, 1);
    auto* side = new QVBoxLayout;
    p_klikkek = ui::named(new QFrame(page), "p_klikkek");
    auto* options = new QVBoxLayout(p_klikkek);
    CB_BERIDO = ui::named(new QCheckBox("A teljes béridőszak egyben", p_klikkek), "CB_BERIDO");
    cb_kilepettek =
        ui::named(new QCheckBox("Kellenek a kilépettek is", p_klikkek), "cb_kilepettek");
    CB_NULLAS = ui::named(new QCheckBox("Kellenek a csupa nullás sorok", p_klikkek), "CB_NULLAS");
    CB_CSAK_OSSZESEN =
        ui::named(new QCheckBox("Csak az összesítő sorok kellenek", p_klikkek), "CB_CSAK_OSSZESEN");
    cb_lapdob = ui::named(new QCheckBox("Lapdobás csoportonként", p_klikkek), "cb_lapdob");
    cb_outer = ui::named(new QCheckBox("Csak ha minden táblában van sora", p_klikkek), "cb_outer");
    CB_BERIDO->setChecked(true);
    cb_kilepettek->setChecked(true);
    b_where = ui::named(new QPushButton("&Feltétel megadása", p_klikkek), "b_where");
    b_wheretorol = ui::named(new QPushButton("Feltétel &törlése", p_klikkek), "b_wheretorol");
    b_wheremindtorol =
        ui::named(new QPushButton("Minden feltétel tö&rlése", p_klikkek), "b_wheremindtorol");
    b_negal = ui::named(new QPushButton("Feltétel &ellentéte", p_klikkek), "b_negal");
    b_new = ui::named(new QPushButton("Új le&kérdezés", p_klikkek), "b_new");
    for (QWidget* w : std::initializer_list<QWidget*>{
             CB_NULLAS, CB_CSAK_OSSZESEN, cb_lapdob, cb_outer, CB_BERIDO, cb_kilepettek, b_where,
             b_wheretorol, b_wheremindtorol, b_negal, b_new})
        options->addWidget(w);
    options->addStretch();
    side->addWidget(p_klikkek);
    // Creates p_where, so it has to run before the next line adds the panel to the layout.
    buildConditionPanel(page);
    side->addWidget(p_where);
    middle->addLayout(side);
    column->addLayout(middle, 1);
}

void Tbrindel5fm::buildConditionPanel(QWidget* parent) {
    p_where = ui::named(new QFrame(parent), "p_where");
    p_where->setFrameShape(QFrame::StyledPanel);
    p_where->setFixedWidth(310);
    auto* column = new QVBoxLayout(p_where);
    lb_muv = ui::named(new QListWidget(p_where), "lb_muv");
    // The rows follow the order of kBrindelOperatorLines, so a row number in the list is also an
    // index into that array.
    for (const char* line : kBrindelOperatorLines) lb_muv->addItem(ui::qs(line));
    lb_valaszt = ui::named(new QListWidget(p_where), "lb_valaszt");
    lb_valaszt->setFixedHeight(114);
    lb_valaszt->hide();
    column->addWidget(lb_muv);
    column->addWidget(lb_valaszt);
    column->addWidget(ui::named(new QLabel("Érték", p_where), "l_ertek"));
    l_tol = ui::named(new QLabel("( tól )", p_where), "l_tol");
    e_szuro = ui::named(new QLineEdit(p_where), "e_szuro");
    b_values1 = ui::named(new QPushButton("...", p_where), "b_values1");
    l_ig = ui::named(new QLabel("Érték 2 ( ig )", p_where), "l_ig");
    e_ig = ui::named(new QLineEdit(p_where), "e_ig");
    b_values2 = ui::named(new QPushButton("...", p_where), "b_values2");
    // Both value rows have the same build: label, edit and a narrow button. The second one belongs
    // to the upper limit.
    for (auto [label, edit, button] :
         {std::tuple{l_tol, e_szuro, b_values1}, std::tuple{l_ig, e_ig, b_values2}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(edit, 1);
        button->setFixedWidth(28);
        row->addWidget(button);
        column->addLayout(row);
    }
    b_okfelt = ui::named(new QPushButton("&OK", p_where), "b_okfelt");
    b_megsem = ui::named(new QPushButton("Mé&gsem", p_where), "b_megsem");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(b_okfelt);
    buttons->addWidget(b_megsem);
    column->addLayout(buttons);
    // A hidden widget takes no room in its layout, so the side column shows only the options until
    // the panel is opened.
    p_where->hide();
}

void Tbrindel5fm::buildAdvanced(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    // Everything on the advanced page sits in this one frame, so hiding p1 in FormShow takes away
    // the memo and the tools together.
    p1 = ui::named(new QFrame(page), "p1");
    auto* panel = new QVBoxLayout(p1);
    panel->setContentsMargins(0, 0, 0, 0);
    m_sql = ui::named(new QPlainTextEdit(p1), "m_sql");
    panel->addWidget(m_sql, 1);
    auto* tools = new QHBoxLayout;
    b_kesz = ui::named(new QPushButton("&Parancsba ad", p1), "b_kesz");
    cb_tables = ui::named(new QComboBox(p1), "cb_tables");
    l_msorsz = ui::named(new QLabel("000000", p1), "l_msorsz");
    tools->addWidget(b_kesz);
    tools->addWidget(new QLabel("Táblák:", p1));
    tools->addWidget(cb_tables, 1);
    tools->addWidget(l_msorsz);
    panel->addLayout(tools);
    auto* database = new QHBoxLayout;
    cd_dbases = ui::named(new QComboBox(p1), "cd_dbases");
    e_sv = ui::named(new QLineEdit(p1), "e_sv");
    e_us = ui::named(new QLineEdit(p1), "e_us");
    e_pw = ui::named(new QLineEdit(p1), "e_pw");
    e_pw->setEchoMode(QLineEdit::Password);
    l_pw = ui::named(new QLabel(p1), "l_pw");
    b_dbvalt = ui::named(new QPushButton("Adatbázis váltás", p1), "b_dbvalt");
    cb_marad = ui::named(new QCheckBox("m_sql.lines marad", p1), "cb_marad");
    for (QWidget* w :
         std::initializer_list<QWidget*>{cd_dbases, e_sv, e_us, e_pw, l_pw, b_dbvalt, cb_marad})
        database->addWidget(w);
    panel->addLayout(database);
    buildRunTools(p1, panel);
    column->addWidget(p1, 1);
}

bool Tbrindel5fm::mayWriteSql() const {
    // The single test for free SQL in this window; FormShow and the F11 key both ask it.
    return HoldsAdministratorLetter(td_);
}

void Tbrindel5fm::FormCreate() {
    // To be run once: these handlers are lambdas, and a second run would connect them again, so
    // each click would act twice.
    QObject::connect(SG, &QTableWidget::cellClicked, this,
                     [this](int row, int column) { SGClick(row, column); });
    QObject::connect(SG, &QTableWidget::cellChanged, this,
                     [this](int row, int column) { SGEdited(row, column); });
    QObject::connect(pc_brindi, &QTabWidget::currentChanged, this,
                     [this](int index) { pc_brindiChange(index); });
    // activated comes only from a choice by the user, so refilling the list in Tablabeolvasas does
    // not overwrite the server and user boxes.
    QObject::connect(cd_dbases, &QComboBox::activated, this,
                     [this](int index) { cd_dbasesChange(index); });
    QObject::connect(lb_muv, &QListWidget::currentRowChanged, this, [this](int) { lb_muvExit(); });
    QObject::connect(lb_valaszt, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem*) { lb_valasztDblClick(); });
    ui::onKeyDown(e_cim, [this](QObject*, int& key, Qt::KeyboardModifiers) { e_cimKeyDown(key); });
    // Enter leads from server to user to password, and from there starts the database change.
    ui::onKeyPress(e_sv, [this](QObject*, QChar& key) {
        if (key == '\r') ui::focusIfPossible(e_us);
    });
    ui::onKeyPress(e_us, [this](QObject*, QChar& key) {
        if (key == '\r') ui::focusIfPossible(e_pw);
    });
    ui::onKeyPress(e_pw, [this](QObject*, QChar& key) {
        if (key == '\r') b_dbvaltClick();
    });
    ui::onKeyPress(e_szuro, [this](QObject*, QChar& key) {
        if (key != '\r') return;
        // Enter in the first value goes on to the second when that is in use, otherwise it
        // confirms the condition. isHidden asks for the edit's own state, whatever its parents
        // show.
        if (!e_ig->isHidden())
            ui::focusIfPossible(e_ig);
        else
            b_okfeltClick();
    });
    ui::onKeyPress(e_ig, [this](QObject*, QChar& key) {
        if (key == '\r') b_okfeltClick();
    });
    ui::onClick(b_dbvalt, [this](QObject*) { b_dbvaltClick(); });
    ui::onClick(b_new, [this](QObject*) { b_newClick(); });
    ui::onClick(b_kesz, [this](QObject*) { b_keszClick(true); });
    ui::onClick(b_where, [this](QObject*) { b_whereClick(); });
    ui::onClick(b_okfelt, [this](QObject*) { b_okfeltClick(); });
    ui::onClick(b_megsem, [this](QObject*) { closeWhere(); });
    ui::onClick(b_values1, [this](QObject*) { b_values1Click(1); });
    ui::onClick(b_values2, [this](QObject*) { b_values1Click(2); });
    ui::onClick(b_wheretorol, [this](QObject*) { b_wheretorolClick(); });
    ui::onClick(b_wheremindtorol, [this](QObject*) { b_wheremindtorolClick(); });
    ui::onClick(b_negal, [this](QObject*) { b_negalClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);

    e_sv->setText(ui::qs(ConfiguredDatabase(td_)));
    e_us->setText(ui::qs(td_.DatabaseUser));
    // Forced, so the definitions are read whatever definitionsRead_ says.
    Tablabeolvasas(true);
    // Needs the probe_ that Tablabeolvasas has just filled. Without definitions the box starts
    // ticked, so the memo text is kept.
    cb_marad->setChecked(!probe_.hasDefinitions);
    startLog();
}

void Tbrindel5fm::Tablabeolvasas(bool force) {
    // The probe comes first because the steps below depend on it: which check boxes show, and
    // whether definitions and a database list can be read.
    probe_ = ProbeTables(td_);
    cb_tables->clear();
    for (const std::string& t : probe_.tables) cb_tables->addItem(ui::qs(t));
    CB_BERIDO->setVisible(probe_.showWholeWagePeriod);
    cb_kilepettek->setVisible(probe_.showLeavers);
    periods_ = ComputePeriodValues(core::TodayText());
    // Three cases: without definitions everything is emptied, and the cleared flag makes a later
    // call read them afresh; forced or not yet read, they are loaded; otherwise defs_ stays, and
    // with it the marks and conditions the user has set.
    if (!probe_.hasDefinitions) {
        defs_ = {};
        definitionsRead_ = false;
        counters_ = {};
    } else if (force || !definitionsRead_) {
        defs_ = ReadDefinitions(td_, true);
        definitionsRead_ = true;
        // The entries may arrive with marks already set, so the counters are taken from them
        // instead of starting at zero.
        counters_ = RecountMarks(defs_.fields);
    }
    // Builds tabs and grid from defs_, so it must follow the reading above.
    Fulepit();
    databases_ = ReadDatabaseList(td_, probe_.hasDatabaseList);
    cd_dbases->clear();
    // Filled in the order of databases_, because cd_dbasesChange uses the row number as an index
    // into it.
    for (const DatabaseEntry& e : databases_) cd_dbases->addItem(ui::qs(DatabaseEntryText(e)));
}

void Tbrindel5fm::Fulepit() {
    // Removing and adding tabs makes Qt report a changed current tab; without the flag
    // pc_brindiChange would fill the grid from half-built tabs.
    filling_ = true;
    while (pc_brindi->count() > 0) {
        QWidget* page = pc_brindi->widget(0);
        pc_brindi->removeTab(0);
        // removeTab only takes the page out of the tab widget and does not delete it.
        page->deleteLater();
    }
    for (const GroupTab& tab : GroupTabs(defs_)) {
        // The page's object name carries the group code to pc_brindiChange: a kod of "03" gives
        // "ts_03", and cutting three characters there gives "03" back.
        auto* page = ui::named(new QWidget(pc_brindi), "ts_" + tab.group.kod);
        const int index = pc_brindi->addTab(page, ui::qs(tab.group.megnevezes));
        pc_brindi->setTabVisible(index, tab.visible);
    }
    pc_brindi->setVisible(pc_brindi->count() > 0);
    filling_ = false;
    if (pc_brindi->count() > 0) pc_brindi->setCurrentIndex(0);
    // Called directly, because setCurrentIndex(0) sends no signal when tab 0 is already current,
    // and without tabs there is no signal at all.
    fillGrid(0);
}

void Tbrindel5fm::pc_brindiChange(int index) {
    if (filling_ || index < 0) return;
    // The first tab stands for group 0 whatever its code; the others take their number from the
    // page name.
    fillGrid(index == 0 ? 0
                        : GroupNumber(ui::utf8(pc_brindi->widget(index)->objectName()).substr(3)));
}

void Tbrindel5fm::fillGrid(int group) {
    group_ = group;
    // setItem triggers cellChanged. Without the flag, placing the empty condition cell would reach
    // SGEdited, which would find the entry by the alias just set and wipe its stored condition.
    filling_ = true;
    const std::vector<int> rows = GridRows(defs_.fields, group);
    SG->setRowCount(static_cast<int>(rows.size()));
    const Qt::ItemFlags fixed = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const FieldEntry& e = defs_.fields[rows[r]];
        SG->setItem(r, NameCol, cell(e.megnevezes, fixed));
        SG->setItem(r, AliasCol, cell(e.alias, Qt::NoItemFlags));
        // The condition is the only cell the user can type into; the marks change by clicking.
        SG->setItem(r, ConditionCol, cell("", fixed | Qt::ItemIsEditable));
        for (int c : {OutputCol, SortCol, GroupCol}) SG->setItem(r, c, cell("", fixed));
    }
    filling_ = false;
    // The cells start empty and are filled here from the entries. showEntry finds its row by alias
    // and uses the items without a null check, so all rows must be complete first. It also sets
    // filling_ back to false itself, which is why it runs after the block.
    for (int index : rows) showEntry(index);
    SG->setVisible(!rows.empty());
}

// Writes the entry's marks and condition into its grid row, when it has one.
void Tbrindel5fm::showEntry(int index) {
    const FieldEntry& e = defs_.fields[index];
    // An entry of another group has no row here, and the loop ends without effect. Its values are
    // safe in defs_.fields and appear when fillGrid shows that group.
    for (int r = 0; r < SG->rowCount(); ++r) {
        if (ui::utf8(SG->item(r, AliasCol)->text()) != e.alias) continue;
        filling_ = true;
        SG->item(r, OutputCol)->setText(ui::qs(e.kell));
        SG->item(r, SortCol)->setText(ui::qs(e.orderBy));
        SG->item(r, ConditionCol)->setText(ui::qs(e.feltetel));
        SG->item(r, GroupCol)->setText(ui::qs(e.groupBy));
        filling_ = false;
        return;
    }
}

int Tbrindel5fm::entryOfRow(int row) const {
    // -1 stands for no entry, also when the row has no alias item; callers drop any negative
    // index.
    if (row < 0 || row >= SG->rowCount() || !SG->item(row, AliasCol)) return -1;
    return brindidefsor(defs_.fields, ui::utf8(SG->item(row, AliasCol)->text()));
}

void Tbrindel5fm::SGClick(int row, int column) {
    const int index = entryOfRow(row);
    if (index < 0 || (column != OutputCol && column != SortCol && column != GroupCol)) return;
    // One click can change the marks of several entries. ClickMark returns those it touched and
    // each is redrawn, including the ones not in this grid, where showEntry does nothing.
    for (int changed : ClickMark(defs_.fields, counters_, index, markColumnOf(column)))
        showEntry(changed);
    // The rule may change a further entry and returns its index; a negative result means nothing
    // happened. Otherwise that entry is redrawn before the user is told.
    const int date = ApplyPersonDateRule(defs_.fields, index, cb_kilepettek->isVisible());
    if (date < 0) return;
    showEntry(date);
    core::showUserMessage(kBrindelPersonDateMessage);
}

void Tbrindel5fm::SGEdited(int row, int column) {
    // Lets only typing by the user through; texts written by fillGrid and showEntry also raise
    // this signal.
    if (filling_ || column != ConditionCol) return;
    const int index = entryOfRow(row);
    if (index < 0) return;
    defs_.fields[index].feltetel = ui::utf8(SG->item(row, column)->text());
}

void Tbrindel5fm::b_newClick() {
    // Changing the tab already fills the grid, but with the old marks. The fillGrid at the end
    // shows the cleared ones, and is also needed when tab 0 was current and no signal came.
    if (pc_brindi->count() > 0) pc_brindi->setCurrentIndex(0);
    ClearMarks(defs_.fields, counters_);
    m_sql->clear();
    // Cleared with the memo, so that no text counts as generated until b_keszClick makes a new
    // one.
    generatedScript_.clear();
    e_cim->clear();
    fillGrid(0);
}

void Tbrindel5fm::FormShow() {
    // The work objects of an earlier run go at every showing, unless a plain script was just
    // opened to be run.
    if (!plainScriptOpened_) droptmp();
    // The exception holds for one showing only.
    plainScriptOpened_ = false;
    // The memo is emptied when at least one field is marked for output. With no such mark its text
    // stays, as for a plain script that was just opened.
    const bool clearSql =
        std::ranges::any_of(defs_.fields, [](const FieldEntry& e) { return !e.kell.empty(); });
    if (clearSql) m_sql->clear();
    pc_fo->setCurrentWidget(ts_osszeallitas);
    // Free SQL belongs to the users who hold every right: the tab is not even offered to
    // the others.
    const bool writer = mayWriteSql();
    pc_fo->setTabVisible(pc_fo->indexOf(ts_halado), writer);
    b_kesz->setVisible(writer);
    m_sql->setVisible(writer);
    p1->setVisible(writer);
}

void Tbrindel5fm::e_cimKeyDown(int& key) {
    if (key == Qt::Key_Escape) {
        key = 0;
        close();
    } else if (key == Qt::Key_F11) {
        key = 0;
        // The key works in the title box for every user, so the right is asked again here. The key
        // is used up even when nothing opens.
        if (!mayWriteSql()) return;
        pc_fo->setCurrentWidget(ts_halado);
        p1->show();
    }
}

void Tbrindel5fm::cd_dbasesChange(int index) {
    if (index < 0 || index >= static_cast<int>(databases_.size())) return;
    const DatabaseEntry& e = databases_[index];
    e_sv->setText(ui::qs(e.server));
    e_us->setText(ui::qs(e.user));
    // No password is read or shown: the label names the connection only.
    l_pw->setText(ui::qs("(" + DatabaseEntryText(e) + ")"));
    ui::focusIfPossible(e_pw);
    e_pw->selectAll();
}

bool Tbrindel5fm::b_keszClick(bool byButton) {
    // Emptied before generating, so after a message from the generator the memo is blank, while
    // workTable_, views_ and generatedScript_ keep their earlier values. The result tells the
    // caller whether a script was made.
    m_sql->clear();
    ScriptRequest request;
    request.fields = defs_.fields;
    request.joins = ReadJoins(td_);
    request.options.keepZeroRows = CB_NULLAS->isChecked();
    // isHidden reads the state Tablabeolvasas gave the box itself. isVisible would also be false
    // whenever the composition tab is not the current one.
    request.options.leaversShown = !cb_kilepettek->isHidden();
    request.options.keepLeavers = cb_kilepettek->isChecked();
    request.options.totalsOnly = CB_CSAK_OSSZESEN->isChecked();
    // The box starts ticked, so its tick must not count while it is hidden.
    request.options.wholeWagePeriod = !CB_BERIDO->isHidden() && CB_BERIDO->isChecked();
    request.options.innerJoinsOnly = cb_outer->isChecked();
    request.periods = periods_;
    request.userCode = td_.LoginUserCode;
    const GeneratedScript script = GenerateScript(td_, request);
    if (!script.message.empty()) {
        core::showUserMessage(script.message);
        return false;
    }
    // The names are kept because dropping the work objects later needs them.
    workTable_ = script.workTable;
    views_ = script.views;
    for (const std::string& line : script.lines) m_sql->appendPlainText(ui::qs(line));
    // Read back from the memo instead of being joined from script.lines, so it equals what the
    // memo returns, character for character. An exact comparison such as the one in
    // MayRunScriptText depends on that.
    generatedScript_ = ui::utf8(m_sql->toPlainText());
    if (byButton) core::showUserMessage(kBrindelGenDone);
    return true;
}

void Tbrindel5fm::b_dbvaltClick() {
    // Not forced: definitions already read stay with the user's marks, while the table list, the
    // periods and the database list are renewed.
    Tablabeolvasas(false);
    // The SQL text goes only when the box is unticked and the database has definitions to compose
    // from.
    if (!cb_marad->isChecked() && probe_.hasDefinitions) m_sql->clear();
}

}  // namespace zerib::querybuilder
