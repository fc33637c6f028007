#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A retail chain's order, received from the EDI provider as an XML file and stored as one
// customer order: the header from the delivery place's customer, the lines from the articles
// the positions identify, the totals, all in one transaction.
namespace zerib::core {
class Td;
}

namespace zerib::exchange {

inline constexpr const char* kEdiNoFileMessage = "Nincs ilyen file:";
inline constexpr const char* kEdiUnknownCustomerMessage = "Azonosíthatalan vevő!";
inline constexpr const char* kEdiGlnCaption = "GLN szám:";
inline constexpr const char* kEdiNoBuyerCodeMessage = "Nincs ilyen partnerkód: ";
inline constexpr const char* kEdiNoEanMessage = "Nincs ilyen EAN kód: ";
inline constexpr const char* kEdiNoIdentifierMessage = "Nincs a tételsorhoz azonosító: ";
inline constexpr const char* kEdiBadArticleMessage = "Hibás arukód:";
// Followed by the position's number, ". tételben: " and what the file gave.
inline constexpr const char* kEdiBadQuantityMessage = "Hibás mennyiség a(z) ";
inline constexpr const char* kEdiBadPriceMessage = "Hibás ár a(z) ";

inline constexpr const char* kq_ediordercustomer =
    "SELECT FIRST 1 * FROM UGYFEL WHERE GLNSZALL = :gln ORDER BY KOD";
// The customer's own code of an article before its group's, the newest first.
inline constexpr const char* kq_ediorderbuyercode =
    "SELECT FIRST 1 ARUKOD FROM ARUIKOD WHERE PARUKOD = :parukod AND UGYFEL IN (:ugyfel, "
    ":csoport) ORDER BY CASE WHEN UGYFEL = :ugyfel THEN 0 ELSE 1 END, MIKORTOL DESC";
inline constexpr const char* kq_ediorderean =
    "SELECT FIRST 1 ARUKOD FROM ARUEAN WHERE VONALKOD = :vonalkod ORDER BY MIKOR DESC";
inline constexpr const char* kq_ediorderarticle =
    "SELECT A.NEV, A.NEV2, A.AFAKULCS, A.BSULY, D.ERTEK FROM ARU A LEFT JOIN SZ_ADO D ON D.KOD = "
    "A.AFAKULCS WHERE A.KOD = :kod";
// An order of the customer stored before from the same order number of the chain, any version.
inline constexpr const char* kq_ediorderreceived =
    "SELECT FIRST 1 BIZONYLAT FROM FORGFEJ WHERE TIPUS = :tipus AND SZERZODES = :szerzodes AND "
    "UGYFELKOD = :ugyfelkod ORDER BY BIZONYLAT";
inline constexpr const char* kq_ediordertotals =
    "UPDATE FORGFEJ SET NETTOERT = :netto, NETTOFT = :netto, BRUTTO = :brutto, BRUTTOERT = "
    ":brutto, BRUTTOFT = :brutto, BRUTTOSULY = :suly, FOGLALT = '' WHERE TIPUS = :tipus AND "
    "BIZONYLAT = :bizonylat AND VERZIO = 1";

// An order file is a few kilobytes: a larger one than this is refused unread.
inline constexpr std::uintmax_t kEdiOrderMaxBytes = 16 * 1024 * 1024;
inline constexpr const char* kEdiUnreadableFileMessage = "A fájl nem olvasható: ";

// What an order in a currency without a rate on or before the day is refused with.
std::string EdiOrderNoRateText(const std::string& currency, const std::string& day);
// What a file larger than kEdiOrderMaxBytes is refused with.
std::string EdiOrderTooLargeText(std::uintmax_t bytes);
// What an order read before is refused with: the chain's order number, the customer and the
// order made of it.
std::string EdiOrderReceivedText(const std::string& orderNumber, const std::string& customer,
                                 const std::string& ours);

// One order position as the file gives it.
struct EdiOrderPosition {
    int PosNumber = 0;
    std::string Ean;
    std::string ArticleCode;  // ours
    std::string BuyerCode;    // the chain's
    double NetPrice = 0;
    double Quantity = 0;
    // Why the position cannot be a line (a quantity or price that is no number); empty when
    // it can.
    std::string Problem;
};

struct EdiOrderFile {
    std::string OrderNumber;   // SZERZODES
    std::string OrderDate;     // "yyyy.mm.dd"
    std::string DeliveryDate;  // "yyyy.mm.dd"
    std::string Currency;
    std::string DeliveryGln;
    std::vector<EdiOrderPosition> Positions;
    std::vector<std::string> EchoLines;  // the file's lines from the header on, trimmed
    std::string Error;                   // why the file cannot be read; nothing else then
};

// The order in the file's bytes, decoded by the encoding its declaration names (ISO-8859-2,
// Windows-1250, else UTF-8); the elements are taken by their place, whatever the line layout.
EdiOrderFile ParseEdiOrderXml(std::string_view bytes);

struct EdiOrderResult {
    std::string DocNumber;  // empty when nothing was stored
    std::string Reference;  // order number + " -> " + type + " " + number
    std::string Customer;   // NEV + " " + SZNEV
    std::vector<std::string> EchoLines;
};

// Reads the file at Path and stores it as an order of DocType. Every refusal and every position
// that could not be identified or whose quantity or price is no number is told to the user; a
// position that fails is left out and the rest go on. Nothing is stored for a missing, broken or
// too large file, an unknown delivery place, an order of the customer read before (its order
// number) or an order none of whose positions is identified. The order
// is in the file's currency, its code in capitals; none, "Ft" and "FT" are forints, "HUF".
EdiOrderResult ReadOrderXml(core::Td& td, const std::string& Path, const std::string& DocType);

}  // namespace zerib::exchange
