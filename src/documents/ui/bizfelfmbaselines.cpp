/*
 * Fills q_forgsor with the lines of the base documents whose headers stand in q_forgfej1. For each
 * header takeOverLines takes a version of the base, opens its lines in q_forgsor1 and passes each
 * remaining quantity to copyBaseLine, then adds handling costs and end items. State travels in
 * members: baseRate_ has to be set before a base's lines are copied, and takenVersions_ collects
 * the result of each version taken. New lines are stored through postCopiedLine, which turns a
 * refusal into a skipped line. The walk runs inside appendLines, so totals are recalculated once,
 * after the last base.
 */
#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/db/errors.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbedit.h"

// The lines of a document made from base documents: each base locked (and for most types
// made inactive) as its lines are taken, every line copied through the line entry's own write
// less what its derived documents took back, the handling cost of those returns, the base's
// end-value items and line comments.
namespace zerib::documents {

namespace {

// Type, number and version together identify one document version; this key is passed to the
// version, line, end-item and comment calls below.
DocKey keyOf(const db::Dataset& header) {
    return {bizfelfields::field(header, "TIPUS"), bizfelfields::field(header, "BIZONYLAT"),
            static_cast<int>(header.FieldByName("VERZIO").AsInteger())};
}

}  // namespace

void Tbizfelfm::takeOverLines(bool keepPrices, bool severalBases) {
    std::string origin;
    // Built once before the walk, so that every version taken in this run carries the same text.
    const std::string lockText = core::DocLockText(td_);
    // Only the step from EBR to EBF has its quantity edit disabled during the copy. The earlier
    // state is remembered, so an edit that was disabled before stays so afterwards.
    const bool quantityLocked = BaseDocTypeCode == "EBR" && DocTypeCode == "EBF";
    const bool quantityWasEnabled = dbe_mennyiseg->isEnabled();
    appendLines([&] {
        for (q_forgfej1.First(); !q_forgfej1.Eof(); q_forgfej1.Next()) {
            origin += bizfelfields::field(q_forgfej1, "EREDET") + " ";
            const DocKey base = keyOf(q_forgfej1);
            // A currency base's lines are converted at that base's own rate, not at the rate of
            // the base the header was taken from.
            baseRate_ = bizfelfields::number(q_forgfej1, "ARFOLYAM");
            // rfind with position 0 is a prefix test: a code such as MBX matches, while XMB does
            // not.
            const bool stockMovement = BaseDocTypeCode.rfind("MB", 0) == 0;
            takenVersions_.push_back(TakeVersion(td_, base,
                                                 NonIncomingType == "N" ? std::string()
                                                 : stockMovement        ? "I"
                                                                        : "N",
                                                 lockText, false));
            if (quantityLocked) dbe_mennyiseg->setEnabled(false);
            OpenBaseLines(q_forgsor1, base, severalBases);
            std::vector<DocKey> derived;
            // Derived documents are looked up before the lines are copied, because the returned
            // quantities have to be known when each line's quantity is worked out. Without
            // IncludeDerivedDocs the list stays empty, and no handling costs are appended either.
            if (IncludeDerivedDocs) derived = takeDerivedComments(base.bizonylat);
            const std::map<ReturnKey, double> returned = ReturnedQuantities(td_, derived);
            const bool correcting = bizfelfields::field(q_forgfej1, "HELYESBITO") == "H";
            for (q_forgsor1.First(); !q_forgsor1.Eof(); q_forgsor1.Next()) {
                double quantity = bizfelfields::number(q_forgsor1, "MENNYISEG");
                // The key holds warehouse, article and the base's line number, so two lines of the
                // same article in one base are reduced separately.
                const auto back =
                    returned.find({bizfelfields::field(q_forgsor1, "RAKTAR"),
                                   bizfelfields::field(q_forgsor1, "ARUKOD"),
                                   static_cast<int>(bizfelfields::number(q_forgsor1, "TETELSOR"))});
                if (back != returned.end()) quantity -= back->second;
                // A line of 10 with 4 returned goes over as 6, and one with all 10 returned is
                // left out. A correcting base, with HELYESBITO set to H, keeps its zero and
                // negative lines, since those quantities are its content.
                if (quantity <= 0 && !correcting) continue;
                copyBaseLine(base, quantity, keepPrices);
            }
            q_forgsor1.Close();
            if (!derived.empty()) appendHandlingCosts(derived);
            CopyEndItems(td_, base, entryDocKey());
            if (NonIncomingType == "I" && IncludeDerivedDocs)
                for (const DocKey& doc : derived)
                    takenVersions_.push_back(TakeVersion(
                        td_, doc, doc.tipus.rfind("MB", 0) == 0 ? "I" : "N", lockText, true));
            if (quantityLocked) dbe_mennyiseg->setEnabled(quantityWasEnabled);
        }
    });
    // Written once after all bases are done, since the text joins the EREDET of each: bases with A
    // and B give "A B " before fitting.
    bizfelfields::setValue(q_forgfej, "EREDET", FittedText(q_forgfej, "EREDET", origin));
}

// Returns the documents derived from one base and, as a side effect, adds their numbers to the
// header's KOMMENT. It runs once per base, so the comment grows over the whole walk. The type code
// is put in only while the comment does not contain it: with the code XY, a comment "note" and
// documents 1 and 2 the result is "note, (XY) 1, 2".
std::vector<DocKey> Tbizfelfm::takeDerivedComments(const std::string& baseNumber) {
    std::vector<DocKey> derived = DerivedDocuments(td_, BasePairTypeCode, baseNumber);
    for (const DocKey& doc : derived) {
        // Read again on each pass, because the pass before has changed it and the search for the
        // type code must see that change.
        const std::string comment = bizfelfields::field(q_forgfej, "KOMMENT");
        bizfelfields::setValue(
            q_forgfej, "KOMMENT",
            FittedText(q_forgfej, "KOMMENT",
                       comment.find(BasePairTypeCode) == std::string::npos
                           ? comment + ", (" + BasePairTypeCode + ") " + doc.bizonylat
                           : comment + ", " + doc.bizonylat));
    }
    return derived;
}

// The document being entered is addressed by TempDocNumber, not by the header's BIZONYLAT. Copied
// end items and line comments are attached to this key.
DocKey Tbizfelfm::entryDocKey() const {
    return {DocTypeCode, TempDocNumber,
            static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger())};
}

