// The mask editor: five panels, one per part of a document number, stacked in the order
// the parts take in the number.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "bizonylatszamfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::core {

namespace {

// Distance between the tops of two neighbouring slots, in pixels. A panel is 2 lower than this,
// which leaves a gap between the frames.
constexpr int kSlotHeight = 90;
constexpr int kPanelWidth = 500;

// The separator lists: what each item puts after its part.
constexpr const char* kSeparatorItems[] = {"nincs", "/", "-", " (szóköz)"};
// Runs parallel to kSeparatorItems: the combo box shows the item, and layoutOfPanels takes the
// text at the same index. A new separator needs an entry in both arrays and a higher bound in
// separatorIndex.
constexpr const char* kSeparators[] = {"", "/", "-", " "};

// Turns a separator of the mask into its combo box index: "-" gives 2. The search starts at 1, so
// the empty separator and one not in the list both end at 0, "nincs".
int separatorIndex(const std::string& separator) {
    for (int i = 1; i < 4; ++i)
        if (separator == kSeparators[i]) return i;
    return 0;
}

}  // namespace

// Builds the five panels first, then puts the extra controls of the year, site and number panels
// into the cells makePanel leaves free. The panels get no position here; showLayout does that
// through placePanels when the form is shown.
Tbizonylatszamfm::Tbizonylatszamfm(Td& td)
    : ui::Form("bizonylatszamfm"), td_(td), q_biztipus(td.db1, "q_biztipus"), ds_biztipus(this) {
    setCaption("Bizonylatszám formátum beállítás");
    ui::FormBuilder build(*this);
    QWidget* client = build.body();

    auto* header = new QHBoxLayout;
    l_maxhossz = build.label("l_maxhossz", "");
    l_formatum = build.label("l_formatum", "");
    ui::setBold(l_formatum, true);
    header->addWidget(l_maxhossz);
    header->addSpacing(24);
    header->addWidget(new QLabel(QStringLiteral("Formátum:"), client));
    header->addWidget(l_formatum);
    header->addStretch();
    build.column()->addLayout(header);

    auto* body = new QHBoxLayout;
    auto* slotArea = build.make<QWidget>("p_reszek");
    // The area has no layout, because placePanels moves the panels by hand, so its size must be
    // given. With five parts it is 502 wide and 5 * 90 + 1 = 451 high.
    slotArea->setFixedSize(kPanelWidth + 2, DocNumberPartCount * kSlotHeight + 1);
    panel(Part::Year) = makePanel(build, slotArea, Part::Year, "ev", "Évszám kell?");
    panel(Part::Site) = makePanel(build, slotArea, Part::Site, "telep", "Telephely kód kell?");
    panel(Part::Code) = makePanel(build, slotArea, Part::Code, "tipus", "Bizonylat típusa kell?");
    panel(Part::Letter) =
        makePanel(build, slotArea, Part::Letter, "betu", "Bizonylat betűjel kell?");
    panel(Part::Number) = makePanel(build, slotArea, Part::Number, "szam", "Sorszám kell?");

    QFrame* yearPanel = panel(Part::Year).panel;
    rg_ev = build.make<ui::RadioGroup>("rg_ev", yearPanel);
    rg_ev->setItems({"Teljes hossz", "Évtized és év"}, 2);
    // Row 0, columns 1 and 2 are empty in each panel made by makePanel; the site label and the
    // length controls use the same place.
    qobject_cast<QGridLayout*>(yearPanel->layout())->addWidget(rg_ev, 0, 1, 1, 2);

    QFrame* sitePanel = panel(Part::Site).panel;
    l_telephely = build.label("l_telephely", "", sitePanel);
    qobject_cast<QGridLayout*>(sitePanel->layout())->addWidget(l_telephely, 0, 1, 1, 2);

    QFrame* numberPanel = panel(Part::Number).panel;
    auto* length = new QHBoxLayout;
    length->addWidget(new QLabel(QStringLiteral("Hossz:"), numberPanel));
    se_hossz = build.make<QSpinBox>("se_hossz", numberPanel);
    // QSpinBox holds values set from code to this range as well, so a width read from a mask is
    // shown between 3 and 9.
    se_hossz->setRange(3, 9);
    se_hossz->setValue(6);
    length->addWidget(se_hossz);
    cb_nullaz = ui::named(new QCheckBox(QStringLiteral("Előnullázva"), numberPanel), "cb_nullaz");
    length->addWidget(cb_nullaz);
    b_pl = build.button("b_pl", "Pl.", numberPanel);
    b_pl->setFixedWidth(40);
    length->addWidget(b_pl);
    length->addStretch();
    qobject_cast<QGridLayout*>(numberPanel->layout())->addLayout(length, 0, 1, 1, 2);
    // A document number cannot do without its serial number: the box is ticked and locked.
    // showLayout recognises it by its disabled state and leaves it ticked, so layoutOfPanels
    // includes this part every time.
    panel(Part::Number).needed->setChecked(true);
    panel(Part::Number).needed->setEnabled(false);

    body->addWidget(slotArea, 0, Qt::AlignTop);
    g_biztip = build.grid("g_biztip", &ds_biztipus,
                          {{"BETU", "Betű", 36},
                           {"KOD", "Kód", 44},
                           {"NEV", "Megnevezés", 220},
                           {"SORSZAM", "Sorszám", 90}},
                          true);
    body->addWidget(g_biztip, 1);
    build.column()->addLayout(body, 1);

    l_minta = build.label("l_minta", "Minta:");
    l_mintaszam = build.label("l_mintaszam", "");
    ui::setBold(l_mintaszam, true);
    l_mintaszam->setMinimumWidth(160);
    b_general = build.button("b_general", "->");
    b_general->setFixedWidth(40);
    b_mentes = build.button("b_mentes", "Mentés");
    b_vissza = build.button("b_vissza", "Vissza");
    QHBoxLayout* footer = build.buttonBar({b_general, l_minta, l_mintaszam}, false);
    footer->addStretch();
    footer->addWidget(b_mentes);
    footer->addWidget(b_vissza);
    resize(1060, 560);
}

