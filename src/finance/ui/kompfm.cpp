/*
 * Lets the user tick a partner's debit and credit documents in one currency and store them as an
 * offsetting. Ujbizonylat1Click enables the header panel, B_szamlakClick loads both lists for the
 * partner and currency, and BefejezClick checks, stores and resets. Each list widget has a
 * parallel record vector: row i of the list belongs to element i of the vector, so the two are
 * filled and cleared together. Choosing a partner or a currency empties the lists again. The
 * running totals feed the labels, while storing adds up the ticked records afresh.
 */
#include "finance/ui/kompfm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "finance/komplevel.h"
#include "finance/pdat.h"
#include "finance/ui/qrkomplevel.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/controls.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

// Trimmed UTF-8 content of an edit, so a field holding just spaces counts as empty in the checks
// below. The function shares its name with the namespace text; that works because lookup of a name
// before :: ignores functions.
std::string text(const QLineEdit* edit) {
    return text::trim(ui::utf8(edit->text()));
}

// Adds 30 calendar days, not a month, by going through sys_days, which carries over month and year
// ends: "2023.12.15" becomes "2024.01.14". The input must be a dotted date that DotDateToDate can
// read.
std::string inThirtyDays(const std::string& today) {
    using namespace std::chrono;
    return text::formatDateTime("yyyy.mm.dd",
                                year_month_day(sys_days(core::DotDateToDate(today)) + days(30)));
}

}  // namespace

TKompFm::TKompFm(core::Td& td) : ui::Form("KompFm"), td_(td), P_(FinanceModuleOf(td)) {
    setCaption(kkompCaption);
    MainMenu1 = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    Ujbizonylat1 = ui::addItem(MainMenu1, "Ujbizonylat1", " Uj kompenzáció",
                               [this](QObject*) { Ujbizonylat1Click(); });
    Befejez1 = ui::addItem(MainMenu1, "Befejez1", "Befejez", [this](QObject*) { BefejezClick(); });
    Vissza1 = ui::addItem(MainMenu1, "Vissza1", "Vissza", [this](QObject*) { Vissza1Click(); });

    ui::FormBuilder build(*this);
    P_FEJ = build.make<QWidget>("P_FEJ");
    auto* head = new QVBoxLayout(P_FEJ);
    // Header fields are created under P_FEJ, because enabling or disabling that panel is how the
    // form opens and locks the whole header at once.
    const auto field = [&](const char* name, int maxLength, int width) {
        QLineEdit* e = build.edit(name, {}, P_FEJ);
        e->setMaxLength(maxLength);
        e->setMaximumWidth(width);
        return e;
    };
    const auto line = [&](const char* name, const char* caption,
                          std::initializer_list<QWidget*> controls) {
        QWidget* row = build.inLine(name, controls);
        row->setParent(P_FEJ);
        auto* l = build.label(std::string(name) + "_l", caption, P_FEJ);
        auto* both = build.inLine(std::string(name) + "_sor", {l, row});
        both->setParent(P_FEJ);
        head->addWidget(both);
    };
    E_szamlaszam = field("E_szamlaszam", 7, 90);
    line("p_szamlaszam", "Kompenzációs számlaszám:", {E_szamlaszam});
    E_teljkelt = field("E_teljkelt", 10, 100);
    b_teljkelt = build.button("b_teljkelt", "Dátum", P_FEJ);
    line("p_teljkelt", "Teljesítés kelte:", {E_teljkelt, b_teljkelt});
    E_ugyfel = field("E_ugyfel", 7, 90);
    B_ugyfel = build.button("B_ugyfel", "?", P_FEJ);
    l_ugyfel = build.label("l_ugyfel", "", P_FEJ);
    line("p_ugyfel", "Ügyfél:", {E_ugyfel, B_ugyfel, l_ugyfel});
    e_fizhatido = field("e_fizhatido", 10, 100);
    b_fizhatido = build.button("b_fizhatido", "Dátum", P_FEJ);
    line("p_fizhatido", "Egyenleg fizetési határideje", {e_fizhatido, b_fizhatido});
    E_DEVIZA = field("E_DEVIZA", 3, 60);
    // The currency cannot be typed: it comes from the B_Deviza picker or from the HUF default in
    // B_szamlakClick.
    E_DEVIZA->setReadOnly(true);
    B_Deviza = build.button("B_Deviza", "?", P_FEJ);
    B_szamlak = build.button("B_szamlak", " Számlák megjelenítése", P_FEJ);
    line("p_deviza", "Deviza:", {E_DEVIZA, B_Deviza, B_szamlak});
    build.column()->addWidget(P_FEJ);

    const auto list = [&](const char* name, const char* caption, QLabel*& total) {
        auto* box = build.make<ui::CheckListBox>(name);
        ui::setFixedWidthFont(box);
        auto* heading = build.label(std::string(name) + "_cim", kkompListHeading);
        ui::setFixedWidthFont(heading);
        // Skipping the four characters of "clb_" turns "clb_tartozik" into the label name
        // "L_tartozik", so a list name must keep that prefix.
        total = build.label(std::string("L_") + (name + 4), "0");
        build.column()->addWidget(build.label(std::string(name) + "_oldal", caption));
        build.column()->addWidget(heading);
        build.column()->addWidget(box);
        build.column()->addWidget(total);
        return box;
    };
    clb_tartozik = list("clb_tartozik", "Tartozik", L_tartozik);
    clb_kovetel = list("clb_kovetel", "Követel", L_kovetel);
}

