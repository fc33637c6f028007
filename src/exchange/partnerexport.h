#pragma once

#include <string>
#include <string_view>
#include <vector>

// A document version stored for a partner installation as a pair of table files, a header file
// "FEJ_<type>_<number>" and a line file "SOR_<type>_<number>" (with a third, "VEG_", for its
// end-value items), left in the send folder or mailed at once. The receiver reads the pair back
// into a document of its own. Sent to another site of the company (ForOwnCompany) the document
// keeps its customer and its line warehouses.
namespace zerib::core {
class Td;
}

namespace zerib::exchange {

// The header row: the document's key, dates, payment and marks, its customer's e-mail, name and
// contact; then the customer columns the receiver keeps: to a partner the code under which the
// partner keeps us (UGYFEL.SAJATKOD) with our own name, address and tax number (the CEG row in
// force on :mikortol), to own company the document's own customer copy.
inline constexpr const char* kq_forgfejexportHead =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO, F.SZAMLAKELT, F.TELJKELT, F.FIZHATIDO, F.FIZMOD, "
    "F.DEVIZANEM, F.ARFOLYAM, F.ENGEDSZAZ2, F.SZAMLASZAM, F.HELYESBITO, F.ALAPBIZSZ, U.EMAIL, "
    "U.NEV, U.SZEMELY, ";
inline constexpr const char* kq_forgfejexportToPartner =
    "U.SAJATKOD AS UGYFELKOD, C.NEV AS UGYFELNEV, C.IRSZAM AS UGYFELIRSZ, "
    "C.VAROS AS UGYFELVARO, C.UTCA AS UGYFELUTCA, C.ADOSZAM "
    "FROM FORGFEJ F LEFT JOIN UGYFEL U ON U.KOD = F.UGYFELKOD "
    "LEFT JOIN CEG C ON C.MIKORTOL = (SELECT MAX(MIKORTOL) FROM CEG WHERE MIKORTOL <= :mikortol) ";
inline constexpr const char* kq_forgfejexportToOwnCompany =
    "F.UGYFELKOD, F.UGYFELNEV, F.UGYFELIRSZ, F.UGYFELVARO, F.UGYFELUTCA, F.UGYFELADO AS ADOSZAM "
    "FROM FORGFEJ F LEFT JOIN UGYFEL U ON U.KOD = F.UGYFELKOD ";
inline constexpr const char* kq_forgfejexportWhere =
    "WHERE F.TIPUS = :tipus AND F.BIZONYLAT = :bizonylat AND F.VERZIO = :verzio";

// The lines with their article's names, group and statistical code. Every price and amount is
// in the header's currency (DEVIZANEM, at its ARFOLYAM): the list price as typed, the net and
// gross prices the forint ones at the rate; the line's value (NETTOERTEK) and gross
// (BRUTTOERTEK) the document's own, as its amounts state them (core::ReadDocumentAmounts); the
// amounts rounded to two decimals by the database. ROUND keeps amounts of any size (an integer
// cast of the hundredfold value overflows above 21 million).
inline constexpr const char* kq_forgsorexportHead =
    "SELECT S.TIPUS, S.BIZONYLAT, S.VERZIO, S.TETELSOR, S.ARUKOD, S.EAN, A.NEV AS ARUNEV, "
    "A.NEV2 AS ARUNEV2, A.CSOPORT1, A.KSHNEV, A.KSHKOD, S.MENNYISEG, A.M_EGYSEG, "
    "S.INPUTAR AS EGYSEGAR, S.ENGEDMENY, ROUND(S.ENGERT, 2) AS ENGERT, "
    "S.NETTOAR / COALESCE(NULLIF(F.ARFOLYAM, 0), 1) AS NETTOAR, ";
inline constexpr const char* kq_forgsorexportMiddle =
    ", ROUND(S.AFASZORZO, 2) AS AFASZORZO, S.AFAKULCS, "
    "ROUND(S.NETTOAR * (1 + S.AFASZORZO) / COALESCE(NULLIF(F.ARFOLYAM, 0), 1), 2) AS BRUTTOAR, ";
inline constexpr const char* kq_forgsorexportAfterValues = ", S.HELYESBITO, S.TKULD";
inline constexpr const char* kq_forgsorexportOwnCompanyColumn = ", S.RAKTAR";
// A header without a rate counts at 1.
inline constexpr const char* kq_forgsorexportTail =
    " FROM FORGSOR S LEFT JOIN ARU A ON A.KOD = S.ARUKOD "
    "JOIN FORGFEJ F ON F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO "
    "WHERE S.TIPUS = :tipus AND S.BIZONYLAT = :bizonylat AND S.VERZIO = :verzio "
    "ORDER BY S.TETELSOR";

// The addresses kept for the document's customer, and the customer's own row.
inline constexpr const char* kq_partneremails =
    "SELECT E.*, F.UGYFELNEV FROM UGYFELEMIL E JOIN FORGFEJ F ON F.UGYFELKOD = E.UGYFELKOD "
    "WHERE F.TIPUS = :tipus AND F.BIZONYLAT = :bizonylat AND F.VERZIO = :verzio "
    "ORDER BY E.EMAIL";
inline constexpr const char* kq_partneremail =
    "SELECT U.KOD, U.EMAIL, U.NEV, U.SZEMELY FROM UGYFEL U JOIN FORGFEJ F ON F.UGYFELKOD = U.KOD "
    "WHERE F.TIPUS = :tipus AND F.BIZONYLAT = :bizonylat AND F.VERZIO = :verzio";

// The version's end-value items (freight, charges, later discounts) as its totals count them,
// with the name of the item's code; a third file "VEG_<type>_<number>" beside the pair, written
// only for a version that has some, so that the receiver's document comes to the same totals.
inline constexpr const char* kq_forgvegexport =
    "SELECT V.TIPUS, V.BIZONYLAT, V.VERZIO, V.KOD, K.NEV, V.ERTEK, V.SZAZALEK, V.FTERTEK, "
    "V.FAKTOR, V.ELOJEL, V.DEVIZANEM, V.ARFOLYAM, V.AFAKULCS, V.AFASZORZO FROM FORGVEG V "
    "LEFT JOIN SZ_BESZKTG K ON K.KOD = V.KOD "
    "WHERE V.TIPUS = :tipus AND V.BIZONYLAT = :bizonylat AND V.VERZIO = :verzio ORDER BY V.KOD";

inline constexpr const char* kAskMailToPartner = "Elküldi a partnerének a bizonylatot e-mailben?";
inline constexpr const char* kAskStoreForPartner =
    "Letárolja a bizonylatot, hogy elküldje a partnerének?";
inline constexpr const char* kAskChooseEmail =
    "Több e-mailt találtam az ügyfélhez, kérem válasszon!";
inline constexpr const char* kNoEmailAddress = "E-mail cím nincs megadva. A levél nem küldhető el.";
inline constexpr const char* kPartnerFilesReady = "A fájlok elkészültek. Ezeket kell elküldeni:";

// The results besides the number of lines written.
inline constexpr int kPartnerExportDeclined = -1;
inline constexpr int kPartnerExportMissing = 0;
inline constexpr int kPartnerExportCancelled = -2;
inline constexpr int kPartnerExportLocked = -3;
inline constexpr int kPartnerExportNoHeaderFile = -4;
inline constexpr int kPartnerExportNoLineFile = -5;

// The pair's file names in folder (ending in a separator, or empty): the number with every
// character a file name cannot hold replaced; the line file takes the header file's extension
// (the text from its last ".") and lies in its folder.
std::string PartnerHeaderFileName(const std::string& folder, const std::string& DocType,
                                  const std::string& DocNumber);
std::string PartnerLineFileName(const std::string& headerFile, const std::string& DocType,
                                const std::string& DocNumber);
// The end-value items' file beside the header file, as the line file is.
std::string PartnerEndItemFileName(const std::string& headerFile, const std::string& DocType,
                                   const std::string& DocNumber);

// Whether the version may be sent: shows the reason of each failed check (missing, locked,
// cancelled) and gives its code; 1 when it may.
int PartnerExportCheck(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version);

// The statements of the pair.
std::string PartnerHeaderSql(bool ForOwnCompany);
std::string PartnerLineSql(bool ForOwnCompany);

// "rendelés", "szállítólevél", "számla" by the type's third letter (R, S, K or N), else
// "bizonylat"; the subject "A <number> sz. <kind>".
std::string PartnerMailKind(std::string_view DocType);
std::string PartnerMailSubject(const std::string& DocType, const std::string& DocNumber);

// The mail's recipient.
struct PartnerRecipient {
    std::string name;
    std::string address;
};
// From the customer's kept addresses when the database has them (one: that; several: the user
// chooses; none: no address), else from the customer's own row. The name is the contact person,
// the customer's name when that is blank.
PartnerRecipient PartnerMailRecipient(core::Td& td, const std::string& DocType,
                                      const std::string& DocNumber, int Version);

// Stores the document version as the file pair and, with Mode 1, mails it (see the header).
// The number of lines written, also when the mail then failed; kPartnerExport* otherwise.
int ExportDocumentForPartner(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version, int Mode, bool ForOwnCompany);

// Puts ExportDocumentForPartner behind the documents' data-exchange interface.
void RegisterPartnerExport();

}  // namespace zerib::exchange
