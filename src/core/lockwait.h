#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include "platform/db/errors.h"

namespace zerib::db {
class Connection;
class Statement;
}  // namespace zerib::db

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

// Runs attempt again while another workstation's transaction held the row and has ended
// since: the engine reports that as a conflict, although the row can now be read with the
// figures the other one committed. A wait that ran out of time goes to the caller.
template <class Attempt>
auto RepeatAfterLockConflicts(const db::Connection& c, Attempt attempt) {
    for (;;) {
        const auto started = std::chrono::steady_clock::now();
        try {
            return attempt();
        } catch (const db::EngineError& e) {
            if (e.category() != db::ErrorCategory::LockConflict ||
                waitedInVain(c, std::chrono::steady_clock::now() - started))
                throw;
        }
        std::this_thread::sleep_for(retryPause());
    }
}

// Locks the rows a select "... WITH LOCK" names in the connection's open transaction by reading
// them all (the engine locks a row as it is fetched), its parameters set by bind; a holder that
// ends meanwhile is waited for and the rows read again (RepeatAfterLockConflicts). The locks last
// until the transaction ends; a wait that ran out of time goes to the caller.
void LockRowsBySelect(db::Connection& c, std::string_view lockingSelect,
                      const std::function<void(db::Statement&)>& bind);

}  // namespace zerib::core
