/*
 * Works out what a delivery note prints: its SQL, delivery address, conditional lines, line
 * amounts and the block under the totals. Amounts start from PrintedNetPrice, go through
 * LineAmountsOf for a line, and are rounded before they are summed, so that the printed columns
 * add up. The caller sums the lines and hands the result to TotalsBlockOf, which adds the
 * end-value items and then takes off the cash discount. AmountPrinting carries the currency, rate,
 * decimals and masks through these steps. The functions keep no state between calls.
 */
#include "printing/vszallev.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "platform/db/dataset.h"
#include "printing/szamla.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

std::vector<std::string> DeliveryNoteHeaderSql(const DocKey& key) {
    return {"SELECT BIZONYLAT, TELJKELT, SZALL_MOD, JUZER, BIZKELT, BIZTIME, KOMISSIO, SCONTO,",
            "  ALAPBIZSZ, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, BRUTTOSULY, SZALLITANI,",
            "  STORNOJEL, KOMMENT, NYOMTPELD, FIZMOD, FIZHATIDO, VEGKOMMENT, UGYFELKOD,",
            "  ENGEDSZAZ2, SZERZODES, ATVEVO, UGYFELTH, ENGEDMENY, DEVIZANEM, ARFOLYAM,",
            "  TELEPHELY, KEREKNETTO",
            "FROM FORGFEJ",
            "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> DeliveryNoteLinesSql(const DocKey& key, std::string_view edition) {
    return {"SELECT FORGSOR.*, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD, ARU.SZKOD, ARU.TERFOGAT",
            LinesWithArticles(),
            LinesWithArticlesWhere(key),
            edition == "KRB" ? "ORDER BY FORGSOR.ARUKOD" : "ORDER BY FORGSOR.TETELSOR"};
}

// FAKTOR is multiplied in by the query, so the rows arrive with their factor applied. The
// "FORGVEG." prefix ties the key columns to the item table within the join, and an item whose code
// is not in SZ_BESZKTG drops out.
std::vector<std::string> DeliveryNoteEndValueItemsSql(const DocKey& key) {
    return {
        "SELECT FORGVEG.FTERTEK * FORGVEG.FAKTOR FORINT, FORGVEG.ERTEK * FORGVEG.FAKTOR DEVERTEK,",
        "  FORGVEG.SZAZALEK, FORGVEG.AFASZORZO, SZ_BESZKTG.NEV",
        "FROM FORGVEG JOIN SZ_BESZKTG ON SZ_BESZKTG.KOD = FORGVEG.KOD",
        "WHERE " + DocKeyCondition(key, "FORGVEG.")};
}

std::vector<std::string> DeliveryNoteDocTypeSql() {
    return {"SELECT VEGSZOVEG, TARTOZIK FROM SZ_BIZTIP WHERE KOD = :tipus"};
}

std::vector<std::string> DeliveryNoteCustomerSql() {
    return {"SELECT IRSZAM, VAROS, UTCA, SZIRSZAM, SZVAROS, SZUTCA FROM UGYFEL WHERE KOD = :kod"};
}

std::vector<std::string> CustomerSiteSql() {
    return {"SELECT * FROM UGYFELTH WHERE UGYFELKOD = :ugyfelkod AND KOD = :kod"};
}

// The type is fixed to 'EBR', so this statement takes no parameter.
std::vector<std::string> CashDiscountCaptionSql() {
    return {"SELECT VEZERLO.MEGNEVEZES FROM VEZERLO, SZ_BIZTIP",
            "WHERE SZ_BIZTIP.KOD = 'EBR' AND VEZERLO.MODUL = SZ_BIZTIP.SORSZAM",
            "AND VEZERLO.MEZO = 'SCONTO'"};
}

// The town alone decides whether the mailing address counts: one with a street but no town is
// passed over. A given site wins even when its fields are empty, and the document's address is
// returned unchecked.
PostalAddress DeliveryAddressOf(const std::optional<PostalAddress>& site,
                                const PostalAddress& mailing, const PostalAddress& document) {
    if (site) return *site;
    if (!mailing.town.empty()) return mailing;
    return document;
}

std::vector<std::string> DeliveryAddressLines(const PostalAddress& address) {
    return {address.postalCode + ", " + address.town, address.street};
}

// For 2 percent of 1234 at 0 decimals, 24.68 rounds to 25, giving a discount of -25 and a total of
// 1209. The total uses the rounded discount, so it agrees with the printed figures.
CashDiscount CashDiscountOf(double percent, long double grossTotal, int decimals) {
    const double rounded =
        core::RoundDecimals(decimals, static_cast<double>(percent * grossTotal / 100));
    // No discount stays 0, not a "-0" on the sheet.
    const long double discount = rounded == 0 ? 0 : -static_cast<long double>(rounded);
    return {discount, grossTotal + discount};
}

// Surrounding spaces are ignored but letter case is not: "huf" would count as a foreign currency.
bool IsDeliveryNoteCurrency(std::string_view currency) {
    const std::string code = text::trim(currency);
    return !code.empty() && code != "HUF" && code != "FT";
}

double DeliveryNoteRate(double storedRate) {
    return storedRate == 0 ? 1 : storedRate;
}

// Text comparison follows the calendar only if both dates share one year-first, zero-padded
// format. Equal dates and an empty deadline give false.
bool ShowsPaymentDeadline(std::string_view deadline, std::string_view issueDate) {
    return deadline > issueDate;
}

// An empty payment method is not "0" and therefore prints.
bool ShowsPaymentMethod(std::string_view payMode) {
    return text::trim(payMode) != "0";
}

bool ShowsBaseNoteNumber(std::string_view docType, std::string_view stornoMark) {
    return docType == "VBS" || stornoMark == "S";
}

// The fax number itself is not returned, just whether to show it; the web address comes back
// trimmed in the caption.
FaxLine FaxLineOf(std::string_view fax, std::string_view web) {
    if (!text::trim(fax).empty()) return {true, true, "Fax:"};
    const std::string site = text::trim(web);
    if (!site.empty()) return {false, true, site};
    return {false, false, "Fax:"};
}

EndValueBlock EndValueBlockOf(double cashDiscountPercent, std::string_view cashDiscountCaption,
                              long double grossTotal, const std::vector<EndValueItemRow>& items,
                              std::string_view cashMask, std::string_view itemMask) {
    EndValueBlock block;
    // Each call adds one entry to all four columns, empty where nothing prints. Equal lengths keep
    // an index on the same row across the columns.
    auto row = [&block](std::string name, std::string net, std::string vat, std::string gross) {
        block.names.push_back(std::move(name));
        block.nets.push_back(std::move(net));
        block.vats.push_back(std::move(vat));
        block.grosses.push_back(std::move(gross));
    };
    const std::string mask(cashMask), forints(itemMask);
    if (cashDiscountPercent > 0) {
        const CashDiscount cash = CashDiscountOf(cashDiscountPercent, grossTotal);
        row(std::string(cashDiscountCaption) + "  -" +
                text::formatFloat("##.##", cashDiscountPercent) + " %",
            {}, {}, text::formatFloat(mask, static_cast<double>(cash.discount)));
        // This total covers the gross passed in less the discount; the items listed below are not
        // part of it.
        row("Végösszesen", {}, {}, text::formatFloat(mask, static_cast<double>(cash.total)));
    }
    for (const EndValueItemRow& item : items) {
        std::string name = item.name;
        if (item.percent != 0) name += " " + text::formatFloat("###.##%", item.percent);
        // VAT and gross are worked from the unrounded forints and rounded by the mask alone.
        row(std::move(name), text::formatFloat(forints, item.forint),
            text::formatFloat(forints, item.forint * item.vatRate),
            text::formatFloat(forints, item.forint * (1 + item.vatRate)));
    }
    return block;
}

PrintedAmounts& PrintedAmounts::operator+=(const PrintedAmounts& other) {
    net += other.net;
    vat += other.vat;
    gross += other.gross;
    return *this;
}

namespace {

std::string amountText(double amount, int decimals, const std::string& mask) {
    // A sum of rounded amounts carries the binary residue of its additions; a "-0" would
    // print for an amount that is none.
    const double rounded = core::RoundDecimals(decimals, amount);
    return text::formatFloat(mask, rounded == 0 ? 0 : rounded);
}

}  // namespace

std::string AmountPrinting::text(double amount) const {
    return amountText(amount, decimals, mask);
}

// An empty gross mask means the gross column prints like the others.
std::string AmountPrinting::grossText(double amount) const {
    return amountText(amount, decimals, grossMask.empty() ? mask : grossMask);
}

namespace {

// VAT is taken on the net already rounded. At 0 decimals and a rate of 0.27, a net of 99.6 becomes
// 100, its VAT 27 and the gross 127; rounding the raw gross of 126.492 would print 126, which does
// not match its parts.
PrintedAmounts printedOf(double net, double vatRate, int decimals) {
    PrintedAmounts amounts;
    amounts.net = core::RoundDecimals(decimals, net);
    amounts.vat = core::RoundDecimals(decimals, amounts.net * vatRate);
    amounts.gross = amounts.net + amounts.vat;
    return amounts;
}

}  // namespace

// The header discount matters in a currency only; in forints NETTOAR is returned as stored. A
// column absent from the dataset is treated like a null one.
double PrintedNetPrice(const db::Dataset& line, double headerDiscountPct,
                       const AmountPrinting& printing) {
    const auto number = [&line](const char* column) {
        const db::Field* f = line.FindField(column);
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    if (!printing.currency) return number("NETTOAR");
    return core::CurrencyNetPrice(number("INPUTAR"), number("ENGEDMENY"), headerDiscountPct);
}

// A rate of 0 gives the price without VAT.
std::string UnitPriceText(double netPrice, double vatRate, std::string_view mask) {
    return text::formatFloat(mask, netPrice * (1 + vatRate));
}

PrintedAmounts LineAmountsOf(double quantity, double netPrice, double vatRate, int forintDecimals,
                             const AmountPrinting& printing) {
    if (printing.currency) {
        const LineAmounts line = PrintedLineAmounts(quantity, netPrice, vatRate, printing.decimals);
        return {line.net, line.vat, line.gross};
    }
    // The line as it is stored: its net and VAT rounded to the document's forint decimals.
    const double net = core::RoundDecimals(forintDecimals, quantity * netPrice);
    // VAT comes from the net at forint decimals, before the printing decimals apply. With 2 forint
    // decimals, 0 printed ones and a rate of 0.27, a net of 10.40 has VAT 2.81, so the line prints
    // 10, 3 and 13.
    const double vat = core::RoundDecimals(forintDecimals, net * vatRate);
    PrintedAmounts amounts;
    amounts.net = core::RoundDecimals(printing.decimals, net);
    amounts.vat = core::RoundDecimals(printing.decimals, vat);
    amounts.gross = amounts.net + amounts.vat;
    return amounts;
}

PrintedAmounts EndValueItemAmountsOf(const EndValueItemRow& item, const AmountPrinting& printing) {
    double net = item.forint;
    // The rate must not be 0 here; DeliveryNoteRate turns a stored 0 into 1. Without a currency
    // value, 4000 forints at a rate of 400 become 10.
    if (printing.currency) net = item.value ? *item.value : item.forint / printing.rate;
    return printedOf(net, item.vatRate, printing.decimals);
}

// Items must be summed before the discount, which is taken on the combined gross. Goods of 1000 +
// 270 = 1270 and an item of 100 + 27 = 127 make 1397; 2 percent at 0 decimals is 28, leaving 1369
// to pay.
TotalsBlock TotalsBlockOf(const std::optional<PrintedAmounts>& goods,
                          const std::vector<EndValueItemRow>& items, double cashDiscountPercent,
                          std::string_view cashDiscountCaption, const AmountPrinting& printing) {
    TotalsBlock block;
    EndValueBlock& rows = block.rows;
    auto row = [&rows](std::string name, std::string net, std::string vat, std::string gross) {
        rows.names.push_back(std::move(name));
        rows.nets.push_back(std::move(net));
        rows.vats.push_back(std::move(vat));
        rows.grosses.push_back(std::move(gross));
    };
    // Without goods the sum starts at zero, so the grand total is that of the items.
    PrintedAmounts total = goods.value_or(PrintedAmounts{});
    for (const EndValueItemRow& item : items) {
        const PrintedAmounts amounts = EndValueItemAmountsOf(item, printing);
        std::string name = item.name;
        if (item.percent != 0) name += " " + text::formatFloat("###.##%", item.percent);
        row(std::move(name), printing.text(amounts.net), printing.text(amounts.vat),
            printing.grossText(amounts.gross));
        total += amounts;
    }
    const bool cashDiscount = goods && cashDiscountPercent > 0;
    if (cashDiscount) {
        const CashDiscount cash =
            CashDiscountOf(cashDiscountPercent, total.gross, printing.decimals);
        row(std::string(cashDiscountCaption) + "  -" +
                text::formatFloat("##.##", cashDiscountPercent) + " %",
            {}, {}, printing.grossText(static_cast<double>(cash.discount)));
        // Net and VAT in the grand total stay at their values before the discount; only the gross
        // is reduced.
        total.gross += static_cast<double>(cash.discount);
    }
    // Goods with neither items nor a discount give no rows, yet the grand total is still set to
    // the goods amounts.
    if (goods && !rows.names.empty()) {
        // After a cash discount on the gross the net and the VAT no longer add up to it.
        row("Végösszesen", cashDiscount ? "" : printing.text(total.net),
            cashDiscount ? "" : printing.text(total.vat), printing.grossText(total.gross));
    }
    block.grandTotal = total;
    return block;
}

// Empty entries still produce a line break, which keeps the rows level when the columns are
// printed side by side. The last line is ended too, and an empty list gives an empty text.
std::string BlockText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace zerib::printing
