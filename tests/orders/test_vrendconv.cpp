#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "conversionfixture.h"
#include "core/altproc.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/orderrework.h"
#include "documents/bizfellines.h"
#include "documents/bizfeltexts.h"
#include "orders/megjott3.h"
#include "orders/vrendconv.h"
#include "platform/db/errors.h"
#include "platform/text/numberformat.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class AutoReservationTest : public test::ConversionFixture {
  protected:
    AutoReservationResult reserve(const std::string& label, bool keep) {
        return ReserveOrderStock(td, {"EBR", no(label), 1, "EBF", keep});
    }
    // TETELSOR ARUKOD RAKTAR MENNYISEG NETTO AFA BRUTTO of a version.
    Lines linesOf(const std::string& type, const std::string& number, int version) {
        return rows(
            "select TETELSOR, ARUKOD, RAKTAR, MENNYISEG, NETTO, AFA, BRUTTO from FORGSOR where "
            "TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "' and VERZIO = " + std::to_string(version) +
            " order by TETELSOR");
    }
    // The other workstation of the two-desk cases, connected on first use.
    core::Td& otherDesk(int lockTimeoutSeconds = 0) {
        if (!other_) {
            other_ = std::make_unique<core::Td>();
            connectOtherDesk(*other_, lockTimeoutSeconds);
        }
        return *other_;
    }
    std::unique_ptr<core::Td> other_;
    // The last number drawn this year from the counter of the type's documents.
    std::string counterOf(const std::string& type) {
        return firstValue("select UTOLSO from SORSZAM where EV = '" + year +
                          "' and FAJTA = (select SORSZAM from SZ_BIZTIP where KOD = '" + type +
                          "')");
    }
    // The stock counters of the article in the warehouse are what the active lines say.
    void expectCountersFollow(const std::string& article, const std::string& warehouse) {
        const std::string counted = counters(article, warehouse);
        const std::size_t cut = counted.find(" / ");
        EXPECT_EQ(counted.substr(0, cut), counted.substr(cut + 3)) << article << "/" << warehouse;
    }
    // NETTOERT ENGEDMENY BRUTTOERT of a version; empty when it does not exist.
    Lines totalsOf(const std::string& type, const std::string& number, int version) {
        return rows("select NETTOERT, ENGEDMENY, BRUTTOERT from FORGFEJ where TIPUS = '" + type +
                    "' and BIZONYLAT = '" + number + "' and VERZIO = " + std::to_string(version));
    }
};

// Each case: the order's lines, the free stock, the box, and what becomes of them. Every line is
// 339 net (399 less 15 %, 339.15, to the forint as the type rounds its prices) at 27 % VAT (K001
// at 5 %), each line's VAT rounded to the forint as the entry rounds a line's; the reservation's
// totals are its lines' net, its discount of 60 a piece and its gross, the sums of the lines'.
TEST_F(AutoReservationTest, EachLineReservesWhatIsFreeInItsOwnWarehouse) {
    struct Stock {
        const char* article;
        const char* warehouse;
        double quantity;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<Stock> stock;
        bool keep;
        Lines reserved;   // TETELSOR ARUKOD RAKTAR MENNYISEG NETTO AFA BRUTTO
        Lines remainder;  // the same of version 2
        Lines totals;     // reservation's NETTOERT ENGEDMENY BRUTTOERT
    };
    // The demo has no stock row of K001 in warehouse 1: nothing on hand there.
    const double none = -1000;
    const Case cases[] = {
        {"free 5 of 8, kept",
         {{"A001", "1", 8}},
         {{"A001", "1", 5}},
         true,
         {"10 A001 1 5 1695 458 2153"},
         {"10 A001 1 3 1017 275 1292"},
         {"1695 300 2153"}},
        {"free 5 of 8, dropped",
         {{"A001", "1", 8}},
         {{"A001", "1", 5}},
         false,
         {"10 A001 1 5 1695 458 2153"},
         {},
         {"1695 300 2153"}},
        {"free equal to ordered",
         {{"A001", "1", 8}},
         {{"A001", "1", 8}},
         true,
         {"10 A001 1 8 2712 732 3444"},
         {},
         {"2712 480 3444"}},
        {"no row, none free, less than none: kept whole",
         {{"A002", "1", 2}, {"K001", "1", 3}, {"B001", "1", 4}, {"B002", "1", 6}},
         {{"A002", "1", 10}, {"K001", "1", none}, {"B001", "1", 0}, {"B002", "1", -2}},
         true,
         {"10 A002 1 2 678 183 861"},
         {"10 K001 1 3 1017 51 1068", "20 B001 1 4 1356 366 1722", "30 B002 1 6 2034 549 2583"},
         {"678 120 861"}},
        {"nothing ordered: neither reserved nor kept",
         {{"A001", "1", 0}, {"A002", "1", 1}},
         {{"A001", "1", 50}, {"A002", "1", 10}},
         true,
         {"10 A002 1 1 339 92 431"},
         {},
         {"339 60 431"}},
        {"stock in another warehouse is not looked at",
         {{"A001", "1", 4}},
         {{"A001", "1", 2}, {"A001", "3", 50}},
         true,
         {"10 A001 1 2 678 183 861"},
         {"10 A001 1 2 678 183 861"},
         {"678 120 861"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retireDocuments();
        for (const Stock& s : c.stock)
            if (s.quantity != none) freeStock(s.article, s.warehouse, s.quantity);
        const std::string label = "R" + std::to_string(++n);
        const std::string order = document("EBR", label, 1, "V000001", c.lines);
        const AutoReservationResult result = reserve(label, c.keep);
        ASSERT_EQ(result.outcome, AutoReservationOutcome::Done);
        EXPECT_EQ(linesOf("EBF", result.number, 1), c.reserved);
        EXPECT_EQ(linesOf("EBR", order, 2), c.remainder);
        EXPECT_EQ(totalsOf("EBF", result.number, 1), c.totals);
        EXPECT_EQ(totalsOf("EBR", order, 2).size(), c.remainder.empty() ? 0u : 1u);
        EXPECT_EQ(rows("select AKTIV, SORS from FORGFEJ where TIPUS = 'EBR' and BIZONYLAT = '" +
                       order + "' and VERZIO = 1"),
                  Lines{"N ->EBF " + result.number});
        EXPECT_EQ(rows("select count(*) from FORGSOR where TIPUS = 'EBR' and BIZONYLAT = '" +
                       order + "' and VERZIO = 1 and AKTIV <> 'N'"),
                  Lines{"0"});
        std::set<std::string> keys;
        for (const Line& l : c.lines) keys.insert(l.article + "/" + l.warehouse);
        for (const Stock& s : c.stock) keys.insert(std::string(s.article) + "/" + s.warehouse);
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            const std::string counted = counters(key.substr(0, 4), key.substr(5));
            EXPECT_EQ(counted.substr(0, counted.find(" / ")),
                      counted.substr(counted.find(" / ") + 3));
        }
    }
}

// A reservation delivered from two warehouses: what the note did not take of each line stays
// owed and reserved in the line's own warehouse, never in the other one the note delivered all
// of its line from. 3.5 in warehouse 1 and 2 in warehouse 3 reserved, 1.5 and 2 delivered:
// 2 stays reserved in warehouse 1 (on hand 8.5, free 6.5), none in warehouse 3 (on hand 8,
// free 8).
TEST_F(AutoReservationTest, ADeliveryFromTwoWarehousesLeavesEachRemainderInItsOwn) {
    retireDocuments();
    freeStock("A001", "1", 10);
    freeStock("A001", "3", 10);
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 3.5}, {"A001", "3", 2}});
    const AutoReservationResult reserved = reserve("R1", false);
    ASSERT_EQ(reserved.outcome, AutoReservationOutcome::Done);
    EXPECT_EQ(rows("select TETELSOR, RAKTAR, MENNYISEG from FORGSOR where TIPUS = 'EBF' and "
                   "BIZONYLAT = '" +
                   reserved.number + "' and VERZIO = 1 order by TETELSOR"),
              (Lines{"10 1 3.5", "20 3 2"}));
    const std::string note =
        document("EBS", "S1", 1, "V000001", {{"A001", "1", 1.5}, {"A001", "3", 2}});
    MarkConvertedSources(td, *VrendConversionOfItem("szallitolevel"), note,
                         {{"EBF", reserved.number, 1}}, true);
    // The remainder's amounts at the reservation's forint decimals (whole forints).
    EXPECT_EQ(linesOf("EBF", reserved.number, 2), Lines{"10 A001 1 2 678 183 861"});
    EXPECT_EQ(rows("select RAKTAR, FOGLALVA, RAKTARON - FOGLALVA from KESZLET where ARUKOD = "
                   "'A001' and RAKTAR in ('1', '3') order by RAKTAR"),
              (Lines{"1 2 6.5", "3 0 8"}));
    for (const char* warehouse : {"1", "3"}) {
        SCOPED_TRACE(warehouse);
        const std::string counted = counters("A001", warehouse);
        EXPECT_EQ(counted.substr(0, counted.find(" / ")), counted.substr(counted.find(" / ") + 3));
    }
}

