#pragma once

#include <QDateTime>

#include <string>
#include <string_view>
#include <vector>

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// The trade-card request of the road-transport control system for the goods of selected
// documents of one type: the items per run of equal article with their weights, values and
// tariff numbers, the user's hashed password and the request's signature, written as the
// authority's management request; in the weight-check mode only the items are checked. The
// user uploads the stored file through the authority's portal.
namespace zerib::taxreporting {

inline constexpr const char* kEkaerCounterKind = "EKAER_XML";
inline constexpr const char* kEkaerCheckIdentifier = "CHECK";
inline constexpr const char* kEkaerDefaultFileName = "EKAER.XML";
inline constexpr const char* kEkaerNamespace =
    "http://schemas.nav.gov.hu/EKAER/1.0/ekaermanagement";

inline constexpr const char* kEkaerShortKeyText =
    "Túl rövid titkos aláíró kulcs (kevesebb, mint 8 betű)";
inline constexpr const char* kEkaerYesNoText = "Igen vagy Nem válasz elfogadható";
inline constexpr const char* kEkaerNoUnloadCustomerText =
    "Ha nem a vevő címére szállít, meg kell adni a lerakodás címét!";
inline constexpr const char* kEkaerMixedCustomersText =
    "A kiválasztott bizonylatok különböző vevőké, egy bejelentésbe csak egy vevő bizonylatai "
    "kerülhetnek.";
inline constexpr const char* kEkaerSecondTrailerText =
    "Az EKAER bejelentésbe csak egy vontatmány rendszáma kerülhet.";
inline constexpr const char* kEkaerNoFileNameText = "Adja meg az elkészítendő XML fájl nevét!";
inline constexpr const char* kEkaerNotPreparedText = "Előbb futassa az előkészítést!";
inline constexpr const char* kEkaerFixErrorsText =
    "Előbb javítsa ki hibás tételeket a hibalista alapján!";

// SHA-512 of the text's Windows-1250 bytes (the code page the authority's portal hashes
// from), as 128 lower-case hexadecimal digits.
std::string Sha512Hex(std::string_view utf8Text);

// "yyyy-mm-ddThh:nn:ss" and the offset local time has from UTC at that moment ("+02:00" in
// summer, "+01:00" in winter).
std::string EkaerStamp(const QDateTime& moment);
// A typed local time "yyyy-mm-ddThh:nn:ss" with the offset the zone has at that time; a text
// that is no such time gets the fallback offset of the request's moment.
std::string EkaerTypedStamp(const std::string& typed, const QDateTime& requestMoment);

// The selected numbers of DocNumbers (each followed by a comma); with DocCount 1 only the
// first.
std::vector<std::string> EkaerNumbers(const std::string& DocNumbers, int DocCount);
// " BIZONYLAT=:bizonylat1" for one number, " BIZONYLAT in (:bizonylat1,...)" for several.
std::string EkaerNumberCondition(std::size_t count);
// Opens the active headers or the active lines of the documents, the numbers bound.
void OpenEkaerHeaders(db::Query& query, const std::string& DocTypeCode,
                      const std::vector<std::string>& numbers);
void OpenEkaerLines(db::Query& query, const std::string& DocTypeCode,
                    const std::vector<std::string>& numbers);

// The sum of the headers' net forint values, as the value field shows it ("#######0").
std::string EkaerNetTotalText(core::Td& td, const std::string& DocTypeCode,
                              const std::vector<std::string>& numbers);

// What the form holds when "1. Előkészítés" runs.
struct EkaerInput {
    std::string DocTypeCode;
    std::vector<std::string> Numbers;
    bool WeightCheckOnly = false;
    std::string CreatedStamp;
    std::string User;
    std::string Password;          // typed; empty: the configured hash is used for its user
    std::string PasswordHash;      // configured
    std::string PasswordHashUser;  // the configured user the hash is for
    std::string SigningKey;
    std::string TruckPlate;
    std::string TrailerPlate;
    std::string SecondTrailerPlate;
    std::string TotalWeight;  // empty: the computed total
    std::string TotalValue;
    std::string LoadDate;
    std::string UnloadDate;
    std::string CarrierMayChange = "I";
    std::string DeliverElsewhere = "N";
    std::string UnloadCustomerCode;
    std::string UnloadName;
    std::string UnloadZip;
    std::string UnloadCity;
    std::string UnloadStreet;
    std::string CarrierRegistration;
    std::string UnloadEmail;
    std::string UnloadTaxNumber;
    std::string UnloadCountry;
};

// One item of the request: a run of consecutive lines of one article.
struct EkaerItem {
    std::string ArticleCode;
    std::string Name;
    std::string Vtsz;
    double Weight = 0;
    double Value = 0;
    bool Good = false;
};

struct EkaerPreparation {
    bool Prepared = false;    // false: stopped before anything was prepared
    std::string StopMessage;  // why it stopped, when the user still has to be told
    std::string Identifier;
    std::string Stamp;
    std::string RequestXml;  // one element a line
    std::vector<std::string> ErrorList;
    std::vector<EkaerItem> Items;
    int ItemCount = 0;
    int BadItemCount = 0;
    int BadFieldCount = 0;  // written values the authority's schema refuses
    double TotalWeight = 0;
    std::string TotalWeightText;  // what the weight field shows afterwards
};

// Checks, builds the items, draws the identifier (outside the weight-check mode) and writes
// the request; Now is the request's moment.
EkaerPreparation PrepareEkaerRequest(core::Td& td, const EkaerInput& input, const QDateTime& Now);

// The tariff number of KSHKOD as the authority knows it: its first 8, else 6, else 4
// characters found in SZ_VTSZ; empty when none is.
std::string EkaerTariff(core::Td& td, const std::string& kshKod);

// Why the stored request would be refused: a message, or empty when the lines may be stored.
std::string EkaerStoreRefusal(const std::string& fileName, const std::string& requestText,
                              int blockingCount);

// Writes the request under the user's file name, ending in a line break, whole or not at all:
// the program that uploads it never reads half a request, and a failed write leaves an earlier
// file of the name as it was (text::WholeFileError says why).
void StoreEkaerRequest(const std::string& fileName, const std::string& requestText);

// The tariff summary of the selected documents' active lines (the four variants of
// "Tételes" and "VTSZ-ből az  első 4"), opened for the export.
void OpenEkaerTariffSummary(db::Query& query, const std::string& DocTypeCode,
                            const std::vector<std::string>& numbers, bool itemized, bool firstFour);

}  // namespace zerib::taxreporting
