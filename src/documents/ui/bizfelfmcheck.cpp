/*
 * Checks the entered document from the header down to its lines and stops at the first failure.
 * CheckDocument goes through the header fields, then the product, the advance and the lines, which
 * have methods of their own. A failure reaches the caller in one of two ways: as false, mostly
 * through failed(), or as a SilentAbort passed on after the focus was set, so callers have to
 * expect both. The trial print is separate and does not run the check first.
 */
#include <QApplication>
#include <QLineEdit>

#include <string>
#include <vector>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "documents/bizfelarticle.h"
#include "documents/bizfellimits.h"
#include "documents/bizfelstore.h"
#include "documents/docprinting.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The document's data checked without storing it, and the trial print of what has been entered
// so far. The check runs the store's rules on the header and on every line, stopping at the
// first failure with the focus on the field concerned; it writes nothing but the receiving
// warehouse's name of a transfer.
namespace zerib::documents {

namespace {

bool yesBizfelfmcheck(const std::string& question) {
    return core::AskChoice(question, 0, {"Igen", "Nem"}) == 0;
}

// Returns false in every case, so a check can report and leave in one statement. An empty message
// is for cases where the lookup called before is left to do the talking, and a null widget leaves
// the focus where it is.
bool failed(const std::string& message, QWidget* focus) {
    if (!message.empty()) core::showUserMessage(message);
    if (focus) ui::focusIfPossible(focus);
    return false;
}

// Counts characters, not bytes, so an accented letter is never cut in half: "árvíz" with a width
// of 3 gives "árv". A width of 0 or less means no limit.
std::string cutTo(const std::string& value, int width) {
    const std::u32string chars = text::decodeUtf8(value);
    if (width <= 0 || chars.size() <= static_cast<std::size_t>(width)) return value;
    return text::encodeUtf8(chars.substr(0, static_cast<std::size_t>(width)));
}

// Amounts in messages are shown without decimals: 1234.5 reads 1235.
std::string whole(double value) {
    return std::to_string(core::RoundHalfAway(value));
}

// The deposit kinds among the advance documents: their amount is a "foglaló".
bool depositType(const std::string& type) {
    return type == "EBG" || type == "EBI";
}

}  // namespace

// Loads the method first, since later steps read it from q_sz_fizmod. Each return gives true, so
// the result says nothing about a refusal; CheckDocument watches for SilentAbort instead. While
// AutoFocusNewLine is off, as during appendLines, the method is loaded but not checked.
bool Tbizfelfm::CheckPaymentMethod(const std::string& code) {
    LoadPaymentMethod(code);
    if (!AutoFocusNewLine) return true;
    QLineEdit* edit = panelEdit("FIZMOD");
    // When the code is the one in the header and the panel has its edit, the edit's own exit
    // handling does the check, so typing and checking follow the same rules.
    if (edit && bizfelfields::field(q_forgfej, "FIZMOD") == code) {
        PaymentMethodExit(*edit);
        return true;
    }
    if (!PayMethodOf(q_sz_fizmod).exists) refuseField("Nem létező fizetési mód.", edit);
    return true;
}

// Compares the line with the free stock that would exist without it. A line of 5 with 3 still free
// has 8 to draw on and passes; with -2 free it has only 3 and is beyond the stock.
// LineStartQuantity has to be set before FreeStockForLine is called.
bool Tbizfelfm::lineBeyondFreeStock() {
    // The stored line counts in the stock figures already, as the line's own post counts it.
    LineStartQuantity = bizfelfields::number(q_forgsor, "MENNYISEG");
    return FreeStockForLine() + LineStartQuantity < bizfelfields::number(q_forgsor, "MENNYISEG");
}

// True only when every check that applies has passed. Most header checks depend on panelEdit
// finding an edit for the field, so a document type without that field on its panel skips the
// check.
bool Tbizfelfm::CheckDocument() {
    // An edit still holding the focus may have text that was not yet accepted. Moving to the grid
    // makes the user's last entry complete, and if the focus cannot move the check ends here.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) && !ui::takeFocus(g_sorok))
        return false;
    if (QLineEdit* date = panelEdit("TELJKELT")) {
        try {
            CheckFulfilmentDate(bizfelfields::field(q_forgfej, "TELJKELT"));
        } catch (const SilentAbort&) {
            ui::focusIfPossible(date);
            throw;
        }
    }
    if (QLineEdit* warehouse = panelEdit("RAKTAR")) {
        // Only a transfer needs its receiving warehouse; elsewhere an empty one is no choice.
        const std::string code = bizfelfields::field(q_forgfej, "RAKTAR");
        // With otherSide() an empty code is looked up too, and so refused; elsewhere a code is
        // checked only when one was given. No message is passed to failed() here, only the field
        // to focus.
        if ((type_.otherSide() || !code.empty()) &&
            !core::CodeExists(td_, code, "SZ_RAKTAR", "KOD", true))
            return failed({}, warehouse);
        if (type_.otherSide()) {
            // This is the warehouse row left by the lookup just above, so it has to be read before
            // any other CodeExists. The header is written only when the name differs, so an
            // unchanged header is not modified.
            const std::string name = td_.q_szotvan.FieldByName("NEV").AsString();
            if (bizfelfields::field(q_forgfej, "UGYFELNEV") != text::trim(name))
                q_forgfej.FieldByName("UGYFELNEV").SetAsString(name);
        }
    }
    if (QLineEdit* customer = panelEdit("UGYFELKOD");
        customer && (type_.customerSide() || type_.supplierSide()) &&
        !core::CodeExists(td_, bizfelfields::field(q_forgfej, "UGYFELKOD"), "UGYFEL", "KOD", false))
        return failed("A programnak szüksége van az ügyfélkódra.", customer);
    if (QLineEdit* method = panelEdit("FIZMOD")) {
        try {
            CheckPaymentMethod(bizfelfields::field(q_forgfej, "FIZMOD"));
        } catch (const SilentAbort&) {
            ui::focusIfPossible(method);
            throw;
        }
    }
    if (QLineEdit* due = panelEdit("FIZHATIDO")) {
        // Loaded again because the panel may have no FIZMOD edit, in which case the step above did
        // not run and q_sz_fizmod could hold another method.
        LoadPaymentMethod(bizfelfields::field(q_forgfej, "FIZMOD"));
        const std::string date = bizfelfields::field(q_forgfej, "FIZHATIDO");
        // The date must be valid for every type. On the customer side, a financial method also
        // needs a due date that is not past; today itself is accepted. The dates are compared as
        // text, which relies on both having the same form.
        if (!core::IsValidDateText(date, false) ||
            (type_.customerSide() && PayMethodOf(q_sz_fizmod).financial() &&
             bizfelfields::field(q_forgfej, "FIZHATIDO") < core::TodayText()))
            return failed("Nem megfelelő fizetési határidő.", due);
    }
    if (QLineEdit* invoice = panelEdit("SZAMLASZAM");
        invoice && type_.EGYEB != "I" && bizfelfields::field(q_forgfej, "SZAMLASZAM").empty())
        return failed("Töltse ki a számlaszámot!", invoice);
    if (QLineEdit* note = panelEdit("SZALLEVSZ");
        note && type_.supplierSide() && !type_.booked() &&
        bizfelfields::field(q_forgfej, "SZALLEVSZ").empty())
        return failed("Töltse ki a szállítólevél számot!", note);
    if (QLineEdit* rate = panelEdit("ARFOLYAM");
        rate && bizfelfields::number(q_forgfej, "ARFOLYAM") <= 0)
        return failed("Adja meg az árfolyamot!", rate);
    // Runs before the advance and the lines, and only for types with PARCSINAL F, where SZALLEVSZ
    // holds a product code and SCONTO its quantity.
    if (type_.PARCSINAL == "F" && !checkDocumentProduct()) return false;
    if (!checkDocumentAdvance()) return false;
    if (q_forgsor.IsEmpty()) return failed("Nincs tételsor.", nullptr);
    return checkDocumentLines();
}

// Checks that the finished product exists and that enough of it is free in the header's warehouse.
// A panel without a quantity edit has nothing more to check and passes.
bool Tbizfelfm::checkDocumentProduct() {
    QLineEdit* product = panelEdit("SZALLEVSZ");
    if (product &&
        !core::CodeExists(td_, bizfelfields::field(q_forgfej, "SZALLEVSZ"), "ARU", "KOD", true))
        return failed({}, product);
    QLineEdit* quantityEdit = panelEdit("SCONTO");
    if (!quantityEdit) return true;
    const double quantity = bizfelfields::number(q_forgfej, "SCONTO");
    if (quantity <= 0) return failed("Adja meg a mennyiséget.", quantityEdit);
    const double free = FreeStockAt(td_, bizfelfields::field(q_forgfej, "RAKTAR"),
                                    bizfelfields::field(q_forgfej, "SZALLEVSZ"));
    // Asking for exactly the free amount passes: with 5 free, 5 is accepted and 6 is refused with
    // 5 shown as the maximum.
    if (quantity > free)
        return failed("Nincs ennyi szabad készlet. Max:" + text::formatFloat("0.###", free),
                      quantityEdit);
    return true;
}

// Gives the part of an advance that the version being replaced had already used. Base type, base
// numbers and version go along so that this earlier version can be found.
double Tbizfelfm::freedOfAdvance(const std::string& advanceType, const std::string& advanceNumber) {
    return AdvanceFreedByReplacedVersion(
        td_,
        {IsNewDocument, DocTypeCode, BaseDocTypeCode, BaseDocNumbers,
         static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger())},
        advanceType, advanceNumber);
}

