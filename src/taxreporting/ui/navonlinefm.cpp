/*
 * Shows where online invoices stand, with one list per monitored state of their data files and one
 * for invoices stored without a file, and offers repairs on the chosen entry. The constructor
 * builds the widgets, FormCreate wires them, and FormShow reads the settings before RefreshLists
 * fills the lists. rows_ is addressed by index, so its order has to match MonitorList, with the
 * unfiled row last. Choosing a monitored entry loads its message, answer and data into three tabs
 * and can update the error code and status that the repair of a rejected invoice uses.
 */
#include "navonlinefm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "taxreporting/navonline.h"
#include "taxreporting/navxml.h"

namespace zerib::taxreporting {

namespace {

// Index in rows_ of the invoices without a file. The rows before it, 0 to 4, are cast to and from
// MonitorList, so a further monitored state would move this number, the addRow calls and the
// enumeration together.
constexpr int kUnfiledRow = 5;

void showLines(QPlainTextEdit* page, const std::vector<std::string>& lines) {
    QStringList all;
    for (const std::string& line : lines) all << ui::qs(line);
    page->setPlainText(all.join(QLatin1Char('\n')));
}

// Refills one row. The index goes back to -1 because a combo box selects its first item when items
// are added to an empty one, and chosen() would take that for the user's choice. Three names give
// the counter "3 db.".
void fillList(QLabel* counter, QComboBox* list, const std::vector<std::string>& names) {
    list->clear();
    for (const std::string& name : names) list->addItem(ui::qs(name));
    list->setCurrentIndex(-1);
    counter->setText(ui::qs(std::to_string(names.size()) + " db."));
}

}  // namespace

Tnavonlinefm::Tnavonlinefm(core::Td& td) : ui::Form("navonlinefm"), td_(td) {
    setCaption("NAV online beküldött számlák");
    ui::FormBuilder build(*this);
    b_frissit = build.button("b_frissit", "Frissítés");
    b_status = build.button("b_status", "Állapot ellenőrzés");
    b_nemmaihiba = build.button("b_nemmaihiba", "Nem mai hibák");
    Edit1 = build.edit("Edit1", {.secret = true});
    Edit1->setMaxLength(4);
    // The mask takes four digits, with underscores as placeholders. text() leaves the placeholders
    // out, so a half-typed code reaches Edit1Change as just the digits typed.
    Edit1->setInputMask(QStringLiteral("9999;_"));
    auto* l_xmlverzio = build.label("l_xmlverzio", " XML verzió:");
    l_navversion = build.label("l_navversion", "");
    l_navversion->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    // Clickable also while the company row names no version.
    l_navversion->setMinimumWidth(60);
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_frissit, b_status, b_nemmaihiba, Edit1, l_xmlverzio, l_navversion, b_vissza},
                    false);

    E_DATUMTOL = build.edit("E_DATUMTOL");
    E_AFAHATAR = build.edit("E_AFAHATAR");
    E_XMLPATH = build.edit("E_XMLPATH");
    build.row("l_datumtol", " Érvénybe lépés dátuma:", E_DATUMTOL);
    build.row("l_afahatar", " Online jelentés, ha az  ÁFA érték eléri:", E_AFAHATAR);
    build.row("l_xmlpath", " Az XML fájlok tárolása felküldéshez:", E_XMLPATH);

    build.column()->addWidget(buildRows());
    auto* legend = build.make<QPlainTextEdit>("m_jelmagyarazat");
    legend->setReadOnly(true);
    legend->setPlainText(QStringLiteral(
        "CREATE = normál számla\nMODIFY = helyesbítő számla\nSTORNO = stornózott számla\n"
        "ANNUL = technikai érvénytelenítés "));
    legend->setMaximumHeight(80);
    build.column()->addWidget(legend);

    pc_reszletek = build.make<QTabWidget>("pc_reszletek");
    m_uzenet = build.make<QPlainTextEdit>("m_uzenet");
    m_valasz = build.make<QPlainTextEdit>("m_valasz");
    m_eredeti = build.make<QPlainTextEdit>("m_eredeti");
    pc_reszletek->addTab(m_uzenet, QStringLiteral("Üzenet"));
    pc_reszletek->addTab(m_valasz, QStringLiteral("Válasz XML"));
    pc_reszletek->addTab(m_eredeti, QStringLiteral("Eredeti XML"));
    for (QPlainTextEdit* page : {m_uzenet, m_valasz, m_eredeti}) page->setReadOnly(true);
    build.column()->addWidget(pc_reszletek, 1);
    // Made before the call because buildTestPanel parents its widgets to this box and lays them
    // out inside it.
    gb_teszt = build.make<QGroupBox>("gb_teszt");
    build.column()->addWidget(buildTestPanel());
    resize(900, 760);
}

