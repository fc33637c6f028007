#pragma once

#include "finance/ui/cashvoucherlayout.h"

namespace zerib::finance {

// A payment of more than five lines, one printed line a voucher line.
class Tqr_pbizki2 : public CashVoucherListLayout {
  public:
    explicit Tqr_pbizki2(core::Td& td);
};

}  // namespace zerib::finance
