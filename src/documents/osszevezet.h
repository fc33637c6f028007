#pragma once

#include <functional>
#include <string>

#include "core/docentry.h"

// Closing documents that their returns took back completely: the preparation lists them
// with their returns in a work table of the session, the matching deactivates (or, for
// transfers, only settles) what the table lists.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

// What the opener of the matching sets.
struct MatchingMode {
    std::string DocTypeCode;
    std::string ReturnTypeCode;     // the pair of DocTypeCode in SZ_BIZTIP (KODPARJA)
    std::string MatchedActiveFlag;  // "N": notes and receipts with their lines; "I": transfers
    bool UnsettledOnly = false;     // transfers: unsettled documents only, both sides settled
};

// How a long run reports itself: the number of steps first, then each step.
struct MatchingProgress {
    std::function<void(int total)> start;
    std::function<void()> step;
};

// The statements of the run: only stored documents' versions in force take part (a document or
// a return still in entry, at this desk or another, is neither matched nor counts as returned).
inline const std::string kMatchingLines =
    "Select FORGSOR.BIZONYLAT, FORGSOR.RAKTAR, FORGSOR.ARUKOD, Sum(FORGSOR.MENNYISEG) MENNYISEG "
    "From FORGSOR, FORGFEJ Where FORGSOR.TIPUS = :ptipus And FORGSOR.AKTIV = 'I' AND "
    "FORGFEJ.TIPUS = FORGSOR.TIPUS AND FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT AND FORGFEJ.VERZIO "
    "= FORGSOR.VERZIO AND " +
    core::StoredVersionCondition("FORGFEJ") + " AND FORGFEJ.STORNOJEL = 'N'";
inline constexpr const char* kMatchingUnsettledLine =
    "AND (FORGFEJ.SORS='' or FORGFEJ.SORS IS NULL)";
inline constexpr const char* kMatchingLinesEnd =
    "Group By FORGSOR.BIZONYLAT, FORGSOR.RAKTAR, FORGSOR.ARUKOD Order By FORGSOR.BIZONYLAT";
inline const std::string kReturnedQuantity =
    "Select Sum(FORGSOR.MENNYISEG) MENNYISEG From FORGSOR, FORGFEJ Where FORGSOR.TIPUS = :ptipus "
    "And FORGSOR.RAKTAR = :praktar And FORGSOR.ARUKOD = :parukod And FORGFEJ.TIPUS = "
    "FORGSOR.TIPUS And FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT And FORGFEJ.VERZIO = FORGSOR.VERZIO "
    "And " +
    core::StoredVersionCondition("FORGFEJ") +
    " And FORGFEJ.STORNOJEL = 'N' And FORGFEJ.ALAPBIZSZ = :pbizonylat";
inline constexpr const char* kDeactivateHeader =
    "update FORGFEJ set AKTIV = :aktiv, SORS = :sors where TIPUS = :tipus and BIZONYLAT = "
    ":bizonylat and AKTIV = 'I'";
inline constexpr const char* kDeactivateLines =
    "update FORGSOR set AKTIV = :aktiv where TIPUS = :tipus and BIZONYLAT = :bizonylat";
inline constexpr const char* kStornoOfReturn =
    "Select STORNOBIZ From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and AKTIV = "
    "'I' and STORNOJEL <> 'N' and STORNOBIZ > ''";

// A document type as the form names it: its code and SZ_BIZTIP.NEV.
std::string TypeCaptionOf(core::Td& td, const std::string& code);

// The pair type of the document type ("" when it has none).
std::string ReturnTypeOf(core::Td& td, const std::string& DocTypeCode);

// The SELECT of the work table, for its grid and its listing.
std::string WorkTableSelect(const std::string& WorkTable);

// Lists the fully returned documents of the type with all their returns in the work table,
// made (and put on Td.SessionTempTables) when WorkTable is empty, else emptied first. A
// document is fully returned when, for every article and warehouse, its active lines
// together do not exceed what its valid returns took back. Returns the rows listed.
int PrepareMatching(core::Td& td, const MatchingMode& Mode, std::string& WorkTable,
                    const MatchingProgress& Progress);

// Closes every document the work table lists, in one transaction: a failure leaves every
// row as it was and reaches the caller. Today is the date written into SORS.
void MatchDocuments(core::Td& td, const MatchingMode& Mode, const std::string& WorkTable,
                    const std::string& Today, const MatchingProgress& Progress);

}  // namespace zerib::documents
