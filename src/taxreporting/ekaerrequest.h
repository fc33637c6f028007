#pragma once

#include <optional>
#include <string>
#include <vector>

#include "taxreporting/ekaer.h"

// The trade-card request's values as written, its text and the rules of the authority's
// schema they must keep.
namespace zerib::taxreporting {

// A loading or unloading location; an element is written when its value is there.
struct EkaerLocation {
    std::optional<std::string> Name, VatNumber, Phone, Email, Country, ZipCode, City, Street,
        StreetType, StreetNumber, LotNumber;
};

struct EkaerRequestData {
    std::string Identifier;
    std::string Stamp;
    std::string User;
    std::string PasswordHash;
    std::string VatNumber;
    std::string Signature;
    bool CarrierMayChange = true;
    bool DeliverElsewhere = false;
    std::string Carrier;
    std::string CarrierText;
    std::string SellerName, SellerVatNumber, SellerAddress;
    std::string DestinationName, DestinationVatNumber, DestinationCountry, DestinationAddress;
    EkaerLocation Load;
    EkaerLocation Unload;
    std::string TruckPlate;
    std::string TrailerPlate;
    std::string LoadDate;
    std::string ArrivalDate;
    std::vector<EkaerItem> Items;  // the good ones
    std::string TotalWeight;
    std::string TotalValue;
    std::string InsDate;
};

// The request, one element a line without indentation, after the declaration.
std::string EkaerRequestXml(const EkaerRequestData& data);

// One line per written value that breaks a rule of the authority's schema, naming the
// element: the user name, plate numbers, VAT numbers, postal codes, phone, e-mail addresses
// and country codes.
std::vector<std::string> EkaerFieldFaults(const EkaerRequestData& data);

// The street text as a land-registry lot ("HRSZ" in any case) or as a street.
void SetStreetOrLot(EkaerLocation& location, const std::string& street);

}  // namespace zerib::taxreporting
