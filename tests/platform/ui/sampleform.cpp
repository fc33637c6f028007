/*
 * Builds a sample form with many kinds of control on it, wires their events and ties the data
 * controls to one shared data source. The constructor creates the controls and the menu,
 * FormCreate attaches handlers to the controls, and bind supplies the dataset afterwards. Handlers
 * append short entries to the log, which shows what ran and in what order. BuildPanel fills the
 * scroll box with rows made at run time, and bindSites prepares a dataset and puts the form into
 * use with it.
 */
#include "sampleform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include <functional>

#include "platform/db/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"

namespace zerib::test {

namespace {

// Sets the object name and hands the same pointer back with its own type, so a control can be
// created, named and stored in one expression.
template <class T>
T* named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

}  // namespace

Tmintafm::Tmintafm() : ui::Form("mintafm") {
    // Qt parents own their children, so the widgets created below are deleted with the form and
    // need no delete of their own.
    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* main = new QVBoxLayout(client);

    auto* top = new QHBoxLayout;
    l_cim = named(new QLabel(QStringLiteral("Minta"), client), "l_cim");
    ui::setBold(l_cim, true);
    b_tarol = named(new QPushButton(QStringLiteral("&Tárol"), client), "b_tarol");
    b_vissza = named(new QPushButton(QStringLiteral("&Vissza"), client), "b_vissza");
    sb_szinkod = named(new QToolButton(client), "sb_szinkod");
    sb_szinkod->setText(QStringLiteral("?"));
    ui::setHint(sb_szinkod, "Színkódok magyarázata");
    p_szin = named(new QLabel(QStringLiteral("Piros: lejárt, kék: rendezett"), client), "p_szin");
    ui::setColor(p_szin, ui::infoColor());
    // Stays hidden until sb_szinkod is pressed; see the mouse handlers in FormCreate.
    p_szin->hide();
    navi = named(new ui::DBNavigator(client), "navi");
    // The element type is spelled out because the pointers are of different classes, from which a
    // braced list in a loop cannot deduce a common type.
    for (QWidget* w :
         std::initializer_list<QWidget*>{l_cim, b_tarol, b_vissza, sb_szinkod, p_szin, navi})
        top->addWidget(w);
    top->addStretch();
    main->addLayout(top);

    // A splitter takes its child widgets as panes in the order they are created: PC1 comes first
    // and stands left, the panel named right follows later.
    splitter = named(new QSplitter(client), "splitter");
    PC1 = named(new QTabWidget(splitter), "PC1");
    // Created without a parent; addTab below hands the page over to PC1.
    auto* entry = new QWidget;
    auto* fields = new QFormLayout(entry);
    e_kod = named(new QLineEdit(entry), "e_kod");
    ui::setCharCase(e_kod, ui::CharCase::Upper);
    e_jelszo = named(new QLineEdit(entry), "e_jelszo");
    e_jelszo->setEchoMode(QLineEdit::Password);
    e_keres = named(new QLineEdit(entry), "e_keres");
    e_keres->setMaxLength(10);
    e_ertek = named(new QLineEdit(entry), "e_ertek");
    ui::setColor(e_ertek, Qt::yellow);
    DBE_KOD = named(new ui::DBEdit(entry), "DBE_KOD");
    DBE_NEV = named(new ui::DBEdit(entry), "DBE_NEV");
    M_MEGJ = named(new ui::DBMemo(entry), "M_MEGJ");
    M_MEGJ->setMaximumHeight(52);
    cb_csakaktiv = named(new QCheckBox(QStringLiteral("Csak az aktívak"), entry), "cb_csakaktiv");
    rg_sor = named(new ui::RadioGroup(entry), "rg_sor");
    rg_sor->setTitle(QStringLiteral("Sorok"));
    rg_sor->setItems({"Mindegyiken", "Csak az aktuálison"}, 2);
    cb_sorrend = named(new QComboBox(entry), "cb_sorrend");
    ui::addCodedItem(cb_sorrend, "Kód szerint", "KOD");
    ui::addCodedItem(cb_sorrend, "Név szerint", "NEV");
    clb_tipus = named(new ui::CheckListBox(entry), "clb_tipus");
    ui::setFixedWidthFont(clb_tipus);
    // Trailing blanks bring both lines to 19 characters, which line up because the list has a
    // fixed-width font.
    clb_tipus->addLine("EBN: Számla        ", true);
    clb_tipus->addLine("EBS: Szállítólevél ");
    clb_tipus->setMaximumHeight(48);
    m_jegyzet = named(new QPlainTextEdit(entry), "m_jegyzet");
    m_jegyzet->setMaximumHeight(40);
    fields->addRow(QStringLiteral("Kód:"), e_kod);
    fields->addRow(QStringLiteral("Jelszó:"), e_jelszo);
    fields->addRow(QStringLiteral("Keresni:"), e_keres);
    fields->addRow(QStringLiteral("Érték:"), e_ertek);
    fields->addRow(QStringLiteral("Telephely:"), DBE_KOD);
    fields->addRow(QStringLiteral("Név:"), DBE_NEV);
    fields->addRow(QStringLiteral("Megjegyzés:"), M_MEGJ);
    fields->addRow(cb_csakaktiv);
    fields->addRow(rg_sor);
    fields->addRow(QStringLiteral("Sorrend:"), cb_sorrend);
    fields->addRow(QStringLiteral("Típusok:"), clb_tipus);
    fields->addRow(QStringLiteral("Jegyzet:"), m_jegyzet);
    PC1->addTab(entry, QStringLiteral("Adatrögzítés"));

    auto* search = new QWidget;
    auto* searchLayout = new QVBoxLayout(search);
    re1 = named(new ui::RichTextViewer(search), "re1");
    MC_1 = named(new QCalendarWidget(search), "MC_1");
    MC_1->setMinimumDate(QDate(2002, 1, 1));
    i_kep = named(new QLabel(search), "i_kep");
    searchLayout->addWidget(re1);
    searchLayout->addWidget(MC_1);
    searchLayout->addWidget(i_kep);
    PC1->addTab(search, QStringLiteral("Visszakeresés"));

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    sbox = named(new ui::ScrollBox(right), "sbox");
    sbox->setMinimumHeight(120);
    DBGrid1 = named(new ui::DBGrid(right), "DBGrid1");
    rightLayout->addWidget(sbox);
    rightLayout->addWidget(DBGrid1);
    // The stretch factor gives the splitter the spare height, while the button row and the
    // progress bar keep theirs.
    main->addWidget(splitter, 1);

    PB1 = named(new QProgressBar(client), "PB1");
    main->addWidget(PB1);

    ds_torzs = new ui::DataSource(this, "ds_torzs");
    // One source serves all five links, so bind has a single place to change. The grid and the
    // navigator get no field name below, as they work on whole records.
    for (ui::DataLink* link :
         std::initializer_list<ui::DataLink*>{DBE_KOD, DBE_NEV, M_MEGJ, DBGrid1, navi})
        link->setDataSource(ds_torzs);
    // These names must match the fields of the dataset; bindSites adds the same three.
    DBE_KOD->setDataField("KOD");
    DBE_NEV->setDataField("NEV");
    M_MEGJ->setDataField("MEGJ");

    buildMenu();
    resize(900, 640);
}

// The dataset is passed as a pointer and may be absent: FormClose and b_tarolClick both test for
// null before using it.
void Tmintafm::bind(db::Dataset* dataset) {
    ds_torzs->setDataSet(dataset);
}

// Attaches the handlers to controls the constructor has already made, and counts its runs in
// createCount.
void Tmintafm::FormCreate() {
    ++createCount;
    ui::onClick(b_tarol, std::bind_front(&Tmintafm::b_tarolClick, this));
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
    // The explanation of the colours shows just while the mouse button is held down.
    ui::onMouseDown(sb_szinkod, [this](QObject*) { p_szin->show(); });
    ui::onMouseUp(sb_szinkod, [this](QObject*) { p_szin->hide(); });
    ui::onKeyPress(e_ertek, std::bind_front(&Tmintafm::e_ertekKeyPress, this));
    for (QWidget* w : std::initializer_list<QWidget*>{e_kod, e_jelszo, e_keres, e_ertek})
        ui::moveFocusWithKeys(w, w != e_kod);
}

void Tmintafm::FormShow() {
    ++showCount;
    log.push_back("FormShow");
}

// Refuses to close while a record is being edited or inserted: it shows a message, sets the action
// to None and returns before logging. A "FormClose" entry in the log therefore means that no entry
// was in progress.
void Tmintafm::FormClose(ui::CloseAction& action) {
    const db::Dataset* ds = ds_torzs->dataSet();
    if (ds && (ds->State() == db::DatasetState::Edit || ds->State() == db::DatasetState::Insert)) {
        ui::dialogs().showMessage(EntryInProgressText);
        action = ui::CloseAction::None;
        return;
    }
    log.push_back("FormClose");
}

void Tmintafm::buildMenu() {
    QMenuBar* almenu = menuBar();
    almenu->setObjectName(QStringLiteral("almenu"));
    QMenu* tetel = ui::addSubmenu(almenu, "Tetel1", "&Tétel");
    ui::addItem(tetel, "ujfelvitel", "Ú&j felvitel",
                [this](QObject* s) { log.push_back("ujfelvitel:" + ui::senderCaption(s)); });
    ui::addItem(tetel, "modositas", "&Módosítás");
    ui::addSeparator(tetel, "N1");
    QMenu* nyomtatas = ui::addSubmenu(tetel, "Nyomtatas1", "&Nyomtatás");
    // Both print items share one handler, which tells them apart by the sender.
    ui::addItem(nyomtatas, "kepernyore", "&Képernyőre",
                std::bind_front(&Tmintafm::nyomtatoraClick, this));
    ui::addItem(nyomtatas, "nyomtatora", "N&yomtatóra",
                std::bind_front(&Tmintafm::nyomtatoraClick, this));
    QMenu* beallitasok = ui::addSubmenu(almenu, "Beallitasok1", "&Beállítások");
    QMenu* sorrend = ui::addSubmenu(beallitasok, "Sorrend1", "&Sorrend");
    for (const char* name : {"kodszerint", "nevszerint"}) {
        // The name is compared as a std::string because == on two char pointers would compare
        // addresses, not text.
        QAction* item = ui::addItem(
            sorrend, name, name == std::string("kodszerint") ? "&Kód szerint" : "&Név szerint");
        ui::makeRadioItem(item, 1);
        // The item is captured by value: the click comes long after the loop variable has gone.
        ui::onClick(item, [item](QObject*) { ui::setChecked(item, true); });
    }
    // Looked up by name, so it must come after the loop that creates the items.
    ui::setChecked(ui::findControl<QAction>(this, "kodszerint"), true);
    QAction* csaksajat = ui::addItem(beallitasok, "csaksajat", "Csak &saját");
    ui::setChecked(csaksajat, false);
    ui::addItem(almenu, "Vissza1", "&Vissza", [this](QObject*) { close(); });
}

// The answer is the index of the chosen button: 0 posts the record, 1 cancels the changes, 2
// throws SilentAbort and leaves the record as it is. The answer is logged before the throw, so an
// aborted attempt is recorded too. Without a dataset, 0 and 1 leave just the log entry.
void Tmintafm::b_tarolClick(QObject*) {
    db::Dataset* ds = ds_torzs->dataSet();
    const int answer = ui::dialogs().askChoice("Tárolja a tételt?", 0, {"Igen", "Nem", "Mégsem"});
    log.push_back("b_tarol:" + std::to_string(answer));
    if (answer == 2) throw SilentAbort();
    if (!ds) return;
    if (answer == 0)
        ds->Post();
    else
        ds->Cancel();
}

// Compares the sender with the action found by name; a sender other than "kepernyore" counts as
// "print".
void Tmintafm::nyomtatoraClick(QObject* sender) {
    log.push_back(ui::findControl<QAction>(this, "kepernyore") == sender ? "preview" : "print");
}

// The key comes by reference, and a refused one is replaced by the null character.
void Tmintafm::e_ertekKeyPress(QObject*, QChar& key) {
    // Digits, the decimal separator, Backspace and Enter only.
    if (!key.isDigit() && key != ui::decimalSeparator() && key != QChar('\b') && key != QChar('\r'))
        key = QChar();
}

void Tmintafm::BuildPanel(const std::vector<PanelRow>& rows) {
    // The controls of an earlier call go first, otherwise the new rows would lie over them under
    // the same names.
    sbox->freeComponents();
    const int F = 8;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const PanelRow& row = rows[r];
        // Rows are 22 pixels apart: the third, r = 2, starts at 44.
        const int top = static_cast<int>(r) * 22;
        if (!row.label.empty()) {
            auto* label = sbox->add<QLabel>("", 2, top + 4, 40 * (F - 2), 16);
            label->setText(ui::qs(" " + row.label));
            ui::setColor(label, ui::infoColor());
            ui::setBold(label, true);
        }
        // With F = 8 the label is 240 wide and x is 248. The button then covers 246 to 284 and the
        // edit starts at 286; a display width of 10 makes the edit 11 * 8 + 2 = 90 wide.
        const int x = 40 * (F - 2) + 8;
        auto* edit = sbox->add<ui::DBEdit>("DBE_" + row.field, x + 38, top + 1,
                                           (row.displayWidth + 1) * F + 2, 20);
        edit->setDataSource(ds_torzs);
        edit->setDataField(row.field);
        if (!row.button.empty()) {
            auto* b = sbox->add<ui::TParaButton>("B_" + row.field, x - 2, top + 4, 38, 16);
            b->setText(ui::qs(row.button));
            ui::setHint(b, "Választás szótárból");
            b->param1 = row.field;
            b->param2 = "SZ_THELY";
            b->param3 = 1;
            // The handler reads the parameters from the button that was clicked and not from row,
            // because the caller's rows may be gone by then.
            ui::onClick(b, [this](QObject* s) {
                auto* button = static_cast<ui::TParaButton*>(s);
                log.push_back("B:" + button->param1 + "," + button->param2 + "," +
                              std::to_string(button->param3));
            });
        }
        if (!row.lookup.empty()) {
            // Placed from the edit's real right side, so it follows the display width of the row.
            auto* text =
                sbox->add<QLabel>("PF1_" + row.field, edit->geometry().right() + 9, top + 4, 8, 16);
            ui::setHint(text, row.lookup, false);
            ui::setFontColor(text, ui::highlightColor());
            // Each row with a lookup text adds one to the tag of the scroll box.
            ui::setTag(sbox, ui::tag(sbox) + 1);
        }
    }
}

// Fields must be defined before CreateDataSet and records appended after it. A site supplies just
// KOD and NEV, so no value is given for MEGJ. The form is created before it is bound, and since it
// gets the address of rows, rows must stay alive while the form uses them.
void bindSites(Tmintafm& form, db::MemDataset& rows,
               const std::vector<std::pair<std::string, std::string>>& sites) {
    rows.AddField("KOD", db::FieldType::String, 2);
    rows.AddField("NEV", db::FieldType::String, 30);
    rows.AddField("MEGJ", db::FieldType::Memo);
    rows.CreateDataSet();
    for (const auto& [code, name] : sites) rows.AppendRecord({code, name});
    form.create();
    form.bind(&rows);
}

}  // namespace zerib::test
