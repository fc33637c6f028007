// The builder form's run: "&Indul " with the statement log, the result grid and what the
// result can be turned into (list, table file, insert file, workbook).

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <filesystem>

#include "brindel5blob.h"
#include "brindel5fm.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/tobsafm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "querybuilder/brindelresult.h"
#include "querybuilder/brindelrights.h"

namespace zerib::querybuilder {

// Wires sb_sqlbe although buildRunTools creates it, so buildRunTools has to run first; otherwise
// the connection below would use an unset pointer.
void Tbrindel5fm::buildResults(ui::FormBuilder& build) {
    auto* tools = new QHBoxLayout;
    sb_gosql = build.button("sb_gosql", "&Indul ");
    l_result = build.label("l_result", "");
    l_result->setStyleSheet("color: red");
    sb_qrep = build.button("sb_qrep", "&Lista");
    sb_batchmove = build.button("sb_batchmove", "a&dattáblába");
    SpeedButton1 = build.button("SpeedButton1", "e&xcelbe");
    sb_save = build.button("sb_save", "&Mentés");
    sb_save->setToolTip("A lekérdezés paramétereinek mentése");
    sb_open = build.button("sb_open", "Meg&nyitás");
    sb_open->setToolTip("Lekérdezési paraméterek betöltése");
    tools->addWidget(sb_gosql);
    tools->addWidget(l_result, 1);
    for (QPushButton* b : {sb_qrep, sb_batchmove, SpeedButton1, sb_save, sb_open})
        tools->addWidget(b);
    build.column()->addLayout(tools);
    // The grid hangs on the one q_brindel member through this data source, so a run only closes
    // and refills the query and never builds a new grid.
    q_brindelds.setDataSet(&q_brindel);
    grid = build.grid("grid", &q_brindelds, {});
    grid->setToolTip("A lekérdezés eredménytáblája");
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    build.column()->addWidget(grid, 1);
    // Qt reports a double click's first press as a plain click too, so gridCellClick can be called
    // with false and then with true for the same cell.
    QObject::connect(grid, &QAbstractItemView::clicked, this,
                     [this](const QModelIndex& at) { gridCellClick(at.column(), false); });
    QObject::connect(grid, &QAbstractItemView::doubleClicked, this,
                     [this](const QModelIndex& at) { gridCellClick(at.column(), true); });
    // The advanced tab's tools were made before these.
    ui::onClick(sb_gosql, [this](QObject*) { sb_gosqlClick(); });
    ui::onClick(sb_qrep, [this](QObject*) { sb_qrepClick(); });
    ui::onClick(sb_batchmove, [this](QObject*) { sb_batchmoveClick(); });
    ui::onClick(sb_sqlbe, [this](QObject*) { sb_sqlbeClick(); });
    ui::onClick(SpeedButton1, [this](QObject*) { SpeedButton1Click(); });
    ui::onClick(sb_save, [this](QObject*) { sb_saveClick(); });
    ui::onClick(sb_open, [this](QObject*) { sb_openClick(); });
}

// The caller must have created cb_tables already, as its signal is connected here, and must pass a
// box layout, as the parameter is cast to one without a check.
void Tbrindel5fm::buildRunTools(QWidget* parent, QLayout* into) {
    m_result = ui::named(new QPlainTextEdit(parent), "m_result");
    m_result->setReadOnly(true);
    m_result->setMaximumHeight(80);
    M_MOSTFUT = ui::named(new QPlainTextEdit(parent), "M_MOSTFUT");
    M_MOSTFUT->setReadOnly(true);
    M_MOSTFUT->hide();
    auto* file = new QHBoxLayout;
    e_sqlfile = ui::named(new QLineEdit(parent), "e_sqlfile");
    sb_sqlbe = ui::named(new QPushButton("S&qllbe", parent), "sb_sqlbe");
    file->addWidget(new QLabel("Fájlnév:", parent));
    file->addWidget(e_sqlfile, 1);
    file->addWidget(sb_sqlbe);
    auto* templates = new QHBoxLayout;
    for (const auto& [name, kind] : {std::pair{"b_sel", "Select"},
                                     {"b_ins", "Insert"},
                                     {"b_del", "Delete"},
                                     {"b_upd", "Update"}}) {
        auto* b = ui::named(new QPushButton(kind, parent), name);
        // The lambda keeps only the pointer to the kind; that holds for the button's whole life
        // because it points to a string literal. The same word is both the caption and the kind of
        // template asked for.
        ui::onClick(b, [this, kind](QObject*) { templateClick(kind); });
        templates->addWidget(b);
    }
    cb_torold = ui::named(new QCheckBox("Új utasitás", parent), "cb_torold");
    cb_torold->setChecked(true);
    templates->addWidget(cb_torold, 1);
    auto* up = ui::named(new QPushButton("▲", parent), "SpinButton1Up");
    auto* down = ui::named(new QPushButton("▼", parent), "SpinButton1Down");
    l_sorsz = ui::named(new QLabel("000000", parent), "l_sorsz");
    auto* clear = ui::named(new QPushButton("Töröl", parent), "Button2");
    for (QWidget* w : std::initializer_list<QWidget*>{up, down, l_sorsz, clear})
        templates->addWidget(w);
    ui::onClick(up, [this](QObject*) { stepRun(false); });
    ui::onClick(down, [this](QObject*) { stepRun(true); });
    ui::onClick(clear, [this](QObject*) { Button2Click(); });
    // The activated signal comes only from a choice by the user, so filling or resetting the list
    // in code leaves the file name box alone.
    QObject::connect(cb_tables, &QComboBox::activated, this, [this](int) { cb_tablesChange(); });
    static_cast<QBoxLayout*>(into)->addLayout(templates);
    into->addWidget(m_result);
    into->addWidget(M_MOSTFUT);
    static_cast<QBoxLayout*>(into)->addLayout(file);
}

// Has to run before the run, step and clear buttons can be used: their handlers dereference log_
// without testing it.
void Tbrindel5fm::startLog() {
    // The user's own data folder: a shared program folder would show one user's statements
    // to the others, and may not be writable at all.
    const std::filesystem::path folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    log_ = std::make_unique<StatementLog>(folder, td_.LoginUserCode);
    log_->Start(td_.UserRights.find('9') != std::string::npos);
    l_msorsz->setText(ui::qs(RunNumberText(log_->highestRun())));
}

// Takes the text of m_sql through the permission check, the log, the preparation and the run, in
// that order. A refused text therefore gets no run number, and the log receives the lines as they
// stood in the editor, before PrepareScript worked on them.
void Tbrindel5fm::sb_gosqlClick() {
    // Asked once and then kept as long as the form lives, so a later change of this setting is not
    // noticed until the form is made again.
    if (!rightsCheck_) rightsCheck_ = RightsCheckOn(td_);
    if (pc_brindi->count() > 0) pc_brindi->setCurrentIndex(0);
    std::vector<std::string> lines;
    for (const QString& l : m_sql->toPlainText().split('\n')) lines.push_back(ui::utf8(l));
    // Only blank lines at the end go: "select 1", "", "  " becomes one line, while blank lines
    // between statements stay. A text of nothing but blanks ends up empty and is neither logged
    // nor run.
    while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string::npos)
        lines.pop_back();
    if (lines.empty()) return;
    // The check gets the editor's full text, not the shortened lines, to set against the
    // generator's last output.
    if (!MayRunScriptText(td_, ui::utf8(m_sql->toPlainText()), generatedScript_)) {
        core::showUserMessage(kBrindelRunOnlyGenerated);
        return;
    }
    // The new run also becomes the shown one, so the arrow buttons step on from it.
    shownRun_ = log_->BeginRun(lines);
    l_msorsz->setText(ui::qs(RunNumberText(shownRun_)));
    l_sorsz->setText(ui::qs(RunNumberText(shownRun_)));
    std::string script;
    for (const std::string& l : lines) script += l + "\n";
    const std::vector<std::string> statements = PrepareScript(script, let_, periods_);
    const bool nine = td_.UserRights.find('9') != std::string::npos;
    M_MOSTFUT->setPlainText(ui::qs(script));
    M_MOSTFUT->setVisible(nine);
    // Closing the old result first is what lets the Active() test below tell whether this run
    // opened one; without it the rows of an earlier run could pass for the new result.
    q_brindel.Close();
    // The callback reads workTable_ and views_ only when RunScript calls it, through the form
    // itself, so it needs no copies of the names.
    const RunOutcome outcome =
        RunScript(td_, statements, *rightsCheck_, q_brindel, log_.get(), [this] { droptmp(); });
    M_MOSTFUT->hide();
    if (outcome.refused) {
        core::showUserMessage(outcome.refusal);
        return;
    }
    // l_result shows just the last outcome, while m_result grows from run to run until a query
    // file is opened.
    l_result->setText(ui::qs(outcome.lastResult));
    for (const std::string& r : outcome.results) m_result->appendPlainText(ui::qs(r));
    // A failure does not end the handler: the messages gathered so far stay, and a result that is
    // open still gets its headings.
    if (outcome.failed) core::showUserMessage(kBrindelRunFailed);
    if (!q_brindel.Active()) return;
    const std::vector<std::string> headings =
        GeneratedHeadings(defs_.fields, q_brindel.FieldCount());
    // Titles go by position, heading 0 to column 0 and so on; with no headings the grid's titles
    // are left untouched.
    for (std::size_t i = 0; i < headings.size(); ++i)
        grid->setColumnTitle(static_cast<int>(i), headings[i]);
}