// The manual way: a reservation typed from an order, 1.5 of 3.5 in warehouse 1 and all 2 in
// warehouse 3; what stays on the order is 2 in warehouse 1, nothing in warehouse 3.
TEST_F(AutoReservationTest, AReservationFromTwoWarehousesLeavesTheOrderItsRemainderInItsOwn) {
    retireDocuments();
    const std::string order =
        document("EBR", "R1", 1, "V000001", {{"A001", "1", 3.5}, {"A001", "3", 2}});
    const std::string reservation =
        document("EBF", "F1", 1, "V000001", {{"A001", "1", 1.5}, {"A001", "3", 2}});
    ASSERT_TRUE(
        core::ReworkOrdersAfterReservation(td, "EBR", order, "1", "EBF", reservation, nullptr));
    EXPECT_EQ(rows("select TETELSOR, RAKTAR, MENNYISEG from FORGSOR where TIPUS = 'EBR' and "
                   "BIZONYLAT = '" +
                   order + "' and VERZIO = 2 order by TETELSOR"),
              Lines{"10 1 2"});
    for (const char* warehouse : {"1", "3"}) {
        SCOPED_TRACE(warehouse);
        const std::string counted = counters("A001", warehouse);
        EXPECT_EQ(counted.substr(0, counted.find(" / ")), counted.substr(counted.find(" / ") + 3));
    }
}

// An order may ask for one article on several lines at different prices: what a document made of
// it takes of a line comes off that line, so that what is left keeps each line's price and the
// remainder's value is the one still owed. The order's (or reservation's) lines: B001 2.5 at
// 782, A001 3 at 399 less 15 %, B001 1.249 at 679 less 5 %; the document made of it holds the
// lines of each case. A document line at a price no order line asks is served to the lines of
// its article in turn, as before. Each case runs both ways: a reservation typed from the order
// (the order reworked) and a delivery note typed from a reservation with its remainder kept.
TEST_F(AutoReservationTest, EachLineOfADocumentMadeOfAnOrderTakesItsOwnOrderLine) {
    const std::vector<Line> ordered = {
        {"B001", "1", 2.5, "", 782, 0}, {"A001", "1", 3}, {"B001", "1", 1.249, "", 679, 5}};
    struct Case {
        const char* name;
        std::vector<Line> taken;
        // TETELSOR ARUKOD MENNYISEG INPUTAR ENGEDMENY of what is left, in its next version.
        Lines left;
    };
    const std::vector<Case> cases = {
        {"half of every line",
         {{"B001", "1", 1.25, "", 782, 0}, {"A001", "1", 1.5}, {"B001", "1", 0.625, "", 679, 5}},
         {"10 A001 1.5 399 15", "20 B001 1.25 782 0", "30 B001 0.624 679 5"}},
        {"the second line of the article whole, nothing else",
         {{"B001", "1", 1.249, "", 679, 5}},
         {"10 A001 3 399 15", "20 B001 2.5 782 0"}},
        {"the first line of the article whole, the other article in part",
         {{"A001", "1", 1}, {"B001", "1", 2.5, "", 782, 0}},
         {"10 A001 2 399 15", "20 B001 1.249 679 5"}},
        {"the lines of the article in the other order, each in part",
         {{"B001", "1", 1, "", 679, 5}, {"B001", "1", 2, "", 782, 0}},
         {"10 A001 3 399 15", "20 B001 0.5 782 0", "30 B001 0.249 679 5"}},
        {"the article at a price no line asks, served to its lines in turn",
         {{"B001", "1", 3, "", 700, 0}},
         {"10 A001 3 399 15", "20 B001 0.749 679 5"}},
    };
    const VrendConversion& note = *VrendConversionOfItem("szallitolevel");
    const std::string left =
        "select TETELSOR, ARUKOD, MENNYISEG, INPUTAR, ENGEDMENY from FORGSOR where TIPUS = '";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retireDocuments();
        freeStock("A001", "1", 20);
        freeStock("B001", "1", 20);
        const std::string order = document("EBR", "R1", 1, "V000001", ordered);
        const std::string reservation = document("EBF", "F1", 1, "V000001", c.taken);
        ASSERT_TRUE(
            core::ReworkOrdersAfterReservation(td, "EBR", order, "1", "EBF", reservation, nullptr));
        EXPECT_EQ(rows(left + "EBR' and BIZONYLAT = '" + order + "' and VERZIO = 2 order by 1"),
                  c.left);

        const std::string whole = document("EBF", "F2", 1, "V000001", ordered);
        const std::string delivered = document("EBS", "S1", 1, "V000001", c.taken);
        MarkConvertedSources(td, note, delivered, {{"EBF", whole, 1}}, true);
        EXPECT_EQ(rows(left + "EBF' and BIZONYLAT = '" + whole + "' and VERZIO = 2 order by 1"),
                  c.left);
    }
}

