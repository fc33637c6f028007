#pragma once

#include "platform/text/numberformat.h"

namespace zerib::test {

// Sets the process's decimal separator for one test and puts the previous format back.
class DecimalSeparatorGuard {
  public:
    explicit DecimalSeparatorGuard(char separator) : previous_(text::numberFormat()) {
        text::setNumberFormat({separator, ' '});
    }
    ~DecimalSeparatorGuard() { text::setNumberFormat(previous_); }
    DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
    DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

  private:
    text::NumberFormat previous_;
};

}  // namespace zerib::test
