#pragma once
// The key customers: customers, or customer groups, ranked by their net forint purchases in a
// period, kept at or above a threshold on the purchases alone, the first n of them with
// purchases, returns (negative) and the net. Only active documents count, so an invoiced
// delivery note (no longer active) and its invoice are not counted twice.

#include <string>

#include "reports/stocklists.h"

namespace zerib::reports {

inline constexpr const char* kNagyvevoCaption = "Kiemelt vevők vásárlásai";
inline constexpr const char* kNagyvevoTitle = "Vevők vásárlás sorrendben";
inline constexpr const char* kNagyvevoBadThreshold = "Az értékhatár csak egész szám lehet!";
inline constexpr const char* kNagyvevoBadCount =
    "A \"Hány ügyfélre kíváncsi\" mezőbe csak nem negatív egész szám írható!";
// The layout's statement before the first run: the result's columns and no row.
inline constexpr const char* kNagyvevo_q_noRows =
    "Select '' UGYFELKOD, '' NEV, 0 VASARLAS, 0 VISSZARU From RDB$DATABASE Where 1 = 0";

struct NagyvevoFilter {
    std::string DateFrom, DateTo;
    std::string Threshold = "100000";  // " Értékhatár:"
    std::string RowCount = "50";       // " Hány ügyfélre kíváncsi:"
    bool ByGroup = true;               // "Ügyfélcsoportra összesítve"
    bool DeliveryNotes = false;        // "Szállítólevelekkel együtt"
};

// The message of the first number field that is not a whole number; empty when both are.
std::string NagyvevoCheckMessage(const NagyvevoFilter& filter);
// The statement; the filter must have passed the check.
StockListStatement NagyvevoStatement(const NagyvevoFilter& filter);

}  // namespace zerib::reports
