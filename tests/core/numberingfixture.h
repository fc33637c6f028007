#pragma once
// The main data module on the demo database as a workstation of the central site ("01",
// letter K) sees it in the working year 2026, with the company's mask "yytbn3".

#include <string>

#include "core/altproc.h"
#include "datfixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

// Sets the session as the start-up and the after-connect steps leave it.
inline void settleNumberingSession(core::Td& td, const std::string& user) {
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.LoginUserName = user;
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

class NumberingFixture : public TdFixture {
  protected:
    NumberingFixture() { settleNumberingSession(td, "ADMIN"); }

    struct Counter {
        bool exists = false;
        int first = 0, last = 0;
        std::string lockedBy;
    };
    Counter counter(const std::string& kind, const std::string& year = "2026",
                    const std::string& site = "01") {
        db::Statement s(td.db1,
                        "SELECT ELSO, UTOLSO, FOGLALT FROM SORSZAM WHERE FAJTA = :f AND EV = :e "
                        "AND TELEPHELY = :t");
        s.setParam("f", kind);
        s.setParam("e", year);
        s.setParam("t", site);
        s.open();
        Counter c;
        if (s.fetch())
            c = {true, static_cast<int>(s.value(0).asInteger()),
                 static_cast<int>(s.value(1).asInteger()), s.value(2).asString()};
        s.close();
        return c;
    }
    void setCounter(const std::string& kind, int last, const std::string& lockedBy = "",
                    const std::string& site = "01") {
        exec(
            "UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO, FOGLALT) VALUES "
            "('" +
            kind + "', '2026', '" + site + "', 1, " + std::to_string(last) + ", '" + lockedBy +
            "') MATCHING (FAJTA, EV, TELEPHELY)");
    }
    void setMask(const std::string& mask) {
        exec("UPDATE CEG SET BIZSZMASK = '" + mask + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }
};

}  // namespace zerib::test
