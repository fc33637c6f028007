#pragma once
// The documents of article A001 that the movement card tests read, each typed in the entry at
// 1 000 a piece less the header's 10 % discount and stored by the entry store on the built-in
// types:
//   warehouse 1 (opening 40): a supplier invoice (BBK) `receipt` of 10 from S000001, an invoice
//     (EBN) `sale` of 3 to V000001 (group VISZONT), an invoice `cancelled` of 2 to V000002
//     cancelled by the storno routine (its storno `storno`), a customer order (EBR) `order` of 4
//     from V000001, a quote (EBA) `quote` of 1 to V000002
//   warehouse 2 (no opening row): a supplier invoice `receipt2` of 7 from S000002; warehouse 2
//     is not local
//   warehouse 3 (opening 5): an invoice `shopSale` of 1 to the customer "O'B" (an apostrophe in
//     its code)
// Left out by every card: `lastYear`, an invoice of 5 to V000001 stored while the session worked
// in the year before, and the first version of the invoice `twoVersions` stored in two versions:
// 6 A001 in its first version, 1 A002 and no A001 in its active second one.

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
    std::string customer;
    std::string date;  // "yyyy.mm.dd": fulfilment, issue and VAT date
    std::string warehouse;
    double quantity;
    // A transfer's receiving warehouse, the header's; the sending one is typed on the line
    // only, so the receiving side names no customer.
    std::string receiving{};
};

class CardDataTest : public StockTest {
  protected:
    CardDataTest() {
        // The quote moves no stock and is not booked, as the card expects of it.
        exec("UPDATE SZ_BIZTIP SET RKESZLET = 0, KONYVELNI = 'N' WHERE KOD = 'EBA'");
        // A customer whose code holds an apostrophe.
        exec(
            "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV) VALUES ('O''B', 'O''Brien Bt.', 'I', "
            "'I')");
        receipt = store({"BBK", "S000001", day("01.10"), "1", 10});
        sale = store({"EBN", "V000001", day("02.10"), "1", 3});
        cancelled = store({"EBN", "V000002", day("03.10"), "1", 2});
        storno = stored.storno("EBN", cancelled);
        order = store({"EBR", "V000001", day("04.10"), "1", 4});
        receipt2 = store({"BBK", "S000002", day("02.11"), "2", 7});
        shopSale = store({"EBN", "O'B", day("06.10"), "3", 1});
        {
            const std::string year = std::to_string(std::stoi(td.WorkingYear) - 1);
            const WorkingYearSession inLastYear(td, year);
            lastYear = store({"EBN", "V000001", year + ".06.10", "1", 5});
        }
        EntryStore entry(td);
        quote = StoreEntryVersion(td, entry, "EBA", "V000002", day("05.10"), {{"A001", 1}});
        twoVersions = StoreEntryVersion(td, entry, "EBN", "V000001", day("07.10"), {{"A001", 6}});
        EXPECT_EQ(StoreEntryVersion(td, entry, "EBN", "V000001", day("07.10"), {{"A002", 1}},
                                    twoVersions, 2),
                  twoVersions);
    }

    std::string receipt, sale, cancelled, storno, order, receipt2, shopSale, lastYear;
    std::string quote;        // the EBA quote in warehouse 1
    std::string twoVersions;  // the EBN stored in two versions

    // The document typed in the entry: the customer's code and name, the dates, the header's
    // discount, one line priced as the line entry prices it; the stored number.
    std::string store(const CardDoc& doc) {
        EntryStore entry(td);
        entry.begin(doc.type);
        entry.set("UGYFELKOD", doc.customer);
        db::Statement name(td.db1, "SELECT NEV FROM UGYFEL WHERE KOD = :kod");
        name.setParam("kod", doc.customer);
        name.open();
        entry.set("UGYFELNEV", name.fetch() ? name.value(0).asString() : "");
        name.close();
        for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO", "BIZKELT"})
            entry.set(column, doc.date);
        entry.set("ENGEDSZAZ2", "10");
        if (!doc.receiving.empty()) entry.set("RAKTAR", doc.receiving);
        entry.pricedLine("A001", doc.quantity, 1000, doc.warehouse);
        return entry.store().key.bizonylat;
    }

    StoredDocuments stored{td};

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
