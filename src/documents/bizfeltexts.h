#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

// The entry form's three small dialogs as rules: the long text of a document version, the
// change of a cash payment and the serial numbers of an article on a document.
namespace zerib::documents {

struct LongTextKey {
    std::string tipus;
    std::string bizonylat;
    int verzio = 1;
};

inline constexpr const char* kReadLongText =
    "select duma from forgfejduma where tipus= :tipus and bizonylat= :bizonylat and verzio = "
    ":verzio";
inline constexpr const char* kUpdateLongText =
    "update forgfejduma set duma = :duma where tipus = :tipus and bizonylat = :bizonylat and "
    "verzio = :verzio";
inline constexpr const char* kInsertLongText =
    "insert into forgfejduma (tipus, bizonylat, duma, verzio, aktiv) values (:tipus, "
    ":bizonylat, :duma, :verzio, :aktiv)";

// The stored text of the version; nothing when it has no row.
std::optional<std::string> ReadLongText(core::Td& td, const LongTextKey& key);

struct LongTextStart {
    std::vector<std::string> lines;
    bool stored = false;   // the edited version has a row of its own
    bool endText = false;  // no text was stored: the lines are the type's closing text
};

// The text the editor starts from: the version's own, else the previous version's, else the
// base document's, else the type's closing text file.
LongTextStart StartingLongText(core::Td& td, const LongTextKey& edited, const LongTextKey& base);

// Updates the version's row when it has one, else inserts it active.
void StoreLongText(core::Td& td, const LongTextKey& key, const std::vector<std::string>& lines,
                   bool stored);

// The change of a cash payment, received (the digits typed) less the amount due rounded to
// whole forints; nothing when received falls short of the unrounded amount due.
std::optional<long long> ChangeToGive(double amountDue, const std::string& receivedText);

struct SerialKey {
    std::string tipus;
    std::string bizonylat;
    std::string arukod;
};

inline constexpr const char* kSerialsOfArticle =
    "SELECT GYSZ.*, ARU.NEV FROM GYARISZAM GYSZ, ARU WHERE GYSZ.TIPUS = :tipus AND "
    "GYSZ.BIZONYLAT = :bizonylat AND GYSZ.ARUKOD = :arukod AND ARU.KOD = GYSZ.ARUKOD";
inline constexpr const char* kQuantityOfArticle =
    "SELECT SUM(MENNYISEG) DARAB FROM FORGSOR WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat "
    "AND ARUKOD = :arukod";
inline constexpr const char* kInsertSerial =
    "INSERT INTO GYARISZAM (TIPUS, BIZONYLAT, ARUKOD, GYARISZAM, DATUM) Values ( :tipus, "
    ":bizonylat, :arukod, :gyariszam, :datum)";
// The article is part of the key: the same serial may stand on another article of the
// document, and that row must stay.
inline constexpr const char* kUpdateSerial =
    "UPDATE GYARISZAM SET TIPUS = :tipus, BIZONYLAT = :bizonylat, ARUKOD = :arukod, GYARISZAM = "
    ":gyariszam, DATUM = :datum WHERE TIPUS = :old_tipus AND BIZONYLAT = :old_bizonylat AND "
    "GYARISZAM = :old_gyariszam AND ARUKOD = :old_arukod";
inline constexpr const char* kDeleteSerial =
    "DELETE FROM GYARISZAM WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND ARUKOD = :arukod "
    "AND GYARISZAM = :gyariszam";

void InsertSerial(core::Td& td, const SerialKey& key, const std::string& serial,
                  const std::string& date);
void UpdateSerial(core::Td& td, const SerialKey& key, const std::string& oldSerial,
                  const std::string& serial, const std::string& date);
void DeleteSerial(core::Td& td, const SerialKey& key, const std::string& serial);

// The closing question when the serials counted differ from the quantity (as a whole number);
// nothing when they agree.
std::optional<std::string> SerialCountQuestion(long long rows, double quantity);

// "Kiadás", "Bevétel" or "???" by the sign of the type's stock direction.
std::string SerialDirection(int stockDirection);

// The name of a document type and its stock direction, shown above the serial numbers.
inline constexpr const char* kSelectDocTypeDirection =
    "SELECT NEV, RKESZLET FROM SZ_BIZTIP WHERE KOD = :kod";

}  // namespace zerib::documents
