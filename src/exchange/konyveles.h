#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/worktable.h"

#include "exchange/qexport.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// The hand-over of a period to the bookkeeping program that reads the KONYVELES workbook: five
// sheets, "Vevő" (customer and advance invoices with their VAT rows), "Szállitó" (supplier and
// cost invoices with their VAT rows), "Bank", "Pénztár" and "Ügyfél". Every row carries its
// accounts from the journal codes (SZ_NTAXKOD), whose NAPLOJEL names the part they feed.
namespace zerib::exchange {

inline constexpr const char* KonyvelesNothingText = "Nincs küldendő adat.";
inline constexpr const char* KonyvelesSheetNames[] = {"Vevő", "Szállitó", "Bank", "Pénztár",
                                                      "Ügyfél"};
inline constexpr const char* KonyvelesFilePrefix = "konyveles_";

// The settings of a run, as the form holds them.
struct KonyvelesSettings {
    std::string folder;           // e_hova, its text as the prefix of the file name
    std::string from, to;         // e_tol, e_ig: applied as typed, empty ones too
    bool skipHandedOver = true;   // CB_kihagy
    std::string standardVatCode;  // the standard code of the period
    int sheetRowLimit = 0;        // rows a sheet holds with its header; 0: the format's
};

// The codes of one kind (NAPLOJEL) as alternatives: each "(K.KOD = code [AND (FELTETEL)]
// [AND F.DEVIZANEM = currency])", the values bound under the given prefix, joined by OR in one
// pair of parentheses. Empty when the kind has no code. Without the code test (the partner
// sheet), a code with neither condition nor currency matches every header.
struct KonyvelesAlternatives {
    std::string sql;
    std::vector<std::pair<std::string, std::string>> params;
};
KonyvelesAlternatives KonyvelesCodeAlternatives(core::Td& td, const std::string& kind,
                                                const std::string& paramPrefix,
                                                bool withCodeTest = true);

// The five statements of a run, opened: q_vntVevo, q_vntszallito, q_vntbank, q_vntpenztar,
// q_vntugyfel. A condition text that is no valid SQL raises the database's error here, before
// anything is marked.
struct KonyvelesQueries {
    std::unique_ptr<db::Query> vevo, szallito, bank, penztar, ugyfel;
    // The period's documents' VAT per rate (core::ReadDocumentAmounts) the customer sheet's VAT
    // rows read.
    std::unique_ptr<core::ReportWorkTable> rates;
    KonyvelesQueries();
    ~KonyvelesQueries();
    KonyvelesQueries(KonyvelesQueries&&) noexcept;
    std::vector<db::Dataset*> all() const;
};
KonyvelesQueries KonyvelesLekerdezesek(core::Td& td, const KonyvelesSettings& settings);

struct KonyvelesResult {
    std::string file;  // the workbook written; empty when there was nothing to hand over
    int handOverNumber = 0;
    int rows = 0;  // rows of the four item sheets
};

// The run: the queries; nothing to hand over gives an empty result. Otherwise the workbook
// "konyveles_" + CEG.KOD + "_" + n + ".xlsx" is written under a temporary name, the
// "PNTAXATAD" number n and the marks (the active version of every invoice row, every
// settlement row of the bank and cash vouchers) in one transaction, and then the workbook gets
// its name: a failed save leaves nothing marked.
KonyvelesResult KonyvelesAtadas(core::Td& td, const KonyvelesSettings& settings,
                                const ExportProgress& progress = {});

}  // namespace zerib::exchange
