/*
 * Checks how a customer is found, judged and taken over for a document. The fixture stores
 * customers that differ in country, buyer flag or activity; the tests look them up by code,
 * compare them with a document type and copy their terms into the entry state. The last test works
 * on plain values and decides whether debts leave only cash payment.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/numberingfixture.h"
#include "documents/bizfelcustomer.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// Customers of every kind an online-reported sale may meet: a domestic buyer, an Austrian
// and a Swiss buyer, a supplier only, an inactive buyer, one without a country.
class CustomerChoiceTest : public test::NumberingFixture {
  protected:
    CustomerChoiceTest() {
        // An empty country is stored as NULL. SZALLITO is "I" for everyone, so TSZ with buyer "N"
        // is a supplier only. TakeCustomer must turn the factor 0 into 1.0 and accept the
        // lower-case 'i' as a set flag.
        const auto customer = [this](const char* code, const char* country, const char* buyer,
                                     const char* active) {
            exec(std::string("INSERT INTO UGYFEL (KOD, NEV, VEVO, SZALLITO, AKTIV, TAGALLAM, "
                             "ADOALANY, SZORZO, MINDIGENG) VALUES ('") +
                 code + "', 'Teszt " + code + "', '" + buyer + "', 'I', '" + active + "', " +
                 (*country ? "'" + std::string(country) + "'" : std::string("NULL")) +
                 ", 'I', 0, 'i')");
        };
        customer("THU", "HU", "I", "I");
        customer("TAT", "AT", "I", "I");
        customer("TCH", "CH", "I", "I");
        customer("TSZ", "HU", "N", "I");
        customer("TPASSIV", "HU", "I", "N");
        customer("TNINCS", "", "I", "I");
    }

    static DocType sale(const char* code, const char* domestic) {
        DocType t;
        t.exists = true;
        t.KOD = code;
        t.VEVOI = "I";
        t.SZALLITOI = "N";
        t.NAVONLINE = "I";
        t.BELFOLDI = domestic;
        return t;
    }
};

}  // namespace

TEST_F(CustomerChoiceTest, TheCodeIsFoundExactlyOrAsThePrefixOfAnother) {
    ASSERT_TRUE(LocateCustomer(td, "thu", false));
    EXPECT_EQ(LocateCustomer(td, "thu", false)->KOD, "THU");
    // Only the beginning of a code: the caller sees another code than the one typed.
    const auto prefix = LocateCustomer(td, "TPASS", false);
    ASSERT_TRUE(prefix);
    EXPECT_EQ(prefix->KOD, "TPASSIV");
    // The last argument demands the whole code: the text that found TPASSIV as a prefix now finds
    // nothing.
    EXPECT_FALSE(LocateCustomer(td, "TPASS", true));
    EXPECT_FALSE(LocateCustomer(td, "NINCSILYEN", false));
}

TEST_F(CustomerChoiceTest, ACustomerNotSuitingTheTypeIsRefusedWithEveryReason) {
    struct Case {
        const char* customer;
        DocType type;
        const char* refusals;
        bool countryIsEu;
    };
    // EEK refuses the Austrian buyer and takes the Swiss one, while EUK refuses the Swiss one. A
    // domestic type refuses a foreign buyer. A missing country gives its own message alone,
    // without the not-domestic one, and counts as outside the union. Each message ends in a line
    // break.
    const Case cases[] = {
        {"THU", sale("EBN", "I"), "", true},
        {"TAT", sale("EEK", "N"),
         "Az ügyfél uniós tag. Nem választható unión kívüli export bizonylathoz.\n", true},
        {"TCH", sale("EUK", "N"),
         "Az ügyfél nem uniós tag. Nem választható unión belüli export bizonylathoz.\n", false},
        {"TAT", sale("EBN", "I"), "Az ügyfél nem belföldi. Nem választható belföldi számlához.\n",
         true},
        {"TCH", sale("EEK", "N"), "", false},
        {"TSZ", sale("EBN", "I"), "Az ügyfél nem vevő.\n", true},
        {"TPASSIV", sale("EBN", "I"), "Az ügyfél nem aktív.\n", true},
        {"TNINCS", sale("EBN", "I"), "Az ügyfél állam kódja nincs kitöltve\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer + std::string(" on ") + c.type.KOD);
        const auto customer = LocateCustomer(td, c.customer, false);
        ASSERT_TRUE(customer);
        bool countryIsEu = false;
        EXPECT_EQ(CustomerRefusals(td, *customer, c.type, countryIsEu), c.refusals);
        EXPECT_EQ(countryIsEu, c.countryIsEu);
    }
}

TEST_F(CustomerChoiceTest, TheCustomerIsTakenIntoTheEntryState) {
    const auto customer = LocateCustomer(td, "THU", false);
    ASSERT_TRUE(customer);
    EntryState st;
    TakeCustomer(*customer, st);
    // A factor of 0 means the plain prices; the always-discount flag is read in any case.
    EXPECT_EQ(st.CustomerPriceFactor, 1.0);
    EXPECT_TRUE(st.AlwaysDiscount);
    EXPECT_EQ(st.CustomerCountry, "HU");
}

TEST(CashOnlyReasonTest, TheCreditLimitElseTheOverdueDebtsDecide) {
    // After the switch for the credit limit come two thresholds for overdue debts and their ages
    // in days. The debts below list both overdue sums, the whole debt and the customer's limit.
    const CreditRules withLimit{true, 50000, 70000, "30", "60"};
    const CreditRules withoutLimit{false, 50000, 70000, "30", "60"};
    const CustomerDebts debts{10000, 0, 80000, 100000};
    // 80 000 owed plus 30 000 for this document make 110 000, above the limit of 100 000; with 20
    // 000 the sum equals the limit and passes. With the limit switched off, 10 000 overdue stays
    // under 50 000, but 60 000 does not.
    EXPECT_EQ(CashOnlyReason(withLimit, debts, 30000).value_or("-"),
              "110 000 Ft. összes tartozása meghaladja a 100 000 Ft. értékű hitelkeretét.\n"
              "(Ebből 80 000 már meglevő, a többi ezen számla értéke.)");
    EXPECT_FALSE(CashOnlyReason(withLimit, debts, 20000));
    EXPECT_FALSE(CashOnlyReason(withoutLimit, debts, 30000));
    EXPECT_EQ(CashOnlyReason(withoutLimit, {60000, 0, 80000, 100000}, 0).value_or("-"),
              "60 000 Ft. 30 napon túli tartozása van.");
    EXPECT_EQ(CashOnlyReason(withoutLimit, {0, 75000, 80000, 100000}, 0).value_or("-"),
              "75 000 Ft 60 napon túli tartozása van.");
    // Without a limit of his own the customer is judged by his overdue debts.
    EXPECT_EQ(CashOnlyReason(withLimit, {60000, 0, 80000, 0}, 900000).value_or("-"),
              "60 000 Ft. 30 napon túli tartozása van.");
}
