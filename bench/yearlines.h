#pragma once

// The year of stock lines the book-stock and FIFO benches replay: a purchase type and a sale
// type, and a working year of alternating purchases and sales.

#include <cstdio>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::bench {

inline constexpr int kYearDocuments = 200;  // 20 lines each
inline const char* const kYearArticles[] = {"A001", "A002", "B001", "B002", "K001"};
inline const char* const kYearWarehouses[] = {"1", "2"};

// The company's working year.
inline std::string WorkingYearOf(db::Connection& c) {
    db::Statement company(c, "SELECT MAX(AKTUALISEV) FROM CEG");
    company.open();
    company.fetch();
    const std::string year = company.value(0).asString();
    company.close();
    return year;
}

// The types QB+ (purchase) and QS- (sale) and 200 documents of the year, purchases and sales in
// turn, 20 lines each over five articles and two warehouses, in one transaction.
inline void FillYearOfLines(db::Connection& c, const std::string& year) {
    db::Transaction tx(c);
    db::Statement(c,
                  "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, KONYVELNI, KKESZLET, "
                  "RKESZLET, TARTOZIK) VALUES ('QB+', 'QB+', 'N', 'I', 'N', 'I', 1, 1, 'N')")
        .execute();
    db::Statement(c,
                  "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, KONYVELNI, KKESZLET, "
                  "RKESZLET, TARTOZIK) VALUES ('QS-', 'QS-', 'I', 'N', 'N', 'I', -1, -1, 'I')")
        .execute();
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "BIZKELT, TELJKELT, BIZTIME) VALUES (:tipus, :bizonylat, 1, 'I', 'N', "
                         ":ev, :datum, :datum, '08:00:00')");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AKTIV) VALUES (:tipus, :bizonylat, 1, :tetelsor, "
                       ":raktar, :arukod, :mennyiseg, :nettoar, 'I')");
    for (int d = 0; d < kYearDocuments; ++d) {
        char date[16];
        std::snprintf(date, sizeof date, "%s.%02d.%02d", year.c_str(), 1 + d % 12, 1 + d % 28);
        const std::string type = d % 2 ? "QS-" : "QB+";
        header.setParam("tipus", type);
        header.setParam("bizonylat", "Y" + std::to_string(d));
        header.setParam("ev", year);
        header.setParam("datum", std::string(date));
        header.execute();
        for (int i = 1; i <= 20; ++i) {
            line.setParam("tipus", type);
            line.setParam("bizonylat", "Y" + std::to_string(d));
            line.setParam("tetelsor", i);
            line.setParam("raktar", std::string(kYearWarehouses[(i + d) % 2]));
            line.setParam("arukod", std::string(kYearArticles[(i + d) % 5]));
            line.setParam("mennyiseg", 1 + (i + d) % 3);
            line.setParam("nettoar", 1000 + (i * 7 + d) % 500);
            line.execute();
        }
    }
    tx.commit();
}

}  // namespace zerib::bench
