/*
 * Splits the value of a listed item among the active cost centres, by percent or by forint, and
 * shows the centres' balances beside it. Moving in q_elszamol sets current_ and fills the fields
 * from ItemSplit; what is typed stays in the fields until b_okClick reads and stores it. Centre i
 * of centres_ belongs to the fields E_SZi and E_FTi, so BuildLines makes both and must run before
 * the list is opened. The sort choice and current_ outlive closing, so the next showing returns to
 * the same order and item.
 */
#include "finance/ui/tagifm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/usermessage.h"
#include "documents/docprinting.h"
#include "finance/ui/qr_tagi.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/scrollbox.h"

namespace zerib::finance {

namespace {

// The two prefixes must stay equally long, because lineOf cuts the length of this one from the
// names of both kinds of field.
constexpr const char* kPercentPrefix = "E_SZ";
constexpr const char* kForintPrefix = "E_FT";
constexpr int kTitleCount = 3;

std::string textTagifm(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

QComboBox* sortChoice(ui::FormBuilder& build, const char* name) {
    auto* box = build.make<QComboBox>(name);
    // The items keep the order of kTagiSorts, since the box's index is what AllocationOrderLine
    // later receives as the sort.
    for (const AllocationSort& sort : kTagiSorts) box->addItem(ui::qs(sort.caption));
    return box;
}

}  // namespace

Ttagifm::Ttagifm(core::Td& td)
    : ui::Form("tagifm"),
      q_elszamol(td.db1, "q_elszamol"),
      q_egyenleg(td.db1, "q_egyenleg"),
      ds_elszamol(this),
      ds_egyenleg(this),
      td_(td) {
    setCaption(kTagiCaption);
    // The text of the balance query is set once; b_egyenlegClick only reopens it.
    q_egyenleg.SQL().Assign({kq_tagiBalances});
    ui::FormBuilder build(*this);

    ds_elszamol.setDataSet(&q_elszamol);
    dbg_elszamol = build.grid("dbg_elszamol", &ds_elszamol,
                              {{"TELJKELT", "P.telj.", 70},
                               {"PTIPUS", "P.tip.", 40},
                               {"PBIZONYLAT", "P.biz.", 70},
                               {"SZAMLAKELT", "Szla.kelt", 70},
                               {"FTIPUS", "Sz.tip", 40},
                               {"FBIZONYLAT", "Sz.biz", 70},
                               {"SZAMLASZAM", "Számlaszám", 100},
                               {"UGYFELNEV", "Ügyfél név", 200},
                               {"ERTEK", "Nettó érték", 90}},
                              true);
    build.column()->addWidget(dbg_elszamol, 2);
    DBNavigator1 = build.make<ui::DBNavigator>("DBNavigator1");
    DBNavigator1->setDataSource(&ds_elszamol);
    DBNavigator1->setVisibleButtons({ui::NavigateButton::First, ui::NavigateButton::Prior,
                                     ui::NavigateButton::Next, ui::NavigateButton::Last});
    build.buttonBar({DBNavigator1}, false)->addStretch();

    cb_sorrend = sortChoice(build, "cb_sorrend");
    cb_sorrend2 = sortChoice(build, "cb_sorrend2");
    e_keres = build.edit("e_keres");
    e_keres2 = build.edit("e_keres2");
    l_order = build.label("l_order", "");
    auto* search = build.make<QWidget>("gb_keres");
    auto* searchRows = new QHBoxLayout(search);
    searchRows->setContentsMargins(0, 0, 0, 0);
    // The list's type is spelled out because labels, combo boxes and edits have no common type
    // that could be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             build.label("Label1", "1. sorrend:", search), cb_sorrend,
             build.label("Label2", "2. sorrend:", search), cb_sorrend2,
             build.label("Label3", "1. érték:", search), e_keres, l_order,
             build.label("Label4", "2.érték:", search), e_keres2}) {
        // The boxes and edits were made without a parent of their own, so each is put under the
        // search line here.
        w->setParent(search);
        searchRows->addWidget(w);
    }
    build.row("l_keres", "Keresés", search);

    // The split of the current item beside the centres' balances.
    auto* middle = build.make<QWidget>("p_kozep");
    auto* middleRow = new QHBoxLayout(middle);
    middleRow->setContentsMargins(0, 0, 0, 0);
    sbx_tagok = new ui::ScrollBox(middle);
    sbx_tagok->setObjectName("sbx_tagok");
    sbx_tagok->setMinimumSize(270, 160);
    // The left edges 0, 130 and 190 are those BuildLines gives to the labels, percent fields and
    // forint fields, so both places must change together.
    const char* titles[kTitleCount][2] = {{"Költségviselő", "0"}, {"%", "130"}, {"Ft.", "190"}};
    for (const auto& [caption, left] : titles) {
        auto* title = new QLabel(ui::qs(caption), sbx_tagok->client());
        title->move(std::stoi(left), 0);
    }
    middleRow->addWidget(sbx_tagok, 1);
    ds_egyenleg.setDataSet(&q_egyenleg);
    dbg_egyenleg = build.grid("dbg_egyenleg", &ds_egyenleg,
                              {{"NEV", "Név", 150}, {"SUMMA", "Egyenleg", 90}}, true);
    dbg_egyenleg->setParent(middle);
    middleRow->addWidget(dbg_egyenleg, 1);
    build.column()->addWidget(middle, 1);

