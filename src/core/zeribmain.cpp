#include "zeribmain.h"

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/query.h"
#include "platform/text/datetimeformat.h"

namespace zerib::core {

namespace {

constexpr const char* kLogout[] = {"Update juzerlog Set Logouttime=:logouttime",
                                   "where nev=:nev and logintime=:logintime"};

void reportAndGoOn() {
    ReportException(nullptr, std::current_exception());
}

// The session's temporary tables go on a fresh connection, so that nothing the session
// still held keeps them in use; one that is gone already is reported and the rest still go.
void dropSessionTempTables(Td& td) {
    try {
        td.db1.connect();
    } catch (...) {
        reportAndGoOn();
        return;
    }
    for (const std::string& name : td.SessionTempTables) {
        try {
            td.db1.executeImmediate("Drop Table " + checkedSqlName(name));
        } catch (...) {
            reportAndGoOn();
        }
    }
    td.db1.disconnect();
}

}  // namespace

void EndSession(Td& td) {
    if (td.db1.isConnected()) {
        try {
            db::Query logout(td.db1);
            logout.SQL().Assign({kLogout[0], kLogout[1]});
            Td::OpenQueryParams(logout, {"logouttime", "nev", "logintime"}, true,
                                {text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now()),
                                 td.LoginUserName, td.LoginTime});
        } catch (...) {
            reportAndGoOn();
        }
        td.db1.disconnect();
        if (!td.SessionTempTables.empty()) dropSessionTempTables(td);
    }
    if (td.ttorzs.isConnected()) td.ttorzs.disconnect();
}

}  // namespace zerib::core
