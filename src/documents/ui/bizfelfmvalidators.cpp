/*
 * Checks header fields as the user leaves them and carries their effects on to other header
 * fields, the lines and the totals. connectHeaderChecks fills slots of HeaderExitChecks, while
 * connectHeaderFieldEvents hooks the dataset fields themselves, so a completion date that changes
 * there is handled as well. The date and VAT handlers meet in lineVatPass, which rewrites the VAT
 * codes of the lines, and RecalcTotals then renews the sums. A bad value is turned down through
 * refuseField or, in the date's validate event, by throwing SilentAbort.
 */
#include <QApplication>
#include <QLineEdit>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/financeservices.h"
#include "core/usermessage.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/scrollbox.h"

// The header's exit checks that are the header's own (the customer, prices, discounts and
// stock come with their subjects), and the events of the header fields they share.
namespace zerib::documents {

namespace {

std::string typed(const QLineEdit& edit) {
    return text::trim(ui::utf8(edit.text()));
}

}  // namespace

// The handlers capture nothing and get the form as an argument. Slots not named here are left as
// they are, since other subjects fill their own.
void Tbizfelfm::connectHeaderChecks() {
    HeaderExitChecks[4] = [](Tbizfelfm& f, QLineEdit& e) { f.CompletionDateExit(e); };
    HeaderExitChecks[5] = [](Tbizfelfm& f, QLineEdit& e) { f.PaymentMethodExit(e); };
    HeaderExitChecks[6] = [](Tbizfelfm& f, QLineEdit& e) { f.PostcodeExit(e); };
    HeaderExitChecks[7] = [](Tbizfelfm& f, QLineEdit& e) { f.AdvanceListExit(e); };
    HeaderExitChecks[9] = [](Tbizfelfm& f, QLineEdit& e) { f.HeaderArticleExit(e); };
    HeaderExitChecks[10] = [](Tbizfelfm& f, QLineEdit& e) { f.WarehouseCodeExit(e); };
    HeaderExitChecks[13] = [](Tbizfelfm& f, QLineEdit& e) { f.FinancialDateExit(e); };
    HeaderExitChecks[15] = [](Tbizfelfm& f, QLineEdit& e) { f.ArticleVatExit(e); };
}

void Tbizfelfm::connectHeaderFieldEvents() {
    q_forgfej.FieldByName("FIZMOD").OnChange = [this](db::Field&) { q_forgfejFIZMODChange(); };
    db::Field& completion = q_forgfej.FieldByName("TELJKELT");
    completion.OnValidate = [this](db::Field&) { q_forgfejTELJKELTValidate(); };
    completion.OnChange = [this](db::Field&) { q_forgfejTELJKELTChange(); };
}

// Gives the two name fields the length of their FORGFEJ column; a field that is absent, or whose
// column is not found, keeps its size.
void Tbizfelfm::sizeNameFields(db::Dataset& header) {
    for (const char* name : {"UGYFELNEV", "UGYFELNEV2"}) {
        int length = 0;
        bool notNull = false;
        std::string type;
        db::Field* f = header.FindField(name);
        if (f && td_.ColumnInfo("FORGFEJ", name, length, notNull, type)) f->SetSize(length);
    }
}

// Brings the VAT code and rate of the lines in step with the header and the date. It returns true
// only if a line was rewritten, so false also covers a closed or empty line set. All codes are
// worked out first and written in a second pass.
bool Tbizfelfm::lineVatPass(const std::string& date, bool fromArticles) {
    if (!q_forgsor.Active() || q_forgsor.IsEmpty()) return false;
    // The open line is posted first, because the second pass opens and posts edits of its own.
    if (lineEditing()) q_forgsor.Post();
    const std::string afas = bizfelfields::field(q_forgfej, "AFAS");
    // Codes re-read from the articles stand for no settlement period.
    const std::string periodStart =
        fromArticles ? std::string() : bizfelfields::field(q_forgfej, "ELSZTOL");
    const std::string periodEnd =
        fromArticles ? std::string() : bizfelfields::field(q_forgfej, "ELSZIG");
    // Each line's code is worked out from its row as it stands, without moving to it: a pass
    // that changes nothing leaves the lines and their grid as they are.
    const int codeColumn = q_forgsor.FieldIndexByName("AFAKULCS");
    const int rateColumn = q_forgsor.FieldIndexByName("AFASZORZO");
    const int articleColumn = q_forgsor.FieldIndexByName("ARUKOD");
    std::vector<LineVat> vats;
    bool changes = false;
    for (int row = 0; row < q_forgsor.rowCount(); ++row) {
        const std::string code = text::trim(q_forgsor.valueAt(row, codeColumn).asString());
        LineVat vat{code, q_forgsor.valueAt(row, rateColumn).asDouble()};
        // With AFAS "I" the article's own code replaces the line's as the starting point; an
        // article without one leaves the line's code in place. LineVatAt then has the last word in
        // both cases.
        if (fromArticles && afas == "I")
            if (std::optional<LineVat> own =
                    ArticleVat(td_, text::trim(q_forgsor.valueAt(row, articleColumn).asString())))
                vat = *own;
        vat = LineVatAt(td_, afas, vat, date, periodStart, periodEnd);
        // Only the code decides: a rate that differs under the same code does not count as a
        // change and is not written.
        changes = changes || vat.code != code;
        vats.push_back(vat);
    }
    // The form remembers the last line's code and rate, even when no line needs rewriting.
    if (!vats.empty()) {
        LineVatCode = vats.back().code;
        LineVatRate = vats.back().rate;
    }
    if (!changes) return false;
    const auto current = q_forgsor.FieldByName("TETELSOR").AsInteger();
    q_forgsor.DisableControls();
    try {
        std::size_t row = 0;
        // vats is matched to the lines by position, so this walk must meet the rows in the same
        // order as the valueAt pass above.
        for (q_forgsor.First(); !q_forgsor.Eof() && row < vats.size(); q_forgsor.Next(), ++row) {
            const LineVat& vat = vats[row];
            if (vat.code == bizfelfields::field(q_forgsor, "AFAKULCS")) continue;
            q_forgsor.Edit();
            bizfelfields::set(q_forgsor, "AFAKULCS", vat.code);
            q_forgsor.FieldByName("AFASZORZO").SetAsFloat(vat.rate);
            q_forgsor.Post();
        }
    } catch (...) {
        // Lines posted before the failure stay changed, so besides dropping the half-done edit the
        // totals are recalculated before the error goes on.
        if (lineEditing()) q_forgsor.Cancel();
        q_forgsor.EnableControls();
        relocateLine(static_cast<int>(current));
        RecalcTotals();
        throw;
    }
    q_forgsor.EnableControls();
    // The walk ends away from the user's line, so the cursor is put back by its TETELSOR.
    q_forgsor.Locate("TETELSOR", current);
    return true;
}

void Tbizfelfm::CompletionDateExit(QLineEdit& edit) {
    const std::string date = typed(edit);
    if (!core::IsValidDateText(date, true)) refuseField({}, &edit);
    // While the store is validating, the header keeps its exchange rate; on an ordinary exit it is
    // looked up anew for the date. A currency set on the price form goes before the header's own.
    if (!StoreValidating) {
        std::string currency = bizfelfields::field(q_forgfej, "DEVIZANEM");
        if (td_.HasPriceFormCurrency && q_sz_arforma.Active() && !q_sz_arforma.IsEmpty() &&
            !bizfelfields::field(q_sz_arforma, "DEVIZANEM").empty())
            currency = bizfelfields::field(q_sz_arforma, "DEVIZANEM");
        q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(core::ExchangeRateAt(td_, currency, date));
    }
    // Dates are compared as text. For "EBS", SZALLITANI may not lie before completion: with
    // completion on the 10th and SZALLITANI on the 8th of the same month, it moves to the 10th,
    // while a later one stays.
    if (DocTypeCode == "EBS" && date > bizfelfields::field(q_forgfej, "SZALLITANI"))
        bizfelfields::set(q_forgfej, "SZALLITANI", date);
    // Totals are renewed only if a line's code changed; q_forgfejTELJKELTChange renews them
    // regardless.
    if (lineVatPass(date, false)) RecalcTotals();
}

void Tbizfelfm::q_forgfejTELJKELTValidate() {
    // Nothing is checked until the header is ready, nor while the focus is on the date's own
    // button.
    if (!HeaderReady) return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->objectName().compare("B_TELJKELT", Qt::CaseInsensitive) == 0) return;
    // A cleared date is no date to check: the store puts today in its place.
    const std::string date = text::trim(q_forgfej.FieldByName("TELJKELT").AsString());
    if (!date.empty()) CheckFulfilmentDate(date);
}

