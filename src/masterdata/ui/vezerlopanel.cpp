/*
 * Turns VEZERLO rows into a column of labels, buttons, edits, memos and look-up texts inside a
 * scroll box. build clears the box, walks the visible rows through placeRow, and collects the grid
 * columns, sort entries and look-ups that other calls use afterwards, so it must run first. The
 * builder kind in the options decides names, widths, colours and rights: the record editor gets
 * unbound "E_" edits, the others edits bound to the data source. refreshLookups then fills the
 * look-up labels from the current row's values.
 */
#include "vezerlopanel.h"

#include <QLabel>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/scrollbox.h"

namespace zerib::masterdata {

namespace {

constexpr int rowPitchVezerlopanel = 22;
constexpr int firstRow = 4;
constexpr int controlHeight = 16;
constexpr int buttonWidth = 38;
constexpr int captionLength = 40;  // the declared width of MEGNEVEZES
constexpr int memoRows = 3;        // a memo takes this many rows of the panel
// Three rows cover 66, so the memo ends above the next row's controls.
constexpr int memoHeight = 52;
// Counted in characters; used when neither the dataset nor the table's column data gives a width.
constexpr int defaultFieldWidth = 10;
constexpr int articleLabelWidth = 200;

// Maps the core setting to the matching one of the controls; a code that is neither upper nor
// lower leaves the text as typed.
ui::CharCase charCaseOf(std::string_view code) {
    switch (core::CharCaseOfCode(code)) {
        case core::CharCase::Upper:
            return ui::CharCase::Upper;
        case core::CharCase::Lower:
            return ui::CharCase::Lower;
        default:
            return ui::CharCase::Normal;
    }
}

}  // namespace

// The running position of the layout: the row counter and the x of the next control.
struct VezerloPanel::Layout {
    // Counts places in the panel rather than VEZERLO rows, as a memo uses up several.
    int r = 0;
    int x = 0;
    int top() const { return r * rowPitchVezerlopanel; }
};

// The box becomes the Qt parent. The source may be null, which is why the methods that read its
// dataset test it first.
VezerloPanel::VezerloPanel(core::Td& td, ui::ScrollBox& box, ui::DataSource* source,
                           PanelOptions options)
    : QObject(&box),
      DataLink(this),
      td_(td),
      box_(box),
      source_(source),
      options_(std::move(options)) {
    setDataSource(source);
}

VezerloPanel::~VezerloPanel() = default;

// Can be called again: the old controls are freed and the lists cleared together, so that no entry
// of an earlier build remains.
void VezerloPanel::build(const std::vector<VezerloRow>& rows) {
    box_.freeComponents();
    lookups_.clear();
    gridColumns_.clear();
    sortEntries_.clear();
    requiredFields_.clear();
    // For a document header or an unnamed table the list stays empty, and placeEdit then leaves
    // the edit colours alone.
    if (!options_.table.empty() && options_.builder != PanelBuilder::DocumentHeader) {
        int keyCount = 1;
        std::string fields;
        td_.PrimaryKeyFields(options_.table, keyCount, fields);
        td_.RequiredAndForeignKeyFields(options_.table, fields);
        // The outer commas allow whole-name searches: ",KOD," is not found in ",UGYFELKOD,",
        // though "KOD" would be.
        requiredFields_ = "," + fields + ",";
    }
    Layout layout;
    for (const VezerloRow& row : rows) {
        // A hidden row does not advance the counter, so the rows after it close up.
        if (!RowVisible(row, td_.UserRights)) continue;
        placeRow(row, layout);
        ++layout.r;
    }
    // Fills the labels at once for the row the dataset already stands on.
    refreshLookups();
}

// Gives the x where labels end and fields begin. At font size 8 the general case is 40 * 6 + 8 =
// 248, the same as the record editor's fixed value.
int VezerloPanel::labelColumn() const {
    switch (options_.builder) {
        case PanelBuilder::RecordEditor:
            return captionLength * 6 + 8;
        case PanelBuilder::ArticleEditor:
            return articleLabelWidth + 8;
        default:
            return captionLength * (options_.fontSize - 2) + 8;
    }
}

// Places one row from left to right: caption, button, edit or memo, look-up text. The parts share
// layout, so their order matters.
void VezerloPanel::placeRow(const VezerloRow& row, Layout& layout) {
    const int labelColumn = this->labelColumn();
    if (!row.caption.empty()) {
        // The article master names its labels: a required field is reported by its caption.
        const std::string name =
            options_.builder == PanelBuilder::ArticleEditor ? "L_" + row.name() : std::string();
        auto* label =
            box_.add<QLabel>(name, 2, layout.top() + firstRow, labelColumn - 8, controlHeight);
        label->setText(ui::qs(" " + row.caption));
        ui::setColor(label, ui::infoColor());
        ui::setBold(label, true);
    }
    layout.x = labelColumn;
    // Kept before the edit moves layout.x on, as the button is made after the edit but stands to
    // its left.
    const int buttonLeft = layout.x - 2;
    const ButtonSpec button = ButtonOfRow(options_.builder, row);
    // The table editor goes by the column type, the record editor by the button text "MEMO"; the
    // other builders place no memo.
    const bool memo = options_.builder == PanelBuilder::TableEditor
                          ? text::toUpper(row.type) == "M"
                          : options_.builder == PanelBuilder::RecordEditor && row.button == "MEMO";
    // In a document header such a row gets no field control, only its button.
    const bool headerMemo =
        options_.builder == PanelBuilder::DocumentHeader && text::toUpper(row.button) == "MEMO";
    // In a return document "N" leaves out the edit or memo, while the caption stays.
    const bool returnHidden = options_.returnDocument && text::toUpper(row.returnUse) == "N";
    // Read before placeMemo raises the counter, so that the button and look-up stay on the memo's
    // first line.
    const int top = layout.top();
    if (row.field.empty()) {
        layout.x += buttonWidth;
    } else if (memo && !returnHidden) {
        placeMemo(row, layout);
    } else if (!headerMemo && !returnHidden) {
        placeEdit(row, button, layout);
    }
    if (!row.button.empty() && !button.hidden && !(memo && row.button == "MEMO"))
        placeButton(row, button, buttonLeft, top + firstRow);
    else if (row.button.empty() && !row.field.empty())
        layout.x += buttonWidth;
    if (!row.lookup.empty()) placeLookup(row, layout.x + 8, top + firstRow);
}

// Makes the edit, enters it in the grid and sort lists, and moves layout.x past it for the look-up
// text.
QWidget* VezerloPanel::placeEdit(const VezerloRow& row, const ButtonSpec& button, Layout& layout) {
    const int F = options_.fontSize;
    const int left = layout.x + buttonWidth;
    const int extra = options_.builder == PanelBuilder::DocumentHeader ? 6 : 2;
    // Ten characters at font size 8 give 11 * 8 + 2 = 90, or 94 in a document header.
    int width = (fieldWidth(row) + 1) * F + extra;
    const int boxWidth = box_.width();
    // Keeps the edit inside the box. With font size 8, box width 600 and left 286, a width of 490
    // would pass 592, so it becomes 600 - 286 - 24 = 290; it is not cut below one font size.
    if (left + width > boxWidth - F) width = std::max(F, boxWidth - left - 3 * F);
    QLineEdit* edit = nullptr;
    if (options_.builder == PanelBuilder::RecordEditor) {
        edit = box_.add<QLineEdit>("E_" + row.field, left, layout.top() + 1, width, 20);
        if (text::toUpper(row.passwordChar) == "I") edit->setEchoMode(QLineEdit::Password);
    } else {
        auto* bound = box_.add<ui::DBEdit>("DBE_" + row.field, left, layout.top() + 1, width, 20);
        bound->setDataSource(source_);
        bound->setDataField(row.field);
        // The field can be asked for only after source and field name are set. The mask becomes a
        // display format for numeric fields alone.
        if (db::Field* field = bound->field();
            field && !row.editMask.empty() && db::isNumericType(field->DataType()))
            field->SetDisplayFormat(row.editMask);
        edit = bound;
    }
    ui::setCharCase(edit, charCaseOf(row.charCase));
    edit->setEnabled(editEnabled(row, button));
    if (options_.builder == PanelBuilder::DocumentHeader) ui::setTag(edit, row.check);
    if (!requiredFields_.empty()) {
        const bool required = requiredFields_.find("," + row.field + ",") != std::string::npos;
        const QColor requiredColor =
            options_.builder == PanelBuilder::RecordEditor ? QColor(Qt::yellow) : ui::infoColor();
        ui::setColor(edit, required ? requiredColor : ui::windowColor());
    }
    // Password fields of the record editor stay out of the grid and the sort choices. The record
    // editor titles a column by its column title, or else the field name; the others use the
    // caption.
    if (text::toUpper(row.passwordChar) != "I" || options_.builder != PanelBuilder::RecordEditor) {
        const std::string title = options_.builder == PanelBuilder::RecordEditor
                                      ? (row.columnTitle.empty() ? row.field : row.columnTitle)
                                      : row.caption;
        gridColumns_.push_back({row.field, title});
        sortEntries_.push_back({row.field, row.caption});
    }
    layout.x = left + width + F;
    return edit;
}

// Takes the rest of the box's width. A memo is not entered in the grid columns or sort entries,
// which only placeEdit fills.
QWidget* VezerloPanel::placeMemo(const VezerloRow& row, Layout& layout) {
    const int left = layout.x + buttonWidth;
    const int width = std::max(options_.fontSize, box_.width() - left - 8);
    QWidget* memo = nullptr;
    if (options_.builder == PanelBuilder::RecordEditor) {
        memo =
            box_.add<QPlainTextEdit>("E_" + row.field, left, layout.top() + 1, width, memoHeight);
    } else {
        auto* bound =
            box_.add<ui::DBMemo>("M_" + row.field, left, layout.top() + 1, width, memoHeight);
        bound->setDataSource(source_);
        bound->setDataField(row.field);
        memo = bound;
    }
    memo->setEnabled(core::HasRight(row.editRight, td_.UserRights));
    // Adds two, and build adds the third: a memo at row 5 puts the next one at row 8.
    layout.r += memoRows - 1;
    return memo;
}

void VezerloPanel::placeButton(const VezerloRow& row, const ButtonSpec& spec, int left, int top) {
    auto* button =
        box_.add<ui::TParaButton>("B_" + row.name(), left, top, buttonWidth, controlHeight);
    button->setText(ui::qs(spec.caption));
    ui::setBold(button, !spec.normalWeight);
    ui::setHint(button, spec.hint);
    // The header's buttons follow the right to see the row; its edits carry the edit right.
    const std::string& right =
        options_.builder == PanelBuilder::DocumentHeader ? row.viewRight : row.editRight;
    button->setEnabled(core::HasRight(right, td_.UserRights));
    // The parameters are stored on the button so that the click handler can read them from there.
    const ButtonParams p = ButtonParamsOfRow(options_.builder, row);
    button->param1 = p.param1;
    button->param2 = p.param2;
    button->param3 = p.param3;
    button->param4 = p.param4;
    button->param5 = p.param5;
    button->param6 = p.param6;
    // spec is captured by copy because the caller's object is gone by the time of a click.
    ui::onClick(button, [this, button, spec](QObject*) { buttonClicked(*button, spec); });
}

// Adds the label that shows a value found through the row's key. A look-up that cannot be parsed
// gets no label.
void VezerloPanel::placeLookup(const VezerloRow& row, int left, int top) {
    const std::string shortTable =
        options_.builder == PanelBuilder::DocumentHeader ? row.dictionary : std::string();
    std::optional<LookupSpec> spec = ParseLookup(row.lookup, shortTable, row.field);
    if (!spec) return;
    // A failure while preparing the query is reported and costs only this label; the rest of the
    // panel is still built.
    try {
        LookupSql(td_, *spec);
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        return;
    }
    // Without a given width the label starts at 8 and is widened once it has a text.
    auto* label = box_.add<QLabel>("PF1_" + row.name(), left, top,
                                   row.lookupWidth < 1 ? 8 : row.lookupWidth, controlHeight);
    // The entry form's header names the look-up in full in the hint: table and column, then
    // the key column and the header field holding the key.
    const bool shortForm = !shortTable.empty() && row.lookup.find('.') == std::string::npos;
    // For short table T, look-up NEV and field UGYFEL the hint reads "T.NEV,KOD=UGYFEL"; a look-up
    // containing a dot is shown as written.
    ui::setHint(label, shortForm ? shortTable + "." + row.lookup + ",KOD=" + row.field : row.lookup,
                false);
    ui::setBold(label, true);
    ui::setFontColor(label, ui::highlightColor());
    // spec is moved from, so this has to stay its last use.
    lookups_.push_back({label, LookupText(std::move(*spec))});
}

void VezerloPanel::refreshLookups() {
    // Closed rows have nothing to look up: the labels go blank without a query.
    const db::Dataset* rows = source_ ? source_->dataSet() : nullptr;
    if (!rows || !rows->Active()) {
        for (Lookup& lookup : lookups_) {
            lookup.text.clear();
            if (lookup.label) lookup.label->clear();
        }
        return;
    }
    // Each look-up gets its key values through currentText; when refresh returns false the label
    // keeps its text.
    for (Lookup& lookup : lookups_) {
        if (!lookup.label ||
            !lookup.text.refresh(td_, [this](const std::string& f) { return currentText(f); }))
            continue;
        lookup.label->setText(ui::qs(lookup.text.text()));
        // The label grows to fit its text but does not shrink again for a shorter one.
        lookup.label->resize(std::max(lookup.label->width(), lookup.label->sizeHint().width()),
                             controlHeight);
    }
}

void VezerloPanel::addGridColumns(ui::DBGrid& grid) const {
    for (const PanelColumn& column : gridColumns_) grid.addColumn(column.field, column.title);
}

// Width in characters: the dataset field's display width first, then the column length from the
// table, then the default. The record editor skips the dataset, as its edits are not bound to it.
int VezerloPanel::fieldWidth(const VezerloRow& row) const {
    if (options_.builder != PanelBuilder::RecordEditor && source_ && source_->dataSet()) {
        if (const db::Field* field = source_->dataSet()->FindField(row.field))
            return field->DisplayWidth();
    }
    int length = 0;
    bool notNull = false;
    std::string type;
    const bool known =
        !options_.table.empty() && td_.ColumnInfo(options_.table, row.field, length, notNull, type);
    return known && length > 0 ? length : defaultFieldWidth;
}

// The rules run from strongest to weakest: without the edit right nothing below can open the
// field.
bool VezerloPanel::editEnabled(const VezerloRow& row, const ButtonSpec& button) const {
    if (!core::HasRight(row.editRight, td_.UserRights)) return false;
    // A header field is typed as well as picked through its button.
    if (options_.builder == PanelBuilder::DocumentHeader) return true;
    // The link field is fixed by the opener, so it stays closed even to users with the edit right.
    if (!row.field.empty() && row.field == options_.fixedLinkField) return false;
    // A return document opens only fields marked "I", plus KOMMENT when its mark is empty.
    if (options_.returnDocument)
        return text::toUpper(row.returnUse) == "I" ||
               (row.returnUse.empty() && row.field == "KOMMENT");
    // A field with a button is filled through that button and not typed, except where the button
    // is for a picture.
    return row.button.empty() || button.action == ButtonAction::Picture;
}

// The dataset's value comes first, then the text of an unbound "E_" edit; a field found in neither
// gives an empty string.
std::string VezerloPanel::currentText(const std::string& field) const {
    if (source_ && source_->dataSet()) {
        if (const db::Field* f = source_->dataSet()->FindField(field)) return f->AsString();
    }
    if (const auto* edit = box_.findComponent<QLineEdit>("E_" + field))
        return ui::utf8(edit->text());
    return {};
}

}  // namespace zerib::masterdata
