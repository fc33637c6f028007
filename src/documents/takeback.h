#pragma once

#include <optional>
#include <string>

#include "core/docentry.h"

namespace zerib::core {
class Td;
}

// What is left of a sold document to give back or take off. A return gives goods back and a
// correcting invoice may take quantity off; both consume the same remainder of the document's
// chain (the first document and its standing corrections), so both read it here, under the lock
// of the chain's first document inside their store's transaction, and a storno of either gives
// its share back.
namespace zerib::documents {

// What the chain sells of an article in a warehouse as it stands: the first document's lines in
// force that no standing correction replaced (HELYESBITO 'M') and the replacement and added
// lines of its stored corrections that stand; a correction still in entry (under its temporary
// number) counts nothing yet.
inline constexpr const char* kSelectChainSoldQuantity =
    "Select Sum(S.MENNYISEG) From FORGSOR S Join FORGFEJ F On F.TIPUS = S.TIPUS And F.BIZONYLAT "
    "= S.BIZONYLAT And F.VERZIO = S.VERZIO Where S.TIPUS = :tipus And F.AKTIV = 'I' And "
    "(F.BIZONYLAT = :elso Or (F.HELYESBITO = 'H' And F.ALAPBIZSZ = :elso And F.STORNOJEL = 'N' "
    "And F.BIZONYLAT Not Like 'TR%')) And S.RAKTAR = :raktar And S.ARUKOD = :arukod And "
    "(S.HELYESBITO Is Null Or S.HELYESBITO <> 'M')";
// What the stored returns in force took back of an article in a warehouse from the chain's first
// document or from any of its corrections; a return still in entry counts nothing yet.
inline const std::string kSelectChainReturnedQuantity =
    "Select Sum(S.MENNYISEG) From FORGSOR S Join FORGFEJ F On F.TIPUS = S.TIPUS And F.BIZONYLAT "
    "= S.BIZONYLAT And F.VERZIO = S.VERZIO Where F.TIPUS = :vtipus And F.STORNOJEL = 'N' And " +
    core::StoredVersionCondition("F") + " And S.ARUKOD = :arukod And S.RAKTAR = :raktar "
    "And (F.ALAPBIZSZ = :elso Or F.ALAPBIZSZ In (Select C.BIZONYLAT From FORGFEJ C Where "
    "C.TIPUS = :tipus And C.HELYESBITO = 'H' And C.ALAPBIZSZ = :elso))";
// A document's place in its chain: a correction names the chain's first document.
inline constexpr const char* kSelectChainFirst =
    "Select First 1 HELYESBITO, ALAPBIZSZ From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = "
    ":bizonylat Order By Iif(AKTIV = 'I', 0, 1), VERZIO Desc";
// Each article and warehouse of a draft with the net change of its lines (a correction's
// reversal lines negative, its replacement and added lines positive).
inline constexpr const char* kSelectDraftChanges =
    "Select ARUKOD, RAKTAR, Sum(MENNYISEG) From FORGSOR Where TIPUS = :tipus And BIZONYLAT = "
    ":bizonylat And VERZIO = 1 Group By ARUKOD, RAKTAR Order By ARUKOD, RAKTAR";
inline constexpr const char* kSelectDraftChange =
    "Select Sum(MENNYISEG) From FORGSOR Where TIPUS = :tipus And BIZONYLAT = :bizonylat And "
    "VERZIO = 1 And ARUKOD = :arukod And RAKTAR = :raktar";

// The chain a return or a correction consumes: the document type, the chain's first number and
// the type its returns are stored under (the type's pair).
struct TakeBackChain {
    std::string type, first, returnType;
};

// The chain of the stored document (a correction's first document, else the document itself).
TakeBackChain TakeBackChainOf(core::Td& td, const std::string& type, const std::string& number,
                              const std::string& returnType);

// Locks the headers of the chain's first document: the returns and corrections of one chain are
// stored one after the other, each reading what the other left. Called inside the store's
// transaction before the remainder is read.
void LockTakeBackChain(core::Td& td, const TakeBackChain& chain);

// What is left of the article in the warehouse to give back or take off: what the chain sells of
// it as it stands less what its stored returns in force took back, as the database holds it now.
double LeftToTakeBack(core::Td& td, const TakeBackChain& chain, const std::string& article,
                      const std::string& warehouse);

// The refusal of a correction taking `takenOff` of the article off where only `left` is left.
std::string TakeOffLimitText(const std::string& article, double takenOff, double left);

// The refusal of a net change of the article in the warehouse (negative: taken off) that takes
// more off than is left of it; nothing when it fits or takes nothing off.
std::optional<std::string> TakeOffRefusal(core::Td& td, const TakeBackChain& chain,
                                          const std::string& article, const std::string& warehouse,
                                          double change);

// The net change of the draft's lines (stored under type and number) of the article in the
// warehouse.
double DraftQuantityChange(core::Td& td, const std::string& draftType,
                           const std::string& draftNumber, const std::string& article,
                           const std::string& warehouse);

// The refusal of the first article and warehouse of the draft whose lines take more off than is
// left of it; nothing when every one fits.
std::optional<std::string> DraftTakeOffRefusal(core::Td& td, const TakeBackChain& chain,
                                               const std::string& draftType,
                                               const std::string& draftNumber);

}  // namespace zerib::documents
