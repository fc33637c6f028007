#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>

#include "core/modefields.h"
#include "core/storno.h"
#include "documents/ui/doclistbar.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

namespace zerib::documents {
struct DocListSortChoice;
}

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSplitter;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

// What every document list is built on: the header query and the line query of the header
// under the cursor with their data sources, the menu bar, the counters under the grids, the
// colour legend, the selection of several headers, and the print, preview, storno and new
// document steps of the row under the cursor. A list adds its captions, its SQL, its colour
// rule and its own menu items.
namespace zerib::documents {

// One line of a list's colour legend: the label's object name, its caption and its colour.
struct DocListLegendItem {
    std::string name;
    std::string caption;
    QColor colour;
};

class DocListForm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    // Set by the openers: the type the list shows and the control module of new documents.
    std::string DocTypeCode;
    std::string ControlModule;

    db::Query& Headers() { return q_forgfej; }
    db::Query& Lines() { return q_forgsor; }
    // The header grid, where several headers may be selected.
    ui::DBGrid& HeaderGrid() { return *g_fej; }

    // Reads the headers again and stands on the remembered document.
    virtual void Refresh() = 0;
    // The sort choice of the list's own rules.
    virtual void SortChosen(bool fromCombo) = 0;
    // Finds the text in the field the search box shows (the sort's first field); where the
    // list searches two fields and both texts are given, in the sort's two fields together.
    virtual void Search(const std::string& text);

    // The row's version: the print dialog, the preview, and the storno. The storno cancels the
    // row's document (nothing when several headers are selected), shows the storno's print
    // dialog and reads the list again standing on the storno; a list with more to do around it
    // overrides it.
    void PrintRow();
    void PreviewRow();
    virtual void Storno();

  protected:
    // The queries' SQL is the list's own; the lines follow the header, and the document number
    // column is sized before every open.
    DocListForm(const char* name, core::Td& td);
    ~DocListForm() override;
    // Closing the list closes its queries; they open again on the next showing.
    void FormClose(ui::CloseAction& action) override;

    // The entry of a new document of the list's type (or of the type given, for a list of
    // two types) and control module. A waited entry reads the list again standing on the
    // stored document; one running on its own shows up at the next reading. Nothing stored
    // ("-", or "-1" when no temporary number could be drawn) reads nothing.
    enum class NewEntry { Waited, OnItsOwn };
    void startNewDocument(NewEntry entry, const std::string& type = {});

    // How the row's document is cancelled: whether the closed period is checked, the version
    // cancelled (0: the row's), and what is written in the storno's own transaction.
    struct StornoSteps {
        core::StornoPeriodCheck periodCheck = core::StornoPeriodCheck::Check;
        int version = 0;
        std::function<void()> alsoInStorno;
    };
    // Cancels the row's document as the steps say and, when a storno was made, shows it
    // (showStorno). Returns the storno's number, core::NoDocNumber when none was made.
    std::string stornoRow(const StornoSteps& steps);
    // A storno just made: its print dialog (its one version is the first) and the list read
    // again standing on it.
    void showStorno(const std::string& type, const std::string& stornoNumber);
    // The form of that class with the row's type, number and version set in the three mode
    // fields named.
    ui::Form& formOnRow(std::string_view className, const char* typeField, const char* numberField,
                        const char* versionField);
    // The return entry against the row's version, shown modally, with the control module of
    // the type given; and the start of a return against a document of a closed period, of the
    // list's type.
    void openReturnOnRow(const std::string& moduleType);
    void openClosedPeriodReturn();
    // Connects the speed buttons the list has (refresh, print, preview) to their steps.
    void connectRowButtons();

