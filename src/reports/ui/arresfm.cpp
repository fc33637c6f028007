/*
 * Runs a margin report from a form: the constructor builds the filter controls, and Filter()
 * gathers them, together with the conditions chosen in the dialogs, into one ArresFilter.
 * BuildResult() passes that filter to run_, which reports its statements and progress back to the
 * form through two callbacks. BeforeOutput() and StoreResult() then ask run_ for statements that
 * read the result, so a build has to come before either. The customer and article conditions live
 * in members, and their edits only display them.
 */
#include "reports/ui/arresfm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/qrarres.h"

namespace zerib::reports {

namespace {

constexpr const char* kNoCondition = "Nincs feltétel.";

// The column list of the condition dialog without the table's name before each column.
std::string bareColumns(std::string columns, const std::string& table) {
    // The dot belongs to the prefix, so "UGYFEL.NEV,UGYFEL.VAROS" becomes "NEV,VAROS". The search
    // restarts at the front after each erase and ends because each pass shortens the text.
    const std::string prefix = table + ".";
    for (std::size_t at; (at = columns.find(prefix)) != std::string::npos;)
        columns.erase(at, prefix.size());
    return columns;
}

}  // namespace

Tarresfm::Tarresfm(core::Td& td)
    : ReportForm(td, "arresfm", kArresCaption),
      q_arres(td.db1, "q_arres"),
      q_tarolas(td.db1, "q_tarolas"),
      run_(td) {
    ui::FormBuilder& build = Builder();
    e_raktar = AddCodeEdit("e_raktar", " Raktár(ak):", "SZ_RAKTAR", 3, true);
    e_datumtol = AddDateEdit("e_datumtol", " Teljesítés kelte (tól-ig): ");
    e_datumig = AddDateEdit("e_datumig", "");
    // Ten characters is exactly the length of a full date such as the year followed by ".01.01",
    // which FormShow() fills in.
    for (QLineEdit* edit : {e_datumtol, e_datumig}) edit->setMaxLength(10);
    e_sokugyfel = conditionEdit("sokugyfel", " Ügyfél:", l_uplusmezok, &Tarresfm::askCustomers);
    e_sokaru = conditionEdit("sokaru", " Áru:", l_aplusmezok, &Tarresfm::askArticles);
    e_csoport1 = AddCodeEdit("e_csoport1", " Árucsoport:", "SZ_ACSOP1", 3, true);
    for (QLineEdit* edit : {e_raktar, e_csoport1}) ui::setCharCase(edit, ui::CharCase::Upper);
    e_csoport1->setReadOnly(true);
    cb_keszletes = build.make<QCheckBox>("cb_keszletes");
    cb_keszletes->setText(ui::qs("Csak a készletezendő cikkek"));
    build.row("l_keszletes", "", cb_keszletes);

    // Filter() passes the item indexes on unchanged as Order1, Order2 and Detail, so the order of
    // the items carries meaning. The defaults 0, 1 and 0 give customer name first, document
    // second, summed to the primary order; moving an item means changing the code that reads the
    // index too.
    const auto radios = [&build](const char* name, const char* title,
                                 const std::vector<std::string>& items, int index) {
        auto* group = build.make<ui::RadioGroup>(name);
        group->setTitle(ui::qs(title));
        group->setItems(items);
        group->setItemIndex(index);
        return group;
    };
    rg_sorrend1 =
        radios("rg_sorrend1", " Elsődleges sorrend ", {"Ügyfél neve", "Bizonylat", "Áru"}, 0);
    rg_sorrend2 = radios("rg_sorrend2", " Másodlagos sorrend ", {"Ügyfél", "Bizonylat", "Áru"}, 1);
    rg_reszlet = radios(
        "rg_reszlet", " Részletezettség  ",
        {"Elsődleges sorrendre összesített", "Másodlagos sorrendre összesített", "Tételes"}, 0);
    build.column()->addWidget(build.inLine("p_sorrend", {rg_sorrend1, rg_sorrend2, rg_reszlet}));
    l_biztips = build.label("l_biztips", "");
    build.row("l_biztipcim", " Bizonylattípusok:", l_biztips);
    Gauge1 = build.make<QProgressBar>("Gauge1");
    build.column()->addWidget(Gauge1);
    Memo1 = build.make<QPlainTextEdit>("Memo1");
    Memo1->setReadOnly(true);
    build.column()->addWidget(Memo1, 1);
    layout_ = &KeepLayout<Tqrarres>(td);

    // Both callbacks write to widgets, so run_ has to call them on the GUI thread. Events are
    // processed here so that the statement appears while the build still holds that thread.
    run_.Log = [this](const std::string& sql) {
        Memo1->appendPlainText(ui::qs(sql));
        QCoreApplication::processEvents();
    };
    run_.Progress = [this](int done, int total) {
        Gauge1->setMaximum(total);
        Gauge1->setValue(done);
        // Events are handled only at every tenth step (0, 10, 20 and so on), which keeps
        // repainting from slowing a long run.
        if (done % 10 == 0) QCoreApplication::processEvents();
    };
    resize(760, 680);
}

Tarresfm::~Tarresfm() = default;

// Builds a read-only edit with a "?" button that calls the given member, and a label below it for
// the chosen columns. The label is returned through the reference, so l_uplusmezok and
// l_aplusmezok are set here. Any name other than "sokugyfel" gets the article's object names, so a
// third condition would need names of its own.
QLineEdit* Tarresfm::conditionEdit(const std::string& name, const std::string& caption,
                                   QLabel*& columns, void (Tarresfm::*ask)()) {
    ui::FormBuilder& build = Builder();
    QLineEdit* edit = build.edit("e_" + name);
    edit->setReadOnly(true);
    edit->setText(ui::qs(kNoCondition));
    QPushButton* button = build.button(name == "sokugyfel" ? "b_ugyfeltol" : "b_arutol", "?");
    ui::onClick(button, [this, ask](QObject*) { (this->*ask)(); });
    build.row("l_" + name, caption, build.inLine("p_" + name, {edit, button}));
    columns = build.label(name == "sokugyfel" ? "l_uplusmezok" : "l_aplusmezok", "");
    build.row("l_" + name + "mezok", "", columns);
    FilterKeys(edit);
    return edit;
}

void Tarresfm::FormShow() {
    ReportForm::FormShow();
    // Only empty dates are filled, so a period already entered survives when the form is shown
    // again.
    if (e_datumtol->text().isEmpty()) e_datumtol->setText(ui::qs(td_.WorkingYear + ".01.01"));
    if (e_datumig->text().isEmpty())
        e_datumig->setText(ui::qs(Today.empty() ? core::TodayText() : Today));
    // BeforeOutput() prints this label's text, so the types have to be filled in here before any
    // output.
    l_biztips->setText(ui::qs(ArresTypeList(ArresSalesTypes(td_))));
    Gauge1->setVisible(false);
}

void Tarresfm::askCustomers() {
    std::string where, columns, order;
    if (masterdata::AskTableFilter(td_, "UGYFEL", where, columns, order))
        SetCustomerCondition(where, columns);
}

void Tarresfm::askArticles() {
    std::string where, columns, order;
    if (masterdata::AskTableFilter(td_, "ARU", where, columns, order))
        SetArticleCondition(where, columns);
}

// The condition is resolved to customer codes at once, so the filter carries the list as it stood
// at that moment. The separate flag tells a condition that matches nobody (flag set, no codes)
// from no condition at all (flag clear, no codes).
void Tarresfm::SetCustomerCondition(const std::string& where, const std::string& columns) {
    customerFiltered_ = !text::trim(where).empty();
    customerCodes_.clear();
    if (customerFiltered_) {
        int count = 0;
        core::ListColumnValues(td_, "UGYFEL", "KOD", where, count, customerCodes_);
    }
    e_sokugyfel->setText(ui::qs(customerFiltered_ ? customerCodes_ : kNoCondition));
    l_uplusmezok->setText(ui::qs(columns));
    customerColumns_ = bareColumns(columns, "UGYFEL");
}

// Unlike the customer condition, this one is kept as SQL text and not resolved to codes; an empty
// text means no condition.
void Tarresfm::SetArticleCondition(const std::string& where, const std::string& columns) {
    articleWhere_ = text::trim(where);
    e_sokaru->setText(ui::qs(articleWhere_.empty() ? kNoCondition : articleWhere_));
    l_aplusmezok->setText(ui::qs(columns));
    articleColumns_ = bareColumns(columns, "ARU");
}

ArresFilter Tarresfm::Filter() const {
    ArresFilter f;
    f.Warehouses = ui::trimmedEditText(e_raktar);
    f.DateFrom = ui::trimmedEditText(e_datumtol);
    f.DateTo = ui::trimmedEditText(e_datumig);
    // The conditions come from the members because the edits may hold the "Nincs feltétel." text,
    // which is no code and no SQL.
    f.CustomerCodes = customerCodes_;
    f.CustomerFiltered = customerFiltered_;
    f.ArticleWhere = articleWhere_;
    f.CustomerColumns = customerColumns_;
    f.ArticleColumns = articleColumns_;
    f.Groups = ui::trimmedEditText(e_csoport1);
    f.StockKeptOnly = cb_keszletes->isChecked();
    f.Order1 = rg_sorrend1->itemIndex();
    f.Order2 = rg_sorrend2->itemIndex();
    f.Detail = rg_reszlet->itemIndex();
    return f;
}

ReportRunValues Tarresfm::CurrentValues() const {
    return ArresRunValues(Filter());
}

void Tarresfm::BuildResult() {
    const ArresFilter filter = Filter();
    // An empty date passes as an open end of the period. An invalid one aborts before the log and
    // gauge are touched, so the previous run's log stays readable.
    for (const std::string& date : {filter.DateFrom, filter.DateTo})
        if (!date.empty() && !core::IsValidDateText(date, true)) throw SilentAbort();
    Memo1->clear();
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    run_.Build(filter);
}

report::Report& Tarresfm::CurrentLayout() {
    return *layout_;
}

void Tarresfm::BeforeOutput(report::Report&) {
    const ArresFilter filter = Filter();
    // The query is closed before its text is replaced, and the statement is made from the current
    // filter so that it matches the orders and detail handed to the layout below.
    q_arres.Close();
    q_arres.SQL().Assign({run_.ReadBackSql(filter)});
    HandStatementTo(q_arres, layout_->q_arres);
    layout_->title = ArresTitle(filter.Order1);
    layout_->header.SetPeriod(filter.DateFrom, filter.DateTo);
    // The edits' texts are printed as they stand, so an unset condition appears on the page as the
    // placeholder and a customer condition as its list of codes.
    layout_->qrl_feltetel->caption = ArresConditionText(
        ui::utf8(e_sokugyfel->text()), ui::utf8(e_sokaru->text()), filter.Warehouses);
    layout_->QRL_tipusok->caption = ui::utf8(l_biztips->text());
    layout_->SetOrders(filter);
}

void Tarresfm::StoreResult() {
    q_tarolas.Close();
    q_tarolas.SQL().Assign({run_.StoreSql(Filter())});
    // The query is opened before the base class's store step runs, so that step finds it already
    // positioned on the result.
    q_tarolas.Open();
    ReportForm::StoreResult();
}

void Tarresfm::ClearFilters() {
    for (QLineEdit* edit : {e_raktar, e_datumtol, e_datumig}) edit->clear();
    customerCodes_.clear();
    customerFiltered_ = false;
    articleWhere_.clear();
    for (QLineEdit* edit : {e_sokugyfel, e_sokaru}) edit->setText(ui::qs("nincs feltétel"));
}

}  // namespace zerib::reports
