#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "Leltár adatfelvitel ellenőrzés": the first count, the control count and the accepted
// quantity of one open count side by side; equal counts accepted in one step; the lists that
// show what is missing or differs.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// The check only makes sense for a warehouse counted more than once.
inline constexpr std::string_view SingleCountCheckRefusal =
    "Ezt a raktárt egyszeres számolással leltározzuk. Nincs értelme az adatfelvitel "
    "ellenőrzésnek.";

// The lines of the grid: :raktar, and the two filter lines of the window's controls.
std::vector<std::string> CheckLinesStatement(bool onlyUnaccepted, bool withEmptyTickets);

inline constexpr std::string_view AcceptQuestion =
    "Ahol az 1. és 2. mennyiség azonos, és rögzítve volt, azt elfogadottnak "
    "tekintjük.\rBiztosan ezt akarja csinálni?";
// Accepts, as the current user, every line of the warehouse whose two counts were recorded
// and agree and that is not yet accepted with the first count; returns how many lines. -1,
// nothing accepted, after CountChangedMessage when the warehouse's count, read under its lock,
// was posted or started again since the window took it.
std::int64_t AcceptEqualCounts(core::Td& td, const std::string& warehouse);
// The message after an acceptance.
std::string AcceptedLinesText(std::int64_t lines);

// The first selection line of the comparison list.
inline constexpr std::string_view MissingEntriesLine =
    "And (ROGZITO is null or ROGZITO='' or ROGZITO2 is null or ROGZITO2='')";
inline constexpr std::string_view DifferencesLine =
    "And not ROGZITO is null and not ROGZITO2 is null and MENNYISEG <> MENNYISEG2";

// The list layouts' queries, all on :raktar.
// The entry list: every ticket of the warehouse with its article's names.
std::vector<std::string> EntryListStatement();
// The comparison list with its two selection lines (SelectionLine1, SelectionLine2).
std::vector<std::string> ComparisonListStatement();
inline constexpr std::size_t SelectionLine1 = 5;
inline constexpr std::size_t SelectionLine2 = 6;
// The full list: the tickets with an article of ARU.
std::vector<std::string> FullListStatement();
// The warehouse's open count, for the lists' header.
std::vector<std::string> ListCountStatement();

}  // namespace zerib::stock