// Adds one line to the grid, and its counter and list to rows_. The parent must already have a
// QGridLayout, since the cast is unchecked. Object names are derived from name: "wait" gives
// l_wait, l_waitdb and cb_wait. An empty colour keeps the default text colour, and a null button
// leaves the fourth column empty.
void Tnavonlinefm::addRow(QWidget* parent, int line, const char* name, const char* caption,
                          const char* colour, QPushButton* button) {
    auto* grid = static_cast<QGridLayout*>(parent->layout());
    auto* label = ui::named(new QLabel(ui::qs(caption), parent), std::string("l_") + name);
    auto* counter =
        ui::named(new QLabel(QStringLiteral("0 db."), parent), std::string("l_") + name + "db");
    if (*colour) counter->setStyleSheet(ui::qs(std::string("color: ") + colour + ";"));
    auto* list = ui::named(new QComboBox(parent), std::string("cb_") + name);
    list->setMinimumWidth(320);
    grid->addWidget(label, line, 0);
    grid->addWidget(counter, line, 1);
    grid->addWidget(list, line, 2);
    if (button) grid->addWidget(button, line, 3);
    rows_.push_back({counter, list});
}

QWidget* Tnavonlinefm::buildRows() {
    auto* box = ui::named(new QWidget(this), "p_sorok");
    // The layout installs itself on box, where addRow finds it through parent->layout().
    new QGridLayout(box);
    b_ujra = ui::named(new QPushButton(QStringLiteral("Kezel"), box), "b_ujra");
    b_elfogadasravar = ui::named(new QPushButton(QStringLiteral("Kezel"), box), "b_elfogadasravar");
    b_ujrahibasat = ui::named(new QPushButton(QStringLiteral("Kezel"), box), "b_ujrahibasat");
    b_nincsxml = ui::named(new QPushButton(QStringLiteral("Kezel"), box), "b_nincsxml");
    // The order of these calls sets the index in rows_, while the line argument sets the place on
    // screen. The two agree here and have to be changed together.
    addRow(box, 0, "badtax", " Hibás adószám", "red", b_ujra);
    addRow(box, 1, "wait", " Elküldésre vár", "teal", nullptr);
    addRow(box, 2, "send", " Elfogadásra vár", "purple", b_elfogadasravar);
    addRow(box, 3, "ok", " Elfogadott", "", nullptr);
    addRow(box, 4, "bad", " Elutasított", "red", b_ujrahibasat);
    addRow(box, 5, "nincsxml", " XML nélkül tárolt", "red", b_nincsxml);
    return box;
}

void Tnavonlinefm::FormCreate() {
    // Holds the place until showSettings reads the real folder at showing. It is not empty, so
    // RefreshLists would take it for a configured folder; showSettings therefore has to run first.
    ExchangeFolder = "?";
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    ui::onClick(b_frissit, [this](QObject*) { RefreshLists(); });
    ui::onClick(b_status, [this](QObject*) { b_statusClick(); });
    ui::onClick(b_nemmaihiba, [this](QObject*) { b_nemmaihibaClick(); });
    ui::onClick(b_ujra, [this](QObject*) { b_ujraClick(); });
    ui::onClick(b_elfogadasravar, [this](QObject*) { b_elfogadasravarClick(); });
    ui::onClick(b_ujrahibasat, [this](QObject*) { b_ujrahibasatClick(); });
    ui::onClick(b_nincsxml, [this](QObject*) { b_nincsxmlClick(); });
    ui::onClick(l_navversion, [this](QObject*) { Edit1->setVisible(!Edit1->isVisible()); });
    // activated is sent for a user's choice and not for setCurrentIndex, so refilling the lists or
    // clearing other rows does not lead back into selectEntry. The index is captured by value
    // because the loop is over when the signal arrives.
    for (int i = 0; i < kUnfiledRow; ++i)
        connect(rows_[i].list, &QComboBox::activated, this,
                [this, i] { ui::runGuarded([&] { selectEntry(static_cast<MonitorList>(i)); }); });
    connect(rows_[kUnfiledRow].list, &QComboBox::activated, this,
            [this] { ui::runGuarded([&] { selectUnfiled(); }); });
    connect(Edit1, &QLineEdit::textChanged, this,
            [this] { ui::runGuarded([&] { Edit1Change(); }); });
    ui::onClick(b_load, [this](QObject*) { b_loadClick(); });
    ui::onClick(b_NAVonline, [this](QObject*) { b_writeClick(false); });
    ui::onClick(b_annul, [this](QObject*) { b_writeClick(true); });
    ui::onClick(b_adoszam, [this](QObject*) {
        l_adoszam->setText(
            ui::qs(CheckTaxNumberText(ui::utf8(E_ADOSZAM->text()), ui::utf8(E_ORSZAG->text()))));
    });
    ui::onClick(b_lanc, [this](QObject*) {
        l_lanc->setText(ui::qs(
            ChainText(td_, ui::utf8(cb_tipus->currentText()), ui::utf8(E_SZAMLASZAM->text()))));
    });
    setBackButton(b_vissza);
}

