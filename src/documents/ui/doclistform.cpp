/*
 * Everything a document list does with the document under its cursor runs through two queries tied
 * as master and detail. The row's type, number and version are read from the header query and
 * passed to the print, storno, export and entry routines. A step that stores a document puts its
 * type and number into currentType_ and currentNumber_ and then calls Refresh, so the list finds
 * its place by these two strings and not by a row position. The builder methods fill the widget
 * pointers that the search, sort and counter methods use without a null check, so they have to run
 * first.
 */
#include "doclistform.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/ui/docentryui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "documents/docexchange.h"
#include "documents/doclist.h"
#include "documents/docprinting.h"
#include "documents/ui/doclistbar.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

namespace zerib::documents {

DocListForm::DocListForm(const char* name, core::Td& td)
    : ui::Form(name),
      td_(td),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      ds_forgfej(this, "ds_forgfej"),
      ds_forgsor(this, "ds_forgsor") {
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("ControlModule", &ControlModule);
    q_forgsor.SetMasterSource(&q_forgfej);
    // The handler reads docNumberFields_ at the moment of opening, so sizeAsDocNumber may be
    // called after construction as long as it comes before the open it should affect. A list that
    // assigns its own BeforeOpen replaces this handler and loses the sizing.
    q_forgfej.BeforeOpen = [this](db::Dataset& rows) {
        td_.sizeDocNumberField(rows);
        for (const std::string& field : docNumberFields_) td_.sizeDocNumberField(rows, field);
    };
    ds_forgfej.setDataSet(&q_forgfej);
    ds_forgsor.setDataSet(&q_forgsor);
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
}

DocListForm::~DocListForm() = default;

void DocListForm::FormClose(ui::CloseAction&) {
    // The lines close first because they take their master row from the header query.
    q_forgsor.Close();
    q_forgfej.Close();
}

// The label texts are handed on as the field names to search, so l_mezo and l_mezo2 are input here
// as well as display, and a prettier caption in them would change where the search looks. A null
// e_keres2 marks a list that searches one field.
void DocListForm::Search(const std::string& text) {
    if (!e_keres2) {
        LocateInDocList(q_forgfej, l_mezo->text().toStdString(), text);
        return;
    }
    LocateDocListPrefix(q_forgfej, {l_mezo->text().toStdString(), text,
                                    l_mezo2->text().toStdString(), e_keres2->text().toStdString()});
}

void DocListForm::sizeAsDocNumber(std::string field) {
    docNumberFields_.push_back(std::move(field));
}

void DocListForm::PrintRow() {
    if (!hasRow()) return;
    ShowPrintDialog(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion(), false);
}

void DocListForm::PreviewRow() {
    if (!hasRow()) return;
    // The options go in before the print call, which is given no number of copies itself.
    if (previewOneCopy_) SetPrintOptions(td_, 1, false);
    PrintDocument(td_, rowText("TIPUS"), rowText("BIZONYLAT"), true, rowVersion());
}

void DocListForm::Storno() {
    stornoRow({});
}

std::string DocListForm::stornoRow(const StornoSteps& steps) {
    if (!hasRow()) return std::string(core::NoDocNumber);
    // Taken as copies before anything is cancelled, because showStorno reads the list again and
    // leaves the cursor on another row.
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    // A positive version in the steps wins over the row's: with 3 in the steps and VERZIO 2 in the
    // row, version 3 is cancelled; with 0 it is version 2.
    const int version = steps.version > 0 ? steps.version : rowVersion();
    const core::StornoGrid grid{&q_forgfej, g_fej->selectedCount()};
    std::string stornoNumber;
    core::StornoDocument(td_, type, number, &grid, core::StornoQuestion::Ask, "", steps.periodCheck,
                         version, stornoNumber, steps.alsoInStorno);
    if (stornoNumber != core::NoDocNumber) showStorno(type, stornoNumber);
    return stornoNumber;
}

void DocListForm::showStorno(const std::string& type, const std::string& stornoNumber) {
    ShowPrintDialog(td_, type, stornoNumber, 1, false);
    reopenOn(type, stornoNumber);
}

void DocListForm::startNewDocument(NewEntry entry, const std::string& type) {
    // An empty type falls back to the list's own; the result serves both as the entry's type and
    // as the key the list is reopened on.
    const std::string& docType = type.empty() ? DocTypeCode : type;
    std::string number;
    core::StartDocumentEntry(td_, docType, "", docType, ControlModule,
                             core::DocEntryFlags{true, entry == NewEntry::Waited, false}, number);
    // On these exits the remembered document stays as it was, so the next reading still returns to
    // the row the user left.
    if (entry == NewEntry::OnItsOwn || number == "-" || number == core::NoDocNumber) return;
    reopenOn(docType, number);
}

// Makes no check for a row: on an empty list the type and number fields are set to empty text and
// the version to "1", so a caller that needs a document has to test hasRow first. The version
// travels as text because mode fields are set as strings.
ui::Form& DocListForm::formOnRow(std::string_view className, const char* typeField,
                                 const char* numberField, const char* versionField) {
    ui::Form& form = core::FormOfClass(td_, className);
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField(typeField, rowText("TIPUS"));
    fields.SetModeField(numberField, rowText("BIZONYLAT"));
    fields.SetModeField(versionField, std::to_string(rowVersion()));
    return form;
}

void DocListForm::openReturnOnRow(const std::string& moduleType) {
    std::string module;
    core::DocTypeModule(moduleType, module);
    ui::Form& form =
        formOnRow("Tvisszaru2fm", "OrigDocTypeCode", "OrigDocNumber", "OrigDocVersion");
    // ControlModule joins the three fields set by formOnRow, and all four must be in place before
    // showModal, which returns only when the form is closed. The module belongs to moduleType,
    // which may differ from the type of the row.
    core::ModeFieldsOf(form).SetModeField("ControlModule", module);
    form.showModal();
}

void DocListForm::openClosedPeriodReturn() {
    ui::Form& form = core::FormOfClass(td_, "Thelyesbitoinditfm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("ReturnMode", std::string("1"));
    // The call returns while the form is still open, so the list stays usable and is not read
    // again here. Nothing is taken from the row, so this also works on an empty list.
    form.showNonModal();
}

// A button the list did not make is null and is skipped. Call this once, after the buttons exist:
// a second call would connect the lambdas again and run each step twice per click. addSpeedButtons
// already makes the call. The store, e-mail and colour buttons are left for the list to connect.
void DocListForm::connectRowButtons() {
    if (sb_frissit) connect(sb_frissit, &QPushButton::clicked, this, [this] { Refresh(); });
    if (sb_print) connect(sb_print, &QPushButton::clicked, this, [this] { PrintRow(); });
    if (sb_preview) connect(sb_preview, &QPushButton::clicked, this, [this] { PreviewRow(); });
}

void DocListForm::trackCurrentRow() {
    // Runs on each cursor move, including those caused by a reload, so the remembered document can
    // change in the middle of one. An empty result sets both strings to empty.
    q_forgfej.AfterScroll = [this](db::Dataset& rows) {
        currentType_ = rows.IsEmpty() ? "" : rows.FieldByName("TIPUS").AsString();
        currentNumber_ = rows.IsEmpty() ? "" : rows.FieldByName("BIZONYLAT").AsString();
    };
}

QSplitter* DocListForm::addGridSplitter(ui::FormBuilder& build) {
    auto* splitter = build.make<QSplitter>("Splitter1");
    splitter->setOrientation(Qt::Vertical);
    return splitter;
}

void DocListForm::placeGrids(ui::FormBuilder& build, QSplitter* splitter, QWidget* header,
                             QWidget* lines) {
    splitter->addWidget(header);
    splitter->addWidget(lines);
    build.column()->addWidget(splitter, 1);
}

// The layout makes the box the grid's parent, and the grid takes the free height while the
// navigator keeps its own. The box, not the grid, is what goes to placeGrids.
QWidget* DocListForm::gridWithNavigator(ui::FormBuilder& build, ui::DBGrid* grid, const char* name,
                                        ui::DataSource* source) {
    auto* box = new QWidget(build.body());
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid, 1);
    auto* navigator = build.make<ui::DBNavigator>(name, box);
    navigator->setDataSource(source);
    navigator->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                                  ui::NavigateButton::Next, ui::NavigateButton::Last});
    column->addWidget(navigator, 0, Qt::AlignLeft);
    return box;
}

