#pragma once

#include <cstdint>
#include <string>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// The movements of the cost centres for a period, one centre a page: the centre's opening
// balance (its rows before the period), the period's rows with the running balance and the
// centre's closing total. Rows after the period do not count.
namespace zerib::finance {

class Tqrtagi : public report::Report {
  public:
    explicit Tqrtagi(core::Td& td);

    // The next run: one centre (empty: every centre) over From..To.
    void SetRun(const std::string& Centre, const std::string& From, const std::string& To);

    db::Query q_lista;
    core::ListPageHeader header;
    std::int64_t RunningSum = 0;

  private:
    core::Td& td_;
    std::string centre_;
    std::string from_;
    std::string to_;
    report::Label* L_nyito;
    report::Label* L_ertek;
    report::Label* L_egyenleg;
    report::Label* L_osszesen;
};

}  // namespace zerib::finance
