/*
 * Turns the filled request data into XML text and, separately, tests its values against the
 * schema's patterns. EkaerRequestXml builds a pugixml tree top down through small Writer handles
 * and saves it to a string. EkaerFieldFaults reads the same data but neither function calls the
 * other, so writing never stops at a bad value and the caller has to look at the faults itself.
 * Both treat an absent location value or an empty plate as not written, and the two must stay in
 * step on this.
 */
#include "taxreporting/ekaerrequest.h"

#include <QRegularExpression>
#include <QString>

#include <pugixml.hpp>

#include <sstream>

#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

constexpr const char* kAmountMaskEkaerrequest = "#######0";

// A light handle on one node of the tree. Copying it copies no elements, so functions can take it
// by value and still write into the same document. child() steps one level down, while value() and
// optional() return the same Writer, so chained calls add siblings in call order.
class Writer {
  public:
    explicit Writer(pugi::xml_node parent) : node_(parent) {}

    Writer child(const char* name) { return Writer(node_.append_child(name)); }
    Writer& value(const char* name, const std::string& text) {
        // The text goes in raw; pugixml escapes characters such as & and < when saving, so callers
        // must not escape them beforehand.
        node_.append_child(name).append_child(pugi::node_pcdata).set_value(text.c_str());
        return *this;
    }
    Writer& optional(const char* name, const std::optional<std::string>& text) {
        // A missing value leaves the element out, but a present empty string still writes it.
        if (text) value(name, *text);
        return *this;
    }
    pugi::xml_node node() const { return node_; }

  private:
    pugi::xml_node node_;
};

void writeLocation(Writer parent, const char* name, const EkaerLocation& location) {
    Writer where = parent.child(name);
    where.optional("name", location.Name)
        .optional("VATNumber", location.VatNumber)
        .optional("phone", location.Phone)
        .optional("email", location.Email)
        .optional("country", location.Country)
        .optional("zipCode", location.ZipCode)
        .optional("city", location.City)
        .optional("street", location.Street)
        .optional("streetType", location.StreetType)
        .optional("streetNumber", location.StreetNumber)
        .optional("lotNumber", location.LotNumber);
}

// Without a plate the whole vehicle element is left out, country included.
void writeVehicle(Writer parent, const char* name, const std::string& plate, const char* country) {
    if (plate.empty()) return;
    parent.child(name).value("plateNumber", plate).value("country", country);
}

void writeTradeCard(Writer card, const EkaerRequestData& data) {
    card.value("tradeType", "D")
        .value("modByCarrierEnabled", data.CarrierMayChange ? "true" : "false");
    if (data.DeliverElsewhere)
        card.value("carrier", data.Carrier).value("carrierText", data.CarrierText);
    card.value("sellerName", data.SellerName)
        .value("sellerVatNumber", data.SellerVatNumber)
        .value("sellerCountry", "HU")
        .value("sellerAddress", data.SellerAddress)
        .value("destinationName", data.DestinationName)
        .value("destinationVatNumber", data.DestinationVatNumber)
        .value("destinationCountry", data.DestinationCountry)
        .value("destinationAddress", data.DestinationAddress);
    writeLocation(card, "loadLocation", data.Load);
    writeLocation(card, "unloadLocation", data.Unload);
    writeVehicle(card, "vehicle", data.TruckPlate, "H");
    writeVehicle(card, "vehicle2", data.TrailerPlate, "SK");
    if (!data.LoadDate.empty()) card.value("loadDate", data.LoadDate);
    if (!data.ArrivalDate.empty()) card.value("arrivalDate", data.ArrivalDate);
    // Good is not tested here, so the caller must have dropped the bad items from the list
    // already.
    Writer items = card.child("items");
    for (const EkaerItem& item : data.Items)
        items.child("tradeCardItem")
            .value("tradeReason", "O")
            .value("productVtsz", item.Vtsz)
            .value("productName", item.Name)
            .value("weight", text::formatFloat(kAmountMaskEkaerrequest, item.Weight))
            .value("value", text::formatFloat(kAmountMaskEkaerrequest, item.Value))
            .value("importerItemNumber", item.ArticleCode);
    card.value("status", "S")
        .value("totalWeight", data.TotalWeight)
        .value("totalValue", data.TotalValue)
        .value("totalAssuranceLocked", "0")
        .value("insDate", data.InsDate);
}

// The XSD's patterns match the whole value.
bool matches(const std::string& value, const char* pattern) {
    // The pattern is decoded as UTF-8 so that an accented letter such as Ő in the plate pattern
    // counts as one character.
    const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)));
    return expression.match(QString::fromStdString(value)).hasMatch();
}

struct Rule {
    const char* element;
    const char* pattern;
};

