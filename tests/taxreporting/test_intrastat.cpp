// The Intrastat list: its types, the default period, the grouping per member state and per
// document, the signs of a purchase return, the versions of one document and the bound
// conditions.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "taxreporting/intrastat.h"
#include "test_ekaerfixture.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
using taxreporting::IntrastatRequest;

TEST(IntrastatPeriod, ThePreviousMonth) {
    struct Case {
        year_month_day today;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {2024y / March / 15d, "2024.02.01", "2024.02.29"},
        {2023y / March / 1d, "2023.02.01", "2023.02.28"},
        {2024y / January / 31d, "2023.12.01", "2023.12.31"},
    };
    for (const Case& c : cases) {
        const taxreporting::IntrastatPeriod period = taxreporting::DefaultIntrastatPeriod(c.today);
        EXPECT_EQ(period.From, c.from);
        EXPECT_EQ(period.To, c.to);
    }
}

TEST(IntrastatSheets, FiveRowsASheetRoundedUp) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}};
    for (const auto& [rows, sheets] : cases)
        EXPECT_EQ(taxreporting::IntrastatSheetCount(rows), sheets) << rows;
}

class IntrastatTest : public EkaerTest {
  protected:
    IntrastatRequest request() {
        IntrastatRequest r;
        r.From = day("02.01");
        r.To = day("02.28");
        r.TypeList = taxreporting::IntrastatTypeList(td);
        return r;
    }
    struct Row {
        double quantity, value, mass;
        bool operator==(const Row&) const = default;
    };
    // The rows by code, currency and member state (and type and number per document).
    std::map<std::string, Row> rows(const IntrastatRequest& r) {
        taxreporting::PrepareIntrastatHeaders(td, r);
        db::Query q(td.db1, "q_intrastat");
        taxreporting::OpenIntrastatList(q, r);
        std::map<std::string, Row> out;
        for (; !q.Eof(); q.Next()) {
            std::string key = q.FieldByName("KSHKOD").AsString() + " " +
                              q.FieldByName("DEVIZANEM").AsString() + " " +
                              q.FieldByName("TAGALLAM").AsString();
            if (r.PerDocument)
                key += " " + q.FieldByName("TIPUS").AsString() + " " +
                       q.FieldByName("BIZONYLAT").AsString();
            out[key] = {q.FieldByName("MENNYISEG").AsFloat(), q.FieldByName("FTERTEK").AsFloat(),
                        q.FieldByName("TOMEG").AsFloat()};
        }
        return out;
    }
};

// Of the built-in types the import invoice and its return; not the import delivery notes (not
// booked), the domestic supplier invoice, a sales type.
TEST_F(IntrastatTest, TheTypesAreTheBookedForeignSupplierSideOnes) {
    EXPECT_EQ(taxreporting::IntrastatTypeList(td), "BIK,SIK,");
    EXPECT_EQ(taxreporting::IntrastatListItems(" 1, 2 ,,3"),
              (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(IntrastatTest, RowsPerMemberStateSignedByTheStockDirectionEachVersionOnce) {
    storeDocument({"BIK", "EKS", {{"EA2", 10, 100, "1", 10}}, "02.05", "EUR", 400});
    const std::string austrian = storeDocument({"BIK", "EKA", {{"EA2", 4, 50000}}, "02.06"});
    // The return's type carries the direction -1 from its type row.
    storeDocument({"SIK", "EKS", {{"EA2", 2, 100}}, "02.07", "EUR", 400});
    // A document stored in two versions: only the active one counts, with its own lines.
    const std::string twice = storeDocument({"BIK", "EKA", {{"EA1", 100, 10}}, "02.08"});
    storeVersion({"BIK", "EKA", {{"EA1", 40, 10}}, "02.08"}, twice, 2);
    // Outside the period, a domestic type, a cancelled document and its storno.
    storeDocument({"BIK", "EKS", {{"EA2", 1, 100}}, "03.01", "EUR", 400});
    storeDocument({"BBK", "EKS", {{"EA2", 1, 100}}, "02.05", "EUR", 400});
    docs.storno("BIK", storeDocument({"BIK", "EKS", {{"EA2", 7, 100}}, "02.09", "EUR", 400}));
    // Old data: no discount and a forint rate of 0, where every store of today writes 0 and 1.
    exec(
        "UPDATE FORGFEJ SET ENGEDSZAZ2 = NULL, ARFOLYAM = 0 WHERE TIPUS = 'BIK' AND BIZONYLAT = '" +
        austrian + "'");

    const std::map<std::string, Row> expected = {
        // 10 x 100 less 10% x 400 = 360 000; less the return of 2 x 100 x 400 = 80 000.
        {"84713000 EUR SK", {10 - 2, 360000 - 80000, (10 - 2) * 2.0}},
        // A rate of 0 counts as 1.
        {"84713000 HUF AT", {4, 200000, 8}},
        {"73181500 HUF AT", {40, 400, 10}},
    };
    EXPECT_EQ(rows(request()), expected);
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE ENGEDSZAZ2 IS NULL AND TELJKELT"
                     " BETWEEN '" +
                     day("02.01") + "' AND '" + day("02.28") + "' AND TIPUS IN ('BIK', 'SIK')"),
              std::vector<std::string>{"0"});
}

// An import invoice left in entry at another desk has moved nothing across the border yet.
TEST_F(IntrastatTest, AnInvoiceStillInEntryIsNoMovement) {
    storeDocument({"BIK", "EKS", {{"EA2", 10, 100}}, "02.05"});
    EntryStore draft(td);
    writeDraft(draft, {"BIK", "EKA", {{"EA2", 4, 500.5}}, "02.06"});
    EXPECT_EQ(rows(request()), (std::map<std::string, Row>{{"84713000 HUF SK", {10, 1000, 20}}}));
    draft.leave();
}

TEST_F(IntrastatTest, PerDocumentAndTheBoundSiteAndWarehouseConditions) {
    const std::string b01 = storeDocument(
        {"BIK", "EKS", {{"EA2", 1, 100, "1"}, {"EA2", 2, 100, "2"}}, "02.05", "HUF", 1, "01"});
    const std::string b02 =
        storeDocument({"BIK", "EKS", {{"EA2", 4, 100, "1"}}, "02.06", "HUF", 1, "02"});
    struct Case {
        const char* name;
        bool perDocument;
        const char* site;
        const char* warehouses;
        std::map<std::string, double> quantities;
        const char* conditionText;
    };
    const Case cases[] = {
        {"all", false, "", "", {{"84713000 HUF SK", 7}}, ""},
        {"per document",
         true,
         "",
         "",
         {{"84713000 HUF SK BIK " + b01, 3}, {"84713000 HUF SK BIK " + b02, 4}},
         ""},
        {"site", false, "02", "", {{"84713000 HUF SK", 4}}, "csak a(z) 02 telephely"},
        {"warehouses", false, "", "2,", {{"84713000 HUF SK", 2}}, " csak ezek a raktárak: 2,"},
        {"quote in a code",
         false,
         "0'",
         "1','2,",
         {},
         "csak a(z) 0' telephely csak ezek a raktárak: 1','2,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntrastatRequest r = request();
        r.PerDocument = c.perDocument;
        r.Site = c.site;
        r.Warehouses = c.warehouses;
        std::map<std::string, double> quantities;
        for (const auto& [key, row] : rows(r)) quantities[key] = row.quantity;
        EXPECT_EQ(quantities, c.quantities);
        EXPECT_EQ(taxreporting::IntrastatConditionText(r), c.conditionText);
    }
}

}  // namespace
}  // namespace zerib::test
