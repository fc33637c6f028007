// The scans of the warehouse check of reservations against the demo database's barcodes: single
// codes, serial numbers of the current article, combined scans, each failure of the barcode
// look-up, and the line of an article found by its whole code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dat.h"
#include "stock/kitarbetar.h"
#include "stockfixture.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

using Log = std::vector<std::string>;

constexpr const char* A001Ean = "5991234000018";
constexpr const char* B001Ean = "5991234000032";
constexpr const char* A002Ean = "5991234000025";
constexpr const char* SharedEan = "5990000000001";

class ReservationScanTest : public StockTest {
  protected:
    ReservationScanTest() {
        exec("INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES ('A002', '5990000000001')");
        exec("INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES ('B002', '5990000000001')");
    }

    // A001 (3 pieces) and "123" (1) are serial-numbered, B001 and "12" are not; A002 is not on the
    // document.
    const std::vector<stock::ReservedLine> lines = {
        {"A001", true, 3}, {"B001", false, 1}, {"123", true, 1}, {"12", false, 1}};
};

TEST_F(ReservationScanTest, LookUpTellsEachFailure) {
    EXPECT_EQ(stock::LookUpBarcode(td, A001Ean).article, "A001");
    EXPECT_EQ(stock::LookUpBarcode(td, "12345678901234").failure,
              "Hibás (túl hosszú) EAN kód:12345678901234");
    const stock::BarcodeLookup unknown = stock::LookUpBarcode(td, "5990000000099");
    EXPECT_TRUE(unknown.unknown);
    EXPECT_EQ(unknown.failure, "Nincs ilyen EAN kód :5990000000099");
    const std::string shared = stock::LookUpBarcode(td, SharedEan).failure;
    EXPECT_TRUE(shared == "Több terméknek is ez az EAN kódja: 5990000000001 cikkek: A002, B002" ||
                shared == "Több terméknek is ez az EAN kódja: 5990000000001 cikkek: B002, A002")
        << shared;
}

