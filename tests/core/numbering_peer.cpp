// A workstation drawing numbers, run several times at once by the tests and the benchmark:
//   zerib_numbering_peer DATABASE KIND COUNT NAME GOFILE
// Connects (the password of a server comes from ZERIB_TEST_SERVER_PASSWORD), prints "ready",
// waits until GOFILE exists, then draws COUNT numbers of the counter KIND. Draws alternate
// between the program's own transaction and a store's transaction that also writes the number
// into NUMTEST (NUM, WHO); every fourth draw's store is rolled back. Each number that stays
// drawn is printed on its own line, then "done". A counter that stayed busy ends it with 3.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

using namespace zerib;

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    const std::string kind = argv[2];
    const int count = std::atoi(argv[3]);
    const std::string name = argv[4];
    const std::filesystem::path go = argv[5];
    try {
        // Nobody sits at this workstation: a busy counter is tried again, and again.
        core::ChoiceAskerInstallation retry(
            [](const std::string&, int, const core::TmsgButtons&) { return 0; });
        core::Td td;
        td.WorkingYear = "2026";
        td.SiteCode = "01";
        td.LoginUserName = name;
        db::ConnectionSettings s;
        s.database = argv[1];
        s.user = "SYSDBA";
        if (const char* p = std::getenv("ZERIB_TEST_SERVER_PASSWORD");
            p && db::isServerPath(s.database))
            s.password = p;
        s.lockTimeoutSeconds = 30;
        td.db1.setSettings(s);
        td.db1.connect();
        td.DocNumberWidth = 7;
        std::cout << "ready" << std::endl;
        while (!std::filesystem::exists(go))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));

        db::Statement record(td.db1, "INSERT INTO NUMTEST (NUM, WHO) VALUES (:num, :who)");
        for (int i = 0; i < count; ++i) {
            int number = 0;
            if (i % 2 == 0) {
                if (core::NextDocNumber(td, kind, "", number, false, true, false, 7) ==
                    core::NoDocNumber)
                    return 3;
                std::cout << number << "\n";
                continue;
            }
            db::Transaction store(td.db1);
            if (core::NextDocNumber(td, kind, "", number, false, true, false, 7) ==
                core::NoDocNumber)
                return 3;
            record.setParam("num", number);
            record.setParam("who", name);
            record.execute();
            if (i % 4 == 3) {
                store.rollback();
            } else {
                store.commit();
                std::cout << number << "\n";
            }
        }
        std::cout << "done" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
