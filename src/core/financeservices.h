#pragma once

#include <functional>
#include <string>
#include <string_view>

// What the core uses of the finance subsystem. Finance registers its routines at start-up;
// until it does, the defaults below stand in.
namespace zerib::core {

class Td;

// The open balance of an invoice from its header and its payments; with setMark it also marks
// the document (SZAMLAJEL, PAROSKELT); inHuf gives forints, else the document's currency.
using OpenBalanceRoutine = std::function<double(
    Td& td, std::string_view docType, std::string_view docNumber, bool setMark, bool inHuf)>;

// The registered routine; empty until finance registers one.
OpenBalanceRoutine& OpenBalanceService();

// Calls the registered routine. Without one every document counts as settled (0) and nothing
// is marked, as the document store assumes too.
double OpenBalance(Td& td, std::string_view docType, std::string_view docNumber, bool setMark,
                   bool inHuf);

// The rate of the balance document an offsetting leaves: the balance is what is left of the
// side whose total is larger (the items of kind itemKind, "KO+" or "KO-", under the offsetting
// number), so it is valued at that side's rate, the rates of its documents weighted by the
// amounts offset (one document: its own rate), at four decimals. 1 in forints; 0 when none of
// the side's documents states a rate. Reads the items already written, within the caller's
// unit of work.
inline constexpr const char* kOffsetSideRate =
    "select sum(P.ERTEK * F.ARFOLYAM), sum(P.ERTEK) from PENZUGY P join FORGFEJ F on F.TIPUS = "
    "P.FTIPUS and F.BIZONYLAT = P.FBIZONYLAT and coalesce(F.AKTIV, 'I') = 'I' where P.PTIPUS "
    "= :kind and P.PBIZONYLAT = :number and F.ARFOLYAM > 0";
double OffsetBalanceRate(Td& td, std::string_view offsetNumber, std::string_view itemKind,
                         std::string_view currency);

}  // namespace zerib::core
