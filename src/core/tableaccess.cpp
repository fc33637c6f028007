#include "tableaccess.h"

#include "core/dat.h"
#include "core/menujog.h"
#include "core/usermessage.h"
#include "platform/db/statement.h"

namespace zerib::core {

std::string TableAccessLevel(Td& td, const std::string& TableName) {
    // Without a catalogue no table has a row in it, and such tables are open to everybody.
    if (!td.TableExists("TABLAK")) return "FULL";
    db::Statement q_tablak(
        td.db1,
        "Select MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG From Tablak Where Tablanev= :qptablanev");
    q_tablak.setParam("qptablanev", TableName);
    q_tablak.open();
    if (!q_tablak.fetch()) return "FULL";
    const std::string title = q_tablak.value(0).asString();
    const std::string viewRight = q_tablak.value(1).asString();
    const std::string editRight = q_tablak.value(2).asString();
    q_tablak.close();
    if (HasRight(viewRight, td.UserRights))
        return HasRight(editRight, td.UserRights) ? "FULL" : "VIEW";
    showUserMessage("Önnek nincs joga az alábbi táblát megtekinteni:\n" + title);
    return "NONE";
}

}  // namespace zerib::core
