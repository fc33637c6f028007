/*
 * Turns a table of price change kinds into rows of widgets and reads the chosen row back into a
 * GroupPriceChange. buildLines makes one Line per table entry and connects its radio to
 * chooseLine, which opens that row's fields and locks the others. applyVezerlo adjusts rights and
 * captions when the form is shown, and readChange parses the row found by chosenLine when a run
 * starts. The radio handlers hold references into lines_, so the vector must not grow or be
 * reordered after buildLines.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "masterdata/cikktorzsarak.h"
#include "masterdata/ui/arfm.h"
#include "masterdata/vezerlo.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

// The change lines: one radio each, the boxes of the columns it changes, its value, per-cent
// and "where now" fields; their captions and rights come from the price module's VEZERLO rows.
namespace zerib::masterdata {

namespace {

// Describes one row. The three flags say which input fields it gets, columns lists its boxes, and
// excludable names those of them that the user may untick.
struct LineSpec {
    PriceChangeLine line;
    const char* caption;
    bool value, percent, whereNow;
    std::vector<const char*> columns;
    std::vector<const char*> excludable;
};

// Table order is screen order. The first column of an entry is the one the line is about and is
// left out of excludable, so its box stays ticked while the line is chosen.
const std::vector<LineSpec>& lineSpecs() {
    using L = PriceChangeLine;
    static const std::vector<LineSpec> specs = {
        {L::CurrencyPurchase,
         "Deviza beszerzési lista ár",
         true,
         true,
         false,
         {"DEVBESZAR", "BESZLISTA", "BESZAR", "ELADAR", "ELADARK"},
         {"BESZLISTA", "BESZAR", "ELADAR", "ELADARK"}},
        {L::Rate,
         "Devizaszorzó, árfolyam",
         true,
         false,
         false,
         {"ARFOLYAM", "BESZLISTA", "BESZAR", "ELADAR", "ELADARK"},
         {"BESZLISTA", "BESZAR", "ELADAR", "ELADARK"}},
        {L::PurchaseList,
         "Beszerzési lista ár",
         true,
         true,
         false,
         {"BESZLISTA", "BESZAR", "ELADAR", "ELADARK"},
         {"BESZAR", "ELADAR", "ELADARK"}},
        {L::SupplierDiscount,
         "Szállítótól kapott engedmény",
         true,
         true,
         true,
         {"ENGEDMENY", "BESZAR"},
         {"BESZAR"}},
        {L::Purchase, "Beszerzési ár", true, true, false, {"BESZAR", "ELADAR", "ELADARK"}, {}},
        {L::OwnMultiplier,
         "Áru egyedi beszerzési szorzója",
         true,
         false,
         true,
         {"SZORZO", "ELADAR"},
         {}},
        {L::GroupWholesale,
         "Árucsoportos nagyker árrés %",
         false,
         false,
         false,
         {"ARRES", "ELADAR"},
         {"ELADAR"}},
        {L::GroupRetail,
         "Árucsoportos kisker árrés %",
         false,
         false,
         false,
         {"ARRESK", "ELADARK"},
         {"ELADARK"}},
        {L::OwnMargin,
         "Áru egyedi árrése %",
         true,
         true,
         true,
         {"ARRES", "ELADAR", "ELADARK"},
         {"ELADAR", "ELADARK"}},
        {L::Wholesale, "Nagyker eladási ár", true, true, false, {"ELADAR"}, {}},
        {L::Retail, "Kisker eladási ár", true, true, false, {"ELADARK"}, {}},
        {L::CurrencySale, "Devizás eladási ár", true, true, false, {"ELADARDEV"}, {}},
    };
    return specs;
}

std::string boxCaption(std::string_view column) {
    static const std::pair<const char*, const char*> captions[] = {
        {"DEVBESZAR", "Dev.besz."}, {"ARFOLYAM", "Árfolyam"},  {"BESZLISTA", "Listaár"},
        {"ENGEDMENY", "Eng."},      {"BESZAR", "Besz.ár"},     {"SZORZO", "Szorzó"},
        {"ARRES", "Árrés"},         {"ARRESK", "K.árrés"},     {"ELADAR", "Nagyker"},
        {"ELADARK", "Kisker"},      {"ELADARDEV", "Dev.elad."}};
    for (const auto& [name, caption] : captions)
        if (column == name) return caption;
    // A column without a short caption shows its own name, so a new column works before it is
    // added above.
    return std::string(column);
}

// Returns false so that readChange can report the error, move the focus and stop in a single
// return statement.
bool fail(QLineEdit* edit, const std::string& message) {
    core::showUserMessage(message);
    ui::takeFocus(edit);
    return false;
}

}  // namespace

void Tarfm::buildLines(ui::FormBuilder& build) {
    auto* grid = new QGridLayout;
    int col = 0;
    for (const char* title :
         {"Amit változtatunk", "Változik", "Szorzó érték,   %", "", "Ahol most (%)"}) {
        grid->addWidget(build.label("l_fej" + std::to_string(col), title), 0, col);
        ++col;
    }
    // Made before the loop because the two group lines adopt these edits as their value field.
    e_arres = build.edit("e_arres");
    e_arresk = build.edit("e_arresk");
    int row = 1;
    for (const LineSpec& spec : lineSpecs()) {
        Line line;
        line.line = spec.line;
        line.name = PriceChangeLineName(spec.line);
        line.radio = build.make<QRadioButton>("rb_" + line.name);
        line.radio->setText(ui::qs(spec.caption));
        grid->addWidget(line.radio, row, 0);
        auto* boxes = new QHBoxLayout;
        for (const char* column : spec.columns) {
            // The object name joins line and column: BESZAR on a line named x gives "cb_x_beszar".
            auto* box = build.make<QCheckBox>("cb_" + line.name + "_" + text::toLower(column));
            box->setText(ui::qs(boxCaption(column)));
            boxes->addWidget(box);
            line.boxes.emplace_back(column, box);
        }
        line.excludable.assign(spec.excludable.begin(), spec.excludable.end());
        grid->addLayout(boxes, row, 1);
        // The group lines have their value flag off in the table, so the general case below
        // doesn't replace these shared edits with new ones.
        if (spec.line == PriceChangeLine::GroupWholesale) line.value = e_arres;
        if (spec.line == PriceChangeLine::GroupRetail) line.value = e_arresk;
        if (spec.value) line.value = build.edit("e_" + line.name + "_ertek");
        if (spec.percent) line.percent = build.edit("e_" + line.name + "_szazalek");
        if (spec.whereNow) line.whereNow = build.edit("e_" + line.name + "_most");
        if (line.value) grid->addWidget(line.value, row, 2);
        if (line.percent) grid->addWidget(line.percent, row, 3);
        if (line.whereNow) grid->addWidget(line.whereNow, row, 4);
        lines_.push_back(std::move(line));
        ++row;
    }
    // pickGroup fills these with code:margin lists. readChange also relies on the read-only state
    // to avoid parsing them as numbers.
    e_arres->setReadOnly(true);
    e_arresk->setReadOnly(true);
    build.column()->addLayout(grid);
    // Connected in a second loop because the handler keeps a reference to the Line: push_back in
    // the first loop may reallocate the vector and would leave earlier references dangling.
    for (Line& line : lines_) {
        QObject::connect(line.radio, &QRadioButton::toggled, this, [this, &line](bool on) {
            // Changing the choice also sends toggled(false) from the radio that loses it; acting
            // on that would open the wrong row.
            if (on) chooseLine(line);
        });
        for (QWidget* w : std::initializer_list<QWidget*>{line.value, line.percent, line.whereNow})
            if (w) w->setEnabled(false);
        for (auto& [column, box] : line.boxes) box->setEnabled(false);
    }
}

// Locks and unticks the whole table first, the chosen row included, then opens that row, so the
// order of the two halves matters.
void Tarfm::chooseLine(Line& chosen) {
    for (Line& line : lines_) {
        for (QWidget* w : std::initializer_list<QWidget*>{line.value, line.percent, line.whereNow})
            if (w) w->setEnabled(false);
        for (auto& [column, box] : line.boxes) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{chosen.value, chosen.percent, chosen.whereNow})
        if (w) w->setEnabled(true);
    for (auto& [column, box] : chosen.boxes) {
        // Ticks the row's boxes and unlocks the excludable ones. For Rate, five boxes are ticked:
        // ARFOLYAM stays locked, and BESZLISTA, BESZAR, ELADAR and ELADARK can be unticked.
        box->setChecked(true);
        box->setEnabled(std::find(chosen.excludable.begin(), chosen.excludable.end(), column) !=
                        chosen.excludable.end());
    }
}

void Tarfm::applyVezerlo() {
    const bool drovik = IsDrovikEdition(td_);
    for (Line& line : lines_) {
        line.radio->setEnabled(MayUsePriceChangeLine(td_, line.line));
        if (line.line == PriceChangeLine::OwnMultiplier) line.radio->setVisible(drovik);
    }
    // Field names are lowered before the comparison, so a line name has to be lower case to match.
    // An empty caption keeps the present text, and if several rows match, the last one wins.
    for (const VezerloRow& row : ReadVezerlo(td_, "AR"))
        for (Line& line : lines_)
            if (text::toLower(row.field) == line.name && !row.caption.empty())
                line.radio->setText(ui::qs(row.caption));
}

// Gives a pointer into lines_, or null while no radio is checked.
Tarfm::Line* Tarfm::chosenLine() {
    for (Line& line : lines_)
        if (line.radio->isChecked()) return &line;
    return nullptr;
}

// Returns false after showing a message, with the focus on the faulty field. With no line chosen
// it returns true and leaves change as the caller made it.
bool Tarfm::readChange(GroupPriceChange& change) {
    Line* line = chosenLine();
    if (!line) return true;
    change.Line = line->line;
    const auto text = [](const QLineEdit* edit) {
        // A field that the line doesn't have reads as empty text, so ReadFactor can be called for
        // lines without a per-cent field.
        return edit ? ui::utf8(edit->text()) : std::string();
    };
    if (line->line == PriceChangeLine::Rate) {
        std::string rate = text::trim(text(line->value));
        // Both decimal signs are accepted: "412,5" becomes "412.5" and is stored as the rate 412.5
        // itself, not as a factor.
        std::replace(rate.begin(), rate.end(), ',', '.');
        try {
            change.Rate = text::toFloat(rate, '.');
        } catch (const text::ConversionError&) {
            return fail(line->value, "Rossz árfolyam / devizaszorzó");
        }
    } else if (line->value && line->value->isEnabled() && !line->value->isReadOnly()) {
        const FactorReading r =
            ReadFactor(text(line->value), text(line->percent), PercentBase(line->line));
        if (!r.message.empty()) return fail(r.atPercent ? line->percent : line->value, r.message);
        change.Factor = r.factor;
    }
    // A blank field leaves WhereNow untouched, which keeps "no condition" apart from a typed 0.
    if (line->whereNow && !text::trim(text(line->whereNow)).empty()) {
        try {
            change.WhereNow = core::ParseNumberDef(text(line->whereNow), 0);
        } catch (const text::ConversionError&) {
            return fail(line->whereNow, "Nem jó szorzó érték");
        }
    }
    const auto ticked = [line](const char* column) {
        for (const auto& [name, box] : line->boxes)
            if (name == column) return box->isChecked();
        return false;
    };
    // Filled by position, and a column the line has no box for counts as false. Rate with the
    // ELADARK box unticked gives true, true, true, false.
    change.Changes = {ticked("BESZLISTA"), ticked("BESZAR"), ticked("ELADAR"), ticked("ELADARK")};
    change.KeepPromotional = td_.FirmPriceMultiplier && cb_akcios->isChecked();
    return true;
}

}  // namespace zerib::masterdata