    e_datumtol = build.edit("e_datumtol");
    e_datumtol->setMaxLength(10);
    e_datumig = build.edit("e_datumig");
    e_datumig->setMaxLength(10);
    rg_mi = build.make<ui::RadioGroup>("rg_mi");
    rg_mi->setItems({"1. Minden név", "2. Aktuális név"}, 2);
    rg_mi->setItemIndex(0);
    build.row(
        "Label5", "Dátumtól:",
        build.inLine("p_datum", {e_datumtol, build.label("Label6", "Dátumig:"), e_datumig, rg_mi}));

    b_ok = build.button("b_ok", "&OK");
    b_bizonylat = build.button("b_bizonylat", "&Bizonylat");
    b_egyenleg = build.button("b_egyenleg", "&Egyenleg");
    b_frissit = build.button("b_frissit", "&Frissit");
    b_xls = build.button("b_xls", "XLS");
    b_lista = build.button("b_lista", "&Lista");
    b_vissza = build.button("b_vissza", "&Vissza");
    build.buttonBar({b_ok, b_bizonylat, b_egyenleg, b_frissit, b_xls, b_lista, b_vissza});
    setBackButton(b_vissza);
}

// The layout, printer and preview are deleted here, where the includes above give their full
// types.
Ttagifm::~Ttagifm() = default;

void Ttagifm::FormCreate() {
    cb_sorrend->setCurrentIndex(0);
    cb_sorrend2->setCurrentIndex(0);
    q_elszamol.AfterScroll = [this](db::Dataset&) { q_elszamolAfterScroll(); };
    // QComboBox::activated comes only from the user's choice, so setting the index in FormShow
    // does not reopen the list. textChanged below also fires when code sets the text, which is why
    // e_keresChange checks that the list is open.
    QObject::connect(cb_sorrend, &QComboBox::activated, this, [this] { cb_sorrendClick(); });
    QObject::connect(cb_sorrend2, &QComboBox::activated, this, [this] { cb_sorrendClick(); });
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this] { e_keresChange(); });
    QObject::connect(e_keres2, &QLineEdit::textChanged, this, [this] { e_keresChange(); });
    ui::onClick(b_ok, [this](QObject*) { b_okClick(); });
    ui::onClick(b_bizonylat, [this](QObject*) { bizonylatClick(); });
    ui::onClick(b_egyenleg, [this](QObject*) { b_egyenlegClick(); });
    ui::onClick(b_frissit, [this](QObject*) { b_frissitClick(); });
    ui::onClick(b_xls, [this](QObject*) { b_xlsClick(); });
    ui::onClick(b_lista, [this](QObject*) { b_listaClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
}

void Ttagifm::FormShow() {
    cb_sorrend->setCurrentIndex(sort1_);
    cb_sorrend2->setCurrentIndex(sort2_);
    // The fields have to exist before reopenOn, which ends by writing the item's split into them
    // by index.
    BuildLines();
    reopenOn(current_);
    // The period starts on the first day of the working year, so a WorkingYear of 2024 gives
    // 2024.01.01, and ends today.
    e_datumtol->setText(ui::qs(td_.WorkingYear + ".01.01"));
    e_datumig->setText(ui::qs(core::TodayText()));
    b_egyenlegClick();
}

void Ttagifm::FormClose(ui::CloseAction&) {
    q_elszamol.Close();
    q_egyenleg.Close();
}

void Ttagifm::BuildLines() {
    // The old lines go first, because the new ones reuse the same names from index 0 and
    // PercentField and ForintField search by name.
    sbx_tagok->freeComponents();
    centres_ = ActiveCostCentres(td_);
    std::vector<QWidget*> fields;
    for (int i = 0; i < static_cast<int>(centres_.size()); ++i) {
        const CostCentre& centre = centres_[static_cast<std::size_t>(i)];
        const std::string index = std::to_string(i);
        auto* label = sbx_tagok->add<QLabel>("L_KT" + index, 0, 18 + 22 * i, 120, 18);
        label->setText(ui::qs(" " + centre.Nev));
        ui::setBold(label, true);
        ui::setFontColor(label, ui::infoColor().darker(300));
        auto* percent = sbx_tagok->add<QLineEdit>(kPercentPrefix + index, 130, 15 + 22 * i, 40, 20);
        auto* forint = sbx_tagok->add<QLineEdit>(kForintPrefix + index, 190, 15 + 22 * i, 50, 20);
        for (QLineEdit* field : {percent, forint}) {
            field->setProperty("KTSGHELY", ui::qs(centre.Kod));
            ui::acceptAmountKeysOnly(field);
            ui::moveFocusWithKeys(field);
            ui::onKeyDown(field, [this](QObject* sender, int& key, Qt::KeyboardModifiers) {
                EKeyDown(sender, key);
            });
        }
        // Leaving either field works out the other one of its line. Setting text from code is no
        // exit, so the two handlers do not set each other off.
        ui::onExit(percent, [this](QObject* sender, QWidget*) { E_SZ_Exit(sender); });
        ui::onExit(forint, [this](QObject* sender, QWidget*) { E_F_Exit(sender); });
    }
    // The height has to reach past the last line for it to be scrolled into view: with three
    // centres it is 106, and the last fields end at 15 + 44 + 20 = 79.
    sbx_tagok->client()->setMinimumHeight(40 + 22 * static_cast<int>(centres_.size()));
}

QLineEdit* Ttagifm::PercentField(int index) const {
    return sbx_tagok->findComponent<QLineEdit>(kPercentPrefix + std::to_string(index));
}

QLineEdit* Ttagifm::ForintField(int index) const {
    return sbx_tagok->findComponent<QLineEdit>(kForintPrefix + std::to_string(index));
}

int Ttagifm::lineOf(QObject* field) const {
    const std::string name = ui::utf8(field->objectName());
    // Drops the four characters of the prefix, so E_FT12 gives 12. std::stoi throws when no number
    // follows, so only the fields made by BuildLines may be passed.
    return std::stoi(name.substr(std::string(kPercentPrefix).size()));
}

std::vector<SplitLine> Ttagifm::ReadLines() const {
    // One line for each centre, in the order of centres_, with the texts trimmed but not yet
    // checked or turned into numbers.
    std::vector<SplitLine> lines;
    for (int i = 0; i < static_cast<int>(centres_.size()); ++i)
        lines.push_back({centres_[static_cast<std::size_t>(i)].Kod, textTagifm(PercentField(i)),
                         textTagifm(ForintField(i))});
    return lines;
}

void Ttagifm::showLines(const std::vector<SplitLine>& lines) {
    // Writes by index without checking that the field exists, so there must be no more lines than
    // BuildLines made.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        PercentField(i)->setText(ui::qs(lines[static_cast<std::size_t>(i)].Percent));
        ForintField(i)->setText(ui::qs(lines[static_cast<std::size_t>(i)].Forint));
    }
}

