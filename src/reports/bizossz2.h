#pragma once
// The document summary: the lines of stored documents of chosen types over a period, totalled
// in one of its breakdowns. One SELECT over FORGFEJ and FORGSOR is built from the filters and
// run directly; every typed value of the filters is a bound parameter, the code lists go in
// as quoted SQL lists, and the conditions of the filter dialog stay SQL conditions.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/amounts.h"
#include "reports/reportrun.h"

namespace zerib::core {
class Td;
}  // namespace zerib::core

namespace zerib::db {
class Connection;
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::reports {

// The breakdowns as the form offers them; what a caption says decides which tables the
// statement joins (see Bizossz2FlagsOf).
inline constexpr int kBizossz2BreakdownCount = 23;
extern const std::array<const char*, kBizossz2BreakdownCount> kBizossz2Captions;
// The breakdown that can only be stored: it has no layout.
inline constexpr int kBizossz2StoreOnlyBreakdown = 22;
// Whether the statement of the breakdown can be built.
bool Bizossz2BreakdownBuilt(int breakdown);

// The tables beside the articles that the article condition or the extra article columns
// name. Joined: at most one row per article (its primary key is the article code), joined to
// the article by LEFT JOIN, so its columns may be listed. Related: several rows per article
// (prices, partner codes, stock per warehouse): a join would repeat every line, so a condition
// over it holds when some row of the article meets it, and its columns cannot be listed.
struct Bizossz2ArticleTables {
    std::vector<std::string> Joined;
    std::vector<std::string> Related;
};

// What the form's filters say, trimmed; code lists are comma texts with a trailing comma.
struct Bizossz2Filter {
    std::string Year;              // e_ev
    std::string DateFrom, DateTo;  // performance dates
    std::string InvoiceDateFrom, InvoiceDateTo;
    std::string TypeList;           // e_biztips
    std::string DocTypeCode;        // the opener's single type, the fallback
    std::string Customer;           // e_ugyfel
    std::string CustomerCondition;  // the multi-customer condition, over U.
    std::string CustomerGroups;     // e_ugycsop
    std::string ArticleFrom, ArticleTo;
    std::string ArticleGroups1, ArticleGroups2, ArticleGroups3;
    std::string Warehouses;        // e_raktar
    std::string Site;              // e_telephely
    std::string PaymentMethods;    // e_fizmod
    std::string ArticleCondition;  // e_cikkbrindi, over A. (ARU. accepted)
    std::string CustomerColumns, ArticleColumns, HeaderColumns;  // extra output columns
    Bizossz2ArticleTables ArticleTables;  // named by ArticleCondition and ArticleColumns
    bool Storno = false;                  // cb_storno
    bool Inactive = false;                // cb_inaktiv
    bool Ean = false;                     // cb_ean
    bool PartnerCodesChecked = false;     // cb_parukod
    bool PriceKindShown = false;          // rg_ar visible
    int PriceKind = 0;                    // rg_ar: 1 = the list purchase price
    bool CustomerTypesOffered = false;    // some offered type has VEVOI='I'
    bool SupplierTypesOffered = false;    // some offered type has SZALLITOI='I'
    int Breakdown = 0;
};

// Which tables and columns the run needs, from the breakdown's caption and the filters.
struct Bizossz2Flags {
    bool ArticleTables = false;
    bool CustomerTable = false;
    bool CustomerGroupTable = false;
    bool PartnerCodes = false;
    bool ListPurchasePrice = false;
};
Bizossz2Flags Bizossz2FlagsOf(const Bizossz2Filter& filter);

// The list purchase price needs the article tables; otherwise the run stops with this.
inline constexpr const char* kBizossz2PriceNeedsArticles =
    "Törzs deviza árral csak cikkelemes bontásban tudunk számolni";
inline constexpr const char* kBizossz2ConditionRefused =
    "Az ügyfél- és a cikkfeltétel csak egy feltétel lehet: megjegyzés, \";\", a saját "
    "zárójelén túl záró zárójel, számláló, blokk, eljárás vagy függvény nem lehet benne.";
inline constexpr const char* kBizossz2StoreOnly = "Ez a bontás csak táblázatba kérhető le";

// What the condition dialog answered, as the summary keeps it: the condition and the extra
// output columns over the statement's alias of the table, and for the articles the further
// tables the columns come from ("TABLE," each; the barcode table left out, its column too).
struct Bizossz2DialogAnswer {
    std::string Condition;
    std::string Columns;
    std::string Tables;
};
Bizossz2DialogAnswer Bizossz2CustomerAnswer(const std::string& where, const std::string& columns);
Bizossz2DialogAnswer Bizossz2ArticleAnswer(const std::string& where, const std::string& columns,
                                           const std::string& tables);
// The further article tables of a (normalized) filter: those the dialog listed ("TABLE," each)
// and those its article condition and columns name, each sorted by the primary key it has on
// the connection. A name that is no table with an ARUKOD column is left to the engine.
Bizossz2ArticleTables Bizossz2ArticleTablesOf(db::Connection& connection, const Bizossz2Filter& f,
                                              const std::string& listed);
// Why the run cannot list the chosen article columns: a column of a table with several rows
// per article. Empty when they can be listed.
std::string Bizossz2ArticleColumnsRefusal(const Bizossz2Filter& f);

// Why the typed customer or article condition may not be glued into the statement, empty when
// both may: each goes in brackets, so it must stay one condition (db::SqlConditionContained),
// and what it selects must be readable by the user's query user (core::TypedConditionRefusal:
// the customers, the articles with their further tables).
std::string Bizossz2ConditionRefusal(core::Td& td, const Bizossz2Filter& f);

// Of the header-data dialog only the column list is used, over the header's alias.
std::string Bizossz2HeaderColumns(const std::string& columns);

// The filter made ready for a run: the type list and article condition trimmed (ARU. made
// A.), every extra-column list starting with a comma.
Bizossz2Filter Bizossz2Normalized(Bizossz2Filter filter);

// The built statement: its lines and the values of its parameters by name.
struct Bizossz2Statement {
    std::vector<std::string> Lines;
    std::map<std::string, std::string> Params;
};
// The statement of the (normalized) filter's breakdown: SELECT list, FROM line, the
// selection, GROUP BY and ORDER BY. Throws std::invalid_argument with the refusal when the
// article columns cannot be listed.
Bizossz2Statement BuildBizossz2Statement(const Bizossz2Filter& filter);
// The selection lines alone, as they follow the breakdown's FROM line.
Bizossz2Statement Bizossz2Selection(const Bizossz2Filter& filter, const Bizossz2Flags& flags,
                                    bool fromNamesArticles);
// Closes the query and gives it the statement's lines and parameter values.
void AssignBizossz2Statement(db::Query& query, const Bizossz2Statement& statement);

// Adds a result row of any breakdown to the per-currency totals: its currency, its net and
// gross value in that currency and in forints.
void AddBizossz2RowToTotals(core::ABizossz_Sum& totals, const db::Dataset& row);

// The headings a stored workbook gets with the list purchase price, after its own columns.
inline constexpr std::array<const char*, 5> kBizossz2ListPriceHeadings = {
    "TORZSDEVBESZAR", "TORZSBESZDEV", "TORZSDEVBESZERT", "AKCIOSDEVBESZAR", "AKCIOSDEVBESZERT"};
// Whether a stored file is a workbook: ".XLS" or ".XLSX" in any letter case.
bool Bizossz2IsWorkbookName(const std::string& fileName);
// Completes a workbook stored from the result rows with the list purchase price: with partner
// codes a "PARTNERKOD" column in front of "MENNYISEG" when it has none, filled (and
// "PARTNERAR" when it has one) from the partner article codes valid at the row's date (or
// dateTo) for the row's customer group (or "AKÁRKI"); then for every row the list purchase
// price valid at that date, its currency, times the quantity, the sale price and times the
// quantity, to 3 decimals; the columns fitted to their texts. Written again in its own format
// under the same name. step is called once a row.
void Bizossz2CompleteWorkbook(core::Td& td, const std::string& fileName, db::Dataset& rows,
                              bool partnerCodes, const std::string& dateTo,
                              const std::function<void()>& step = {});

// The values whose change makes the next run build the statement again.
ReportRunValues Bizossz2RunValues(const Bizossz2Filter& filter);

// The texts the layouts' page header shows of a run.
struct Bizossz2HeaderTexts {
    std::string Period;          // qrl_idoszak
    std::string Customer;        // qrl_ugyfel
    std::string Other;           // qrl_egyeb: the other filters that are set
    std::string Types;           // qrl_mifele: the type list, or the opener's type
    std::string PaymentMethods;  // QRL_kp
};
Bizossz2HeaderTexts Bizossz2HeaderTextsOf(const Bizossz2Filter& filter,
                                          const std::string& customerName);

// The period the form starts with: an empty end date becomes the last day of a working year
// other than the calendar year, else today; an empty start date the first day of the end
// date's month. Filled dates stay as the last use left them.
void Bizossz2DefaultPeriod(std::string& from, std::string& to, const std::string& workingYear,
                           const std::string& today);

// The document types the form offers, from the opener's type or its clause over SZ_BIZTIP.
struct Bizossz2Types {
    std::string TypeList;  // codes each followed by ","; the single type without it
    std::string Heading;   // the report title: the opener's title, or the single type's name
    bool CustomerTypes = false;
    bool SupplierTypes = false;
    bool InactiveOption = false;  // "Kellenek az inaktívak is" offered
};
Bizossz2Types Bizossz2TypesOf(db::Connection& connection, const std::string& docTypeCode,
                              const std::string& docTypeFilter, const std::string& titleText);

}  // namespace zerib::reports
