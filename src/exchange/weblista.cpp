/*
 * Gathers the selected active articles into a work table and writes the web shop's product and
 * category lists from it. RunWebExport drives a run: FillProducts reads the articles and stores
 * one row for each, then the write methods select from that table and choose a workbook or a text
 * file by the name's extension. The categories are the distinct paths of the product rows, so the
 * table has to be filled before they are written. One column list shapes the table, the insert and
 * the text file's product header, while the form's count uses the same filter conditions as the
 * fill.
 */
#include "exchange/weblista.h"

#include "core/sqlinparams.h"

#include <fstream>
#include <stdexcept>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::exchange {

namespace {

// The selected articles with everything a work-table row needs, in one read: the names of
// their three groups, the VAT rate, and the list price in force today (the newest "AKÁRKI"
// row that has begun; a row dated later is not yet the shop's price).
constexpr const char* kq_weblistaArticles =
    "select A.KOD, A.NEV, A.NEV2, A.KEPNEV, A.KISKEPNEV, A.LEIRASNEV, A.CS_EGYSEG, "
    "F.NEV as FONEV, C1.NEV as NEV1, C2.NEV as NEV2CSOP, T.ERTEK, "
    "(select first 1 P.ELADARK from AR P where P.ARUKOD = A.KOD and P.UGYFEL = 'AKÁRKI' "
    "and P.MIKORTOL <= :MA order by P.MIKORTOL desc) as ELADARK "
    "from ARU A left join SZ_AFOCSOP F on F.KOD = A.FOCSOPORT "
    "left join SZ_ACSOP1 C1 on C1.KOD = A.CSOPORT1 left join SZ_ACSOP2 C2 on C2.KOD = A.CSOPORT2 "
    "left join SZ_ADO T on T.KOD = A.AFAKULCS where A.AKTIV = 'I'";
// Uses the alias A and the same AKTIV condition as the article query, so filterConditions can be
// appended to either and both select by the same rules.
constexpr const char* kq_weblistaCount = "select count(*) arudb from ARU A where A.AKTIV = 'I'";
// Kept apart from the select because the filter conditions have to go between the two.
constexpr const char* kq_weblistaOrder = " order by A.KOD";
// The blanks of the shop's empty texts are kept: a fixed-width text would lose them.
constexpr const char* kq_weblistaCategories =
    "Select distinct category_path, cast(' ' as varchar(1)) category_description, "
    "cast(' ' as varchar(1)) category_full_image, cast(' ' as varchar(1)) category_thumb_image, "
    "2 category_products_per_row, 'managed' category_browse_page, "
    "'flypage.tpl' category_fly_page ,'Y' category_publish, 0 category_list_order From ";

// The order here is shared: FillProducts lists its row values in it, kProductMasks refers to it by
// position, and the text file's header is taken from it. A column added in the middle shifts the
// other two, which have to be changed with it.
const std::vector<core::WorkTableColumn>& productColumns() {
    static const std::vector<core::WorkTableColumn> columns = {
        {"product_sku", "T_ARUKOD"},
        {"product_parent_sku", "T_ARUKOD"},
        {"category_path", "VARCHAR(128)"},
        {"product_name", "VARCHAR(101)"},
        {"product_s_desc", "VARCHAR(255)"},
        {"product_desc", "VARCHAR(255)"},
        // Prices and factors in double precision: a single-precision float would change
        // the digits of larger prices.
        {"product_price", "DOUBLE PRECISION"},
        {"product_full_image", "VARCHAR(255)"},
        {"product_thumb_image", "VARCHAR(255)"},
        {"product_availability", "VARCHAR(56)"},
        {"product_available_date", "INTEGER"},
        {"product_currency", "VARCHAR(6)"},
        {"product_discount", "DOUBLE PRECISION"},
        {"product_discount_date_end", "INTEGER"},
        {"product_discount_date_start", "INTEGER"},
        {"product_packaging", "INTEGER"},
        {"product_publish", "VARCHAR(1)"},
        {"product_special", "VARCHAR(1)"},
        {"product_tax", "DOUBLE PRECISION"},
        {"product_url", "VARCHAR(255)"},
    };
    return columns;
}

// Heads the text file only. writeTildeFile pairs names and values by position alone, so this order
// has to follow the columns of kq_weblistaCategories.
const std::vector<std::string> kCategoryHeader = {
    "category_path",        "category_description",      "category_full_image",
    "category_thumb_image", "category_products_per_row", "category_browsepage",
    "category_flypage",     "category_publish",          "category_list_order"};

// The shop reads these columns through fixed masks, with a decimal comma whatever the
// workstation's locale says.
struct MaskedColumn {
    // Position in the select, counted from 0, and so also the position in productColumns.
    std::size_t index;
    const char* mask;
};
const std::vector<MaskedColumn> kProductMasks = {
    {6, "########.###"}, {12, "#########.##"}, {18, "######.###"}};

// " and <column> IN (:<prefix>0, ...)" for a non-empty list; the codes are bound one by one.
std::string inCondition(std::string_view column, const std::vector<std::string>& codes,
                        std::string_view prefix) {
    // No codes means no narrowing; an IN with an empty list would not be valid SQL either.
    if (codes.empty()) return {};
    return " and " + std::string(column) + core::InParamList(prefix, codes.size());
}

// Each part begins with " and", so the text can only follow a query that already has its where
// clause. Groups "10,20" with no main groups gives " and A.CSOPORT1 IN (:CS0, :CS1)"; two empty
// lists give an empty text.
std::string filterConditions(const WebListFilter& filter) {
    return inCondition("A.CSOPORT1", core::CommaListItems(filter.Groups), "CS") +
           inCondition("A.FOCSOPORT", core::CommaListItems(filter.MainGroups), "FO");
}

// Has to split the same lists under the same prefixes as filterConditions, or the statement's
// parameters and the bound values no longer match.
void bindFilter(db::Statement& s, const WebListFilter& filter) {
    core::BindInParams(s, "CS", core::CommaListItems(filter.Groups));
    core::BindInParams(s, "FO", core::CommaListItems(filter.MainGroups));
}

// Joins the names of the main group and the two groups with "/", leaving out blank ones so that no
// empty level appears. "Italok", a blank and "Borok" give "Italok/Borok"; an article with no group
// names gets an empty path.
std::string categoryPath(const db::Statement& a) {
    std::string path;
    for (const char* column : {"FONEV", "NEV1", "NEV2CSOP"}) {
        const std::string name = a.value(column).asString();
        if (text::trim(name).empty()) continue;
        if (!path.empty()) path += "/";
        path += name;
    }
    return path;
}

// A blank picture name stays blank, as the prefix alone would point at a folder. Otherwise prefix
// and name are lower-cased together and cut to the 255 characters the picture columns hold:
// "images/termekek/nagy/" and "Alma.JPG" give "images/termekek/nagy/alma.jpg".
std::string pictureName(const std::string& prefix, const std::string& name) {
    if (text::trim(name).empty()) return {};
    return text::leftChars(text::toLower(prefix + name), 255);
}

// The values "a" and "b" give ~a~^~b~ and a CR LF. The separator goes before every value but the
// first, and the outer tildes close the line.
std::string tildeLine(const std::vector<std::string>& values) {
    std::string line = "~";
    for (std::size_t i = 0; i < values.size(); ++i) line += (i ? "~^~" : "") + values[i];
    return line + "~\r\n";
}

// The rows of the select as the shop's text file: the header line, then a line per row.
void writeTildeFile(core::Td& td, const std::string& select, const std::vector<std::string>& header,
                    const std::vector<MaskedColumn>& masks, const std::string& fileName) {
    const text::NumberFormat decimalComma{',', ' '};
    // The whole text is built in memory as UTF-8 and written only after the last row, so an error
    // while reading the rows leaves an existing file as it was.
    std::string out = tildeLine(header);
    db::Statement rows(td.db1, select);
    rows.open();
    while (rows.fetch()) {
        std::vector<std::string> values;
        for (std::size_t i = 0; i < rows.fieldCount(); ++i) {
            const db::Value& v = rows.value(i);
            std::string shown = v.asString();
            for (const MaskedColumn& m : masks)
                if (m.index == i) {
                    shown = text::formatFloat(m.mask, v.asDouble(), decimalComma);
                    // A mask of "#" alone prints nothing for 0; the shop reads an empty
                    // field as no price, so a zero stays a zero.
                    if (shown.empty()) shown = "0";
                }
            values.push_back(std::move(shown));
        }
        out += tildeLine(values);
    }
    // Converted to Windows-1250 in one step, after the header and all rows have been joined.
    text::WriteWholeFile(text::utf8Path(fileName),
                         text::fromUtf8(out, text::CodePage::Windows1250));
}

std::vector<std::string> productHeader() {
    std::vector<std::string> names;
    for (const auto& c : productColumns()) names.push_back(c.Name);
    return names;
}

}  // namespace