// Defined here because the header merely forward-declares OffsettingLetterPreview, which letter_
// must see complete to delete it.
TKompFm::~TKompFm() = default;

void TKompFm::FormCreate() {
    ui::onClick(B_ugyfel, [this](QObject*) { B_ugyfelClick(); });
    ui::onExit(E_ugyfel, [this](QObject*, QWidget*) { E_ugyfelExit(); });
    ui::onClick(B_Deviza, [this](QObject*) { B_DevizaClick(); });
    ui::onClick(B_szamlak, [this](QObject*) { B_szamlakClick(); });
    ui::onClick(b_teljkelt, [this](QObject*) { b_teljkeltClick(); });
    ui::onDblClick(E_teljkelt, [this](QObject*) { b_teljkeltClick(); });
    ui::onClick(b_fizhatido, [this](QObject*) { b_fizhatidoClick(); });
    ui::onDblClick(e_fizhatido, [this](QObject*) { b_fizhatidoClick(); });
    clb_tartozik->setOnClickCheck([this](QObject*) { clb_tartozikClickCheck(); });
    clb_kovetel->setOnClickCheck([this](QObject*) { clb_kovetelClickCheck(); });
    ui::chainEntryFields({E_szamlaszam, E_teljkelt, E_ugyfel, e_fizhatido}, {});
}

void TKompFm::FormShow() {
    resetForm();
}

void TKompFm::FormClose(ui::CloseAction&) {
    closeLists();
}

// Empties both widgets together with their record vectors, since a leftover on one side would pair
// rows with the wrong documents. Clearing listsOpen_ makes BefejezClick treat the lists as not
// filled until B_szamlakClick loads them again.
void TKompFm::closeLists() {
    listsOpen_ = false;
    clb_tartozik->clear();
    clb_kovetel->clear();
    Tartozik.clear();
    Kovetel.clear();
    L_tartozik->setText("0");
    L_kovetel->setText("0");
}

// Returns to the idle state, in which the header and Befejez are disabled until Ujbizonylat1Click.
// The two dates and the currency are left as they are; the next start decides what happens to
// them.
void TKompFm::resetForm() {
    P_FEJ->setEnabled(false);
    Befejez1->setEnabled(false);
    E_szamlaszam->clear();
    E_ugyfel->clear();
    l_ugyfel->clear();
    closeLists();
}

// Starts a new entry: the currency is cleared and the completion date becomes today.
void TKompFm::Ujbizonylat1Click() {
    E_DEVIZA->clear();
    closeLists();
    P_FEJ->setEnabled(true);
    Befejez1->setEnabled(true);
    TartozikOsszeg = KovetelOsszeg = 0;
    const std::string today = core::TodayText();
    E_teljkelt->setText(ui::qs(today));
    // A payment deadline left from the previous entry is kept, and the 30-day default fills in
    // only an empty field.
    if (text(e_fizhatido).empty()) e_fizhatido->setText(ui::qs(inThirtyDays(today)));
    E_szamlaszam->setFocus();
}

void TKompFm::Vissza1Click() {
    close();
}

void TKompFm::B_ugyfelClick() {
    if (!core::PickFromTable(td_, "UGYFEL", {}, "", false, "", "KOD")) return;
    E_ugyfel->setText(ui::qs(text::trim(core::PickedValue(td_))));
    // Goes through the exit handler so that a picked code gets the same treatment as a typed one:
    // the name is shown and the lists are emptied.
    E_ugyfelExit();
}

// An empty code is accepted silently, so the user can leave the field. An unknown code opens the
// picker, which calls back here after a choice; the exchange ends when the code exists or the
// picker returns false.
void TKompFm::E_ugyfelExit() {
    const std::string code = text(E_ugyfel);
    if (code.empty()) return;
    if (core::CodeExists(td_, code, "UGYFEL", "KOD", false)) {
        l_ugyfel->setText(ui::qs(LetterPartner(td_, code).Nev));
        closeLists();
    } else {
        B_ugyfelClick();
    }
}

void TKompFm::B_DevizaClick() {
    if (!core::PickFromTable(td_, "SZ_DEVIZA", {}, "", false, "", "KOD")) return;
    E_DEVIZA->setText(ui::qs(text::trim(core::PickedValue(td_))));
    // The loaded documents were selected for the former currency, so they must not stay on offer.
    closeLists();
}