TEST_F(ReservationScanTest, ScansCountTheSerialNumbersOfSerialNumberedLines) {
    struct Case {
        const char* name;
        std::string current;
        std::vector<std::string> scans;
        Log log;
        int accepted;
        std::string currentAfter;
    };
    const std::vector<Case> cases = {
        {"an EAN, then three serials",
         "",
         {A001Ean, "SN1", " SN2 ", "SN3"},
         {"Termék: A001 Gyári szám: SN1", "Termék: A001 Gyári szám: SN2",
          "Termék: A001 Gyári szám: SN3"},
         3,
         "A001"},
        {"a serial before any article",
         "",
         {"SN1"},
         {"Hiba! A kód (SN1) nem kapcsolódik termékhez."},
         0,
         ""},
        {"fourteen characters are too long",
         "A001",
         {"12345678901234"},
         {"Hiba! Hibás (túl hosszú) EAN kód:12345678901234"},
         0,
         "A001"},
        {"an article without serial numbers",
         "",
         {B001Ean, "SN9"},
         {"Nem gyáriszámos termék: B001 Gyári szám: SN9"},
         0,
         "B001"},
        {"a combined scan leaves the current article",
         "B001",
         {std::string(A001Ean) + "(21)SN7"},
         {"Termék: A001 Gyári szám: SN7"},
         1,
         "B001"},
        {"a combined scan with an unknown code",
         "",
         {"5990000000099(21)X"},
         {"Hiba! Nincs ilyen EAN kód :5990000000099"},
         0,
         ""},
        {"an article not on the document",
         "",
         {A002Ean, "SN5"},
         {"Hiba! Nincs a bizonylaton: A002"},
         0,
         "A002"},
        {"\"12\" takes its own line",
         "12",
         {"S1"},
         {"Nem gyáriszámos termék: 12 Gyári szám: S1"},
         0,
         "12"},
        {"\"123\" takes its own line", "123", {"S1"}, {"Termék: 123 Gyári szám: S1"}, 1, "123"},
        {"a blank scan does nothing", "", {"  "}, {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock::ScanState state;
        state.currentArticle = c.current;
        for (const std::string& scan : c.scans) stock::ProcessScan(td, lines, scan, state);
        EXPECT_EQ(state.log, c.log);
        EXPECT_EQ(state.accepted, c.accepted);
        EXPECT_EQ(state.currentArticle, c.currentAfter);
    }
}

// The count stands for pieces found: a serial number read again (twice by the scanner, or by
// hand after a combined scan) counts once, and an article counts no more serial numbers than
// its lines hold (two lines of 1 and 2 pieces: 3), so a surplus of one article never stands in
// for a piece of another.
TEST_F(ReservationScanTest, EachPieceCountsOnce) {
    const std::vector<stock::ReservedLine> held = {
        {"A001", true, 1}, {"B001", false, 5}, {"A001", true, 2}, {"123", true, 2}};
    stock::ScanState state;
    for (const std::string& scan : {std::string(A001Ean), std::string("SN1"), std::string("SN1"),
                                    std::string(A001Ean) + "(21)SN1", std::string("SN2"),
                                    std::string("SN3"), std::string("SN4")})
        stock::ProcessScan(td, held, scan, state);
    EXPECT_EQ(state.log, (Log{"Termék: A001 Gyári szám: SN1",
                              "Hiba! Már beolvasott gyári szám: A001 Gyári szám: SN1",
                              "Hiba! Már beolvasott gyári szám: A001 Gyári szám: SN1",
                              "Termék: A001 Gyári szám: SN2", "Termék: A001 Gyári szám: SN3",
                              "Hiba! Több gyári szám, mint a bizonylaton: A001 Gyári szám: SN4"}));
    EXPECT_EQ(state.accepted, 3);
    EXPECT_FALSE(stock::EnoughSerials(state.accepted, 5));
    // The same serial number of another article is another piece.
    state.currentArticle = "123";
    stock::ProcessScan(td, held, "SN1", state);
    EXPECT_EQ(state.accepted, 4);
    // Counting again starts from none.
    stock::RestartCounting(state);
    stock::ProcessScan(td, held, "SN1", state);
    EXPECT_EQ(state.accepted, 1);
}

TEST_F(ReservationScanTest, ReservationsListWithTheirSerialQuantity) {
    StoredDocuments stored(td);
    const std::string e1 =
        stored.store({.type = "EBF", .date = day("03.01")}, {{"A001", 3, 1000}, {"B001", 2, 1000}});
    const std::string e2 = stored.store({.type = "EBF", .date = day("03.02")}, {{"B001", 4, 1000}});
    exec("UPDATE ARU SET GYARISZAMOS = 'I' WHERE KOD = 'A001'");
    exec("UPDATE ARU SET GYARISZAMOS = 'N' WHERE KOD = 'B001'");
    // A reservation left in entry at another desk is none to work on yet.
    EntryStore draft(td);
    OpenDraft(draft, "EBF", "V000001", day("03.03"), {{"A001", 2, 1000}});
    for (bool serialOnly : {true, false}) {
        std::vector<std::string> statement = stock::ReservationDocumentsStatement();
        stock::SetSerialOnly(statement, serialOnly);
        std::string sql;
        for (const std::string& line : statement) sql += line + "\n";
        const std::vector<std::string> rows = column(
            "SELECT TRIM(BIZONYLAT) || ':' || CAST(COALESCE(GYSZDB, 0) AS INTEGER) || ':' || "
            "CAST(SUMDB AS INTEGER) FROM (" +
            sql + ") ORDER BY 1");
        if (serialOnly)
            EXPECT_EQ(rows, (std::vector<std::string>{e1 + ":3:5"}));
        else
            EXPECT_EQ(rows, (std::vector<std::string>{e1 + ":3:5", e2 + ":0:4"}));
    }
    draft.leave();
    EXPECT_FALSE(stock::EnoughSerials(2, 3));
    EXPECT_TRUE(stock::EnoughSerials(3, 3));
    EXPECT_TRUE(stock::EnoughSerials(4, 3));
}

}  // namespace
}  // namespace zerib::test