// Returns true or throws, never false. A date after today is put to the user only where SZALLITOI
// is "N"; any answer but the first, "Igen", aborts.
bool Tbizfelfm::CheckFulfilmentDate(const std::string& date) {
    if (!core::IsValidDateText(date, true)) throw SilentAbort();
    if (date > core::TodayText() && type_.SZALLITOI == "N" &&
        core::AskChoice("A teljesítés kelte nagyobb a mai dátumnál?", 0, {"Igen", "Nem"}) != 0)
        throw SilentAbort();
    return true;
}

// Does the same follow-up as the exit check, but leaves the exchange rate alone.
void Tbizfelfm::q_forgfejTELJKELTChange() {
    const std::string date = bizfelfields::field(q_forgfej, "TELJKELT");
    if (!HeaderReady || date.empty()) return;
    if (DocTypeCode == "EBS" && date > bizfelfields::field(q_forgfej, "SZALLITANI"))
        bizfelfields::set(q_forgfej, "SZALLITANI", date);
    lineVatPass(date, false);
    RecalcTotals();
}

void Tbizfelfm::PostcodeExit(QLineEdit& edit) {
    const std::string postcode = typed(edit);
    // The edit's object name without its first four characters is the field name.
    const db::Field* stored = q_forgfej.FindField(edit.objectName().mid(4).toStdString());
    // Length is counted in characters, not bytes. A postcode equal to the stored one fills nothing
    // in, so address parts edited by hand survive a mere pass through the field.
    if (text::decodeUtf8(postcode).size() < 4 ||
        (stored && text::trim(stored->OldValue().asString()) == postcode))
        return;
    for (const auto& [name, value] : PostcodeFields(td_, postcode))
        if (headerEdit(name)) bizfelfields::set(q_forgfej, name.c_str(), value);
}

