#pragma once

#include <string>

#include "stock/ui/qr_lellistpage.h"

// "Leltár felviteleket összevető lista": the first and the control count of the tickets that
// the two selection lines choose (missing entries, differing counts). Before it prints it
// asks whether the quantities are shown: a list for recounting leaves them out.
namespace zerib::stock {

class Tqrlelell : public CountListPage {
  public:
    explicit Tqrlelell(core::Td& td);

    // Closes the lines, puts in the selection lines ("And ..." conditions, or empty) and
    // reads the lines of the warehouse.
    void Open(const std::string& warehouse, const std::string& selection1,
              const std::string& selection2);

  private:
    void beforeRun() override;

    db::Query q_lelvez;
    bool showQuantities_ = true;
};

}  // namespace zerib::stock
