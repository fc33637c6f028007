/*
 * Builds a row of ten tool buttons and turns each press into one operation on the linked dataset.
 * A button's position in the row is also its enum value, its index in the name and glyph tables,
 * and the picture it gets, so these orders must stay in step. A press goes through click, which
 * moves the focus first and then calls the dataset. Dataset notifications come back through
 * updateButtons, which works out the enabled buttons afresh from the dataset's state.
 */
#include "dbnavigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "application.h"
#include "dialogs.h"
#include "events.h"
#include "qtext.h"

namespace zerib::ui {

namespace {

// Indexed by NavigateButton value: entry 4 is "nbInsert" because Insert is the fifth enumerator.
// The constructor gives these to the buttons as object names, so code that looks a button up by
// name depends on the spelling.
constexpr std::array<const char*, 10> buttonNames = {"nbFirst",  "nbPrior",  "nbNext", "nbLast",
                                                     "nbInsert", "nbDelete", "nbEdit", "nbPost",
                                                     "nbCancel", "nbRefresh"};
// Same order as the enum, since navigatorGlyph passes the matching index straight to drawGlyph.
constexpr std::array<const char*, 10> glyphNames = {
    "dbn_FIRST",  "dbn_PRIOR", "dbn_NEXT", "dbn_LAST",   "dbn_INSERT",
    "dbn_DELETE", "dbn_EDIT",  "dbn_POST", "dbn_CANCEL", "dbn_REFRESH"};

// Works as an index because the enumerators have no explicit values and so run from 0 (First) to 9
// (Refresh).
std::size_t at(NavigateButton b) {
    return static_cast<std::size_t>(b);
}

// Pictures drawn on a 16-pixel grid: triangles for moving, a bar at the ends, plus and
// minus, an up arrow for edit, a tick, a cross and a circling arrow.
QIcon drawGlyph(std::size_t kind) {
    QPixmap pixmap(16, 16);
    // A new pixmap's contents are undefined, so it must be cleared before anything is drawn around
    // the glyph.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    p.setPen(QPen(ink, 2));
    p.setBrush(ink);
    // x is the left edge and the shape is 6 wide: triangle(true, 7) has its tip at 7 and its base
    // at 13, which leaves room for the bar that First draws at 4.
    auto triangle = [&](bool left, int x) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 6, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 6, 13);
        } else {
            path.moveTo(x, 3);
            path.lineTo(x + 6, 8);
            path.lineTo(x, 13);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (static_cast<NavigateButton>(kind)) {
        case NavigateButton::First:
            p.drawLine(4, 3, 4, 13);
            triangle(true, 7);
            break;
        case NavigateButton::Prior:
            triangle(true, 5);
            break;
        case NavigateButton::Next:
            triangle(false, 5);
            break;
        case NavigateButton::Last:
            triangle(false, 3);
            p.drawLine(12, 3, 12, 13);
            break;
        case NavigateButton::Insert:
            p.drawLine(8, 3, 8, 13);
            p.drawLine(3, 8, 13, 8);
            break;
        case NavigateButton::Delete:
            p.drawLine(3, 8, 13, 8);
            break;
        case NavigateButton::Edit: {
            QPainterPath path;
            path.moveTo(3, 10);
            path.lineTo(8, 4);
            path.lineTo(13, 10);
            path.closeSubpath();
            p.drawPath(path);
            break;
        }
        case NavigateButton::Post:
            // The tick and the cross replace the dark pen with their own colour; the brush plays
            // no part, as only lines are drawn.
            p.setPen(QPen(QColor(0x10, 0x80, 0x10), 2));
            p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(7, 12), QPoint(13, 4)}));
            break;
        case NavigateButton::Cancel:
            p.setPen(QPen(QColor(0xb0, 0x10, 0x10), 2));
            p.drawLine(4, 4, 12, 12);
            p.drawLine(12, 4, 4, 12);
            break;
        case NavigateButton::Refresh:
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. This arc starts at the top (90) and runs 270 degrees round to the right,
            // leaving the upper right quarter open. The brush comes back afterwards to fill the
            // arrow head at the arc's start.
            p.drawArc(QRect(3, 3, 10, 10), 90 * 16, 270 * 16);
            p.setBrush(ink);
            p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(11, 3), QPoint(8, 5)}));
            break;
    }
    return QIcon(pixmap);
}

}  // namespace