void Tbizfelfm::AdvanceListExit(QLineEdit& edit) {
    // Both sums are built afresh on each exit, otherwise leaving the field twice would count the
    // invoices double.
    AdvanceAvailable = 0;
    AdvanceUsedElsewhere = 0;
    const std::vector<std::string> numbers = AdvanceNumbers(ui::utf8(edit.text()));
    if (numbers.empty()) {
        q_forgfej.FieldByName("ELOLEG").SetAsFloat(0);
        return;
    }
    const std::string advanceType = bizfelfields::field(q_forgfej, "MOZGASKOD");
    // Without an advance type the invoices cannot be looked up, so the sums stay 0 and ELOLEG is
    // untouched.
    if (advanceType.empty()) return;
    // An amount already in the header (typed, or built on an earlier exit) stays: the
    // deduction is built only into an empty one, from each invoice's own usable part.
    const bool build = bizfelfields::number(q_forgfej, "ELOLEG") == 0;
    double usable = 0;
    bool unsettled = false;
    for (const std::string& docNumber : numbers) {
        const std::optional<AdvanceInvoice> advance =
            ReadAdvanceInvoice(td_, advanceType, docNumber);
        if (!advance) {
            // A number just picked with the button is not offered the picker again.
            if (exitAfterPick_) return;
            // An unknown number opens the field's picker, if the form has one, and ends the check
            // before ELOLEG is written.
            if (auto* pick = sb_fej->findComponent<ui::TParaButton>(
                    "B_" + edit.objectName().mid(4).toStdString()))
                pick->click();
            return;
        }
        if (OfAnotherCustomer(*advance, bizfelfields::field(q_forgfej, "UGYFELKOD"),
                              bizfelfields::field(q_forgfej, "UGYFELNEV")))
            refuseField("Ez egy másik ügyfél bizonylata.\nÜgyfélkód és név:" + advance->UGYFELKOD +
                            " " + advance->UGYFELNEV,
                        &edit);
        const double open = core::OpenBalance(td_, advanceType, docNumber, true, false);
        if (const std::string notice = UnsettledAdvanceNotice(*advance, open, advanceType);
            !notice.empty()) {
            core::showUserMessage(notice);
            unsettled = true;
        }
        // What the version this one replaces deducted is free again for this one.
        const double used = advance->ELOLEGBESZ - freedOfAdvance(advanceType, docNumber);
        // With BRUTTO 100000, 20000 still open, and 30000 deducted of which 10000 is freed, used
        // is 20000: 80000 is added to AdvanceAvailable and 60000 to usable.
        AdvanceAvailable += advance->BRUTTO - open;
        AdvanceUsedElsewhere += used - open;
        // Each invoice overwrites this, so the last one listed decides the text.
        AdvanceSorsText = advance->SORS;
        usable += advance->BRUTTO - used - open;
    }
    // While an advance is not paid in full, no more may be deducted than was received on the
    // listed invoices together (one invoice's part would refuse the sum of several).
    if (unsettled && bizfelfields::number(q_forgfej, "ELOLEG") > AdvanceAvailable &&
        td_.CegValue("KOD") != "DROVIK")
        refuseField({}, &edit);
    // Written after the loop, so an early return above leaves the amount alone. The choice to
    // build was made before the loop, from the amount found then.
    if (build) q_forgfej.FieldByName("ELOLEG").SetAsFloat(usable);
}