// Handles two cases. A document that is itself an advance or deposit needs only an amount above 0.
// On other documents the amount is a deduction: 0 or less means there is none, and a positive one
// must fit both into what is left of the advances named and into the document's own gross.
bool Tbizfelfm::checkDocumentAdvance() {
    QLineEdit* edit = panelEdit("ELOLEG");
    if (!edit) return true;
    const double advance = bizfelfields::number(q_forgfej, "ELOLEG");
    static const std::string advanceTypes = "EBE,EBJ,EEE,EEJ,EUE,EUJ,EBG,EBI";
    if (TypeInList(advanceTypes, DocTypeCode)) {
        if (advance > 0) return true;
        return failed(depositType(DocTypeCode) ? "Adja meg, hogy mennyi a foglaló!"
                                               : "Adja meg, hogy mennyi az előleg!",
                      edit);
    }
    if (advance <= 0) return true;
    if (QLineEdit* invoices = panelEdit("ELOLEGEK");
        invoices && bizfelfields::field(q_forgfej, "ELOLEGEK").empty())
        return failed("Adja meg az előleg számla számát!", invoices);
    // The invoices deducted: those of the list the header keeps, or the single one named.
    std::vector<std::string> numbers = AdvanceNumbers(bizfelfields::field(q_forgfej, "ELOLEGEK"));
    // A header without a list falls back on the single number in ELOLEGSZLA, so the loop below has
    // at least one entry.
    if (numbers.empty()) numbers.push_back(bizfelfields::field(q_forgfej, "ELOLEGSZLA"));
    const std::string advanceType = bizfelfields::field(q_forgfej, "MOZGASKOD");
    double gross = 0, used = 0;
    for (const std::string& advanceNumber : numbers) {
        db::Statement read(td_.db1, kSelectAdvanceAmounts);
        read.setParam("tipus", advanceType);
        // The number is cut to the width in DocNumberWidth before the search, and the same cut
        // form is used for the freed amount, so both calls speak of the same document.
        read.setParam("bizonylat", cutTo(advanceNumber, td_.DocNumberWidth));
        read.open();
        // One number that is not found fails the whole check, even if the other advances would
        // cover the amount.
        if (!read.fetch())
            return failed(
                advanceType == "EBG" ? "Nincs ilyen foglaló." : "Nincs ilyen előleg számla.", edit);
        // The two columns are the advance's gross and what has already been deducted from it; NULL
        // counts as 0. Both are summed over all the advances.
        gross += read.value(0).isNull() ? 0 : read.value(0).asDouble();
        used += read.value(1).isNull() ? 0 : read.value(1).asDouble();
        read.close();
        // What the version this one replaces deducted is free again for this one.
        used -= freedOfAdvance(advanceType, cutTo(advanceNumber, td_.DocNumberWidth));
    }
    const double documentGross = DocumentGross(*this);
    // With a gross of 1000, 300 already used and 100 of that freed by the replaced version, used
    // is 200 and 800 remains. A deduction of 800 passes if the document's gross is at least 800;
    // 801 is refused.
    if (advance <= gross - used && advance <= documentGross) return true;
    return failed("Az előlegként (foglalóként) beszámított összeg túl nagy!\rKapott összeg: " +
                      whole(gross) + "\rMás számlán már beszámítva:" + whole(used) +
                      "\rMax. beszámítható:" + whole(gross - used) +
                      "Számla végösszeg:" + text::formatFloat("##,###,###,###.##", documentGross),
                  edit);
}

