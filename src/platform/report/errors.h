#pragma once

#include <stdexcept>

namespace zerib::report {

// A report that cannot run or a report file that cannot be read or written; the message is
// the Hungarian text shown to the user.
class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace zerib::report
