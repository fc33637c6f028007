#include "documents/bizfellines.h"

#include <cmath>
#include <functional>
#include <initializer_list>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"

namespace zerib::documents {

namespace {

// The line sums of one version in entry that are added up as read: the pieces, the list value
// and the discount in the currency rounded line by line, the weight. The net and the VAT are
// worked out of each line below.
constexpr const char* kSelectEntryLineSums =
    "Select Sum(F.MENNYISEG) COLLI, "
    "Sum(Round(F.INPUTAR, :kerekdev) * F.MENNYISEG) DEVLISTA, "
    "Sum(Round(Round(F.INPUTAR, :kerekdev) * (F.ENGEDMENY / 100), :kerekdev) * F.MENNYISEG) "
    "DEVENG, "
    "Sum(A.BSULY * F.MENNYISEG) BRUTTOSULY "
    "From FORGSOR F Join ARU A on A.KOD = F.ARUKOD "
    "Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = :verzio";

// What the currency amounts of a version's lines with an article are computed from.
constexpr const char* kSelectCurrencyLineFigures =
    "Select F.MENNYISEG, F.INPUTAR, F.ENGEDMENY, F.AFASZORZO From FORGSOR F Join ARU A on "
    "A.KOD = F.ARUKOD Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = "
    ":verzio";

// What the forint amounts of a version's lines with an article are computed from. A line
// written by another path may carry its net and VAT unrounded, so they are not read.
// A line at its invoiced price: the later cost spread onto a receipt's line (PLUSKTG) is none of
// the supplier's invoice, nor of his correction's.
constexpr const char* kSelectForintLineFigures =
    "Select F.MENNYISEG, F.NETTOAR - Coalesce(F.PLUSKTG, 0) As NETTOAR, F.AFASZORZO From FORGSOR "
    "F Join ARU A on A.KOD = F.ARUKOD Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and "
    "F.VERZIO = :verzio";

// Both of the above of a version's lines, read once where both sums are wanted.
constexpr const char* kSelectLineFigures =
    "Select F.MENNYISEG, F.INPUTAR, F.ENGEDMENY, F.NETTOAR - Coalesce(F.PLUSKTG, 0) As NETTOAR, "
    "F.AFASZORZO From FORGSOR F Join ARU A on A.KOD = F.ARUKOD Where F.TIPUS = :tipus and "
    "F.BIZONYLAT = :bizonylat and F.VERZIO = :verzio";

constexpr const char* kSelectHeaderDecimals =
    "Select KEREKNETTO From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio";

constexpr const char* kSelectEndItems =
    "Select FTERTEK, ERTEK, FAKTOR, AFASZORZO "
    "From FORGVEG Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";

void bindKey(db::Statement& s, const EntryKey& key) {
    s.setParam("tipus", key.tipus);
    s.setParam("bizonylat", key.bizonylat);
    s.setParam("verzio", key.verzio);
}

double number(const db::Statement& s, const char* column) {
    const db::Value& v = s.value(column);
    return v.isNull() ? 0.0 : v.asDouble();
}

double fieldNumber(const db::Dataset& line, const char* name) {
    const db::Field* field = line.FindField(name);
    return field ? field->AsFloat() : 0.0;
}

void setNumber(db::Dataset& line, const char* name, double value) {
    db::Field* field = line.FindField(name);
    if (field && (field->IsNull() || field->AsFloat() != value)) field->SetAsFloat(value);
}

}  // namespace

int NewLineNumber(int& LineCounter, int InsertLineNo) {
    if (InsertLineNo != 0) return InsertLineNo;
    return ++LineCounter * 10;
}

std::optional<int> InsertLineNumber(int currentLine, std::optional<int> nextLine) {
    if (!nextLine) return 0;
    const int number = currentLine + 1;
    if (number >= *nextLine) return std::nullopt;
    return number;
}

std::string ArticleQuantityRefusal(std::string_view code, std::string_view aktiv,
                                   std::string_view tizedes, double quantity) {
    const std::string article(code);
    if (tizedes != "I" && quantity != static_cast<double>(core::RoundHalfAway(quantity)))
        return "A cikket: " + article + " nem lehet tört mennyiségben megadni";
    if (aktiv == "N") return "A cikk: " + article + " nem aktív";
    return {};
}

bool FreeOfChargeRefused(const DocType& type, double listPrice) {
    return (type.customerSide() || type.KOD == "MB-") && core::RoundDecimals(3, listPrice) == 0;
}

QuantityVerdict CheckLineQuantity(const QuantityCheck& check) {
    if (check.articleActive == "K" && (check.docType == "EBA" || check.docType == "EBR") &&
        !check.hasFreeStock)
        return {"A cikk: " + check.code + " kifutó cikk és nincs szabad készlete.", true};
    if (check.quantity <= 0 && !check.correction) return {"Adja meg a mennyiséget!", true};
    if (check.freeStock + check.counted < check.quantity && !check.negativeAllowed)
        return {{}, true};
    return {};
}

LinePrices ReadLinePrices(const db::Dataset& line) {
    LinePrices p;
    p.INPUTAR = fieldNumber(line, "INPUTAR");
    p.ENGEDMENY = fieldNumber(line, "ENGEDMENY");
    p.ENGERT = fieldNumber(line, "ENGERT");
    p.NETTOAR = fieldNumber(line, "NETTOAR");
    p.BRUTTOAR = fieldNumber(line, "BRUTTOAR");
    p.ENGAR = fieldNumber(line, "ENGAR");
    p.MENNYISEG = fieldNumber(line, "MENNYISEG");
    p.AFASZORZO = fieldNumber(line, "AFASZORZO");
    p.NETTO = fieldNumber(line, "NETTO");
    p.AFA = fieldNumber(line, "AFA");
    p.BRUTTO = fieldNumber(line, "BRUTTO");
    if (const db::Field* code = line.FindField("AFAKULCS")) p.AFAKULCS = code->AsString();
    return p;
}

void WriteLinePrices(db::Dataset& line, const LinePrices& p) {
    setNumber(line, "INPUTAR", p.INPUTAR);
    setNumber(line, "ENGEDMENY", p.ENGEDMENY);
    setNumber(line, "ENGERT", p.ENGERT);
    setNumber(line, "NETTOAR", p.NETTOAR);
    setNumber(line, "BRUTTOAR", p.BRUTTOAR);
    setNumber(line, "ENGAR", p.ENGAR);
    setNumber(line, "AFASZORZO", p.AFASZORZO);
    setNumber(line, "NETTO", p.NETTO);
    setNumber(line, "AFA", p.AFA);
    setNumber(line, "BRUTTO", p.BRUTTO);
    if (db::Field* code = line.FindField("AFAKULCS"); code && code->AsString() != p.AFAKULCS)
        code->SetAsString(p.AFAKULCS);
}

void PriceLine(LinePrices& line, const HeaderPricing& header, bool discountAsAmount) {
    if (header.AFAS != "I") {
        line.AFAKULCS = header.AFAS == "F" ? "FA" : "NA";
        line.AFASZORZO = 0;
    }
    line.INPUTAR = core::RoundDecimals(header.currencyDecimals, line.INPUTAR);
    if (line.INPUTAR == 0) {
        line.ENGEDMENY = 0;
        line.ENGERT = 0;
    }
    const double docShare = 1 - header.E2 / 100;
    if (discountAsAmount && line.ENGERT != 0) {
        line.NETTOAR =
            core::RoundDecimals(header.K, header.R * (line.INPUTAR - line.ENGERT) * docShare);
        // The percent is the amount's own, not a whole one: the currency net, the discount
        // totals, the printed line and the data files all work the line's price out of the list
        // price and the percent, and must come to the net priced here.
        if (line.INPUTAR != 0)
            line.ENGEDMENY = core::RoundDecimals(10, line.ENGERT / line.INPUTAR * 100);
    } else {
        line.NETTOAR = core::RoundDecimals(
            header.K, header.R * line.INPUTAR * (1 - line.ENGEDMENY / 100) * docShare);
        // The amount at the list price's own decimals, not in whole units: a line posted again
        // with its discount read as an amount keeps its price (a euro line's 12.5 % of 10 is
        // 1.25, not 1).
        line.ENGERT =
            core::RoundDecimals(header.currencyDecimals, line.INPUTAR * line.ENGEDMENY / 100);
    }
    line.BRUTTOAR = line.NETTOAR * (1 + line.AFASZORZO);
}

void ComputeLineAmounts(LinePrices& line, const HeaderPricing& header) {
    const core::LineAmounts a =
        core::ForintLineAmounts(line.MENNYISEG, line.NETTOAR, line.AFASZORZO, header.K);
    line.NETTO = a.net;
    line.AFA = a.vat;
    line.BRUTTO = line.NETTO + line.AFA;
    line.ENGAR = line.INPUTAR * (100 - line.ENGEDMENY) / 100 * (100 - header.E2) / 100;
}

std::optional<double> ListPriceFromGross(double gross, double vatRate, double discountPct,
                                         double docDiscountPct) {
    const double divisor = (1 + vatRate) * (1 - discountPct / 100) * (1 - docDiscountPct / 100);
    if (divisor == 0) return std::nullopt;
    return gross / divisor;
}

double GrossFromListPrice(double listPrice, double vatRate, double discountPct,
                          double docDiscountPct) {
    return (1 - discountPct / 100) * listPrice * (1 - docDiscountPct / 100) * (1 + vatRate);
}

namespace {

// The lines' amounts at decimals as core::ForintLineAmounts gives them of each line's quantity
// and the net price netPrice reads of it, added up. The sum of rounded amounts is rounded once
// more only to shed the residue of the binary additions.
struct LineSum {
    int decimals = 0;
    std::function<double(const db::Statement&)> netPrice;
    core::LineAmounts total;
};

double forintNetPrice(const db::Statement& s) {
    return number(s, "NETTOAR");
}

std::function<double(const db::Statement&)> currencyNetPrice(double headerDiscountPct) {
    return [headerDiscountPct](const db::Statement& s) {
        return core::CurrencyNetPrice(number(s, "INPUTAR"), number(s, "ENGEDMENY"),
                                      headerDiscountPct);
    };
}

// Each line of the version the statement reads, into every sum.
void sumLines(core::Td& td, const char* sql, const EntryKey& key,
              std::initializer_list<LineSum*> sums) {
    db::Statement s(td.db1, sql);
    bindKey(s, key);
    s.open();
    while (s.fetch()) {
        const double quantity = number(s, "MENNYISEG"), vatRate = number(s, "AFASZORZO");
        for (LineSum* sum : sums) {
            const core::LineAmounts line =
                core::ForintLineAmounts(quantity, sum->netPrice(s), vatRate, sum->decimals);
            sum->total.net += line.net;
            sum->total.vat += line.vat;
        }
    }
    s.close();
    for (LineSum* sum : sums) {
        sum->total.net = core::RoundDecimals(sum->decimals, sum->total.net);
        sum->total.vat = core::RoundDecimals(sum->decimals, sum->total.vat);
    }
}

}  // namespace

EntryLineSums ReadEntryLineSums(core::Td& td, const EntryKey& key, int currencyDecimals,
                                int hufDecimals) {
    db::Statement s(td.db1, kSelectEntryLineSums);
    bindKey(s, key);
    s.setParam("kerekdev", currencyDecimals);
    s.open();
    EntryLineSums sums;
    if (s.fetch()) {
        sums.COLLI = number(s, "COLLI");
        sums.DEVLISTA = number(s, "DEVLISTA");
        sums.DEVENG = number(s, "DEVENG");
        sums.BRUTTOSULY = number(s, "BRUTTOSULY");
    }
    s.close();
    // The currency net and VAT are the lines' own at the currency's decimals, what the printed
    // lines and the tax lists state, so that what the header asks is their sum to the cent.
    // Both sums come of one read of the lines.
    LineSum currency{currencyDecimals, currencyNetPrice(0)};
    LineSum forints{hufDecimals, forintNetPrice};
    sumLines(td, kSelectLineFigures, key, {&currency, &forints});
    sums.DEVNETTO = currency.total.net;
    sums.DEVAFA = currency.total.vat;
    sums.HUFNETTO = forints.total.net;
    sums.HUFAFA = forints.total.vat;
    return sums;
}

core::LineAmounts ReadForintLineTotals(core::Td& td, const EntryKey& key, int decimals) {
    LineSum forints{decimals, forintNetPrice};
    sumLines(td, kSelectForintLineFigures, key, {&forints});
    return forints.total;
}

core::LineAmounts ReadCurrencyLineTotals(core::Td& td, const EntryKey& key, int decimals,
                                         double headerDiscountPct) {
    LineSum currency{decimals, currencyNetPrice(headerDiscountPct)};
    sumLines(td, kSelectCurrencyLineFigures, key, {&currency});
    return currency.total;
}

int ReadHeaderForintDecimals(core::Td& td, const EntryKey& key) {
    db::Statement s(td.db1, kSelectHeaderDecimals);
    bindKey(s, key);
    s.open();
    const int decimals = s.fetch() ? static_cast<int>(s.value(0).asInteger()) : 0;
    s.close();
    return decimals;
}

EndItemSums ReadEndItemSums(core::Td& td, const EntryKey& key, int decimals, int currencyDecimals) {
    db::Statement s(td.db1, kSelectEndItems);
    bindKey(s, key);
    s.open();
    EndItemSums sums;
    while (s.fetch()) {
        const double factor = number(s, "FAKTOR"), vatRate = number(s, "AFASZORZO");
        const core::LineAmounts item =
            core::ForintLineAmounts(factor, number(s, "FTERTEK"), vatRate, decimals);
        sums.VEGERTEK += item.net;
        sums.VEGERTEKBR += item.net + item.vat;
        const core::LineAmounts typed =
            core::ForintLineAmounts(factor, number(s, "ERTEK"), vatRate, currencyDecimals);
        sums.DEVVEGERTEK += typed.net;
        sums.DEVVEGERTEKBR += typed.net + typed.vat;
    }
    s.close();
    sums.VEGERTEK = core::RoundDecimals(decimals, sums.VEGERTEK);
    sums.VEGERTEKBR = core::RoundDecimals(decimals, sums.VEGERTEKBR);
    sums.DEVVEGERTEK = core::RoundDecimals(currencyDecimals, sums.DEVVEGERTEK);
    sums.DEVVEGERTEKBR = core::RoundDecimals(currencyDecimals, sums.DEVVEGERTEKBR);
    return sums;
}

EntryTotals ComputeEntryTotals(core::Td& td, const EntryLineSums& sums, const EndItemSums& ends,
                               const TotalsHeader& h) {
    EntryTotals t;
    const double docDiscount = sums.DEVNETTO * h.E2 / 100;
    const double vat = h.vat ? 1.0 : 0.0;
    t.DocListTotal = sums.DEVLISTA;
    t.DocDiscountTotal = sums.DEVENG + docDiscount;
    // In the currency to its decimals: a header discount leaves what is asked at the cent.
    t.DocNetTotal = core::RoundDecimals(h.currencyDecimals, sums.DEVNETTO - docDiscount);
    t.DocVatTotal = core::RoundDecimals(h.currencyDecimals, sums.DEVAFA * (100 - h.E2) / 100 * vat);
    t.DocGrossTotal = t.DocNetTotal + t.DocVatTotal;
    t.HufListTotal = t.DocListTotal * h.R;
    t.HufDiscountTotal = t.DocDiscountTotal * h.R;
    t.HufNetTotal = sums.HUFNETTO;
    t.HufVatTotal = core::RoundDecimals(h.vat ? h.K : 0, sums.HUFAFA);
    t.HufGrossTotal = t.HufNetTotal + t.HufVatTotal;
    t.EndItemsNet = ends.VEGERTEK;
    t.EndItemsGross = ends.VEGERTEKBR;
    t.EndItemsDocNet = ends.DEVVEGERTEK;
    t.EndItemsDocGross = ends.DEVVEGERTEKBR;

    // The end-value items (freight, charges, a later discount) are owed in the document's
    // currency as its lines are.
    const bool forint = core::IsForintCurrency(h.currency);
    t.PayableTotal =
        forint ? t.HufGrossTotal + t.EndItemsGross : t.DocGrossTotal + t.EndItemsDocGross;
    if (!TypeInList(AdvanceAndRequestTypes, h.docType)) t.PayableTotal -= h.advance;
    t.PayableTotal = core::RoundForPayment(td, h.date, h.payMode, h.currency, t.PayableTotal);

    t.foreign = !forint;
    if (t.foreign) {
        t.DiscountShown = t.DocDiscountTotal;
    } else {
        t.DocNetTotal = t.HufNetTotal;
        t.DocVatTotal = t.HufVatTotal;
        t.DocGrossTotal = t.DocNetTotal + t.DocVatTotal;
        t.DiscountShown = t.HufDiscountTotal;
    }
    return t;
}

double DocumentGross(const EntryTotals& t) {
    return t.foreign ? t.DocGrossTotal + t.EndItemsDocGross : t.HufGrossTotal + t.EndItemsGross;
}

HeaderForints HeaderForintsOf(const EntryTotals& t) {
    return {t.HufNetTotal + t.EndItemsNet,
            core::RoundDecimals(0, t.HufGrossTotal + t.EndItemsGross)};
}

HeaderForints ReadHeaderForints(core::Td& td, const EntryKey& key) {
    const int decimals = ReadHeaderForintDecimals(td, key);
    TotalsHeader h;
    h.K = decimals;
    h.docType = key.tipus;
    h.date = core::TodayText();
    return HeaderForintsOf(ComputeEntryTotals(td, ReadEntryLineSums(td, key, 2, decimals),
                                              ReadEndItemSums(td, key, decimals), h));
}

bool MonthlyCashOverLimit(double monthCash, double payable, int limit) {
    return monthCash + payable > limit;
}

std::string LineSearchFilter(std::string_view typed) {
    std::string quoted;
    for (const char c : typed) {
        quoted += c;
        if (c == '\'') quoted += c;
    }
    return "ARUKOD='" + quoted + "*'";
}

void DeleteLineComment(core::Td& td, const EntryKey& key, int line) {
    if (!td.HasLineComments) return;
    db::Statement s(td.db1, kDeleteLineComment);
    bindKey(s, key);
    s.setParam("tetelsor", line);
    s.execute();
}

void StoreLineComment(core::Td& td, const EntryKey& key, int line, const std::string& article,
                      const std::string& comment) {
    db::Statement s(td.db1, kStoreLineComment);
    bindKey(s, key);
    s.setParam("tetelsor", line);
    s.setParam("arukod", article);
    s.setParam("komment", comment);
    s.execute();
}

}  // namespace zerib::documents
