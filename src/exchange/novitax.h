#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/docentry.h"
#include "core/worktable.h"
#include "exchange/ntax.h"
#include "exchange/qexport.h"

namespace zerib::core {
class Td;
}

// The hand-over of a period's invoices to the NOVITAX bookkeeping program: two fixed-width
// files in the export folder, PARTNER.TXT (one line per partner) and SZAMLA.TXT (per journal
// code and document a header line and its posting lines). Every partner must carry the
// program's partner number (UGYFEL.KONYVKOD); while one does not, nothing is written.
namespace zerib::exchange {

inline constexpr const char* NovitaxPartnerFile = "PARTNER.TXT";
inline constexpr const char* NovitaxInvoiceFile = "SZAMLA.TXT";
inline constexpr const char* NovitaxMissingNumbersText =
    " Néhány ugyfélnek nincs kitöltve az NTAX ügyfélkódja.\nAz adatexport nem folytatható !";
inline constexpr const char* NovitaxListMissingQuestion =
    "Kilistázzam az NTAX ügyfélkód nélküli partnereket ?";
// The handling-cost postings' credit account and text.
inline constexpr const char* NovitaxHandlingAccount = "9151";
inline constexpr const char* NovitaxHandlingText = "Kezelési költség";
inline constexpr const char* NovitaxHandlingCode = "KK";

// Line widths in bytes of the written (Windows-1250) files.
inline constexpr int NovitaxPartnerWidth = 230;
inline constexpr int NovitaxHeaderWidth = 141;
inline constexpr int NovitaxPostingWidth = 117;

// The selection of one journal code: the active versions, temporary "TR" numbers left out;
// the code's condition and the filters follow.
inline const std::string novitax_q_select =
    "SELECT CAST(:NAPLOKOD AS VARCHAR(2)), FORGFEJ.TIPUS, FORGFEJ.BIZONYLAT, FORGFEJ.VERZIO, "
    "FORGFEJ.UGYFELKOD FROM FORGFEJ WHERE " +
    core::StoredVersionCondition("FORGFEJ");

// The message that closes a run.
std::string NovitaxDoneText(int documents, int partners);

// The direction of a document row: -1 when the document takes a sale back (taken: its
// core::DocumentAmounts effect before its cancellation, negative for a return or a credit note
// whatever its journal code) or the code's sign is "-" (either alone), else +1; reversed for a
// cancellation.
int NovitaxSign(std::string_view codeSign, double taken, std::string_view cancelMark);

// What a run ended with.
struct NovitaxResult {
    enum class Outcome {
        Nothing,         // nothing selected: "Nincs átadandó számla."
        MissingNumbers,  // partners without KONYVKOD: nothing written, nothing marked
        NoHandOver,      // the hand-over number could not be drawn: nothing written
        Written
    };
    Outcome outcome = Outcome::Nothing;
    int documents = 0;  // work-table rows handed over
    int partners = 0;   // lines of PARTNER.TXT
};

// One run's work table, made new by each run and dropped by Finish (or, after a failure, by
// the next run or the end of the session).
class NovitaxExport {
  public:
    explicit NovitaxExport(core::Td& td);
    ~NovitaxExport();

    // Selects, checks the partners and, when every partner has its number, writes both files
    // under temporary names, draws the hand-over number and marks every row's document version
    // in one transaction; the files get their final names after the commit, so a failed run
    // leaves the previous files and no mark.
    NovitaxResult Run(const std::string& folder, const NtaxFilters& filters,
                      const ExportProgress& progress = {});

    // The partners without number (UGYFELKOD, NEV by name), for the list of a stopped run.
    std::vector<std::string> MissingPartnerLines() const;
    // The documents handed over with their headers' gross values (NAPLOKOD, TIPUS, BIZONYLAT,
    // UGYFELKOD, BRUTTOFT, BRUTTO, NEV), rows without a partner row left out.
    std::vector<std::string> HandedOverLines() const;

    // Drops the run's work table; an error is ignored and the table then stays on the session's
    // list.
    void Finish();
    const std::string& WorkTable() const;

  private:
    core::Td& td_;
    std::unique_ptr<core::ReportWorkTable> table_;
};

}  // namespace zerib::exchange
