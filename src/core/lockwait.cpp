/*
 * Tells a timed-out lock wait from one that ended, gives the pause between tries, and locks rows
 * by fetching them inside the retry loop.
 */
#include "lockwait.h"

#include <random>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::core {

bool waitedInVain(const db::Connection& c, std::chrono::steady_clock::duration waited) {
    const auto timeout = std::chrono::seconds(c.settings().lockTimeoutSeconds);
    // With a timeout of 10 seconds a wait counts as vain from 9.8 seconds on; with 0 every wait
    // does, so nothing is retried.
    return waited >= timeout - std::chrono::milliseconds(200);
}

std::chrono::microseconds retryPause() {
    // Each thread has its own generator, so no lock is needed; the pause is 0 to 3 milliseconds.
    thread_local std::minstd_rand random{std::random_device{}()};
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
}

void LockRowsBySelect(db::Connection& c, std::string_view lockingSelect,
                      const std::function<void(db::Statement&)>& bind) {
    // The statement is made inside the attempt, so each new try binds and opens it afresh.
    RepeatAfterLockConflicts(c, [&] {
        db::Statement rows(c, lockingSelect);
        bind(rows);
        rows.open();
        // The empty body is intended: the fetch itself takes the lock, and stopping early would
        // leave the later rows unlocked.
        while (rows.fetch()) {
        }
        rows.close();
    });
}

}  // namespace zerib::core
