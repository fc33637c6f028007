#pragma once

#include <string>

#include "stock/ui/qr_lellistpage.h"

namespace zerib::db {
class Dataset;
}

// "Leltár kiértékelő lista": counted against book stock per ticket with the unit price, the
// values, the shortage and the surplus, and their totals. Negative book values print as 0 and
// count as 0 in the total.
namespace zerib::stock {

class Tqrlelkiert : public CountListPage {
  public:
    explicit Tqrlelkiert(core::Td& td);

    // The rows (the evaluation's columns, the book stock in bookColumn) and the count shown.
    void Open(db::Dataset& rows, const std::string& bookColumn, const std::string& warehouse,
              const std::string& cutoffDate, bool differencesOnly);

  private:
    void beforeRun() override;
    void addColumns();
    void addDetail();
    void addSummary();
    double field(const char* name) const;

    std::string bookColumn_ = "RAKTARON";
    std::string warehouse_, cutoffDate_;
    bool differencesOnly_ = false;
    report::Label* qrl_csakelteres;
    // The run's sums of the figures the printed rows show.
    double shortageValue_ = 0, surplusValue_ = 0, countedValue_ = 0, bookValue_ = 0;
};

}  // namespace zerib::stock
