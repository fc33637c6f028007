/*
 * Joins the controls of document forms to code tables and the article master. Picking routines
 * take their search text or start key from the caller's control or variable, show a picker, and
 * write the chosen code back only after a choice. The combo and sort-field routines work the other
 * way, bringing a dataset's contents or field widths into controls.
 */
#include "docroutinesui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <variant>

#include "core/codetables.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "platform/db/dataset.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

constexpr const char* kArticleMasterClass = "Tcikktorzsfm";
constexpr const char* kArticlePickCaption = "Cikk kiválasztása";

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The code being typed last into a comma list: Length characters before the trailing ","
// or, without one, the last Length characters.
QString lastListedCode(const QString& list, int length) {
    // For "12,345," and length 3, end is 6 and start 3, which gives "345". A length beyond the
    // list takes the whole of it, and zero or less gives an empty text.
    const qsizetype end = list.endsWith(',') ? list.size() - 1 : list.size();
    const qsizetype start = std::max<qsizetype>(0, end - std::max(length, 0));
    return list.mid(start, end - start);
}

// The code of the row just picked: its KOD where the picker shows its rows, else its key.
std::string pickedCode(Td& td) {
    // A picker row without a KOD column also falls through to PickedValue.
    if (db::Dataset* row = PickedRow(td))
        if (const db::Field* code = row->FindField("KOD")) return code->AsString();
    return PickedValue(td);
}

}  // namespace

void FillComboFromQuery(QComboBox* Combo, db::Dataset& Query, std::vector<std::string>& Codes,
                        bool AddEmpty, const std::string& CodeField, bool ShowCode) {
    if (!Query.Active()) Query.Open();
    // Checked before Codes is touched, so the two cannot drift apart; the query has been opened by
    // then even if the combo was already filled.
    if (Combo->count() > 0) return;
    if (AddEmpty) {
        ui::addCodedItem(Combo, "", "");
        Codes.emplace_back();
    }
    const bool withCode = !CodeField.empty() && ShowCode;
    for (Query.First(); !Query.Eof(); Query.Next()) {
        std::string item = Query.FieldByName("NEV").AsString();
        // The bracketed column is display only: NEV "Alma" with "A1" in CodeField shows "Alma
        // (A1)", while the stored code is still KOD.
        if (withCode) item += " (" + Query.FieldByName(CodeField).AsString() + ")";
        const std::string code = Query.FieldByName("KOD").AsString();
        ui::addCodedItem(Combo, item, code);
        Codes.push_back(code);
    }
}

bool PickCodeIntoEdit(Td& td, QLineEdit* Edit, bool Append, bool ActiveOnly) {
    const QString current = Edit->text().trimmed();
    // The edit's tag holds the code length, so a form using append mode must set it; with tag 0
    // the search text of a non-empty list is empty.
    const QString search =
        Append && !current.isEmpty() ? lastListedCode(current, ui::tag(Edit)) : current;
    const std::string tableSpec = ui::hint(Edit);
    PickFilter filter;
    int length = 0;
    bool notNull = false;
    std::string typeName;
    // Only the existence of the AKTIV column matters here; the length, null and type outputs are
    // not used. A table without the column is offered unfiltered.
    if (ActiveOnly &&
        td.ColumnInfo(SplitTableSpec(tableSpec).table, "AKTIV", length, notNull, typeName))
        filter.where = "$AKTIV";
    if (!PickFromTable(td, tableSpec, filter, search.toStdString(), false, "", "")) return false;
    const QString code = fromUtf8(pickedCode(td));
    if (!Append)
        Edit->setText(code);
    else if (!ListHoldsItem(Edit->text().toStdString(), code.toStdString()))
        Edit->setText(Edit->text() + code + ",");
    return true;
}

bool PickArticle(Td& td, std::string& ArticleCode) {
    ui::Form& master = FormOfClass(td, kArticleMasterClass);
    ModeFields& fields = ModeFieldsOf(master);
    // The selection settings are all written before showing, customer fields included, so that
    // none is carried over from an earlier use of the form.
    fields.SetModeField("BrowseTable", std::string("ARU"));
    fields.SetModeField("ControlModule", std::string("ARU"));
    fields.SetModeField("KeyFieldCount", std::string("1"));
    fields.SetModeField("StartKey", ArticleCode);
    fields.SetModeField("CustomerCode", std::string());
    fields.SetModeField("CustomerGroup", std::string());
    fields.SetModeField("CustomerGroup2", std::string());
    fields.SetModeField("ApplyCustomerDiscount", false);
    fields.SetModeField("CollectMany", false);
    fields.SetModeField("SelectAllowed", true);
    fields.SetModeField("CachedUpdates", td.ArticleTableAccess == "FULL");
    fields.SetModeField("TitleText", std::string(kArticlePickCaption));
    master.setCaption(kArticlePickCaption);
    master.showModal();
    if (!ModeFlag(fields, "WasSelected")) return false;
    // If the form offers no SelectedCode field, ArticleCode keeps its value although the result is
    // true.
    if (fields.ModeField("SelectedCode")) ArticleCode = ModeText(fields, "SelectedCode");
    return true;
}

void ShowSortSearchField(const db::Dataset& List, const std::string& Field, QLabel* Label,
                         QLineEdit* Search, bool CutToFieldWidth) {
    Label->setText(ui::qs(Field));
    const db::Field* f = Field.empty() ? nullptr : List.FindField(Field);
    // Without a known field of positive width the edit keeps the limit and text it already had.
    if (CutToFieldWidth && f && f->DisplayWidth() > 0) {
        Search->setMaxLength(f->DisplayWidth());
        if (Search->text().size() > f->DisplayWidth())
            Search->setText(Search->text().left(f->DisplayWidth()));
    }
}

}  // namespace zerib::core