// An order of one article on two lines, 3.5 and 2.6, taken whole by one line of 6.1: served in
// turn the first line leaves the second 6.1 - 3.5, which in binary is 2.5999999999999996, short
// of its 2.6 by 4.4e-16. Nothing is left of the order: no next version (a line of nothing would
// stand as an open order and be offered again), every line retired, and the counters of what is
// ordered and reserved agree with the documents. Both ways: a reservation typed from the order,
// and a delivery note typed from a reservation of the same lines with its remainder kept.
TEST_F(AutoReservationTest, ALineTakenWholeInTwoPartsLeavesNothingOfTheOrder) {
    retireDocuments();
    freeStock("A001", "1", 20);
    const std::vector<Line> ordered = {{"A001", "1", 3.5}, {"A001", "1", 2.6}};
    const std::vector<Line> whole = {{"A001", "1", 6.1}};
    const auto versions = [this](const std::string& type, const std::string& number) {
        return rows("select VERZIO || ' ' || AKTIV from FORGFEJ where TIPUS = '" + type +
                    "' and BIZONYLAT = '" + number + "' order by VERZIO");
    };
    const auto openLines = [this](const std::string& type, const std::string& number) {
        return rows("select count(*) from FORGSOR where TIPUS = '" + type + "' and BIZONYLAT = '" +
                    number + "' and AKTIV = 'I'");
    };
    const std::string order = document("EBR", "R1", 1, "V000001", ordered);
    const std::string reservation = document("EBF", "F1", 1, "V000001", whole);
    ASSERT_TRUE(
        core::ReworkOrdersAfterReservation(td, "EBR", order, "1", "EBF", reservation, nullptr));
    EXPECT_EQ(versions("EBR", order), Lines{"1 N"});
    EXPECT_EQ(openLines("EBR", order), Lines{"0"});

    const std::string typed = document("EBF", "F2", 1, "V000001", ordered);
    const std::string delivered = document("EBS", "S1", 1, "V000001", whole);
    MarkConvertedSources(td, *VrendConversionOfItem("szallitolevel"), delivered,
                         {{"EBF", typed, 1}}, true);
    EXPECT_EQ(versions("EBF", typed), Lines{"1 N"});
    EXPECT_EQ(openLines("EBF", typed), Lines{"0"});
    // The reservation F1 holds the 6.1; the delivered one holds nothing any more.
    EXPECT_EQ(rows("select FOGLALVA from KESZLET where ARUKOD = 'A001' and RAKTAR = '1'"),
              Lines{"6.1"});
    const std::string counted = counters("A001", "1");
    EXPECT_EQ(counted.substr(0, counted.find(" / ")), counted.substr(counted.find(" / ") + 3));
}

// 0.7 received and 0.4 sold leave 0.3 free, which the stock's binary sums hold as
// 0.29999999999999993: an order of 0.3 is reserved whole, neither told short nor kept on as an
// order line of 5.5e-17 (one the list of orders that can now be fulfilled would offer the free
// stock to).
TEST_F(AutoReservationTest, FreeStockOfBinaryResidueReservesTheWholeLine) {
    retireDocuments();
    freeStock("A001", "1", 0);
    stored.store({.type = "BBK", .customer = "S000001"},
                 {{.article = "A001", .quantity = 0.7, .price = 300, .warehouse = "1"}});
    stored.store({.type = "EBN", .customer = "V000002"},
                 {{.article = "A001", .quantity = 0.4, .price = 1000, .warehouse = "1"}});
    const std::string order = document("EBR", "R1", 1, "V000001", {{"A001", "1", 0.3}});
    const AutoReservationResult result = reserve("R1", true);
    ASSERT_EQ(result.outcome, AutoReservationOutcome::Done);
    EXPECT_EQ(result.shortLines, 0);
    EXPECT_EQ(AutoReservationMessage(result, "EBF", order), "");
    EXPECT_EQ(rows("select VERZIO || ' ' || AKTIV from FORGFEJ where TIPUS = 'EBR' and "
                   "BIZONYLAT = '" +
                   order + "' order by VERZIO"),
              Lines{"1 N"});
    EXPECT_EQ(rows("select count(*) from FORGSOR where TIPUS = 'EBF' and BIZONYLAT = '" +
                   result.number + "' and MENNYISEG = 0.3"),
              Lines{"1"});
    EXPECT_EQ(counters("A001", "1"), "0.3 0 / 0.3 0");
}

// An order of 1.3 with 0.7 free keeps 0.6 of it, not the 0.6000000000000001 of the binary
// difference: once 0.6 more comes in, the kept order is reserved whole, neither told short nor
// kept on once more as an order line of 1.1e-16.
TEST_F(AutoReservationTest, TheRemainderKeptIsAQuantityTheNextStockReservesWhole) {
    retireDocuments();
    freeStock("A001", "1", 0.7);
    const std::string order = document("EBR", "R1", 1, "V000001", {{"A001", "1", 1.3}});
    AutoReservationResult result = reserve("R1", true);
    ASSERT_EQ(result.outcome, AutoReservationOutcome::Done);
    EXPECT_EQ(result.shortLines, 1);
    EXPECT_EQ(rows("select count(*) from FORGSOR where TIPUS = 'EBR' and BIZONYLAT = '" + order +
                   "' and VERZIO = 2 and MENNYISEG = 0.6"),
              Lines{"1"});
    freeStock("A001", "1", 0.6);
    result = ReserveOrderStock(td, {"EBR", order, 2, "EBF", true});
    ASSERT_EQ(result.outcome, AutoReservationOutcome::Done);
    EXPECT_EQ(result.shortLines, 0);
    EXPECT_EQ(AutoReservationMessage(result, "EBF", order), "");
    EXPECT_EQ(rows("select VERZIO || ' ' || AKTIV from FORGFEJ where TIPUS = 'EBR' and "
                   "BIZONYLAT = '" +
                   order + "' order by VERZIO"),
              (Lines{"1 N", "2 N"}));
    EXPECT_EQ(rows("select count(*) from FORGSOR where TIPUS = 'EBF' and BIZONYLAT = '" +
                   result.number + "' and MENNYISEG = 0.6"),
              Lines{"1"});
}

