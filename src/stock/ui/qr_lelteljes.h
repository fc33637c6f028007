#pragma once

#include <string>

#include "stock/ui/qr_lellistpage.h"

// "Teljes leltár felviteli és elfogadási lista": every ticket with an article, its first and
// control count and the accepted quantity with their recorders.
namespace zerib::stock {

class Tqrlelteljes : public CountListPage {
  public:
    explicit Tqrlelteljes(core::Td& td);

    // Reads the lines of the warehouse.
    void Open(const std::string& warehouse);

  private:
    void beforeRun() override;

    db::Query q_lelvez;
};

}  // namespace zerib::stock
