#include "printing/szamlatotals.h"

#include <algorithm>

#include "printing/layoutframe.h"

#include "core/altproc.h"
#include "core/altprocwords.h"
#include "core/amounts.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "documents/dat2.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/szamlad.h"

namespace zerib::printing {

namespace {

// Appends a line to a multi-line caption, starting a new line when the caption's last one
// is still open.
void addLine(std::string& caption, const std::string& text, bool end = true) {
    if (!caption.empty() && !caption.ends_with(kCaptionLineEnd)) caption += kCaptionLineEnd;
    caption += text;
    if (end) caption += kCaptionLineEnd;
}

void addTableLine(std::string& caption, const std::string& text) {
    if (!caption.empty()) caption += kCaptionLineEnd;
    caption += text;
}

}  // namespace

std::string CashDiscountCaption(core::Td& td, const std::string& docType) {
    db::Statement q(td.db1,
                    "SELECT MEGNEVEZES FROM SZ_BIZTIP, VEZERLO WHERE SZ_BIZTIP.KOD = :kod AND "
                    "VEZERLO.MODUL = SZ_BIZTIP.SORSZAM AND VEZERLO.MEZO = 'SCONTO'");
    q.setParam("kod", docType);
    q.open();
    // Without a caption of its own the field is the "Sconto" every finance form names it.
    const std::string caption = q.fetch() ? text::trim(q.value(0).asString()) : std::string();
    return caption.empty() ? std::string("Sconto") : caption;
}

std::string CashDiscountRowCaption(core::Td& td, const std::string& docType, double percent) {
    return CashDiscountCaption(td, docType) + "  -" + text::formatFloat("##.##", percent) + " %";
}

LineAmounts PrintedItemAmounts(const EndValueItem& item, int decimals) {
    return PrintedLineAmounts(1, item.forint, item.rate, decimals);
}

LineAmounts PrintedDocumentAmounts(const LineAmounts& goods, const std::vector<EndValueItem>& items,
                                   int decimals) {
    LineAmounts sum = goods;
    for (const EndValueItem& item : items) sum += PrintedItemAmounts(item, decimals);
    // Amounts that cancel each other come to an exact 0, without the residue of the additions.
    sum.net = core::RoundDecimals(decimals, sum.net);
    sum.vat = core::RoundDecimals(decimals, sum.vat);
    sum.gross = sum.net + sum.vat;
    return sum;
}

void DeductAdvanceRows(documents::TAFAtomb& rows, const std::vector<CurrencyAdvance>& advance) {
    for (const CurrencyAdvance& part : advance) {
        auto row = std::find_if(rows.begin(), rows.end(), [&](const documents::TAFAtombItem& r) {
            return text::trim(r.AFAKULCS) == part.code;
        });
        if (row == rows.end()) {
            row = rows.insert(rows.end(), documents::TAFAtombItem{});
            row->AFAKULCS = part.code;
            row->AFASZORZO = part.rate;
        }
        row->net -= part.net;
        row->VAT -= part.vat;
        row->gross = row->net + row->VAT;
    }
}

void InvoiceVatBreakdown(documents::Td2& d2, const DocKey& key, const InvoiceTotalsHeader& h,
                         double& net, double& vat, documents::TAFAtomb& rates) {
    d2.VatBreakdown(key.type, key.number, net, vat, rates, h.decimals,
                    key.byVersion ? std::nullopt : h.version);
}

double InvoicePaymentRounded(core::Td& td, const InvoiceTotalsHeader& h, double amount) {
    if (h.cashPayMode)
        return core::RoundForPaymentMethod(td, h.invoiceDate, *h.cashPayMode, h.currency, amount);
    return core::RoundForPayment(td, h.invoiceDate, h.payMode, h.currency, amount);
}

InvoiceTotals ComputeInvoiceTotals(core::Td& td, documents::Td2& d2, const DocKey& key,
                                   const InvoiceTotalsHeader& h, const LineAmounts& goods,
                                   const std::vector<EndValueItem>& items) {
    auto amount = [&h](double x) { return text::formatFloat(h.amountMask, x); };
    InvoiceTotals t;
    double breakdownNet = 0, breakdownVat = 0;
    documents::TAFAtomb rows;
    InvoiceVatBreakdown(d2, key, h, breakdownNet, breakdownVat, rows);
    const LineAmounts printed = PrintedDocumentAmounts(goods, items, h.decimals);
    double n = printed.net, v = printed.vat;

    for (const EndValueItem& item : items) {
        std::string name = item.name;
        if (item.percent != 0) name += " " + text::formatFloat("###.##%", item.percent);
        const LineAmounts itemAmounts = PrintedItemAmounts(item, h.decimals);
        addLine(t.names, name);
        addLine(t.nets, amount(itemAmounts.net));
        addLine(t.vats, amount(itemAmounts.vat));
        addLine(t.grosses, amount(itemAmounts.gross));
    }

    const bool advanceInvoice = h.advance > 0 && !text::trim(h.advanceType).empty();
    // An advance paid on some other document leaves the invoice's value and VAT alone but is
    // off what the invoice asks, as finance takes it off.
    double paidElsewhere = 0;
    if (advanceInvoice) {
        // The advance at the rates it was invoiced at, as the tax lists count it.
        const std::vector<CurrencyAdvance> advanceRates =
            DeductedAdvanceRates(td, key.type, key.number, key.byVersion ? key.version : 0, false);
        const CurrencyAdvance total = AdvanceTotal(advanceRates);
        const double an = -total.net, av = -total.vat;
        // Each rate's part off its own row, in either mode; the invoice value is what the rows
        // come to. Mode 'N' shows the advance's net and VAT on its row as well.
        DeductAdvanceRows(rows, advanceRates);
        n += an;
        v += av;
        const bool netMode = h.advanceMode == "N";
        addLine(t.nets, netMode ? amount(an) : "");
        addLine(t.vats, netMode ? amount(av) : "");
        addLine(t.names, "Előlegként befizetve a " + h.advanceNumbers + " számú előleg számlán.");
        addLine(t.grosses, amount(-h.advance));
    } else if (h.advance > 0) {
        paidElsewhere = h.advance;
        addLine(t.names, "Már befizetve a " + h.advanceNumbers + " számú bizonylaton.");
        addLine(t.nets, amount(-h.advance));
        addLine(t.vats, amount(0));
        addLine(t.grosses, amount(-h.advance));
    }
    if (n == 0) v = 0;

    if ((advanceInvoice || !items.empty()) && n != 0) {
        addLine(t.names, "Számla érték");
        addLine(t.nets, h.creditSign + amount(n));
        addLine(t.vats, h.creditSign + amount(v));
        addLine(t.grosses, h.creditSign + amount(n + v));
    }

    if (h.cashDiscount > 0) {
        // The discount off what the invoice asks is the one finance takes off; its VAT share is
        // rounded to whole forints and the net share is the rest.
        const double sv = -static_cast<double>(core::RoundHalfAway(h.cashDiscount * v / 100));
        const double sn =
            -core::CashDiscountAmount(n + v - paidElsewhere, h.cashDiscount, true) - sv;
        n += sn;
        v += sv;
        addLine(t.names,
                CashDiscountCaption(td, h.docType) + "  -" +
                    text::formatFloat("##.##", h.cashDiscount) + " %",
                false);
        addLine(t.grosses, amount(sn + sv), false);
    }

    double p = n + v - paidElsewhere;
    const double paid = InvoicePaymentRounded(td, h, p);
    const double difference = paid - static_cast<double>(core::RoundHalfAway(p));
    p = paid;
    if (h.roundingRow && amount(difference) != amount(0)) {
        t.endValueBand = true;
        addLine(t.grosses, amount(difference), false);
        addLine(t.names, core::PadLeft("Kerekítés ", ' ', 100), false);
    }

    // The table states the document's VAT per rate whatever it asks: advances at other rates
    // may cover the payable while the rates still differ.
    for (const documents::TAFAtombItem& row : rows) {
        addTableLine(t.bases, h.creditSign + amount(row.net));
        addTableLine(t.taxes, h.creditSign + amount(row.VAT));
        addTableLine(t.codes, row.AFAKULCS + " %");
    }

    t.payable = WithoutDoubleMinus(h.creditSign + text::formatFloat("#,###,###,##0", p));
    t.bases = WithoutDoubleMinus(t.bases);
    t.taxes = WithoutDoubleMinus(t.taxes);
    t.words = PayableInWords(0, h.creditSign == "-" ? -p : p) + " forint";
    t.endValueBand = t.endValueBand || h.advance > 0 || h.cashDiscount > 0 || !items.empty();
    t.net = n;
    t.vat = v;
    t.payment = p;
    return t;
}

}  // namespace zerib::printing
