#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/docentry.h"
#include "platform/db/value.h"

// The document search: document versions of FORGFEJ found by any combination of customer,
// document kind, dates, year and numbers or texts, every version (active or superseded)
// listed and, on request, summed. Every value the user typed reaches the database as a bound
// parameter, so an apostrophe in a name or comment is matched as itself; "%" and "_" keep
// their wildcard meaning in the "like" modes.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::reports {

inline constexpr const char* kNyomozCaption = "Nyomozati szakasz";
inline constexpr const char* kNyomozNoCriterion = "Valamilyen keresési feltételt meg kell adni.";
inline constexpr const char* kNyomozCountText = "Összes bizonylat: ";
inline constexpr const char* kNyomozWorkbookDone = " Excel fájl elkészült";
// The two totals' mask.
inline constexpr const char* kNyomozTotalMask = "##,###,###,###";

// The document types offered by side: customer-side and supplier-side types that are neither
// bank nor offsetting types.
inline constexpr const char* kNyomoz_q_types =
    "Select KOD, NEV, VEVOI, SZALLITOI From SZ_BIZTIP Where (VEVOI='I' OR SZALLITOI='I') And "
    "(BANK='N' or BANK is null or BANK='') And (KOMPENZACI='N' or KOMPENZACI is null or "
    "KOMPENZACI='') Order By KOD";
inline constexpr const char* kNyomoz_q_customer =
    "Select KOD, NEV, NEMFIXNEV From UGYFEL Where KOD = :kod";
inline constexpr const char* kNyomozHeaderSelect = "Select * From FORGFEJ Where ";
inline constexpr const char* kNyomozHeaderOrder = " Order By Tipus,Bizonylat,Verzio";
// The lines of the header under the cursor (the header query is their master).
inline constexpr const char* kNyomoz_q_lines =
    "Select * From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "Order By TETELSOR";
// One version's header and lines, for the workbook.
inline constexpr const char* kNyomoz_q_oneHeader =
    "Select * From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
// The documents found summed in their version in force: a superseded version (a document
// stored again, a delivery note its invoice took over) is listed but sums nothing, nor does a
// document still in entry under its temporary number; the stock direction, customer-side types
// negative, cancelled versions (STORNOJEL other than "N") zero.
inline const std::string kNyomozTotalSelect =
    "SELECT SUM(NETTOFT*KESZLIRANY * IIF(B.VEVOI= 'I',-1,1) * IIF(STORNOJEL= 'N',1,0)) NETTOFT, "
    "SUM(BRUTTOFT*KESZLIRANY* IIF(B.VEVOI= 'I',-1,1) * IIF(STORNOJEL= 'N',1,0)) BRUTTOFT "
    "FROM FORGFEJ, SZ_BIZTIP B where B.KOD=TIPUS AND " +
    core::StoredVersionCondition("FORGFEJ") + " AND ";

enum class NyomozSide { Any, Customer, Supplier };
enum class NyomozMatch { Beginning, Exact, Part };

// What the user asked for, as the form's fields hold it.
struct NyomozCriteria {
    std::string CustomerCode{};
    std::string CustomerName{};
    // The customer's name is given per document (UGYFEL.NEMFIXNEV 'I'): the name is searched
    // together with the code.
    bool FreeName = false;
    NyomozSide Side = NyomozSide::Any;
    std::string Types{};  // comma list, "EBN," or "EBN,VBN"
    std::string DateFrom{}, DateTo{}, Year{};
    // The number and text criteria below are ignored.
    bool AllDocuments = false;
    NyomozMatch Match = NyomozMatch::Beginning;
    std::string Number{}, InvoiceNumber{}, BaseNumber{}, Reference{}, Comment{};
};

// The codes of each side, as comma lists with a trailing comma.
struct NyomozTypeLists {
    std::string Customer;
    std::string Supplier;
};
NyomozTypeLists ReadNyomozTypeLists(core::Td& td);

// A customer taken by its code; Found false for an unknown or empty code.
struct NyomozCustomer {
    bool Found = false;
    std::string Code, Name;
    bool FreeName = false;
};
NyomozCustomer FindNyomozCustomer(core::Td& td, const std::string& code);

// Whether the search may run: a side is chosen, or one of type, numbers, reference, customer
// name or code is filled.
bool NyomozHasCriterion(const NyomozCriteria& c);

// The condition text with its named parameters. The criteria are joined by " and "; the number
// and text criteria, any of which may match, form one parenthesised group joined by " or ".
struct NyomozCondition {
    std::string Text;
    std::vector<std::pair<std::string, db::Value>> Params;
};
NyomozCondition NyomozConditionOf(const NyomozCriteria& c, const NyomozTypeLists& types);

// The header query's SQL lines, ordered by type, number and version.
std::vector<std::string> NyomozHeaderSql(const NyomozCondition& condition);
// Puts the statement and its parameter values on the header query (closed).
void NyomozPrepareHeaders(db::Query& headers, const NyomozCondition& condition);

struct NyomozTotals {
    double Net = 0;
    double Gross = 0;
};
NyomozTotals NyomozSum(core::Td& td, const NyomozCondition& condition);

// The type, number and version as parameters of a one-version query (kNyomoz_q_oneHeader).
void NyomozPrepareVersion(db::Query& q, const char* sql, const std::string& type,
                          const std::string& number, int version);

}  // namespace zerib::reports
