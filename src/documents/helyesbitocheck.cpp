/*
 * Supplies the values behind one line editor of a correction and decides whether they may be
 * stored. Picking an article fills the edit texts and leaves the VAT, barcode and partner code in
 * the shared CorrectionState. Validation then works out the net price from those texts, puts it in
 * st.NetUnitPrice and compares it with minimum, take-back limit and free stock.
 * StoreCorrectionLine reads the same state fields, so validation has to run before it. The totals
 * are worked out separately, from sums read back from the database.
 */
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/pricerows.h"
#include "core/usermessage.h"
#include "documents/bizfellimits.h"
#include "documents/bizfellines.h"
#include "documents/helyesbitostore.h"
#include "documents/takeback.h"
#include "helyesbito.h"
#include "masterdata/vezerlo.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

// The line being edited on a correction: its article's defaults and VAT, and the checks of
// "&OK" (the article, the minimum price, the warehouse, the free stock), then the totals.
namespace zerib::documents {

namespace {

std::string textHelyesbitocheck(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

std::string general(double value) {
    return text::formatFloatGeneral(value);
}

// Gives a pointer into e, so it lives only as long as e does. Case is ignored; a field not listed
// here gives null, and the caller skips that row of the copy map.
std::string* editOfField(CorrectionLineEdits& e, const std::string& field) {
    const std::string f = text::toUpper(field);
    if (f == "ARUNEV") return &e.ARUNEV;
    if (f == "ARUNEV2") return &e.ARUNEV2;
    if (f == "RAKTAR") return &e.RAKTAR;
    if (f == "MENNYISEG") return &e.MENNYISEG;
    if (f == "INPUTAR") return &e.INPUTAR;
    if (f == "ENGEDMENY") return &e.ENGEDMENY;
    if (f == "AFAKULCS") return &e.AFAKULCS;
    if (f == "AFASZORZO") return &e.AFASZORZO;
    return nullptr;
}

// One row of a statement with two bound values, as text of its first column; none without.
std::optional<db::Value> firstValue(core::Td& td, const char* sql, const char* name,
                                    const std::string& value) {
    db::Statement s(td.db1, sql);
    s.setParam(name, value);
    s.open();
    std::optional<db::Value> result;
    if (s.fetch()) result = s.value(0);
    s.close();
    return result;
}

// Only the first row in the query's order counts. Without a row the minimum is 0, which no
// positive price can fall below.
double purchaseMinimum(core::Td& td, const std::string& article, const std::string& date) {
    db::Statement s(td.db1, kSelectMinimumFromPurchase + core::PriceRowsNewestFirst("AR."));
    s.setParam("qparukod", article);
    s.setParam("qpmikortol", date);
    s.open();
    const double minimum = s.fetch() ? s.value(0).asDouble() : 0;
    s.close();
    return minimum;
}

// The minimum sale price in forints: from the average cost of the warehouse's stock row
// unless the group builds it on the purchase price, else from the price row in force.
double minimumPrice(core::Td& td, const CorrectionState& st, const std::string& article,
                    const std::string& warehouse) {
    db::Statement s(td.db1, kSelectMinimumFromCost);
    s.setParam("qparukod", article);
    s.setParam("qpraktar", warehouse);
    s.open();
    int rows = 0;
    double fromCost = 0;
    std::string basis;
    // The loop runs to the end just to count the rows, while the values come from the first one.
    // Two rows make the cost ambiguous, and the check below then turns to the purchase price.
    while (s.fetch()) {
        if (++rows == 1) {
            fromCost = s.value(0).asDouble();
            basis = text::trim(s.value(1).asString());
        }
    }
    s.close();
    if (rows == 1 && fromCost > 0.1 && basis != "BESZAR") return fromCost;
    // The date is the original invoice's fulfilment, not today, so a later price change does not
    // move the minimum of an old invoice.
    return purchaseMinimum(td, article, st.OrigFulfilment);
}

}  // namespace

// An AFAS value in the header decides; without one the corrected line's VAT is taken over. With
// neither, the code and rate already in st stay as they were, so a caller with no header and no
// upper line keeps the earlier result.
void ResolveLineVat(core::Td& td, CorrectionState& st, const EditorText& header,
                    const CorrectionLine* upper) {
    const std::optional<std::string> afas = header ? header("AFAS") : std::nullopt;
    if (afas) {
        // Only "N" switches VAT off. An empty but present value still takes the default code,
        // looked up at the fulfilment date.
        if (text::trim(*afas) != "N") {
            st.LineVatCode = td.DefaultVatCode;
            st.LineVatRate = td.DefaultVatRate;
            core::VatCodeAtDate(td, st.OrigFulfilment, st.LineVatCode, st.LineVatRate, "", "");
        } else {
            st.LineVatCode = "NA";
            st.LineVatRate = 0;
        }
    } else if (upper) {
        st.LineVatCode = upper->AFAKULCS;
        st.LineVatRate = upper->AFASZORZO;
    }
}

void FillArticleDefaults(core::Td& td, CorrectionState& st, CorrectionQueries& q,
                         CorrectionLineEdits& edits, const db::Dataset& article,
                         const EditorText& header, const CorrectionLine* upper) {
    edits.ARUKOD = textHelyesbitocheck(article, "KOD");
    // This has to run before the price request, because the map may set RAKTAR, which the request
    // reads. Price, discount and VAT texts it sets are overwritten further down.
    for (const masterdata::CopyMapRow& row : masterdata::ReadCopyMap(td, "ARUSOR"))
        if (std::string* edit = editOfField(edits, row.targetField);
            edit && article.FindField(row.sourceColumn))
            *edit = EditTextOf(article.FieldByName(row.sourceColumn));
    PriceCustomer customer;
    customer.group = st.customer.group;
    PriceRequest r;
    r.DocType = st.orig.OrigDocTypeCode;
    r.PriceColumn = st.PriceColumn.empty() ? PriceColumn(st.type) : st.PriceColumn;
    r.ArticleCode = edits.ARUKOD;
    r.LineWarehouse = edits.RAKTAR;
    r.Date = st.OrigFulfilment;
    r.SalesFlag = st.type.VEVOI;
    r.HeaderWarehouse = st.HeaderWarehouse;
    // In the correction's currency at its rate, as the entry prices a line of its invoice.
    r.Currency = st.Currency;
    r.Rate = st.Rate;
    double list = LookupPrice(td, q.prices, customer, r);
    // Read before the ELADAR3 lookup below, which uses q.prices again.
    st.LinePartnerCode = ListingPartnerCode(q.prices);
    double discount = 0, amount = 0;
    if (st.type.customerSide() && (r.PriceColumn == "ELADAR" || r.PriceColumn == "ELADARK")) {
        double b1 = 0, b2 = 0, b3 = 0;
        discount = core::CustomerDiscount(td, st.CustomerCode, edits.ARUKOD, b1, b2, b3);
        // The customer's general percentage is only a fallback for when no discount was found for
        // this article.
        if (discount == 0 && st.customer.discountPct != 0) discount = st.customer.discountPct;
        // The discount amount is rounded while the net price is not: 12.5 % of 990 is 123.75,
        // shown as 124, yet NETTOAR becomes 866.25.
        amount = static_cast<double>(core::RoundHalfAway(discount / 100 * list));
        PriceRequest ceiling = r;
        ceiling.PriceColumn = "ELADAR3";
        ceiling.HeaderWarehouse.clear();
        ceiling.SalesFlag = "I";
        const double l3 = LookupPrice(td, q.prices, customer, ceiling);
        // A non-zero ELADAR3 price replaces list price and discount together when it beats the
        // discounted price. With list 1000 and 10 %, the customer pays 900: an ELADAR3 of 850
        // gives list 850 without discount, one of 950 changes nothing.
        if (l3 != 0 && l3 < (1 - discount / 100) * list) {
            list = l3;
            discount = 0;
            amount = 0;
        }
    }
    edits.INPUTAR = general(list);
    edits.ENGEDMENY = general(discount);
    edits.ENGERT = general(amount);
    edits.NETTOAR = general((1 - discount / 100) * list);
    ResolveLineVat(td, st, header, upper);
    edits.AFAKULCS = st.LineVatCode;
    edits.AFASZORZO = general(st.LineVatRate);
    const std::optional<db::Value> barcode = firstValue(
        td, "Select First 1 VONALKOD From ARUEAN Where ARUKOD = :arukod", "arukod", edits.ARUKOD);
    // Kept in the state because the editor has no text for it; StoreCorrectionLine writes it as
    // the EAN of an added line.
    st.LineBarcode = barcode ? text::trim(barcode->asString()) : std::string();
    st.ArticleKind = textHelyesbitocheck(article, "JELLEG");
    // Comes after the pricing, so the price was still looked up with the warehouse the copy map
    // gave.
    if (!ArticleKeepsStock(td, edits.ARUKOD)) edits.RAKTAR = td.UserWarehouse;
}

// The join needs both the article and its JELLEG row, so an unknown article counts as one without
// stock.
bool ArticleKeepsStock(core::Td& td, const std::string& article) {
    const std::optional<db::Value> keeps = firstValue(
        td,
        "Select SZ_JELLEG.KESZLETES From ARU, SZ_JELLEG Where ARU.KOD = :kod and SZ_JELLEG.KOD = "
        "ARU.JELLEG",
        "kod", article);
    return keeps && text::trim(keeps->asString()) == "I";
}

// The caller compares the result with the quantity it asked for. Returning that quantity unchanged
// therefore means "no shortage", and a smaller number is the stock really free.
double FreeStockFor(core::Td& td, const CorrectionState& st, const std::string& article,
                    const std::string& warehouse, double quantity) {
    if (quantity <= 0) {
        core::showUserMessage(kQuantityMeaningless);
        return quantity;
    }
    // Stock matters only for types that lower it (negative RKESZLET) or that work on FOGLALVA.
    if (st.type.RKESZLET >= 0 && st.type.RKESZMEZO != "FOGLALVA") return quantity;
    if (!ArticleKeepsStock(td, article)) return quantity;
    const double free = FreeStockAt(td, warehouse, article);
    if (quantity > free) core::showUserMessage(ShortageText(warehouse, article, quantity, free));
    return free;
}

// Minimum and price are compared in forints: the net unit price is already converted at the
// invoice's rate, and so is the list price in the messages.
bool CheckMinimumPrice(core::Td& td, const CorrectionState& st, const CorrectionLineEdits& edits,
                       double netPrice) {
    if (netPrice < 0) {
        core::showUserMessage(kNegativePrice);
        return false;
    }
    // Quantity 0 passes with any price that is not negative. CorrectAllToZero relies on this,
    // since it validates each line with "0".
    if (!st.type.customerSide() || core::ParseNumber(edits.MENNYISEG) == 0) return true;
    if (netPrice == 0) {
        core::showUserMessage(kGivenAwayText);
        return false;
    }
    const double minimum = minimumPrice(td, st, edits.ARUKOD, edits.RAKTAR);
    if (netPrice >= minimum) return true;
    const double listHuf = core::ParseNumber(edits.INPUTAR) * st.Rate;
    // The list price alone reaches the minimum, so the discount is to blame and the largest
    // allowed one can be named: list 1000 and minimum 850 give 15 %. listHuf cannot be 0 here,
    // because the minimum is above a positive net price.
    if (listHuf >= minimum)
        core::showUserMessage(
            "Cikk kódja: " + edits.ARUKOD + "\rAz engedményekkel csökkentett ár " +
            text::formatFloat("######0.##", netPrice) + " lenne.\r\nEz kevesebb, mint a " +
            "minimális ár, ami " + text::formatFloat("######0.##", minimum) +
            "\r\nA megadható legnagyobb engedmény  " +
            text::formatFloat("#0.##", (1 - minimum / listHuf) * 100) + " %");
    else
        core::showUserMessage("Cikk kódja: " + edits.ARUKOD +
                              "\rValami gond van az árképzéssel,\rmert a minimális eladási ár (" +
                              text::formatFloat("######0", minimum) +
                              ") nagyobb,\rmint a vevőhöz rendelt ár (" + edits.INPUTAR + ")");
    // The message appears in either case; this setting decides whether it is a warning or a
    // refusal.
    return td.CegValue("LEHETOLCSO") == "I";
}

// Both ValidateLine and the storing of a line price through here, so the price checked and the
// price written come from the same calculation.
LinePrices CorrectionLinePrices(const CorrectionState& st, const CorrectionLineEdits& edits) {
    HeaderPricing header;
    header.E2 = st.HeaderDiscountPct;
    header.R = st.Rate;
    header.K = st.HufDecimals;
    header.currencyDecimals = st.DocDecimals;
    // The line's VAT is the editor's own (ResolveLineVat): the prices are all it takes.
    LinePrices prices;
    prices.INPUTAR = core::ParseNumber(edits.INPUTAR);
    prices.ENGEDMENY = core::ParseNumber(edits.ENGEDMENY);
    PriceLine(prices, header, false);
    return prices;
}

// Returns the name of the first field that fails, or nothing when the line may be stored.
// increaseBase is the quantity the line already stands for, so only the difference is checked
// against returns and stock.
std::optional<std::string> ValidateLine(core::Td& td, CorrectionState& st,
                                        CorrectionLineEdits& edits, double increaseBase) {
    if (!core::CodeExists(td, edits.ARUKOD, "ARU", "KOD", true)) return "ARUKOD";
    if (edits.listPriceEditable) {
        // When the list price is not editable this is skipped, and st.NetUnitPrice keeps the value
        // it had before the call.
        st.NetUnitPrice = CorrectionLinePrices(st, edits).NETTOAR;
        if (!CheckMinimumPrice(td, st, edits, st.NetUnitPrice)) return "INPUTAR";
        edits.NETTOAR = general(st.NetUnitPrice);
    }
    if (edits.warehouseVisible && !core::CodeExists(td, edits.RAKTAR, "SZ_RAKTAR", "KOD", true))
        return "RAKTAR";
    if (edits.quantityEditable) {
        const double quantity = core::ParseNumber(edits.MENNYISEG);
        if (quantity < 0) {
            core::showUserMessage(kQuantityMissing);
            return "MENNYISEG";
        }
        // With a base of 10, typing 7 gives -3 and goes to the take-back check; typing 12 gives 2,
        // and only those 2 need free stock.
        const double increase = quantity - increaseBase;
        // What the line takes off the invoice, with the draft's other lines of its article,
        // must be left of it after its returns.
        if (increase < 0) {
            const TakeBackChain chain = TakeBackChainOf(td, st.orig.OrigDocTypeCode,
                                                        st.orig.OrigDocNumber, st.type.KODPARJA);
            // If the draft's other lines already take off 4 and this one takes 3, the chain is
            // asked about -7, not -3.
            const double change = DraftQuantityChange(td, st.orig.OrigDocTypeCode, st.DraftNumber,
                                                      edits.ARUKOD, edits.RAKTAR) +
                                  increase;
            if (const auto refused =
                    TakeOffRefusal(td, chain, edits.ARUKOD, edits.RAKTAR, change)) {
                core::showUserMessage(*refused);
                return "MENNYISEG";
            }
        }
        // FreeStockFor is evaluated first, so the shortage message is shown even where LEHETMINUS
        // lets the line through.
        if (increase > 0 && FreeStockFor(td, st, edits.ARUKOD, edits.RAKTAR, increase) < increase &&
            td.CegValue("LEHETMINUS") != "I")
            return "MENNYISEG";
    }
    return std::nullopt;
}

// Values in the open header editor win over the stored state, so the totals follow edits that are
// not saved yet.
CorrectionTotals ComputeCorrectionTotals(core::Td& td, const CorrectionState& st,
                                         const EditorText& header) {
    const auto edit = [&header](const char* field) {
        return header ? header(field) : std::optional<std::string>();
    };
    const double percent = HandlingCostPercent(header);
    const std::string currency = text::trim(edit("DEVIZANEM").value_or(st.Currency));
    // Without a handling cost there is nothing to tax, and the VAT lookup is skipped.
    const HandlingCostVat vat =
        percent == 0 ? HandlingCostVat{}
                     : HandlingCostVatOf(td, text::trim(edit("AFAS").value_or(st.HeaderVatMode)),
                                         text::trim(edit("TELJKELT").value_or(st.OrigFulfilment)));
    const CorrectionAmounts a = ComputeCorrectionAmounts(
        ReadCorrectionSums(td, st), percent, !core::IsForintCurrency(currency), vat.rate);
    CorrectionTotals t;
    t.costNet = a.CostNet;
    t.costVat = a.CostVat;
    t.netto = a.NETTOERT;
    // VAT is the difference of the two ERT amounts, while the gross total and the payable sum
    // start from BRUTTO.
    t.afa = a.BRUTTOERT - a.NETTOERT;
    t.brutto = a.BRUTTO;
    t.fizetendo = core::RoundForPayment(td, core::TodayText(), edit("FIZMOD").value_or(""),
                                        currency, a.BRUTTO);
    return t;
}

}  // namespace zerib::documents
