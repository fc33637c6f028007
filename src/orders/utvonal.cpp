/*
 * Builds the query of the route list and the texts that go with it. UtvonalConditions turns the
 * filled filter fields into conditions with bound values, and SetUtvonalQuery places them between
 * the fixed select and order parts. The caption and the delivery address are plain text functions
 * that touch no database.
 */
#include "orders/utvonal.h"

#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

stock::SqlFilter UtvonalConditions(const UtvonalFilter& filter) {
    stock::SqlFilter out;
    // A field of nothing but spaces counts as not given and adds no condition.
    const auto given = [](const std::string& text) { return !text::trim(text).empty(); };
    if (given(filter.Route)) {
        out.add("UGYFEL.UTVONAL like :utvonal");
        // The route matches anywhere in the field: " 12 " is trimmed and bound as "%12%", which
        // also finds "A12B".
        out.bind("utvonal", db::Value("%" + text::trim(filter.Route) + "%"));
    }
    const struct {
        const std::string& value;
        const char* condition;
        const char* param;
    } equal[] = {{filter.From, "FORGFEJ.SZALLITANI >= :datumtol", "datumtol"},
                 {filter.To, "FORGFEJ.SZALLITANI <= :datumig", "datumig"},
                 {filter.ShipMode, "FORGFEJ.SZALL_MOD = :szallmod", "szallmod"},
                 {filter.Customer, "FORGFEJ.UGYFELKOD = :ugyfel", "ugyfel"},
                 {filter.CustomerGroup, "UGYFEL.CSOPORT = :ugyfcsop", "ugyfcsop"}};
    for (const auto& item : equal) {
        if (!given(item.value)) continue;
        // Condition and value are added together, so each placeholder in the SQL has its parameter
        // and no parameter lacks a placeholder.
        out.add(item.condition);
        out.bind(item.param, db::Value(text::trim(item.value)));
    }
    // Any other choice adds no condition, so local and non-local customers both appear.
    if (filter.Customers == UtvonalCustomers::LocalOnly) out.add("UGYFEL.HELYI = 'I'");
    if (filter.Customers == UtvonalCustomers::NonLocalOnly) out.add("UGYFEL.HELYI = 'N'");
    return out;
}

void SetUtvonalQuery(db::Query& query, const UtvonalFilter& filter) {
    const stock::SqlFilter conditions = UtvonalConditions(filter);
    // The query is closed before its text is replaced, and left closed: opening it is up to the
    // caller.
    if (query.Active()) query.Close();
    query.SQL().Assign({kUtvonalSelect, conditions.conditions, kUtvonalOrder});
    for (const auto& [name, value] : conditions.params) query.ParamByName(name).SetValue(value);
}

std::string UtvonalFilterCaption(const UtvonalFilter& filter) {
    std::string caption = "Szállítási határidő: ";
    // Adds the label just for a filled value. From "A" and To "B" give "A ->B"; To alone gives "
    // ->B".
    const auto add = [&caption](const std::string& value, const char* label) {
        const std::string text = text::trim(value);
        if (!text.empty()) caption += label + text;
    };
    add(filter.From, "");
    add(filter.To, " ->");
    add(filter.ShipMode, " Száll.mód=");
    add(filter.Customer, " Ügyfél=");
    add(filter.CustomerGroup, " Ügyfélcsoport=");
    if (filter.Customers == UtvonalCustomers::LocalOnly) caption += ",helyiek";
    if (filter.Customers == UtvonalCustomers::NonLocalOnly) caption += ",nem helyiek";
    return caption;
}

std::string UtvonalDeliveryAddress(const UtvonalAddress& a) {
    const auto set = [](const std::string& text) { return !text::trim(text).empty(); };
    std::string text = set(a.SzNev) ? a.SzNev : a.Text;
    // Without a delivery town the document's own address is returned, and the name chosen above is
    // dropped.
    if (!set(a.SzVaros)) return " " + a.DocIrsz + " " + a.DocVaros + ", " + a.DocUtca;
    text += " " + a.SzIrszam + " " + a.SzVaros;
    // A missing delivery street is borrowed from the document when the postcodes agree: "1000" and
    // "1000 " match after trimming, while "1000" and "2000" leave the address without a street.
    if (set(a.SzUtca))
        text += ", " + a.SzUtca;
    else if (set(a.DocUtca) && text::trim(a.SzIrszam) == text::trim(a.DocIrsz))
        text += ", " + a.DocUtca;
    return text;
}

}  // namespace zerib::orders
