// Creates a new zerib database from the reference schema: empty, or with the demo company.
//   zerib-newdb [--demo] [--user NAME] DATABASE
// DATABASE is a file path or host/port:path. The password is read from ZERIB_DB_PASSWORD, the
// installation's default when unset.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "core/datsettings.h"
#include "platform/db/creator.h"
#include "platform/db/errors.h"

int main(int argc, char** argv) {
    zerib::db::ConnectionSettings s;
    bool demo = false;
    s.user = std::getenv("ZERIB_DB_USER") ? std::getenv("ZERIB_DB_USER") : "SYSDBA";
    const char* password = std::getenv("ZERIB_DB_PASSWORD");
    s.password = password ? password : zerib::core::kDefaultDatabasePassword;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--demo")
            demo = true;
        else if (a == "--user" && i + 1 < argc)
            s.user = argv[++i];
        else if (!a.empty() && a[0] != '-' && s.database.empty())
            s.database = a;
        else {
            std::cerr << "Használat: zerib-newdb [--demo] [--user NÉV] ADATBÁZIS\n";
            return 2;
        }
    }
    if (s.database.empty()) {
        std::cerr << "Használat: zerib-newdb [--demo] [--user NÉV] ADATBÁZIS\n";
        return 2;
    }
    try {
        zerib::db::createReferenceDatabase(s, demo);
    } catch (const std::exception& e) {
        std::cerr << "Az adatbázis nem hozható létre: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Létrehozva: " << s.database << (demo ? " (mintacéggel)" : "") << "\n";
    return 0;
}
