#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "masterdata/vezerlo.h"

// The rules of the article master: its browse statement, the checks before an article is
// stored, the codes of the SUMPIK edition and the values of a new article.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

namespace zerib::masterdata {

// The condition of "Csak az aktív cikkeket látjuk": "K" articles count as active.
inline constexpr const char* kActiveArticlesCondition = "Aktiv='I' or AKTIV='K'";

// The statement that only tells the field list of the table (no rows).
std::vector<std::string> ArticleFieldListQuery(std::string_view table);

// Every article (or the active ones), ordered by the chosen field and then by the first
// field; sortFields[0] is the first field. The names are checked.
std::vector<std::string> ArticleBrowseQuery(std::string_view table, bool activeOnly,
                                            const std::vector<std::string>& sortFields,
                                            int sortIndex);

// The other articles with the manufacturer's code (the article before its edit not counted:
// ownCode, empty for a new article): how many, and the first of them.
struct SameManufacturerCode {
    int count = 0;
    std::string code;
    std::string name;
    std::string name2;
};
SameManufacturerCode FindSameManufacturerCode(core::Td& td, const std::string& manufacturerCode,
                                              const std::string& ownCode);
// The question asked before such an article is stored.
std::string SameManufacturerQuestion(const SameManufacturerCode& same);

// Whether the article has a stock row with a closing or on-hand quantity other than 0.
bool ArticleHasStock(core::Td& td, const std::string& articleCode);

// The SUMPIK edition: a code of 13 or more characters is stored with "0" for every "ö"/"Ö";
// a search on the code is upper-cased with "0" for "Ö".
bool IsSumpikEdition(const core::Td& td);
std::string SumpikStoredCode(const std::string& code);
std::string SumpikSearchText(const std::string& text);

// The first field of the comma list whose value in the row is empty (a field the row lacks
// is not checked).
std::optional<std::string> FirstEmptyRequiredField(const db::Dataset& row,
                                                   std::string_view requiredFields);

// What the article form gives its store.
struct ArticleStoreForm {
    std::string oldCode;         // KOD before the edit; empty for a new article
    std::string requiredFields;  // the comma list of the fields that must be filled
    // A field's caption for the message, and the focus put on its control.
    std::function<std::string(const std::string& field)> caption;
    std::function<void(const std::string& field)> focus;
};

// BeforePost of the article list: a user without the rights (ArticleWriteRefusal, told), an
// empty required field (told and focused), a new code of an article that a stock or document
// row names under its old one (ArticleInUse: "A cikk kódja nem írható át: " and the reason,
// the code focused), the question on
// another article with the manufacturer's code, an article with stock set inactive (refused),
// the SUMPIK code, the stamps; then the write. A renamed article takes the rows it owns along in
// the write's transaction (its price rows, a customer group's own code and prices of it, its
// barcodes, packagings and components); its quantity counters are recounted under its new code.
// The row as stored, read by its key, goes to master-data replication, and a renamed article's
// price rows after it as edits of their key. A refusal raises SilentAbort after its message,
// with nothing written.
void StoreArticle(core::Td& td, db::Dataset& rows, const ArticleStoreForm& form);

// The rights a deletion of an article needs: the right of the article list's delete item
// (its MENUK row, form kArticleListForm, item kArticleDeleteItem) and the catalogue's delete
// right of ARU (core::TableDeleteRefusal).
inline constexpr const char* kArticleListForm = "cikktorzsfm";
inline constexpr const char* kArticleDeleteItem = "Trls1";
inline constexpr const char* kArticleNewItem = "Ujfelvitel1";
inline constexpr const char* kArticleCopyItem = "Aktulisbljat1";
inline constexpr const char* kArticleModifyItem = "Mdosts1";
inline constexpr const char* kArticleBulkDeleteItem = "Csoportostrls1";
// Why the user may not write an article row, empty when he may: the edit right of ARU in the
// table catalogue (core::TableWriteRefusal), and the right of the list's item that makes the
// row (a new one: the new item or the copy of the current one; a change: the modify item),
// each read from its MENUK row, none granting everybody.
std::string ArticleWriteRefusal(core::Td& td, bool isNew);
bool MayDeleteArticle(core::Td& td);

// The delete of the article the dataset stands on (the BeforeDelete of the article list):
// without the rights "Nincs jogosultsága cikket törölni!" and SilentAbort, nothing deleted;
// an article a stock or document row names (ArticleInUse) "Nem törölhető: " and the reason,
// and SilentAbort; otherwise the row's delete statement.
void DeleteArticle(core::Td& td, db::Dataset& rows);

// The values of a new article: the module's DEF_VALUE rows when VEZERLO has that column,
// otherwise AKTIV "I" and JELLEG "E".
void FillNewArticle(core::Td& td, db::Dataset& row, const std::vector<VezerloRow>& rows);

}  // namespace zerib::masterdata
