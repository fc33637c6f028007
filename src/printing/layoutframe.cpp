/*
 * Holds the steps that the document layouts share. A DocKey supplies both the SQL condition and
 * the parameters that go with it, and OpenByDocKey binds them to a query whose statement is
 * already set. Other functions work out logo sizes, copy captions and summary lines from values
 * passed in, or look up names and company data through Td. Two separate functions raise the print
 * counters, one by document and one by version.
 */
#include "printing/layoutframe.h"

#include <cmath>
#include <filesystem>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/yearfiles.h"
#include "platform/db/statement.h"

namespace zerib::printing {

std::vector<std::string> DocKey::paramNames() const {
    if (byVersion) return {"tipus", "bizonylat", "verzio"};
    return {"tipus", "bizonylat"};
}

// Values pair with paramNames by position, so both must branch on byVersion alike and keep the
// same order.
std::vector<db::Value> DocKey::paramValues() const {
    if (byVersion) return {type, number, version};
    return {type, number};
}

// The text must match paramNames: :verzio appears only with byVersion, since otherwise no value is
// bound for it. The prefix goes before all three columns, as in "FORGSOR.TIPUS".
std::string DocKeyCondition(const DocKey& key, std::string_view prefix) {
    const std::string p(prefix);
    std::string condition = p + "TIPUS = :tipus AND " + p + "BIZONYLAT = :bizonylat AND " + p;
    if (key.byVersion) return condition + "VERZIO = :verzio";
    // The greatest version is looked up in the header table FORGFEJ even when the prefix names
    // another table. Without a header row MAX is null and the condition matches nothing.
    return condition +
           "VERZIO = (SELECT MAX(V.VERZIO) FROM FORGFEJ V WHERE V.TIPUS = :tipus AND "
           "V.BIZONYLAT = :bizonylat)";
}

std::string LinesWithArticlesWhere(const DocKey& key, std::string_view lines,
                                   std::string_view articles) {
    return "WHERE " + DocKeyCondition(key, core::LinesNamed(lines) + ".") + " AND " +
           core::LineHasArticle(articles);
}

std::vector<std::string> HeaderRowSql(const DocKey& key) {
    return {"SELECT * FROM FORGFEJ", "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> LongTextSql(const DocKey& key) {
    return {"SELECT DUMA FROM FORGFEJDUMA", "WHERE " + DocKeyCondition(key)};
}

std::vector<std::string> PaymentMethodSql() {
    return {"SELECT NEV, PENZTAR, KP FROM SZ_FIZMOD WHERE KOD = :fizmod"};
}

std::vector<std::string> CashVoucherSql() {
    return {"SELECT PBIZONYLAT FROM PENZUGY WHERE FTIPUS = :ftipus AND FBIZONYLAT = :fbizonylat",
            "AND (PTIPUS = 'PP+' OR PTIPUS = 'PP-')"};
}

// Extra names and values pair by position too and follow those of the key, so both lists need the
// same length and order.
void OpenByDocKey(db::Query& query, const DocKey& key, const std::vector<std::string>& extraNames,
                  const std::vector<db::Value>& extraValues) {
    std::vector<std::string> names = key.paramNames();
    std::vector<db::Value> values = key.paramValues();
    names.insert(names.end(), extraNames.begin(), extraNames.end());
    values.insert(values.end(), extraValues.begin(), extraValues.end());
    core::Td::OpenQueryParams(query, names, false, values);
}

namespace {

// The printed version's counter only, as the picking list and the export invoice count.
constexpr const char* kRaiseVersionCountSql =
    "Update Forgfej Set NYOMTPELD = NYOMTPELD+1 Where Tipus = :tipus and bizonylat = "
    ":bizonylat And VERZIO = :verzio";

// The modes differ only on exact halves: 112.5 becomes 112 with HalfToEven under the default
// rounding mode, and 113 with HalfAway.
int rounded(double x, LogoRounding rounding) {
    if (rounding == LogoRounding::HalfAway) return static_cast<int>(core::RoundHalfAway(x));
    // The default rounding mode of the floating-point unit: halves to the even neighbour.
    return static_cast<int>(std::nearbyint(x));
}

}  // namespace

LogoSize ConfiguredLogoSize(int height, double aspectRatio) {
    return {static_cast<int>(core::RoundHalfAway(static_cast<long double>(height) * aspectRatio)),
            height};
}

LogoSize FixedHeightLogoSize(double aspectRatio, LogoRounding rounding, int baseHeight) {
    LogoSize size{rounded(baseHeight * aspectRatio, rounding), baseHeight};
    // With the base height of 50 a ratio of 5 gives a width of 250, so the size becomes 200 by 40.
    // The check on the ratio keeps it from being a zero divisor.
    if (size.width > 200 && aspectRatio > 0) size = {200, rounded(200 / aspectRatio, rounding)};
    return size;
}

std::string LogoFileToLoad(const core::DatGlobals& settings) {
    if (settings.MatrixPrinting || settings.LogoPictureFile.empty()) return {};
    std::error_code error;
    // The error_code overload reports a failed file check as false instead of throwing, so a bad
    // path ends as an empty logo.
    if (!std::filesystem::is_regular_file(settings.LogoPictureFile, error)) return {};
    return settings.LogoPictureFile;
}

// Two counts decide separately: the copy mark depends on previousPrintCount, the caption on
// storedPrintCount being exactly 1. The captions are filled even when the block is not shown, so
// the caller must look at shown.
CopyBlock CopyBlockOf(int storedPrintCount, int previousPrintCount, int copyCount,
                      std::string_view docType, bool copyMarking) {
    CopyBlock block;
    block.shown = copyMarking;
    block.copyMark = copyMarking && previousPrintCount > 0;
    block.countCaption = storedPrintCount == 1 ? "Eredeti példány:" : "Példány:";
    block.copyCountCaption = std::to_string(copyCount);
    block.copiesLine = std::string(docType == "EBY" ? "A bizonylat " : "A számla ") +
                       std::to_string(copyCount) + " példányban készült";
    return block;
}

const std::vector<std::string>& PreviewLines() {
    static const std::vector<std::string> lines{
        "EZ EGY BIZONYLAT NYOMTATÁSI KÉPE.", "KINYOMTATVA ÁFA VISSZAIGÉNYLÉSRE NEM HASZNÁLHATÓ."};
    return lines;
}

// secondMemo is overwritten, not extended. The returned lines end with the same notices and end
// text that it holds, so a layout printing both would repeat them.
std::vector<std::string> SummaryTexts(core::Td& td, std::string_view docType,
                                      std::string_view longText,
                                      const std::vector<std::string>& notices,
                                      std::vector<std::string>& secondMemo) {
    std::vector<std::string> lines;
    secondMemo = notices;
    if (!longText.empty()) {
        std::size_t start = 0;
        // start may equal the size after a closing line break; that last pass finds an empty rest
        // and then ends the loop.
        while (start <= longText.size()) {
            std::size_t end = longText.find('\n', start);
            if (end == std::string_view::npos) end = longText.size();
            std::string line(longText.substr(start, end - start));
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank lines inside the text are kept, but the empty rest after a final break is
            // dropped: "a\r\n\r\nb\r\n" gives "a", an empty line and "b".
            if (end < longText.size() || !line.empty()) lines.push_back(std::move(line));
            start = end + 1;
        }
    } else {
        std::vector<std::string> endText;
        core::LoadDocTypeEndText(td, docType, endText, true);
        secondMemo.insert(secondMemo.end(), endText.begin(), endText.end());
    }
    lines.insert(lines.end(), secondMemo.begin(), secondMemo.end());
    return lines;
}

std::string CreditLine(const core::DatGlobals& settings) {
    return "Zerib " + settings.ProgramVersion;
}

// A plain, case-sensitive prefix test: whatever follows "TR" does not matter.
bool IsUnfinishedDocNumber(std::string_view number) {
    return number.starts_with("TR");
}

std::string PostalCodeText(std::string_view code) {
    return std::string(code) + ",";
}

// The version is printed even when it is 1, and two blanks precede the slash, unlike in
// ImportOrderNumberText.
std::string VersionedDocNumberText(std::string_view number, int version) {
    return std::string(number) + "  / " + std::to_string(version);
}

std::string UserNameText(core::Td& td, const std::string& userCode) {
    std::string name;
    core::UserDisplayName(td, userCode, false, name);
    return name;
}

std::string CompanyEmailText(core::Td& td, const std::string& siteCode,
                             const std::string& companyEmail) {
    std::string email;
    core::SiteEmail(td, siteCode, companyEmail, email);
    return email;
}

void OpenCompanyAt(core::Td& td, db::Query& company, std::string_view date) {
    db::SqlLines& sql = company.SQL();
    if (td.CegHasMikortol) {
        // Several rows may qualify. The descending order puts the one in force first, so the
        // caller should read only the first row; a date before every MIKORTOL gives no row.
        sql.Assign({"SELECT * FROM CEG", "WHERE MIKORTOL <= :mikortol", "ORDER BY MIKORTOL DESC"});
        core::Td::OpenQueryParams(company, {"mikortol"}, false, {date});
    } else {
        sql.Assign({"SELECT * FROM CEG", "", ""});
        core::Td::ReopenQuery(company);
    }
}

void RaisePrintCounter(core::Td& td, std::string_view docType, std::string_view docNumber) {
    core::Td::OpenQueryParams(td.qu_forgfejpld, {"tipus", "bizonylat"}, true, {docType, docNumber});
}

// The addition happens inside the UPDATE, so no count has to be read first, and the other versions
// of the document keep theirs.
void RaiseVersionPrintCounter(core::Td& td, const std::string& docType,
                              const std::string& docNumber, int version) {
    db::Statement raise(td.db1, kRaiseVersionCountSql);
    raise.setParam("tipus", docType);
    raise.setParam("bizonylat", docNumber);
    raise.setParam("verzio", version);
    raise.execute();
}

void AddCaptionRow(std::string& caption, const std::string& text) {
    // The break goes before a row, never after the last one. An empty text added to a filled
    // caption still opens a new row.
    if (!caption.empty()) caption += kCaptionLineEnd;
    caption += text;
}

}  // namespace zerib::printing
