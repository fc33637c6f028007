/*
 * Copies the lines of one base version into the document under entry, one appended line at a time.
 * CopyBaseLines checks the article, fills the line from it and limits the quantity,
 * copyChosenLinePrice sets the list and net price, and finishChosenLine derives the discount
 * amount and VAT, then posts. These steps share the line dataset's current row, so their order
 * matters: each reads fields the previous one wrote. The dialog supplies the options and the base
 * header, which must already stand on the document being copied.
 */
#include <algorithm>

#include "alapbizfm.h"
#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "documents/alapbiz.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/radiogroup.h"

// The lines of a chosen base version copied into the document under entry: active articles
// only, no more than the free stock unless the company allows negative stock, priced again or
// at the base's prices by the choice's options.
namespace zerib::documents {

void Tbizfelfm::CopyBaseLines(const DocKey& base, bool reprice, bool lineWarehouse) {
    Talapbizfm* choice = baseChoiceDialog();
    if (!choice) return;
    db::Query& from = choice->q_forgsor1;
    // Closed first, so that the query runs again with the new key when several documents are
    // copied in turn.
    from.Close();
    from.ParamByName("tipus").SetAsString(base.tipus);
    from.ParamByName("bizonylat").SetAsString(base.bizonylat);
    from.ParamByName("verzio").SetAsInteger(base.verzio);
    from.Open();
    for (from.First(); !from.Eof(); from.Next()) {
        const std::string article = bizfelfields::field(from, "ARUKOD");
        // The lookup leaves the article's row in q_szotvan, from which the activity flag, VAT code
        // and kind are read. An unknown or inactive article is skipped before any line is
        // appended.
        if (!core::CodeExists(td_, article, "ARU", "KOD", false) ||
            bizfelfields::field(td_.q_szotvan, "AKTIV") == "N")
            continue;
        // Both values are kept in locals because q_szotvan is shared, and a later lookup could
        // replace its row.
        const std::string vatCode = bizfelfields::field(td_.q_szotvan, "AFAKULCS");
        const std::string kind = bizfelfields::field(td_.q_szotvan, "JELLEG");
        InsertLineNo = 0;
        q_forgsor.Append();
        bizfelfields::setValue(q_forgsor, "RAKTAR",
                               lineWarehouse
                                   ? bizfelfields::field(choice->q_forgfejalapbiz, "SORRAKTAR")
                                   : bizfelfields::field(from, "RAKTAR"));
        bizfelfields::setValue(q_forgsor, "ARUKOD", article);
        FillLineFromArticle(dbe_arukod);
        // Written after the article fill, so the kind from the master stands whatever the fill put
        // there.
        bizfelfields::setValue(q_forgsor, "JELLEG", kind);
        bizfelfields::setValue(q_forgsor, "MENNYISEG", bizfelfields::number(from, "MENNYISEG"));
        if (td_.CegValue("LEHETMINUS") != "I") {
            // A new line has no earlier quantity to count. If the base has 10 and 6 are free, the
            // line gets 6; with 0 free the appended line is cancelled and the next one is tried.
            LineStartQuantity = 0;
            const double available = FreeStockForLine();
            if (available <= 0) {
                q_forgsor.Cancel();
                continue;
            }
            bizfelfields::setValue(q_forgsor, "MENNYISEG",
                                   std::min(bizfelfields::number(from, "MENNYISEG"), available));
        }
        copyChosenLinePrice(*choice, reprice);
        finishChosenLine(from, article, vatCode);
    }
    from.Close();
}

// Works on the line after its article fill and quantity, and leaves INPUTAR and NETTOAR set for
// finishChosenLine. Only the kept-price path also writes ENGEDMENY from the base's discount rules.
void Tbizfelfm::copyChosenLinePrice(const Talapbizfm& choice, bool reprice) {
    db::Dataset& line = q_forgsor;
    const db::Dataset& from = choice.q_forgsor1;
    const db::Dataset& baseHeader = choice.q_forgfejalapbiz;
    const std::string currency = bizfelfields::field(q_forgfej, "DEVIZANEM");
    auto rounded = [&](double amount) {
        return core::RoundForDocType(td_, currency, DocTypeCode, amount);
    };
    if (reprice) {
        // Priced again as a line filled from its article: the list price in the document's
        // currency at its rate, the net price as the line's own post gives it.
        bizfelfields::setValue(line, "INPUTAR",
                               DocumentListPrice(PriceColumn, bizfelfields::field(line, "ARUKOD"),
                                                 bizfelfields::field(line, "RAKTAR"),
                                                 bizfelfields::field(q_forgfej, "TELJKELT")));
        // The discount step comes between setting and rounding the list price, so INPUTAR is read
        // back afterwards. One company code skips it.
        if (td_.CegValue("KOD") != "DROVIK") ApplyLineDiscount(core::TodayText());
        bizfelfields::setValue(line, "INPUTAR", rounded(bizfelfields::number(line, "INPUTAR")));
        // The prices are read after rounding, so the net price is worked out from the list price
        // the line really holds.
        LinePrices prices = ReadLinePrices(line);
        PriceLine(prices, headerPricing(), false);
        bizfelfields::setValue(line, "NETTOAR", prices.NETTOAR);
        return;
    }
    // The net price as the line entry gives it for the article just filled in.
    LinePrices filled = ReadLinePrices(line);
    PriceLine(filled, headerPricing(), false);
    KeptPriceInput in;
    in.baseInput = bizfelfields::number(from, "INPUTAR");
    in.baseNet = bizfelfields::number(from, "NETTOAR");
    in.baseLineDiscount = bizfelfields::number(from, "ENGEDMENY");
    // Rate, document discount and currency are passed for both documents, because the two may
    // differ in each. The document's own discount is the one takeChosenHeader has just set.
    in.baseRate = bizfelfields::number(baseHeader, "ARFOLYAM");
    in.baseDocDiscount = bizfelfields::number(baseHeader, "ENGEDSZAZ2");
    in.baseCurrency = bizfelfields::field(baseHeader, "DEVIZANEM");
    in.rate = bizfelfields::number(q_forgfej, "ARFOLYAM");
    in.docDiscount = bizfelfields::number(q_forgfej, "ENGEDSZAZ2");
    in.currency = currency;
    in.lineDiscount = bizfelfields::number(line, "ENGEDMENY");
    in.filledNet = filled.NETTOAR;
    in.keepLineDiscounts = choice.rg_soreng->itemIndex() == 1;
    in.takeDocDiscount = choice.rg_engplus->itemIndex() == 1;
    const KeptPrice kept = KeptBasePrice(in);
    bizfelfields::setValue(line, "INPUTAR", rounded(kept.inputPrice));
    bizfelfields::setValue(line, "NETTOAR", rounded(kept.netPrice));
    bizfelfields::setValue(line, "ENGEDMENY", kept.lineDiscount);
}

// Needs the final INPUTAR and NETTOAR, and ends by posting, so every field has to be set before
// its last call.
void Tbizfelfm::finishChosenLine(const db::Dataset& from, const std::string& article,
                                 const std::string& vatCode) {
    db::Dataset& line = q_forgsor;
    // The discount as the line entry keeps it: a unit's, in the list price's currency, the
    // amount that priced as typed gives the net price taken.
    const double share = bizfelfields::number(q_forgfej, "ARFOLYAM") *
                         (1 - bizfelfields::number(q_forgfej, "ENGEDSZAZ2") / 100);
    const double listPrice = bizfelfields::number(line, "INPUTAR");
    bizfelfields::setValue(
        line, "ENGERT",
        share == 0 ? 0.0
                   : core::RoundDecimals(CurrencyDecimals,
                                         listPrice - bizfelfields::number(line, "NETTOAR") / share));
    // These come from the base line and replace what the article fill wrote, so names and cost
    // data stay as they were on the base.
    for (const char* name : {"ATLAGAR", "KTSGKOD", "KTSGHELY", "NEV", "NEV2", "ARUNEV", "ARUNEV2",
                             "RAKTARNEV", "GYARIKOD"})
        bizfelfields::copy(line, from, name);
    const std::string date = bizfelfields::field(q_forgfej, "TELJKELT");
    const std::string vatMode = bizfelfields::field(q_forgfej, "AFAS");
    LineVatCode = vatMode == "F" ? "FA" : "NA";
    LineVatRate = 0;
    if (vatMode == "I") {
        LineVatCode = vatCode;
        LineVatRate = bizfelfields::number(from, "AFASZORZO");
        core::VatCodeAtDate(td_, date, LineVatCode, LineVatRate,
                            bizfelfields::field(q_forgfej, "ELSZTOL"),
                            bizfelfields::field(q_forgfej, "ELSZIG"));
    }
    bizfelfields::setValue(line, "AFAKULCS", LineVatCode);
    bizfelfields::setValue(line, "AFASZORZO", LineVatRate);
    bizfelfields::copy(line, from, "EAN");
    // The base line's partner code has priority, and the latest one of the customer group is
    // looked up only when it is empty.
    std::string partner = bizfelfields::field(from, "PARUKOD");
    if (partner.empty() && CustomerGroup != "AKÁRKI")
        partner = LatestPartnerCode(td_, article, CustomerGroup, date);
    bizfelfields::setValue(line, "PARUKOD", partner);
    postCopiedLine();
}

}  // namespace zerib::documents
