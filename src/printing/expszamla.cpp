/*
 * Prepares the statements, figures and texts of the export and EU invoice. The opened end-value
 * statement goes through ExportEndValueItemsOf into ExportEndValueRowsOf, whose sums
 * ExportTotalText adds to the printed line totals; ExportOwingOf then starts from a printed grand
 * total. Amounts are read back from their printed form along this path, so that the figures on the
 * page add up. The remaining functions choose wording by direction, document type or VAT mark.
 */
#include "printing/expszamla.h"
#include "printing/layoutframe.h"

#include <algorithm>

#include "core/altproc.h"
#include "core/amounts.h"
#include "platform/db/dataset.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"

namespace zerib::printing {

std::vector<std::string> ExpszamlaLinesSql(const DocKey& key, std::string_view order) {
    // One expression serves both DEVIZAAR and DEVIZAERT, so the value is always built on the
    // rounded price: 12.34 less 5 % is 11.723, rounded to 11.72 at two decimals, and times 3 gives
    // 35.16. COALESCE keeps a line without a discount from getting a null price.
    const std::string price =
        "ROUND(ROUND(FORGSOR.INPUTAR, CAST(:kerekdev AS INTEGER))"
        " * (100 - COALESCE(FORGSOR.ENGEDMENY, 0)) / 100, CAST(:kerekdev AS INTEGER))";
    return {"SELECT FORGSOR.ARUKOD, FORGSOR.ARUNEV, FORGSOR.MENNYISEG, FORGSOR.AFAKULCS,",
            "  FORGSOR.NETTOAR, FORGSOR.NETTO, FORGSOR.BRUTTO, FORGSOR.AFASZORZO,",
            "  FORGSOR.ARUNEV2, FORGSOR.EAN, ARU.M_EGYSEG, ARU.NAME, ARU.SZKOD, ARU.KSHNEV,",
            "  ARU.KSHKOD, ARU.EREDET,",
            "  CAST(" + price + " AS DOUBLE PRECISION) DEVIZAAR,",
            "  CAST(" + price + " * FORGSOR.MENNYISEG AS DOUBLE PRECISION) DEVIZAERT",
            LinesWithArticles(),
            "JOIN FORGFEJ ON FORGFEJ.TIPUS = FORGSOR.TIPUS AND FORGFEJ.BIZONYLAT = "
            "FORGSOR.BIZONYLAT",
            "  AND FORGFEJ.VERZIO = FORGSOR.VERZIO",
            LinesWithArticlesWhere(key),
            "ORDER BY " + std::string(order)};
}

std::vector<std::string> ShippingMethodSql() {
    return {"SELECT NEV, NAME FROM SZ_SZALLMOD WHERE KOD = :kod"};
}

std::vector<std::string> ExportPaymentMethodSql() {
    return {"SELECT NEV, NAME FROM SZ_FIZMOD WHERE KOD = :fizmod"};
}

ExportVatBreakdown ExportVatBreakdownOf(const std::vector<ExportVatSum>& sums,
                                        std::string_view creditSign) {
    // Rows are merged before formatting, so each code is rounded once. Codes 27, 5, 27 with nets
    // 100, 50, 20 print 120 and 50, in the order the codes first appear.
    std::vector<ExportVatSum> byCode;
    for (const ExportVatSum& row : sums) {
        auto same = [&row](const ExportVatSum& s) { return s.code == row.code; };
        if (auto found = std::find_if(byCode.begin(), byCode.end(), same); found != byCode.end()) {
            found->net += row.net;
            found->vat += row.vat;
        } else {
            byCode.push_back(row);
        }
    }
    ExportVatBreakdown b;
    for (const ExportVatSum& entry : byCode) {
        AddCaptionRow(b.bases, text::formatFloat("###,###,##0", entry.net));
        AddCaptionRow(b.codes, entry.code + " %");
        AddCaptionRow(b.taxes, text::formatFloat("###,###,##0", entry.vat));
    }
    b.entries = static_cast<int>(byCode.size());
    // Without codes the columns stay empty and take no credit sign.
    if (b.entries > 0) {
        b.bases = SignedText(b.bases, creditSign);
        b.taxes = SignedText(b.taxes, creditSign);
    }
    return b;
}

ExportOwing ExportOwingOf(const std::string& printedGrandTotal, double advance,
                          const std::string& amountMask, double cashDiscount, bool forint) {
    const double gross = core::ParseNumberDef(printedGrandTotal, 0);
    double owing = core::PayableAfterCashDiscount(gross, advance, cashDiscount, forint);
    // This must come before owing is raised to 0. With gross 100, advance 120 and no cash
    // discount, owing is -20 and the discount 0; after the clamp the same formula would give a
    // discount of -20.
    const double discount = gross - advance - owing;
    // Only an advance larger than the claim is cut to 0; a negative total without an advance stays
    // negative.
    if (owing < 0 && advance != 0) owing = 0;
    return {cashDiscount > 0, text::formatFloat(amountMask, -discount),
            text::formatFloat(amountMask, owing)};
}

std::vector<std::string> ExpszamlaEndValueItemsSql(const DocKey& key) {
    return {"SELECT SZ_BESZKTG.NEV, FORGVEG.SZAZALEK, FORGVEG.AFASZORZO,",
            "  CAST(FORGVEG.ERTEK * FORGVEG.FAKTOR AS DOUBLE PRECISION) DEVIZA,",
            "  CAST(FORGVEG.FTERTEK * FORGVEG.FAKTOR AS DOUBLE PRECISION) FORINT",
            "FROM FORGVEG JOIN SZ_BESZKTG ON SZ_BESZKTG.KOD = FORGVEG.KOD",
            "WHERE " + DocKeyCondition(key, "FORGVEG."), "ORDER BY FORGVEG.KOD"};
}

std::vector<ExportEndValueItem> ExportEndValueItemsOf(db::Dataset& rows) {
    std::vector<ExportEndValueItem> items;
    // Starts again from the first row wherever the cursor stands, and leaves it at the end.
    for (rows.First(); !rows.Eof(); rows.Next())
        items.push_back({rows.FieldByName("NEV").AsString(), rows.FieldByName("SZAZALEK").AsFloat(),
                         rows.FieldByName("DEVIZA").AsFloat(), rows.FieldByName("FORINT").AsFloat(),
                         rows.FieldByName("AFASZORZO").AsFloat()});
    return items;
}

ExportEndValueRows ExportEndValueRowsOf(const std::vector<ExportEndValueItem>& items,
                                        const std::string& amountMask,
                                        std::string_view creditSign) {
    ExportEndValueRows rows;
    // Each figure formatted, then read back: the totals add what prints.
    auto add = [creditSign](std::string& column, double& sum, const std::string& mask,
                            double amount) {
        // Two items of 10.004 print as 10.00 each and add 20.00, where the raw sum would round to
        // 20.01. The sum is taken before SignedText, so the credit sign stays out of it.
        const std::string printed = text::formatFloat(mask, amount);
        sum += core::ParseNumberDef(printed, 0);
        AddCaptionRow(column, SignedText(printed, creditSign));
    };
    // Every item adds one row to each of the five columns, so names and amounts stay level.
    for (const ExportEndValueItem& item : items) {
        std::string name = item.name;
        if (item.percent != 0) name += " " + text::formatFloat("###.##%", item.percent);
        AddCaptionRow(rows.names, name);
        add(rows.values, rows.value, amountMask, item.value);
        // The rate is a fraction: a value of 100 at 0.27 gives a gross of 127.
        add(rows.grosses, rows.gross, amountMask, item.value * (1 + item.rate));
        add(rows.forintNets, rows.forintNet, kExportForintMask, item.forint);
        add(rows.forintGrosses, rows.forintGross, kExportForintMask,
            item.forint * (1 + item.rate));
        ++rows.count;
    }
    return rows;
}

std::string ExportTotalText(const std::string& printedLines, double items,
                            const std::string& mask) {
    // The items argument should be the matching sum from ExportEndValueRowsOf: printed lines of
    // 1000.00 and items of 127 give 1127.00 under the mask.
    return text::formatFloat(mask, core::ParseNumberDef(printedLines, 0) + items);
}

std::vector<std::string> ExportMemoLines(std::string_view longText, std::string_view comment,
                                         std::string_view vatMark, bool preview) {
    std::vector<std::string> lines;
    std::string_view rest = longText;
    // Blank lines inside the text are kept, but a line break at its very end adds none: "a", a
    // blank line and "b" give three entries, with or without a closing break.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        // The split is at LF, so the CR of a CR LF pair has to be dropped here or it would stay in
        // the printed line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (!comment.empty()) lines.emplace_back(comment);
    if (ExportCustomerPaysVat(vatMark)) lines.insert(lines.end(), {"", kExportReverseCharge, ""});
    if (preview)
        lines.insert(lines.end(), {"EZ EGY BIZONYLAT NYOMTATÁSI KÉPE. INNEN KINYOMTATVA SEMMILYEN "
                                   "CÉLRA NEM HASZNÁLHATÓ.",
                                   "THIS IS A PRINT PREVIEW. CANNOT BE USED FOR ANY AIM."});
    return lines;
}

bool ExportCustomerPaysVat(std::string_view vatMark) {
    return vatMark == "F";
}

std::string ExportTitle(int bookStockDirection) {
    return bookStockDirection < 0 ? "Számla / INVOICE" : "Visszáru számla / CREDIT NOTE";
}

ExportStornoMarks ExportStornoMarksOf(int bookStockDirection, std::string_view stornoMark) {
    const bool storno = stornoMark == "S";
    // A storno names its base document whatever its direction; a type of direction 1 or more names
    // it too, but without the storno mark.
    if (!storno && bookStockDirection < 1) return {};
    return {true, storno};
}

std::string ExportCopiesLine(std::string_view docType, int copyCount) {
    // The wording follows the type code, unlike ExportTitle, which goes by the stock direction.
    const bool creditNote = docType == "VEK" || docType == "VUK";
    return std::string(creditNote ? "A bizonylat " : "A számla ") + std::to_string(copyCount) +
           " példányban készült";
}

std::string ExportArticleName(std::string_view hungarianName, std::string_view englishName) {
    return std::string(englishName.empty() ? hungarianName : englishName);
}

std::string ExportUnitText(std::string_view unit) {
    if (unit == "RAKLAP") return "Palette";
    if (unit == "DB") return "Piece";
    return std::string(unit);
}

std::string ExportPaymentConditions(double gross, double advance, std::string_view name,
                                    std::string_view englishName) {
    // Comes before the name is chosen, so a gross of 0 without an advance gets this sentence too.
    if (gross <= advance) return "Does not claim a financial direction";
    // An English name of blanks counts as missing; trimming is for this test only.
    const std::string english = text::trim(englishName);
    return english.empty() ? std::string(name) : std::string(englishName);
}

}  // namespace zerib::printing