// Loads both lists for the current partner and currency. Loading again starts from empty lists, so
// earlier ticks are lost.
void TKompFm::B_szamlakClick() {
    if (text(E_ugyfel).empty()) {
        core::showUserMessage(kkompNoPartnerMessage);
        return;
    }
    if (text(E_DEVIZA).empty()) E_DEVIZA->setText("HUF");
    closeLists();
    // Adds the line and its record in the same step, which is what keeps row and vector index
    // equal. Sorting or filtering one of them alone would break clickCheck and ticked.
    const auto fill = [&](OffsetSide side, ui::CheckListBox* list, std::vector<Aszamla>& records) {
        for (const OffsetLine& line : OfferedDocuments(P_, side, text(E_ugyfel), text(E_DEVIZA))) {
            list->addLine(line.Text);
            records.push_back(line.Doc);
        }
    };
    fill(OffsetSide::Debit, clb_tartozik, Tartozik);
    fill(OffsetSide::Credit, clb_kovetel, Kovetel);
    // Set last, so an exception while loading leaves the lists marked as not open.
    listsOpen_ = true;
}

// Updates one side's running total after a tick changed, taking the list's current row as the
// changed one. Rows without a record are ignored, including -1 for no current row.
void TKompFm::clickCheck(ui::CheckListBox* list, const std::vector<Aszamla>& records, double& total,
                         QLabel* label) {
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(records.size())) return;
    // Ticking adds the gross amount and unticking takes it off: from 0, ticking 1000 and 250 and
    // then unticking 1000 leaves 250.
    total += list->checked(row) ? records[row].Brutto : -records[row].Brutto;
    label->setText(ui::qs(OffsetTotalText(total)));
}

void TKompFm::clb_tartozikClickCheck() {
    clickCheck(clb_tartozik, Tartozik, TartozikOsszeg, L_tartozik);
}

void TKompFm::clb_kovetelClickCheck() {
    clickCheck(clb_kovetel, Kovetel, KovetelOsszeg, L_kovetel);
}

// Copies the records of the ticked rows in list order. The loop stops at the shorter of list and
// vector, so it never reads past the records.
std::vector<Aszamla> TKompFm::ticked(ui::CheckListBox* list,
                                     const std::vector<Aszamla>& records) const {
    std::vector<Aszamla> out;
    for (int i = 0; i < list->count() && i < static_cast<int>(records.size()); ++i)
        if (list->checked(i)) out.push_back(records[i]);
    return out;
}

void TKompFm::b_teljkeltClick() {
    E_teljkelt->setText(ui::qs(core::PickDate(ui::utf8(E_teljkelt->text()))));
}

void TKompFm::b_fizhatidoClick() {
    e_fizhatido->setText(ui::qs(core::PickDate(ui::utf8(e_fizhatido->text()))));
}

// Finishes the entry. The header and the ticked records are collected first, and the check and the
// store both work from that one snapshot. A failed check returns before the reset, so the user can
// correct the entry and press Befejez again.
void TKompFm::BefejezClick() {
    const OffsetHeader header{text(E_szamlaszam), text(E_teljkelt), text(E_ugyfel),
                              text(e_fizhatido), text(E_DEVIZA)};
    // The lines ticked now decide, whatever the running totals went through.
    const std::vector<Aszamla> debit = ticked(clb_tartozik, Tartozik);
    const std::vector<Aszamla> credit = ticked(clb_kovetel, Kovetel);
    double debitTotal = 0, creditTotal = 0;
    for (const Aszamla& d : debit) debitTotal += d.Brutto;
    for (const Aszamla& d : credit) creditTotal += d.Brutto;
    // Both sides must have offered at least one document; whether something is ticked shows in the
    // totals passed beside this flag.
    const bool filled = listsOpen_ && !Tartozik.empty() && !Kovetel.empty();
    const std::string failures = CheckOffsetting(P_, header, filled, debitTotal, creditTotal);
    if (!failures.empty()) {
        core::showUserMessage(OffsetErrorsMessage(failures));
        return;
    }
    // The preview must exist before the callbacks are handed over, because the second one
    // dereferences letter_. It is kept for later offsettings.
    if (!letter_) letter_ = std::make_unique<OffsettingLetterPreview>(P_);
    const OffsetCallbacks callbacks{
        [] {
            // The answers are numbered from 0, so 0 means "Igen" and the callback returns true for
            // it.
            return core::AskChoice(kkompPrintQuestion, 0, {"Igen", "Nem"}) == 0;
        },
        [this](const std::string& number) { letter_->Show(number); }};
    std::string refusal;
    const std::optional<OffsetResult> result =
        StoreOffsetting(P_, header, debit, credit, callbacks, &refusal);
    if (!result)
        core::showUserMessage(refusal.empty()
                                  ? std::string(kkompStoreFailedMessage)
                                  : std::string(kkompStoreFailedMessage) + "\n" + refusal);
    // Reached after a stored and after a refused offsetting alike, so the next entry begins with
    // Ujbizonylat1Click in both cases.
    resetForm();
}

}  // namespace zerib::finance