// 4.5 received and 2.917 sold leave 1.583 on hand, which a binary sum holds as
// 1.5830000000000002: an order of 1.583 reserved whole leaves nothing free, and the customer
// orders that can now be fulfilled offer another order of the article nothing (the 2.2e-16
// over the reservation listed the article with free stock to give).
TEST_F(AutoReservationTest, AWholeReservationOfABinarySumLeavesNothingToFulfilAnotherOrder) {
    retireDocuments();
    freeStock("A001", "1", 0);
    stored.store({.type = "BBK", .customer = "S000001"},
                 {{.article = "A001", .quantity = 4.5, .price = 300, .warehouse = "1"}});
    stored.store({.type = "EBN", .customer = "V000002"},
                 {{.article = "A001", .quantity = 2.917, .price = 1000, .warehouse = "1"}});
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 1.583}});
    ASSERT_EQ(reserve("R1", true).outcome, AutoReservationOutcome::Done);
    document("EBR", "R2", 1, "V000003", {{"A001", "1", 1}});
    db::Statement onHand(td.db1,
                         "select RAKTARON, FOGLALVA from KESZLET where ARUKOD = 'A001' and "
                         "RAKTAR = '1'");
    onHand.open();
    ASSERT_TRUE(onHand.fetch());
    EXPECT_EQ(onHand.value(0).asDouble(), 1.583);
    EXPECT_EQ(onHand.value(1).asDouble(), 1.583);
    onHand.close();
    FulfillableOrders analysis(td);
    analysis.Build({});
    EXPECT_EQ(rows(WithWorkTable(kMegjott3Articles, analysis.WorkTable())), Lines{});
}

// The order R1 (the second order of the year, its counter's 2) was typed on another day by KJ;
// its version 3 is reserved under the lock this workstation took.
TEST_F(AutoReservationTest, TheHeadersAreCopiesOfTheOrderWithTheirOwnMarks) {
    freeStock("A001", "1", 5);
    document("EBR", "R0", 1, "V000002", {{"A002", "1", 1}});
    const std::string order = documentUpTo("EBR", "R1", 3, "V000001", {{"A001", "1", 8}});
    ASSERT_TRUE(core::SetDocLock(td, true, "EBR", order, 3));
    // No routine of this system marks a line handed over and sent on: the marks are set here.
    exec("update FORGSOR set ATAD = 1, TKULD = 1 where TIPUS = 'EBR' and BIZONYLAT = '" + order +
         "'");
    const std::string before = reservationCounter();
    const AutoReservationResult result = ReserveOrderStock(td, {"EBR", order, 3, "EBF", true});
    ASSERT_EQ(result.outcome, AutoReservationOutcome::Done);
    EXPECT_EQ(reservationCounter(), std::to_string(before.empty() ? 1 : std::stoi(before) + 1));
    EXPECT_EQ(
        labelled(rows("select VERZIO, AKTIV, TELJKELT, RENDELESSZ, JUZER, NYOMTPELD, "
                      "coalesce(FOGLALT, ''), VEGKOMMENT, SORSZAM, KOMMENT, UGYFELKOD from FORGFEJ "
                      "where TIPUS = 'EBF' and BIZONYLAT = '" +
                      result.number + "'")),
        Lines{"1 I " + core::TodayText() + " R1 ADM 1  AUT.Alapbizonylat: (EBR) R1 " +
              reservationCounter() + " Sürgős V000001"});
    EXPECT_EQ(rows("select VERZIO, AKTIV, TELJKELT, BIZKELT, RENDELESSZ, JUZER, NYOMTPELD, "
                   "coalesce(FOGLALT, ''), coalesce(VEGKOMMENT, ''), SORSZAM, KOMMENT from "
                   "FORGFEJ where TIPUS = 'EBR' and VERZIO = 4"),
              Lines{"4 I " + enteredOn + " " + core::TodayText() + " P-77 ADM 1   2 Sürgős"});
    EXPECT_EQ(rows("select ATAD, TKULD, AKTIV from FORGSOR where TIPUS = 'EBF'"), Lines{"1 1 I"});
    EXPECT_EQ(rows("select ATAD, TKULD, AKTIV from FORGSOR where TIPUS = 'EBR' and VERZIO = 4"),
              Lines{"0 0 I"});
}

// What the user wrote on an order goes on with what is still owed of it, and the remainder's
// header states its own discount. The order, with a header text and a comment on each line: A001
// 8 at 399 less 15 % and B001 1.249 at 679 less 5 %, every line less the header's 2 %; 5 of A001
// reserved (by hand, or automatically from 5 free). The remainder, A001 3 and B001 1.249, carries
// the text and each line's comment on the line that carries its rest, and its discount total is
// the one the entry store states for an order of just those lines, not the whole order's.
TEST_F(AutoReservationTest, TheRemainderCarriesTheOrdersTextsAndStatesItsOwnDiscount) {
    const auto typed = [](const std::vector<Line>& lines) {
        std::vector<test::EntryLine> out;
        for (const Line& l : lines)
            out.push_back({.article = l.article,
                           .quantity = l.quantity,
                           .price = l.price,
                           .warehouse = l.warehouse,
                           .discount = l.discount});
        return out;
    };
    const auto orderOf = [&](const std::vector<Line>& lines, bool texts) {
        test::EntryHeader header{.type = "EBR", .customer = "V000001", .columns = {{"ENGEDSZAZ2", "2"}}};
        if (texts)
            header.inEntry = [this](test::EntryStore& entry) {
                const int version = static_cast<int>(entry.header.FieldByName("VERZIO").AsInteger());
                const documents::LongTextKey key{entry.doc.docType, entry.doc.tempNumber, version};
                documents::StoreLongText(td, key, {"Szállítás két részletben", "Köszönjük!"},
                                         documents::StartingLongText(td, key, {"EBR", "", 1}).stored);
                const documents::EntryKey lines{entry.doc.docType, entry.doc.tempNumber, version};
                documents::StoreLineComment(td, lines, 10, "A001", "Kérésre 'csomagolva'");
                documents::StoreLineComment(td, lines, 20, "B001", "Raklapon");
            };
        return stored.store(header, typed(lines));
    };
    const std::vector<Line> ordered = {{"A001", "1", 8}, {"B001", "1", 1.249, "", 679, 5}};
    const std::vector<Line> left = {{"A001", "1", 3}, {"B001", "1", 1.249, "", 679, 5}};
    for (const bool byHand : {true, false}) {
        SCOPED_TRACE(byHand ? "by hand" : "automatically");
        retireDocuments();
        freeStock("A001", "1", 5);
        freeStock("B001", "1", 0);
        const std::string same = orderOf(left, false);
        const std::string discount =
            firstValue("select ENGEDMENY from FORGFEJ where TIPUS = 'EBR' and BIZONYLAT = '" +
                       same + "'");
        ASSERT_EQ(discount, "258.926");
        const std::string order = orderOf(ordered, true);
        if (byHand)
            ASSERT_FALSE(test::ReserveOrderByHand(td, stored, {.customer = "V000001"},
                                                  typed({{"A001", "1", 5}}), order, 1)
                             .empty());
        else
            ASSERT_EQ(test::ReserveOrderAutomatically(td, order, 1, true).outcome,
                      AutoReservationOutcome::Done);
        const std::string key =
            " where TIPUS = 'EBR' and BIZONYLAT = '" + order + "' and VERZIO = 2";
        EXPECT_EQ(rows("select MENNYISEG from FORGSOR" + key + " order by TETELSOR"),
                  (Lines{"3", "1.249"}));
        EXPECT_EQ(rows("select AKTIV, DUMA from FORGFEJDUMA" + key),
                  Lines{"I Szállítás két részletben\r\nKöszönjük!\r\n"});
        EXPECT_EQ(rows("select TETELSOR, ARUKOD, KOMMENT from FORGSORDUMA" + key +
                       " order by TETELSOR"),
                  (Lines{"10 A001 Kérésre 'csomagolva'", "20 B001 Raklapon"}));
        EXPECT_EQ(rows("select ENGEDMENY from FORGFEJ" + key), Lines{discount});
    }
}

