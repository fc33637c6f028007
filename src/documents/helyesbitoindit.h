#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zerib::core {
class Td;
}

// Starting a correction or a closed-period return: the document types offered, the stored
// document named by type and number, the reasons it cannot be started, and what the editor
// that follows is told.
namespace zerib::documents {

// Booked types with a pair type, customer-side with TARTOZIK 'I' or supplier-side with
// TARTOZIK 'N'; the type bound in the optional line narrows them to one.
inline constexpr const char* kSelectStartTypesHead =
    "SELECT KOD, NEV,KONYVELNI, RKESZMEZO FROM SZ_BIZTIP WHERE ((VEVOI='I' AND TARTOZIK='I') OR "
    "(SZALLITOI='I' AND TARTOZIK='N')) AND (KONYVELNI='I') AND NOT (KODPARJA='' OR KODPARJA IS "
    "NULL)";
inline constexpr const char* kSelectStartTypesOne = "AND KOD = :kod";
inline constexpr const char* kSelectStartTypesOrder = "ORDER BY NEV";
// Of several versions of the number the active one, else the greatest.
inline constexpr const char* kSelectStartDocument =
    "Select SZAMLAKELT, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, ALAPBIZSZ, HELYESBITO, UGYFELVARO, "
    "UGYFELUTCA, BRUTTO, STORNOJEL, VERZIO, FOGLALT From FORGFEJ Where TIPUS= :tipus And "
    "BIZONYLAT = :bizonylat Order By iif(AKTIV = 'I', 0, 1), VERZIO desc";
inline constexpr const char* kSelectStornoMark = "SELECT * FROM SZ_STORNO WHERE KOD = :kod";

inline constexpr const char* kNoSuchDocument = "Nincs ilyen bizonylat";
inline constexpr const char* kDocumentLocked = "A bizonylat foglalt.";
inline constexpr const char* kAskStart = "Biztos, hogy kezdhetjük?";

// The types offered, (KOD, NEV) by name; only the one given when type is not empty.
std::vector<std::pair<std::string, std::string>> StartDocTypes(core::Td& td,
                                                               const std::string& type);

// The stored document the dialog shows and starts from.
struct StartDocument {
    std::string SZAMLAKELT, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, ALAPBIZSZ, HELYESBITO, UGYFELVARO,
        UGYFELUTCA, STORNOJEL, FOGLALT;
    double BRUTTO = 0;
    int VERZIO = 1;
    std::string stornoName;     // NEV of the storno mark's row
    bool stornoAllows = false;  // its VISSZARURA is "I"
};
std::optional<StartDocument> FindStartDocument(core::Td& td, const std::string& type,
                                               const std::string& number);

// Why the document cannot be corrected or returned; empty when it can.
std::string StartRefusal(const StartDocument& doc);

// Why the stored document's storno mark forbids correcting it, giving it back or storing a new
// version of it (a cancelled document and a storno); empty when it allows them or when there is
// no such document. Read where the work is done, whatever list or dialog led there.
std::string CancelledDocumentRefusal(core::Td& td, const std::string& type,
                                     const std::string& number);

// The editor to open and the mode fields it gets: a correction names the first invoice of
// its chain, a return does not.
struct StartTarget {
    std::string formClass;
    std::vector<std::pair<std::string, std::string>> fields;
};
StartTarget StartTargetOf(bool returnMode, const std::string& type, const std::string& number,
                          const StartDocument& doc);

// Looks the document up (found: what the dialog shows of it), says why it cannot be started
// and asks before it is; the editor to open, nothing when the number is empty, a refusal was
// said or the user said "Nem".
std::optional<StartTarget> CheckStart(core::Td& td, bool returnMode, const std::string& type,
                                      const std::string& number,
                                      std::optional<StartDocument>& found);

}  // namespace zerib::documents
