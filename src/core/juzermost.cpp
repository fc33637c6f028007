/*
 * Lists the sessions without a logout time and closes them, either those from before a day or
 * those of one login time. Both closings check the administrator's right first, then write the
 * same marker text and return the number of rows changed.
 */
#include "core/juzermost.h"

#include "core/dat.h"
#include "core/menujog.h"
#include "platform/db/statement.h"

namespace zerib::core {

std::vector<std::string> OpenSessionLines() {
    return {"Select Nev, Logintime", "from juzerlog", "Where Logouttime is null",
            "Order By Logintime"};
}

long long CloseSessionsBefore(Td& td, const std::string& today) {
    RequireAdministrator(td, kSessionsAdministratorOnly);
    // The null test leaves sessions that already have a logout time as they are.
    db::Statement close(td.db1,
                        "Update juzerlog set Logouttime = :logouttime "
                        "Where Logouttime is null and Logintime < :today");
    close.setParam("logouttime", std::string(kUnknownLogoutTime));
    // A login time that begins with today's date and goes on with the hour is longer than this
    // text, hence not less than it, and stays open.
    close.setParam("today", today);
    return close.execute().rowsAffected();
}

long long CloseSessionsAt(Td& td, const std::string& loginTime) {
    RequireAdministrator(td, kSessionsAdministratorOnly);
    db::Statement close(td.db1,
                        "Update juzerlog set Logouttime = :logouttime "
                        "Where Logouttime is null and Logintime = :logintime");
    close.setParam("logouttime", std::string(kUnknownLogoutTime));
    close.setParam("logintime", loginTime);
    return close.execute().rowsAffected();
}

}  // namespace zerib::core