bool Tbizfelfm::checkDocumentLines() {
    const bool belowMinimum = td_.CegValue("LEHETOLCSO") == "I";
    const bool beyondStock =
        td_.CegValue("LEHETMINUS") == "I" || bizfelfields::field(q_forgfej, "HELYESBITO") == "H";
    // The user's place is remembered by line number and restored only when all lines pass.
    const auto current = q_forgsor.FieldByName("TETELSOR").AsInteger();
    // The walk only reads (the connection's shared reading transaction serves it, as the
    // store's checks); a failing line stays the current one.
    const LineWalk walk(*this);
    // The price test comes first on each line, and the stock test is not reached if it fails. The
    // walk object stays alive until the method returns, so it covers every move in the loop.
    for (q_forgsor.First(); !q_forgsor.Eof(); q_forgsor.Next())
        if ((!belowMinimum && !CheckMinimumPrice()) || (!beyondStock && lineBeyondFreeStock()))
            return false;
    q_forgsor.Locate("TETELSOR", current);
    return true;
}

void Tbizfelfm::Bizonylatadatainakellenrzse1Click() {
    if (CheckDocument()) core::showUserMessage("A bizonylat adatai megfelelőnek tűnnek.");
}

void Tbizfelfm::Nyomtatsielnzetikp1Click() {
    if (!yesBizfelfmcheck(
            "Megnézi nyomtatásban az eddig felvitt adatokat?\r(A bizonylat ezután folytatható.)"))
        return;
    // PrintDocument is given only type, number and version, so pending header changes have to be
    // posted before it can find them. Post is called only in the Edit and Insert states, where
    // there is something to store.
    if (q_forgfej.State() == db::DatasetState::Edit ||
        q_forgfej.State() == db::DatasetState::Insert)
        q_forgfej.Post();
    // The header goes back into editing before the print starts, so entry can continue afterwards
    // even if printing is broken off by an exception.
    q_forgfej.Edit();
    PrintDocument(td_, DocTypeCode, bizfelfields::field(q_forgfej, "BIZONYLAT"), true,
                  static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger()));
}

}  // namespace zerib::documents
