#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

// "ÁRU KIADÁSA": the reserved goods of an active reservation are scanned, their barcodes
// looked up and the serial numbers of serial-numbered articles counted against what the
// document holds. Nothing is written to the database.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// The stored reservations (one still in entry at a desk is none yet) with their serial-numbered
// quantity GYSZDB and their whole quantity SUMDB; the line at ReservationSerialLine holds the
// serial-only condition or nothing.
std::vector<std::string> ReservationDocumentsStatement();
inline constexpr std::size_t ReservationSerialLine = 5;
void SetSerialOnly(std::vector<std::string>& lines, bool serialOnly);

// The lines of one reservation version: parameters bizonylat and verzio.
extern const std::string ReservationLinesSql;
// "Select ARUKOD From ARUEAN Where VONALKOD = :ean"
extern const char* const BarcodeArticlesSql;

// What a barcode resolves to: the one article, or the failure text; unknown is set when no
// article has the code at all.
struct BarcodeLookup {
    std::string article{};
    std::string failure{};
    bool unknown = false;
    bool found() const { return failure.empty(); }
};
BarcodeLookup LookUpBarcode(core::Td& td, const std::string& code);

// A line of the chosen document as the scans see it.
struct ReservedLine {
    std::string article;
    bool serialNumbered = false;
    double quantity = 0;
};

// What the scanning has reached: the article that serial numbers belong to, the one the
// window shows, the accepted serial numbers (their count, and each by its article) and the log.
// A serial number read again, or one more than the document holds of its article, is logged
// and not counted: the count stands for pieces found.
struct ScanState {
    std::string currentArticle;
    std::string shownArticle;
    int accepted = 0;
    std::set<std::pair<std::string, std::string>> serials{};
    std::vector<std::string> log;
};
// "Vonalkódok leolvasása": the counting starts again from none.
void RestartCounting(ScanState& state);

// One scan (the scan field's text): an article's barcode, a serial number of the current
// article, or a combined "code(...)serial" scan.
void ProcessScan(core::Td& td, const std::vector<ReservedLine>& lines, const std::string& scanned,
                 ScanState& state);

// "Befejezés": false when fewer serial numbers were accepted than the document needs.
bool EnoughSerials(int accepted, double needed);
inline constexpr const char* MissingSerialsMessage = "Nem olvasott be minden szükséges vonalkódot.";

}  // namespace zerib::stock
