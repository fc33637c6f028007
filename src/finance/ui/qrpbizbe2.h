#pragma once

#include "finance/ui/cashvoucherlayout.h"

namespace zerib::finance {

// A receipt of more than five lines, one printed line a voucher line; its title is set for each
// run.
class Tqr_pbizbe2 : public CashVoucherListLayout {
  public:
    explicit Tqr_pbizbe2(core::Td& td);
};

}  // namespace zerib::finance