TEST_F(AutoReservationTest, OneEditionNamesTheReservedLinesByTheArticlesSecondName) {
    for (const char* edition : {"ZRB", "KRB"}) {
        SCOPED_TRACE(edition);
        retireDocuments();
        freeStock("A001", "1", 5);
        exec("update CEG set KOD = '" + std::string(edition) + "'");
        core::Td::ReopenQuery(td.q_ceg);
        const std::string label = std::string("R") + edition;
        const std::string order =
            document("EBR", label, 1, "V000001", {{"A001", "1", 8, "a rendelésen"}});
        const AutoReservationResult result = reserve(label, true);
        EXPECT_EQ(rows("select ARUNEV2 from FORGSOR where TIPUS = 'EBF' and BIZONYLAT = '" +
                       result.number + "'"),
                  Lines{edition == std::string("KRB") ? "6 részes" : "a rendelésen"});
        EXPECT_EQ(
            rows("select ARUNEV2 from FORGSOR where BIZONYLAT = '" + order + "' and VERZIO = 2"),
            Lines{"a rendelésen"});
    }
}

// The reservation, invoiced first, carries the order's item; the remainder goes on without it.
TEST_F(AutoReservationTest, OnlyTheEndValueItemOfTheLowestCodeIsCopied) {
    freeStock("A001", "1", 5);
    const std::string order = document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}},
                                       {{"SZK", "+", "150"}, {"KK", "+", "150"}});
    ASSERT_EQ(rows("select KOD from FORGVEG where TIPUS = 'EBR' and BIZONYLAT = '" + order +
                   "' and VERZIO = 1 order by KOD"),
              (Lines{"KK", "SZK"}));
    const AutoReservationResult result = reserve("R1", true);
    EXPECT_EQ(rows("select TIPUS, VERZIO, KOD, ERTEK, ELOJEL from FORGVEG where TIPUS in ('EBF', "
                   "'EBR') and (BIZONYLAT <> '" +
                   order + "' or VERZIO = 2) order by TIPUS"),
              (Lines{"EBF 1 KK 150 +"}));
    EXPECT_EQ(rows("select BIZONYLAT from FORGVEG where TIPUS = 'EBF'"), Lines{result.number});
}

// A freight of 1 000.40 typed with either decimal mark on a workstation of either mark is one
// item of 1 000 forints (1 270 gross) carried once: the reservation of 5 of the 8 ordered counts
// it in its totals (1 695 + 1 000 net, 2 153 + 1 270 gross), the remainder of 3 has its lines
// alone (1 017 net, 1 292 gross).
TEST_F(AutoReservationTest, TheFreightIsCarriedOnceAndCountedInItsHeader) {
    const text::NumberFormat before = text::numberFormat();
    int n = 0;
    for (const char mark : {'.', ','})
        for (const std::string freight : {"1000.40", "1000,40"}) {
            SCOPED_TRACE(std::string(1, mark) + " workstation, typed " + freight);
            text::setNumberFormat({mark, ' '});
            retireDocuments();
            freeStock("A001", "1", 5);
            const std::string label = "F" + std::to_string(++n);
            const std::string order =
                document("EBR", label, 1, "V000001", {{"A001", "1", 8}}, {{"SZK", "+", freight}});
            EXPECT_EQ(totalsOf("EBR", order, 1), (Lines{"3712 480 4714"}));
            const AutoReservationResult result = reserve(label, true);
            ASSERT_EQ(result.outcome, AutoReservationOutcome::Done);
            EXPECT_EQ(rows("select TIPUS || ' ' || VERZIO || ' ' || cast(FTERTEK as integer) from "
                           "FORGVEG where (TIPUS = 'EBF' and BIZONYLAT = '" +
                           result.number + "') or (TIPUS = 'EBR' and BIZONYLAT = '" + order +
                           "' and VERZIO = 2)"),
                      (Lines{"EBF 1 1000"}));
            EXPECT_EQ(totalsOf("EBF", result.number, 1), (Lines{"2695 300 3423"}));
            EXPECT_EQ(totalsOf("EBR", order, 2), (Lines{"1017 180 1292"}));
        }
    text::setNumberFormat(before);
}

TEST_F(AutoReservationTest, WithoutFreeStockNothingIsWritten) {
    freeStock("A001", "1", 0);
    // K001 has no stock row in warehouse 1.
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}, {"K001", "1", 2}});
    const std::string before = reservationCounter();
    const AutoReservationResult result = reserve("R1", true);
    EXPECT_EQ(result.outcome, AutoReservationOutcome::NoFreeStock);
    EXPECT_EQ(versions("EBR"), Lines{"R1 1 I/I []"});
    EXPECT_TRUE(versions("EBF").empty());
    EXPECT_EQ(reservationCounter(), before);
}

TEST_F(AutoReservationTest, AFailureAfterTheHeaderLeavesNoReservationAndTheNumberFree) {
    freeStock("A001", "1", 5);
    freeStock("A002", "1", 5);
    document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}, {"A002", "1", 1}});
    // The second reserved line breaks the line table's rules.
    ddl("create exception E_TEST_LINE 'line refused'");
    ddl("create trigger T_TEST_LINE for FORGSOR before insert as begin if (new.TIPUS = 'EBF' "
        "and new.ARUKOD = 'A002') then exception E_TEST_LINE; end");
    const std::string before = reservationCounter();
    const std::string counted = counters("A001", "1");
    EXPECT_ANY_THROW(reserve("R1", true));
    EXPECT_TRUE(versions("EBF").empty());
    EXPECT_EQ(versions("EBR"), Lines{"R1 1 I/I []"});
    EXPECT_EQ(reservationCounter(), before);
    EXPECT_EQ(counters("A001", "1"), counted);
}

