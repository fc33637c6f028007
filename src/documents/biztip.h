#pragma once

#include <string>
#include <string_view>

#include "core/taxtypes.h"
#include "platform/db/query.h"

// Document types: the SZ_BIZTIP row that steers what a document of a type does when it is
// entered and stored, and the few codes the entry engine tests by name. Every rule that
// names a type code reads it from here.
namespace zerib::documents {

// ---- codes tested by name (comma lists; blanks around a code do not count)

// Retail types: the payable panel, cash payment and today's deadline, no print question.
inline constexpr std::string_view RetailTypes = "EBK,EBY";
// Payment requests.
inline constexpr std::string_view PaymentRequestTypes = "EBI, EBJ";
// The advance invoices of domestic sales.
inline constexpr std::string_view AdvanceTypes = "EBE,EBG";
// Advance invoices that can be chosen as advance bases during entry.
inline constexpr std::string_view AdvanceBaseTypes = "EBE,EBG,EEE,EUE";
// Advance invoices and payment requests: no advance deduction, an advance amount of their own.
inline constexpr std::string_view AdvanceAndRequestTypes = "EBE,EBG,EEE,EUE,EBJ,EBI,EEJ,EUJ";
// The receipt: without a customer it gets the receipt customer.
inline constexpr std::string_view ReceiptType = "EBY";
// The technical invoice: no invoice number formatting, no payment-method replacement.
inline constexpr std::string_view TechnicalInvoiceType = "EBT";
// The series draft: no invoice date, never offered for printing.
inline constexpr std::string_view SeriesDraftType = core::kSeriesDraftType;
// The customer delivery note.
inline constexpr std::string_view DeliveryNoteType = "EBS";
// Domestic invoices: foreign list prices are noted in the line comment.
inline constexpr std::string_view DomesticInvoiceTypes = "EBN,EBK,VBN,VBK";
// Supplier-side types that need the partner's invoice number.
inline constexpr std::string_view PartnerInvoiceNumberTypes = "BBK,EBT,BIK,BBD,BBU";
// Supplier orders: as a base they stay active and keep their lock text at the store.
inline constexpr std::string_view SupplierOrderTypes = "BBR,BIR";
// Codes beginning so: base and derived documents keep AKTIV 'I'.
inline constexpr std::string_view StockMovementKeepsActivePrefix = "MB";
// Codes beginning so (customer returns): ALAPBIZSZ is the chosen base's number.
inline constexpr std::string_view CustomerReturnPrefix = "V";

// Whether code is one of the list's codes.
bool TypeInList(std::string_view list, std::string_view code);

// ---- the type's row

// "Select * From Sz_Biztip Where kod = :kod": the statement the entry form keeps open on the
// document's type.
inline constexpr const char* kSelectDocType = "Select * From Sz_Biztip Where kod = :kod";
// The name of a price form.
inline constexpr const char* kSelectPriceForm = "Select * From Sz_ARFORMA Where Kod = :kod";

// The columns of a type's row that the entry engine reads, trimmed. A code without a row, and
// a column the schema lacks, read blank (numbers 0).
struct DocType {
    bool exists = false;
    bool hasFizmodColumn = false;
    std::string KOD, NEV;
    std::string VEVOI, SZALLITOI, EGYEB;
    std::string DEFAULT_AR, DOSKOD3, DEVIZANEM, FIZMOD;
    std::string BELFOLDI, AFAS, KONYVELNI, TARTOZIK, NAVONLINE;
    int RKESZLET = 0;
    std::string RKESZMEZO;
    int MKESZLET = 0;
    int KKESZLET = 0;
    std::string KODPARJA, PARCSINAL, SORSZAM, VEGSZOVEG;

    bool customerSide() const { return VEVOI == "I"; }
    bool supplierSide() const { return SZALLITOI == "I"; }
    bool otherSide() const { return EGYEB == "I"; }
    bool booked() const { return KONYVELNI == "I"; }
    bool reportedOnline() const { return NAVONLINE == "I"; }
};

// Opens the query (kSelectDocType) on the code and reads its row; the query stays open on it.
DocType ReadDocType(db::Query& q_sz_biztip, std::string_view code);

// VEVOI + SZALLITOI + EGYEB, one character each (blank when not set).
std::string Direction(const DocType& type);
// DEFAULT_AR; when blank ELADAR for a customer type, BESZAR for a supplier type, ATLAGAR for
// another type, else ELADAR.
std::string PriceColumn(const DocType& type);
// DOSKOD3; when blank DEVIZANEM (only where the price forms have a currency); else "HUF".
std::string DefaultCurrency(const DocType& type, bool hasPriceFormCurrency);
// AKTIV of the lines written during entry: "N" for a type that adds to the stock on hand
// (its lines count once the document is stored), else "I".
std::string NonIncomingType(const DocType& type);
// Several articles may be picked at once only for types without quantity effect.
bool OffersMultiPick(const DocType& type);
// Serial numbers are kept for types with a quantity effect.
bool OffersSerialNumbers(const DocType& type, bool hasSerialNumbers);
// A paired document is made at the store only when the type names both how and of what type.
bool MakesPairedDocument(const DocType& type);

// Opens the query (kSelectPriceForm) on the price column and gives the price form's name;
// empty when there is no such price form.
std::string PriceColumnName(db::Query& q_sz_arforma, std::string_view priceColumn);

}  // namespace zerib::documents
