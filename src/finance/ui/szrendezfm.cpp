/*
 * Sets a partner's documents beside the payments booked on them, keeps the ticked sum of each side
 * and settles the ticked documents. b_valogatClick fills both lists for the partner and currency
 * in the fields, tickAll and clickCheck keep TartSum and KovSum in step with the ticks, and
 * b_rendezClick hands the documents to SettleDocuments and then lists again. Row i of clb_tart is
 * documents_[i], so the two are cleared and filled together. The payment side counts only through
 * its sum: its ticks are not passed to the settling.
 */
#include "finance/ui/szrendezfm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/controls.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::finance {

namespace {

// A line of controls at their own widths, kept to the left edge.
QWidget* leftAligned(QWidget* line) {
    // The cast is unchecked, so the line must have a QHBoxLayout, as those from inLine are
    // expected to. The stretch takes the spare width that would otherwise pull the controls apart.
    static_cast<QHBoxLayout*>(line->layout())->addStretch();
    return line;
}

std::string text(const QLineEdit* edit) {
    // The name before :: is looked up among namespaces and types only, so this function does not
    // hide the namespace of the same name.
    return text::trim(ui::utf8(edit->text()));
}

}  // namespace

Tszrendezfm::Tszrendezfm(core::Td& td) : ui::Form("szrendezfm"), td_(td) {
    ui::FormBuilder build(*this);
    e_ugyfel = build.edit("e_ugyfel");
    e_ugyfel->setMaximumWidth(100);
    b_ugyfel = build.button("b_ugyfel", "?");
    b_ugyfel->setMaximumWidth(30);
    l_ugyfelnev = build.label("l_ugyfelnev", "");
    l_ugyfelnev->setMinimumWidth(300);
    build.row("l_ugyfel",
              "Ügyfél:", leftAligned(build.inLine("p_ugyfel", {e_ugyfel, b_ugyfel, l_ugyfelnev})));
    l_ugyfelcim = build.label("l_ugyfelcim", "");
    build.row("l_cim", "", l_ugyfelcim);
    e_devizanem = build.edit("e_devizanem");
    e_devizanem->setMaxLength(3);
    e_devizanem->setMaximumWidth(60);
    b_dev = build.button("b_dev", "?");
    b_dev->setMaximumWidth(30);
    build.row("l_devizanem",
              "Devizanem:", leftAligned(build.inLine("p_deviza", {e_devizanem, b_dev})));
    e_kelt = build.edit("e_kelt");
    e_kelt->setMaxLength(10);
    e_kelt->setMaximumWidth(100);
    b_datum = build.button("b_datum", "Datum");
    b_datum->setMaximumWidth(80);
    build.row("l_kelt", " Rendezés kelte:", leftAligned(build.inLine("p_kelt", {e_kelt, b_datum})));
    l_egyenleg = build.label("l_egyenleg", "");
    build.row("l_egyenlegcim", "A kiválasztott bizonylatok egyenlege: ", l_egyenleg);

    auto* sides = build.make<QWidget>("p_oldalak");
    auto* both = new QHBoxLayout(sides);
    // Builds one side's panel and hands its labels and buttons back through the reference
    // parameters. Object names come from the side's name: "tart" gives clb_tart and l_tartossz,
    // but the buttons take only its first letter, as in b_tall, so the two sides must start with
    // different letters.
    const auto side = [&](const char* name, const char* caption, const char* heading, QLabel*& sum,
                          QLabel*& count, QPushButton*& all, QPushButton*& none,
                          QPushButton*& invert) {
        const std::string n(name);
        auto* panel = build.make<QWidget>("p_" + n, sides);
        auto* column = new QVBoxLayout(panel);
        column->addWidget(build.label("l_" + n + "cim", caption, panel));
        auto* head = build.label("l_" + n + "fej", heading, panel);
        // The heading and the list both get a fixed-width font, since their columns are made of
        // characters within one text and line up only that way.
        ui::setFixedWidthFont(head);
        column->addWidget(head);
        auto* list = build.make<ui::CheckListBox>("clb_" + n, panel);
        ui::setFixedWidthFont(list);
        column->addWidget(list);
        sum = build.label("l_" + n + "ossz", "0", panel);
        count = build.label("l_" + n + "db", "0 db", panel);
        auto* totals = build.inLine(
            "p_" + n + "ossz", {build.label("l_" + n + "osszcim", "Összesen", panel), sum, count});
        // The line was made without naming a parent, so it is moved under the side's panel here,
        // as is the line of tick buttons below.
        totals->setParent(panel);
        column->addWidget(totals);
        all = build.button("b_" + n.substr(0, 1) + "all", "Mind", panel);
        none = build.button("b_" + n.substr(0, 1) + "semmi", "Egyik sem", panel);
        invert = build.button("b_" + n.substr(0, 1) + "fordit", "Fordítva", panel);
        auto* ticks = build.inLine("p_" + n + "jel", {all, none, invert});
        ticks->setParent(panel);
        column->addWidget(ticks);
        both->addWidget(panel);
        return list;
    };
    clb_tart = side("tart", "Számla oldal", kszrendezDocumentHeading, l_tartossz, l_tartdb, b_tall,
                    b_tsemmi, b_tfordit);
    clb_kov = side("kov", "Pénzügyi oldal", kszrendezPaymentHeading, l_kovossz, l_kovdb, b_kall,
                   b_ksemmi, b_kfordit);
    build.column()->addWidget(sides, 1);
    b_valogat = build.button("b_valogat", "1. Leválogatás");
    b_rendez = build.button("b_rendez", "2. Összerendezés");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_valogat, b_rendez, b_vissza});
    resize(1100, 600);
}

