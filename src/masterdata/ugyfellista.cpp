/*
 * Builds and opens the select of active partners from the list form's request.
 * BuildCustomerListStatement collects the SQL text and the parameter values side by side, and
 * OpenCustomerList hands both to the query. Each optional condition begins with " and ", which
 * works only because the fixed AKTIV condition stands before them.
 */
#include "masterdata/ugyfellista.h"

#include "core/queryuser.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// The shipping columns are renamed to the names of the ordinary ones, so both label selects give
// the same five column names.
const char* selectLine(const CustomerListRequest& request) {
    if (request.Kind == CustomerListKind::MasterList) return "Select * FROM UGYFEL";
    if (request.ShippingAddress)
        return "Select SZNEV NEV, SZVAROS VAROS, SZUTCA UTCA, SZIRSZAM IRSZAM, SZEMELY FROM "
               "UGYFEL";
    return "Select NEV, VAROS, UTCA, IRSZAM, SZEMELY FROM UGYFEL";
}

// " and ugyfel.<column> in (:<name>1,:<name>2,...)" with the items as values; nothing for an
// empty list.
void addInList(CustomerListStatement& statement, std::string& condition, const char* column,
               const std::string& name, const std::string& text) {
    const std::vector<std::string> items = CustomerListItems(text);
    if (items.empty()) return;
    condition += std::string(" and ugyfel.") + column + " in (";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The parameters are numbered from 1 and added together with their values, so text and
        // values cannot drift apart: "A,B" for jeloles gives jeloles1 = "A" and jeloles2 = "B".
        const std::string param = name + std::to_string(i + 1);
        condition += (i ? ",:" : ":") + param;
        statement.Values.emplace_back(param, items[i]);
    }
    condition += ")";
}

}  // namespace

std::string CustomerListSortColumn(CustomerListOrder order) {
    switch (order) {
        case CustomerListOrder::Code:
            return "Kod";
        case CustomerListOrder::Marking:
            return "Jeloles";
        case CustomerListOrder::Name:
            break;
    }
    return "Nev";
}

std::vector<std::string> CustomerListItems(const std::string& text) {
    const std::string trimmed = text::trim(text);
    std::vector<std::string> items;
    if (trimmed.empty()) return items;
    std::size_t start = 0;
    // An empty item between two commas is kept: "A,,B," gives "A", "" and "B". After the last
    // comma start equals the length, 5, so nothing more is added.
    for (std::size_t comma = trimmed.find(','); comma != std::string::npos;
         comma = trimmed.find(',', start)) {
        items.push_back(trimmed.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < trimmed.size()) items.push_back(trimmed.substr(start));
    return items;
}

CustomerListStatement BuildCustomerListStatement(core::Td& td, const CustomerListRequest& request) {
    CustomerListStatement statement;
    const std::string column = CustomerListSortColumn(request.Order);
    std::string condition;
    if (!request.From.empty()) {
        // Both bounds are inclusive and compare the whole value, so an upper bound of "K" on the
        // name leaves out "Kovács".
        condition += " and ugyfel." + column + ">=:tol";
        statement.Values.emplace_back("tol", request.From);
    }
    if (!request.To.empty()) {
        condition += " and ugyfel." + column + "<=:ig";
        statement.Values.emplace_back("ig", request.To);
    }
    addInList(statement, condition, "Jeloles", "jeloles", request.Markings);
    addInList(statement, condition, "Eng_tipus", "engtipus", request.DiscountTypes);
    addInList(statement, condition, "Fizmod", "fizmod", request.PaymentMethods);
    // Equal flags add no condition. With both set that means every active partner; with neither
    // set OpenCustomerList has already turned the request away, but a direct caller would get
    // every active partner too.
    if (request.Customers != request.Suppliers)
        condition += request.Customers ? " and ugyfel.Vevo='I'" : " and ugyfel.Szallito='I'";
    const std::string free =
        core::CheckedTypedCondition(td, "UGYFEL", text::trim(request.FreeCondition));
    if (!free.empty()) condition += " and " + free;
    statement.Lines = {selectLine(request), "Where AKTIV='I'", condition, "Order By " + column};
    return statement;
}

bool OpenCustomerList(core::Td& td, db::Query& query, const CustomerListRequest& request) {
    if (!request.Customers && !request.Suppliers) return false;
    // Built before the query is closed, so a refused free condition raises its error while the
    // query is still as it was.
    const CustomerListStatement statement = BuildCustomerListStatement(td, request);
    query.Close();
    query.SQL().Assign(statement.Lines);
    // The parameters come from the SQL text, so the values can be set only after the lines are
    // assigned.
    for (const auto& [name, value] : statement.Values) query.ParamByName(name).SetAsString(value);
    query.Open();
    return true;
}

}  // namespace zerib::masterdata
