#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "masterdata/plusfield.h"
#include "masterdata/szotwhere.h"
#include "masterdata/vezerlo.h"
#include "masterdata/vezerlobuttons.h"
#include "platform/ui/datasource.h"

class QWidget;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DBGrid;
class ScrollBox;
class TParaButton;
}  // namespace zerib::ui

// The edit panel of a module laid out at run time from its VEZERLO rows on a scroll box: a
// label, an edit (or memo), a button and a look-up text per row, 22 pixels a row.
namespace zerib::masterdata {

struct PanelOptions {
    PanelBuilder builder = PanelBuilder::TableEditor;
    int fontSize = 8;  // F of the widths
    // The table edited: its key, NOT NULL and foreign-key columns are coloured as required
    // (table editor, record editor) and its declared lengths size unbound edits.
    std::string table;
    // The link field the opener fixed: its edit stays disabled.
    std::string fixedLinkField;
    // Record editor of a return document: VISSZARU decides which fields it edits.
    bool returnDocument = false;
};

// A grid column or a sort entry made for a field.
struct PanelColumn {
    std::string field;
    std::string title;
};

class VezerloPanel : public QObject, private ui::DataLink {
    Q_OBJECT
  public:
    // Actions the panel does not do itself (picks, sub-tables, dates, the header's
    // actions): the button, what it is, and for a pick the filter with its named values.
    using ButtonHandler = std::function<void(ui::TParaButton& button, const ButtonSpec& spec,
                                             const PickFilter& filter)>;

    // The panel lives as long as the box. source: the rows edited (bound edits); may be
    // nullptr for the record editor's unbound edits.
    VezerloPanel(core::Td& td, ui::ScrollBox& box, ui::DataSource* source, PanelOptions options);
    ~VezerloPanel() override;

    // Frees the box's controls and lays out the rows the user may see.
    void build(const std::vector<VezerloRow>& rows);

    const std::vector<PanelColumn>& gridColumns() const { return gridColumns_; }
    const std::vector<PanelColumn>& sortEntries() const { return sortEntries_; }
    void addGridColumns(ui::DBGrid& grid) const;

    // The look-up texts made, in row order; refreshed when the current row changes.
    int lookupCount() const { return static_cast<int>(lookups_.size()); }
    const LookupText& lookup(int index) const { return lookups_.at(index).text; }
    void refreshLookups();

    ButtonHandler onButton;

  private:
    struct Lookup {
        // Another panel rebuilding the same box frees the label.
        QPointer<QLabel> label;
        LookupText text;
    };
    struct Layout;

    void refresh() override { refreshLookups(); }
    void activeChanged(db::Dataset&) override { refreshLookups(); }
    void rowChanged(db::Dataset&) override { refreshLookups(); }
    void rowsChanged(db::Dataset&) override { refreshLookups(); }
    void fieldChanged(db::Dataset&, db::Field&) override { refreshLookups(); }

    // Where a row's button stands (its edit follows the button).
    int labelColumn() const;
    void placeRow(const VezerloRow& row, Layout& layout);
    QWidget* placeEdit(const VezerloRow& row, const ButtonSpec& button, Layout& layout);
    QWidget* placeMemo(const VezerloRow& row, Layout& layout);
    void placeButton(const VezerloRow& row, const ButtonSpec& spec, int left, int top);
    void placeLookup(const VezerloRow& row, int left, int top);
    void buttonClicked(ui::TParaButton& button, const ButtonSpec& spec);
    int fieldWidth(const VezerloRow& row) const;
    bool editEnabled(const VezerloRow& row, const ButtonSpec& button) const;
    std::string currentText(const std::string& field) const;

    core::Td& td_;
    ui::ScrollBox& box_;
    ui::DataSource* source_;
    PanelOptions options_;
    std::string requiredFields_;  // ",A,B," as a comma list with both ends
    std::vector<Lookup> lookups_;
    std::vector<PanelColumn> gridColumns_;
    std::vector<PanelColumn> sortEntries_;
};

}  // namespace zerib::masterdata