void DocListForm::buildCounters(ui::FormBuilder& build) {
    auto* counters = new QHBoxLayout;
    l_fejdb = build.label("l_fejdb", HeaderCountText(0));
    l_sordb = build.label("l_sordb", LineCountText(0));
    counters->addWidget(l_fejdb);
    counters->addStretch(1);
    counters->addWidget(l_sordb);
    build.column()->addLayout(counters);
}

void DocListForm::showHeaderCount() {
    l_fejdb->setText(ui::qs(HeaderCountText(q_forgfej.RecordCount())));
}

void DocListForm::showLineCount() {
    l_sordb->setText(ui::qs(lineCountText(q_forgsor.RecordCount())));
}

std::string DocListForm::lineCountText(int rows) const {
    return LineCountText(rows);
}

void DocListForm::addSpeedButtons(ui::FormBuilder& build, QHBoxLayout& bar,
                                  const SpeedButtonTexts& texts) {
    // The addresses of the member pointers are passed so that the call can fill them in. That is
    // why connectRowButtons comes last, and why sb_save and sb_sendmail stay null in a list
    // without storeAndMail.
    AddDocListSpeedButtons(build, bar,
                           {{&sb_frissit, "sb_frissit", texts.refreshCaption, texts.refreshHint},
                            {&sb_print, "sb_print", "Nyomtat", "Bizonylat nyomtatása"},
                            {&sb_preview, "sb_preview", "Képernyő", texts.previewHint}});
    if (texts.storeAndMail)
        AddDocListSpeedButtons(
            build, bar,
            {{&sb_save, "sb_save", "Tárol", "Bizonylat tárolása táblába"},
             {&sb_sendmail, "sb_sendmail", "E-mail", "Bizonylat küldése e-mailben"}});
    AddDocListSpeedButtons(build, bar,
                           {{&sb_szinkod, "sb_szinkod", "Színek", "Színkódok magyarázata"}});
    connectRowButtons();
}

