/*
 * Writes articles, document headers and document lines straight into the tables by SQL, and reads
 * the stock table back as maps a test can compare. header and line both store version 1, so a line
 * belongs to the header given the same type and number. Nothing here writes KESZLET: the reads
 * show whatever else has put there.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "schema_helpers.h"

namespace zerib::test {

// The quantity columns of one stock row.
struct StockRow {
    std::map<std::string, double> values;
    // A column that is not in the map reads as 0 and is not added, so a default StockRow stands
    // for "no stock"; a misspelt name gives 0 too.
    double operator[](const std::string& column) const {
        auto it = values.find(column);
        return it == values.end() ? 0.0 : it->second;
    }
};

// In the order of the SELECT in stockRows, which pairs names and values by position.
inline const char* const kQuantityColumns[] = {"RAKTARON", "FOGLALVA", "SZ_RENDELT", "V_RENDELT",
                                               "IDEGEN",   "UTONLEVO", "FOGYAS"};

// Every stock row by (article, warehouse); rows whose quantities are all 0 are left out.
inline std::map<std::pair<std::string, std::string>, StockRow> stockRows(db::Connection& c) {
    std::map<std::pair<std::string, std::string>, StockRow> out;
    db::Statement q(c,
                    "SELECT ARUKOD, RAKTAR, RAKTARON, FOGLALVA, SZ_RENDELT, V_RENDELT, IDEGEN, "
                    "UTONLEVO, FOGYAS FROM KESZLET");
    q.open();
    while (q.fetch()) {
        StockRow r;
        bool any = false;
        for (int i = 0; i < 7; ++i) {
            // The two key columns come first: i = 0 reads column 2, RAKTARON, and i = 6 column 8,
            // FOGYAS.
            double v = q.value(2 + i).asDouble();
            if (v != 0) any = true;
            r.values[kQuantityColumns[i]] = v;
        }
        if (any) out[{q.value(0).asString(), q.value(1).asString()}] = r;
    }
    return out;
}

// The quantities of one article in one warehouse (all 0 without a row).
inline StockRow stockOf(db::Connection& c, const std::string& article,
                        const std::string& warehouse) {
    auto rows = stockRows(c);
    auto it = rows.find({article, warehouse});
    return it == rows.end() ? StockRow{} : it->second;
}

// Articles of the tests: A and B are stock-kept, SZ is a service.
inline void addArticles(db::Connection& c) {
    exec(c, "INSERT INTO ARU (KOD, NEV, JELLEG) VALUES ('A', 'Alma', 'E')");
    exec(c, "INSERT INTO ARU (KOD, NEV, JELLEG) VALUES ('B', 'Barack', 'E')");
    exec(c, "INSERT INTO ARU (KOD, NEV, JELLEG) VALUES ('SZ', 'Szállítás', 'S')");
}

// The extra texts are pasted in as they are, so each starts with a comma and text values bring
// their quotes: ", X" with ", 'a'" ends the statement in "EV, X) VALUES (..., '2026', 'a')".
inline void header(db::Connection& c, const std::string& type, const std::string& number,
                   const std::string& extraColumns = "", const std::string& extraValues = "") {
    exec(c, "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, EV" + extraColumns + ") VALUES ('" +
                type + "', '" + number + "', 1, '2026'" + extraValues + ")");
}

inline void line(db::Connection& c, const std::string& type, const std::string& number, int lineNo,
                 const std::string& warehouse, const std::string& article, double quantity,
                 const std::string& active = "I") {
    db::Statement q(c,
                    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                    "MENNYISEG, AKTIV) VALUES (:t, :b, 1, :s, :r, :a, :m, :k)");
    q.setParam("t", type);
    q.setParam("b", number);
    q.setParam("s", lineNo);
    q.setParam("r", warehouse);
    q.setParam("a", article);
    q.setParam("m", quantity);
    q.setParam("k", active);
    q.execute();
}

}  // namespace zerib::test
