#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "reports/reportrun.h"

class QComboBox;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class FormBuilder;
}
namespace zerib::db {
class Query;
}
namespace zerib::report {
class Report;
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::reports {

// What every report form shares: the "Indul" menu and the three speed buttons that all run
// kepernyoreClick, the printer set-up, clearing the filters, "Vissza", the keys of the filter
// controls, the date and code edits with their buttons, the previous run kept and reused, and
// the place where the form keeps the layouts it made on its first opening.
//
// A report form derives from it, adds its filter controls with the Add... helpers and its
// breakdown with SetBreakdown, makes its layouts with KeepLayout in its constructor, and
// fills in the hooks.
class ReportForm : public ui::Form {
    Q_OBJECT
  public:
    ReportForm(core::Td& td, std::string formName, std::string caption);
    ~ReportForm() override;

    // The one handler of the run actions; the sender's name tells the output:
    // kepernyore, sb_preview: preview; Nyomtatora, sb_print: print; tablaba, tarolas,
    // sb_tarolas: store the result.
    void kepernyoreClick(QObject* sender);
    void NyomtatobeallitasClick();
    void FeltetelekTorleseClick();
    void visszaClick();

    // Whether the last run built its result (false: it reused the previous one).
    bool LastRunBuilt() const { return lastRunBuilt_; }
    // The export asks whether to open a finished workbook.
    bool StoreAsksOpen = true;
    // The preview waits until its window closes.
    bool PreviewModal = true;

    // The printer of a kept layout, made on first use and kept with its settings.
    report::ReportPrinter& Printer(report::Report& layout);

  protected:
    void FormShow() override;

    // What the filters ask for now. The default reads every added filter edit's text and
    // the breakdown's index; a form with options of other kinds adds them.
    virtual ReportRunValues CurrentValues() const;
    // Builds the statements (and the work table) and opens the result. Only called when
    // some value differs from the last run that built.
    virtual void BuildResult() = 0;
    // The rows stored by "Tárolás táblába".
    virtual db::Query& ResultRows() = 0;
    // The layout of the current breakdown.
    virtual report::Report& CurrentLayout() = 0;
    // Before every preview or print, reused or not: hand the layout its statement and texts.
    virtual void BeforeOutput(report::Report& layout);
    // "Tárolás táblába" after the run: the result rows through the generic export. A form
    // that completes or offers its file further replaces it.
    virtual void StoreResult();
    // "Feltételek törlése": empties every added filter edit. A form that keeps some of them
    // (dates, the type list) replaces it.
    virtual void ClearFilters();

    // Layouts are made once, on the form's first opening, and kept for the session.
    template <class L, class... Args>
    L& KeepLayout(Args&&... args) {
        auto layout = std::make_unique<L>(std::forward<Args>(args)...);
        L& kept = *layout;
        keep(std::move(layout));
        return kept;
    }

    // A "yyyy.mm.dd" date edit with its "Dátum" button (PickDate on the edit's text).
    QLineEdit* AddDateEdit(const std::string& name, const std::string& caption);
    // A code edit whose hint names the code table; its "?" button picks a code into it
    // (appended to a comma list when list). length: the code's length.
    // pick, when given, replaces that pick (a form's own picker or options).
    QLineEdit* AddCodeEdit(const std::string& name, const std::string& caption,
                           const std::string& table, int length, bool list,
                           std::function<void(QLineEdit*)> pick = {});
    // A filter edit of no special kind; with pick, a "?" button beside it runs it.
    QLineEdit* AddFilterEdit(const std::string& name, const std::string& caption,
                             std::function<void(QLineEdit*)> pick = {});
    // The breakdown: the focus moves to it before a run, so the edits' exit handlers run first.
    void SetBreakdown(QComboBox* breakdown);
    QComboBox* Breakdown() const { return breakdown_; }
    // The builder of the form's column, for controls of the form's own.
    ui::FormBuilder& Builder() { return *builder_; }
    // The keys of the filter controls: Enter or Down next, Up previous, Esc closes the form.
    void FilterKeys(QWidget* control);
    // The run of an action of the form's own: builds the result when a filter changed, as the
    // run actions do, without an output. False when the run stopped before a result.
    bool PrepareResult() { return run(); }

    core::Td& td_;

  private:
    void keep(std::unique_ptr<report::Report> layout);
    void buildMenuAndButtons();
    // False when the run stopped before building; otherwise the result is ready.
    bool run();

    std::unique_ptr<ui::FormBuilder> builder_;
    struct KeptLayout;
    std::vector<std::unique_ptr<KeptLayout>> layouts_;
    std::vector<QLineEdit*> filterEdits_;
    QComboBox* breakdown_ = nullptr;
    PreviousRun previous_;
    bool lastRunBuilt_ = false;

    QMenuBar* almenu;
    QPushButton* sb_preview;
    QPushButton* sb_print;
    QPushButton* sb_tarolas;
};

}  // namespace zerib::reports
