#include "core/altproc.h"
#include "core/amounts.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "documents/bizfellines.h"
#include "documents/dat2.h"
#include "documents/helyesbitostore.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "visszaru2.h"

// The return's totals with its handling cost, and the checks before the store.
namespace zerib::documents {

namespace {

double numberOf(const db::Query& q, const char* name) {
    const db::Field* f = q.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

double whole(double value) {
    return static_cast<double>(core::RoundHalfAway(value));
}

}  // namespace

ReturnTotals ComputeReturnTotals(core::Td& td, const ReturnState& st, double percent,
                                 const std::string& fulfilment) {
    ReturnTotals t;
    Td2 d2(td);
    d2.q_forgsorsum.Close();
    d2.q_forgsorsum.ParamByName("tipus").SetAsString(st.ReturnTypeCode);
    d2.q_forgsorsum.ParamByName("bizonylat").SetAsString(st.DraftNumber);
    d2.q_forgsorsum.ParamByName("verzio").SetAsInteger(1);
    d2.q_forgsorsum.Open();
    t.DEVIZANEM = st.Currency;
    if (!d2.q_forgsorsum.IsEmpty()) {
        t.NETTODEV = numberOf(d2.q_forgsorsum, "NETTODEV");
        t.AFADEV = numberOf(d2.q_forgsorsum, "AFADEV");
        t.BRUTTODEV = numberOf(d2.q_forgsorsum, "BRUTTODEV");
        t.BRUTTOSULY = numberOf(d2.q_forgsorsum, "BRUTTOSULY");
        const double rate = numberOf(d2.q_forgsorsum, "ARFOLYAM");
        t.ARFOLYAM = rate > 0 ? rate : 1.0;
        t.DEVIZANEM = text::trim(d2.q_forgsorsum.FieldByName("DEVIZANEM").AsString());
    }
    const double headerDiscount = numberOf(d2.q_forgsorsum, "ENGEDSZAZ2");
    d2.q_forgsorsum.Close();
    const EntryKey key{st.ReturnTypeCode, st.DraftNumber, 1};
    if (!core::IsForintCurrency(t.DEVIZANEM)) {
        // In its currency the lines' own net and VAT at the currency's decimals, as its printed
        // lines and the tax lists state them: what it gives back is their sum to the cent.
        const core::LineAmounts currency = ReadCurrencyLineTotals(
            td, key, core::RoundingDecimals(td, t.DEVIZANEM, st.ReturnTypeCode), headerDiscount);
        t.NETTODEV = currency.net;
        t.AFADEV = currency.vat;
        t.BRUTTODEV = currency.net + currency.vat;
    }
    // The forint totals are the sums of the lines' own net and VAT at the header's decimals,
    // the figures the return's VAT breakdown adds up too.
    const core::LineAmounts forints =
        ReadForintLineTotals(td, key, ReadHeaderForintDecimals(td, key));
    t.NETTO = forints.net;
    t.AFA = forints.vat;
    t.BRUTTO = forints.net + forints.vat;
    if (percent != 0) {
        // The cost is an end-value item at the handling cost's own VAT code: its VAT is the
        // item's, as the VAT breakdown, the tax lists and the header read it, not a share of
        // the lines' VAT at their rates.
        const double costVatRate =
            HandlingCostVatOf(td, st.HeaderVatMode,
                              fulfilment.empty() ? st.ReturnFulfilment : fulfilment)
                .rate;
        if (!core::IsForintCurrency(st.Currency)) {
            t.CostNetDoc = core::RoundDecimals(2, whole(t.NETTODEV * 100) / 100 * percent / 100);
            t.CostVatDoc = core::RoundDecimals(2, t.CostNetDoc * costVatRate);
            t.CostNetHuf = t.ARFOLYAM * t.CostNetDoc;
            t.CostVatHuf = t.ARFOLYAM * t.CostVatDoc;
        } else {
            t.CostNetDoc = core::RoundDecimals(2, whole(t.NETTO * 100) / 100 * percent / 100);
            t.CostVatDoc = whole(t.CostNetDoc * costVatRate);
            t.CostNetHuf = t.CostNetDoc;
            t.CostVatHuf = t.CostVatDoc;
        }
    }
    t.netDoc = t.NETTODEV - t.CostNetDoc;
    t.grossDoc = t.NETTODEV + t.AFADEV - t.CostNetDoc - t.CostVatDoc;
    t.net = t.NETTO - t.CostNetHuf;
    t.vat = t.AFA - t.CostVatHuf;
    t.gross = whole(t.NETTO - t.CostNetHuf) + whole(t.AFA - t.CostVatHuf);
    return t;
}

bool CheckReturn(core::Td& td, const ReturnState& st, ReturnQueries& q, const EditorText& header) {
    OpenReturnDraftLines(st, q);
    if (q.q_forgsoruj.IsEmpty()) {
        core::showUserMessage(kReturnNoLine);
        return false;
    }
    const auto edit = [&header](const char* field) {
        return header ? header(field) : std::optional<std::string>();
    };
    if (const auto subject = edit("UGYFELADOALANY");
        subject && !core::CodeExists(td, text::trim(*subject), "SZ_ADOALANY", "KOD", false)) {
        core::showUserMessage(kReturnBadTaxSubject);
        return false;
    }
    // A return may take back its whole value as handling cost, whatever the edition.
    if (const auto cost = edit("KEZKOLTSEG"); cost && !text::trim(*cost).empty()) {
        const double percent = core::ParseNumberDef(text::trim(*cost), 0);
        if (percent < 0 || percent > 100) {
            core::showUserMessage("A kezelési költség 0 és " + text::formatFloat("###", 100) +
                                  " % közé essen");
            return false;
        }
    }
    return true;
}

}  // namespace zerib::documents
