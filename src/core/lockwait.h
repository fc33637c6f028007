#pragma once

#include <chrono>

namespace zerib::db {
class Connection;
}

// Waits for rows another workstation holds. The engine reports the same lock conflict when
// the transaction waited for has ended (a new try then succeeds) and when the wait ran out of
// time: only the length of the wait tells them apart.
namespace zerib::core {

// Whether the wait lasted the connection's whole lock timeout (a little short of it: the
// engine's clock and ours do not tick together).
bool waitedInVain(const db::Connection& c, std::chrono::steady_clock::duration waited);

// A short random pause before the next try: every workstation that waited wakes at the same
// commit and only one gets the row next; the others keep apart so as not to wake together
// again.
std::chrono::microseconds retryPause();

}  // namespace zerib::core