void Tbrindel5fm::droptmp() {
    // sb_saveClick takes a filled workTable_ as the sign of a generated script, so clearing the
    // names here would make a later save leave out the composition.
    DropWorkObjects(td_, workTable_, views_);
}

bool Tbrindel5fm::resultEmpty() const {
    // Active() is tested first so that the record count is asked of an open query only.
    return !q_brindel.Active() || q_brindel.RecordCount() == 0;
}

void Tbrindel5fm::sb_qrepClick() {
    if (resultEmpty()) {
        core::showUserMessage(kBrindelResultNothingToPrint);
        return;
    }
    const std::string title = ui::utf8(e_cim->text());
    core::ShowInTextViewer(q_brindel, title.empty() ? kBrindelResultListTitle : title, true);
}

void Tbrindel5fm::sb_batchmoveClick() {
    if (resultEmpty()) {
        core::showUserMessage(kBrindelResultNothing);
        return;
    }
    ui::FileDialogOptions options;
    options.title = kBrindelResultSaveTitle;
    options.filter = kBrindelResultSaveFilter;
    options.overwritePrompt = true;
    // Starts in the folder of the last table copy, and before the first one in the query files'
    // folder.
    options.initialFolder = resultFolder_.empty() ? queryFolder() : resultFolder_;
    const std::optional<ui::FileChoice> choice = ui::dialogs().saveFile(options);
    if (!choice) return;
    resultFolder_ = QFileInfo(ui::qs(choice->path)).absolutePath().toStdString();
    pb->setValue(0);
    pb->show();
    CopyResultToTable(q_brindel, ResultTableFileName(choice->path, choice->filterIndex),
                      [this](int done, int total) {
                          pb->setMaximum(total);
                          pb->setValue(done);
                          // Lets the window repaint during a long copy, but only when the count is
                          // a multiple of 50 (50, 100, 150), to spare the cost on the other rows.
                          if (done % 50 == 0) QCoreApplication::processEvents();
                      });
    pb->hide();
}