void Tnavonlinefm::showSettings() {
    db::Query& settings = td_.q_navonline;
    // The settings query may be closed or without rows; the two fields are then left blank instead
    // of being read from a missing record.
    const bool any = settings.Active() && !settings.IsEmpty();
    E_DATUMTOL->setText(any ? ui::qs(settings.FieldByName("DATUMTOL").AsString()) : QString());
    E_AFAHATAR->setText(any ? QString::number(settings.FieldByName("AFAHATAR").AsInteger())
                            : QString());
    // A closed company query and a missing NAVVERSION column both end in the fallback text. A
    // column that exists but is empty gives an empty label, which is why the label has a minimum
    // width.
    const db::Field* version = td_.q_ceg.Active() ? td_.q_ceg.FindField("NAVVERSION") : nullptr;
    l_navversion->setText(version ? ui::qs(version->AsString())
                                  : QStringLiteral("Ceg.NAVversion not defined"));
    ExchangeFolder = LoadExchangeFolder(td_);
    E_XMLPATH->setText(ui::qs(ExchangeFolder));
    for (QLineEdit* edit : {E_DATUMTOL, E_AFAHATAR, E_XMLPATH}) edit->setEnabled(false);
}

void Tnavonlinefm::FormShow() {
    Edit1->hide();
    gb_teszt->hide();
    // Has to come before RefreshLists, which works on the ExchangeFolder read here.
    showSettings();
    // The types are loaded while the list is empty and then kept, along with the user's later
    // choice. If no entry starts with EBN, findText gives -1 and nothing is selected.
    if (cb_tipus->count() == 0) {
        for (const std::string& entry : TestPanelTypes(td_)) cb_tipus->addItem(ui::qs(entry));
        cb_tipus->setCurrentIndex(cb_tipus->findText(QStringLiteral("EBN"), Qt::MatchStartsWith));
    }
    RefreshLists();
}

void Tnavonlinefm::FormClose(ui::CloseAction&) {
    gb_teszt->hide();
}

void Tnavonlinefm::RefreshLists() {
    // Without an exchange folder no list shows anything: the current folder is not one.
    const bool configured = !ExchangeFolder.empty();
    int Status = 0;
    // The tests run left to right, so without a configured folder or without data files in the
    // work path the folders are not checked at all. Moving comes before the lists are filled, so
    // that files moved now already appear in them.
    if (configured && HoldsOnlineDataFiles(td_.WorkPath) && CheckOnlineInvoiceFolders(td_, Status))
        MoveWorkFilesIntoExchange(td_, td_.WorkPath, ExchangeFolder);
    for (int i = 0; i < kUnfiledRow; ++i)
        fillList(rows_[i].counter, rows_[i].list,
                 configured ? InvoiceNames(ExchangeFolder + ListFolder(static_cast<MonitorList>(i)))
                            : std::vector<std::string>{});
    // This list does not depend on the exchange folder and is filled even when none is configured.
    // unfiled_ and the combo box keep the same order, which lets b_nincsxmlClick use the list
    // index on the vector.
    unfiled_ = UnfiledInvoices(td_);
    std::vector<std::string> numbers;
    for (const UnfiledInvoice& invoice : unfiled_) numbers.push_back(invoice.invoiceNumber);
    fillList(rows_[kUnfiledRow].counter, rows_[kUnfiledRow].list, numbers);
}

