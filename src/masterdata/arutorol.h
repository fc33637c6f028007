#pragma once

#include <optional>
#include <string>
#include <vector>

// The clean-up of dead articles: the articles of a selection that have neither stock nor any
// document line, listed with a verdict each in a work table of the session, and deleted in one
// run.
namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

// The verdict of an article that may go.
inline constexpr const char* kDeletable = "Törölhető";

// Why the article may not be deleted, as the clean-up lists it: "Van készlete" when a stock
// row of it holds a quantity or value, "Van forgalma: TIPUS BIZONYLAT" when a document line
// names it; empty when nothing does.
std::string ArticleInUse(core::Td& td, const std::string& code);

// Article groups (a comma list) and a code range; every part may be empty.
struct ArticleSelection {
    std::string groups;
    std::string codeFrom;
    std::string codeTo;
    bool empty() const;
    bool operator==(const ArticleSelection&) const = default;
};

// The group list with code appended and a comma, unless the list already holds that very
// item ("AB" in "ABC," is not there).
std::string AppendGroupCode(const std::string& groups, const std::string& code);

// How many articles the selection holds.
int CountSelectedArticles(core::Td& td, const ArticleSelection& selection);

// One row of the work table.
struct CleanUpRow {
    std::string group;
    std::string code;
    std::string name;
    std::string name2;
    std::string verdict;  // "Van készlete", "Van forgalma: TIPUS BIZONYLAT" or kDeletable
};

// What a delete did: the articles deleted, and those kept because they gained stock or a
// document line after the list was made.
struct CleanUpResult {
    int deleted = 0;
    std::vector<std::string> kept;
    std::string refusal;  // why nothing was deleted: the user's rights
};

// The work table and the last list made into it.
class ArticleCleanUp {
  public:
    explicit ArticleCleanUp(core::Td& td) : td_(td) {}

    // Fills and classifies the work table unless it already holds this selection's list.
    // Returns whether it was rebuilt.
    bool List(const ArticleSelection& selection);
    // The rows by group and code.
    std::vector<CleanUpRow> Rows();
    int DeletableCount();
    const std::string& TableName() const { return table_; }
    // The listed rows by group and code, as the form's list and Rows read them.
    std::vector<std::string> ListQuery() const;
    // Deletes the listed deletable articles in one transaction; each delete tests again that
    // the article has no stock and no document line. A failure deletes nothing. The rights are
    // read here: a user without the article list's bulk-delete item or the right to delete an
    // article (MayDeleteArticle) deletes nothing and is told why (refusal).
    CleanUpResult DeleteListed();
    // The selection must be listed anew (after a delete, or when the form empties it).
    void Forget() { listed_.reset(); }

  private:
    core::Td& td_;
    std::string table_;
    std::optional<ArticleSelection> listed_;
};

}  // namespace zerib::masterdata
