#pragma once

#include <string>

#include "stock/ui/qr_lellistpage.h"

// "Leltár felvitel ellenőrző lista": the tickets of a warehouse with the quantity and the
// recorder of one entry mode, for checking what was typed against the tickets.
namespace zerib::stock {

class Tqrlellist : public CountListPage {
  public:
    explicit Tqrlellist(core::Td& td);

    // Reads the lines of the warehouse for the entry mode; the header shows the cut-off date.
    void Open(const std::string& warehouse, int mode, const std::string& cutoffDate);

  private:
    void beforeRun() override;

    std::string warehouse_;
    std::string cutoff_;
    report::DataField* qrdb_mennyiseg;
    report::DataField* qrdb_rogzito;
};

}  // namespace zerib::stock