void Tbrindel5fm::sb_sqlbeClick() {
    if (resultEmpty()) {
        core::showUserMessage(kBrindelResultNothingToStore);
        return;
    }
    if (e_sqlfile->text().isEmpty()) {
        core::showUserMessage(kBrindelResultNoFileName);
        ui::focusIfPossible(e_sqlfile);
        return;
    }
    const SqlInsertTarget target = SqlInsertTargetOf(ui::utf8(e_sqlfile->text()));
    // The question comes only when the file exists. Any answer but the first, "Igen", stops before
    // writing and selects the name, ready to be typed over.
    if (std::filesystem::exists(target.file) &&
        core::AskChoice(kBrindelResultOverwrite, 0, {"Igen", "Nem"}) != 0) {
        e_sqlfile->selectAll();
        return;
    }
    WriteResultInserts(q_brindel, target);
    core::showUserMessage(ui::utf8(QFileInfo(ui::qs(target.file)).absoluteFilePath()) +
                          " elkészült.");
}

void Tbrindel5fm::SpeedButton1Click() {
    if (resultEmpty()) {
        core::showUserMessage(kBrindelResultNothing);
        return;
    }
    // The row number is kept so that the grid can return to the user's row after the export.
    const int current = q_brindel.RecNo();
    // The workbook heads a generated result's total column "fö"; the grid keeps its own title.
    db::Field& last = q_brindel.Fields(q_brindel.FieldCount() - 1);
    const std::string label = last.DisplayLabel();
    // The comparison ignores surrounding blanks but not case: " OSSZESEN " counts as the total
    // column, "Osszesen" does not. The untrimmed label is what gets put back.
    const bool total = text::trim(label) == "OSSZESEN";
    if (total) last.SetDisplayLabel("fö");
    // Puts the label back when the function is left, also when the export throws; it does nothing
    // if the label was not changed.
    struct Restore {
        db::Field& field;
        std::string label;
        bool active;
        ~Restore() {
            if (active) field.SetDisplayLabel(label);
        }
    } restore{last, label, total};
    core::ExportDataSetToExcel(q_brindel, "", 0, true, true, "");
    q_brindel.SetRecNo(current);
}