    // Keeps currentType_/currentNumber_ on the header under the cursor.
    void trackCurrentRow();
    // The splitter ("Splitter1") holding the header grid above the line grid; placeGrids puts
    // them in and gives it the form's free height.
    QSplitter* addGridSplitter(ui::FormBuilder& build);
    void placeGrids(ui::FormBuilder& build, QSplitter* splitter, QWidget* header, QWidget* lines);
    // A grid with a navigator beneath it that only moves (first, prior, next, last), for
    // placeGrids.
    QWidget* gridWithNavigator(ui::FormBuilder& build, ui::DBGrid* grid, const char* name,
                               ui::DataSource* source);
    // The header and line counters under the grids ("l_fejdb", "l_sordb").
    void buildCounters(ui::FormBuilder& build);
    void showHeaderCount();
    void showLineCount();
    // The speed buttons at the start of the bar: refresh, print, preview, then store and e-mail
    // where the list has them, then the colour legend's button.
    struct SpeedButtonTexts {
        const char* refreshCaption;
        const char* refreshHint;
        const char* previewHint;
        bool storeAndMail;
    };
    void addSpeedButtons(ui::FormBuilder& build, QHBoxLayout& bar, const SpeedButtonTexts& texts);
    // The search box ("cb_sorrend", "e_keres", "l_mezo") at the end of the bar: choosing a
    // sort re-sorts, typing searches. With FirstAndSecond a second text ("e_keres2") searches
    // the sort's second field ("l_mezo2") together with the first.
    void addSearchBox(ui::FormBuilder& build, QHBoxLayout& bar,
                      const std::vector<DocListSortChoice>& choices,
                      DocListSearchFields fields = DocListSearchFields::First);
    // The sort choice's steps: a combo choice equal to the one in force only moves to the
    // search text; the choice is kept from the combo or put back into it; after the reload the
    // search field shows the sort's first field, the search text limited to its width when asked;
    // a second search text likewise shows the second field, and is emptied and disabled when
    // the sort has none.
    bool sortUnchanged(bool fromCombo);
    // The header SQL given with the chosen sort put in, opened again standing on the
    // remembered document.
    void reopenSorted(std::vector<std::string> sql, std::size_t orderLine,
                      const std::vector<DocListSortChoice>& choices);
    void takeSortChoice(bool fromCombo);
    enum class SearchLength { Free, FieldWidth };
    void showSortField(SearchLength length);
    // A further column of the headers holding a document number, sized as BIZONYLAT before
    // every open.
    void sizeAsDocNumber(std::string field);
    // The header under the cursor: whether there is one, a field of it, its version (1 without
    // a row), and the document the next load should stand on.
    bool hasRow() const;
    virtual std::string rowText(const char* field) const;
    // The text under the lines: their count and what a line is called in this list.
    virtual std::string lineCountText(int rows) const;
    int rowVersion() const;
    // The document under the cursor stored for its partner (mode 0) or mailed to it (mode 1),
    // through data exchange.
    void ExportRowForPartner(int mode);
    void remember(const std::string& type, const std::string& number);
    // Remembers the document and reads the list again standing on it.
    void reopenOn(const std::string& type, const std::string& number);
    // The colour legend "p_szin", shown while the hold button is pressed; a heading label
    // "l_szinkodok" first when the list has one.
    enum class LegendHeading { None, Shown };
    void buildLegend(ui::FormBuilder& build, QPushButton* holdButton, bool horizontal,
                     LegendHeading heading, const std::vector<DocListLegendItem>& items);

    core::Td& td_;
    db::Query q_forgfej;
    db::Query q_forgsor;
    ui::DataSource ds_forgfej;
    ui::DataSource ds_forgsor;
    int sortIndex_ = 0;
    std::string currentType_;
    std::string currentNumber_;
    // Whether the preview shows one copy without the cash voucher, whatever the last print
    // dialog chose.
    bool previewOneCopy_ = false;
    std::vector<std::string> docNumberFields_;

    QMenuBar* almenu = nullptr;
    QWidget* p_szin = nullptr;
    QPushButton* sb_frissit = nullptr;
    QPushButton* sb_print = nullptr;
    QPushButton* sb_preview = nullptr;
    QPushButton* sb_save = nullptr;
    QPushButton* sb_sendmail = nullptr;
    QPushButton* sb_szinkod = nullptr;
    QComboBox* cb_sorrend = nullptr;
    QLineEdit* e_keres = nullptr;
    QLabel* l_mezo = nullptr;
    QLineEdit* e_keres2 = nullptr;
    QLabel* l_mezo2 = nullptr;
    QLabel* l_fejdb = nullptr;
    QLabel* l_sordb = nullptr;
    // The header grid and the line grid, made by the list under its own object names.
    ui::DBGrid* g_fej = nullptr;
    ui::DBGrid* g_sor = nullptr;
};

}  // namespace zerib::documents