// Copies the row q_forgsor1 stands on, so the caller must not move that dataset during the call.
// The quantity arrives already reduced by the returns. Warehouse, article, quantity and discount
// go onto the new line first, because the pricing further down reads them back from the line.
void Tbizfelfm::copyBaseLine(const DocKey& base, double quantity, bool keepPrices) {
    db::Dataset& line = q_forgsor;
    const db::Dataset& from = q_forgsor1;
    const std::string article = bizfelfields::field(from, "ARUKOD");
    // Reset before each Append so that a value left by an earlier insertion does not carry over to
    // this line.
    InsertLineNo = 0;
    line.Append();
    bizfelfields::copy(line, from, "RAKTAR");
    bizfelfields::setValue(line, "ARUKOD", article);
    bizfelfields::setValue(line, "MENNYISEG", quantity);
    // For these documents priced at average cost the base's discount is dropped; otherwise its
    // percent and its amount are both taken over.
    if (type_.EGYEB == "I" && bizfelfields::field(q_forgfej, "DEFAULT_AR") == "ATLAGAR") {
        bizfelfields::setValue(line, "ENGEDMENY", 0.0);
        bizfelfields::setValue(line, "ENGERT", 0.0);
    } else {
        bizfelfields::copy(line, from, "ENGEDMENY");
        bizfelfields::copy(line, from, "ENGERT");
    }
    // The lookup leaves the article's row in td_.q_szotvan, so kind and VAT code are read at once,
    // before another lookup replaces that row. An unknown article gives empty values and the copy
    // goes on.
    const bool known = core::CodeExists(td_, article, "ARU", "KOD", false);
    const std::string kind = known ? bizfelfields::field(td_.q_szotvan, "JELLEG") : std::string();
    const std::string vatCode =
        known ? bizfelfields::field(td_.q_szotvan, "AFAKULCS") : std::string();
    const std::string date = bizfelfields::field(q_forgfej, "TELJKELT");
    // A header without a rate gets 1 before any pricing, because the net price below is computed
    // with this field.
    if (bizfelfields::number(q_forgfej, "ARFOLYAM") == 0)
        bizfelfields::setValue(q_forgfej, "ARFOLYAM", 1.0);
    double listPrice = bizfelfields::number(from, "INPUTAR");
    // Priced again, the line is priced as a line filled from its article: the list price in
    // the document's currency at its rate, and the base's discount percent giving its unit's
    // amount and its net price as the line's own post gives them.
    const bool repriced = (listPrice < 0.001 || !keepPrices) && DocTypeCode.rfind("MB", 0) != 0;
    if (repriced)
        listPrice =
            DocumentListPrice(PriceColumn, article, bizfelfields::field(from, "RAKTAR"), date);
    // Rounding covers both the copied and the newly looked up price. The rounded value must be on
    // the line before ReadLinePrices runs, so that discount and net price start from the price the
    // user sees.
    listPrice = core::RoundForDocType(td_, bizfelfields::field(q_forgfej, "DEVIZANEM"), DocTypeCode,
                                      listPrice);
    bizfelfields::setValue(line, "INPUTAR", listPrice);
    if (repriced) {
        LinePrices prices = ReadLinePrices(line);
        // PriceLine changes the structure in place. Only the discount amount and net price are
        // written back; the list price and discount percent stay as set above.
        PriceLine(prices, headerPricing(), false);
        bizfelfields::setValue(line, "ENGERT", prices.ENGERT);
        bizfelfields::setValue(line, "NETTOAR", prices.NETTOAR);
    } else {
        // The price taken from the base goes through CopiedNetPrice with both rates, the header's
        // and the base's own from baseRate_, together with the line's and the header's discount
        // percents.
        CopiedPrice price;
        price.listPrice = listPrice;
        price.discountPct = bizfelfields::number(line, "ENGEDMENY");
        price.docDiscountPct = bizfelfields::number(q_forgfej, "ENGEDSZAZ2");
        price.rate = bizfelfields::number(q_forgfej, "ARFOLYAM");
        price.baseRate = baseRate_;
        price.keepPrices = keepPrices;
        price.defaultCurrency = typeCurrency_;
        price.baseCurrency = BaseCurrency;
        price.decimals = static_cast<int>(bizfelfields::number(q_forgfej, "KEREKNETTO"));
        bizfelfields::setValue(line, "NETTOAR", CopiedNetPrice(price));
    }
    // These columns come from the base's line, not from the article, so the new line keeps the
    // wording the base had even if the article has been renamed since.
    for (const char* name : {"ATLAGAR", "KTSGKOD", "KTSGHELY", "NEV", "NEV2", "ARUNEV", "RAKTARNEV",
                             "GYARIKOD", "EAN", "ENGEDMENY2", "NETTOAR2"})
        bizfelfields::copy(line, from, name);
    // For the company code KRB the second article name is taken from NEV2 when going from EBA to
    // EBR or EBF, and from EBR to any type but EBR itself. In other cases ARUNEV2 is copied as it
    // stands.
    const bool secondName =
        td_.CegValue("KOD") == "KRB" &&
        ((BaseDocTypeCode == "EBA" && (DocTypeCode == "EBR" || DocTypeCode == "EBF")) ||
         (BaseDocTypeCode == "EBR" && DocTypeCode != "EBR"));
    bizfelfields::setValue(line, "ARUNEV2",
                           bizfelfields::field(from, secondName ? "NEV2" : "ARUNEV2"));
    bizfelfields::setValue(line, "JELLEG", kind);
    const std::string vatMode = bizfelfields::field(q_forgfej, "AFAS");
    std::string code = vatMode == "F" ? "FA" : "NA";
    double rate = 0;
    if (vatMode == "I") {
        code = vatCode;
        core::VatCodeAtDate(td_, date, code, rate, bizfelfields::field(q_forgfej, "ELSZTOL"),
                            bizfelfields::field(q_forgfej, "ELSZIG"));
    }
    bizfelfields::setValue(line, "AFAKULCS", code);
    bizfelfields::setValue(line, "AFASZORZO", rate);
    // Only a line taken from a delivery note records the document it came from; for other bases
    // these columns are left alone.
    if (BaseDocTypeCode == DeliveryNoteType) {
        bizfelfields::setValue(line, "EREDET_TIP", base.tipus);
        bizfelfields::setValue(line, "EREDET_BIZ", base.bizonylat);
        bizfelfields::setValue(line, "EREDET_VER", base.verzio);
    }
    // isHidden looks at the edit's own state. An edit that is merely inside a window not yet shown
    // does not count as hidden, so the partner code is still filled.
    if (!dbe_partnerkod->isHidden()) {
        std::string partner = bizfelfields::field(from, "PARUKOD");
        if (partner.empty() && CustomerGroup != "AKÁRKI")
            partner = LatestPartnerCode(td_, article, CustomerGroup, date);
        bizfelfields::setValue(line, "PARUKOD", partner);
    }
    // A refused line has no row to attach a comment to. TETELSOR is read from the line only after
    // its Post, so the comment gets the number the line was stored under.
    if (!postCopiedLine()) return;
    if (td_.HasLineComments && bizfelfields::field(q_sorvezerlo, "SORKOMMENT") == "E")
        CopyLineComment(td_, base, static_cast<int>(bizfelfields::number(from, "TETELSOR")),
                        entryDocKey(), static_cast<int>(bizfelfields::number(line, "TETELSOR")),
                        article);
}