// Two desks reserving the same stock: the one reserving holds the stock rows of its lines
// until it has stored its reservation; the other, started meanwhile, waits for it and then
// finds only what is left, writing nothing and drawing no number. Nothing is reserved twice.
TEST_F(AutoReservationTest, AnotherDeskReservingTheSameStockWaitsAndGetsWhatIsLeft) {
    freeStock("A001", "1", 10);
    const std::string first = document("EBR", "R1", 1, "V000001", {{"A001", "1", 10}});
    const std::string second = document("EBR", "R2", 1, "V000002", {{"A001", "1", 5}});
    core::Td& other = otherDesk(30);
    const std::string before = reservationCounter();
    std::thread elsewhere;
    AutoReservationResult theirs;
    std::exception_ptr theirFailure;
    const AutoReservationResult mine =
        ReserveOrderStock(td, {"EBR", first, 1, "EBF", true}, [&](int, int) {
            if (elsewhere.joinable()) return;
            elsewhere = std::thread([&] {
                try {
                    theirs = ReserveOrderStock(other, {"EBR", second, 1, "EBF", true});
                } catch (...) {
                    theirFailure = std::current_exception();
                }
            });
        });
    ASSERT_TRUE(elsewhere.joinable());
    elsewhere.join();
    ASSERT_FALSE(theirFailure);
    ASSERT_EQ(mine.outcome, AutoReservationOutcome::Done);
    EXPECT_EQ(mine.shortLines, 0);
    EXPECT_EQ(theirs.outcome, AutoReservationOutcome::NoFreeStock);
    EXPECT_EQ(linesOf("EBF", mine.number, 1), Lines{"10 A001 1 10 3390 915 4305"});
    EXPECT_EQ(versions("EBF").size(), 1u);
    EXPECT_EQ(versions("EBR"), (Lines{"R1 1 N/N [->EBF " + mine.number + "]", "R2 1 I/I []"}));
    EXPECT_EQ(reservationCounter(), std::to_string(before.empty() ? 1 : std::stoi(before) + 1));
    EXPECT_EQ(counters("A001", "1"), "10 5 / 10 5");
}

// The other desk's reservation was stored between the list and this one's: what no longer
// fits is reserved as far as the stock is free, the rest kept on the order, and the user told.
TEST_F(AutoReservationTest, AReservationThatNoLongerFitsTakesWhatIsFreeAndSaysSo) {
    freeStock("A001", "1", 10);
    freeStock("A002", "1", 10);
    const std::string first =
        document("EBR", "R1", 1, "V000001", {{"A001", "1", 10}, {"A002", "1", 4}});
    const std::string second = document("EBR", "R2", 1, "V000002", {{"A001", "1", 6}});
    core::Td& other = otherDesk();
    ASSERT_EQ(ReserveOrderStock(other, {"EBR", second, 1, "EBF", false}).outcome,
              AutoReservationOutcome::Done);
    const AutoReservationResult mine = reserve("R1", true);
    ASSERT_EQ(mine.outcome, AutoReservationOutcome::Done);
    EXPECT_EQ(linesOf("EBF", mine.number, 1),
              (Lines{"10 A001 1 4 1356 366 1722", "20 A002 1 4 1356 366 1722"}));
    EXPECT_EQ(linesOf("EBR", first, 2), Lines{"10 A001 1 6 2034 549 2583"});
    EXPECT_EQ(mine.shortLines, 1);
    EXPECT_EQ(AutoReservationMessage(mine, "EBF"),
              "A szabad készlet 1 tételnél kevesebb a rendeltnél: csak a szabad mennyiség lett "
              "lefoglalva.");
    EXPECT_EQ(counters("A001", "1"), "10 6 / 10 6");
}

// An order another desk has reserved already is not reserved again from the stale list:
// refused by its number, nothing written and no number drawn.
TEST_F(AutoReservationTest, AnOrderReservedElsewhereMeanwhileIsRefused) {
    freeStock("A001", "1", 20);
    const std::string order = document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}});
    core::Td& other = otherDesk();
    const AutoReservationResult theirs = ReserveOrderStock(other, {"EBR", order, 1, "EBF", true});
    ASSERT_EQ(theirs.outcome, AutoReservationOutcome::Done);
    const std::string counter = reservationCounter();
    const AutoReservationResult mine = reserve("R1", true);
    EXPECT_EQ(mine.outcome, AutoReservationOutcome::Taken);
    EXPECT_EQ(labelled(AutoReservationMessage(mine, "EBF", order)),
              "A R1 bizonylatot időközben feldolgozták.");
    EXPECT_EQ(versions("EBF").size(), 1u);
    EXPECT_EQ(reservationCounter(), counter);
    EXPECT_EQ(counters("A001", "1"), "8 0 / 8 0");
}

// Two desks turning the same reservation into delivery notes: the second is refused by the
// reservation's number; the first one's link stays and nothing is carried over twice.
TEST_F(AutoReservationTest, ASourceConvertedElsewhereMeanwhileIsNotMarkedOrCarriedAgain) {
    freeStock("A001", "1", 20);
    const std::string reservation = document("EBF", "F1", 1, "V000001", {{"A001", "1", 8}});
    core::Td& other = otherDesk();
    const VrendConversion& note = *VrendConversionOfItem("szallitolevel");
    const documents::TSzelekted source = {{"EBF", reservation, 1}};
    MarkConvertedSources(other, note, "S1", source, false);
    try {
        MarkConvertedSources(td, note, "S2", source, true);
        ADD_FAILURE() << "marked twice";
    } catch (const core::ProcessedMeanwhile& refused) {
        EXPECT_EQ(labelled(refused.what()), "A F1 bizonylatot időközben feldolgozták.");
    }
    EXPECT_EQ(rows("select VERZIO, coalesce(SZALLEVSZ, ''), AKTIV, coalesce(SORS, '') from "
                   "FORGFEJ where TIPUS = 'EBF' and BIZONYLAT = '" +
                   reservation + "' order by VERZIO"),
              Lines{"1 S1 N -> EBS S1"});
}

