/*
 * Opens the customer list and decides which row it stands on. Changes of filter and sort are
 * refused during editing and otherwise end in OpenList, which builds the statement anew and
 * repeats the search with the text still in the box. positionList is the separate placing at
 * showing, by StartKey or LastCode.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/recordeditorservices.h"
#include "platform/text/utf8.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "ugyfelfm.h"

// The list: its statement from the filters and the sort, where it stands, and the search.
namespace zerib::masterdata {

void Tugyfelfm::positionList() {
    if (!q_torzs.Active()) return;
    db::LocateOptions options;
    options.caseInsensitive = true;
    options.partialKey = true;
    // StartKey wins over LastCode, but counts only when the list is sorted by KOD or NEV; under
    // another sort the row stays where OpenList left it.
    if (StartKey.empty()) {
        if (LastCode.empty() || !q_torzs.Locate("KOD", LastCode, options)) q_torzs.First();
        return;
    }
    const std::string field = text::toUpper(sortField());
    if (field == "KOD" || field == "NEV") q_torzs.Locate(field, text::trim(StartKey), options);
}

std::string Tugyfelfm::sortField() const {
    const int index = cb_sorrend->currentIndex();
    // Empty when nothing is chosen (index -1) or the index is past the fields; callers take that
    // as no sort.
    return index >= 0 && index < static_cast<int>(SortFields.size()) ? SortFields[index] : "";
}

void Tugyfelfm::OpenList() {
    const CustomerListFilter filter{csakaktiv->property(ui::checkedProperty).toBool(),
                                    csakvevo->property(ui::checkedProperty).toBool(),
                                    csakszallito->property(ui::checkedProperty).toBool()};
    q_torzs.Close();
    q_torzs.SQL().Assign(CustomerFormListQuery(selectList_, filter, sortField(), LastCode));
    q_torzs.Open();
    l_tetel->setText(ui::qs(std::to_string(q_torzs.RecordCount()) + " db. tétel"));
    e_keresChange(ui::utf8(e_keres->text()));
    if (q_torzs.IsEmpty()) core::ClearFieldEditor(*sb_data);
}

void Tugyfelfm::csakaktivClick(QAction* clicked) {
    if (refusedWhileEditing()) return;
    // Toggled only after the refusal check, so the mark keeps matching the list shown.
    if (clicked) ui::setChecked(clicked, !clicked->property(ui::checkedProperty).toBool());
    OpenList();
}

void Tugyfelfm::cb_sorrendChange() {
    if (refusedWhileEditing()) return;
    const db::Field* sorted = q_torzs.Active() ? q_torzs.FindField(sortField()) : nullptr;
    // The search text is held to the sorted field's width: at width 6, "kovacsne" becomes
    // "kovacs". Without a known width the limit is 32767.
    const int width = sorted && sorted->DisplayWidth() > 0 ? sorted->DisplayWidth() : 32767;
    e_keres->setMaxLength(width);
    e_keres->setText(e_keres->text().left(width));
    e_keres->setFocus();
    OpenList();
}

void Tugyfelfm::e_keresChange(const std::string& typed) {
    // Outside "browse" a move would make showCurrentRow overwrite the values being typed.
    if (!q_torzs.Active() || Mode != "browse") return;
    const std::string wanted = text::trim(typed);
    const std::string field = sortField();
    if (wanted.empty() || field.empty()) {
        q_torzs.First();
        return;
    }
    db::LocateOptions options;
    options.caseInsensitive = true;
    options.partialKey = true;
    q_torzs.Locate(field, db::Value(wanted), options);
}

}  // namespace zerib::masterdata
