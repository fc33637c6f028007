/*
 * Prepares a return run: it checks the request, builds the file name and keeps the form version
 * per form code and year. CheckReturnRequest comes first, because it completes the folder that
 * ReturnFileName puts straight in front of the name and makes sure the dates can be cut by
 * position. StoredFormVersion likewise comes before UpdateStoredFormVersion for the same code and
 * year, since it creates the row that the update changes.
 */
#include "xmlbe2.h"

#include <algorithm>
#include <filesystem>

#include "core/altproc.h"
#include "core/dat.h"
#include "navxmldata.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace fs = std::filesystem;

namespace {

// The form-filling program's schema takes a version of at most this many characters.
constexpr std::size_t kMaxVersionLength = 6;

// A period edit must hold the full "yyyy.mm.dd": its month and its day go into the file as
// they stand.
bool isFullDate(std::string_view edit) {
    // The length is tested first, which keeps the two index reads in range; "2026.1.05" fails here
    // with nine characters.
    const std::string date = text::trim(edit);
    return date.size() == 10 && date[4] == '.' && date[7] == '.' &&
           core::IsValidDateText(date, false);
}

bool isTaxNumber(std::string_view number) {
    // Expects the hyphens gone already: "12345678-2-42" arrives from OwnTaxNumber as
    // "12345678242", eleven digits.
    return (number.size() == 8 || number.size() == 11) &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "yyyy.mm" -> "yyyymm".
std::string monthOf(std::string_view edit) {
    return withoutChar(text::trim(edit).substr(0, 7), '.');
}

}  // namespace

// Goes through all the checks instead of stopping at the first error, so the user sees the whole
// list at once. The folder in the request is changed even if other checks fail.
ReturnCheck CheckReturnRequest(ReturnRequest& request, std::string_view ownTaxNumber) {
    ReturnCheck check;
    if (text::trim(request.Folder).empty()) {
        check.Errors += "Az export helye nincs megadva! ";
    } else {
        request.Folder = core::AddTrailingBackslash(request.Folder);
        // With the error code a path that cannot be examined counts as no directory instead of
        // throwing.
        std::error_code ec;
        if (!fs::is_directory(text::utf8Path(request.Folder), ec))
            check.Errors += "Az export helye érvénytelen könyvtár.\n";
    }
    if (!isFullDate(request.PeriodFrom)) {
        check.Errors += "Hibás kezdő dátum.\n";
        check.Focus = BadDate::From;
    }
    if (!isFullDate(request.PeriodTo)) {
        check.Errors += "Hibás vég dátum.\n";
        // The start date keeps the focus when both dates are wrong.
        if (check.Focus == BadDate::None) check.Focus = BadDate::To;
    }
    // Counts characters, not bytes, so an accented letter in the UTF-8 text counts once.
    if (text::charCount(text::trim(request.Version)) > kMaxVersionLength)
        check.Errors += "A nyomtatvány verzió legfeljebb 6 karakter lehet.\n";
    // An empty tax number is let through; a filled one must have the right form.
    if (!ownTaxNumber.empty() && !isTaxNumber(ownTaxNumber))
        check.Errors += "A cég adószáma kötőjelek nélkül 8 vagy 11 számjegy legyen (" +
                        std::string(ownTaxNumber) + ").\n";
    return check;
}

std::string ReturnCheckMessage(const ReturnCheck& check) {
    return "Az alábbi hibá(ka)t találtam:\n\n" + check.Errors;
}

std::string OwnTaxNumber(core::Td& td) {
    return text::trim(withoutChar(td.CegValue("ADOSZAM"), '-'));
}

// A quarter from 2026.01.01 to 2026.03.31 gives "2665_202601_202603_B.xml" after the folder;
// February alone gives "2665_202602_B.xml", because equal months are written once.
std::string ReturnFileName(const ReturnRequest& request) {
    const std::string from = monthOf(request.PeriodFrom);
    const std::string to = monthOf(request.PeriodTo);
    const std::string year = text::trim(request.PeriodFrom).substr(0, 4);
    const std::string yy = year.size() == 4 ? year.substr(2, 2) : year;
    return text::trim(request.Folder) + yy + "65_" + from + (to != from ? "_" + to : "") + "_" +
           (request.Correction ? "H" : "B") + ".xml";
}

std::string StoredFormVersion(core::Td& td, std::string_view FormCode, std::string_view Year,
                              bool& tableExists) {
    tableExists = td.TableExists("ANYK_VER");
    if (!tableExists) return kFirstFormVersion;
    const auto rows = readRows(td, kAnykVerSelectSql,
                               {{"nyomtatvany", db::Value(FormCode)}, {"ev", db::Value(Year)}});
    // The stored text is returned as it is; the insert below runs when no row was found.
    if (!rows.empty()) return rows.front().str("VERZIO");
    db::Statement insert(td.db1, kAnykVerInsertSql);
    insert.setParam("nyomtatvany", db::Value(FormCode));
    insert.setParam("ev", db::Value(Year));
    insert.setParam("verzio", db::Value(kFirstFormVersion));
    insert.execute();
    return kFirstFormVersion;
}

// Changes an existing row and inserts none.
void UpdateStoredFormVersion(core::Td& td, std::string_view FormCode, std::string_view Year,
                             std::string_view Version) {
    db::Statement update(td.db1, kAnykVerUpdateSql);
    update.setParam("verzio", db::Value(Version));
    update.setParam("nyomtatvany", db::Value(FormCode));
    update.setParam("ev", db::Value(Year));
    update.execute();
}

std::string withoutChar(std::string_view text, char removed) {
    std::string out;
    for (char c : text)
        if (c != removed) out += c;
    return out;
}

}  // namespace zerib::taxreporting
