/*
 * Supplies the queries for checking a stock count and printing its lists, and accepts in one
 * update the lines whose two counts agree. The statement functions only return text with :raktar
 * left to bind; AcceptEqualCounts alone writes, in its own transaction and under the count's lock.
 */
#include "stock/lelell.h"

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "stock/leltar.h"

namespace zerib::stock {

namespace {

// The last alternative takes an accepted line again when its quantity differs: accepted 5 with
// both counts 7 becomes 7, while accepted 7 is left and not counted.
constexpr const char* AcceptSql =
    "Update LELTAR Set MENNYISEG3 = MENNYISEG, ROGZITO3 = :rogzito3 Where RAKTAR = :raktar and "
    "MENNYISEG = MENNYISEG2 and not ROGZITO is null and not ROGZITO2 is null and ((ROGZITO3 is "
    "null) or (ROGZITO3='') or (MENNYISEG3 <> MENNYISEG))";

}  // namespace

// An unused filter leaves an empty line, so the statement keeps five entries.
std::vector<std::string> CheckLinesStatement(bool onlyUnaccepted, bool withEmptyTickets) {
    return {"Select * From leltar", "where raktar = :raktar",
            onlyUnaccepted ? "and (rogzito3 is null or rogzito3='')" : "",
            withEmptyTickets ? "" : "and not (arukod is null or arukod='')", "order by bizonylat"};
}

std::int64_t AcceptEqualCounts(core::Td& td, const std::string& warehouse) {
    db::Transaction tx(td.db1);
    // The lock comes before the update and inside its transaction, so the count is checked and
    // changed as one unit. The -1 keeps this refusal apart from 0, where no line qualified.
    if (!LockOpenCount(td, warehouse)) {
        core::showUserMessage(std::string(CountChangedMessage));
        return -1;
    }
    db::Statement s(td.db1, AcceptSql);
    s.setParam("rogzito3", td.LoginUserCode);
    s.setParam("raktar", warehouse);
    s.execute();
    const std::int64_t accepted = s.rowsAffected();
    tx.commit();
    return accepted;
}

std::string AcceptedLinesText(std::int64_t lines) {
    return std::to_string(lines) + " sor elfogadtunk.";
}

std::vector<std::string> EntryListStatement() {
    return {
        "Select Leltar.*, Aru.Nev, Aru.Nev2 From Leltar left outer join Aru on leltar.arukod "
        "= aru.Kod Where leltar.raktar = :raktar Order By Bizonylat"};
}

// Entries 5 and 6 are the slots SelectionLine1 and SelectionLine2. Unlike the outer join of the
// entry list, this join drops tickets whose article is not in ARU.
std::vector<std::string> ComparisonListStatement() {
    return {"Select LELTAR.*, ARU.NEV, ARU.NEV2",
            "From LELTAR, ARU",
            "Where not LELTAR.ARUKOD is null",
            "and LELTAR.RAKTAR = :raktar",
            "and LELTAR.ARUKOD = aru.Kod",
            "",
            "",
            "Order By BIZONYLAT"};
}

std::vector<std::string> FullListStatement() {
    return {"Select Leltar.*, Aru.Nev, Aru.Nev2", "From Leltar, Aru",
            "Where leltar.raktar = :raktar", "and leltar.arukod = aru.Kod", "Order By Bizonylat"};
}

// The comparison also leaves out a row whose ALLAPOT is NULL.
std::vector<std::string> ListCountStatement() {
    return {"Select * From Lelvez", "Where Raktar = :raktar", "and ALLAPOT <> 'L'"};
}

}  // namespace zerib::stock
