#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The article lists: the filters of a run, the checks before it, and the work table of the
// session that collects the selected articles for the price fill, the outputs and the hand pick.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Statement;
}

namespace zerib::masterdata {

inline constexpr const char* kMarkingListMessage = "A kijelölő kódokat válassza el vesszővel!";
inline constexpr const char* kNoStateMessage = "Valamilyen aktív jelzőt meg kell adni";
// The price group of a list made for nobody in particular.
inline constexpr const char* kAnyCustomerGroup = "AKÁRKI";

// What the form's filters hold at a run. Texts as typed; the build trims them.
struct ArticleListFilters {
    std::string codeFrom, codeTo, nameFrom, nameTo;
    std::string customer, customerGroup;
    std::string groups1, groups2, groups3;
    std::string warehouses, markings, name2, freeCondition;
    bool active = false, phasingOut = false, inactive = false;
    bool listedOnly = false, stock = false, consumption = false;
    int priceKind = 0;
    int order = 0;

    bool operator==(const ArticleListFilters&) const = default;
    // Whether a list made with other holds the rows this one selects: only the order differs.
    bool SameRows(const ArticleListFilters& other) const;
    // No filter narrows the articles (the question of the hand pick).
    bool NoArticleFilter() const;
};

enum class FilterFault { None, MarkingList, NoState };
// A marking text of more than one character must be a comma list; some state must be ticked.
FilterFault CheckFilters(const ArticleListFilters& filters);

// A statement's lines and the values its parameters take by name.
struct BoundSql {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> values;

    std::string text() const;
    void bindTo(db::Statement& statement) const;
};

// The free stock, reservations, supplier orders and consumption of one article (:arukod) in
// the chosen warehouses, each warehouse code bound.
BoundSql StockQuery(bool hasConsumption, bool localOnly, const std::string& warehouses);

// A customer's name and price groups, as a list for that customer takes them.
struct ListCustomer {
    std::string name;
    std::string group;
    std::string group2;
};
std::optional<ListCustomer> ReadListCustomer(core::Td& td, const std::string& code);

// The names of the extra columns: upper case, without a leading table name.
std::vector<std::string> ExtraFieldNames(const std::string& extraFields);

// The work table of one list form and the price settings of its last run.
class ArticleList {
  public:
    explicit ArticleList(core::Td& td) : td_(td) {}

    // Steps of a run before the build: the sale price multiplier, and the nobody's price group
    // when neither a customer nor a group is given (then the partner box goes off).
    void SettleRun(ArticleListFilters& filters, const std::string& multiplierText);

    // Collects the selected articles into the work table; pick mode leaves it empty for the
    // hand pick. Nothing at all runs when neither the row filters nor the extra columns changed
    // since the last build. Returns whether anything ran.
    bool BuildWorkTable(const ArticleListFilters& filters, const std::string& extraFields,
                        bool pickMode);
    // The insert of the selected articles as BuildWorkTable runs it; the free condition goes in
    // as core::CheckedTypedCondition over ARU gives it (a refusal raises db::DatabaseError
    // with the Hungarian message, before the work table is touched).
    BoundSql InsertStatement(const ArticleListFilters& filters) const;

    const std::string& WorkTable() const { return workTable_; }
    const std::string& TableExtraFields() const { return tableExtraFields_; }
    // Whether ARU has the third article group (asked once).
    bool HasGroup3() const;

    double PriceMultiplier = 1;
    std::string PriceGroup;
    std::string PriceGroup2;

  private:
    void createWorkTable(const std::string& extraFields);

    core::Td& td_;
    std::string workTable_;
    std::string tableExtraFields_;
    std::string extraSelect_;
    ArticleListFilters lastFilters_;
    mutable std::optional<bool> group3_;
};

}  // namespace zerib::masterdata
