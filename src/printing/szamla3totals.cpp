#include "printing/szamla3totals.h"

#include "core/altproc.h"
#include "core/altprocwords.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/szamlad.h"

namespace zerib::printing {

namespace {

double rounded(double x) {
    return static_cast<double>(core::RoundHalfAway(x));
}

}  // namespace

void EndItemRows::add(std::string name, std::string net, std::string vat, std::string gross) {
    names.push_back(std::move(name));
    nets.push_back(std::move(net));
    vats.push_back(std::move(vat));
    grosses.push_back(std::move(gross));
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += "\r\n";
        joined += lines[i];
    }
    return joined;
}

InvoiceTotals3 PrepareInvoiceTotals(core::Td& td, documents::Td2& d2, const DocKey& key,
                                    const InvoiceTotalsHeader& h, const LineAmounts& goods,
                                    const std::vector<EndValueItem>& items) {
    auto amount = [&h](double x) { return text::formatFloat(h.amountMask, x); };
    InvoiceTotals3 t;
    double breakdownNet = 0, breakdownVat = 0;
    InvoiceVatBreakdown(d2, key, h, breakdownNet, breakdownVat, t.rates);
    const LineAmounts printed = PrintedDocumentAmounts(goods, items, h.decimals);
    t.net = printed.net;
    t.vat = printed.vat;
    t.gross = printed.gross;
    if (h.advance > 0 && !text::trim(h.advanceType).empty())
        t.advanceRates =
            DeductedAdvanceRates(td, key.type, key.number, key.byVersion ? key.version : 0, false);

    // The cash discount is the one finance takes off what the invoice asks (its gross less the
    // advance), so the customer is asked what the program books as owed; the VAT table stays.
    const double asked = t.gross - h.advance;
    double discount = 0;
    if (h.cashDiscount > 0) {
        discount = core::CashDiscountAmount(asked, h.cashDiscount, true);
        t.rows.add(CashDiscountRowCaption(td, h.docType, h.cashDiscount), {}, {},
                   amount(-discount));
    }

    t.payable = InvoicePaymentRounded(td, h, asked - discount);
    t.roundingDifference = t.payable - rounded(asked - discount);
    if (amount(t.roundingDifference) != amount(0) && h.roundingRow) {
        t.endItemsBand = true;
        t.rows.add(core::PadLeft("Kerekítés ", ' ', 100), {}, {}, amount(t.roundingDifference));
    }
    t.endItemsBand = t.endItemsBand || h.advance > 0 || h.cashDiscount > 0 || !items.empty();
    return t;
}

void AddEndItemRows(core::Td&, InvoiceTotals3& t, const InvoiceTotalsHeader& h,
                    const std::vector<EndValueItem>& items, InvoiceValue value) {
    auto amount = [&h](double x) { return text::formatFloat(h.amountMask, x); };
    // What prints is what adds up: each amount formatted, then read back.
    auto printed = [&amount](double x) { return core::ParseNumber(amount(x)); };

    for (const EndValueItem& item : items) {
        std::string name = item.name;
        if (item.percent != 0) name += " " + text::formatFloat("###.##%", item.percent);
        const LineAmounts itemAmounts = PrintedItemAmounts(item, h.decimals);
        t.rows.add(name, amount(itemAmounts.net), amount(itemAmounts.vat),
                   amount(itemAmounts.gross));
        value.net += printed(itemAmounts.net);
        value.vat += printed(itemAmounts.vat);
        value.gross += printed(itemAmounts.gross);
    }

    if (h.advance > 0 && !text::trim(h.advanceType).empty()) {
        // The advance at the rates it was invoiced at, as the tax lists count it.
        const CurrencyAdvance total = AdvanceTotal(t.advanceRates);
        const std::string name =
            "Előlegként befizetve a " + h.advanceNumbers + " számú előleg számlán.";
        // Each rate's part off its own row, in either mode, and off the invoice value: the
        // table and the value state what the tax lists count. Mode 'N' shows the advance's net
        // and VAT on its row as well.
        DeductAdvanceRows(t.rates, t.advanceRates);
        value.net -= printed(total.net);
        value.vat -= printed(total.vat);
        value.gross -= printed(h.advance);
        if (h.advanceMode == "N")
            t.rows.add(name, amount(-total.net), amount(-total.vat), amount(-h.advance));
        else
            t.rows.add(name, {}, {}, amount(-h.advance));
    } else if (h.advance > 0) {
        t.rows.add("Már befizetve a " + h.advanceNumbers + " számú bizonylaton.",
                   amount(-h.advance), amount(0), amount(-h.advance));
    }

    // Every row so far carries the credit sign as a line amount does; the invoice value is
    // summed without it and gets it once.
    for (auto* column : {&t.rows.nets, &t.rows.vats, &t.rows.grosses})
        for (std::string& text : *column)
            if (!text.empty()) text = SignedText(text, h.creditSign);

    if (rounded(t.gross - h.advance) != 0)
        t.rows.add("Számla érték", WithoutDoubleMinus(h.creditSign + amount(value.net)),
                   WithoutDoubleMinus(h.creditSign + amount(value.vat)),
                   WithoutDoubleMinus(h.creditSign + amount(value.gross)));
}

PayableTexts PayableTextsOf(const InvoiceTotals3& t, const InvoiceTotalsHeader& h) {
    auto amount = [&h](double x) { return text::formatFloat(h.amountMask, x); };
    PayableTexts p;
    std::vector<std::string> bases, codes, taxes;
    // The table states the document's VAT per rate whatever it asks: advances at other rates
    // may cover the payable while the rates still differ.
    for (const documents::TAFAtombItem& r : t.rates) {
        bases.push_back(WithoutDoubleMinus(h.creditSign + amount(r.net)));
        codes.push_back(r.AFAKULCS + " %");
        taxes.push_back(WithoutDoubleMinus(h.creditSign + amount(r.VAT)));
    }
    p.bases = JoinedLines(bases);
    p.codes = JoinedLines(codes);
    p.taxes = JoinedLines(taxes);
    p.payable = WithoutDoubleMinus(h.creditSign + text::formatFloat("#,###,###,##0", t.payable));
    p.words = PayableInWords(0, h.creditSign == "-" ? -t.payable : t.payable) + " forint";
    return p;
}

}  // namespace zerib::printing