void Tnavonlinefm::ClearDetails() {
    for (QPlainTextEdit* page : {m_uzenet, m_valasz, m_eredeti}) page->clear();
}

// Makes this entry the sole selection on the form and shows its details. Choosing in row 4 sets
// rows 0 to 3 and 5 to -1, so the button of row 0 would then report that nothing is chosen.
void Tnavonlinefm::selectEntry(MonitorList list) {
    ClearDetails();
    QComboBox* chosenList = rows_[static_cast<int>(list)].list;
    for (const Row& row : rows_)
        if (row.list != chosenList) row.list->setCurrentIndex(-1);
    const EntryDetails details =
        DetailsOf(ExchangeFolder, list, ui::utf8(chosenList->currentText()));
    showLines(m_uzenet, details.message);
    showLines(m_valasz, details.answer);
    showLines(m_eredeti, details.data);
    if (details.lastErrorCode) LastErrorCode = *details.lastErrorCode;
    if (details.lastStatus) LastStatus = *details.lastStatus;
}

// An invoice without a file has nothing to show in the tabs, so they are just emptied. The row's
// own selection stays, as b_nincsxmlClick needs it.
void Tnavonlinefm::selectUnfiled() {
    ClearDetails();
    for (int i = 0; i < kUnfiledRow; ++i) rows_[i].list->setCurrentIndex(-1);
}

bool Tnavonlinefm::chosen(QComboBox* list) {
    if (list->currentIndex() >= 0) return true;
    core::showUserMessage("Nincs kiválasztva számla");
    return false;
}

// The confirmation needs both a true return and a Status other than -3. In the other cases this
// handler shows no message of its own.
void Tnavonlinefm::b_statusClick() {
    int Status = 0;
    if (CheckOnlineInvoiceFolders(td_, Status) && Status != -3)
        core::showUserMessage("A NAV online modul rendben fut.");
}

void Tnavonlinefm::b_nemmaihibaClick() {
    const std::string text =
        PendingSummary(td_, QDate::currentDate().toString("yyyy.MM.dd").toStdString());
    core::showUserMessage(text.empty() ? "minden oké" : text);
}

// chosen() is tested first, so without a selection the user is told and the repair is not called.
// The lists are read again only when the repair returns true; the next two handlers follow the
// same pattern.
void Tnavonlinefm::b_ujraClick() {
    QComboBox* list = rows_[static_cast<int>(MonitorList::BadTax)].list;
    if (chosen(list) && FixBadTaxNumber(td_, ExchangeFolder, ui::utf8(list->currentText())))
        RefreshLists();
}

void Tnavonlinefm::b_elfogadasravarClick() {
    QComboBox* list = rows_[static_cast<int>(MonitorList::Sent)].list;
    if (chosen(list) && HandleWaitingForAnswer(td_, ExchangeFolder, ui::utf8(list->currentText()),
                                               QDateTime::currentDateTime()))
        RefreshLists();
}

// The two codes passed on are those stored by selectEntry; the answer is not read again here.
void Tnavonlinefm::b_ujrahibasatClick() {
    QComboBox* list = rows_[static_cast<int>(MonitorList::Rejected)].list;
    if (chosen(list) && HandleRejected(td_, ExchangeFolder, ui::utf8(list->currentText()),
                                       LastErrorCode, LastStatus))
        RefreshLists();
}

void Tnavonlinefm::b_nincsxmlClick() {
    QComboBox* list = rows_[kUnfiledRow].list;
    if (!chosen(list)) return;
    // A copy, because RefreshLists replaces unfiled_. at() throws instead of reading past the end
    // should the list and the vector ever disagree.
    const UnfiledInvoice invoice = unfiled_.at(static_cast<std::size_t>(list->currentIndex()));
    try {
        WriteOnlineInvoiceXml(td_, invoice.type, invoice.number, invoice.version, false);
    } catch (const SilentAbort&) {
        // The writer told the user why; the lists still show where the invoice stands.
    }
    // Reached after a SilentAbort as well as after success; another exception leaves the handler
    // before this line.
    RefreshLists();
}

}  // namespace zerib::taxreporting
