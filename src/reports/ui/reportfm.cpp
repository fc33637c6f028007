/*
 * Runs the cycle the report forms share: read the filters, rebuild the result only if they
 * changed, then preview, print or store it. The menu items and buttons meet in kepernyoreClick,
 * which derives the output from the sender's name, calls run and hands the current layout to its
 * own printer or preview. Derived forms supply the statements, rows and layouts through the
 * virtual hooks. The Add helpers register each edit in filterEdits_, which CurrentValues and
 * ClearFilters walk through. The constructor sets up builder_, so a derived constructor can add
 * controls straight away.
 */
#include "reports/ui/reportfm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::reports {

namespace {

enum class Output { Preview, Print, Store };

// Matches the object names given in buildMenuAndButtons, so renaming an item there changes what it
// does. A null sender or an unlisted name, "kepernyore" and "sb_preview" included, means a
// preview.
Output outputOf(const QObject* sender) {
    const std::string name = sender ? ui::utf8(sender->objectName()) : std::string();
    if (name == "Nyomtatora" || name == "sb_print") return Output::Print;
    if (name == "tablaba" || name == "tarolas" || name == "sb_tarolas") return Output::Store;
    return Output::Preview;
}

}  // namespace

// A layout with its printer (and the preview on that printer), kept together for the session.
struct ReportForm::KeptLayout {
    explicit KeptLayout(std::unique_ptr<report::Report> made)
        : layout(std::move(made)), printer(*layout), preview(*layout, printer) {}
    // Must stay declared before printer and preview: members are built in this order and both take
    // *layout. Destruction runs in reverse, so the layout goes last.
    std::unique_ptr<report::Report> layout;
    report::ReportPrinter printer;
    report::ReportPreview preview;
};

ReportForm::ReportForm(core::Td& td, std::string formName, std::string caption)
    : ui::Form(std::move(formName)), td_(td) {
    setCaption(caption);
    buildMenuAndButtons();
}

ReportForm::~ReportForm() = default;

void ReportForm::buildMenuAndButtons() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    const auto runItem = [this](QObject* sender) { kepernyoreClick(sender); };
    QMenu* start = ui::addSubmenu(almenu, "Indul", "Indul");
    ui::addItem(start, "kepernyore", "Képernyőre", runItem);
    ui::addItem(start, "Nyomtatora", "Nyomtatóra", runItem);
    ui::addItem(start, "tablaba", "Tárolás táblába", runItem);
    ui::addItem(almenu, "Nyomtatasbeallitas", "Nyomtatás beállítás",
                [this](QObject*) { NyomtatobeallitasClick(); });
    ui::addItem(almenu, "Feltetelektorlese", "Feltételek törlése",
                [this](QObject*) { FeltetelekTorleseClick(); });
    ui::addItem(almenu, "vissza", "Vissza", [this](QObject*) { visszaClick(); });

    // The Add helpers and Builder() dereference this, so it has to exist before a derived
    // constructor adds its first control.
    builder_ = std::make_unique<ui::FormBuilder>(*this);
    ui::FormBuilder& build = *builder_;
    sb_preview = build.button("sb_preview", "Képernyőre");
    sb_preview->setToolTip(ui::qs("Bizonylat képernyőre"));
    sb_print = build.button("sb_print", "Nyomtatóra");
    sb_print->setToolTip(ui::qs("Bizonylat nyomtatása"));
    sb_tarolas = build.button("sb_tarolas", "Tárolás táblába");
    sb_tarolas->setToolTip(ui::qs("Tárolás táblába"));
    for (QPushButton* button : {sb_preview, sb_print, sb_tarolas}) ui::onClick(button, runItem);
    build.column()->addWidget(build.inLine("p_gyorsgombok", {sb_preview, sb_print, sb_tarolas}));
}

// Drops the remembered values at each showing, so the first run afterwards queries the data again
// even with unchanged filters.
void ReportForm::FormShow() {
    previous_.Forget();
}

// Edits are keyed by object name, so two edits with the same name would overwrite each other and a
// change in one could go unnoticed. A form without a breakdown reports index 0.
ReportRunValues ReportForm::CurrentValues() const {
    ReportRunValues values;
    for (const QLineEdit* edit : filterEdits_)
        values.Filters[ui::utf8(edit->objectName())] = ui::utf8(edit->text());
    values.Breakdown = breakdown_ ? breakdown_->currentIndex() : 0;
    return values;
}

void ReportForm::BeforeOutput(report::Report&) {}

// Compares the current values with those of the last successful build and skips BuildResult when
// nothing differs. An exception from BuildResult passes through to the caller.
bool ReportForm::run() {
    // The edit being left looks its code up on exit; that must happen before the filters
    // are read. A refused exit keeps the focus in the edit and stops the run.
    if (breakdown_ && qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
        isAncestorOf(QApplication::focusWidget()) && !ui::takeFocus(breakdown_))
        return false;
    const ReportRunValues now = CurrentValues();
    lastRunBuilt_ = previous_.MustBuild(now);
    if (!lastRunBuilt_) return true;
    // Forgets before building, so that a failed build leaves nothing to reuse. Otherwise, after a
    // run with A and a failed one with B, going back to A would match and show a result that B may
    // already have replaced. Keep runs only once BuildResult has returned.
    previous_.Forget();
    BuildResult();
    previous_.Keep(now);
    return true;
}