constexpr const char* kVatNumber = "[0-9A-Z\\-]{1,15}";
constexpr const char* kZipCode = "[A-Z0-9 \\-]{2,7}";
constexpr const char* kEmail = "(?=.{0,100}$)[A-Za-z0-9._%\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,4}";
constexpr const char* kLocationCountry = "[A-Z]{2}";
// Wider than the location rule: a single letter such as "H" passes for the destination country but
// not inside a location.
constexpr const char* kCountry = "[A-Z]{1,2}";
// Either + or 00 with 8 to 14 digits, or 06 with 7 to 9 digits; spaces and hyphens do not pass.
constexpr const char* kPhone = "(((\\+)|(00))[0-9]{8,14})|(06[0-9]{1,2}[0-9]{6,7})";
// Capitals and digits without separators: "ABC123" passes, "ABC-123" does not.
constexpr const char* kPlate = "[A-Z0-9ÖŐÜŰ]{4,15}";
constexpr const char* kUser = "[a-zA-Z0-9\\-@\\.]{6,30}";

void checkLocation(std::vector<std::string>& faults, const char* name,
                   const EkaerLocation& location) {
    const auto check = [&](const char* element, const std::optional<std::string>& value,
                           const char* pattern) {
        // An absent value is no fault, as its element is not written. A present empty one is,
        // since each pattern used here needs at least one character.
        if (value && !matches(*value, pattern))
            faults.push_back(std::string("Hibás adat: ") + name + "/" + element + " = \"" + *value +
                             "\"");
    };
    check("VATNumber", location.VatNumber, kVatNumber);
    check("phone", location.Phone, kPhone);
    check("email", location.Email, kEmail);
    check("country", location.Country, kLocationCountry);
    check("zipCode", location.ZipCode, kZipCode);
}

}  // namespace

std::string EkaerRequestXml(const EkaerRequestData& data) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node root = document.append_child("manageTradeCardsRequest");
    // The default namespace set on the root covers the child elements too, so they are written
    // without a prefix.
    root.append_attribute("xmlns") = kEkaerNamespace;
    Writer request(root);
    request.child("header")
        .value("requestId", data.Identifier)
        .value("timestamp", data.Stamp)
        .value("requestVersion", "1.0")
        .value("headerVersion", "1.0");
    request.child("user")
        .value("user", data.User)
        .value("passwordHash", data.PasswordHash)
        .value("VATNumber", data.VatNumber)
        .value("requestSignature", data.Signature);
    Writer operation = request.child("tradeCardOperations").child("tradeCardOperation");
    operation.value("index", "1").value("operation", "create");
    Writer card = operation.child("tradeCard");
    // pugixml treats namespace declarations as plain attributes, so the xsi prefix has to be
    // declared by hand for xsi:type to be valid.
    card.node().append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    card.node().append_attribute("xsi:type") = "TradeCardInfoType";
    writeTradeCard(card, data);

    std::ostringstream out;
    // format_indent with an empty indent string gives the line breaks without leading spaces. The
    // encoding must agree with the one named in the declaration above.
    document.save(out, "", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// An empty result means only that the tested patterns hold; names, addresses, dates and totals are
// not looked at.
std::vector<std::string> EkaerFieldFaults(const EkaerRequestData& data) {
    std::vector<std::string> faults;
    const auto check = [&](const char* element, const std::string& value, const char* pattern) {
        if (!matches(value, pattern))
            faults.push_back(std::string("Hibás adat: ") + element + " = \"" + value + "\"");
    };
    check("user", data.User, kUser);
    check("VATNumber", data.VatNumber, kVatNumber);
    check("sellerVatNumber", data.SellerVatNumber, kVatNumber);
    check("destinationVatNumber", data.DestinationVatNumber, kVatNumber);
    check("destinationCountry", data.DestinationCountry, kCountry);
    checkLocation(faults, "loadLocation", data.Load);
    checkLocation(faults, "unloadLocation", data.Unload);
    // An empty plate would fail the four-character minimum although writeVehicle leaves it out, so
    // it is skipped.
    if (!data.TruckPlate.empty()) check("vehicle/plateNumber", data.TruckPlate, kPlate);
    if (!data.TrailerPlate.empty()) check("vehicle2/plateNumber", data.TrailerPlate, kPlate);
    return faults;
}

// Upper case serves only the search; the text is stored as given, so "0123/4 hrsz" becomes the lot
// number unchanged. The other field is not cleared, so a location that already holds one could end
// up with both.
void SetStreetOrLot(EkaerLocation& location, const std::string& street) {
    if (text::toUpper(street).find("HRSZ") != std::string::npos)
        location.LotNumber = street;
    else
        location.Street = street;
}

}  // namespace zerib::taxreporting
