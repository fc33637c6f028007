/*
 * Runs the entry of document lines on q_forgsor. The buttons only start an insert, edit, post,
 * cancel or delete; the numbering, checks, amounts and database writes hang on the dataset's
 * events, so lines handled by a command pass through them too. A Before event refuses by throwing
 * SilentAbort, which keeps the code after the dataset call from running. Disabled controls mark
 * work without a user: questions and interactive checks are skipped then. The LineStart fields and
 * countedArticle_ hold what the line was when its edit began, for the stock check at the post.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The line protocol of the entry form: a line is numbered as it starts, checked and computed
// as it is posted, and written at once under the document's temporary key; a cancel or a
// delete asks first, and the panel is not left while a line is half typed.
namespace zerib::documents {

namespace {

bool typeable(const ui::DBEdit* edit) {
    return !edit->isHidden() && edit->isEnabled() && edit->editable();
}

// The panel itself counts as inside, and no control at all counts as outside.
bool contains(const QWidget* panel, const QWidget* control) {
    return control && (control == panel || panel->isAncestorOf(control));
}

}  // namespace

void Tbizfelfm::connectLineEvents() {
    q_forgsor.BeforeOpen = [this](db::Dataset& rows) {
        td_.sizeDocNumberField(rows);
        td_.sizeDocNumberField(rows, "EREDET_BIZ");
    };
    q_forgsor.AfterInsert = [this](db::Dataset&) { q_forgsorAfterInsert(); };
    q_forgsor.BeforePost = [this](db::Dataset&) { q_forgsorBeforePost(); };
    q_forgsor.AfterPost = [this](db::Dataset&) { q_forgsorAfterPost(); };
    q_forgsor.BeforeEdit = [this](db::Dataset&) { q_forgsorBeforeEdit(); };
    q_forgsor.BeforeCancel = [this](db::Dataset&) { q_forgsorBeforeCancel(); };
    q_forgsor.BeforeDelete = [this](db::Dataset&) { q_forgsorBeforeDelete(); };
    q_forgsor.AfterScroll = [this](db::Dataset&) { q_forgsorAfterScroll(); };
    q_forgfej.BeforeDelete = [](db::Dataset& header) {
        core::Td::DeleteViaUpdateSQL(header, false);
    };

    // Both buttons share one handler, which tells an insert from an append by its sender.
    ui::onClick(b_uj, [this](QObject* sender) { UjtetelClick(sender); });
    ui::onClick(b_beszur, [this](QObject* sender) { UjtetelClick(sender); });
    ui::onClick(b_ok, [this](QObject* sender) { b_okeClick(sender); });
    ui::onClick(b_megsem, [this](QObject*) { Mgsemtroljuk1Click(); });
    ui::onClick(b_modosit, [this](QObject*) { ModositasClick(); });
    ui::onClick(b_torol, [this](QObject*) { TorlesClick(); });
    ui::onClick(b_vege, [this](QObject*) { BizonylatbefejezeseClick(); });
    ui::onClick(b_plus, [this](QObject*) { b_plusClick(); });
    ui::onClick(b_minus, [this](QObject*) { b_minusClick(); });
    ui::onClick(b_forgsorduma, [this](QObject*) { b_forgsordumaClick(); });
    ui::onClick(findChild<QPushButton*>("b_dumatarol"),
                [this](QObject*) { b_forgsordumaStoreClick(); });
    ui::onClick(findChild<QPushButton*>("b_dumamegsem"),
                [this](QObject*) { b_forgsordumaCancelClick(); });
    ui::onClick(cb_filter, [this](QObject*) { cb_filterClick(); });
    // An exception must not escape into Qt's signal delivery, so the handler runs guarded.
    QObject::connect(e_arukodkeres, &QLineEdit::textChanged, this,
                     [this] { ui::runGuarded([this] { e_arukodkeresChange(); }); });

    // The gross unit price typed stands for a list price; a list price or a discount typed
    // shows its gross price at once.
    ui::onEnter(dbe_afas,
                [this](QObject*) { grossOnEnter_ = q_forgsor.FieldByName("BRUTTOAR").AsFloat(); });
    ui::onExit(dbe_afas, [this](QObject*, QWidget*) {
        if (!lineEditing()) return;
        const LinePrices line = ReadLinePrices(q_forgsor);
        // Merely passing through the edit must not touch the list price: working it back from an
        // unchanged gross price could replace a typed value by a rounded one.
        if (line.BRUTTOAR == grossOnEnter_) return;
        if (const auto list = ListPriceFromGross(line.BRUTTOAR, line.AFASZORZO, line.ENGEDMENY,
                                                 headerPricing().E2))
            q_forgsor.FieldByName("INPUTAR").SetAsFloat(*list);
    });
    for (ui::DBEdit* typed : {dbe_ar, dbe_engszaz})
        ui::onExit(typed, [this](QObject*, QWidget*) {
            if (!lineEditing() || !typeable(dbe_afas)) return;
            // Both values are taken from the edits' text, with 0 for what is not a number.
            const double list = core::ParseNumberDef(ui::utf8(dbe_ar->text()), 0);
            const double discount = core::ParseNumberDef(ui::utf8(dbe_engszaz->text()), 0);
            const double rate = q_forgsor.FieldByName("AFASZORZO").AsFloat();
            q_forgsor.FieldByName("BRUTTOAR")
                .SetAsFloat(GrossFromListPrice(list, rate, discount, headerPricing().E2));
        });

    // Leaving a panel is not an event of a single edit, so each focus change in the application is
    // looked at and p_sorinputExit picks out those that cross the panel's border.
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget* old, QWidget* now) { p_sorinputExit(old, now); });
}

HeaderPricing Tbizfelfm::headerPricing() const {
    return HeaderPricingOf(q_forgfej, CurrencyDecimals);
}

EntryKey Tbizfelfm::entryKey() const {
    return {DocTypeCode, TempDocNumber,
            static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger())};
}

bool Tbizfelfm::refusedWhileLineEdited() {
    if (!lineEditing()) return false;
    core::showUserMessage(td_.EntryInProgressText);
    return true;
}

// Reopening loses the position, so the line is found again by its number, which is unique within
// the document's lines on screen only as long as NewLineNumber hands out free ones.
void Tbizfelfm::relocateLine(int line) {
    core::Td::ReopenQuery(q_forgsor);
    q_forgsor.Locate("TETELSOR", line);
}

// ---- commands

void Tbizfelfm::UjtetelClick(QObject* sender) {
    if (refusedWhileLineEdited()) return;
    // Zero means no number was chosen. It is reset each time, so that an append after an insert
    // does not reuse the old one.
    InsertLineNo = 0;
    if (sender == b_beszur && !q_forgsor.IsEmpty()) {
        const int current = static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger());
        q_forgsor.Next();
        // Without a following line the number stays empty, and InsertLineNumber has only the
        // current line to go by.
        std::optional<int> next;
        if (!q_forgsor.Eof())
            next = static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger());
        const std::optional<int> number = InsertLineNumber(current, next);
        if (!number) {
            core::showUserMessage(kNoRoomToInsert);
            return;
        }
        InsertLineNo = *number;
    }
    // The row is appended even for an insert; its place among the lines comes from the number
    // AfterInsert gives it.
    q_forgsor.Append();
}

void Tbizfelfm::ModositasClick() {
    if (refusedWhileLineEdited() || q_forgsor.IsEmpty()) return;
    q_forgsor.Edit();
    // This runs after BeforeEdit, which may have put the focus on the article, and moves it to the
    // quantity if that can take it.
    if (!ui::focusIfPossible(dbe_mennyiseg)) ui::focusIfPossible(dbe_arukod);
}

void Tbizfelfm::TorlesClick() {
    if (refusedWhileLineEdited() || q_forgsor.IsEmpty()) return;
    q_forgsor.Delete();
    RecalcTotals();
}

void Tbizfelfm::b_okeClick(QObject* sender) {
    if (!lineEditing()) return;
    // A refused line leaves by exception here, so the totals and the move to b_uj follow only a
    // stored one.
    q_forgsor.Post();
    RecalcTotals();
    if (dynamic_cast<QPushButton*>(sender) && td_.AutoNewLine) ui::focusIfPossible(b_uj);
}

void Tbizfelfm::Mgsemtroljuk1Click() {
    if (lineEditing()) q_forgsor.Cancel();
}

void Tbizfelfm::MindensortorleseClick() {
    if (refusedWhileLineEdited()) return;
    // While HeaderReady is off, q_forgsorBeforeDelete asks nothing, so the lines go without a
    // question each. Every way out has to switch it on again; after a failure part of the lines
    // may be gone, which is why the totals are computed there as well.
    HeaderReady = false;
    try {
        q_forgsor.First();
        while (!q_forgsor.IsEmpty()) q_forgsor.Delete();
    } catch (...) {
        HeaderReady = true;
        RecalcTotals();
        throw;
    }
    HeaderReady = true;
    RecalcTotals();
}

void Tbizfelfm::ElsosorClick() {
    if (!lineEditing()) q_forgsor.First();
}
void Tbizfelfm::ElozosorClick() {
    if (!lineEditing()) q_forgsor.Prior();
}
void Tbizfelfm::KovetkezosorClick() {
    if (!lineEditing()) q_forgsor.Next();
}
void Tbizfelfm::UtolsosorClick() {
    if (!lineEditing()) q_forgsor.Last();
}

void Tbizfelfm::b_plusClick() {
    if (!lineEditing()) return;
    db::Field& quantity = q_forgsor.FieldByName("MENNYISEG");
    quantity.SetAsFloat(quantity.AsFloat() + 1);
}

void Tbizfelfm::b_minusClick() {
    if (!lineEditing()) return;
    db::Field& quantity = q_forgsor.FieldByName("MENNYISEG");
    // The test looks at the quantity before the step: 2 becomes 1, 1 stays, and 1.5 becomes 0.5.
    if (quantity.AsFloat() > 1) quantity.SetAsFloat(quantity.AsFloat() - 1);
}

void Tbizfelfm::VegeClick() {
    if (core::AskChoice("Eldobja a változtatásokat, és kilép?", 0, {"Igen", "Nem"}) != 0) return;
    DocumentStored = false;
    close();
}

void Tbizfelfm::e_arukodkeresChange() {
    if (lineEditing() || !q_forgsor.Active()) return;
    const std::string typed = ui::utf8(e_arukodkeres->text());
    // The filter is renewed with the typed text first, so the search below runs on the lines that
    // remain.
    if (cb_filter->isChecked()) cb_filterClick();
    q_forgsor.Locate("ARUKOD", typed, {true, true});
}

void Tbizfelfm::cb_filterClick() {
    if (!q_forgsor.Active() || lineEditing()) return;
    // The number is kept because changing the filter can move the cursor; a line the new filter
    // hides is not found again.
    const int line = static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger());
    q_forgsor.SetFilterOptions({true});
    if (cb_filter->isChecked()) {
        q_forgsor.SetFilter(LineSearchFilter(ui::utf8(e_arukodkeres->text())));
        q_forgsor.SetFiltered(true);
    } else {
        q_forgsor.SetFiltered(false);
    }
    q_forgsor.Locate("TETELSOR", line);
}

// ---- the dataset's events

void Tbizfelfm::q_forgsorAfterInsert() {
    q_forgsor.FieldByName("TIPUS").SetAsString(DocTypeCode);
    q_forgsor.FieldByName("BIZONYLAT").SetAsString(TempDocNumber);
    q_forgsor.FieldByName("VERZIO").SetValue(q_forgfej.FieldByName("VERZIO").value());
    // InsertLineNo carries the number chosen for an insert; with 0 the new number comes from
    // LineCounter.
    q_forgsor.FieldByName("TETELSOR").SetAsInteger(NewLineNumber(LineCounter, InsertLineNo));
    q_forgsor.FieldByName("ENGEDMENY").SetAsFloat(q_forgfej.FieldByName("ENGEDSZAZ").AsFloat());
    q_forgsor.FieldByName("ENGERT").SetAsFloat(0);
    const std::string warehouse = q_forgfej.FieldByName("SORRAKTAR").AsString();
    q_forgsor.FieldByName("RAKTAR").SetAsString(warehouse.empty() ? td_.UserWarehouse : warehouse);
    q_forgsor.FieldByName("AKTIV").SetAsString(NonIncomingType);
    // Nothing of a new line is in the stock yet. The empty countedArticle_ makes
    // checkLineInteractively see a different article and set LineStartQuantity to 0 before the
    // stock is weighed.
    LineStartArticle.clear();
    countedArticle_.clear();
    LineStartWarehouse.clear();
    LineStartQuantity = 0;
    if (td_.AutoQuantityOne) {
        q_forgsor.FieldByName("MENNYISEG").SetAsFloat(1);
        LineStartQuantity = 1;
    }
    if (AutoFocusNewLine && !ui::focusIfPossible(DBE_EAN)) ui::focusIfPossible(dbe_arukod);
}

// Never returns, so callers need no return of their own. The message is empty where the failed
// check has already shown one.
void Tbizfelfm::refuseLine(const std::string& message, QWidget* focus) {
    if (!message.empty()) core::showUserMessage(message);
    if (focus) ui::focusIfPossible(focus);
    throw SilentAbort();
}

void Tbizfelfm::q_forgsorBeforePost() {
    const bool interactive = !q_forgsor.ControlsDisabled();
    const std::string article = text::trim(q_forgsor.FieldByName("ARUKOD").AsString());
    // A line without a known article would vanish from the lines and their sums while still
    // counting elsewhere: it is refused however it was made.
    if (!core::CodeExists(td_, article, "ARU", "KOD", interactive))
        refuseLine({}, interactive ? dbe_arukod : nullptr);
    // The checks read the article's row that CodeExists has just left in td_.q_szotvan, so no
    // other look-up may come between.
    if (interactive) checkLineInteractively(article);
    // Read again after the checks, which write priced values into the line.
    LinePrices prices = ReadLinePrices(q_forgsor);
    ComputeLineAmounts(prices, headerPricing());
    WriteLinePrices(q_forgsor, prices);
    core::Td::PostViaUpdateSQL(q_forgsor);
}

void Tbizfelfm::checkLineInteractively(const std::string& article) {
    // Copied at once: the warehouse look-ups below use the same q_szotvan and replace the
    // article's row.
    const std::string active = td_.q_szotvan.FieldByName("AKTIV").AsString();
    const std::string refusal =
        ArticleQuantityRefusal(article, active, td_.q_szotvan.FieldByName("TIZEDES").AsString(),
                               q_forgsor.FieldByName("MENNYISEG").AsFloat());
    if (!refusal.empty()) refuseLine(refusal, active == "N" ? dbe_arukod : dbe_mennyiseg);

    // Priced first, so that the limits weigh the line as it is stored: a discount typed as an
    // amount is its percent only once priced.
    LinePrices prices = ReadLinePrices(q_forgsor);
    PriceLine(prices, headerPricing(), typeable(dbe_engert));
    WriteLinePrices(q_forgsor, prices);

    const double listPrice = q_forgsor.FieldByName("INPUTAR").AsFloat();
    if (td_.HasCustomerOwnPrice && !dbe_partnerkod->isHidden() && CustomerOwnPrices == "I" &&
        FreeOfChargeRefused(type_, listPrice))
        refuseLine(kFreeOfChargeText, dbe_ar);
    if (lineEditing() && typeable(dbe_ar) && (priceQueryOpen() || PriceColumn == "ATLAGAR")) {
        // With Ttel1 disabled the check still runs and shows its message, but the line is not
        // refused; the discount check below works the same way.
        if (!CheckMinimumPrice() && Ttel1->isEnabled()) refuseLine({}, dbe_ar);
    } else if (FreeOfChargeRefused(type_, listPrice)) {
        refuseLine(kFreeOfChargeText, typeable(dbe_ar) ? dbe_ar : nullptr);
    }
    if (!CheckDiscountLimits(true) && Ttel1->isEnabled()) refuseLine({}, dbe_engszaz);

    if (!dbe_raktarsor->isHidden() &&
        !core::CodeExists(td_, q_forgsor.FieldByName("RAKTAR").AsString(), "SZ_RAKTAR", "KOD",
                          true))
        refuseLine({}, dbe_raktarsor);

    // A quantity the user cannot type is not weighed against the stock.
    if (dbe_mennyiseg->isHidden() || !typeable(dbe_mennyiseg)) return;
    const std::string warehouse = q_forgsor.FieldByName("RAKTAR").AsString();
    // The quantity counted in the stock belongs to the article the edit started with; the
    // article filled since (LineStartArticle) may be another one.
    if (article != countedArticle_ || warehouse != LineStartWarehouse) LineStartQuantity = 0;
    QuantityCheck check;
    check.code = article;
    check.articleActive = active;
    check.docType = DocTypeCode;
    check.correction = q_forgfej.FieldByName("HELYESBITO").AsString() == "H";
    check.quantity = q_forgsor.FieldByName("MENNYISEG").AsFloat();
    // For an unchanged article and warehouse, only what exceeds this counts as new demand: 10
    // stored and 12 typed need 2 more. After a change of either it is 0, and all 12 are needed.
    check.counted = LineStartQuantity;
    check.negativeAllowed = td_.CegValue("LEHETMINUS") == "I" || !Ttel1->isEnabled();
    // The rules that need no stock figures first: the stock check has its own message.
    check.freeStock = check.quantity;
    if (const QuantityVerdict verdict = CheckLineQuantity(check); verdict.refused)
        refuseLine(verdict.message, dbe_mennyiseg);
    // The second round uses the real figure. FreeStockForLine has reported a shortage by then, so
    // the refusal after it carries no text.
    check.freeStock = FreeStockForLine();
    if (CheckLineQuantity(check).refused) refuseLine({}, dbe_mennyiseg);
    p_keszlet->hide();
}

void Tbizfelfm::q_forgsorAfterPost() {
    // A line just typed lacks the joined columns; reading the query again brings them in.
    relocateLine(static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger()));
}

void Tbizfelfm::q_forgsorBeforeEdit() {
    // Recorded before the test for disabled controls, so that lines edited by a command have their
    // starting values too.
    LineStartArticle = q_forgsor.FieldByName("ARUKOD").AsString();
    countedArticle_ = LineStartArticle;
    LineStartWarehouse = q_forgsor.FieldByName("RAKTAR").AsString();
    LineStartQuantity = q_forgsor.FieldByName("MENNYISEG").AsFloat();
    if (q_forgsor.ControlsDisabled()) return;
    ShowFreeStockPanel();
    const std::string article = q_forgsor.FieldByName("ARUKOD").AsString();
    if (!priceQueries.q_ar.Active() || priceQueries.q_ar.IsEmpty() ||
        priceQueries.q_ar.FieldByName("ARUKOD").AsString() != article) {
        priceQueries.Prepare(td_);
        core::Td::OpenQueryParams(priceQueries.q_ar, {"qparukod", "qpmikortol"}, false,
                                  {article, q_forgfej.FieldByName("TELJKELT").AsString()});
    }
    // Typing into another edit of the line starts the edit as well: the focus stays there.
    if (!contains(p_sorinput, QApplication::focusWidget())) ui::focusIfPossible(dbe_arukod);
}

void Tbizfelfm::q_forgsorBeforeCancel() {
    // A line appended by a command (controls off) and refused is dropped without a question.
    if (q_forgsor.ControlsDisabled()) return;
    const bool inserting = q_forgsor.State() == db::DatasetState::Insert;
    const std::string question =
        std::string("Eldobja ") + (inserting ? "az új sort" : "a módosításokat") + "?";
    // Throwing here stops the cancel, and the line stays in edit with what was typed.
    if (core::AskChoice(question, 0, {"Igen", "Nem"}) != 0) throw SilentAbort();
    p_keszlet->hide();
}

void Tbizfelfm::q_forgsorBeforeDelete() {
    if (refusedWhileLineEdited()) throw SilentAbort();
    // The question is left out while HeaderReady is off, as when all lines are deleted in one go.
    if (HeaderReady && core::AskChoice("Biztos, hogy törölni akarja ?") != 0) throw SilentAbort();
    // The line's comment goes with it: a later line under the same number must not show it.
    db::Transaction transaction(td_.db1);
    core::Td::DeleteViaUpdateSQL(q_forgsor, false);
    DeleteLineComment(td_, entryKey(),
                      static_cast<int>(q_forgsor.FieldByName("TETELSOR").AsInteger()));
    // Reached only if both deletes succeeded; an exception from either skips the commit.
    transaction.commit();
}

void Tbizfelfm::p_sorinputExit(QWidget* leaving, QWidget* entering) {
    // Only a move to another control of this window is stopped. A focus that goes nowhere or to
    // another window, such as a dialog, is let through, as are the stock panel and its grid, from
    // which a warehouse can be taken. The message and the refocusing change the focus themselves,
    // and the flag keeps them from calling this again.
    if (leavingLinePanel_ || !lineEditing() || !contains(p_sorinput, leaving) || !entering ||
        entering->window() != this || contains(p_sorinput, entering) ||
        contains(p_keszlet, entering) || entering->objectName() == "DBGrid2")
        return;
    leavingLinePanel_ = true;
    core::showUserMessage("Tételsor módosítás közben van. Tárolja le, vagy dobja el.");
    ui::focusIfPossible(dbe_mennyiseg);
    leavingLinePanel_ = false;
}

}  // namespace zerib::documents
