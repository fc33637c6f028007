/*
 * Keeps the article list in step with the chosen filter and sort: ApplyFilterAndSort rebuilds the
 * query, reopens it and looks up the article it stood on. The index of cb_sorrend points into
 * sortFields_, and that field decides where Search looks and how long the search text may be.
 * applyStartSort belongs before applyStartKey, because the start key is cut and located according
 * to the current sort.
 */
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "cikktorzsfm.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "masterdata/cikktorzs.h"
#include "masterdata/torzs.h"
#include "masterdata/ui/keresfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"

// The article list: its filter and sort, the search as the user types, and the search form.
namespace zerib::masterdata {

namespace {

// The first characters of a text, counted in characters.
std::string cutTo(const std::string& text, int length) {
    // Cutting bytes could split an accented letter, so whole characters are counted: "árvíz" cut
    // to 2 gives "ár", which is three bytes in UTF-8. A length of 0 or less means no limit.
    const std::u32string chars = text::decodeUtf8(text);
    if (length <= 0 || static_cast<int>(chars.size()) <= length) return text;
    return text::encodeUtf8(chars.substr(0, static_cast<std::size_t>(length)));
}

}  // namespace

std::string Tcikktorzsfm::sortField() const {
    const int index = cb_sorrend->currentIndex();
    // A combo box without a selection has index -1; the query's first field then serves, or KOD
    // while the query has no fields.
    if (index >= 0 && index < static_cast<int>(sortFields_.size())) return sortFields_[index];
    return q_torzs.FieldCount() ? q_torzs.Fields(0).FieldName() : std::string("KOD");
}

void Tcikktorzsfm::ApplyFilterAndSort() {
    if (refusedWhileEditing()) return;
    std::string remembered;
    // The key is saved before Close, which gives up the current row.
    if (q_torzs.Active() && !q_torzs.IsEmpty()) remembered = q_torzs.Fields(0).AsString();
    q_torzs.Close();
    std::vector<std::string> fields = sortFields_;
    if (fields.empty()) fields.push_back("KOD");
    q_torzs.SQL().Assign(ArticleBrowseQuery(BrowseTable, csakaktiv->isChecked(), fields,
                                            cb_sorrend->currentIndex()));
    q_torzs.Open();
    if (!remembered.empty()) {
        db::LocateOptions options;
        options.partialKey = true;
        q_torzs.Locate(q_torzs.Fields(0).FieldName(), remembered, options);
    }
    restoreGridAndMasks();
    // The limit follows the new sort field, as each field has its own width. A width of 0 leaves
    // the former limit in place.
    if (const db::Field* field = q_torzs.FindField(sortField()); field && field->DisplayWidth() > 0)
        e_keres->setMaxLength(field->DisplayWidth());
    cutSearchText();
    e_keres->setFocus();
}

// Used after both reopenings of the query, here and in afterPost, to put back the titles, the edit
// masks and the panel's lookups.
void Tcikktorzsfm::restoreGridAndMasks() {
    for (int i = 0; i < grid->columnCount() && i < static_cast<int>(sortTitles_.size()); ++i)
        grid->setColumnTitle(i, sortTitles_[i]);
    ApplyEditMasks(q_torzs, vezerlo_);
    if (panel_) panel_->refreshLookups();
}

void Tcikktorzsfm::cutSearchText() {
    const db::Field* field = q_torzs.FindField(sortField());
    if (!field || field->DisplayWidth() <= 0) return;
    const std::string text = ui::utf8(e_keres->text());
    const std::string cut = cutTo(text, field->DisplayWidth());
    // Setting an unchanged text would still move the cursor to the end and drop the selection, so
    // it is set only when something was cut.
    if (cut != text) e_keres->setText(ui::qs(cut));
}

void Tcikktorzsfm::applyStartSort() {
    const std::string wanted = text::toUpper(text::trim(StartSortField));
    // The request is used up before any return, so it applies once; a name that is not among the
    // sort fields leaves the sort as it is.
    StartSortField.clear();
    if (wanted.empty()) return;
    for (std::size_t i = 0; i < sortFields_.size(); ++i)
        if (text::toUpper(sortFields_[i]) == wanted) {
            if (cb_sorrend->currentIndex() == static_cast<int>(i)) return;
            cb_sorrend->setCurrentIndex(static_cast<int>(i));
            ApplyFilterAndSort();
            return;
        }
}

void Tcikktorzsfm::applyStartKey() {
    StartKey = text::trim(StartKey);
    if (StartKey.empty()) return;
    const db::Field* field = q_torzs.FindField(sortField());
    // The text is set quietly, so that a handler of the box does not start a search before the
    // right way to locate the row is chosen below.
    const QSignalBlocker quiet(e_keres);
    e_keres->setText(ui::qs(cutTo(StartKey, field ? field->DisplayWidth() : 0)));
    // The start key is an article code whatever the sort. With sort index 2 it is located in KOD
    // without regard to case, so ab1 may stop at AB10; at index 0, or with no selection, it goes
    // through Search like typed text.
    if (cb_sorrend->currentIndex() > 0) {
        db::LocateOptions options;
        options.caseInsensitive = true;
        options.partialKey = true;
        q_torzs.Locate("KOD", StartKey, options);
    } else {
        Search(ui::utf8(e_keres->text()));
    }
}

void Tcikktorzsfm::Search(const std::string& typed) {
    if (!q_torzs.Active() || editing()) return;
    const std::string field = sortField();
    std::string text = typed;
    if (field == "KOD" && IsSumpikEdition(td_)) {
        text = SumpikSearchText(text);
        if (text != typed) {
            // The rewritten text is shown with signals blocked, because the change would otherwise
            // call for another search of the same text.
            const QSignalBlocker quiet(e_keres);
            e_keres->setText(ui::qs(text));
        }
    }
    const bool whole = LocateLongestPrefix(q_torzs, field, text);
    if (!whole && td_.ExactMasterSearch) core::showUserMessage("Nincs pontos találat.");
}

void Tcikktorzsfm::textSearch(bool plus) {
    auto& search = ui::forms().get<Tkeresfm>(td_);
    // The search form gets q_torzs itself and not a copy, so the list stands wherever the search
    // leaves it.
    search.TargetQuery = &q_torzs;
    search.ColumnCaptions = sortFields_;
    search.ColumnFields = sortFields_;
    search.BrowseTable = "ARU";
    search.InitialPage = Tkeresfm::TextPage;
    search.SelectShown = plus && kivalaszt->isEnabled();
    // An index of -1 is raised to 0, so the first column is offered when no sort is selected. With
    // plus set, the form's column index is left alone.
    if (!plus) search.ColumnIndex = std::max(0, cb_sorrend->currentIndex());
    search.showModal();
    if (plus && search.WasSelected) Choose();
}

}  // namespace zerib::masterdata
