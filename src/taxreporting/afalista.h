#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// The VAT listing: payable VAT of the customer-side types and deductible VAT of the
// supplier-side types over a range of VAT months, computed per document and VAT code into a
// work table of the user's session, printed by type with its rate totals and exported.
namespace zerib::taxreporting {

inline constexpr const char* kAfalistaCaption = "ÁFA kimutatások";
inline constexpr const char* kNoTypeChosen = "Nem választott ki bizonylatfajtát!";
inline constexpr const char* kNoSiteChosen = "Nem választott ki telephelyet!";

// The document types that take part (AFAS = "I", drafts left out), customer-side ones last.
struct AfalistaType {
    std::string Code;
    std::string Name;
    bool Customer = false;  // VEVOI = "I"
    bool Supplier = false;  // SZALLITOI = "I"
    bool Owed = false;      // TARTOZIK = "I"
};
std::vector<AfalistaType> AfalistaTypes(core::Td& td);

struct AfalistaSite {
    std::string Code;
    std::string Name;
};
std::vector<AfalistaSite> AfalistaSites(core::Td& td);

// What the user chose. Two runs with equal choices give the same work table.
struct AfalistaChoices {
    std::string From;  // VAT month "yyyy.mm"
    std::string To;
    std::vector<std::string> Types;
    bool SiteListHasItems = false;
    std::vector<std::string> Sites;
    std::string PaymentModes;  // comma list
    bool operator==(const AfalistaChoices&) const = default;
};

// The message that stops the run, or nothing when the choices can be listed.
std::optional<std::string> AfalistaChoiceError(const AfalistaChoices& choices);

// The items of a comma list, trimmed, the empty ones left out.
std::vector<std::string> AfalistaListItems(const std::string& list);

// The payment-mode list after a pick: the code and "," appended unless the list holds it.
std::string AppendPaymentMode(const std::string& list, const std::string& code);

// The condition on FORGFEJ with one named parameter per chosen item, and its binding.
std::string AfalistaCondition(const AfalistaChoices& choices);
void BindAfalistaCondition(db::Query& query, const AfalistaChoices& choices);

// The period handed to the VAT return's data file: the start month's first day and the end
// month's last day.
struct AfalistaReturnPeriod {
    std::string From;  // "yyyy.mm.dd"
    std::string To;
};
AfalistaReturnPeriod AfalistaPeriodForReturn(const std::string& fromMonth,
                                             const std::string& toMonth);

// The work table of one form: named at the first computation, entered among the session's
// tables dropped at shutdown, recomputed only when the choices changed.
class AfalistaWorkTable {
  public:
    explicit AfalistaWorkTable(core::Td& td);

    const std::string& Name() const { return name_; }
    // Forgets the last choices, so that the next run computes again.
    void Forget() { last_.reset(); }
    // Computes the listing unless the choices equal the last computed ones; true when it
    // computed. The progress callback gets (done, total) every few documents.
    bool Compute(const AfalistaChoices& choices,
                 const std::function<void(int done, int total)>& progress = {});
    // The documents that received a VAT month in the last computation.
    int BackFilled() const { return backFilled_; }
    // Opens the work table's rows in the listing's order.
    void Open(db::Query& query) const;

  private:
    void createOrEmpty();
    core::Td& td_;
    std::string name_;
    std::optional<AfalistaChoices> last_;
    int backFilled_ = 0;
};

// The name and side of every type, for the layout's group captions and totals.
std::map<std::string, AfalistaType> AfalistaTypeMap(core::Td& td);

}  // namespace zerib::taxreporting
