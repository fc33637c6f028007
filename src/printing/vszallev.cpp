#include "printing/vszallev.h"

#include "core/altproc.h"

namespace zerib::printing {

PostalAddress DeliveryAddressOf(const std::optional<PostalAddress>& site,
                                const PostalAddress& mailing, const PostalAddress& document) {
    if (site) return *site;
    if (!mailing.town.empty()) return mailing;
    return document;
}

std::vector<std::string> DeliveryAddressLines(const PostalAddress& address) {
    return {address.postalCode + ", " + address.town, address.street};
}

CashDiscount CashDiscountOf(double percent, long double grossTotal) {
    const long double discount =
        -static_cast<long double>(core::RoundHalfAway(percent * grossTotal / 100));
    return {discount, grossTotal + discount};
}

}  // namespace zerib::printing