void ReportForm::kepernyoreClick(QObject* sender) {
    const Output output = outputOf(sender);
    if (!run()) return;
    // Storing takes the rows directly, so neither CurrentLayout nor BeforeOutput is called on this
    // path.
    if (output == Output::Store) {
        StoreResult();
        return;
    }
    report::Report& layout = CurrentLayout();
    // Runs on reused results too, since options that only affect the layout still have to reach
    // it.
    BeforeOutput(layout);
    // Finds the printer and preview by the layout's address, so CurrentLayout must return an
    // object made with KeepLayout.
    for (const auto& kept : layouts_) {
        if (kept->layout.get() != &layout) continue;
        if (output == Output::Print)
            kept->printer.print();
        else
            kept->preview.show(PreviewModal);
        return;
    }
}

// Looks the layout up by address and returns the printer built along with it, which is also the
// one the preview uses. A layout that did not go through KeepLayout raises logic_error.
report::ReportPrinter& ReportForm::Printer(report::Report& layout) {
    for (const auto& kept : layouts_)
        if (kept->layout.get() == &layout) return kept->printer;
    throw std::logic_error("a layout the report form does not keep");
}

void ReportForm::NyomtatobeallitasClick() {
    Printer(CurrentLayout()).setup();
}

void ReportForm::StoreResult() {
    std::string saved;
    core::ExportDataSet(ResultRows(), {}, true, true, StoreAsksOpen, saved);
}

void ReportForm::FeltetelekTorleseClick() {
    ClearFilters();
}

// Touches only the registered edits; the breakdown and a form's own check boxes or lists keep
// their state.
void ReportForm::ClearFilters() {
    for (QLineEdit* edit : filterEdits_) edit->clear();
}

void ReportForm::visszaClick() {
    close();
}

// Each entry is allocated separately, so references to a layout or its printer stay valid when the
// vector grows.
void ReportForm::keep(std::unique_ptr<report::Report> layout) {
    layouts_.push_back(std::make_unique<KeptLayout>(std::move(layout)));
}

void ReportForm::FilterKeys(QWidget* control) {
    ui::moveFocusWithKeys(control, true);
    // key is a reference: setting it to 0 consumes Escape before the form closes.
    ui::onKeyDown(control, [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        close();
    });
}

// One name gives the whole row its object names: "e_x" yields "b_e_x", "l_e_x" and "p_e_x".
// Without pick there is no button and no inner line.
QLineEdit* ReportForm::AddFilterEdit(const std::string& name, const std::string& caption,
                                     std::function<void(QLineEdit*)> pick) {
    ui::FormBuilder& build = *builder_;
    QLineEdit* edit = build.edit(name);
    if (pick) {
        QPushButton* button = build.button("b_" + name, "?");
        build.row("l_" + name, caption, build.inLine("p_" + name, {edit, button}));
        ui::onClick(button, [edit, pick](QObject*) { pick(edit); });
    } else {
        build.row("l_" + name, caption, edit);
    }
    // Registration is what makes the edit count as a filter: its text is then compared between
    // runs and emptied by ClearFilters.
    filterEdits_.push_back(edit);
    FilterKeys(edit);
    return edit;
}

QLineEdit* ReportForm::AddDateEdit(const std::string& name, const std::string& caption) {
    ui::FormBuilder& build = *builder_;
    QLineEdit* edit = build.edit(name);
    QPushButton* button = build.button("b_" + name, "Dátum");
    build.row("l_" + name, caption, build.inLine("p_" + name, {edit, button}));
    // The picker starts from the edit's present text, and whatever it returns replaces that text.
    ui::onClick(button, [edit](QObject*) {
        edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
    });
    filterEdits_.push_back(edit);
    FilterKeys(edit);
    return edit;
}

QLineEdit* ReportForm::AddCodeEdit(const std::string& name, const std::string& caption,
                                   const std::string& table, int length, bool list,
                                   std::function<void(QLineEdit*)> pick) {
    ui::FormBuilder& build = *builder_;
    QLineEdit* edit = build.edit(name);
    // The table name and code length travel on the edit itself as hint and tag; the standard pick
    // below is handed only the edit and the list flag.
    ui::setHint(edit, table, false);
    ui::setTag(edit, length);
    QPushButton* button = build.button("b_" + name, "?");
    build.row("l_" + name, caption, build.inLine("p_" + name, {edit, button}));
    ui::onClick(button, [this, edit, list, pick](QObject*) {
        if (pick)
            pick(edit);
        else
            core::PickCodeIntoEdit(td_, edit, list, false);
    });
    filterEdits_.push_back(edit);
    FilterKeys(edit);
    return edit;
}

// The breakdown is also where run moves the focus, so without one an edit's exit handler is not
// forced before the filters are read. It is not put in filterEdits_, so clearing the filters
// leaves it alone.
void ReportForm::SetBreakdown(QComboBox* breakdown) {
    breakdown_ = breakdown;
    FilterKeys(breakdown);
}

}  // namespace zerib::reports
