/*
 * Works out how much of a sold article can still be returned or taken off, and words the refusal
 * when a change exceeds it. A store first finds the chain with TakeBackChainOf, then locks it
 * inside its transaction, and only then asks for the remainder or a refusal; without the lock two
 * stores could both use up the same remainder. Nothing here writes to the database.
 */
#include "documents/takeback.h"

#include <tuple>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/stornolinks.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// Serves both the sold and the returned query. The sold one has no :vtipus, hence the hasParam
// test before each binding.
double sumOf(core::Td& td, const std::string& sql, const TakeBackChain& chain, const std::string& article,
             const std::string& warehouse) {
    db::Statement s(td.db1, sql);
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string*>{"tipus", &chain.type},
          {"vtipus", &chain.returnType},
          {"elso", &chain.first},
          {"arukod", &article},
          {"raktar", &warehouse}})
        if (s.hasParam(name)) s.setParam(name, *value);
    s.open();
    // A Sum over no lines still yields a row, holding null; that counts as 0.
    const double sum = s.fetch() && !s.value(0).isNull() ? s.value(0).asDouble() : 0;
    s.close();
    return sum;
}

}  // namespace

TakeBackChain TakeBackChainOf(core::Td& td, const std::string& type, const std::string& number,
                              const std::string& returnType) {
    // The document starts as its own first one and stays so unless it is a correction that names
    // another. If B is a correction of A, both numbers lead to A and so share one remainder and
    // one lock.
    TakeBackChain chain{type, number, returnType};
    db::Statement s(td.db1, kSelectChainFirst);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.open();
    if (s.fetch() && text::trim(s.value(0).asString()) == "H") {
        const std::string first = text::trim(s.value(1).asString());
        if (!first.empty()) chain.first = first;
    }
    s.close();
    return chain;
}

void LockTakeBackChain(core::Td& td, const TakeBackChain& chain) {
    // The lock is on the first number, so the chain must come from TakeBackChainOf: locking a
    // correction's own number would not hold up a store working from another document of the
    // chain.
    core::LockDocumentHeaders(td, chain.type, chain.first);
}

double LeftToTakeBack(core::Td& td, const TakeBackChain& chain, const std::string& article,
                      const std::string& warehouse) {
    // With 10 sold and 3 returned, 7 are left. The result is not cut off at 0.
    return sumOf(td, kSelectChainSoldQuantity, chain, article, warehouse) -
           sumOf(td, kSelectChainReturnedQuantity, chain, article, warehouse);
}

std::string TakeOffLimitText(const std::string& article, double takenOff, double left) {
    // `takenOff` is expected positive, so TakeOffRefusal passes its change negated.
    return "A helyesbítés a(z) " + article + " cikkből " + text::formatFloat("0.###", takenOff) +
           " mennyiséget venne le, de a számlán a visszáruk után csak " +
           text::formatFloat("0.###", left < 0 ? 0 : left) +
           " maradt.\rElőbb a visszárut stornózza, vagy kevesebbet vegyen le!";
}

std::optional<std::string> TakeOffRefusal(core::Td& td, const TakeBackChain& chain,
                                          const std::string& article, const std::string& warehouse,
                                          double change) {
    // A correction that raises a quantity or leaves it takes nothing back.
    if (core::RoundDecimals(3, change) >= 0) return std::nullopt;
    const double left = LeftToTakeBack(td, chain, article, warehouse);
    // Rounding to three decimals keeps a tiny floating-point residue from refusing a change that
    // uses up the remainder exactly. With 7 left, a change of -7 fits, while -8 gives -1 and is
    // refused.
    if (core::RoundDecimals(3, left + change) >= 0) return std::nullopt;
    return TakeOffLimitText(article, -change, left);
}

// A line reversed with -10 and replaced with 8 sums to -2, the form of change TakeOffRefusal
// takes.
double DraftQuantityChange(core::Td& td, const std::string& draftType,
                           const std::string& draftNumber, const std::string& article,
                           const std::string& warehouse) {
    db::Statement s(td.db1, kSelectDraftChange);
    s.setParam("tipus", draftType);
    s.setParam("bizonylat", draftNumber);
    s.setParam("arukod", article);
    s.setParam("raktar", warehouse);
    s.open();
    const double sum = s.fetch() && !s.value(0).isNull() ? s.value(0).asDouble() : 0;
    s.close();
    return sum;
}

std::optional<std::string> DraftTakeOffRefusal(core::Td& td, const TakeBackChain& chain,
                                               const std::string& draftType,
                                               const std::string& draftNumber) {
    // The rows are gathered and the statement closed before the checks, which open statements of
    // their own.
    std::vector<std::tuple<std::string, std::string, double>> changes;
    db::Statement s(td.db1, kSelectDraftChanges);
    s.setParam("tipus", draftType);
    s.setParam("bizonylat", draftNumber);
    s.open();
    while (s.fetch())
        changes.emplace_back(text::trim(s.value(0).asString()), text::trim(s.value(1).asString()),
                             s.value(2).isNull() ? 0 : s.value(2).asDouble());
    s.close();
    // Each pair is judged alone, so a gain in one warehouse does not cover a shortage in another.
    for (const auto& [article, warehouse, change] : changes)
        if (auto refused = TakeOffRefusal(td, chain, article, warehouse, change)) return refused;
    return std::nullopt;
}

}  // namespace zerib::documents
