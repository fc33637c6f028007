#pragma once

#include "finance/ui/cashvoucherlayout.h"

namespace zerib::finance {

// A receipt of at most five lines: two receipt copies and a cash slip on one sheet.
class Tqr_pbizbe5 : public CashVoucherFormLayout {
  public:
    explicit Tqr_pbizbe5(core::Td& td);
};

}  // namespace zerib::finance