void Tszrendezfm::FormCreate() {
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { e_ugyfelExit(); });
    ui::onClick(b_dev, [this](QObject*) { b_devClick(); });
    ui::onClick(b_datum, [this](QObject*) { b_datumClick(); });
    ui::onClick(b_valogat, [this](QObject*) { b_valogatClick(); });
    ui::onClick(b_rendez, [this](QObject*) { b_rendezClick(); });
    ui::onClick(b_vissza, [this](QObject*) { b_visszaClick(); });
    // Each list must go with its own sum: tickAll overwrites the sum it is given with the total of
    // the list it is given.
    ui::onClick(b_tall, [this](QObject*) { tickAll(clb_tart, Ticks::All, TartSum); });
    ui::onClick(b_tsemmi, [this](QObject*) { tickAll(clb_tart, Ticks::None, TartSum); });
    ui::onClick(b_tfordit, [this](QObject*) { tickAll(clb_tart, Ticks::Invert, TartSum); });
    ui::onClick(b_kall, [this](QObject*) { tickAll(clb_kov, Ticks::All, KovSum); });
    ui::onClick(b_ksemmi, [this](QObject*) { tickAll(clb_kov, Ticks::None, KovSum); });
    ui::onClick(b_kfordit, [this](QObject*) { tickAll(clb_kov, Ticks::Invert, KovSum); });
    clb_tart->setOnClickCheck([this](QObject*) { clb_tartClickCheck(); });
    clb_kov->setOnClickCheck([this](QObject*) { clb_kovClickCheck(); });
    ui::chainEntryFields({e_ugyfel, e_devizanem, e_kelt}, [this] { b_visszaClick(); });
}

void Tszrendezfm::FormShow() {
    // Only the date is reset at showing; the partner and currency fields keep their last contents.
    e_kelt->setText(ui::qs(core::TodayText()));
}

void Tszrendezfm::FormClose(ui::CloseAction&) {
    closeLists();
}

void Tszrendezfm::takeOver(const SettlePartner& partner) {
    e_ugyfel->setText(ui::qs(partner.Kod));
    l_ugyfelnev->setText(ui::qs(partner.Nev));
    l_ugyfelcim->setText(ui::qs(partner.Cim));
    // The same partner again, for instance on leaving the field a second time, refreshes the name
    // and address but keeps the listing and its ticks. Another partner drops the lists, which
    // belong to the previous one.
    if (partner.Kod == lastPartner_) return;
    lastPartner_ = partner.Kod;
    closeLists();
    // A partner without a currency leaves the one already in the field.
    if (!partner.Devizanem.empty()) e_devizanem->setText(ui::qs(partner.Devizanem));
}

void Tszrendezfm::b_ugyfelClick() {
    if (!core::PickFromTable(td_, "UGYFEL", {}, text(e_ugyfel), false, "", "KOD")) return;
    // The picker leaves the chosen key in td_, where PickedValue reads it. If no partner is found
    // under it, the fields stay as they are.
    if (const auto partner = FindSettlePartner(td_, core::PickedValue(td_))) takeOver(*partner);
}

// An empty field may be left freely. A known code is taken over and the focus goes on to the
// currency, while an unknown one opens the picker with the typed text.
void Tszrendezfm::e_ugyfelExit() {
    if (text(e_ugyfel).empty()) return;
    if (const auto partner = FindSettlePartner(td_, text(e_ugyfel))) {
        takeOver(*partner);
        e_devizanem->setFocus();
    } else {
        b_ugyfelClick();
    }
}

void Tszrendezfm::b_devClick() {
    if (core::PickFromTable(td_, "SZ_DEVIZA", {}, text(e_devizanem), false, "", "KOD"))
        e_devizanem->setText(ui::qs(text::trim(core::PickedValue(td_))));
}

