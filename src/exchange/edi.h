#pragma once

#include <string>
#include <vector>

// The EDI e-invoice: one XML file per invoice of a retail-chain customer, in the tax
// authority's electronic-invoice schema with the EDI provider's extension, left in the EDI
// output folder for the provider's software. The namespaces of both schemas are settings of
// the installation (EDI_SZLA_NS, EDI_EXT_NS).
namespace zerib::core {
class Td;
}

namespace zerib::exchange {

inline constexpr const char* kEdiNoGlnMessage =
    "Az ügyfél nem kaphat e-számlát, mert a GLN azonosítója nincs kitöltve.";
inline constexpr const char* kEdiWrittenMessage = "A fájl elkészült: ";
inline constexpr const char* kEdiCurrencyMessage =
    "Az EDI e-számla csak forintban állítható ki: a lánc fájlja az összegeket forintban közli, "
    "ezért más pénznemű számla nem adható át így";
// The closing free text is cut to this many characters.
inline constexpr std::size_t kEdiFreeTextLength = 350;
// The name of the item that takes a deducted advance off a final invoice, the advance invoice's
// number between the two parts.
inline constexpr const char* kEdiAdvanceItemName = "Előlegként befizetve a ";
inline constexpr const char* kEdiAdvanceItemNameEnd = " sz. előlegszámlán";

// The header, customer and reference statements, the lines in line or barcode order.
inline constexpr const char* kq_edifej =
    "SELECT FIRST 1 * FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat ORDER BY CASE "
    "WHEN COALESCE(AKTIV, '') IN ('I', '') THEN 0 ELSE 1 END, VERZIO DESC";
inline constexpr const char* kq_edisor =
    "SELECT S.ARUNEV, S.MENNYISEG, S.NETTOAR, S.AFAKULCS, S.AFASZORZO, S.EAN, S.PARUKOD, "
    "S.ARUKOD, A.KSHKOD, A.M_EGYSEG FROM FORGSOR S LEFT JOIN ARU A ON A.KOD = S.ARUKOD WHERE "
    "S.TIPUS = :tipus AND S.BIZONYLAT = :bizonylat AND S.VERZIO = :verzio";
inline constexpr const char* kq_edisorByLine = "ORDER BY S.TETELSOR";
inline constexpr const char* kq_edisorByBarcode = "ORDER BY A.EAN, S.TETELSOR";
inline constexpr const char* kq_ediugyfel = "SELECT * FROM UGYFEL WHERE KOD = :kod";
inline constexpr const char* kq_edibank =
    "SELECT SZAMLASZAM, BANKNEV FROM SZ_BANKSZ WHERE KOD = :kod";
inline constexpr const char* kq_edifizmod = "SELECT NEV FROM SZ_FIZMOD WHERE KOD = :kod";
inline constexpr const char* kq_edirendeles =
    "SELECT FIRST 1 TELJKELT FROM FORGFEJ WHERE TIPUS = 'EBF' AND STORNOJEL = 'N' AND SZALLEVSZ "
    "= (SELECT MAX(BIZONYLAT) FROM FORGFEJ WHERE TIPUS = 'EBS' AND SZAMLASZAM = :szamla) ORDER "
    "BY VERZIO DESC";
inline constexpr const char* kq_ediszallevel =
    "SELECT FIRST 1 BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'EBS' AND STORNOJEL = 'N' AND "
    "SZAMLASZAM = :szamla";
inline constexpr const char* kq_edialapbiz =
    "SELECT FIRST 1 SZAMLASZAM, SZAMLAKELT FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = "
    ":bizonylat ORDER BY CASE WHEN COALESCE(AKTIV, '') IN ('I', '') THEN 0 ELSE 1 END, VERZIO "
    "DESC";
inline constexpr const char* kq_ediean =
    "SELECT FIRST 1 VONALKOD FROM ARUEAN WHERE ARUKOD = :arukod ORDER BY MIKOR DESC";
inline constexpr const char* kq_ediikod =
    "SELECT FIRST 1 PARUKOD FROM ARUIKOD WHERE ARUKOD = :arukod AND UGYFEL = :csoport ORDER BY "
    "MIKORTOL DESC";
inline constexpr const char* kq_edikategoria = "SELECT KATEGORIA FROM SZ_ADO WHERE KOD = :kod";

// The file's lines (without line ends), in order, for the invoice's counting version (the
// active one, else the newest): the version asked for is not used, as a modified invoice's
// first version is superseded. Empty when the customer has no GLN.
struct EInvoiceText {
    std::vector<std::string> Lines;
    std::string Refusal;  // why there are no lines
};
EInvoiceText EInvoiceXmlLines(core::Td& td, const std::string& DocType,
                              const std::string& DocNumber, bool TestMode);

// The file: Folder (else the EDI output folder) + type + number (as a safe file name: a "/" of
// the number mask becomes "_") + ".XML", its bytes in
// ISO-8859-2 with CR LF line ends. Path is the file written, empty when none was (Refusal
// says why). A file that cannot be written raises std::runtime_error.
struct EInvoiceResult {
    std::string Path;
    std::string Refusal;
};
EInvoiceResult WriteEInvoiceFile(core::Td& td, const std::string& DocType,
                                 const std::string& DocNumber, const std::string& Folder,
                                 bool TestMode);
// The file's path for a folder (empty: the EDI output folder).
std::string EInvoicePath(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                         const std::string& Folder);

// The printed-copies count of the invoice's counting version, as text.
std::string EInvoicePrintedCopies(core::Td& td, const std::string& DocType,
                                  const std::string& DocNumber);

inline constexpr const char* kEdiAlreadySentMessage = "Már átadtuk a számlát!";
inline constexpr const char* kEdiNoEInvoiceMessage = "A vevő nem kaphat EDI számlát!";

// What the writing page shows of an invoice before its file is written.
struct EInvoiceHeading {
    std::string Document;      // STORNOJEL + " " + type + " " + number + " / " + printed copies
    bool AlreadySent = false;  // printed twice or more
    std::string Customer;      // KOD + " " + NEV + " " + SZNEV
    bool TestMode = false;     // the customer's ESZAMLA is "T"
    bool NoEInvoice = false;   // ESZAMLA is neither "T" nor "I"
};
EInvoiceHeading EInvoiceHeadingOf(core::Td& td, const std::string& DocType,
                                  const std::string& DocNumber);

// Puts the writer behind the documents' exchange interface: a stored EDI invoice leaves its
// file in the EDI output folder and the user is told the path, or why none was written (the
// caller's next steps go on either way).
void RegisterEInvoiceWriter();

}  // namespace zerib::exchange
