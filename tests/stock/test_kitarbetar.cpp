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

    // A001 and "123" are serial-numbered, B001 and "12" are not; A002 is not on the document.
    const std::vector<stock::ReservedLine> lines = {
        {"A001", true}, {"B001", false}, {"123", true}, {"12", false}};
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
