#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/editmode.h"

// Cost-collector accounts: FORGFEJ rows (version 1) of a fixed-account document type
// (SZ_BIZTIP.FIX 'I') that cash and bank items settle when they pay no invoice. The account
// number is the row's document number; it never changes, its SZAMLASZAM text may.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::finance {

inline constexpr const char* kKtgfixCaption = "Költség számla rögzítése";

// The account list: the type filter swaps line kKtgfixFilterLine.
inline const std::vector<std::string> kKtgfixListLines{
    "SELECT F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.UGYFELNEV, F.NTIPUS, F.AKTIV, F.UGYFELKOD, "
    "F.DEVIZANEM FROM FORGFEJ F, SZ_BIZTIP B WHERE B.FIX ='I' AND B.KOD = F.TIPUS",
    "", "ORDER BY F.SZAMLASZAM, F.TIPUS"};
inline constexpr std::size_t kKtgfixFilterLine = 1;
inline constexpr const char* kKtgfixTypeFilter = "and F.TIPUS = :tipus";

inline constexpr const char* kq_ktgfix_biztip =
    "SELECT KOD, NEV FROM SZ_BIZTIP WHERE FIX = 'I' ORDER BY KOD";
inline constexpr const char* kq_ktgfix_ntip = "SELECT KOD, NEV FROM SZ_NTIP ORDER BY KOD";
inline constexpr const char* kq_ktgfix_deviza = "SELECT KOD, NEV FROM SZ_DEVIZA ORDER BY NEV";

inline constexpr const char* kqi_ktgfix_forgfej =
    "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, SZAMLASZAM, UGYFELNEV, NTIPUS, AKTIV, "
    "SZAMLAJEL, ATAD, EV, STORNOJEL, BIZKELT, JUZER, PAROSKELT, DEVIZANEM, VERSION) values "
    "(:tipus, :bizonylat, 1, :szamlaszam, :ugyfelnev, :ntipus, 'I', 'T', -1, :ev, 'N', "
    ":bizkelt, :juzer, :paroskelt, :devizanem, :version)";
inline constexpr const char* kqu_ktgfix_forgfej =
    "update FORGFEJ set SZAMLASZAM = :szamlaszam, UGYFELNEV = :ugyfelnev, NTIPUS = :ntipus, "
    "AKTIV = :aktiv, JUZER = :juzer, DEVIZANEM = :devizanem, VERSION = :version where TIPUS = "
    ":tipus and BIZONYLAT = :bizonylat";

// What the entry panel holds. Bizonylat is the number of the row being changed (empty for a
// new account, whose number is the typed Szamlaszam).
struct KtgfixAccount {
    std::string Tipus, Bizonylat, Szamlaszam, Ugyfelnev, Ntipus, Aktiv, Devizanem;
};

// Puts the type filter (empty: every fixed-account type) into the list and opens it.
void OpenKtgfixList(core::Td& td, db::Query& list, std::string_view tipus);

// Every fault of the entry, in the order the form shows them.
core::CollectedErrors CheckKtgfixAccount(const KtgfixAccount& account);

// Adds (Insert) or changes (Update) the account; a number already used for the type fails on
// the table's key with nothing written. Returns the document number the list is positioned on.
std::string StoreKtgfixAccount(core::Td& td, core::EditMode mode, const KtgfixAccount& account);

// Positions the list on the account; false when it is not listed.
bool LocateKtgfixAccount(db::Query& list, std::string_view tipus, std::string_view bizonylat);

}  // namespace zerib::finance
