#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/docentry.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Value;
}  // namespace zerib::db

// The rules behind the header fields of a document in entry: what a payment method allows
// on an advance invoice, the VAT code of a line at the completion date, the advance
// invoices a final invoice deducts, the town of a postcode, the cost of the article a
// header names, the customer's cash purchases this month and his advances still to deduct,
// the copy of a master row into the header by a copy map, and the look-up text of a field.
namespace zerib::documents {

// An advance invoice as the deduction reads it.
inline constexpr const char* kSelectAdvanceInvoice =
    "Select BRUTTO, ELOLEGBESZ, UGYFELKOD, UGYFELNEV, SORS from FORGFEJ Where Tipus = :tipus "
    "and Bizonylat = :bizonylat and aktiv = 'I' and Stornojel = 'N'";
// The customer's stored advance invoices (the versions in force) not yet fully deducted: one
// still in entry at another desk is no advance to deduct yet.
inline const std::string kSelectOpenAdvances =
    "SELECT TIPUS,BIZONYLAT, TELJKELT,BRUTTO, ELOLEGBESZ, BRUTTO-ELOLEGBESZ BESZAMITHATO FROM "
    "FORGFEJ WHERE TIPUS = :tipus and Abs(BRUTTO - ELOLEGBESZ) >= 0.001 and STORNOJEL = 'N' and "
    "UGYFELKOD = :ugyfelkod and " +
    core::StoredVersionCondition("FORGFEJ");
// The customer's cash purchases on stored documents since a date.
inline const std::string kSelectMonthlyCash =
    "SELECT SUM(F.BRUTTO*-B.KKESZLET) BRUTTO from FORGFEJ F, SZ_BIZTIP B, SZ_FIZMOD FM where "
    "F.ugyfelkod = :ugyfelkod AND F.STORNOJEL='N' AND " +
    core::StoredVersionCondition("F") +
    " AND F.teljkelt >= :datumtol AND B.KOD=F.TIPUS AND B.VEVOI='I' AND B.KONYVELNI='I' AND "
    "FM.KOD=F.FIZMOD anD FM.KP='I'";
// An article's VAT code and rate.
inline constexpr const char* kSelectArticleVat =
    "select aru.afakulcs, sz_ado.ertek from aru, sz_ado where aru.kod= :kod and "
    "sz_ado.kod=aru.afakulcs";

// ---- payment method

// The payment method's row (SZ_FIZMOD); exists is false for an unknown code.
struct PayMethod {
    bool exists = false;
    std::string KOD, NEV, NAME, PENZUGYI, PENZTAR, KP;
    bool financial() const { return PENZUGYI == "I"; }
    bool cashDesk() const { return PENZTAR == "I"; }
    bool cash() const { return KP == "I"; }
};
PayMethod PayMethodOf(const db::Dataset& q_sz_fizmod);

// Why the method does not suit an advance invoice made from baseType (empty: made from
// nothing); empty when it does or the type is no advance invoice. One made from a payment
// request was settled by it; any other needs a method that makes a finance item.
std::string AdvancePayModeRefusal(std::string_view docType, std::string_view baseType,
                                  bool financial);

// The advance types a transfer asks about: a payment request would suit them better.
bool AsksTransferAdvance(std::string_view docType);

// The due date's rule: for a financial method a date before today passes only on a
// question, and not at all on a booked sales document.
enum class DueDateRule { Passes, Refused, Asked };
DueDateRule DueDateRuleOf(std::string_view date, std::string_view today, bool financial,
                          bool bookedSales);

// ---- VAT of a line at a date

struct LineVat {
    std::string code;
    double rate = 0;
};
// The line's VAT at the date: no VAT ("FA" for AFAS "F", else "NA", rate 0) unless the
// header's AFAS is "I"; else the code along its validity chain (kept when the chain breaks).
LineVat LineVatAt(core::Td& td, std::string_view afas, const LineVat& current,
                  const std::string& date, const std::string& periodStart,
                  const std::string& periodEnd);
// The article's own VAT code and rate; nothing for an unknown article or code.
std::optional<LineVat> ArticleVat(core::Td& td, const std::string& article);

// ---- advance invoices deducted

// The numbers of a comma list, trimmed, empty items left out.
std::vector<std::string> AdvanceNumbers(std::string_view list);

struct AdvanceInvoice {
    double BRUTTO = 0, ELOLEGBESZ = 0;
    std::string UGYFELKOD, UGYFELNEV, SORS;
};
std::optional<AdvanceInvoice> ReadAdvanceInvoice(core::Td& td, const std::string& type,
                                                 const std::string& docNumber);

// Whether the advance invoice belongs to another customer: both its code and its name
// differ from the header's.
bool OfAnotherCustomer(const AdvanceInvoice& advance, std::string_view customerCode,
                       std::string_view customerName);

// The notice of an advance invoice (a deposit for a type ending in "G") not settled in full
// (open > 0); empty when settled.
std::string UnsettledAdvanceNotice(const AdvanceInvoice& advance, double open,
                                   std::string_view advanceType);

// The notice of the customer's advance invoices of the type still to deduct; empty when
// there are none.
std::string OpenAdvanceNotice(core::Td& td, const std::string& advanceType,
                              const std::string& customer);

// ---- the customer's group and discount kind

inline constexpr const char* kSelectCustomerGroup =
    "SELECT SZ.* FROM SZ_UGYCSOP SZ, UGYFEL U WHERE U.KOD = :kod AND SZ.KOD=U.CSOPORT";
// ENGEDMENYES of the customer's group row (his listed products may get discounts); empty
// without a group row.
std::string CustomerGroupDiscountsOf(core::Td& td, const std::string& customer);
// Whether the customer's discount kind gets promotion prices (SZ_VEVOENG.AKCIOSAR).
bool PromoPricesOf(core::Td& td, const std::string& discountType);

// ---- the customer's cash this month

// What the customer paid cash on booked sales documents since the first day of the date's
// month ("yyyy.mm.dd").
double MonthlyCash(core::Td& td, const std::string& customer, const std::string& date);

// ---- postcode, header article

// The header fields a known postcode fills (the copy map "IRSZAM" from the postcode's row);
// nothing for an unknown postcode.
std::vector<std::pair<std::string, std::string>> PostcodeFields(core::Td& td,
                                                                const std::string& postcode);

// The cost of the article the header names: its average cost in the warehouse when not 0,
// else the purchase price in force today, else 0.
double HeaderArticleCost(core::Td& td, const std::string& article, const std::string& warehouse);

// ---- copy map, look-up text

// For every row of the copy map whose target is a field of target: the source row's value
// of the row's column; a value already found in the target is not copied again; "+" appends
// it after a blank, anything else replaces the target.
void CopyByPanelMap(core::Td& td, std::string_view map, db::Dataset& target,
                    const db::Dataset& source);

// The look-up text of a header field: "TABLE.COLUMN,KEY=FIELD" with the header field's value
// bound as the key; every row's value joined by ", ". Empty when the definition is no such
// text or names a table or column the schema lacks.
std::string PlusFieldText(core::Td& td, std::string_view definition,
                          const std::function<std::string(const std::string&)>& header);

}  // namespace zerib::documents
