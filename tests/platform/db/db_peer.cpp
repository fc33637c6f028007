// Opens the database file named on the command line, inserts one site row and ends:
// run by the tests while they hold the same file open.
#include <iostream>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    try {
        zerib::db::Connection c("peer");
        zerib::db::ConnectionSettings s;
        s.database = argv[1];
        s.user = "SYSDBA";
        c.setSettings(s);
        c.connect();
        zerib::db::Statement q(c, "INSERT INTO SZ_THELY (KOD, NEV) VALUES (:kod, :nev)");
        q.setParam("kod", argv[2]);
        q.setParam("nev", "Másik program");
        q.execute();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
