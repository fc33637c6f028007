/*
 * Keeps the article edit and its name label in step and finds lines by ticket or article. Leaving
 * E_ARUKOD runs articleExit, which accepts a known code and otherwise falls through to
 * b_aruvalClick. A picked code reaches the edit only after the questions that apply are answered
 * with choice 0. Nothing is stored here; that is left to tarolasClick.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "stock/ui/lelfelfm.h"

// The article of a line: typed and looked up, or picked with the questions that guard a
// ticket's article; and the searches over the lines.
namespace zerib::stock {

// The names are read from q_szotvan right after CodeExists, which leaves the found record there.
void Tlelfelfm::showArticleNames(const std::string& code) {
    if (core::CodeExists(td_, code, "ARU", "KOD", false))
        L_NEV->setText(ui::qs(td_.q_szotvan.FieldByName("NEV").AsString() + " " +
                              td_.q_szotvan.FieldByName("NEV2").AsString()));
    else
        L_NEV->clear();
}

// A known code shows its names; any other opens the picker.
void Tlelfelfm::articleExit(QWidget* next) {
    // A disabled panel means no count is open, and a read-only edit means the accepted mode; in
    // both the code cannot have been typed.
    if (!p_adat->isEnabled() || E_ARUKOD->isReadOnly() || next == b_aruval) return;
    const std::string code = ui::trimmedEditText(E_ARUKOD);
    if (code.empty()) {
        L_NEV->clear();
        return;
    }
    if (core::CodeExists(td_, code, "ARU", "KOD", false)) {
        showArticleNames(code);
        return;
    }
    b_aruvalClick();
}

void Tlelfelfm::b_aruvalClick() {
    if (!core::PickFromTable(td_, "ARU", {}, ui::trimmedEditText(E_ARUKOD), false, "", "KOD")) {
        ui::focusIfPossible(E_ARUKOD);
        return;
    }
    const std::string picked = text::trim(core::PickedValue(td_));
    // Only an existing line has a stored article and ticket; for a new one both stay empty.
    const bool onLine = state_ == EditState::Update && q_lelfel.Active() && !q_lelfel.IsEmpty();
    const std::string stored = onLine ? text::trim(q_lelfel.FieldByName("ARUKOD").AsString()) : "";
    const std::string ticket = onLine ? q_lelfel.FieldByName("BIZONYLAT").AsString() : "";
    // With "A1" stored, picking "A1" again asks nothing, while "B2" asks first. A new line has no
    // article to change, so it skips the question.
    if (state_ != EditState::Insert && picked != stored &&
        core::AskChoice(std::string(ChangeArticleQuestion)) != 0)
        return;
    // The second question comes only when another ticket was found.
    if (const std::optional<std::string> other = OtherTicketOfArticle(td_, picked, ticket);
        other && core::AskChoice(ArticleOnOtherTicketQuestion(*other)) != 0)
        return;
    E_ARUKOD->setText(ui::qs(picked));
    showArticleNames(picked);
    focusQuantity();
}

void Tlelfelfm::searchTicket() {
    if (q_lelfel.Active())
        q_lelfel.Locate("BIZONYLAT", E_KERBIZ->text().toStdString(), {false, true});
}

void Tlelfelfm::searchArticle() {
    if (q_lelfel.Active()) q_lelfel.Locate("ARUKOD", E_KERARU->text().toStdString(), {false, true});
}

}  // namespace zerib::stock
