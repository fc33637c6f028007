#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/szamla.h"
#include "printing/szamlad.h"

namespace zerib::core {
class Td;
}

// The rules of the bilingual export and EU invoice of the DROVIK and HWRT editions (EEK, VEK,
// EUK, VUK) that need no drawing: its statements, the amount mask, the amount owed, the VAT
// breakdown in runs of one code, the copy marks, the titles and the notes with the serial
// numbers. Every statement reads the printed version (:tipus, :bizonylat, :verzio).
namespace zerib::printing {

// The lines with their articles, in forints and in the document currency, by customs code.
inline constexpr const char* kExporta2LinesSql =
    "SELECT FORGSOR.ARUKOD, FORGSOR.ARUNEV, FORGSOR.ARUNEV2, FORGSOR.MENNYISEG,"
    " FORGSOR.AFAKULCS, FORGSOR.AFASZORZO, FORGSOR.EAN, FORGSOR.NETTOAR,"
    " CAST(FORGSOR.NETTOAR * FORGSOR.MENNYISEG AS DOUBLE PRECISION) NETTO,"
    " CAST(FORGSOR.NETTOAR * FORGSOR.MENNYISEG * (1 + FORGSOR.AFASZORZO)"
    "   AS DOUBLE PRECISION) BRUTTO,"
    " CAST(FORGSOR.NETTOAR / NULLIF(FORGFEJ.ARFOLYAM, 0) AS DOUBLE PRECISION) DEVIZAAR,"
    " CAST(FORGSOR.NETTOAR * FORGSOR.MENNYISEG / NULLIF(FORGFEJ.ARFOLYAM, 0)"
    "   AS DOUBLE PRECISION) DEVIZAERT,"
    " CAST(FORGSOR.NETTOAR * FORGSOR.MENNYISEG / NULLIF(FORGFEJ.ARFOLYAM, 0)"
    "   * (1 + FORGSOR.AFASZORZO) AS DOUBLE PRECISION) AFASDEVIZA,"
    " ARU.M_EGYSEG, ARU.NAME, ARU.KSHNEV, ARU.KSHKOD, ARU.EREDET"
    " FROM FORGSOR JOIN ARU ON ARU.KOD = FORGSOR.ARUKOD"
    " JOIN FORGFEJ ON FORGFEJ.TIPUS = FORGSOR.TIPUS AND FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT"
    "  AND FORGFEJ.VERZIO = FORGSOR.VERZIO"
    " WHERE FORGSOR.TIPUS = :tipus AND FORGSOR.BIZONYLAT = :bizonylat"
    "  AND FORGSOR.VERZIO = :verzio"
    " order by ARU.KSHKOD,FORGSOR.ARUKOD";

// Forint VAT sums of the lines and the end items, smallest net first. UNION ALL, so a line
// group and an end-item group of equal figures stay two rows. The advance deducted joins them
// per rate (Exporta2RowsWithAdvance).
inline constexpr const char* kExporta2VatSumsSql =
    "SELECT CAST(SUM(MENNYISEG * NETTOAR) AS DOUBLE PRECISION) SUMNETTO,"
    " CAST(SUM(MENNYISEG * NETTOAR * AFASZORZO) AS DOUBLE PRECISION) SUMAFA,"
    " CAST(SUM(MENNYISEG * NETTOAR * (1 + AFASZORZO)) AS DOUBLE PRECISION) SUMBRUTTO,"
    " AFAKULCS, CAST(AFASZORZO AS DOUBLE PRECISION) AFASZORZO"
    " FROM FORGSOR WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio"
    " GROUP BY AFAKULCS, AFASZORZO"
    " UNION ALL"
    " SELECT CAST(SUM(FTERTEK * FAKTOR) AS DOUBLE PRECISION),"
    " CAST(SUM(FTERTEK * FAKTOR * AFASZORZO) AS DOUBLE PRECISION),"
    " CAST(SUM(FTERTEK * FAKTOR * (1 + AFASZORZO)) AS DOUBLE PRECISION),"
    " AFAKULCS, CAST(AFASZORZO AS DOUBLE PRECISION)"
    " FROM FORGVEG WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio"
    " GROUP BY AFAKULCS, AFASZORZO"
    " ORDER BY 1";

// The payment method's name (:fizmod).
inline constexpr const char* kExporta2PaymentMethodSql =
    "SELECT NEV FROM SZ_FIZMOD WHERE KOD = :fizmod";

// The stored program version from which a document keeps its serial numbers for this layout.
inline constexpr const char* kExporta2SerialNumberVersion = "5.6.6.2";
// The one delivery term the layout prints.
inline constexpr const char* kExporta2DeliveryTerm = "FCA Budapest";
inline constexpr const char* kExporta2CustomerPaysVat =
    "Az ÁFÁt a vevő fizeti. The customer is liable to pay VAT.";

// The amounts' mask: 15 digits, a leading zero, thousands; the input decimals of a currency
// document, the net decimals of a forint one.
std::string Exporta2AmountMask(std::string_view currency, int inputDecimals, int netDecimals);

// The amount owed: the printed currency gross less the advance and the cash discount of
// cashDiscount percent as finance takes it off (PayableAfterCashDiscount, whole forints on a
// forint document), never below 0, in the mask. The credit sign goes on afterwards, as on
// every amount.
std::string Exporta2OwedText(double gross, double advance, const std::string& mask,
                             double cashDiscount = 0, bool forint = false);

// One row of the VAT sums.
struct Exporta2VatRow {
    std::string code;
    double net = 0;
    double vat = 0;
};
// The three columns of the breakdown, lines joined by CR LF: one line for each run of rows of
// one code in their order (a code coming back after another makes a line of its own), the
// sums in whole forints and the code with " %".
struct Exporta2Breakdown {
    std::string bases, codes, taxes;
};
Exporta2Breakdown Exporta2BreakdownOf(const std::vector<Exporta2VatRow>& rows);
// The rows of the lines and items with the advance the document deducts (in forints, per rate:
// DeductedAdvanceRates) as a negative row of each of its rates, smallest net first.
std::vector<Exporta2VatRow> Exporta2RowsWithAdvance(std::vector<Exporta2VatRow> rows,
                                                    const std::vector<CurrencyAdvance>& advance);

// The copy marking. With the company's copy-marking switch off none of it prints.
struct Exporta2Copies {
    bool counter = false;   // "Példány:", the counter, "/" and the copies requested
    bool copyMark = false;  // "MÁSOLAT" and "COPY"
    std::string copiesLine;
};
Exporta2Copies Exporta2CopiesOf(bool copyMarking, int previousPrintCount, int copyCount);

// The titles by the type's book-stock direction: an invoice gives goods out.
struct Exporta2Titles {
    std::string hungarian, english;
};
Exporta2Titles Exporta2TitlesOf(int bookStockDirection);

// The notes block: with serial numbers their block, then the non-blank lines of the closing
// text; without them the closing text as it is.
std::vector<std::string> Exporta2NoteLines(const std::vector<SerialNumber>& serialNumbers,
                                           const std::vector<std::string>& endText);

// The article's foreign name when it has one.
std::string Exporta2ArticleName(std::string_view name, std::string_view foreignName);

}  // namespace zerib::printing