// The list checked the reservation free and active when the user chose to delete it; another
// desk took it before the answer came: opened it for a document, made a delivery note of it or
// deleted it. The delete leaves it as the other desk has it, says why, and the reserved stock
// stays what its lines say.
TEST_F(AutoReservationTest, AVersionAnotherDeskTookSinceTheListIsNotDeleted) {
    freeStock("A001", "1", 20);
    const VrendConversion& note = *VrendConversionOfItem("szallitolevel");
    const std::string today = core::TodayText();
    const struct {
        const char* label;
        std::function<void(core::Td& other, const std::string& number)> meanwhile;
        const char* state;  // VERZIO SZALLEVSZ AKTIV SORS after this desk's delete
        bool held;          // the other desk holds it: the refusal names the lock
    } cases[] = {
        {"F1",
         [](core::Td& other, const std::string& number) {
             EXPECT_TRUE(core::SetDocLock(other, true, "EBF", number, 1));
         },
         "1  I ", true},
        {"F2",
         [&](core::Td& other, const std::string& number) {
             MarkConvertedSources(other, note, "S1", {{"EBF", number, 1}}, false);
         },
         "1 S1 N -> EBS S1", false},
        {"F3",
         [](core::Td& other, const std::string& number) {
             EXPECT_EQ(RetireOrderVersion(other, "EBF", number, 1), "");
         },
         "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string number = document("EBF", c.label, 1, "V000001", {{"A001", "1", 4}});
        // The list's check, as the user is asked.
        ASSERT_FALSE(core::DocLockedOrInactive(td, "EBF", number, 1, false));
        c.meanwhile(otherDesk(), number);
        const std::string lock =
            firstValue("select FOGLALT from FORGFEJ where TIPUS = 'EBF' and BIZONYLAT = '" +
                       number + "' and VERZIO = 1");
        EXPECT_EQ(RetireOrderVersion(td, "EBF", number, 1),
                  c.held ? "A bizonylatot: (EBF) " + number + " /1 foglalja: " + lock
                         : "A bizonylat: (EBF) " + number + " /1 már nem aktív. Frissítsen!");
        const std::string state = *c.state ? std::string(c.state) : "1  N Töröl:KJ:" + today;
        EXPECT_EQ(labelled(rows("select VERZIO, coalesce(SZALLEVSZ, ''), AKTIV, coalesce(SORS, "
                                "'') from FORGFEJ where TIPUS = 'EBF' and BIZONYLAT = '" +
                                number + "' order by VERZIO")),
                  Lines{state});
    }
    // The reservation the other desk holds keeps its lines in force, and the reserved stock is
    // what the lines in force say.
    EXPECT_EQ(
        rows("select AKTIV from FORGSOR where TIPUS = 'EBF' and BIZONYLAT = '" + no("F1") + "'"),
        Lines{"I"});
    expectCountersFollow("A001", "1");
}

// The line of a document typed in the entry: the article from warehouse 1 at 399 less 15 %,
// priced at the article's VAT as the line entry prices it.
test::EntryLine typedLine(const std::string& article, double quantity) {
    return {
        .article = article, .quantity = quantity, .price = 399, .discount = 15, .articleVat = true};
}

// Two desks reserve the same order by hand, both from version 1 as their lists showed it. The
// other desk stores first; this desk's entry then opens on the remainder the other left (the
// version in force by then), and its store is refused: no reservation, no number drawn, the
// order's remainder counted once, as the first left it.
TEST_F(AutoReservationTest, TheSecondDeskReservingTheSameOrderByHandStoresNothing) {
    freeStock("A001", "1", 20);
    freeStock("B001", "1", 20);
    const std::string order =
        document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}, {"B001", "1", 2.5}});
    core::Td& other = otherDesk();
    const std::string theirs = [&] {
        test::StoredDocuments desk(other);
        return test::ReserveOrderByHand(other, desk, {.customer = "V000001"},
                                        {typedLine("A001", 5), typedLine("B001", 1.25)}, order, 1);
    }();
    ASSERT_FALSE(theirs.empty());
    labelled.add(theirs, "F1");
    const std::string lineRows =
        "select VERZIO, TETELSOR, ARUKOD, MENNYISEG, AKTIV from FORGSOR "
        "where TIPUS = 'EBR' and BIZONYLAT = '" +
        order + "' order by VERZIO, TETELSOR";
    const Lines orderLines = rows(lineRows);
    ASSERT_EQ(orderLines,
              (Lines{"1 10 A001 8 N", "1 20 B001 2.5 N", "2 10 A001 3 I", "2 20 B001 1.25 I"}));
    const Lines orders = versions("EBR");
    ASSERT_EQ(orders, (Lines{"R1 1 N/N [-> EBF F1]", "R1 2 I/I []"}));
    const std::string counter = reservationCounter();
    messages.clear();
    EXPECT_THROW(
        test::ReserveOrderByHand(td, stored, {.customer = "V000001"},
                                 {typedLine("A001", 3), typedLine("B001", 1.25)}, order, 1),
        SilentAbort);
    EXPECT_EQ(labelled(messages), Lines{"A R1 bizonylatot időközben feldolgozták."});
    EXPECT_EQ(versions("EBF"), Lines{"F1 1 I/I []"});
    EXPECT_EQ(reservationCounter(), counter);
    EXPECT_EQ(versions("EBR"), orders);
    EXPECT_EQ(rows(lineRows), orderLines);
    EXPECT_EQ(rows("select coalesce(FOGLALT, '') from FORGFEJ where TIPUS = 'EBR' and BIZONYLAT "
                   "= '" +
                   order + "' and VERZIO = 2"),
              Lines{""});
    for (const char* article : {"A001", "B001"}) expectCountersFollow(article, "1");
}

// Two desks make delivery notes of the same reservation, both from version 1 as their lists
// showed it. The other desk stores first and keeps what its note did not take as version 2; this
// desk's entry then opens on that remainder, and its store is refused: no second note, no goods
// out of stock twice, no number drawn, the reservation converted once.
TEST_F(AutoReservationTest, ANoteOfAReservationConvertedElsewhereMeanwhileIsNotStored) {
    freeStock("A001", "1", 20);
    const std::string reservation = document("EBF", "F1", 1, "V000001", {{"A001", "1", 8}});
    const VrendConversion& note = *VrendConversionOfItem("szallitolevel");
    // The row both lists showed and both desks picked.
    const documents::TSzelekted listed = {{"EBF", reservation, 1}};
    const auto convert = [&](test::StoredDocuments& desk, double quantity) {
        return desk.store({.type = "EBS",
                           .customer = "V000001",
                           .baseType = "EBF",
                           .baseNumbers = {reservation},
                           .consumption = ConversionConsumption(note, listed, [] { return true; })},
                          {typedLine("A001", quantity)});
    };
    {
        test::StoredDocuments desk(otherDesk());
        labelled.add(convert(desk, 5), "S1");
    }
    const Lines reservations = versions("EBF");
    ASSERT_EQ(reservations, (Lines{"F1 1 N/N [-> EBS S1]", "F1 2 I/I []"}));
    const Lines notes = versions("EBS");
    const std::string stock =
        "select RAKTARON, FOGLALVA from KESZLET where ARUKOD = 'A001' and RAKTAR = '1'";
    const Lines stockBefore = rows(stock);
    const std::string noteCounter = counterOf("EBS");
    ASSERT_FALSE(noteCounter.empty());
    messages.clear();
    EXPECT_THROW(convert(stored, 3), SilentAbort);
    EXPECT_EQ(labelled(messages), Lines{"A F1 bizonylatot időközben feldolgozták."});
    EXPECT_EQ(versions("EBS"), notes);
    EXPECT_EQ(rows("select count(*) from FORGSOR where TIPUS = 'EBS'"), Lines{"1"});
    EXPECT_EQ(rows(stock), stockBefore);
    EXPECT_EQ(counterOf("EBS"), noteCounter);
    EXPECT_EQ(versions("EBF"), reservations);
    EXPECT_EQ(labelled(rows("select VERZIO, coalesce(SZALLEVSZ, ''), coalesce(FOGLALT, '') from "
                            "FORGFEJ where TIPUS = 'EBF' and BIZONYLAT = '" +
                            reservation + "' order by VERZIO")),
              (Lines{"1 S1 ", "2  "}));
    expectCountersFollow("A001", "1");
}

