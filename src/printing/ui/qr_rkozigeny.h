#pragma once

#include "printing/ui/qr_rkozi.h"

namespace zerib::printing {

// The stock request of one warehouse to another (MRI): the transfer's bands with the
// deadline and the requesting warehouse, the order number and comment under every page
// header, the net prices always, no copy caption. It prints the version asked for and counts
// every printed copy on all versions.
class Tqrrkozigeny : public Tqrrkozi {
  public:
    static constexpr const char* ClassName = "Tqrrkozigeny";
    explicit Tqrrkozigeny(core::Td& td) : Tqrrkozi(td, {ClassName, true}) {}
};

}  // namespace zerib::printing
