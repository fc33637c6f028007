#pragma once
// The purchase value of the goods sold: every sales line of a stock-kept article with its net
// value and its cost at the average cost stored on the line, in the active version of each
// document, the quantity signed by the document type's stock direction (a return counts
// negative). Every typed value is bound as a parameter, code lists item by item.

#include <string>

#include "core/codetables.h"
#include "reports/reportrun.h"
#include "reports/stocklists.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

inline constexpr const char* kElabeCaption = "Eladott áru beszerzési értéke";
inline constexpr const char* kElabeBusy = "Az adatok összegyűjtése percekig is eltarthat!";
inline constexpr const char* kElabeBadType = "Nem jó bizonylat típus";
inline constexpr const char* kElabeNote =
    "A feltüntetett átlagárak és az abból származó adatok a bizonylat elkészültekori aktuális "
    "értéken alapulnak.";

// The sales types: customer types that are booked, each followed by ",".
inline constexpr const char* kElabe_q_types =
    "Select KOD From SZ_BIZTIP Where VEVOI = 'I' and KONYVELNI = 'I' Order By KOD";
// The layout's statement before the first run: the result's columns and no row.
inline constexpr const char* kElabe_q_noRows =
    "Select '' UGYFELKOD, '' UGYFELNEV, '' TIPUS, '' BIZONYLAT, '' ARUNEV, '' ARUNEV2, "
    "'' ARUKOD, 0.0 NETTOAR, 0.0 MENNYISEG, 0.0 ATLAGAR From RDB$DATABASE Where 1 = 0";

// The orders of the radio groups: customer, document, article.
enum ElabeOrder { ElabeByCustomer = 0, ElabeByDocument = 1, ElabeByArticle = 2 };
// The detail: summed on the primary order, summed on the secondary order, every line.
enum ElabeDetail { ElabePrimarySums = 0, ElabeSecondarySums = 1, ElabeLines = 2 };

struct ElabeFilter {
    std::string Warehouses;  // comma list
    std::string DateFrom, DateTo;
    std::string Groups;  // comma list of article groups
    std::string CustomerFrom, CustomerTo;
    std::string ArticleFrom, ArticleTo;
    std::string DocType, DocNumber;
    int Order1 = ElabeByCustomer;
    int Order2 = ElabeByDocument;
    int Detail = ElabePrimarySums;
};

// "EBD,EBK,...": rebuilt each time the form shows.
std::string ElabeSalesTypes(core::Td& td);
// Whether the typed document type is one of the list's types (a whole item, not a fragment).
// An empty type passes.
bool ElabeTypeAllowed(const std::string& salesTypes, const std::string& docType);

// The filter of the document picker: the working year's stored sales documents not cancelled,
// each in its version in force.
core::PickFilter ElabeDocumentPickFilter(const std::string& salesTypes,
                                         const std::string& workingYear);

// "Ugyfelkod", with ",Bizonylat" (...) of the secondary order when it differs from the
// primary and the lines or the secondary sums are asked for.
std::string ElabeOrderText(const ElabeFilter& filter);
// The statement of the rows, ordered. Without dates the working year's documents are read;
// with only the to-date, from 1 January of the working year.
StockListStatement ElabeStatement(const ElabeFilter& filter, const std::string& salesTypes,
                                  const std::string& workingYear);
// The values whose change builds the statement again: the filter texts and the order.
ReportRunValues ElabeRunValues(const ElabeFilter& filter);

// "Eladott áru beszerzési értéke ügyfelenként" (bizonylatonként, cikkenként).
std::string ElabeTitle(int order);
// The period under the title.
std::string ElabePeriod(const ElabeFilter& filter, const std::string& workingYear,
                        const std::string& today);
// The condition line of the page header.
std::string ElabeConditionText(const ElabeFilter& filter);

}  // namespace zerib::reports