// Defined here and not in the header because viewer_ holds a type that is only forward-declared
// there; destroying it needs the full class from brindel5blob.h.
Tbrindel5fm::~Tbrindel5fm() = default;

void Tbrindel5fm::gridCellClick(int column, bool doubleClick) {
    if (!q_brindel.Active() || column < 0 || column >= q_brindel.FieldCount()) return;
    // A double click opens the viewer for any column, a single click just where OpensOnClick
    // agrees.
    if (!doubleClick && !Tbrindel5BlobFm::OpensOnClick(q_brindel, *grid, column)) return;
    // Made at the first cell opened and reused afterwards.
    if (!viewer_) viewer_ = std::make_unique<Tbrindel5BlobFm>();
    viewer_->ShowCell(q_brindel, *grid);
}

void Tbrindel5fm::templateClick(const char* kind) {
    // The index is -1 while no table is chosen, and a template needs a table name.
    if (cb_tables->currentIndex() < 0) return;
    // With the box unchecked the template is added below the present text, so several statements
    // can be put together.
    if (cb_torold->isChecked()) m_sql->clear();
    for (const std::string& line : StatementTemplate(kind, ui::utf8(cb_tables->currentText())))
        m_sql->appendPlainText(ui::qs(line));
    ui::focusIfPossible(m_sql);
}

void Tbrindel5fm::cb_tablesChange() {
    e_sqlfile->setText(ui::qs(
        FileNameBoxWithTable(ui::utf8(e_sqlfile->text()), ui::utf8(cb_tables->currentText()))));
}

// Replaces the text of m_sql with a logged run but leaves generatedScript_ alone, so a recalled
// script passes the same permission check as a typed one when started.
void Tbrindel5fm::stepRun(bool down) {
    if (log_->highestRun() == 0) return;
    shownRun_ = NextRunShown(shownRun_, log_->highestRun(), down);
    l_sorsz->setText(ui::qs(RunNumberText(shownRun_)));
    m_sql->clear();
    for (const std::string& line : log_->RunLines(shownRun_)) m_sql->appendPlainText(ui::qs(line));
}

void Tbrindel5fm::Button2Click() {
    if (log_->highestRun() == 0) {
        core::showUserMessage(kBrindelRunNoLog);
        return;
    }
    if (core::AskChoice(kBrindelRunClearLog, 0, {"Igen", "Nem"}) != 0) return;
    log_->Clear();
    // Zero is the state of having no run, matching the empty log that stepRun tests for; the text
    // in m_sql stays.
    shownRun_ = 0;
    l_msorsz->setText(ui::qs(RunNumberText(0)));
    l_sorsz->setText(ui::qs(RunNumberText(0)));
}

}  // namespace zerib::querybuilder
