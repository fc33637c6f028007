/*
 * Runs the book stock list form: it wires the controls, reads the filters and carries out a
 * listing or an export. Both actions take the same path: readRequest builds the request,
 * computeWhenNeeded refreshes the work table if the last computation does not serve it, then a
 * statement is opened. A listing hands its rows to the monthly or the period layout through
 * q_lista, while an export uses a query of its own. What was last computed stays in state_ between
 * runs.
 */
#include "stock/ui/cmerleghavifm.h"
#include "platform/ui/qtext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <optional>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/progress.h"
#include "platform/ui/radiogroup.h"
#include "stock/ui/qr_cmerleg.h"
#include "stock/ui/qr_cmerlegh.h"

namespace zerib::stock {

namespace {

// Writes the text as the list will use it back into the edit.
std::string settled(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    return text;
}

// The index is cast as it is, so the items of the combo must stand in the order of BookOrder's
// values. A combo with nothing chosen gives -1.
BookOrder orderOf(const QComboBox* combo) {
    return static_cast<BookOrder>(combo->currentIndex());
}

// The old result is closed before the text is replaced, and the parameters are set after it
// because their names come from the new text.
void openList(db::Query& query, const BookListStatement& statement) {
    query.Close();
    query.SQL().SetText(statement.sql);
    for (const auto& [name, value] : statement.params) query.ParamByName(name).SetValue(value);
    query.Open();
}

}  // namespace

void Tcmerleghavifm::FormCreate() {
    ui::onClick(b_arukodtol, [this](QObject*) { pickInto(E_ARUKODTOL); });
    ui::onClick(b_arukodig, [this](QObject*) { pickInto(E_ARUKODIG); });
    ui::onClick(b_focsoport, [this](QObject*) { pickInto(E_FOCSOPORT); });
    ui::onClick(b_csoport, [this](QObject*) { pickInto(E_CSOPORT); });
    ui::onClick(b_csoport2, [this](QObject*) { pickInto(E_CSOPORT2); });
    ui::onClick(b_raktar, [this](QObject*) { pickInto(E_RAKTAR); });
    // The lambda copies the edit pointer, as the loop's own variable is gone by the time of the
    // click.
    for (auto [button, edit] : {std::pair{b_datumtol, E_DATUMTOL}, std::pair{b_datumig, E_DATUMIG}})
        ui::onClick(button, [edit](QObject*) {
            edit->setText(QString::fromStdString(core::PickDate(ui::editText(edit))));
        });
    rg_tipus->setOnClick([this](QObject*) { kindChanged(); });
    // The second order counts in monthly lists only, so its label and combo follow the check box.
    connect(cb_havonta, &QCheckBox::toggled, this, [this](bool monthly) {
        l_sorrend2->setVisible(monthly);
        cb_sorrend2->setVisible(monthly);
    });
    ui::onClick(Nyomtatasbeallitas1, [this](QObject*) { MonthlyLayout().PrinterSetup(); });
    ui::onClick(Feltetelektorlese1, [this](QObject*) { clearFilters(); });
    ui::onClick(Kepernyore1, [this](QObject*) { list(Output::Screen); });
    ui::onClick(Nyomtatora1, [this](QObject*) { list(Output::Printer); });
    ui::onClick(Tarolastablaba1, [this](QObject*) { store(); });
    ui::onClick(sb_kepernyo, [this](QObject*) { list(Output::Screen); });
    ui::onClick(sb_nyomtato, [this](QObject*) { list(Output::Printer); });
    ui::onClick(sb_tarolas, [this](QObject*) { store(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
}

// Puts the orders and gauges back to their starting state at each showing, while the filters and
// the monthly choice keep what they had. kindChanged comes last and sets the dates and their edits
// to suit the chosen kind.
void Tcmerleghavifm::FormShow() {
    hasMainGroups_ = HasMainGroups(td_);
    cb_sorrend1->setCurrentIndex(0);
    cb_sorrend2->setCurrentIndex(-1);
    l_sorrend2->setVisible(cb_havonta->isChecked());
    cb_sorrend2->setVisible(cb_havonta->isChecked());
    L_FAZIS->clear();
    for (QWidget* gauge : {static_cast<QWidget*>(pb_tetel), static_cast<QWidget*>(pb_plusz)})
        gauge->hide();
    kindChanged();
}

// The article edits are the two ends of a range, the others hold groups or warehouses; the flag
// passed to the picker tells these cases apart.
void Tcmerleghavifm::pickInto(QLineEdit* edit) {
    const bool articleCode = edit == E_ARUKODTOL || edit == E_ARUKODIG;
    core::PickCodeIntoEdit(td_, edit, !articleCode, false);
}

// "Aktuális" lists from the year's first fulfilment date to today (at most the year's end).
void Tcmerleghavifm::kindChanged() {
    const bool current = rg_tipus->itemIndex() == 0;
    if (current) {
        const auto [from, to] = CurrentPeriod(td_, state_, core::TodayText());
        E_DATUMTOL->setText(QString::fromStdString(from));
        E_DATUMIG->setText(QString::fromStdString(to));
    }
    // Switching to a period only unlocks the edits, so the dates of the current period remain as a
    // starting point.
    for (QWidget* w : std::initializer_list<QWidget*>{E_DATUMTOL, E_DATUMIG, b_datumtol, b_datumig})
        w->setEnabled(!current);
}

void Tcmerleghavifm::clearFilters() {
    for (QLineEdit* edit : {E_ARUKODTOL, E_ARUKODIG, E_CSOPORT, E_FOCSOPORT, E_RAKTAR})
        edit->clear();
}

// Takes the request from the normalized filter, not from the typed texts, and writes the same
// values back, so that the form shows what the list was really made with.
BookStockRequest Tcmerleghavifm::readRequest() {
    BookStockFilter typed;
    typed.articleFrom = ui::editText(E_ARUKODTOL);
    typed.articleTo = ui::editText(E_ARUKODIG);
    typed.mainGroups = ui::editText(E_FOCSOPORT);
    typed.groups = ui::editText(E_CSOPORT);
    typed.groups2 = ui::editText(E_CSOPORT2);
    typed.warehouses = ui::editText(E_RAKTAR);
    typed.dateFrom = ui::editText(E_DATUMTOL);
    typed.dateTo = ui::editText(E_DATUMIG);
    const BookStockFilter f = NormalizedFilter(typed);
    BookStockRequest r;
    r.filter.articleFrom = settled(E_ARUKODTOL, f.articleFrom);
    r.filter.articleTo = settled(E_ARUKODIG, f.articleTo);
    r.filter.mainGroups = settled(E_FOCSOPORT, f.mainGroups);
    r.filter.groups = settled(E_CSOPORT, f.groups);
    r.filter.groups2 = settled(E_CSOPORT2, f.groups2);
    r.filter.warehouses = settled(E_RAKTAR, f.warehouses);
    r.filter.dateFrom = settled(E_DATUMTOL, f.dateFrom);
    r.filter.dateTo = settled(E_DATUMIG, f.dateTo);
    r.current = rg_tipus->itemIndex() == 0;
    r.monthly = cb_havonta->isChecked();
    r.primary = orderOf(cb_sorrend1);
    // A choice left in the hidden second combo must not influence a list that is not monthly.
    r.secondary = r.monthly ? orderOf(cb_sorrend2) : BookOrder::None;
    // With no button chosen the index is -1; max turns it into 0, the first detail level.
    r.detail = static_cast<BookDetail>(std::max(0, rg_reszletezettseg->itemIndex()));
    return r;
}

void Tcmerleghavifm::computeWhenNeeded(const BookStockRequest& r) {
    // A request the last computation still serves, such as printing what was just shown on the
    // screen, can skip the work.
    if (!MustCompute(state_, r)) return;
    L_FAZIS->setText(QStringLiteral("1"));
    pb_tetel->show();
    // The gauge's range is the line count, known only when linesRead reports it. Until then the
    // optional is empty, and linePosted dereferences it unchecked, so linesRead has to come first.
    std::optional<ui::LoopProgress> lines;
    BookStockProgress progress;
    progress.linesRead = [&](int count) {
        L_TETELSZAM->setText(QStringLiteral("tételszám: %1").arg(count));
        lines.emplace(pb_tetel, count, 10);
    };
    progress.linePosted = [&] { lines->step(); };
    progress.openingRowsAdded = [&](int count) {
        pb_plusz->show();
        pb_plusz->setValue(pb_plusz->maximum());
        L_PLUSZ->setText(QStringLiteral("+%1").arg(count));
        // The computation runs on the interface's thread; without this call the labels would not
        // be repainted until it ended.
        QApplication::processEvents();
    };
    progress.rowFailed = [](const std::string& message) { core::showUserMessage(message); };
    // The destructor clears the phase label on each way out, including an exception from the
    // computation.
    struct Phase {
        QLabel* label;
        ~Phase() { label->clear(); }
    } phase{L_FAZIS};
    ComputeBookStock(td_, state_, r, progress);
}

BookListTexts Tcmerleghavifm::textsFor(const BookStockRequest& r) const {
    BookListTexts t;
    t.title = caption();
    // A monthly list prints its dates even when the kind is current; only the plain current list
    // is headed "aktuális".
    t.period = r.current && !r.monthly ? "Időszak: aktuális"
                                       : "Időszak: " + r.filter.dateFrom + " ->" + r.filter.dateTo;
    t.filter = FilterCaption(r.filter);
    core::UserDisplayName(td_, td_.LoginUserCode, false, t.user);
    return t;
}

void Tcmerleghavifm::list(Output output) {
    const BookStockRequest r = readRequest();
    computeWhenNeeded(r);
    const BookListColumns cols = ListColumnsFor(r, hasMainGroups_);
    if (r.monthly) {
        openList(q_lista, MonthlyListStatement(state_, cols));
        Tqrcmerlegh& layout = MonthlyLayout();
        layout.Texts = textsFor(r);
        layout.Order = r.primary;
        output == Output::Screen ? layout.Preview() : layout.Print();
        return;
    }
    // The current list is selected by the filter itself, the period list from what state_
    // describes.
    openList(q_lista,
             r.current ? CurrentListStatement(r.filter, cols) : PeriodListStatement(state_, cols));
    Tqrcmerleg& layout = PeriodLayout();
    layout.Texts = textsFor(r);
    layout.Order = r.primary;
    // Item rows are left out only when the list is ordered by a group and the effective detail is
    // coarser than items. Ordered by article code, for instance, it shows them whatever detail was
    // chosen.
    layout.ShowDetail = !IsGroupOrder(r.primary) || EffectiveDetail(r) == BookDetail::Items;
    layout.Outside = OutsideStockTotalsFor(td_, r.filter);
    output == Output::Screen ? layout.Preview() : layout.Print();
}

void Tcmerleghavifm::store() {
    const BookStockRequest r = readRequest();
    computeWhenNeeded(r);
    // Only a current list that is not monthly can do without the work table.
    const bool fromWorkTable = !r.current || r.monthly;
    // A separate query leaves q_lista, which the layouts print from, with the rows of the last
    // list.
    db::Query sums(td_.db1, "q_tarol");
    openList(sums, ExportStatement(state_, r, fromWorkTable, ListColumnsFor(r, hasMainGroups_)));
    std::string saved;
    core::ExportDataSet(sums, "", true, false, false, saved);
}

}  // namespace zerib::stock