void Tbizfelfm::HeaderArticleExit(QLineEdit& edit) {
    const std::string article = typed(edit);
    if (!core::CodeExists(td_, article, "ARU", "KOD", true)) refuseField({}, &edit);
    // The name comes from the shared query td_.q_szotvan right after CodeExists, so no other
    // lookup should be put between the two.
    const std::string name = td_.q_szotvan.FieldByName("NEV").AsString();
    if (headerEdit("UGYFELNEV")) bizfelfields::set(q_forgfej, "UGYFELNEV", name);
    if (!headerEdit("NETTOERT")) return;
    // A form without a warehouse field costs the article at the company's own RAKTAR.
    const std::string warehouse =
        headerEdit("RAKTAR") ? bizfelfields::field(q_forgfej, "RAKTAR") : td_.CegValue("RAKTAR");
    q_forgfej.FieldByName("NETTOERT").SetAsFloat(HeaderArticleCost(td_, article, warehouse));
}

void Tbizfelfm::WarehouseCodeExit(QLineEdit& edit) {
    if (!core::CodeExists(td_, typed(edit), "SZ_RAKTAR", "KOD", true)) refuseField({}, &edit);
}

void Tbizfelfm::ArticleVatExit(QLineEdit&) {
    // Starts from the articles' codes, so codes changed under an earlier AFAS can come back. The
    // totals follow in any case, as typedTotals reads AFAS itself and they can change with no line
    // rewritten.
    lineVatPass(bizfelfields::field(q_forgfej, "TELJKELT"), true);
    RecalcTotals();
}

}  // namespace zerib::documents
