#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/docentry.h"
#include "platform/db/value.h"

namespace zerib::db {
class Query;
}
namespace zerib::core {
class Td;
struct DatGlobals;
}  // namespace zerib::core

// What every document layout shares, apart from drawing: the key a layout reads its
// document by, the logo's size, the copy marking, the long and end texts, the print counter
// and the texts the common field formatters print.
namespace zerib::printing {

// The document a layout prints. A layout that selects by version reads that version; one
// that does not reads the greatest stored VERZIO of the type and number, the version in
// force, so a modified document never prints the rows of its superseded versions.
struct DocKey {
    std::string type = {};
    std::string number = {};
    bool byVersion = false;
    int version = 0;

    std::vector<std::string> paramNames() const;
    std::vector<db::Value> paramValues() const;
};

// The condition on TIPUS, BIZONYLAT and VERZIO of a document table's rows (columns qualified
// by prefix, e.g. "FORGSOR."), with the parameters of DocKey.
std::string DocKeyCondition(const DocKey& key, std::string_view prefix = {});

// The WHERE of a layout's read of its document's lines with their articles
// (core::LinesWithArticles, with the same aliases when given).
using core::LinesWithArticles;
std::string LinesWithArticlesWhere(const DocKey& key, std::string_view lines = {},
                                   std::string_view articles = {});

// A printed caption's line break, and a row added to a caption of several rows.
inline constexpr const char* kCaptionLineEnd = "\r\n";
void AddCaptionRow(std::string& caption, const std::string& text);

// The usual statements of a layout: the header row, the long text, the payment method
// (:fizmod; its name, desk and cash marks) and the document's cash voucher (:ftipus,
// :fbizonylat).
std::vector<std::string> HeaderRowSql(const DocKey& key);
std::vector<std::string> LongTextSql(const DocKey& key);
std::vector<std::string> PaymentMethodSql();
std::vector<std::string> CashVoucherSql();

// Opens a query by the document key and further named values, through OpenQueryParams.
void OpenByDocKey(db::Query& query, const DocKey& key,
                  const std::vector<std::string>& extraNames = {},
                  const std::vector<db::Value>& extraValues = {});

// The logo picture's size in layout units.
struct LogoSize {
    int width = 0;
    int height = 0;
    bool operator==(const LogoSize&) const = default;
};
enum class LogoRounding { HalfToEven, HalfAway };
// The configured-size rule: the configured height, the width by the aspect ratio.
LogoSize ConfiguredLogoSize(int height, double aspectRatio);
// The fixed-height rule: the base height and the width by the ratio, a width above 200
// capped at 200 with the height following the ratio.
LogoSize FixedHeightLogoSize(double aspectRatio, LogoRounding rounding = LogoRounding::HalfToEven,
                             int baseHeight = 50);
// The logo file to load: empty under dot-matrix printing or when the configured file is not
// there, so the logo stays empty without a message.
std::string LogoFileToLoad(const core::DatGlobals& settings);

// The copy block of a printed sheet. With the company's copy-marking switch off (Td.PrintCopies)
// none of it shows: neither "MÁSOLAT", the counter nor the copy line.
struct CopyBlock {
    bool shown = false;
    bool copyMark = false;         // "MÁSOLAT"
    std::string countCaption;      // "Eredeti példány:" or "Példány:"
    std::string copyCountCaption;  // the requested number of copies
    std::string copiesLine;        // "A számla 2 példányban készült"
};
CopyBlock CopyBlockOf(int storedPrintCount, int previousPrintCount, int copyCount,
                      std::string_view docType, bool copyMarking);

// The two lines a preview adds to the summary texts.
const std::vector<std::string>& PreviewLines();

// The summary texts: the document's long text when it has one, then the notices (preview
// lines...), then, only without a long text, the document type's end text. secondMemo gets
// the notices and the end text, the lines of the layout's second memo.
std::vector<std::string> SummaryTexts(core::Td& td, std::string_view docType,
                                      std::string_view longText,
                                      const std::vector<std::string>& notices,
                                      std::vector<std::string>& secondMemo);

// The program's credit line at the bottom of the last page: the product as the about box
// names it, with the running version.
std::string CreditLine(const core::DatGlobals& settings);

// A number still under its temporary "TR" number: the document is not stored yet.
bool IsUnfinishedDocNumber(std::string_view number);
inline constexpr const char* kUnfinishedDocText = "NEM VÉGLEGES BIZONYLAT !";

// The common field formatters.
std::string PostalCodeText(std::string_view code);
std::string VersionedDocNumberText(std::string_view number, int version);
std::string UserNameText(core::Td& td, const std::string& userCode);
std::string CompanyEmailText(core::Td& td, const std::string& siteCode,
                             const std::string& companyEmail);

// Opens a company query on the row in force on the date: the greatest MIKORTOL not after it
// when CEG has that column, else every row (the first one counts).
void OpenCompanyAt(core::Td& td, db::Query& company, std::string_view date);

// After a real print: one more printed copy of the document, every stored version raised
// (one copy count per document).
void RaisePrintCounter(core::Td& td, std::string_view docType, std::string_view docNumber);
// After a real print of a layout that counts the printed version only: that version raised.
void RaiseVersionPrintCounter(core::Td& td, const std::string& docType,
                              const std::string& docNumber, int version);

}  // namespace zerib::printing
