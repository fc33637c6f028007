#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/docentry.h"
#include "core/worktable.h"
#include "exchange/ntax.h"
#include "exchange/qexport.h"

namespace zerib::core {
class Td;
}

// The hand-over of a period's invoices to the Kontír bookkeeping program: the selection per
// journal code into a per-user work table, and the two files Kontír reads, a caret-tagged text
// file (one record per document) and an XML file (one element per document with one posting
// per journal code). The documents handed over are marked with the run's hand-over number.
// With the cash tick the same pair of files carries the cash-desk settlement rows instead, and
// the vouchers are marked.
namespace zerib::exchange {

inline constexpr const char* KontirNothingText = "Nincs átadandó számla.";
inline constexpr const char* KontirListQuestion = "Kilistázza az átadott bizonylatokat ?";
inline constexpr const char* KontirInvoicePrefix = "DROVIK_SZAMLA_";
inline constexpr const char* KontirCashPrefix = "DROVIK_PENZTAR_";
inline constexpr const char* KontirWorkTablePrefix = "TMP_NTAX_";

// The journal codes of a run: invoice codes, or cash codes with the cash tick.
inline constexpr const char* kontir_q_codes =
    "SELECT KOD, FELTETEL FROM SZ_NTAXKOD WHERE NTAXATAD = :NTAXATAD";
// One row per code and document version; the code's condition and the filters follow.
inline const std::string kontir_q_invoices =
    "SELECT CAST(:NAPLOKOD AS VARCHAR(2)), FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT, FORGFEJ.TIPUS, "
    "FORGFEJ.BIZONYLAT, FORGFEJ.VERZIO, FORGFEJ.FIZMOD, 'X', FORGFEJ.UGYFELKOD, "
    "FORGFEJ.TELJKELT, FORGFEJ.BRUTTOFT, FORGFEJ.BRUTTO FROM FORGFEJ WHERE " +
    core::StoredVersionCondition("FORGFEJ");
// The end-value items of the active versions, one row per document version; the condition and
// the filters follow, then kontir_q_endvalues_group.
inline const std::string kontir_q_endvalues =
    "SELECT CAST(:NAPLOKOD AS VARCHAR(2)), FORGVEG.TIPUS, FORGVEG.BIZONYLAT, FORGVEG.TIPUS, "
    "FORGVEG.BIZONYLAT, FORGVEG.VERZIO, FORGFEJ.FIZMOD, 'X', FORGFEJ.UGYFELKOD, "
    "FORGFEJ.TELJKELT, SUM(FORGVEG.FTERTEK * FORGVEG.FAKTOR * (1 + FORGVEG.AFASZORZO)), "
    "SUM(FORGVEG.FTERTEK * FORGVEG.FAKTOR * (1 + FORGVEG.AFASZORZO)) "
    "FROM FORGVEG JOIN FORGFEJ ON FORGFEJ.TIPUS = FORGVEG.TIPUS "
    "AND FORGFEJ.BIZONYLAT = FORGVEG.BIZONYLAT AND FORGFEJ.VERZIO = FORGVEG.VERZIO WHERE " +
    core::StoredVersionCondition("FORGFEJ");
inline constexpr const char* kontir_q_endvalues_group =
    " GROUP BY FORGVEG.TIPUS, FORGVEG.BIZONYLAT, FORGVEG.VERZIO, FORGFEJ.FIZMOD, "
    "FORGFEJ.UGYFELKOD, FORGFEJ.TELJKELT";
inline constexpr const char* kontir_endvalues_skip =
    " AND (FORGVEG.ATAD IS NULL OR FORGVEG.ATAD = 0)";
// Cash settlement rows of the receipts and payments whose settled document exists (stored), at
// what moved through the desk (PERTEK, the desk's currency; a euro invoice paid at a forint desk
// moved forints).
inline const std::string kontir_q_cash =
    "SELECT CAST(:NAPLOKOD AS VARCHAR(2)), PENZUGY.PTIPUS, PENZUGY.PBIZONYLAT, PENZUGY.FTIPUS, "
    "PENZUGY.FBIZONYLAT, 1, FORGFEJ.FIZMOD, PENZUGY.PENZTARKOD, PENZUGY.UGYFELKOD, "
    "PENZUGY.TELJKELT, COALESCE(PENZUGY.PERTEK, PENZUGY.ERTEK), "
    "COALESCE(PENZUGY.PERTEK, PENZUGY.ERTEK) FROM PENZUGY JOIN FORGFEJ "
    "ON FORGFEJ.TIPUS = PENZUGY.FTIPUS AND FORGFEJ.BIZONYLAT = PENZUGY.FBIZONYLAT AND " +
    core::StoredVersionCondition("FORGFEJ") + " WHERE PENZUGY.PTIPUS IN ('PP+', 'PP-')";

// The VAT percentage label of a VAT code: an empty code is the default code, "NA" is "0",
// then ",00" ("27" gives "27,00").
std::string VatRateLabel(const core::Td& td, std::string_view vatCode);

// The direction of a posting: -1 for a code whose sign is "-", else +1; reversed for a customer
// return (type "V..."), a return to a supplier ("S..."), a negative net and a cancellation.
// With +1 the debit account is TSZLA, the credit account KSZLA and the VAT side "K".
int KontirPostingSign(std::string_view codeSign, std::string_view docType, double netHuf,
                      std::string_view cancelMark);

// A cash voucher type of a payment ("PP-": its third character is "-"); others are receipts.
bool KontirCashIsPayment(std::string_view voucherType);

// The figures of one cash item in whole forints, without sign.
struct KontirCashFigures {
    double cash = 0;      // the item's own amount
    double invoice = 0;   // the settled document's gross; the cash amount where that is 0
    double posted = 0;    // the text record's amount: the invoice gross within 2 Ft of the cash
                          // amount (cash rounding), else the cash amount
    double rounding = 0;  // a cash rounding difference of 1 or 2 Ft from the desk's side
                          // (positive an income, negative an expense); 0 for none
    bool small = false;   // the invoice gross is below 3 Ft: booked on the small-item accounts
    int sign = 1;         // +1: debit the desk; reversed for a payment, a code signed "-" and
                          // a negative voucher (a cancelling voucher is one of these two)
};
KontirCashFigures KontirCashFiguresOf(std::string_view voucherType, std::string_view codeSign,
                                      double voucherValue, double cashAmount, double settledGross);

// The local time a run stamps its files and headers with; a test fixes it.
using KontirClock = std::function<std::chrono::local_seconds()>;
std::chrono::local_seconds KontirLocalNow();

struct KontirFiles {
    std::string text, xml;  // final paths; empty when the run wrote nothing
    int handOverNumber = 0;
};

// One showing of the export form: the work table lives from the first run to the end of the
// showing, a later run empties it and fills it again.
class KontirExport {
  public:
    explicit KontirExport(core::Td& td);

    // Fills the work table with the rows of the codes (cash codes with cash) and the filters;
    // each statement goes to shown before it runs. Returns the number of rows.
    std::int64_t Select(const NtaxFilters& filters, bool cash,
                        const std::function<void(const std::string&)>& shown = {});
    const std::string& WorkTable() const { return table_.Name(); }

    // Writes the invoice files of the work table into the folder and marks what they hold, all
    // or nothing: the files get their final names only after the marks and the counter are
    // committed. Nothing is written when the hand-over number cannot be drawn.
    KontirFiles WriteInvoices(const std::string& folder, const KontirClock& clock = KontirLocalNow,
                              const ExportProgress& progress = {});
    // The same for a selection of cash items: one record and element per settlement row, a
    // second one for a cash rounding difference of one or two forints, and every row of each
    // voucher handed over marked.
    KontirFiles WriteCash(const std::string& folder, const KontirClock& clock = KontirLocalNow,
                          const ExportProgress& progress = {});

  private:
    core::Td& td_;
    core::ReportWorkTable table_;
    bool skipHandedOver_ = true;  // of the last selection
};

}  // namespace zerib::exchange
