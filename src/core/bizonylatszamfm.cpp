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
#include <vector>

#include "altproc.h"
#include "apphooks.h"
#include "bizonylatszam.h"
#include "dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::core {

namespace {

// Slot s puts its panel at y = 1 + 90 * s, so the third slot starts at 181. The panels are 88
// high, which leaves two pixels between neighbours.
constexpr int kSlotHeight = 90;
constexpr int kPanelWidth = 500;

// The separator lists: what each item puts after its part.
constexpr const char* kSeparatorItems[] = {"nincs", "/", "-", " (szóköz)"};
// Runs parallel to kSeparatorItems: a combo box index picks the string here, so both lists must
// keep the same order and length. Index 0 means no separator.
constexpr const char* kSeparators[] = {"", "/", "-", " "};

// Hands the same pointer back, so a control can be created, named and stored in one expression.
template <class T>
T* named(T* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// Gives 1 to 3 for a separator character ('-' gives 2) and -1 for any other. The search starts at
// 1 because entry 0 is the empty string, whose first character is the terminator and not a
// separator.
int separatorIndex(char c) {
    for (int i = 1; i < 4; ++i)
        if (kSeparators[i][0] == c) return i;
    return -1;
}

}  // namespace

// Builds the widgets only. The query texts and handlers are attached in FormCreate, and FormShow
// fills the controls from CurrentMask.
Tbizonylatszamfm::Tbizonylatszamfm()
    : ui::Form("bizonylatszamfm"),
      q_biztipus(d->db1, "q_biztipus"),
      q_utolso(d->db1, "q_utolso"),
      ds_biztipus(this) {
    setCaption("Bizonylatszám formátum beállítás");
    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* main = new QVBoxLayout(client);

    auto* header = new QHBoxLayout;
    l_maxhossz = named(new QLabel(client), "l_maxhossz");
    l_formatum = named(new QLabel(client), "l_formatum");
    ui::setBold(l_formatum, true);
    header->addWidget(l_maxhossz);
    header->addSpacing(24);
    header->addWidget(new QLabel(QStringLiteral("Formátum:"), client));
    header->addWidget(l_formatum);
    header->addStretch();
    main->addLayout(header);

    auto* body = new QHBoxLayout;
    auto* slotArea = named(new QWidget(client), "p_reszek");
    // No layout manages the panels inside this area, since placePanels positions them by hand; the
    // area therefore needs a fixed size with room for every slot.
    slotArea->setFixedSize(kPanelWidth + 2, PartCount * kSlotHeight + 1);
    parts_[Year] = makePanel(Year, "ev", "Évszám kell?");
    parts_[Site] = makePanel(Site, "telep", "Telephely kód kell?");
    parts_[Code] = makePanel(Code, "tipus", "Bizonylat típusa kell?");
    parts_[Letter] = makePanel(Letter, "betu", "Bizonylat betűjel kell?");
    parts_[Number] = makePanel(Number, "szam", "Sorszám kell?");
    // makePanel creates each panel under the form. The new parent makes the coordinates that
    // placePanels passes to move() relative to the slot area.
    for (PartPanel& p : parts_) p.panel->setParent(slotArea);

    // The cast relies on makePanel giving each panel a QGridLayout. Columns 1 and 2 of its first
    // row are left free there for the controls that only one part has.
    auto* yearRow = qobject_cast<QGridLayout*>(parts_[Year].panel->layout());
    rg_ev = named(new ui::RadioGroup(parts_[Year].panel), "rg_ev");
    rg_ev->setItems({"Teljes hossz", "Évtized és év"}, 2);
    yearRow->addWidget(rg_ev, 0, 1, 1, 2);

    auto* siteRow = qobject_cast<QGridLayout*>(parts_[Site].panel->layout());
    l_telephely = named(new QLabel(parts_[Site].panel), "l_telephely");
    siteRow->addWidget(l_telephely, 0, 1, 1, 2);

    auto* numberRow = qobject_cast<QGridLayout*>(parts_[Number].panel->layout());
    auto* length = new QHBoxLayout;
    length->addWidget(new QLabel(QStringLiteral("Hossz:"), parts_[Number].panel));
    se_hossz = named(new QSpinBox(parts_[Number].panel), "se_hossz");
    // The upper limit of 9 keeps the length to one digit, which is all the mask grammar reads
    // after "n".
    se_hossz->setRange(3, 9);
    se_hossz->setValue(6);
    length->addWidget(se_hossz);
    cb_nullaz =
        named(new QCheckBox(QStringLiteral("Előnullázva"), parts_[Number].panel), "cb_nullaz");
    length->addWidget(cb_nullaz);
    b_pl = named(new QPushButton(QStringLiteral("Pl."), parts_[Number].panel), "b_pl");
    b_pl->setFixedWidth(40);
    length->addWidget(b_pl);
    length->addStretch();
    numberRow->addLayout(length, 0, 1, 1, 2);
    // The number part cannot be switched off. The disabled state also tells FormShow to leave this
    // check mark alone when it clears the others.
    parts_[Number].needed->setChecked(true);
    parts_[Number].needed->setEnabled(false);

    body->addWidget(slotArea, 0, Qt::AlignTop);
    g_biztip = named(new ui::DBGrid(client), "g_biztip");
    g_biztip->setDataSource(&ds_biztipus);
    g_biztip->addColumn("BETU", "Betű", 36);
    g_biztip->addColumn("KOD", "Kód", 44);
    g_biztip->addColumn("NEV", "Megnevezés", 220);
    g_biztip->addColumn("SORSZAM", "Sorszám", 90);
    g_biztip->setRowSelect(true);
    body->addWidget(g_biztip, 1);
    main->addLayout(body, 1);

    auto* footer = new QHBoxLayout;
    l_minta = named(new QLabel(QStringLiteral("Minta:"), client), "l_minta");
    l_mintaszam = named(new QLabel(client), "l_mintaszam");
    ui::setBold(l_mintaszam, true);
    l_mintaszam->setMinimumWidth(160);
    b_general = named(new QPushButton(QStringLiteral("->"), client), "b_general");
    b_general->setFixedWidth(40);
    b_mentes = named(new QPushButton(QStringLiteral("Mentés"), client), "b_mentes");
    b_vissza = named(new QPushButton(QStringLiteral("Vissza"), client), "b_vissza");
    footer->addWidget(b_general);
    footer->addWidget(l_minta);
    footer->addWidget(l_mintaszam);
    footer->addStretch();
    footer->addWidget(b_mentes);
    footer->addWidget(b_vissza);
    main->addLayout(footer);
    resize(1060, 560);
}

// Builds the controls every part shares and derives their object names from name: "ev" gives p_ev,
// cb_ev, cmb_evelv, l_evminta, sb_evfel and sb_evle. The caller adds whatever is special to the
// part.
Tbizonylatszamfm::PartPanel Tbizonylatszamfm::makePanel(Part part, const char* name,
                                                        const char* question) {
    const std::string n(name);
    PartPanel p;
    p.panel = new QFrame(this);
    p.panel->setObjectName(ui::qs("p_" + n));
    p.panel->setFrameShape(QFrame::StyledPanel);
    p.panel->setFixedSize(kPanelWidth, kSlotHeight - 2);
    auto* grid = new QGridLayout(p.panel);
    grid->setContentsMargins(6, 4, 6, 4);
    p.needed = new QCheckBox(ui::qs(question), p.panel);
    p.needed->setObjectName(ui::qs("cb_" + n));
    p.separator = new QComboBox(p.panel);
    p.separator->setObjectName(ui::qs("cmb_" + n + "elv"));
    for (const char* item : kSeparatorItems) p.separator->addItem(ui::qs(item));
    p.sample = new QLabel(p.panel);
    p.sample->setObjectName(ui::qs("l_" + n + "minta"));
    ui::setBold(p.sample, true);
    p.up = new QToolButton(p.panel);
    p.up->setObjectName(ui::qs("sb_" + n + "fel"));
    p.up->setArrowType(Qt::UpArrow);
    p.down = new QToolButton(p.panel);
    p.down->setObjectName(ui::qs("sb_" + n + "le"));
    p.down->setArrowType(Qt::DownArrow);
    grid->addWidget(p.needed, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Elválasztó:"), p.panel), 1, 0);
    grid->addWidget(p.separator, 1, 1);
    grid->addWidget(p.sample, 1, 2);
    grid->addWidget(p.up, 0, 3);
    grid->addWidget(p.down, 1, 3);
    grid->setColumnMinimumWidth(0, 170);
    grid->setColumnStretch(2, 1);
    // The buttons are bound to the part, not to a slot, so they keep working after the panel has
    // moved; movePart looks up the current slot at each click.
    ui::onClick(p.up, [this, part](QObject*) { movePart(part, -1); });
    ui::onClick(p.down, [this, part](QObject*) { movePart(part, 1); });
    return p;
}

void Tbizonylatszamfm::FormCreate() {
    q_biztipus.SQL().Assign(
        {"Select KOD, NEV,  BETU, SORSZAM From SZ_BIZTIP Where not BETU is NULL and BETU <> '' "
         "and BETU <> ' ' Order By BETU"});
    // Sorted downwards, the first row is the larger of the last number and 1: a counter at 37
    // yields 37 and 1, so 37 is read. The second Select gives a row only if SORSZAM has any, so an
    // empty table yields no row.
    q_utolso.SQL().Assign(
        {"Select UTOLSO From SORSZAM Where FAJTA = :fajta AND EV = :ev AND TELEPHELY = "
         ":telephely UNION Select 1 From SORSZAM ORDER BY 1 Desc"});
    // Moving to another document type in the grid refreshes the code and letter samples and the
    // last number.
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

// Rebuilds the editor from CurrentMask. The controls are reset before the mask is parsed because
// ParseMaskToken only ticks the parts it meets and never clears the missing ones.
void Tbizonylatszamfm::FormShow() {
    Td& td = *d;
    l_maxhossz->setText(ui::qs("Max. hossz=" + std::to_string(td.DocNumberWidth)));
    l_formatum->setText(ui::qs(CurrentMask));
    int length = 0;
    bool notNull = false;
    std::string type;
    // Saving is possible only when ColumnInfo answers true for CEG.BIZSZMASK. The three locals are
    // there for the call and are not read afterwards.
    b_mentes->setEnabled(td.ColumnInfo("CEG", "BIZSZMASK", length, notNull, type));
    l_telephely->setText(
        ui::qs("Az INI fájlban megadott telephely (" + td.SiteCode + ") betűjele"));
    parts_[Site].sample->setText(ui::qs(OwnSiteLetter(td)));
    parts_[Number].sample->clear();

    Td::ReopenQuery(q_biztipus);
    // The direct call sets the samples and lastNumber_ without depending on the reopened query to
    // fire AfterScroll.
    typeMoved();

    for (PartPanel& p : parts_) {
        if (p.needed->isEnabled()) p.needed->setChecked(false);
        p.separator->setCurrentIndex(0);
    }
    // Short year is the starting choice; a year token in the mask overrides it below.
    rg_ev->setItemIndex(1);
    std::vector<Part> inMask;
    // Each call consumes at least one character, so the loop ends for any mask.
    for (std::size_t pos = 0; pos < CurrentMask.size();)
        pos = ParseMaskToken(CurrentMask, pos, inMask);
    // The parts of the mask take the top slots in the mask's order, the others follow in
    // their usual order.
    std::size_t slot = 0;
    // With "yytbn5" the slots become Year, Site, Letter, Number and then Code, which the mask
    // lacks. As inMask holds no part twice, the two loops together place each part exactly once.
    for (Part p : inMask) slots_[slot++] = p;
    for (Part p : {Year, Site, Code, Letter, Number})
        if (std::find(inMask.begin(), inMask.end(), p) == inMask.end()) slots_[slot++] = p;
    placePanels();
    showYearSample();

    // An empty type list has no current row to take KOD from, so the sample is then made with an
    // empty type code.
    const std::string firstType =
        q_biztipus.IsEmpty() ? std::string() : q_biztipus.FieldByName("KOD").AsString();
    l_mintaszam->setText(ui::qs(
        FormatDocNumberMask(td, se_hossz->value(), CurrentMask, OwnSiteLetter(td), firstType)));
}

// Reads one token at pos, which must lie inside the mask, sets the controls of its part and
// returns the position after the token and its separator. For "yy/n5" the first call takes "yy/"
// and returns 3, the second takes "n5" and returns 5.
std::size_t Tbizonylatszamfm::ParseMaskToken(std::string_view mask, std::size_t pos,
                                             std::vector<Part>& inMask) {
    Part part;
    std::size_t next = pos + 1;
    switch (mask[pos]) {
        case 'y': {
            while (next < mask.size() && mask[next] == 'y') ++next;
            part = Year;
            // The whole run of "y" counts as one token, and only a run of exactly four selects the
            // full year.
            rg_ev->setItemIndex(next - pos == 4 ? 0 : 1);
            break;
        }
        case 't':
            part = Site;
            break;
        case 'k':
            part = Code;
            break;
        case 'b':
            part = Letter;
            break;
        case 'n': {
            part = Number;
            const bool digit = next < mask.size() && mask[next] >= '1' && mask[next] <= '9';
            cb_nullaz->setChecked(digit);
            if (digit) se_hossz->setValue(mask[next++] - '0');
            break;
        }
        default:
            // A character that stands for no part is skipped and leaves no trace in the controls.
            // Returning here also keeps part from being read while it is unset.
            return next;
    }
    parts_[part].needed->setChecked(true);
    // A separator directly after the part belongs to it and is consumed here; otherwise the next
    // call would skip it as an unknown character.
    if (next < mask.size() && separatorIndex(mask[next]) > 0)
        parts_[part].separator->setCurrentIndex(separatorIndex(mask[next++]));
    // A repeated part keeps the place of its first occurrence. A second entry would take up
    // another slot in FormShow.
    if (std::find(inMask.begin(), inMask.end(), part) == inMask.end()) inMask.push_back(part);
    return next;
}

// Brings the panels in line with slots_, so it has to run after every change of that order. The
// top panel cannot go up and the bottom one cannot go down.
void Tbizonylatszamfm::placePanels() {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        PartPanel& p = parts_[slots_[slot]];
        p.panel->move(1, 1 + static_cast<int>(slot) * kSlotHeight);
        p.up->setEnabled(slot > 0);
        p.down->setEnabled(slot + 1 < slots_.size());
    }
}

// Swaps the part with its neighbour, above for -1 and below for 1. The shown format follows only
// when composeClick next runs, as it walks slots_ in order.
void Tbizonylatszamfm::movePart(Part part, int step) {
    auto at = std::find(slots_.begin(), slots_.end(), part);
    auto to = at + step;
    if (to < slots_.begin() || to >= slots_.end()) return;
    std::iter_swap(at, to);
    placePanels();
}

void Tbizonylatszamfm::showYearSample() {
    // The sample uses today's year, not the working year: 2031 shows as "2031" or, in the short
    // form, "31".
    const std::string year = TodayText().substr(0, 4);
    parts_[Year].sample->setText(ui::qs(rg_ev->itemIndex() == 0 ? year : year.substr(2, 2)));
}

void Tbizonylatszamfm::typeMoved() {
    // Cleared first, so that an empty type list or an empty counter table leaves 0 and not the
    // number of the type selected before.
    lastNumber_ = 0;
    if (!q_biztipus.Active() || q_biztipus.IsEmpty()) {
        parts_[Code].sample->clear();
        parts_[Letter].sample->clear();
        return;
    }
    parts_[Code].sample->setText(ui::qs(q_biztipus.FieldByName("KOD").AsString()));
    parts_[Letter].sample->setText(ui::qs(text::trim(q_biztipus.FieldByName("BETU").AsString())));
    // Names and values are matched by position. The type's SORSZAM field names the counter, and
    // the session supplies the year and site.
    Td::OpenQueryParams(
        q_utolso, {"fajta", "ev", "telephely"}, false,
        {q_biztipus.FieldByName("SORSZAM").AsString(), d->WorkingYear, d->SiteCode});
    if (!q_utolso.IsEmpty()) lastNumber_ = static_cast<int>(q_utolso.Fields(0).AsInteger());
}

// Shows the selected type's last number as the number sample: 37 with length 6 becomes "000037"
// when zero padding is ticked and stays "37" otherwise.
void Tbizonylatszamfm::b_plClick() {
    std::string sample = std::to_string(lastNumber_);
    if (cb_nullaz->isChecked()) sample = ZeroPadLeft(sample, se_hossz->value());
    parts_[Number].sample->setText(ui::qs(sample));
}

std::string Tbizonylatszamfm::separatorOf(Part part) const {
    const int index = parts_[part].separator->currentIndex();
    // Index 0 is "nincs" and -1 is a combo box without a selection; both give no separator.
    return index > 0 ? kSeparators[index] : "";
}

// Builds the mask and its sample side by side from the ticked parts in slot order. Year with "/",
// then Site, then Number padded to 5 gives "yy/tn5". The sample joins the panels' label texts, so
// its number part stays empty until b_plClick has filled that label.
void Tbizonylatszamfm::composeClick() {
    std::string sample, mask;
    for (Part part : slots_) {
        const PartPanel& p = parts_[part];
        if (!p.needed->isChecked()) continue;
        sample += ui::utf8(p.sample->text()) + separatorOf(part);
        switch (part) {
            case Year:
                mask += rg_ev->itemIndex() == 0 ? "yyyy" : "yy";
                break;
            case Site:
                mask += "t";
                break;
            case Code:
                mask += "k";
                break;
            case Letter:
                mask += "b";
                break;
            case Number:
                mask += "n";
                if (cb_nullaz->isChecked()) mask += std::to_string(se_hossz->value());
                break;
            // PartCount is the number of parts and not a part; the case only completes the switch.
            case PartCount:
                break;
        }
        mask += separatorOf(part);
    }
    l_mintaszam->setText(ui::qs(sample));
    l_formatum->setText(ui::qs(mask));
}

void Tbizonylatszamfm::b_mentesClick() {
    // Only the first answer, index 0, goes on to save.
    if (AskChoice("Biztosan mentjük a formátumot?") != 0) return;
    // What gets saved is the mask shown in l_formatum, so panel changes count only after
    // composeClick has written them there.
    const std::string mask = ui::utf8(l_formatum->text());
    // Without a Where clause the mask goes into every CEG row.
    db::Statement save(d->db1, "Update CEG set BIZSZMASK = :bizszmask");
    save.setParam("bizszmask", mask);
    save.execute();
    // Re-reads the company row so that the running session sees the new mask. CurrentMask follows
    // last: if the update throws, it still holds the old mask and the next FormShow starts from
    // that.
    Td::ReopenQuery(d->q_ceg);
    CurrentMask = mask;
}

}  // namespace zerib::core
