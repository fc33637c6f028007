#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zerib::core {
class Td;
}

// The rules of the document print dialog and of the print routine: which layout prints a
// stored document (by its type, the program version that stored it, its currency, the company
// edition and dot-matrix printing), what the routine sets on it, and what the dialog offers.
// Both choices are tables the routine walks, so a new layout is a new row.
namespace zerib::printing {

// ---- the dialog's statements
inline constexpr const char* kPrintHeaderSql =
    "Select NYOMTPELD, DEVIZANEM, BIZKELT, VERSION From FORGFEJ Where TIPUS = :tipus And "
    "BIZONYLAT = :bizonylat And VERZIO = :verzio";
inline constexpr const char* kCustomerCopiesSql =
    "Select UGYFEL.SZPELDANY From UGYFEL, FORGFEJ Where UGYFEL.KOD = FORGFEJ.UGYFELKOD And "
    "FORGFEJ.TIPUS = :tipus And FORGFEJ.BIZONYLAT = :bizonylat";
inline constexpr const char* kDocTypeCustomerSql = "Select VEVOI From SZ_BIZTIP Where KOD = :kod";
// The print counter a layout's own header read: the first row by type and number, or the
// printed version. The copy counter reads its counts with the first text, so that its first
// row is the row the print routine reads.
inline constexpr const char* kPrintCountByNumberSql =
    "Select NYOMTPELD, VERZIO From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat";
inline constexpr const char* kPrintCountByVersionSql =
    "Select NYOMTPELD From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat And "
    "VERZIO = :verzio";
// The version in force, for callers that pass version 0.
inline constexpr const char* kCurrentVersionSql =
    "Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat";

inline constexpr const char* kPriceOptionTypes = "BBR,BBS,SBS,BIR,BIS,SIS,EBF,EBS,MR-,SBK,SBD,VBS,";

// The version text stored with a document reaches the threshold; an empty one reaches none.
bool VersionReached(std::string_view stored, std::string_view threshold);
// "HUF" and an empty currency are forints.
bool IsForeignCurrency(std::string_view currency);

// What the choice of a layout depends on.
struct DispatchContext {
    std::string type;
    std::string storedVersion;   // FORGFEJ.VERSION
    std::string currency;        // FORGFEJ.DEVIZANEM
    std::string edition;         // CEG.KOD
    std::string programVersion;  // the running program
    bool matrixPrinting = false;
    bool pricesChecked = true;         // "Árakat írjunk a bizonylatra"
    bool customerGetsPicking = false;  // "Az ügyfél kapja a komissiót"
};

// The fields the routine sets on a layout besides DocTypeCode and DocNumber.
enum LayoutField : unsigned {
    SetsDocVersion = 1u << 0,
    SetsCopyCount = 1u << 1,
    SetsPreviousPrintCount = 1u << 2,
    SetsIsPreview = 1u << 3,
    SetsShowDiscount = 1u << 4,
    SetsShowSupplierCodes = 1u << 5,
    SetsShowForintPrices = 1u << 6,
    SetsSortOrder = 1u << 7,
    SetsShowLineComments = 1u << 8,
};

// Where ShowPrices comes from: not set; the price box while the dialog shows, else true; the
// price box itself; always true.
enum class PricesFrom { NotSet, Dialog, CheckBox, Always };
// The header whose print counter gives PreviousPrintCount: the dialog's, or the first row by
// type and number, or the printed version.
enum class HeaderQuery { Dialog, ByNumber, ByVersion };
// How the layout counts printed copies (stated per layout, as the layouts do it).
enum class Counting { None, EveryVersion, PrintedVersion };
// What the row does: print a layout, go through the dot-matrix printer with the layout as
// counter, ask which quote layout, print nothing, or tell that the type is not handled.
enum class DispatchAction { Layout, Matrix, Quote, Skip };

struct DispatchRow {
    std::vector<std::string> types;
    bool (*when)(const DispatchContext&);  // nullptr: always
    DispatchAction action;
    std::string layout;
    unsigned fields = 0;
    PricesFrom prices = PricesFrom::NotSet;
    std::string (*title)(const DispatchContext&) = nullptr;  // nullptr: the title is not set
    HeaderQuery header = HeaderQuery::Dialog;
    bool voucher = false;
    Counting counting = Counting::None;
};

// Every row in the order the types are tested.
const std::vector<DispatchRow>& DispatchTable();
// The first row whose types hold the context's type and whose condition holds; nullptr for a
// type the table does not list.
const DispatchRow* ChooseDispatch(const DispatchContext& context);

// The quote layouts by the answer to the question; empty for an answer that prints nothing.
inline constexpr const char* kQuoteQuestion = "A megjelenítési forma?";
std::vector<std::string> QuoteButtons(bool describedQuotes);
std::string QuoteLayout(int answer);

// The message for a type the table does not list.
std::string UnhandledTypeMessage(std::string_view type);

// The layout whose printer the set-up shows; empty when the type has none. A quote asks
// whether it has pictures (pictureQuoteAnswer), only when picture quotes are on.
inline constexpr const char* kPictureQuoteQuestion = "Képes ajánlat?";
bool SetupAsksPictureQuote(std::string_view type, bool pictureQuotes);
std::string SetupLayout(const DispatchContext& context, bool pictureQuote);
std::string SetupRefusal(std::string_view type);

// ---- what the dialog shows
struct DialogRules {
    bool pricePanel = false;
    bool pricesChecked = true;
    bool supplierCodePanel = false;  // only decided for "E" types
    bool decidesSupplierCodes = false;
    bool sortPanel = false;
    bool lineCommentPanel = false;
    bool pickingPanel = false;
    bool forintPanel = false;
};
DialogRules DialogRulesFor(std::string_view type, std::string_view edition,
                           std::string_view currency, bool hasLineComments);
// The copies an "E" document offers: the customer's number when 2 or more, else the company's
// when it has one set, else what the box held; "1" under dot-matrix printing.
std::string OfferedCopies(std::string_view customerCopies, const std::string& companyCopies,
                          bool companyHasCopies, const std::string& current, bool matrixPrinting);
// The voucher box after a cash item was found: PENZTARAUT, then SZAMLAPBIZ when there is one.
bool VoucherChecked(std::string_view autoVoucher, bool hasInvoiceVoucher,
                    std::string_view invoiceVoucher);
bool SettlesByCash(std::string_view financeType);

}  // namespace zerib::printing
