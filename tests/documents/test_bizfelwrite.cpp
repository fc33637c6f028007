/*
 * Checks what storing a document writes besides its own lines: the header's amounts and settled
 * mark, the advances it uses up, and the second document that a transfer or assembly brings with
 * it. Header amounts are set on an open query in edit mode and read back from that query, while
 * advances and paired documents are written to the tables and read back by SQL. Deducting an
 * advance can fail when another workstation was faster, and the caller then has to roll back its
 * transaction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/financeservices.h"
#include "documents/bizfelwrite.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

class StoreWritesTest : public test::NumberingFixture {
  protected:
    // The two optional texts extend the column list and the value list, so each begins with a
    // comma and both must name the same number of items in the same order.
    void header(const std::string& type, const std::string& number, const std::string& more = "",
                const std::string& values = "") {
        exec("insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR" + more +
             ") values ('" + type + "', '" + number + "', 1, 'I', 'N', '1'" + values + ")");
    }
    // The header row as the entry form holds it.
    db::Query& open(const std::string& type, const std::string& number) {
        q.SQL().Assign({"select * from FORGFEJ where TIPUS = '" + type + "' and BIZONYLAT = '" +
                        number + "'"});
        // With cached updates the edited values stay in the query and do not reach the table, so
        // the results have to be read from its fields.
        q.SetCachedUpdates(true);
        q.Open();
        q.Edit();
        return q;
    }
    // One query serves every header here. The references returned by open() all mean this object,
    // so it is closed before the next document is opened, and an earlier reference then shows the
    // new row.
    db::Query q{td.db1, "q_header"};
};

}  // namespace

TEST_F(StoreWritesTest, HeaderAmountsOfOrdinaryAndAdvanceDocuments) {
    header("EBE", "E1", ", FIZMOD, DEVIZANEM, ARFOLYAM, AFAS, TELJKELT, ELOLEG",
           ", '2', 'HUF', 1, 'I', '2026.06.01', 12700");
    db::Query& advance = open("EBE", "E1");
    // Without lines: at the default code in force on its date.
    SetStoredHeaderAmounts(td, advance, {}, "EBE", true, {"EBE", "E1", 1});
    // The gross is the 12700 entered as the advance, and the net is 12700 / 1.27 = 10000. The
    // advance field itself is then set to 0, as the amount has become the document's own value.
    EXPECT_DOUBLE_EQ(advance.FieldByName("NETTOERT").AsFloat(), 10000);
    EXPECT_DOUBLE_EQ(advance.FieldByName("BRUTTO").AsFloat(), 12700);
    EXPECT_DOUBLE_EQ(advance.FieldByName("BRUTTOFT").AsFloat(), 12700);
    EXPECT_DOUBLE_EQ(advance.FieldByName("NETTOFT").AsFloat(), 10000);
    EXPECT_DOUBLE_EQ(advance.FieldByName("ELOLEG").AsFloat(), 0);
    EXPECT_TRUE(advance.FieldByName("SZAMLAJEL").AsString().empty());
    // Paid at once in cash: settled as it is made.
    SetStoredHeaderAmounts(td, advance, {}, "EBE", false, {"EBE", "E1", 1});
    EXPECT_EQ(advance.FieldByName("SZAMLAJEL").AsString(), "T");
    advance.Close();

    // A currency advance keeps its cents: 127.44 EUR at 27 % is 100.35 net (whole units would
    // leave 27.44 of VAT on 100).
    exec("update CEG set KEREKERTDEV = 2");
    // The company row is held in an open query, which would go on showing the old rounding without
    // being read again.
    core::Td::ReopenQuery(td.q_ceg);
    header("EBE", "E2", ", FIZMOD, DEVIZANEM, ARFOLYAM, AFAS, TELJKELT, ELOLEG",
           ", '2', 'EUR', 400, 'I', '2026.06.01', 127.44");
    db::Query& currency = open("EBE", "E2");
    SetStoredHeaderAmounts(td, currency, {}, "EBE", true, {"EBE", "E2", 1});
    EXPECT_DOUBLE_EQ(currency.FieldByName("NETTOERT").AsFloat(), 100.35);
    EXPECT_DOUBLE_EQ(currency.FieldByName("BRUTTOERT").AsFloat(), 127.44);
    // The forint net comes from the rounded currency net: 100.35 * 400 = 40140.
    EXPECT_DOUBLE_EQ(currency.FieldByName("NETTOFT").AsFloat(), 40140);
    currency.Close();

    // An advance is at its lines' rates: 21 000 for 10 000 at 5 % and 10 000 at 27 % (gross
    // 10 500 and 12 700) is 9 504 gross at 5 % (10 500 / 23 200 of it) and 11 496 at 27 %: its
    // net 9 051 + 9 052 = 18 103, not 21 000 / 1.27 = 16 535.
    header("EBE", "E3", ", FIZMOD, DEVIZANEM, ARFOLYAM, AFAS, TELJKELT, ELOLEG",
           ", '2', 'HUF', 1, 'I', '2026.06.01', 21000");
    // The rate is stored twice on a line, as a percentage text and as a fraction: 27 and 0.27.
    for (const auto& [line, rate] : {std::pair{10, 5}, std::pair{20, 27}})
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
            "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO) values ('EBE', 'E3', 1, " +
            std::to_string(line) + ", '1', 'S001', 1, 10000, '" + std::to_string(rate) + "', " +
            std::to_string(rate / 100.0) + ")");
    db::Query& twoRates = open("EBE", "E3");
    SetStoredHeaderAmounts(td, twoRates, {}, "EBE", true, {"EBE", "E3", 1});
    // Each rate's net is rounded by itself before they are added: 9504 / 1.05 gives 9051 and 11496
    // / 1.27 gives 9052.
    EXPECT_DOUBLE_EQ(twoRates.FieldByName("NETTOFT").AsFloat(), 9051 + 9052);
    EXPECT_DOUBLE_EQ(twoRates.FieldByName("NETTOERT").AsFloat(), 9051 + 9052);
    EXPECT_DOUBLE_EQ(twoRates.FieldByName("BRUTTOFT").AsFloat(), 21000);
    twoRates.Close();

    header("EBN", "N1", ", FIZMOD, DEVIZANEM, ARFOLYAM, ELOLEG", ", '1', 'HUF', 1, 1272");
    db::Query& invoice = open("EBN", "N1");
    EntryTotals totals;
    totals.HufNetTotal = 900;
    totals.HufGrossTotal = 1143;
    totals.EndItemsNet = 100;
    totals.EndItemsGross = 127;
    totals.HufDiscountTotal = 10;
    SetStoredHeaderAmounts(td, invoice, totals, "EBN", true, {"EBN", "N1", 1});
    // End items count into the stored totals: 900 + 100 = 1000 net and 1143 + 127 = 1270 gross.
    EXPECT_DOUBLE_EQ(invoice.FieldByName("NETTOERT").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(invoice.FieldByName("NETTOFT").AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(invoice.FieldByName("BRUTTOFT").AsFloat(), 1270);
    EXPECT_DOUBLE_EQ(invoice.FieldByName("ENGEDMENY").AsFloat(), 10);
    // Cash is paid to fives: 1270 stays; an advance of 1272 leaves 2 forints owed back, less
    // than a settled document may keep: settled as stored, as its first payment would mark it.
    EXPECT_EQ(invoice.FieldByName("SZAMLAJEL").AsString(), "T");
}

TEST(StoreSpread, EndItemsRaiseThePurchasePricesByTheirShare) {
    // 10 000 of lines and 1 000 of end items: every unit price up by 10 %.
    EXPECT_EQ(SpreadEndItems({5, 10}, {1000, 500}, 10000, 1000), (std::vector<double>{1100, 550}));
    // A line without quantity keeps its price, lines worth nothing take nothing.
    EXPECT_EQ(SpreadEndItems({0, 10}, {1000, 1000}, 10000, 1000),
              (std::vector<double>{1000, 1100}));
    // With lines worth 0 in total there is no share to work out, and the prices come back as 0
    // instead of being divided by zero.
    EXPECT_EQ(SpreadEndItems({1, 1}, {0, 0}, 0, 1000), (std::vector<double>{0, 0}));
}

TEST_F(StoreWritesTest, AnAdvanceIsDeductedFromTheInvoicesNamedInTurn) {
    header("EBE", "E1", ", BRUTTO, ELOLEGBESZ", ", 20000, 0");
    header("EBE", "E2", ", BRUTTO, ELOLEGBESZ", ", 25000, 10000");
    // An older, superseded version of E1 keeps what it had.
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, BRUTTO, ELOLEGBESZ) "
        "values ('EBE', 'E1', 0, 'N', 'N', 20000, 0)");
    // The advances are used in the order named. E1 gives all of its 20000; the remaining 10000
    // comes from E2, which had 25000 - 10000 = 15000 left and so ends at 20000 used. Each one also
    // notes the number of the invoice that took from it.
    SettleAdvances(td, {"EBN", "N7", 1, "TR00001"}, "EBE", "E1, E2,", 30000, "Előleg levonva: ");
    EXPECT_EQ(
        column("select BIZONYLAT || ' ' || VERZIO || ' ' || cast(ELOLEGBESZ as integer) || "
               "' ' || coalesce(SORS, '-') from FORGFEJ where TIPUS = 'EBE' order by 1"),
        (Lines{"E1 0 0 -", "E1 1 20000 Előleg levonva: N7,", "E2 1 20000 Előleg levonva: N7,"}));
}

// Another workstation's invoice deducted from E2 after this invoice's form had checked its
// deduction: read again under the lock, the advances no longer cover it, and nothing is
// deducted.
TEST_F(StoreWritesTest, AnAdvanceDeductedMeanwhileElsewhereRefusesTheStore) {
    header("EBE", "E1", ", BRUTTO, ELOLEGBESZ", ", 20000, 0");
    header("EBE", "E2", ", BRUTTO, ELOLEGBESZ", ", 25000, 10000");
    // Stands for the other workstation and uses up E2 completely before this store begins its
    // transaction.
    execElsewhere(
        {"update FORGFEJ set ELOLEGBESZ = 25000 where TIPUS = 'EBE' and BIZONYLAT = "
         "'E2'"});
    db::Transaction store(td.db1);
    try {
        SettleAdvances(td, {"EBN", "N8", 1, "TR00002"}, "EBE", "E1, E2,", 30000, "Előleg: ");
        // Reached only when no exception came. It records the failure but lets the test go on, so
        // the rollback below still runs.
        ADD_FAILURE() << "the deduction was taken";
    } catch (const AdvanceNoLongerAvailable& refused) {
        // The figures cover both advances: 20000 + 25000 = 45000 received and 25000 used, which
        // leaves 20000, less than the 30000 wanted.
        EXPECT_EQ(refused.message,
                  "Az előlegként (foglalóként) beszámított összeg túl nagy!\rKapott összeg: "
                  "45000\rMás számlán már beszámítva:25000\rMax. beszámítható:20000");
    }
    store.rollback();
    // E1 could have given its 20000, but a deduction that can't be covered in full must leave no
    // part behind. E2 keeps the amount set elsewhere.
    EXPECT_EQ(column("select BIZONYLAT || ' ' || cast(ELOLEGBESZ as integer) from FORGFEJ where "
                     "TIPUS = 'EBE' order by 1"),
              (Lines{"E1 0", "E2 25000"}));
}

TEST_F(StoreWritesTest, APairedTransferGetsAHeaderAndALinePerLine) {
    header("MB-", "M1", ", SORRAKTAR, TELJKELT", ", '3', '2026.06.01'");
    exec(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
        "INPUTAR, NETTOAR, ATLAGAR, AFASZORZO, AKTIV) values ('MB-', 'M1', 1, 10, '1', 'A001', 2, "
        "3000, 3000, 3000, 0.27, 'I')");
    exec(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
        "INPUTAR, NETTOAR, ATLAGAR, AFASZORZO, AKTIV) values ('MB-', 'M1', 1, 20, '1', 'B001', 0, "
        "600, 600, 600, 0.27, 'I')");
    PairedDocument pair{"MB+", "S", false, "Bolti raktár", "", ""};
    WritePairedDocument(td, {"MB-", "M1", 1, "TR00001"}, pair);
    EXPECT_EQ(
        column("select TIPUS || ' ' || coalesce(UGYFELNEV, '-') || ' ' || AKTIV from FORGFEJ where "
               "BIZONYLAT = 'M1' order by 1"),
        (Lines{"MB+ Bolti raktár I", "MB- - I"}));
    // The pair repeats the line numbers and articles under the same document number, so 2 * 3000
    // gives 6000. The line without quantity is still copied, but its price becomes 0 instead of
    // 600.
    EXPECT_EQ(column("select TETELSOR || ' ' || ARUKOD || ' ' || RAKTAR || ' ' || "
                     "cast(NETTOAR as integer) || ' ' || cast(NETTO as integer) from FORGSOR "
                     "where TIPUS = 'MB+' order by 1"),
              (Lines{"10 A001 1 3000 6000", "20 B001 1 0 0"}));

    // Transfers kept inactive until received: the pair and its lines wait.
    exec("delete from FORGSOR where TIPUS = 'MB+'");
    // The first pair has to go, header and lines, before the same number is written again under
    // MB+.
    exec("delete from FORGFEJ where TIPUS = 'MB+'");
    pair.transfersInactive = true;
    WritePairedDocument(td, {"MB-", "M1", 1, "TR00001"}, pair);
    EXPECT_EQ(column("select distinct AKTIV from FORGSOR where TIPUS = 'MB+'"), Lines{"N"});
}

TEST_F(StoreWritesTest, AnAssemblyGetsOneLineOfItsProduct) {
    // For an assembly the header itself describes the product: SZALLEVSZ holds its article code
    // and SCONTO its quantity.
    header("MG-", "G1", ", SZALLEVSZ, SCONTO, NETTOFT, NETTOERT", ", 'A002', 4, 10000, 7000");
    PairedDocument assembly{"MG+", "G", false, "", "Fúrógép 750 W", "ütvefúró"};
    WritePairedDocument(td, {"MG-", "G1", 1, "TR00001"}, assembly);
    PairedDocument disassembly{"MF+", "F", false, "", "Fúrógép 750 W", ""};
    WritePairedDocument(td, {"MG-", "G1", 1, "TR00001"}, disassembly);
    // The assembled product's unit price is the forint net shared over the pieces, 10000 / 4 =
    // 2500. The disassembly takes NETTOERT, 7000, as the unit price without dividing it by the
    // quantity. Both get a single line, numbered 10, with the name passed in by the caller.
    EXPECT_EQ(
        column("select TIPUS || ' ' || TETELSOR || ' ' || ARUKOD || ' ' || "
               "cast(MENNYISEG as integer) || ' ' || cast(INPUTAR as integer) || ' ' || "
               "AFAKULCS || ' ' || ARUNEV from FORGSOR where BIZONYLAT = 'G1' order by 1"),
        (Lines{"MF+ 10 A002 4 7000 27 Fúrógép 750 W", "MG+ 10 A002 4 2500 27 Fúrógép 750 W"}));
}