// Makes the controls common to all parts and returns pointers to them; the widgets themselves
// belong to their Qt parents. Object names are built around the short name: "ev" gives p_ev,
// cb_ev, cmb_evelv, l_evminta, sb_evfel and sb_evle.
Tbizonylatszamfm::PartPanel Tbizonylatszamfm::makePanel(ui::FormBuilder& build, QWidget* parent,
                                                        Part part, const char* name,
                                                        const char* question) {
    const std::string n(name);
    PartPanel p;
    p.panel = build.make<QFrame>("p_" + n, parent);
    p.panel->setFrameShape(QFrame::StyledPanel);
    p.panel->setFixedSize(kPanelWidth, kSlotHeight - 2);
    auto* grid = new QGridLayout(p.panel);
    grid->setContentsMargins(6, 4, 6, 4);
    p.needed = ui::named(new QCheckBox(ui::qs(question), p.panel), "cb_" + n);
    p.separator = build.make<QComboBox>("cmb_" + n + "elv", p.panel);
    for (const char* item : kSeparatorItems) p.separator->addItem(ui::qs(item));
    p.sample = build.label("l_" + n + "minta", "", p.panel);
    ui::setBold(p.sample, true);
    p.up = build.make<QToolButton>("sb_" + n + "fel", p.panel);
    p.up->setArrowType(Qt::UpArrow);
    p.down = build.make<QToolButton>("sb_" + n + "le", p.panel);
    p.down->setArrowType(Qt::DownArrow);
    grid->addWidget(p.needed, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Elválasztó:"), p.panel), 1, 0);
    grid->addWidget(p.separator, 1, 1);
    grid->addWidget(p.sample, 1, 2);
    grid->addWidget(p.up, 0, 3);
    grid->addWidget(p.down, 1, 3);
    grid->setColumnMinimumWidth(0, 170);
    grid->setColumnStretch(2, 1);
    // The arrows capture the part, not the slot, because the panel changes slots while the form is
    // open and movePart looks up the current one.
    ui::onClick(p.up, [this, part](QObject*) { movePart(part, -1); });
    ui::onClick(p.down, [this, part](QObject*) { movePart(part, 1); });
    return p;
}

// Ticking a box, choosing a separator or moving a panel does not recompose anything. The mask and
// the sample change only through composeClick, reached from the button or from a click on the
// "Minta:" label.
void Tbizonylatszamfm::FormCreate() {
    configureLetteredDocTypes(q_biztipus);
    q_biztipus.AfterScroll = [this](db::Dataset&) { typeMoved(); };
    ds_biztipus.setDataSet(&q_biztipus);
    rg_ev->setOnClick([this](QObject*) { showYearSample(); });
    ui::onClick(b_pl, [this](QObject*) { b_plClick(); });
    ui::onClick(b_general, [this](QObject*) { composeClick(); });
    ui::onClick(l_minta, [this](QObject*) { composeClick(); });
    ui::onClick(b_mentes, [this](QObject*) { b_mentesClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

void Tbizonylatszamfm::FormShow() {
    l_maxhossz->setText(ui::qs("Max. hossz=" + std::to_string(td_.DocNumberWidth)));
    l_formatum->setText(ui::qs(CurrentMask));
    int length = 0;
    bool notNull = false;
    std::string type;
    // Saving is offered only if ColumnInfo finds BIZSZMASK in CEG. The three variables just
    // receive its output and are not used further.
    b_mentes->setEnabled(td_.ColumnInfo("CEG", "BIZSZMASK", length, notNull, type));
    l_telephely->setText(
        ui::qs("Az INI fájlban megadott telephely (" + td_.SiteCode + ") betűjele"));
    panel(Part::Site).sample->setText(ui::qs(OwnSiteLetter(td_)));
    // Stays empty until b_pl is pressed; composing before that hands over an empty text for the
    // serial number.
    panel(Part::Number).sample->clear();

    Td::ReopenQuery(q_biztipus);
    // Called directly so that the samples and lastNumber_ are set even if opening the query moves
    // no cursor, as with an empty list.
    typeMoved();
    // Must come before the two steps below: showYearSample reads the choice in rg_ev, and the
    // opening sample takes its width from se_hossz, both set by showLayout.
    showLayout(parseDocNumberMask(CurrentMask));
    showYearSample();

    const std::string firstType =
        q_biztipus.IsEmpty() ? std::string() : q_biztipus.FieldByName("KOD").AsString();
    l_mintaszam->setText(ui::qs(
        FormatDocNumberMask(td_, se_hossz->value(), CurrentMask, OwnSiteLetter(td_), firstType)));
}

// Brings the panels to the state a mask describes: first everything is reset, then the parts of
// the mask are ticked and given their separators. layoutOfPanels is the way back.
void Tbizonylatszamfm::showLayout(const DocNumberLayout& layout) {
    for (PartPanel& p : parts_) {
        if (p.needed->isEnabled()) p.needed->setChecked(false);
        p.separator->setCurrentIndex(0);
    }
    // A mask without a year leaves the short form selected.
    rg_ev->setItemIndex(1);
    // Counts the filled slots. For a mask of Code and Number they take slots 0 and 1, and Year,
    // Site and Letter follow in 2, 3 and 4. The second loop searches only the filled front of
    // slots_, so a part already placed is not added again. The mask must name each part at most
    // once for the five slots to suffice.
    std::size_t slot = 0;
    for (const DocNumberLayout::Entry& entry : layout.parts) {
        panel(entry.part).needed->setChecked(true);
        panel(entry.part).separator->setCurrentIndex(separatorIndex(entry.separator));
        if (entry.part == Part::Year) rg_ev->setItemIndex(layout.fullYear ? 0 : 1);
        if (entry.part == Part::Number) {
            cb_nullaz->setChecked(layout.paddedWidth.has_value());
            // Without padding the mask carries no width, and the spin box keeps the value it had.
            if (layout.paddedWidth) se_hossz->setValue(*layout.paddedWidth);
        }
        slots_[slot++] = entry.part;
    }
    // The parts of the mask take the top slots in the mask's order, the others follow in
    // their usual order.
    for (Part p : {Part::Year, Part::Site, Part::Code, Part::Letter, Part::Number})
        if (std::find(slots_.begin(), slots_.begin() + slot, p) == slots_.begin() + slot)
            slots_[slot++] = p;
    placePanels();
}

// Reads the panels from top to bottom and skips the unticked ones, so the order of slots_ becomes
// the order of the parts in the mask. A combo box with no selection has index -1, which std::max
// turns into "nincs".
DocNumberLayout Tbizonylatszamfm::layoutOfPanels() const {
    DocNumberLayout layout;
    for (Part part : slots_) {
        const PartPanel& p = parts_[static_cast<std::size_t>(part)];
        if (p.needed->isChecked())
            layout.parts.push_back({part, kSeparators[std::max(0, p.separator->currentIndex())]});
    }
    layout.fullYear = rg_ev->itemIndex() == 0;
    // An empty paddedWidth means a number without leading zeros; the spin box is then ignored.
    if (cb_nullaz->isChecked()) layout.paddedWidth = se_hossz->value();
    return layout;
}

// Moves each panel to the height of its slot: slot 0 is at y = 1, slot 4 at 361. The arrows that
// would lead out of the stack are switched off, so this has to run after each change of slots_.
void Tbizonylatszamfm::placePanels() {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        PartPanel& p = panel(slots_[slot]);
        p.panel->move(1, 1 + static_cast<int>(slot) * kSlotHeight);
        p.up->setEnabled(slot > 0);
        p.down->setEnabled(slot + 1 < slots_.size());
    }
}

// Swaps the part with its neighbour. Unticked parts hold slots too, so passing one changes the
// picture but not the order in the mask.
void Tbizonylatszamfm::movePart(Part part, int step) {
    auto at = std::find(slots_.begin(), slots_.end(), part);
    auto to = at + step;
    if (to < slots_.begin() || to >= slots_.end()) return;
    std::iter_swap(at, to);
    placePanels();
}

// Relies on TodayText beginning with a four-digit year: "2024" is shown whole or as "24".
void Tbizonylatszamfm::showYearSample() {
    const std::string year = TodayText().substr(0, 4);
    panel(Part::Year).sample->setText(ui::qs(rg_ev->itemIndex() == 0 ? year : year.substr(2, 2)));
}

// Runs on each move in the grid and from FormShow. The number sample is left as it was, so b_pl
// must be pressed again to show the counter of the new type.
void Tbizonylatszamfm::typeMoved() {
    // Cleared first, so an empty list does not keep the last number of the type shown before.
    lastNumber_ = 0;
    if (!q_biztipus.Active() || q_biztipus.IsEmpty()) {
        panel(Part::Code).sample->clear();
        panel(Part::Letter).sample->clear();
        return;
    }
    panel(Part::Code).sample->setText(ui::qs(q_biztipus.FieldByName("KOD").AsString()));
    panel(Part::Letter)
        .sample->setText(ui::qs(text::trim(q_biztipus.FieldByName("BETU").AsString())));
    lastNumber_ = LastNumberOfCounter(td_, q_biztipus.FieldByName("SORSZAM").AsString());
}

void Tbizonylatszamfm::b_plClick() {
    std::string sample = std::to_string(lastNumber_);
    // With a last number of 42 and a length of 6 the sample is "000042"; without the tick it stays
    // "42".
    if (cb_nullaz->isChecked()) sample = ZeroPadLeft(sample, se_hossz->value());
    panel(Part::Number).sample->setText(ui::qs(sample));
}

void Tbizonylatszamfm::composeClick() {
    const DocNumberLayout layout = layoutOfPanels();
    // Indexed by part, as parts_ is, and not by slot; the order comes from the layout alone.
    std::array<std::string, DocNumberPartCount> samples;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = ui::utf8(parts_[i].sample->text());
    l_mintaszam->setText(ui::qs(composeDocNumberSample(layout, samples)));
    l_formatum->setText(ui::qs(composeDocNumberMask(layout)));
}

void Tbizonylatszamfm::b_mentesClick() {
    // Saves the mask shown in l_formatum, which is the one the form opened with or the last one
    // composed. Changes made on the panels since then are not in it.
    const std::string mask = ui::utf8(l_formatum->text());
    if (const std::string problem = DocNumberMaskProblem(td_, mask); !problem.empty()) {
        showUserMessage(problem);
        return;
    }
    if (AskChoice("Biztosan mentjük a formátumot?") != 0) return;
    SaveDocNumberMask(td_, mask);
    // Set only after the save has returned, so a failed save leaves the old mask as the starting
    // point for the next showing.
    CurrentMask = mask;
}

}  // namespace zerib::core
