/*
 * Looks up articles for the line entry by barcode or partner code, tests whether an article is
 * listed for a customer group, and reads warehouse stock and product components. Each lookup binds
 * its parameters to a statement on td.db1, opens it and copies the rows out before closing, so
 * nothing returned depends on an open cursor. Scanned text is meant to pass through ScannedBarcode
 * before ArticleOfBarcode, which compares it exactly as given.
 */
#include "documents/bizfelarticle.h"

#include <QString>

#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

constexpr const char* kSelectBarcode = "Select ARUKOD From ARUEAN Where VONALKOD = :vonalkod";
// The document's group first, then the newest listing; the article code settles a tie.
constexpr const char* kSelectByPartnerCode =
    "Select ARUKOD From ARUIKOD Where PARUKOD = :parukod Order By Case When UGYFEL = :ugyfel "
    "Then 0 Else 1 End, MIKORTOL Desc, ARUKOD";
constexpr const char* kSelectListed =
    "Select First 1 ARUKOD From ARUIKOD Where ARUKOD = :arukod and UGYFEL = :ugyfel and "
    "MIKORTOL <= :mikortol";
// Free stock is the quantity on hand less the reserved one. The Exists test leaves out stock rows
// whose article is no longer in ARU.
constexpr const char* kSelectStock =
    "Select K.ARUKOD, K.RAKTARON - K.FOGLALVA SZABAD, K.ATLAGAR From KESZLET K Where K.RAKTAR = "
    ":raktar And Exists (Select 1 From ARU A Where A.KOD = K.ARUKOD)";
constexpr const char* kSelectComponents =
    "Select ALK_KOD, MENNYISEG From KOMPONENS Where ARUKOD = :arukod";

// Parameters must be bound before the call, because it opens the statement itself. Only the first
// row is read, so where several match, the statement's order decides. A null code counts as no
// row.
std::optional<std::string> firstCode(db::Statement& s) {
    s.open();
    std::optional<std::string> code;
    if (s.fetch() && !s.value(0).isNull()) code = text::trim(s.value(0).asString());
    s.close();
    return code;
}

double numberOf(const db::Value& value) {
    return value.isNull() ? 0.0 : value.asDouble();
}

}  // namespace

std::string ScannedBarcode(std::string_view typed) {
    // Upper case comes first so that a small ö is replaced as well: "5ö1" becomes "501". The key
    // that types 0 on a US keyboard types ö on a Hungarian one.
    QString code = QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())).toUpper();
    code.replace(QChar(0x00D6), QChar('0'));
    return code.toStdString();
}

std::optional<std::string> ArticleOfBarcode(core::Td& td, const std::string& barcode) {
    db::Statement s(td.db1, kSelectBarcode);
    s.setParam("vonalkod", barcode);
    return firstCode(s);
}

// The customer group only ranks the matches and does not filter them, so a code listed for another
// group alone still finds its article.
std::optional<std::string> ArticleOfPartnerCode(core::Td& td, const std::string& partnerCode,
                                                const std::string& customerGroup) {
    db::Statement s(td.db1, kSelectByPartnerCode);
    s.setParam("parukod", partnerCode);
    s.setParam("ugyfel", customerGroup);
    return firstCode(s);
}

// The listing must have begun on the given date or earlier; one that starts the day after does not
// count.
bool ArticleListed(core::Td& td, const std::string& article, const std::string& customerGroup,
                   const std::string& date) {
    db::Statement s(td.db1, kSelectListed);
    s.setParam("arukod", article);
    s.setParam("ugyfel", customerGroup);
    s.setParam("mikortol", date);
    return firstCode(s).has_value();
}

std::vector<StockRow> WarehouseStock(core::Td& td, const std::string& warehouse,
                                     StockChoice choice) {
    std::string sql = kSelectStock;
    // The conditions are appended to the Where clause and must precede the order. Both comparisons
    // are strict: 5 on hand with 8 reserved is -3 and counts as negative, while a free stock of
    // exactly 0 falls under neither choice.
    if (choice == StockChoice::Negative) sql += " And K.RAKTARON - K.FOGLALVA < 0";
    if (choice == StockChoice::Positive) sql += " And K.RAKTARON - K.FOGLALVA > 0";
    sql += " Order By K.ARUKOD";
    db::Statement s(td.db1, sql);
    s.setParam("raktar", warehouse);
    s.open();
    std::vector<StockRow> rows;
    while (s.fetch())
        rows.push_back(
            {text::trim(s.value(0).asString()), numberOf(s.value(1)), numberOf(s.value(2))});
    s.close();
    return rows;
}

// Returns the direct components only; one that is itself assembled is not broken down further. A
// product without components gives an empty list, and a null quantity is read as 0.
std::vector<Component> ProductComponents(core::Td& td, const std::string& product) {
    db::Statement s(td.db1, kSelectComponents);
    s.setParam("arukod", product);
    s.open();
    std::vector<Component> rows;
    while (s.fetch()) rows.push_back({text::trim(s.value(0).asString()), numberOf(s.value(1))});
    s.close();
    return rows;
}

}  // namespace zerib::documents
