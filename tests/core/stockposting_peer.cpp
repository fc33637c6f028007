// A workstation posting the lines of one stored document into the book stock, run several
// times at once by the tests:
//   zerib_stockposting_peer DATABASE TYPE NUMBER LINES GOFILE
// Connects (the password of a server comes from ZERIB_TEST_SERVER_PASSWORD), prints "ready",
// waits until GOFILE exists, then posts lines 1..LINES of version 1 in groups of four: every
// other group inside one transaction of its own (as a document store posts), the others
// each line by itself. Prints "done" at the end.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "core/dat.h"
#include "core/stockposting.h"
#include "platform/db/connection.h"

using namespace zerib;

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    const std::string type = argv[2];
    const std::string number = argv[3];
    const int lines = std::atoi(argv[4]);
    const std::filesystem::path go = argv[5];
    try {
        core::Td td;
        db::ConnectionSettings s;
        s.database = argv[1];
        s.user = "SYSDBA";
        if (const char* p = std::getenv("ZERIB_TEST_SERVER_PASSWORD");
            p && db::isServerPath(s.database))
            s.password = p;
        s.lockTimeoutSeconds = 30;
        td.db1.setSettings(s);
        td.db1.connect();
        const core::StockPostingType flags = core::ReadStockPostingType(td, type);
        std::cout << "ready" << std::endl;
        while (!std::filesystem::exists(go))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));

        for (int first = 1; first <= lines; first += 4) {
            std::optional<db::Transaction> store;
            if ((first / 4) % 2 == 1) store.emplace(td.db1);
            for (int line = first; line < first + 4 && line <= lines; ++line)
                core::PostLineToStock(td, type, number, "", "2026.03.01", 1, line, flags.BookSign,
                                      flags);
            if (store) store->commit();
        }
        std::cout << "done" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << number << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