// An aggregate without grouping returns exactly one row even when no article matches, so the fetch
// needs no check and the count is then 0.
int WebArticleCount(core::Td& td, const WebListFilter& filter) {
    db::Statement q(td.db1, std::string(kq_weblistaCount) + filterConditions(filter));
    bindFilter(q, filter);
    q.open();
    q.fetch();
    return static_cast<int>(q.value(0).asInteger());
}

std::string WebArticleCountText(int count) {
    return std::to_string(count) + " db. termék";
}

namespace {
std::string underscoredDay(std::string_view day) {
    std::string d(day);
    for (char& c : d)
        if (c == '.') c = '_';
    return d;
}
}  // namespace

std::string WebProductDefaultName(std::string_view day) {
    return "Product_Export_" + underscoredDay(day);
}

std::string WebCategoryDefaultName(std::string_view day) {
    return "Category_details_export" + underscoredDay(day);
}

// A name without a point gives an empty kind. Only three characters are looked at, so "lista.xlsx"
// gives "XLS" and is written as a workbook, while "lista.csv" gives "CSV".
std::string WebFileKind(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return {};
    return text::toUpper(fileName.substr(dot + 1, 3));
}

std::string WebUnknownKindText(std::string_view fileName) {
    return "A(z) " + std::string(fileName) +
           " fájl nem készült el: csak XLS vagy CSV kiterjesztésű fájlba lehet írni.";
}

