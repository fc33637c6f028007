// A workstation storing one document, run twice at once by the server test:
//   zerib_dat2stock_peer DATABASE TYPE NUMBER GOFILE
// Connects (the password of a server comes from ZERIB_TEST_SERVER_PASSWORD), prints "ready",
// waits until GOFILE exists, then makes version 1 of the stored document active and posts it
// into the book stock inside one transaction, as the document store makes a document visible
// only together with its posting. Prints "done" at the end.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "core/dat.h"
#include "documents/dat2.h"
#include "stock/stockregistration.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

using namespace zerib;

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string type = argv[2];
    const std::string number = argv[3];
    const std::filesystem::path go = argv[4];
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
        td.SettleWorkingYear();
        // As at the program's start: a document the replay must take goes through it.
        stock::RegisterStockServices();
        documents::Td2 d2(td);
        std::cout << "ready" << std::endl;
        while (!std::filesystem::exists(go))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));

        db::Transaction store(td.db1);
        db::Statement activate(td.db1,
                               "UPDATE FORGFEJ SET AKTIV = 'I' WHERE TIPUS = :tipus AND "
                               "BIZONYLAT = :bizonylat AND VERZIO = 1");
        activate.setParam("tipus", type);
        activate.setParam("bizonylat", number);
        activate.execute();
        d2.PostStoredDocumentToStock(type, number, 1);
        store.commit();
        std::cout << "done" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << number << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