void Ttagifm::q_elszamolAfterScroll() {
    // current_ must be set first, as the split is looked up for it. The fields are overwritten, so
    // figures typed for the previous item and not stored are gone.
    current_ = AllocationItemOf(q_elszamol);
    showLines(ItemSplit(td_, centres_, current_));
}

void Ttagifm::reopenOn(const AllocationItem& item) {
    OpenAllocationList(q_elszamol, AllocationOrderLine(sort1_, sort2_));
    // An item is identified by four values: type and document number on both the payment and the
    // invoice side. Before any item has been current there is nothing to look for, and the list
    // stays where opening left it.
    if (!item.Ptipus.empty())
        q_elszamol.Locate("PTIPUS;PBIZONYLAT;FTIPUS;FBIZONYLAT",
                          {item.Ptipus, item.Pbizonylat, item.Ftipus, item.Fbizonylat});
    // Called directly so that current_ and the fields match the list even when no Locate ran or it
    // moved no row.
    q_elszamolAfterScroll();
}

void Ttagifm::cb_sorrendClick() {
    const int first = cb_sorrend->currentIndex();
    const int second = cb_sorrend2->currentIndex();
    // Choosing the same order again would only reopen the list for nothing.
    if (first == sort1_ && second == sort2_) return;
    sort1_ = first;
    sort2_ = second;
    // The list must be reopened before the search field is set up, since the field is read from
    // the ORDER BY of the new SQL.
    reopenOn(current_);
    core::ShowSortSearchField(q_elszamol, core::OrderByField(q_elszamol.SQL().lines(), 1), l_order,
                              e_keres, true);
}

void Ttagifm::e_keresChange() {
    if (!q_elszamol.Active()) return;
    const std::string wanted = textTagifm(e_keres);
    // An emptied search box returns to the top of the list.
    if (wanted.empty()) {
        q_elszamol.First();
        return;
    }
    const std::string field = core::OrderByField(q_elszamol.SQL().lines(), 1);
    // Searches the first field of the current order, or TELJKELT if the order names none. The
    // match ignores case and needs only the beginning, so "kov" finds "Kovács" when the list is
    // sorted by customer name.
    q_elszamol.Locate(field.empty() ? "TELJKELT" : field, wanted,
                      {.caseInsensitive = true, .partialKey = true});
}