// A line the line entry refuses is not copied; the rest go on.
bool Tbizfelfm::postCopiedLine() {
    // Only SilentAbort counts as a refusal. Other exceptions leave through appendLines, which
    // restores the controls and ends the walk. Cancel drops the half-filled row, so the next
    // Append starts clean.
    try {
        q_forgsor.Post();
        return true;
    } catch (const SilentAbort&) {
        q_forgsor.Cancel();
        return false;
    }
}

// Adds one line of quantity 1 for each end item of the derived documents, all under the configured
// handling cost article. Nothing is added, and no message given, when the base is not a delivery
// note or when that article is not set or does not exist.
void Tbizfelfm::appendHandlingCosts(const std::vector<DocKey>& derived) {
    const std::string article = text::trim(td_.HandlingCostArticle);
    if (BaseDocTypeCode != DeliveryNoteType || article.empty() ||
        !core::CodeExists(td_, article, "ARU", "KOD", false))
        return;
    const bool vat = bizfelfields::field(q_forgfej, "AFAS") == "I";
    for (const HandlingCost& item : DerivedEndItems(td_, derived)) {
        db::Dataset& line = q_forgsor;
        InsertLineNo = 0;
        line.Append();
        bizfelfields::setValue(line, "RAKTAR", td_.UserWarehouse);
        bizfelfields::setValue(line, "ARUKOD", article);
        bizfelfields::setValue(line, "MENNYISEG", 1.0);
        bizfelfields::setValue(line, "ENGEDMENY", 0.0);
        bizfelfields::setValue(line, "ENGERT", 0.0);
        bizfelfields::setValue(line, "INPUTAR", item.ertek);
        bizfelfields::setValue(q_forgfej, "ARFOLYAM", item.arfolyam);
        // The same value serves as net price and average cost, while the list price comes from the
        // item's other amount, ertek.
        bizfelfields::setValue(line, "NETTOAR", item.ftertek);
        bizfelfields::setValue(line, "ATLAGAR", item.ftertek);
        bizfelfields::setValue(line, "KTSGKOD", item.kod);
        for (const char* name : {"KTSGHELY", "NEV", "NEV2", "RAKTARNEV", "GYARIKOD", "EAN"})
            bizfelfields::setValue(line, name, std::string());
        bizfelfields::setValue(line, "ARUNEV",
                               "Kezelési ktg." + item.key.tipus + ": " + item.key.bizonylat);
        bizfelfields::setValue(line, "ARUNEV2", text::formatFloat("##.##", item.szazalek) + " %");
        bizfelfields::setValue(line, "JELLEG", "S");
        bizfelfields::setValue(line, "AFAKULCS",
                               vat                                             ? item.afakulcs
                               : bizfelfields::field(q_forgfej, "AFAS") == "F" ? "FA"
                                                                               : "NA");
        bizfelfields::setValue(line, "AFASZORZO", vat ? item.afaszorzo : 0.0);
        // The origin recorded is the derived document the cost belongs to, not the base whose
        // lines were just copied.
        bizfelfields::setValue(line, "EREDET_TIP", item.key.tipus);
        bizfelfields::setValue(line, "EREDET_BIZ", item.key.bizonylat);
        bizfelfields::setValue(line, "EREDET_VER", item.key.verzio);
        bizfelfields::setValue(line, "ENGEDMENY2", 0.0);
        bizfelfields::setValue(line, "NETTOAR2", 0.0);
        // The result is ignored on purpose of the loop: a refused cost line is dropped and the
        // next item follows.
        postCopiedLine();
    }
}

}  // namespace zerib::documents
