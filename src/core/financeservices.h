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

}  // namespace zerib::core