void Ttagifm::EKeyDown(QObject* Sender, int& Key) {
    SplitKey split;
    switch (Key) {
        case Qt::Key_F1:
            split = SplitKey::Whole;
            break;
        case Qt::Key_F2:
            split = SplitKey::Half;
            break;
        case Qt::Key_F10:
            split = SplitKey::NinetyTen;
            break;
        default:
            // Other keys leave here with Key unchanged; it is zeroed only for the three that are
            // handled.
            return;
    }
    Key = 0;
    std::vector<SplitLine> lines = ReadLines();
    // The split gets all the lines along with the index of the one where the key was pressed, so
    // it can change others too; that is why the whole set is read and written back.
    ApplySplitKey(lines, static_cast<std::size_t>(lineOf(Sender)), split, current_.Total);
    showLines(lines);
}

void Ttagifm::E_SZ_Exit(QObject* Sender) {
    const int line = lineOf(Sender);
    // The forint value is worked out from the item's Total and replaces whatever stood in that
    // field.
    ForintField(line)->setText(ui::qs(ForintText(textTagifm(PercentField(line)), current_.Total)));
}

void Ttagifm::E_F_Exit(QObject* Sender) {
    const int line = lineOf(Sender);
    // The reverse of E_SZ_Exit: the percent follows from the forint value and the same Total.
    PercentField(line)->setText(ui::qs(PercentText(textTagifm(ForintField(line)), current_.Total)));
}

void Ttagifm::b_okClick() {
    // Without a current item there is nothing to store the split under.
    if (current_.Ptipus.empty() && current_.Pbizonylat.empty()) return;
    const std::vector<SplitLine> lines = ReadLines();
    const std::int64_t sum = SplitSum(lines);
    // A matching sum is stored without a question. Otherwise, say 9000 against a Total of 10000,
    // the user decides, and only index 0, "Igen", stores it.
    if (sum == current_.Total ||
        core::AskChoice(SplitMismatchQuestion(sum, current_.Total), 0, {"Igen", "Nem"}) == 0) {
        const SplitStoreResult result = StoreSplit(td_, current_, lines);
        // The same message appears once for each centre reported as doubled.
        for (std::size_t i = 0; i < result.DoubledCentres.size(); ++i)
            core::showUserMessage(kTagiDoubledRows);
    }
    // The balances are read again whether or not the split was stored.
    b_egyenlegClick();
}

void Ttagifm::b_egyenlegClick() {
    core::Td::ReopenQuery(q_egyenleg);
}

void Ttagifm::b_frissitClick() {
    reopenOn(current_);
}

void Ttagifm::bizonylatClick() {
    // An item without an invoice type names no document to print.
    if (current_.Ftipus.empty()) return;
    // The document as it stands now: a modified document's first version is no longer what
    // the item settles.
    documents::PrintDocument(td_, current_.Ftipus, current_.Fbizonylat, true,
                             SettledDocumentVersion(td_, current_.Ftipus, current_.Fbizonylat));
}

Tqrtagi& Ttagifm::Layout() {
    if (!layout_) layout_ = std::make_unique<Tqrtagi>(td_);
    return *layout_;
}

void Ttagifm::b_listaClick() {
    std::string centre;
    // The centre stays empty for "1. Minden név", and also when the balances are closed or have no
    // row to take it from; otherwise it is the centre of the current balance row.
    if (rg_mi->itemIndex() == 1 && q_egyenleg.Active() && !q_egyenleg.IsEmpty())
        centre = q_egyenleg.FieldByName("KTSGHELY").AsString();
    Tqrtagi& layout = Layout();
    layout.SetRun(centre, textTagifm(e_datumtol), textTagifm(e_datumig));
    // Printer and preview are made once and kept for later runs. Both refer to the layout and the
    // preview also to the printer, so they are created in this order, after SetRun has given the
    // layout its new conditions.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(layout);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(layout, *printer_);
    preview_->show(true);
}

void Ttagifm::b_xlsClick() {
    std::string name;
    core::AskExportFileName("", 2, name);
    // A blank name means no file was chosen, and nothing is written.
    if (text::trim(name).empty()) return;
    // The text shown is whatever the saving returns, so its outcome reaches the user only through
    // this message.
    core::showUserMessage(
        SaveAllocationWorkbook(td_, name, textTagifm(e_datumtol), textTagifm(e_datumig)));
}

void Ttagifm::b_visszaClick() {
    close();
}

}  // namespace zerib::finance
