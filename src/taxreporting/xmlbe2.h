#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zerib::core {
class Td;
}

// The VAT return's data file for the authority's form-filling program: the checks before a
// run, the file's name, the form version remembered per form code and year, and the run that
// writes the return of a month or quarter (form "65") with one partner sheet per supplier.
namespace zerib::taxreporting {

inline constexpr const char* kAnykVerSelectSql =
    "SELECT VERZIO FROM ANYK_VER WHERE NYOMTATVANY = :nyomtatvany AND EV = :ev";
inline constexpr const char* kAnykVerInsertSql =
    "INSERT INTO ANYK_VER (NYOMTATVANY, EV, VERZIO) VALUES (:nyomtatvany, :ev, :verzio)";
inline constexpr const char* kAnykVerUpdateSql =
    "UPDATE ANYK_VER SET VERZIO = :verzio WHERE NYOMTATVANY = :nyomtatvany AND EV = :ev";

// The form version starts here for a form code and year not seen before.
inline constexpr const char* kFirstFormVersion = "1.0";

// What the form hands to a run: the texts of its edits and the correction tick.
struct ReturnRequest {
    std::string FormCode = "65";
    std::string Folder;      // the export folder; CheckReturnRequest adds the separator
    std::string PeriodFrom;  // "yyyy.mm.dd"
    std::string PeriodTo;
    std::string Version;  // the form version edit
    bool Correction = false;
};

// Which date edit the user should correct.
enum class BadDate { None, From, To };

struct ReturnCheck {
    std::string Errors;  // the collected texts, empty when the run may start
    BadDate Focus = BadDate::None;
};

// The checks of "Indul", collected into one text. The folder gets its trailing separator.
// Beyond the folder and the dates, the two header values that the form-filling program's
// schema restricts are checked here, so that no file it would refuse is written: the version
// text and a filled own tax number.
ReturnCheck CheckReturnRequest(ReturnRequest& request, std::string_view ownTaxNumber);
// The message that shows the collected texts.
std::string ReturnCheckMessage(const ReturnCheck& check);

// The own company's tax number as the file carries it: CEG.ADOSZAM without "-", trimmed.
std::string OwnTaxNumber(core::Td& td);

// The full name of the file: folder + yy + "65_" + start month (+ "_" + end month when it
// differs) + "_" + "H" (correction) or "B" + ".xml"; a month is "yyyymm".
std::string ReturnFileName(const ReturnRequest& request);

// The version last written for the form code and year, from ANYK_VER; a missing row is made
// with the first version. Without the table the first version; tableExists tells which.
std::string StoredFormVersion(core::Td& td, std::string_view FormCode, std::string_view Year,
                              bool& tableExists);
void UpdateStoredFormVersion(core::Td& td, std::string_view FormCode, std::string_view Year,
                             std::string_view Version);

// Progress of a run: the number of steps once, then one step per partner invoice.
struct ReturnProgress {
    std::function<void(int total)> start;
    std::function<void()> step;
};

enum class ReturnOutcome {
    Written,   // the file is complete under its name
    Declined,  // the user did not keep a file with fields left out; nothing written
    Stopped,   // a value the code page cannot hold; the user was told, nothing written
};

// Writes the return of the request's months (the request checked). The file appears only
// complete: it is written under a temporary name and renamed; after a refusal or an error
// nothing of the run is left. Database and file errors pass to the caller.
ReturnOutcome WriteReturn65(core::Td& td, const ReturnRequest& request,
                            const ReturnProgress& progress = {});

// The text without every occurrence of the character ("2026.12.15" -> "20261215").
std::string withoutChar(std::string_view text, char removed);

}  // namespace zerib::taxreporting
