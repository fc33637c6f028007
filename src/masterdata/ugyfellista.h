#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// The partner lists: which active partners a run selects and in what order, as the list,
// label and envelope layouts read them.
namespace zerib::masterdata {

enum class CustomerListKind { MasterList, Labels, Envelopes };
enum class CustomerListOrder { Code, Name, Marking };

// What the list form's entries ask for.
struct CustomerListRequest {
    std::string From;            // first value of the sort column, empty: no lower bound
    std::string To;              // last value of the sort column, empty: no upper bound
    std::string Markings;        // comma list of UGYFEL.JELOLES
    std::string DiscountTypes;   // comma list of UGYFEL.ENG_TIPUS
    std::string PaymentMethods;  // comma list of UGYFEL.FIZMOD
    bool Customers = true;
    bool Suppliers = false;
    CustomerListOrder Order = CustomerListOrder::Name;
    CustomerListKind Kind = CustomerListKind::MasterList;
    bool ShippingAddress = false;  // labels and envelopes: the shipping name and address
    std::string FreeCondition;     // a condition made by the table filter dialog, as SQL
};

inline constexpr const char* kNoRoleChosenText = "Se vevő, se szállító ?";

// The statement of a run: its lines and the values of its named parameters. Bounds and list
// items are bound, so what the user typed never becomes SQL; the free condition (from the
// filter dialog or typed) goes in as core::CheckedTypedCondition over UGYFEL gives it: a
// refusal raises db::DatabaseError with the Hungarian message.
struct CustomerListStatement {
    std::vector<std::string> Lines;
    std::vector<std::pair<std::string, std::string>> Values;
};

// "Kod", "Nev" or "Jeloles".
std::string CustomerListSortColumn(CustomerListOrder order);
// The items of a comma list as the list conditions take them: the text trimmed, a trailing
// comma adding no item, the items themselves untrimmed; empty for an empty text.
std::vector<std::string> CustomerListItems(const std::string& text);
CustomerListStatement BuildCustomerListStatement(core::Td& td, const CustomerListRequest& request);
// Closes the query, gives it the statement and its values and opens it. False without
// opening when neither role is asked for.
bool OpenCustomerList(core::Td& td, db::Query& query, const CustomerListRequest& request);

}  // namespace zerib::masterdata