// What the document consumes failing to be written undoes the document with it: the store is
// refused with the error reported, nothing of the document stays, no number is drawn, and its
// sources are as they were.
TEST_F(AutoReservationTest, AFailureOfWhatTheDocumentConsumesStoresNothing) {
    freeStock("A001", "1", 20);
    const std::string order = document("EBR", "R1", 1, "V000001", {{"A001", "1", 8}});
    const std::string reservation = document("EBF", "F1", 1, "V000001", {{"A001", "1", 6}});
    ddl("create exception E_TEST_CONSUMED 'consumption refused'");
    const struct {
        const char* name;
        const char* refusal;  // the trigger's condition
        const char* made;     // the type of the document stored
        std::function<std::string()> store;
    } cases[] = {
        {"the order's remainder of a reservation by hand",
         "for FORGSOR before insert as begin if (new.TIPUS = 'EBR' and new.VERZIO = 2)", "EBF",
         [&] {
             return test::ReserveOrderByHand(td, stored, {.customer = "V000001"},
                                             {typedLine("A001", 5)}, order, 1);
         }},
        {"the mark of a reservation made into a delivery note",
         "for FORGFEJ before update as begin if (new.TIPUS = 'EBF' and new.SZALLEVSZ is "
         "distinct from old.SZALLEVSZ)",
         "EBS",
         [&] {
             return test::ConvertReservations(td, stored, "szallitolevel", {.customer = "V000001"},
                                              {typedLine("A001", 4)}, {reservation}, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ddl(std::string("create or alter trigger T_TEST_CONSUMED ") + c.refusal +
            " then exception E_TEST_CONSUMED; end");
        const Lines made = versions(c.made), orders = versions("EBR"),
                    reservations = versions("EBF");
        const Lines movements =
            rows("select count(*) from FORGSOR where TIPUS = '" + std::string(c.made) + "'");
        // Empty while no number of the type was drawn this year.
        const std::string counter = counterOf(c.made);
        messages.clear();
        reports.clear();
        EXPECT_THROW(c.store(), SilentAbort);
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(messages,
                  Lines{"Hiba történt, próbálja újra! Nyomkövető status: alapbiz felhasznalas"});
        EXPECT_EQ(versions(c.made), made);
        EXPECT_EQ(rows("select count(*) from FORGSOR where TIPUS = '" + std::string(c.made) + "'"),
                  movements);
        EXPECT_EQ(counterOf(c.made), counter);
        EXPECT_EQ(versions("EBR"), orders);
        EXPECT_EQ(versions("EBF"), reservations);
        expectCountersFollow("A001", "1");
        ddl("drop trigger T_TEST_CONSUMED");
    }
}

// A delivery note made of a reservation and cancelled gives the reservation back in force,
// its link to the note gone; the next note made of it marks it as any other.
TEST_F(AutoReservationTest, AReservationGivenBackByAStornoIsConvertedAgain) {
    freeStock("A001", "1", 20);
    const std::string reservation = document("EBF", "F1", 1, "V000001", {{"A001", "1", 8}});
    const VrendConversion& note = *VrendConversionOfItem("szallitolevel");
    const documents::TSzelekted source = {{"EBF", reservation, 1}};
    const std::string first = document("EBS", "S1", 1, "V000001", {{"A001", "1", 8}});
    MarkConvertedSources(td, note, first, source, false);
    const std::string storno = stored.storno("EBS", first);
    ASSERT_FALSE(storno.empty());
    const std::string header =
        "select VERZIO, coalesce(SZALLEVSZ, ''), AKTIV, coalesce(SORS, '') from FORGFEJ where "
        "TIPUS = 'EBF' and BIZONYLAT = '" +
        reservation + "' order by VERZIO";
    EXPECT_EQ(rows(header), Lines{"1  I Visszaaktiválva"});
    const std::string second = document("EBS", "S2", 1, "V000001", {{"A001", "1", 8}});
    EXPECT_NO_THROW(MarkConvertedSources(td, note, second, source, false));
    EXPECT_EQ(labelled(rows(header).front()), "1 S2 N -> EBS S2");
}

// Whether to keep the unused lines is asked when the user stores, once: a store tried again
// after a refusal keeps the answer; without a question nothing is asked.
TEST(VrendConversionConsumption, TheKeepQuestionIsAskedOnce) {
    const VrendConversion& note = *VrendConversionOfItem("szallitolevel");
    int asked = 0;
    const core::SourceConsumption keeping = ConversionConsumption(note, {}, [&asked] {
        ++asked;
        return true;
    });
    ASSERT_TRUE(keeping.prepare && keeping.consume);
    keeping.prepare();
    keeping.prepare();
    EXPECT_EQ(asked, 1);
    const core::SourceConsumption silent = ConversionConsumption(note, {}, {});
    ASSERT_TRUE(silent.prepare);
    EXPECT_NO_THROW(silent.prepare());
}

TEST(VrendConversionTable, EveryItemHasItsTargetModuleAndLinkColumn) {
    const Lines expected = {
        "szallitolevel EBF EBS VSZALLITO - SZALLEVSZ",
        "esetibizomanyosi EBF EBB ESETI - SZAMLASZAM",
        "kiskerszamla EBF EBK VKISKER derived SZAMLASZAM",
        "nyugta EBF EBY VNYUGTA derived SZAMLASZAM",
        "nagykerszamla EBF EBN VNAGYKER derived SZAMLASZAM",
        "raktarkoziatadas EBF MR- RKOZI - SZAMLASZAM",
        "bizomanyosikihelyezes EBF MB- RBIZO - SZAMLASZAM",
        "exportszamla EBF EEK EXPORT - SZAMLASZAM",
        "uniosexport EBF EUK EXPORT - SZAMLASZAM",
        "devizasszamla EBF EBD VDEVBELF - SZAMLASZAM",
        "keszletigenyles EBR MRI RKOZIGENY - SZAMLASZAM",
        "egyebcsokkenes EBF ME- EGYEB- - SZAMLASZAM",
    };
    Lines table;
    for (const VrendConversion& c : VrendConversions())
        table.push_back(std::string(c.item) + " " + ConversionSourceType(c, "EBR", "EBF") + " " +
                        c.targetType + " " + c.module + " " + (c.derived ? "derived" : "-") + " " +
                        c.linkColumn);
    EXPECT_EQ(table, expected);
    for (const VrendConversion& c : VrendConversions()) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(VrendConversionOfItem(c.item), &c);
        const std::string right = ConversionSourceType(c, "EBR", "EBF");
        const std::string wrong = right == "EBR" ? "EBF" : "EBR";
        EXPECT_EQ(ConversionSourceRefusal(c, right, "EBR", "EBF"), "");
        EXPECT_EQ(ConversionSourceRefusal(c, wrong, "EBR", "EBF"),
                  c.fromOrder ? "Raktárközi készlet igénylés csak rendelésből készíthető."
                              : "Ez a fajta bizonylat csak foglalásból készíthetö.");
    }
    EXPECT_EQ(VrendConversionOfItem("Vissza"), nullptr);
}

}  // namespace
