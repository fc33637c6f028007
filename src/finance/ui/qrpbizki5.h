#pragma once

#include "finance/ui/cashvoucherlayout.h"

namespace zerib::finance {

// A payment of at most five lines: two copies on one sheet.
class Tqr_pbizki5 : public CashVoucherFormLayout {
  public:
    explicit Tqr_pbizki5(core::Td& td);
};

}  // namespace zerib::finance
