/*
 * Lets the user put together a SELECT over one table by clicking in a grid, then run, print or
 * store its result, or hand the parts of the statement back to a caller. The conditions live in
 * grid_; the table widget sg is a picture of it that fillGrid redraws after a change, while clicks
 * and edits go into grid_ first. buildStatement turns grid_ into SQL, shows it in m_sql and fills
 * the public text members. Running takes the text from m_sql, so a typed statement is possible
 * too. finish records whether the user accepted, and the caller reads Accepted and the texts after
 * the form closes.
 */
#include "torzsbrindelfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/menujog.h"
#include "core/queryuser.h"
#include "core/ui/tobsafm.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::masterdata {

namespace {

// The values are the column numbers of sg, so their order is the order on screen. SubCol has to
// stay last, because the column count is taken as SubCol + 1.
enum Column { NoCol, CaptionCol, OutputCol, SortCol, ConnectorCol, ConditionCol, FieldCol, SubCol };

// Makes a cell that can be read but not typed into unless editable is set. The caller passes it to
// setItem, which gives the table widget ownership.
QTableWidgetItem* cell(const std::string& text, bool editable = false, bool selectable = true) {
    auto* item = new QTableWidgetItem(ui::qs(text));
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (selectable) flags |= Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

}  // namespace

// Builds the controls only; the handlers are connected in FormCreate. The grid sg has to exist
// before makeConditionPanel, which takes its parent from it.
Ttorzsbrindelfm::Ttorzsbrindelfm(core::Td& td)
    : ui::Form("torzsbrindelfm"),
      td_(td),
      q_brindel(td.db1, "q_brindel"),
      q_brindelds(this, "q_brindelds") {
    setCaption("Törzslista");
    q_brindelds.setDataSet(&q_brindel);
    ui::FormBuilder build(*this);

    sg = build.make<QTableWidget>("sg");
    sg->setColumnCount(SubCol + 1);
    sg->setHorizontalHeaderLabels({"No.", "Mező név", "Kell?", "Sor.", "és/vagy", "Feltétel", ""});
    sg->setColumnHidden(SubCol, true);
    sg->verticalHeader()->hide();
    sg->setColumnWidth(NoCol, 36);
    sg->setColumnWidth(CaptionCol, 200);
    sg->setColumnWidth(OutputCol, 44);
    sg->setColumnWidth(SortCol, 40);
    sg->setColumnWidth(ConnectorCol, 60);
    sg->setColumnWidth(ConditionCol, 300);
    sg->setColumnWidth(FieldCol, 60);
    auto* top = new QHBoxLayout;
    top->addWidget(sg, 1);
    makeConditionPanel();
    top->addWidget(p_where);
    build.column()->addLayout(top, 2);

    b_feltetel = build.button("b_feltetel", "&Feltétel megadása");
    b_torol = build.button("b_torol", "Feltétel &törlése");
    b_mindtorol = build.button("b_mindtorol", "Minden feltétel törlés");
    b_uj = build.button("b_uj", "Új lekérdezés");
    ui::setHint(b_uj, "Feltételek és kiválasztások törlése");
    cb_case = build.make<QCheckBox>("cb_case");
    cb_case->setText("Kis és nagy betű különbözik");
    build.buttonBar({b_feltetel, b_torol, b_mindtorol, b_uj, cb_case}, false)->addStretch();

    e_cim = build.edit("e_cim");
    build.row("l_cim", "A lista címsora:", e_cim);
    m_sql = build.make<QPlainTextEdit>("m_sql");
    ui::setHint(m_sql, "SQL utasitás - csak halandók irjanak bele!");
    m_sql->setMaximumHeight(110);
    build.column()->addWidget(m_sql);
    grid = build.grid("grid", &q_brindelds, {}, true);
    build.column()->addWidget(grid, 1);

    b_sql = build.button("b_sql", "SQL");
    b_indul = build.button("b_indul", "Indul");
    ui::setHint(b_indul, "Lekrérdezés indítása itt");
    b_nyomtat = build.button("b_nyomtat", "Nyomtatási kép");
    b_tarol = build.button("b_tarol", "Tárolás táblába");
    b_info = build.button("b_info", "?");
    b_befejez = build.button("b_befejez", "&Befejez");
    b_vissza = build.button("b_vissza", "&Vissza (nincs feltétel)");
    build.buttonBar({b_sql, b_indul, b_nyomtat, b_tarol, b_info, b_befejez, b_vissza});
    resize(980, 720);
}

// Builds the side panel for entering one condition. It starts hidden, is shown by b_feltetelClick,
// and is hidden again when a condition is accepted or dropped.
void Ttorzsbrindelfm::makeConditionPanel() {
    p_where = ui::named(new QFrame(sg->parentWidget()), "p_where");
    p_where->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(p_where);
    lb_muv = ui::named(new QListWidget(p_where), "lb_muv");
    // The list rows follow OperatorLines one for one, so b_elfogadClick can use the selected row
    // number as an index into that array.
    for (const char* line : OperatorLines) lb_muv->addItem(ui::qs(line));
    column->addWidget(lb_muv);
    column->addWidget(ui::named(new QLabel("Érték", p_where), "l_ertek"));
    l_tol = ui::named(new QLabel("(-tól)", p_where), "l_tol");
    e_szuro = ui::named(new QLineEdit(p_where), "e_szuro");
    b_distinct = ui::named(new QPushButton("?", p_where), "b_distinct");
    ui::setHint(b_distinct, "Különböző értékek");
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(l_tol);
    valueRow->addWidget(e_szuro, 1);
    valueRow->addWidget(b_distinct);
    column->addLayout(valueRow);
    cb_valaszt = ui::named(new QComboBox(p_where), "cb_valaszt");
    column->addWidget(cb_valaszt);
    l_ig = ui::named(new QLabel("Érték 2 (-ig)", p_where), "l_ig");
    e_ig = ui::named(new QLineEdit(p_where), "e_ig");
    column->addWidget(l_ig);
    column->addWidget(e_ig);
    b_elfogad = ui::named(new QPushButton("F&eltétel elfogadása", p_where), "b_elfogad");
    b_megsem = ui::named(new QPushButton("Mé&gsem", p_where), "b_megsem");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(b_elfogad);
    buttons->addWidget(b_megsem);
    column->addLayout(buttons);
    p_where->setFixedWidth(290);
    p_where->hide();
}

void Ttorzsbrindelfm::FormCreate() {
    QObject::connect(sg, &QTableWidget::cellClicked, this,
                     [this](int row, int column) { sgCellClicked(row, column); });
    QObject::connect(sg, &QTableWidget::cellChanged, this,
                     [this](int row, int column) { sgConditionEdited(row, column); });
    // The second value and its labels make sense only for the range operator, so they appear when
    // BetweenLine is selected and vanish for another line or for no selection.
    QObject::connect(lb_muv, &QListWidget::currentRowChanged, this, [this](int row) {
        l_tol->setVisible(row == BetweenLine);
        l_ig->setVisible(row == BetweenLine);
        e_ig->setVisible(row == BetweenLine);
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex or clear,
    // so refilling the box leaves the typed value in e_szuro alone.
    QObject::connect(cb_valaszt, &QComboBox::activated, this,
                     [this](int index) { e_szuro->setText(cb_valaszt->itemText(index)); });
    ui::onClick(b_feltetel, [this](QObject*) { b_feltetelClick(); });
    ui::onClick(b_elfogad, [this](QObject*) { b_elfogadClick(); });
    ui::onClick(b_megsem, [this](QObject*) {
        p_where->hide();
        cb_valaszt->hide();
    });
    ui::onClick(b_distinct, [this](QObject*) { b_distinctClick(); });
    ui::onClick(b_torol, [this](QObject*) {
        // With no current row the number is -1, which would make at() throw.
        if (sg->currentRow() < 0) return;
        ClearCondition(grid_.rows.at(sg->currentRow()));
        fillGrid();
    });
    ui::onClick(b_mindtorol, [this](QObject*) {
        ClearConditions(grid_);
        fillGrid();
    });
    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_sql, [this](QObject*) { buildStatement(); });
    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_nyomtat, [this](QObject*) { b_nyomtatClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_info,
                [this](QObject*) { ui::dialogs().showMessage(FilterSummary(buildStatement())); });
    // The statement is built once more so that the public texts match the grid at the moment of
    // acceptance. Clearing m_sql afterwards does not touch them, as they are separate copies.
    ui::onClick(b_befejez, [this](QObject*) {
        buildStatement();
        m_sql->clear();
        finish(true);
    });
    ui::onClick(b_vissza, [this](QObject*) { finish(false); });
    setBackButton(b_vissza);
}

// Asking again about the same table returns early and keeps the user's conditions. Another table,
// or an empty name, gets a new grid, and the old select list is dropped with the old one.
void Ttorzsbrindelfm::PrepareTable(const std::string& TableName) {
    if (BrowseTable == TableName && !TableName.empty() && grid_.table == TableName) return;
    BrowseTable = TableName;
    grid_ = NewFilterGrid(td_, TableName);
    SelectList.clear();
    fillGrid();
}

void Ttorzsbrindelfm::FormShow() {
    // BrowseTable is public and can be set without PrepareTable, so the grid is compared with it
    // here and replaced when it belongs to another table.
    if (grid_.table != BrowseTable) PrepareTable(BrowseTable);
    // Reset on each show, so closing the window in another way than through b_befejez reads as not
    // accepted.
    Accepted = false;
    // Kept rows keep their positions, so the counters start from what the grid holds.
    RecountPositions(grid_);
    // An empty statement makes the next run build one from the grid instead of repeating the text
    // of the last use.
    m_sql->clear();
    TableList.clear();
    p_where->hide();
    b_sql->setVisible(core::HasRight(td_, "W"));
    fillGrid();
    centreOnScreen();
}

// Closes the result rows only; grid_ stays, so the conditions are there at the next show.
void Ttorzsbrindelfm::FormClose(ui::CloseAction&) {
    q_brindel.Close();
}

void Ttorzsbrindelfm::fillGrid() {
    // setItem fires cellChanged, and without this flag sgConditionEdited would take the redraw for
    // typing and write the cells back into grid_.
    filling_ = true;
    sg->setRowCount(static_cast<int>(grid_.rows.size()));
    for (int r = 0; r < sg->rowCount(); ++r) {
        const FilterRow& row = grid_.rows[r];
        sg->setItem(r, NoCol, cell(std::to_string(r + 1)));
        sg->setItem(r, CaptionCol, cell(row.caption, false, false));
        sg->setItem(r, OutputCol, cell(row.output));
        // A sort position of 0 means the row is not sorted by, and is shown as a blank cell.
        sg->setItem(r, SortCol, cell(row.sort ? std::to_string(row.sort) : ""));
        sg->setItem(r, ConnectorCol, cell(row.connector));
        sg->setItem(r, ConditionCol, cell(row.condition, true));
        sg->setItem(r, FieldCol, cell(row.field));
        sg->setItem(r, SubCol, cell(row.subField));
    }
    filling_ = false;
}

// Handles the columns that work as switches. A click elsewhere, or on the sort cell of a row that
// cannot be sorted by, returns without a redraw, so a condition cell can go on to be edited.
void Ttorzsbrindelfm::sgCellClicked(int row, int column) {
    if (row < 0 || row >= static_cast<int>(grid_.rows.size())) return;
    if (column == OutputCol)
        ToggleOutput(grid_, row);
    else if (column == SortCol && SortSelectable(grid_, row))
        ToggleSort(grid_, row);
    else if (column == ConnectorCol)
        ToggleConnector(grid_.rows[row]);
    else
        return;
    fillGrid();
}

void Ttorzsbrindelfm::sgConditionEdited(int row, int column) {
    if (filling_ || column != ConditionCol) return;
    // The text is stored just as typed; it is first interpreted when a statement is built from the
    // grid.
    grid_.rows.at(row).condition = ui::utf8(sg->item(row, column)->text());
}

void Ttorzsbrindelfm::b_feltetelClick() {
    // Starts with the first row when none is current. In an empty table that call selects nothing,
    // so the row is checked once more.
    if (sg->currentRow() < 0) sg->setCurrentCell(0, ConditionCol);
    if (sg->currentRow() < 0) return;
    e_szuro->clear();
    e_ig->clear();
    cb_valaszt->clear();
    cb_valaszt->hide();
    p_where->show();
    lb_muv->setCurrentRow(-1);
    // If the list already had no selection, setCurrentRow(-1) sends no signal and the handler that
    // hides these controls does not run, so they are hidden here as well.
    l_tol->hide();
    l_ig->hide();
    e_ig->hide();
    lb_muv->setFocus();
}

void Ttorzsbrindelfm::b_elfogadClick() {
    const int row = sg->currentRow();
    if (row < 0) return;
    // Accepting without picking an operator counts as the first line of the list.
    const int line = lb_muv->currentRow() < 0 ? 0 : lb_muv->currentRow();
    AddCondition(grid_.rows.at(row), OperatorLines[line], ui::utf8(e_szuro->text()),
                 ui::utf8(e_ig->text()), cb_case->isChecked());
    fillGrid();
    p_where->hide();
}

// Fills the pick list with the values that occur in the current row's field. The values are read
// afresh at each click, and a row without a field name has nothing to ask for.
void Ttorzsbrindelfm::b_distinctClick() {
    const int row = sg->currentRow();
    if (row < 0 || grid_.rows.at(row).field.empty()) return;
    db::Statement values(td_.db1, DistinctValuesSql(grid_.table, grid_.rows[row].field));
    values.open();
    cb_valaszt->clear();
    while (values.fetch()) cb_valaszt->addItem(ui::qs(values.value(0).asString()));
    // Adding the first item to an empty combo box selects it. Going back to -1 shows that nothing
    // has been picked yet.
    cb_valaszt->setCurrentIndex(-1);
    cb_valaszt->show();
}

void Ttorzsbrindelfm::b_ujClick() {
    q_brindel.Close();
    m_sql->clear();
    e_cim->clear();
    ClearAll(grid_);
    fillGrid();
}

// The one way from the grid to SQL: it copies the parts into the public members and overwrites
// m_sql, including text the user typed there. The buttons for SQL, information and finishing call
// it directly.
FilterStatement Ttorzsbrindelfm::buildStatement() {
    FilterStatement s = BuildFilterStatement(grid_, cb_case->isChecked());
    WhereText = s.whereText;
    SelectList = s.selectList;
    OrderList = s.orderList;
    TableList = s.tableList;
    m_sql->setPlainText(ui::qs(s.sql));
    return s;
}

void Ttorzsbrindelfm::b_indulClick() {
    // Text already in m_sql runs as it stands; a statement is built only when the box is blank.
    // Conditions changed after that reach the query through b_sql, or after the box is emptied.
    if (text::trim(ui::utf8(m_sql->toPlainText())).empty()) buildStatement();
    // It runs as the user's query user, whose connection opens here exactly one SELECT (no
    // block, no row lock, no write; refused by the engine's type of the prepared statement
    // before it runs), and the engine refuses whatever his letters do not give.
    q_brindel.SetConnection(core::TypedStatementConnection(td_));
    q_brindel.Close();
    q_brindel.SQL().SetText(ui::utf8(m_sql->toPlainText()));
    try {
        q_brindel.Open();
    } catch (const db::DatabaseError& e) {
        // An empty text means the error is not a refusal by the engine, so it goes on to the
        // caller unchanged. A refusal is shown here, and SilentAbort then stops the calling step
        // without a second message.
        const std::string refused = core::EngineRefusalText(e);
        if (refused.empty()) throw;
        core::showUserMessage(refused);
        throw SilentAbort();
    }
}

// Reuses an open result instead of running the statement again. It gives false for a result
// without rows; a failed run leaves by exception, so the callers' message about nothing to print
// or store is not shown for it.
bool Ttorzsbrindelfm::runIfNeeded() {
    if (!q_brindel.Active()) b_indulClick();
    return q_brindel.Active() && !q_brindel.IsEmpty();
}

void Ttorzsbrindelfm::b_nyomtatClick() {
    if (!runIfNeeded()) {
        ui::dialogs().showMessage("Nincs mit nyomtatni.");
        return;
    }
    const std::string title = ui::utf8(e_cim->text());
    core::ShowInTextViewer(
        q_brindel, title.empty() ? "Saját összeállítású lista: " + BrowseTable : title, true);
}

void Ttorzsbrindelfm::b_tarolClick() {
    if (!runIfNeeded()) {
        ui::dialogs().showMessage("Nincs mit tárolni");
        return;
    }
    std::string saved;
    core::ExportDataSet(q_brindel, "", true, true, false, saved);
}

// Accepted is set before the window goes, so it is valid in both uses. A modal caller also gets
// the modal result, while a form shown as a plain window is simply closed.
void Ttorzsbrindelfm::finish(bool accepted) {
    Accepted = accepted;
    if (isShownModal())
        setModalResult(accepted ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
    else
        close();
}

}  // namespace zerib::masterdata
