#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The byte sink of a dot-matrix printer. The configured port names it: digits n are the
// parallel device /dev/lp(n-1), a value beginning with "/" is that device or file, and any
// other value is a print queue of the system spooler, which takes the bytes raw.
namespace zerib::lpt {

struct MatrixTarget {
    // A parallel device exists or it does not: it is never made. A path may name a file that
    // stands in for the device, made or emptied on opening.
    enum class Kind { Parallel, Path, Queue };
    Kind kind = Kind::Parallel;
    std::string name;  // the device or file path, or the queue's name

    bool operator==(const MatrixTarget&) const = default;
};

// An empty port counts as the default port "1". Raises PortError for port number 0 or one
// too large to be a port.
MatrixTarget resolveMatrixPort(std::string_view port);

// The printer could not be opened or did not take every byte.
class PortError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Sends the bytes as they are; a queue gets them through "lp -d <queue> -o raw". Raises
// PortError when the target cannot be opened, a write falls short, or the spooler refuses the
// job; nothing is written when the target cannot be opened.
void sendToPrinter(const MatrixTarget& target, std::string_view bytes);

}  // namespace zerib::lpt
