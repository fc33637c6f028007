// The delivery schedule of reservations on the demo database: the statement with every filter
// bound, read back from Firebird, its caption and the customer footer's delivery address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysesfixture.h"
#include "orders/utvonal.h"
#include "orders/vrend.h"
#include "platform/db/query.h"

namespace zerib::orders {
namespace {

using Lines = std::vector<std::string>;

class DeliveryScheduleTest : public test::AnalysesFixture {
  protected:
    DeliveryScheduleTest() {
        exec("update UGYFEL set UTVONAL = 'R1', HELYI = 'I' where KOD = 'V000001'");
        exec(
            "update UGYFEL set UTVONAL = 'R''2', HELYI = 'N', CSOPORT = 'VISZONT' where KOD = "
            "'V000002'");
        exec("update UGYFEL set UTVONAL = 'R10', HELYI = 'I' where KOD = 'V000003'");
        // Stored in the order of their labels: the schedule lists a customer's by number.
        reservation("F1", "V000001", "2026.06.05");
        reservation("F2", "V000002", "2026.06.07");
        reservation("F3", "V000001", "2026.06.10", "2");
        reservation("F4", "V000003", "");
        reservation("F5", "V000003", "2026.06.20");
        // Orders and retired reservations never leave.
        reservation("R1", "V000001", "2026.06.05", "1", "EBR");
        RetireOrderVersion(td, "EBF", reservation("F6", "V000001", "2026.06.05"), 1);
    }
    std::string reservation(const std::string& label, const std::string& customer,
                     const std::string& deadline, const std::string& shipMode = "1",
                     const std::string& type = "EBF") {
        Doc d;
        d.type = type;
        d.label = label;
        d.customer = customer;
        d.deadline = deadline;
        d.shipMode = shipMode;
        return doc(d);
    }
    // "route customer number" of the rows.
    Lines schedule(const UtvonalFilter& filter) {
        db::Query q(td.db1);
        SetUtvonalQuery(q, filter);
        q.Open();
        Lines out;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back(q.FieldByName("UTVONAL").AsString() + " " +
                          q.FieldByName("UGYFELKOD").AsString() + " " +
                          labelled(q.FieldByName("BIZONYLAT").AsString()));
        return out;
    }
};

TEST_F(DeliveryScheduleTest, TheFiltersChooseTheReservations) {
    struct Case {
        const char* name;
        UtvonalFilter filter;
        Lines expected;
    } cases[] = {
        {"none",
         {},
         {"R'2 V000002 F2", "R1 V000001 F1", "R1 V000001 F3", "R10 V000003 F4", "R10 V000003 F5"}},
        {"route contains",
         {"R1"},
         {"R1 V000001 F1", "R1 V000001 F3", "R10 V000003 F4", "R10 V000003 F5"}},
        {"route with an apostrophe", {"'2"}, {"R'2 V000002 F2"}},
        {"from", {"", "2026.06.07"}, {"R'2 V000002 F2", "R1 V000001 F3", "R10 V000003 F5"}},
        {"to", {"", "", "2026.06.07"}, {"R'2 V000002 F2", "R1 V000001 F1"}},
        {"ship mode", {"", "", "", "2"}, {"R1 V000001 F3"}},
        {"customer", {"", "", "", "", "V000003"}, {"R10 V000003 F4", "R10 V000003 F5"}},
        {"group",
         {"", "", "", "", "", "VISZONT"},
         {"R'2 V000002 F2", "R1 V000001 F1", "R1 V000001 F3"}},
        {"local",
         {.Customers = UtvonalCustomers::LocalOnly},
         {"R1 V000001 F1", "R1 V000001 F3", "R10 V000003 F4", "R10 V000003 F5"}},
        {"not local", {.Customers = UtvonalCustomers::NonLocalOnly}, {"R'2 V000002 F2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(schedule(c.filter), c.expected);
    }
}

// A reservation still in entry (as at another desk), its header and line written, is not yet
// to be delivered: the schedule is the stored ones'.
TEST_F(DeliveryScheduleTest, AReservationStillInEntryIsNotScheduled) {
    test::EntryStore entry(td);
    draft(entry, "EBF", "2026.06.05", "1", "A001", 2);
    EXPECT_EQ(schedule({}), (Lines{"R'2 V000002 F2", "R1 V000001 F1", "R1 V000001 F3",
                                   "R10 V000003 F4", "R10 V000003 F5"}));
    entry.leave();
}

TEST(UtvonalCaptionTest, TheCaptionNamesWhatWasAsked) {
    EXPECT_EQ(UtvonalFilterCaption({}), "Szállítási határidő: ");
    EXPECT_EQ(UtvonalFilterCaption({"R1", "2026.06.01", "2026.06.30", "S", "V000001", "VISZONT",
                                    UtvonalCustomers::NonLocalOnly}),
              "Szállítási határidő: 2026.06.01 ->2026.06.30 Száll.mód=S Ügyfél=V000001 "
              "Ügyfélcsoport=VISZONT,nem helyiek");
    EXPECT_EQ(UtvonalFilterCaption({.To = "2026.06.30", .Customers = UtvonalCustomers::LocalOnly}),
              "Szállítási határidő:  ->2026.06.30,helyiek");
}

TEST(UtvonalAddressTest, TheDeliveryAddressRule) {
    struct Case {
        UtvonalAddress address;
        std::string expected;
    } cases[] = {
        // No delivery city: the document's address.
        {{"", "Raktár", "", "", "", "1111", "Budapest", "Fő út 1."}, " 1111 Budapest, Fő út 1."},
        // A delivery name and city with its street.
        {{"", "Telep", "9021", "Győr", "Ipar u. 2.", "1111", "Budapest", "Fő út 1."},
         "Telep 9021 Győr, Ipar u. 2."},
        // Without a delivery street the document's street, when the postcodes agree.
        {{"", "", "1111", "Budapest", "", "1111", "Budapest", "Fő út 1."},
         " 1111 Budapest, Fő út 1."},
        {{"", "", "9021", "Győr", "", "1111", "Budapest", "Fő út 1."}, " 9021 Győr"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtvonalDeliveryAddress(c.address), c.expected);
}

}  // namespace
}  // namespace zerib::orders
