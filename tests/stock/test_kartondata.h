#pragma once
// The documents of article A001 that the movement card tests read, on the stock fixture's
// types (see stockfixture.h) plus the built-in quote type EBA:
//   warehouse 1 (opening 40): XB+ B1 +10 from S000001, XS- S1 -3 to V000001 (group VISZONT),
//     XS- S2 a storno of 2 to V000002, XV R1 an order of 4 from V000001, an EBA quote of 1 to
//     V000002 stored through the entry store (its number in `quote`)
//   warehouse 2 (no opening row): XB+ B2 +7 from S000002; warehouse 2 is not local
//   warehouse 3 (opening 5): XS- S3 -1 to the customer "O'B" (an apostrophe in the code)
// Left out by every card: last year's XS- S0, and the first version of an EBN stored through the
// entry store in two versions (its number in `twoVersions`): 6 A001 in its first version,
// 1 A002 and no A001 in its active second one.

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stockfixture.h"
#include "storedentry.h"

namespace zerib::test {

struct CardDoc {
    std::string type;
    std::string number;
    std::string monthDay;
    std::string warehouse;
    double quantity;
    int direction;  // KESZLIRANY
    std::string customer{};
    std::string stornojel = "N";
    std::string year{};  // EV; the working year when empty
    std::string active = "I";
    std::string customerName{};
    int lineNo = 10;
};

class CardDataTest : public StockTest {
  protected:
    CardDataTest() {
        exec("UPDATE SZ_BIZTIP SET RKESZLET = 0, KONYVELNI = 'N' WHERE KOD = 'EBA'");
        const std::string lastYear = std::to_string(std::stoi(td.WorkingYear) - 1);
        for (const CardDoc& doc : {
                 CardDoc{"XB+", "B1", "01.10", "1", 10, 1, "S000001"},
                 CardDoc{"XS-", "S1", "02.10", "1", 3, -1, "V000001"},
                 CardDoc{"XS-", "S2", "03.10", "1", 2, -1, "V000002", "S"},
                 CardDoc{"XV", "R1", "04.10", "1", 4, 0, "V000001"},
                 CardDoc{"XB+", "B2", "02.11", "2", 7, 1, "S000002"},
                 CardDoc{"XS-", "S3", "06.10", "3", 1, -1, "O'B"},
                 // The entry store dates every document in the working year.
                 CardDoc{"XS-", "S0", "06.10", "1", 5, -1, "V000001", "N", lastYear},
             })
            insert(doc);
        settleNumberingSession(td, "ADMIN");
        EntryStore entry(td);
        quote = StoreEntryVersion(td, entry, "EBA", "V000002", day("05.10"), {{"A001", 1}});
        twoVersions = StoreEntryVersion(td, entry, "EBN", "V000001", day("07.10"), {{"A001", 6}});
        EXPECT_EQ(StoreEntryVersion(td, entry, "EBN", "V000001", day("07.10"), {{"A002", 1}},
                                    twoVersions, 2),
                  twoVersions);
    }

    std::string quote;        // the EBA quote in warehouse 1
    std::string twoVersions;  // the EBN stored in two versions

    void insert(const CardDoc& doc) {
        db::Statement header(
            td.db1,
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
            "TELJKELT, BIZTIME, UGYFELKOD, UGYFELNEV, KESZLIRANY, RKESZLET, DEVIZANEM, "
            "ENGEDSZAZ2) VALUES (:tipus, :bizonylat, 1, :aktiv, :stornojel, :ev, :datum, :datum, "
            "'08:00:00', :ugyfel, :nev, :irany, :irany, 'HUF', 0)");
        header.setParam("tipus", doc.type);
        header.setParam("bizonylat", doc.number);
        header.setParam("aktiv", doc.active);
        header.setParam("stornojel", doc.stornojel);
        const std::string year = doc.year.empty() ? td.WorkingYear : doc.year;
        header.setParam("ev", year);
        header.setParam("datum", year + "." + doc.monthDay);
        header.setParam("ugyfel", doc.customer);
        header.setParam("nev", doc.customerName.empty() && !doc.customer.empty()
                                   ? "Ügyfél " + doc.customer
                                   : doc.customerName);
        header.setParam("irany", doc.direction);
        header.execute();
        db::Statement line(
            td.db1,
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AKTIV) VALUES (:tipus, :bizonylat, 1, :sor, "
            ":raktar, 'A001', :mennyiseg, 1000, 10, 900, 2950, :aktiv)");
        line.setParam("tipus", doc.type);
        line.setParam("bizonylat", doc.number);
        line.setParam("sor", doc.lineNo);
        line.setParam("raktar", doc.warehouse);
        line.setParam("mennyiseg", doc.quantity);
        line.setParam("aktiv", doc.active);
        line.execute();
    }

    // "TIPUS BIZONYLAT@RAKTAR" of the card's current row ("NyK@1" for a stock row).
    static std::string rowOf(db::Query& card) {
        const std::string number = text::trim(card.FieldByName("BIZONYLAT").AsString());
        return text::trim(card.FieldByName("TIPUS").AsString()) +
               (number.empty() ? "" : " " + number) + "@" +
               text::trim(card.FieldByName("RAKTAR").AsString());
    }
    // Every row of the open card, in its order.
    static std::vector<std::string> cardRows(db::Query& card) {
        std::vector<std::string> rows;
        for (card.First(); !card.Eof(); card.Next()) rows.push_back(rowOf(card));
        return rows;
    }
};

}  // namespace zerib::test