void Tszrendezfm::b_datumClick() {
    e_kelt->setText(ui::qs(core::PickDate(ui::utf8(e_kelt->text()))));
}

void Tszrendezfm::closeLists() {
    clb_tart->clear();
    clb_kov->clear();
    // The documents go together with the rows of clb_tart, or a later row index would point at a
    // document of the old listing.
    documents_.clear();
    TartSum = KovSum = 0;
    l_tartdb->setText("0 db");
    l_kovdb->setText("0 db");
    showSums();
}

void Tszrendezfm::showSums() {
    l_tartossz->setText(ui::qs(SettleAmountText(TartSum)));
    l_kovossz->setText(ui::qs(SettleAmountText(KovSum)));
    // The balance is documents less payments: ticked sums of 1500 and 1200 show 300, and it turns
    // negative when the payments are larger.
    l_egyenleg->setText(ui::qs(SettleAmountText(TartSum - KovSum)));
}

void Tszrendezfm::b_valogatClick() {
    const std::string refusal = SettleListingRefusal(text(e_ugyfel), text(e_devizanem));
    // A refusal comes before closeLists, so the listing on screen survives it.
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    closeLists();
    SettleListing listing = ListSettling(td_, text(e_ugyfel), text(e_devizanem));
    documents_ = std::move(listing.Documents);
    for (const SettleDocument& d : documents_) clb_tart->addLine(d.Text, true);
    for (const std::string& line : listing.Payments) clb_kov->addLine(line, true);
    l_tartdb->setText(ui::qs(std::to_string(clb_tart->count()) + " db"));
    l_kovdb->setText(ui::qs(std::to_string(clb_kov->count()) + " db"));
    // The rows were added already ticked, but the sums are still zero from closeLists; this pass
    // works them out and shows them.
    tickAll(clb_tart, Ticks::All, TartSum);
    tickAll(clb_kov, Ticks::All, KovSum);
}

// The sums are those of the lines' own texts, so that what is shown adds up.
void Tszrendezfm::tickAll(ui::CheckListBox* list, Ticks how, double& sum) {
    sum = 0;
    for (int i = 0; i < list->count(); ++i) {
        // The old tick is read before it is overwritten. With rows of 100 ticked, 250 unticked and
        // 40 ticked, Invert leaves only the second ticked and the sum goes from 140 to 250.
        const bool on = how == Ticks::All || (how == Ticks::Invert && !list->checked(i));
        list->setChecked(i, on);
        if (on) sum += SettleLineValue(list->line(i));
    }
    showSums();
}

void Tszrendezfm::clickCheck(ui::CheckListBox* list, double& sum) {
    // Adjusts the sum by the current row alone, counting on the list to have changed the tick
    // already: unticking a row of 40 takes a sum of 140 to 100. Without a current row nothing
    // changes.
    const int row = list->currentRow();
    if (row < 0) return;
    const double value = SettleLineValue(list->line(row));
    sum += list->checked(row) ? value : -value;
    showSums();
}

void Tszrendezfm::clb_tartClickCheck() {
    clickCheck(clb_tart, TartSum);
}

void Tszrendezfm::clb_kovClickCheck() {
    clickCheck(clb_kov, KovSum);
}

void Tszrendezfm::b_rendezClick() {
    const std::string devizanem = text(e_devizanem);
    // The answer is the index of the button, so 1 is "Nem" and leaves the lists and ticks
    // untouched. When the sums need no question, AskChoice is not called.
    if (SettleNeedsQuestion(TartSum, KovSum) &&
        core::AskChoice(SettleQuestion(devizanem), 0, {"Igen", "Nem"}) == 1)
        return;
    std::vector<SettleDocument> ticked;
    // The second bound keeps the row index within documents_ as well.
    for (int i = 0; i < clb_tart->count() && i < static_cast<int>(documents_.size()); ++i)
        if (clb_tart->checked(i)) ticked.push_back(documents_[i]);
    // The header is filled by position. The currency is the value read at the start, so the
    // question and the settling speak of the same one.
    const SettleHeader header{text(e_ugyfel), ui::utf8(l_ugyfelnev->text()), devizanem,
                              text(e_kelt)};
    try {
        SettleDocuments(td_, header, ticked);
    } catch (...) {
        // An exception is reported here and goes no further, so the new listing below also runs
        // after a failed settling and shows what the database then holds, with everything ticked
        // again.
        core::ReportException(nullptr, std::current_exception());
    }
    b_valogatClick();
}

void Tszrendezfm::b_visszaClick() {
    close();
}

}  // namespace zerib::finance