WebListWorkTable::WebListWorkTable(core::Td& td) : td_(td), table_(td, "TMP_") {}

int WebListWorkTable::FillProducts(const WebListFilter& filter, const WebPicturePrefixes& prefixes,
                                   const ExportProgress& progress) {
    // Prepare leaves an empty table with the product columns, so rows of an earlier selection
    // cannot mix with the new ones.
    const std::string& name = table_.Prepare(productColumns());
    std::string insert = "Insert Into " + name + " (";
    std::string values;
    // Builds matching name and parameter lists: "(product_sku, product_parent_sku, ...) Values
    // (:P0, :P1, ...)". The parameter number is the column's position.
    for (std::size_t i = 0; i < productColumns().size(); ++i) {
        insert += (i ? ", " : "") + productColumns()[i].Name;
        values += (i ? ", :P" : ":P") + std::to_string(i);
    }
    insert += ") Values (" + values + ")";

    db::Transaction tx(td_.db1);
    db::Statement articles(
        td_.db1, std::string(kq_weblistaArticles) + filterConditions(filter) + kq_weblistaOrder);
    articles.setParam("MA", core::TodayText());
    bindFilter(articles, filter);
    // The articles are read in full before the first insert, which gives the progress its total.
    std::vector<std::vector<db::Value>> rows;
    articles.open();
    while (articles.fetch()) {
        // One value for each entry of productColumns, in that order; a value out of place would go
        // into the neighbouring column. The tax goes out as a multiplier, so an ERTEK of 0.27
        // becomes 1.27. The empty texts, zeros and fixed letters are the same for every article.
        rows.push_back({
            articles.value("KOD").asString(),
            std::string(),
            categoryPath(articles),
            articles.value("NEV").asString() + " " + articles.value("NEV2").asString(),
            std::string(),
            articles.value("LEIRASNEV").asString(),
            articles.value("ELADARK").asDouble(),
            pictureName(prefixes.Large, articles.value("KEPNEV").asString()),
            pictureName(prefixes.Small, articles.value("KISKEPNEV").asString()),
            std::string(),
            0,
            "HUF",
            0.0,
            0,
            0,
            articles.value("CS_EGYSEG").asInteger(),
            "Y",
            "N",
            1 + articles.value("ERTEK").asDouble(),
            std::string(),
        });
    }
    // Called even when there are no rows, so a caller may rely on begin having run before any
    // step.
    if (progress.begin) progress.begin(static_cast<int>(rows.size()));
    db::Statement ins(td_.db1, insert);
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) ins.setParam("P" + std::to_string(i), row[i]);
        ins.execute();
        if (progress.step) progress.step();
    }
    tx.commit();
    // Set only after the commit, so a first fill that fails does not count as filled.
    filled_ = true;
    return static_cast<int>(rows.size());
}

