#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "documents/biztip.h"
#include "masterdata/vezerlo.h"
#include "platform/db/query.h"

namespace zerib::core {
class Td;
}

// The entry of a document: the statements of the entry form's datasets, the temporary number,
// the state an entry keeps from its opening to its store, the header row's defaults and the
// line panel of the document's type.
namespace zerib::documents {

// ---- statements of the entry form's own datasets

// The header of the document entered; HASZON and UKOMMENT are the form's own columns.
inline constexpr const char* kSelectHeader =
    "Select forgfej.*, 0 haszon,cast('' as varchar(80)) ukomment from forgfej Where bizonylat= "
    ":bizonylat and tipus = :tipus and aktiv='I'";
// The lines with their comment, the article's VAT rate and the values the line entry keeps
// beside them; the last line is the order, set per document (ChooseLineOrder).
extern const std::vector<std::string> kSelectLines;
inline constexpr const char* kSelectVezerlo =
    "SELECT * FROM vezerlo WHERE modul = :modul ORDER BY sorrend";
inline constexpr const char* kSelectSorvezerlo = "Select * From Sorvezerlo Where Tipus = :kod";
// The cash payment method the retail types are paid with.
inline constexpr const char* kSelectCashPayMode =
    "Select * From SZ_FIZMOD Where KP='I' And PENZTAR='I' And PENZUGYI='I' Order By KOD";

// The temporary number of the document: "TR" and characters 3 to 7 of the number its opener
// drew ("2400123" -> "TR00123").
std::string TemporaryDocNumber(std::string_view drawn);

// The payment method of cash sales: the first cash-desk cash method, else "1".
std::string CashPayMode(core::Td& td);

// The caption of the entry form: the type's name, "Új bizonylat" or the modified number,
// then the document's number in brackets.
std::string EntryCaption(std::string_view typeName, bool isNew, std::string_view baseNumbers,
                         std::string_view docNumber);

// The state an entry keeps from its opening to its store or its leaving; every opening starts
// from these values.
struct EntryState {
    std::string EntryPhase;  // "OPEN", "FILL", "EDIT"
    bool StoreValidating = false;
    std::string CashPayMode = "1";
    std::string LoadedCustomerCode = "\xC2\xA4";  // no customer loaded yet
    std::string CustomerGroup = "AKÁRKI";
    std::string CustomerGroup2;
    bool CustomerActive = true;
    std::string CustomerOwnPrices = "N";  // the customer has prices of its own
    // ENGEDMENYES of the customer's group row: its listed products may get discounts (empty
    // while no group row is read)
    std::string CustomerGroupDiscounts;
    // the line's warehouse sells below the minimum price after a question (KACAT)
    bool WarehouseKacat = false;
    std::string CustomerDiscountType = "x";
    double CustomerPriceFactor = 1.0;
    double CustomerDiscountPct = 0;  // UGYFEL.ENGEDMENY
    int LineCounter = 0;
    std::string CustomerEInvoice = "N";
    bool DocumentStored = false;
    bool AlwaysDiscount = false;
    // the base documents' type
    std::string BasePairTypeCode;
    std::string BasePriceColumn;
    std::string BasePriceColumnName;
    std::string BaseDirection;
    std::string BaseCurrency;
    // the document's type
    std::string PriceColumn;
    std::string PriceColumnName;
    std::string Direction;
    std::string DefaultCurrency;
    std::string NonIncomingType;
    bool ShowDebtPanel = false;
    // the header as the line entry compares it
    std::string CurrentCurrency;
    double CurrentRate = 1.0;
    double HeaderDiscountPct = 0;
    std::string VatMode;
    int CurrencyDecimals = 0;
    int HufDecimals = 0;
    std::string HeaderWarehouse;
    // the customer as the store checks it
    std::string CustomerPayMode;
    std::string CustomerCode;
    int CustomerPaymentDays = 0;        // UGYFEL.FIZHATIDO
    bool CustomerNameNotFixed = false;  // a walk-in customer: his name is typed per document
    bool CustomerPromoPrices = false;   // his discount kind gets promotion prices
    // the payment method chosen by the customer, and what the header's method is
    std::string AppliedPayMode;
    std::string PayModeFinancial;  // SZ_FIZMOD.PENZUGYI: makes a finance item
    std::string PayModeCash;       // SZ_FIZMOD.PENZTAR: paid at the cash desk
    std::string CustomerCountry;
    bool CustomerCountryIsEu = false;
    std::string CustomerTaxNumber;
    // the advances named on the document: their gross, and what other invoices deducted
    double AdvanceAvailable = 0;
    double AdvanceUsedElsewhere = 0;
    std::string AdvanceSorsText;  // what the advance invoices' SORS gets before the number
    // the store writes the online data file; the cash desk of the automatic voucher
    bool ReportOnline = false;
    bool ReportedByHand = false;  // the user chose to report the invoice by hand
    std::string VoucherCashDesk;
    // the product of a production or disassembly document (its paired line)
    std::string ProductName, ProductName2;
    // the VAT code and rate of the line last filled
    std::string LineVatCode;
    double LineVatRate = 0;
    bool HeaderReady = false;
};

// What the types give the entry: the base type's price column, currency and paired type, and
// the document type's price column, currency and line activity.
void ApplyDocTypes(EntryState& st, const DocType& base, const std::string& basePriceColumnName,
                   const DocType& type, const std::string& priceColumnName,
                   bool hasPriceFormCurrency);

// The order of the lines: by line number, except for an import supplier order taken over (by
// article). In the DROVIK edition a reservation (EBF) opened from base documents, and a
// delivery note made from a reservation, take the customer groups of the first base
// document's customer, and list the lines by the article's main storage place and name unless
// that group is "KIKA".
struct LineOrderChoice {
    std::string orderBy;
    std::optional<std::pair<std::string, std::string>> customerGroups;  // CSOPORT, CSOPORT2
};
LineOrderChoice ChooseLineOrder(core::Td& td, std::string_view docType, std::string_view baseType,
                                std::string_view baseNumbers);

// The update statements of an entry dataset: insert, update of every column of the table by
// the old key, delete by it. Only the columns that come from the table are written, and none
// that the database alone writes: a header's place in the order of writing (IRASREND) is given
// by its insert trigger, and the dataset, never reading it back, would write it empty.
void ConfigureRowWrites(core::Td& td, db::Query& query, db::UpdateSql& writes,
                        std::string_view table);

// The defaults of a new header row (the dataset in insert state), then the type's VAT mode
// and price column. Fills the state's currency, rate, discount, VAT mode and decimals from
// the row.
void SetHeaderDefaults(core::Td& td, db::Dataset& header, EntryState& st, const DocType& type,
                       std::string_view docNumber);
// A forint document priced in forints has the rate 1, whatever the rate table says; a
// forint document priced in a currency's column keeps its rate.
void ApplyForintRate(db::Dataset& header, EntryState& st);

// ---- the line panel

// How each control of the line input panel shows.
struct LinePanel {
    masterdata::LineControl article, name1, name2, warehouse, quantity;
    masterdata::LineControl price, grossPrice, discountPct, discountAmount;
    masterdata::LineControl barcode, makerCode, supplierCode, partnerCode, lineComment;
    bool grossLabel = true;     // "ÁFÁs"
    bool discountLabel = true;  // the label of the two discount edits
};

// What besides the type's row decides the panel.
struct LinePanelContext {
    std::string userRights;
    std::string priceEditRight;  // CEG.ARJOG
    std::string edition;         // CEG.KOD
    bool barcodeScanner = false;
    bool barcodeTable = false;  // ARUEAN exists
    bool hasLineComments = false;
};

// The panel of a type's SORVEZERLO row (none: the defaults); afasCode is the row's AFAS,
// absent when the table has no such column.
LinePanel LinePanelFor(const std::optional<masterdata::SorvezerloRow>& row,
                       const std::optional<std::string>& afasCode, const LinePanelContext& ctx);

// The AFAS code of the open SORVEZERLO query's row; absent without the column or a row.
std::optional<std::string> SorvezerloAfas(const db::Query& q_sorvezerlo);

}  // namespace zerib::documents
