/*
 * Builds a two-part union of article-group discounts and opens it on the caller's query. The
 * parameter names in the text and in the open call must match.
 */
#include "masterdata/vcsopeng.h"

#include "core/dat.h"
#include "platform/db/query.h"

namespace zerib::masterdata {

std::vector<std::string> CustomerGroupDiscountStatement() {
    // A group present in both halves comes out twice, since the mark differs and Union drops only
    // identical rows.
    return {"Select Vcsopeng.Arucsoport, Vcsopeng.Engszaz, Sz_acsop1.Nev, '*' jel",
            "From Vcsopeng, Sz_Acsop1",
            "Where Vcsopeng.arucsoport = sz_acsop1.Kod and Ugyfel= :ugyfel",
            "Union",
            "Select Sz_engtip.Arucsoport, Sz_engtip.Engszaz, Sz_acsop1.Nev, ' ' jel",
            "From Sz_engtip, Sz_Acsop1",
            "Where Sz_engtip.arucsoport = sz_acsop1.Kod and Sz_engtip.Kod = :kod",
            "Order By 3"};
}

void OpenCustomerGroupDiscounts(db::Query& query, const std::string& partnerCode,
                                const std::string& discountType) {
    query.Close();
    query.SQL().Assign(CustomerGroupDiscountStatement());
    // Values pair with names by position: the partner first, then the discount type.
    core::Td::OpenQueryParams(query, {"ugyfel", "kod"}, false,
                              {db::Value(partnerCode), db::Value(discountType)});
}

}  // namespace zerib::masterdata