void DocListForm::addSearchBox(ui::FormBuilder& build, QHBoxLayout& bar,
                               const std::vector<DocListSortChoice>& choices,
                               DocListSearchFields fields) {
    const DocListSearchBox search = AddDocListSearchBox(build, bar, choices, fields);
    cb_sorrend = search.sort;
    e_keres = search.text;
    l_mezo = search.field;
    e_keres2 = search.text2;
    l_mezo2 = search.field2;
    // Typing in the second text repeats the whole search, with the first text read from its own
    // box.
    if (e_keres2)
        connect(e_keres2, &QLineEdit::textChanged, this,
                [this](const QString&) { Search(e_keres->text().toStdString()); });
    // The activated signal comes from a user's choice only, so the setCurrentIndex in
    // takeSortChoice does not call SortChosen again. It also fires when the same entry is picked
    // once more, the case sortUnchanged handles.
    connect(cb_sorrend, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { SortChosen(true); });
    connect(e_keres, &QLineEdit::textChanged, this,
            [this](const QString& text) { Search(text.toStdString()); });
}

void DocListForm::reopenSorted(std::vector<std::string> sql, std::size_t orderLine,
                               const std::vector<DocListSortChoice>& choices) {
    // The index comes from the combo and not from sortIndex_, so on a plain refresh
    // takeSortChoice(false) has to put the kept choice back before this runs. The SQL was passed
    // by value, so the caller's lines keep their original order clause.
    ApplyDocListSort(sql, orderLine, choices, cb_sorrend->currentIndex());
    q_forgfej.SQL().Assign(sql);
    // Copies: reading the headers again moves the row the current document follows.
    const std::string type = currentType_, number = currentNumber_;
    core::Td::ReopenAndLocateDoc(q_forgfej, q_forgsor, type, number);
}

