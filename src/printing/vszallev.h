#pragma once

#include <optional>
#include <string>
#include <vector>

// The rules of the customer delivery note that need no drawing: where the goods go and the
// cash discount taken off the printed gross total.
namespace zerib::printing {

struct PostalAddress {
    std::string postalCode;
    std::string town;
    std::string street;
    bool operator==(const PostalAddress&) const = default;
};

// The customer's site when the note names one, else the customer's mailing address when it
// has a town, else the address written on the document.
PostalAddress DeliveryAddressOf(const std::optional<PostalAddress>& site,
                                const PostalAddress& mailing, const PostalAddress& document);

// The two printed lines of an address: "postal code, town", then the street.
std::vector<std::string> DeliveryAddressLines(const PostalAddress& address);

// A cash discount of percent on the gross total as printed: the discount, a negative whole
// amount rounded half away from zero, and the total after it.
struct CashDiscount {
    long double discount = 0;
    long double total = 0;
    bool operator==(const CashDiscount&) const = default;
};
CashDiscount CashDiscountOf(double percent, long double grossTotal);

}  // namespace zerib::printing
