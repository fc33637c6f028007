/*
 * Checks the lookups a sale needs about a customer: the discount and bonuses on an article, the
 * overdue sums, a user's display name and the VAT code valid on a date. Several of these functions
 * return their results through reference parameters, and some read the same parameters as input
 * first, so the tests set them before each call and look at what is left in them afterwards. Rows
 * are added to the fixture's demo data by plain SQL. The overdue sums also depend on
 * OpenBalanceService, a replaceable function shared by the whole program, which a test has to put
 * back when it is done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/financeservices.h"
#include "datfixture.h"
#include "platform/text/datetimeformat.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class LookupTest : public test::TdFixture {};

std::string daysAgo(int days) {
    using namespace std::chrono;
    // The days are taken off a sys_days value, so month and year ends come out right, and the
    // start is TodayText, the program's own notion of today.
    const sys_days date = sys_days(DotDateToDate(TodayText())) - std::chrono::days(days);
    return text::formatDateTime("yyyy.mm.dd", year_month_day(date));
}

}  // namespace

// V000001 is in the group VISZONT and has 5% on the tools (SZE) of its own; the others are in
// AKÁRKI. The groups' own discounts are 0 in the demo.
TEST_F(LookupTest, TheFirstMatchOfTheDiscountCascadeWins) {
    struct Case {
        const char* name;
        std::vector<std::string> setup;
        const char* customer;
        const char* article;
        double discount;
    };
    const std::string today = TodayText();
    // A partner row of the customer's group goes before the customer's own 5%: of the rows with 3
    // from 2020 and 12 from today, 12 wins, so a row counts from its first day. A row of 0% or one
    // that starts in 2999 is passed over, and the 5 is found again.
    const Case cases[] = {
        {"the customer's own discount on the group", {}, "V000001", "A001", 5},
        {"a newer partner row of the customer's group",
         {"insert into ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, ENGEDMENY) values ('A001', 'VISZONT', "
          "'2020.01.01', 3)",
          "insert into ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, ENGEDMENY) values ('A001', 'VISZONT', '" +
              today + "', 12)"},
         "V000001",
         "A001",
         12},
        {"a partner row of 0% falls through",
         {"insert into ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, ENGEDMENY) values ('A001', 'VISZONT', "
          "'2020.01.01', 0)"},
         "V000001",
         "A001",
         5},
        {"a partner row dated ahead does not count yet",
         {"insert into ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, ENGEDMENY) values ('A001', 'VISZONT', "
          "'2999.01.01', 40)"},
         "V000001",
         "A001",
         5},
        {"the customer's discount kind",
         {"insert into SZ_ENGTIP (KOD, ARUCSOPORT, ENGSZAZ) values ('T1', 'VEG', 7)",
          "update UGYFEL set ENG_TIPUS = 'T1' where KOD = 'V000002'"},
         "V000002",
         "B001",
         7},
        {"the article group's own",
         {"update SZ_ACSOP1 set ENGEDMENY = 2 where KOD = 'KON'"},
         "V000002",
         "K001",
         2},
        {"nothing at all", {}, "V000002", "K001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& sql : c.setup) exec(sql);
        // Starting from -1 shows that the function really writes the zeros.
        double b1 = -1, b2 = -1, b3 = -1;
        EXPECT_DOUBLE_EQ(CustomerDiscount(td, c.customer, c.article, b1, b2, b3), c.discount);
        // Without the bonus table every bonus is 0.
        EXPECT_EQ(std::vector<double>({b1, b2, b3}), std::vector<double>({0, 0, 0}));
        // All cases share one database, so the three places the setups write to are cleared here;
        // a row left behind would win in a later case.
        exec("delete from ARUIKOD");
        exec("update UGYFEL set ENG_TIPUS = null");
        exec("update SZ_ACSOP1 set ENGEDMENY = 0");
    }
}

TEST_F(LookupTest, BonusesComeInTheirOrderWhereTheTableIsKnown) {
    exec(
        "insert into BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1, BONUSZ2, BONUSZ3) values ('V000001', "
        "'SZE', 1, 2, 3)");
    double b1 = 0, b2 = 0, b3 = 0;
    // The flag is set by hand because the bonus table is read only while it is on; the test above
    // gets zeros without it.
    td.HasBonusTable = true;
    CustomerDiscount(td, "V000001", "A002", b1, b2, b3);
    EXPECT_EQ(std::vector<double>({b1, b2, b3}), std::vector<double>({1, 2, 3}));
    // B001 has no bonus row for this customer. The variables still hold 1, 2, 3 from the call
    // before, so this shows that they are cleared.
    CustomerDiscount(td, "V000001", "B001", b1, b2, b3);
    EXPECT_EQ(std::vector<double>({b1, b2, b3}), std::vector<double>({0, 0, 0}));
}

TEST_F(LookupTest, OverdueSumsGoByDueDateAndTheOpenBalance) {
    // Open amounts by document; every other document counts as settled.
    OpenBalanceService() = [](Td&, std::string_view, std::string_view number, bool setMark,
                              bool inHuf) {
        EXPECT_FALSE(setMark);
        EXPECT_FALSE(inHuf);
        if (number == "26N0001") return 1000.0;
        if (number == "26N0002") return 200.0;
        if (number == "26N0003") return 30.0;
        if (number == "26N0004") return 4.0;   // another payer's
        if (number == "26V0005") return 50.0;  // a return: the customer is owed
        return 0.0;
    };
    // The payer goes into the SQL as it stands, so it must be NULL or a literal with its own
    // quotes. The customer is V000001 on every header; only the payer differs.
    const auto header = [this](const char* type, const char* number, int dueDaysAgo,
                               const char* payer) {
        exec(std::string("insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, "
                         "UGYFELKOD, UGYFELKOD2, FIZHATIDO) values ('") +
             type + "', '" + number + "', 1, 'I', 'N', 'V000001', " + payer + ", '" +
             daysAgo(dueDaysAgo) + "')");
    };
    header("EBN", "26N0001", 45, "NULL");
    header("EBN", "26N0002", 90, "'V000001'");
    header("EBN", "26N0003", 5, "NULL");
    // V000001 bought but V000002 pays, so this amount must stay out of all three sums.
    header("EBN", "26N0004", 90, "'V000002'");
    header("VBN", "26V0005", 100, "NULL");
    // a and b go in as limits in days and come back as amounts, which is why they are set again
    // before the second call.
    double a = 30, b = 60, total = -1;
    CustomerOverdueSums(td, "V000001", a, b, total);
    // The function outlives the test unless it is removed, and the second call below needs it
    // gone.
    OpenBalanceService() = nullptr;
    // 45 days overdue lies between the limits 30 and 60, so 26N0001 alone makes up the first sum.
    EXPECT_DOUBLE_EQ(a, 1000);
    // Beyond 60 days are the invoice of 90 days and the return of 100 days, whose amount is taken
    // off: 150.
    EXPECT_DOUBLE_EQ(b, 200 - 50);
    // The total also has the 30 that is only 5 days overdue and belongs to neither sum: 1180.
    EXPECT_DOUBLE_EQ(total, 1000 + 200 + 30 - 50);

    // Without finance every document counts as settled.
    a = 30, b = 60;
    CustomerOverdueSums(td, "V000001", a, b, total);
    EXPECT_EQ(std::vector<double>({a, b, total}), std::vector<double>({0, 0, 0}));
}

TEST_F(LookupTest, AUsersDisplayNameByCodeOrByName) {
    struct Case {
        const char* input;
        bool byName;
        const char* shown;
    };
    // Two users share the name KETTO, so a search by that name cannot settle on one, and the input
    // itself is shown.
    exec("insert into SZ_JUZER (KOD, NEV, NEV2, AKTIV) values ('KE2', 'KETTO', 'Első', 'I')");
    exec("insert into SZ_JUZER (KOD, NEV, NEV2, AKTIV) values ('KE3', 'KETTO', 'Második', 'I')");
    const Case cases[] = {
        {"ELA", false, "Nagy Eladó"}, {"ELADO", true, "Nagy Eladó"}, {"VNT", false, ""},
        {"NIN", false, "NIN"},        {"KETTO", true, "KETTO"},
    };
    for (const Case& c : cases) {
        // The question mark tells an empty result, as for VNT, from a parameter that was never
        // written.
        std::string shown = "?";
        UserDisplayName(td, c.input, c.byName, shown);
        EXPECT_EQ(shown, c.shown) << c.input;
    }
}

TEST_F(LookupTest, TheVatCodeInForceFollowsTheChainBothWays) {
    struct Case {
        const char* date;
        const char* code;
        const char* periodStart;
        const char* periodEnd;
        bool found;
        const char* result;
        double rate;
    };
    // The code is replaced by the one valid on the date: from 20 in 2026 the walk passes 25 and
    // ends at 27. For an unknown code the call returns false and leaves the code and the rate of
    // -1 as they were.
    const Case cases[] = {
        {"2010.05.01", "20", "", "", true, "25", 0.25},  // past its end: the successor
        {"2026.05.01", "20", "", "", true, "27", 0.27},  // two links on
        {"2008.05.01", "27", "", "", true, "20", 0.20},  // before its start: the predecessor
        {"2011.12.20", "25", "", "", true, "25", 0.25},  // in force
        {"2026.05.01", "NINCS", "", "", false, "NINCS", -1},
        // A settlement period: its start is the reference date.
        {"2012.01.05", "25", "2011.12.01", "2011.12.31", true, "25", 0.25},
        {"2026.01.05", "5", "", "", true, "5", 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.date);
        std::string code = c.code;
        double rate = -1;
        EXPECT_EQ(VatCodeAtDate(td, c.date, code, rate, c.periodStart, c.periodEnd), c.found);
        EXPECT_EQ(code, c.result);
        EXPECT_DOUBLE_EQ(rate, c.rate);
    }
}

TEST_F(LookupTest, AChainThatComesBackOrBreaksIsAFailedLookUp) {
    // X1 and X2 name each other as successor and both end before 2026, so the walk comes back to
    // its start and has to stop there. X3 leads to NN, a code without a row.
    exec(
        "insert into SZ_ADO (KOD, ERTEK, DATUMTOL, DATUMIG, MILETT) values ('X1', 0.1, "
        "'2000.01.01', '2000.12.31', 'X2')");
    exec(
        "insert into SZ_ADO (KOD, ERTEK, DATUMTOL, DATUMIG, MILETT) values ('X2', 0.2, "
        "'2001.01.01', '2001.12.31', 'X1')");
    exec(
        "insert into SZ_ADO (KOD, ERTEK, DATUMTOL, DATUMIG, MILETT) values ('X3', 0.3, "
        "'2001.01.01', '2001.12.31', 'NN')");
    for (const char* start : {"X1", "X3"}) {
        std::string code = start;
        double rate = -1;
        EXPECT_FALSE(VatCodeAtDate(td, "2026.01.01", code, rate, "", "")) << start;
        // A failed walk must not leave a code from halfway along the chain, such as X2, in the
        // caller's variable.
        EXPECT_EQ(code, start);
        EXPECT_DOUBLE_EQ(rate, -1);
    }
}