// The match is exact and case-sensitive: "dbn_NEXT" is found at index 2, "dbn_next" is not found.
QIcon navigatorGlyph(std::string_view name) {
    for (std::size_t i = 0; i < glyphNames.size(); ++i)
        if (name == glyphNames[i]) return drawGlyph(i);
    return {};
}

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent), DataLink(this) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(buttonNames[i]));
        b->setIcon(drawGlyph(i));
        // Pressing a button must not move the focus by itself; click does that through takeFocus,
        // where a refusal can still stop the action.
        b->setFocusPolicy(Qt::NoFocus);
        const auto which = static_cast<NavigateButton>(i);
        // which is captured by value because the loop's variables are gone by the time a click
        // arrives.
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    // Out of the tab order, yet it takes the focus before each action.
    setFocusPolicy(Qt::NoFocus);
    // Both calls go through buttons_, so they must follow the loop that fills it.
    setHints(navigatorHints);
    updateButtons();
}

void DBNavigator::setVisibleButtons(const std::vector<NavigateButton>& buttons) {
    // Hiding all first makes the list the complete set: an empty list leaves no button, and the
    // list's order does not change the order on screen.
    for (QToolButton* b : buttons_) b->hide();
    for (NavigateButton b : buttons) buttons_[at(b)]->show();
}

void DBNavigator::setHints(const std::array<std::string, 10>& hints) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setToolTip(qs(hints[i]));
}

QToolButton* DBNavigator::button(NavigateButton which) const {
    return buttons_[at(which)];
}

void DBNavigator::click(NavigateButton which) {
    runGuarded([&] {
        db::Dataset* ds = dataSet();
        // Without a dataset the focus stays where it is. Focus has to move before the switch,
        // since text still in an edit would otherwise miss the Post or be left behind by a row
        // move.
        if (!ds || !takeFocus(this)) return;
        switch (which) {
            case NavigateButton::First:
                ds->First();
                break;
            case NavigateButton::Prior:
                ds->Prior();
                break;
            case NavigateButton::Next:
                ds->Next();
                break;
            case NavigateButton::Last:
                ds->Last();
                break;
            case NavigateButton::Insert:
                ds->Insert();
                break;
            case NavigateButton::Delete:
                // The question is skipped when confirmation is off. An unattended run answers it
                // with no, and so does a program already told to end, so neither deletes here
                // while confirmation is on.
                if (!confirmDelete_ || dialogs().confirm("Törli a tételt?")) ds->Delete();
                break;
            case NavigateButton::Edit:
                ds->Edit();
                break;
            case NavigateButton::Post:
                ds->Post();
                break;
            case NavigateButton::Cancel:
                ds->Cancel();
                break;
            case NavigateButton::Refresh:
                ds->Refresh();
                break;
        }
    });
}

// Without an active dataset all ten buttons are disabled. An active, modifiable but empty dataset
// offers Insert but neither Delete nor Edit. During an edit or insert, Post and Cancel come on and
// Edit goes off.
void DBNavigator::updateButtons() {
    const db::Dataset* ds = dataSet();
    // Every flag below starts from this one, so ds is not dereferenced when it is null.
    const bool active = ds && ds->Active();
    const bool editing = active && (ds->State() == db::DatasetState::Edit ||
                                    ds->State() == db::DatasetState::Insert);
    const bool canModify = active && ds->CanModify();
    const bool hasRows = active && !ds->IsEmpty();
    const bool upEnabled = active && !ds->Bof();
    const bool downEnabled = active && !ds->Eof();
    auto enable = [&](NavigateButton b, bool on) { buttons_[at(b)]->setEnabled(on); };
    enable(NavigateButton::First, upEnabled);
    enable(NavigateButton::Prior, upEnabled);
    enable(NavigateButton::Next, downEnabled);
    enable(NavigateButton::Last, downEnabled);
    enable(NavigateButton::Insert, canModify);
    enable(NavigateButton::Delete, canModify && hasRows);
    enable(NavigateButton::Edit, canModify && hasRows && !editing);
    enable(NavigateButton::Post, editing);
    enable(NavigateButton::Cancel, editing);
    enable(NavigateButton::Refresh, active);
}

}  // namespace zerib::ui
