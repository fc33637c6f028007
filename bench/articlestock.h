#pragma once

// Articles of group "SZE" with a stock row in warehouses 1, 2 and 3: the seeding the order
// proposal and the stock analysis benches share.

#include <cstdio>
#include <functional>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::bench {

struct ArticlesWithStock {
    char prefix = 'M';  // codes prefix + six digits
    int count = 0;
    std::function<double(int)> customerOrdered;  // V_RENDELT of article i in each warehouse
    // Called after article i and its stock rows are written (inside the transaction).
    std::function<void(int, const std::string&)> afterEach;
};

// Article i has 1 + i % 7 on hand in each warehouse. Runs in the caller's transaction.
inline void SeedArticlesWithStock(db::Connection& c, const ArticlesWithStock& a) {
    db::Statement article(c,
                          "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, AFAKULCS, M_EGYSEG, "
                          "CS_EGYSEG, AKTIV) VALUES (:kod, :nev, 'bench', 'SZE', '27', 'DB', "
                          "12, 'I')");
    db::Statement stock(c,
                        "INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, V_RENDELT, SZ_RENDELT, "
                        "FOGLALVA) VALUES (:arukod, :raktar, :raktaron, :v_rendelt, 0, 0)");
    for (int i = 1; i <= a.count; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%c%06d", a.prefix, i);
        article.setParam("kod", std::string(code));
        article.setParam("nev", "Cikk " + std::string(code));
        article.execute();
        for (const char* warehouse : {"1", "2", "3"}) {
            stock.setParam("arukod", std::string(code));
            stock.setParam("raktar", std::string(warehouse));
            stock.setParam("raktaron", 1.0 + i % 7);
            stock.setParam("v_rendelt", a.customerOrdered(i));
            stock.execute();
        }
        if (a.afterEach) a.afterEach(i, code);
    }
}

}  // namespace zerib::bench