std::string WebListWorkTable::ProductSelect() const {
    return "Select * From " + table_.Name();
}

// The constant ends in "From ", so the table name completes it. Many articles may share a path;
// the distinct leaves one row for each, the other columns being constants.
std::string WebListWorkTable::CategorySelect() const {
    return kq_weblistaCategories + table_.Name();
}

// Both lists share this path and differ in query name, header and masks. An unknown or missing
// kind returns false before the select is run, and the caller turns that into a message.
bool WebListWorkTable::write(const std::string& select, const std::string& fileName,
                             bool products) {
    const std::string kind = WebFileKind(fileName);
    if (kind == "XLS") {
        db::Query rows(td_.db1, products ? "q_termek" : "q_csoport");
        rows.SQL().Assign({select});
        rows.Open();
        core::ExportDataSetToExcel(rows, fileName, 0, true, false, "");
        return true;
    }
    if (kind == "CSV") {
        writeTildeFile(td_, select, products ? productHeader() : kCategoryHeader,
                       products ? kProductMasks : std::vector<MaskedColumn>{}, fileName);
        return true;
    }
    return false;
}

bool WebListWorkTable::WriteProducts(const std::string& fileName) {
    return write(ProductSelect(), fileName, true);
}

bool WebListWorkTable::WriteCategories(const std::string& fileName) {
    return write(CategorySelect(), fileName, false);
}

// A blank file name stops the run at once, so with a blank category name the product file may
// already have been written. An unknown kind only adds a message and the run goes on to the next
// list.
WebExportResult RunWebExport(WebListWorkTable& table, const WebExportRequest& request,
                             const ExportProgress& progress) {
    WebExportResult result;
    if (request.Products) {
        const std::string file = text::trim(request.ProductFile);
        if (file.empty()) {
            result.Refused = WeblistaNoProductFileText;
            return result;
        }
        table.FillProducts(request.Filter, request.Prefixes, progress);
        if (!table.WriteProducts(file)) result.Messages.push_back(WebUnknownKindText(file));
    }
    if (request.Categories) {
        const std::string file = text::trim(request.CategoryFile);
        if (file.empty()) {
            result.Refused = WeblistaNoCategoryFileText;
            return result;
        }
        // After a product run in the same request the table is already filled, so the articles are
        // not read a second time. Otherwise the categories come from the rows of the last fill.
        if (!table.Filled()) table.FillProducts(request.Filter, request.Prefixes, progress);
        if (!table.WriteCategories(file)) result.Messages.push_back(WebUnknownKindText(file));
    }
    return result;
}

}  // namespace zerib::exchange
