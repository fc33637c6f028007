#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/expszamla.h"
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

// The payment method's name (:fizmod).
inline constexpr const char* kExporta2PaymentMethodSql =
    "SELECT NEV FROM SZ_FIZMOD WHERE KOD = :fizmod";

// The stored program version from which a document keeps its serial numbers for this layout.
inline constexpr const char* kExporta2SerialNumberVersion = "5.6.6.2";
// The one delivery term the layout prints.
inline constexpr const char* kExporta2DeliveryTerm = "FCA Budapest";
// The lines are the newer export layout's (ExpszamlaLinesSql) in customs-code order, so that
// each code makes one group.
inline constexpr const char* kExporta2LineOrder = "ARU.KSHKOD, FORGSOR.ARUKOD";

// The amounts' mask: 15 digits, a leading zero, thousands; the currency's decimals
// (RoundingDecimals, as the newer export layout takes them) on a currency document, the net
// decimals of a forint one.
std::string Exporta2AmountMask(std::string_view currency, int currencyDecimals, int netDecimals);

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