// Has to be asked before takeSortChoice, which makes the two indexes equal and would let any new
// choice pass as unchanged. With sortIndex_ at 1, picking entry 1 again only moves the focus,
// while picking 2 returns false and the list sorts. A call that does not come from the combo
// returns false.
bool DocListForm::sortUnchanged(bool fromCombo) {
    if (!fromCombo || cb_sorrend->currentIndex() != sortIndex_) return false;
    e_keres->setFocus();
    return true;
}

void DocListForm::takeSortChoice(bool fromCombo) {
    if (fromCombo)
        sortIndex_ = cb_sorrend->currentIndex();
    else
        cb_sorrend->setCurrentIndex(sortIndex_);
}

void DocListForm::showSortField(SearchLength length) {
    const bool fieldWidth = length == SearchLength::FieldWidth;
    // The field is taken from the SQL now in the query, so this belongs after reopenSorted has
    // assigned the new order.
    core::ShowSortSearchField(q_forgfej, core::OrderByField(q_forgfej.SQL().lines(), 1), l_mezo,
                              e_keres, fieldWidth);
    if (e_keres2) {
        const std::string second = core::OrderByField(q_forgfej.SQL().lines(), 2);
        // Clearing a text that was not empty emits textChanged and so runs Search, by which time
        // l_mezo has been brought up to date.
        if (second.empty()) e_keres2->clear();
        e_keres2->setEnabled(!second.empty());
        core::ShowSortSearchField(q_forgfej, second, l_mezo2, e_keres2, fieldWidth);
    }
    e_keres->setFocus();
}

bool DocListForm::hasRow() const {
    // The order matters: a closed query is never asked whether it is empty.
    return q_forgfej.Active() && !q_forgfej.IsEmpty();
}

// The row steps read type and number through this virtual method, so an override changes what they
// act on. trackCurrentRow reads the query's fields directly and is not affected.
std::string DocListForm::rowText(const char* field) const {
    return hasRow() ? q_forgfej.FieldByName(field).AsString() : std::string();
}

int DocListForm::rowVersion() const {
    return hasRow() ? static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger()) : 1;
}

void DocListForm::ExportRowForPartner(int mode) {
    if (!hasRow()) return;
    ExportDocumentForPartner(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion(), mode,
                             false);
}

void DocListForm::remember(const std::string& type, const std::string& number) {
    currentType_ = type;
    currentNumber_ = number;
}

void DocListForm::reopenOn(const std::string& type, const std::string& number) {
    // Must precede Refresh, which looks for the remembered document.
    remember(type, number);
    Refresh();
}

void DocListForm::buildLegend(ui::FormBuilder& build, QPushButton* holdButton, bool horizontal,
                              LegendHeading heading, const std::vector<DocListLegendItem>& items) {
    p_szin = build.make<QWidget>("p_szin");
    QBoxLayout* legend =
        horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(p_szin)) : new QVBoxLayout(p_szin);
    if (heading == LegendHeading::Shown)
        legend->addWidget(build.label("l_szinkodok", "Színkódok:", p_szin));
    for (const DocListLegendItem& item : items) {
        QLabel* entry = build.label(item.name, item.caption, p_szin);
        ui::setFontColor(entry, item.colour);
        legend->addWidget(entry);
    }
    if (horizontal) legend->addStretch(1);
    p_szin->setVisible(false);
    build.column()->addWidget(p_szin);
    // Both handlers go through the member p_szin, so a second legend on the same form would take
    // over the first one's button.
    ui::onMouseDown(holdButton, [this](QObject*) { p_szin->setVisible(true); });
    ui::onMouseUp(holdButton, [this](QObject*) { p_szin->setVisible(false); });
}

}  // namespace zerib::documents
