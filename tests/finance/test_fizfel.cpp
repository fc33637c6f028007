#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "finance/fizfel.h"
#include "financefixture.h"

using namespace zerib;
using namespace zerib::finance;

namespace {

constexpr const char* kLimit = "2026.04.30";

// Invoices stored by the entry store on 2026.03.05, due on 2026.03.20, paid on 2026.03.10.
class ReminderTest : public test::FinanceFixture {
  protected:
    // An invoice to the customer, in euros at 400 when asked; its number.
    std::string invoice(double gross, const std::string& currency = "HUF",
                        const std::string& customer = "V000001") {
        return storeDocument({.customer = customer,
                              .gross = gross,
                              .currency = currency,
                              .rate = currency == "HUF" ? 1.0 : 400.0});
    }
    LetterSelection selection(std::string customer = {}, bool check = true) {
        LetterSelection s;
        s.Date = kLimit;
        s.CustomerCode = std::move(customer);
        s.Check = check;
        s.Today = kLimit;
        return s;
    }
    // One line per row: number, code, computed state, asked, paid (Pbevetel), refunded
    // (Pkiadas), still owed; amounts in hundredths.
    std::vector<std::string> rows() {
        return column(
            "select trim(bizonylat) || ' ' || ugyfelkod || ' ' || szamlajel2 || ' ' || "
            "cast(bevetel * 100 as integer) || ' ' || cast(pbevetel * 100 as integer) "
            "|| ' ' || cast(pkiadas * 100 as integer) || ' ' || cast(kiadas * 100 as "
            "integer) || ' ' || devizanem || ' ' || pteljkelt from " +
            reminders.ReminderWorkTable() + " order by bizonylat");
    }
    PaymentReminders reminders{td};
};

}  // namespace

// The open difference counts in the invoice's own currency: beyond 3 forints, or beyond 0.009 in
// any other, as the open balance's mark judges it (exactly 3 forints is settled there too).
TEST(ReminderSettlementState, OpenDifferenceByCurrency) {
    struct Case {
        const char* currency;
        double dr, cr, ie, ne;
        const char* last;
        const char* state;
    };
    const Case cases[] = {
        {"HUF", 10000, 0, 9998, 0, "2026.03.10", "T"},  // 2 forints: settled
        {"HUF", 10000, 0, 9998, 0, "2026.03.21", "H"},  // settled, paid after the due date
        {"HUF", 10000, 0, 9997, 0, "2026.03.10", "T"},  // exactly 3: settled
        {"HUF", 10000, 0, 9996, 0, "2026.03.10", "R"},  // 4: reminded
        {"HUF", 3, 0, 0, 0, "", "T"},                   // exactly 3, nothing paid
        {"HUF", 4, 0, 0, 0, "", "E"},
        {"", 10000, 0, 9998, 0, "2026.03.10", "T"},     // blank currency is forint
        {"EUR", 100, 0, 97.5, 0, "2026.03.10", "R"},    // a euro invoice owing 2.50
        {"EUR", 2.5, 0, 0, 0, "", "E"},
        {"EUR", 100, 0, 99.995, 0, "2026.03.10", "T"},  // owing 0.005
        {"HUF", 0, 10000, 0, 6000, "2026.03.10", "R"},  // a credit side invoice
        {"HUF", 10000, 0, 500, 500, "2026.03.10", "E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReminderSettlementState(c.currency, "2026.03.20", c.last, c.dr, c.cr, c.ie, c.ne),
                  c.state)
            << c.currency << " " << c.dr << " " << c.ie;
}

TEST_F(ReminderTest, OpenInvoicesDueByTheLimitWithTheirPayments) {
    const std::string n1 = invoice(10000);  // 4000 paid, 500 refunded
    payCash("EBN", n1, 4000, "2026.03.10");
    refundCash("EBN", n1, 500, "2026.03.10");
    const std::string n2 = invoice(5000);  // owes 2
    payCash("EBN", n2, 4998, "2026.03.10");
    const std::string n3 = invoice(100, "EUR");  // owes 2.50 euro
    payBank("EBN", n3, 97.5, "2026.03.10", "B-1", 97.5 * 400);
    const std::string n4 = invoice(100, "EUR");  // owes 0.005 euro
    payBank("EBN", n4, 99.995, "2026.03.10", "B-2", 99.995 * 400);
    const std::string n5 = invoice(4);  // 4, nothing paid
    invoice(3);                          // exactly 3: settled as it is stored
    storeDocument({.gross = 7000, .due = "2026.05.02"});

    LetterOutcome out = reminders.Build(selection());
    EXPECT_EQ(out.Invoices, 6);
    EXPECT_EQ(out.Written, 3);
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          n1 + " V000001 R 1000000 400000 50000 650000 HUF 2026.03.10",
                          n3 + " V000001 R 10000 9750 0 250 EUR 2026.03.10",
                          n5 + " V000001 E 400 0 0 400 HUF "}));

    // Cleared check (the maker's user): every invoice stored as unsettled is listed.
    // Old data: marks written before the payment state was kept, the two settled ones open.
    exec("UPDATE FORGFEJ SET SZAMLAJEL = 'E' WHERE BIZONYLAT IN ('" + n2 + "', '" + n4 + "')");
    out = reminders.Build(selection({}, false));
    EXPECT_EQ(out.Written, 5);
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(rows()[1], n2 + " V000001 T 500000 499800 0 200 HUF 2026.03.10");
    // 99.995 paid is 9 999.5 cents, cast to 10 000; the 0.005 owed is the open amount to three
    // decimals, as the open balance states it: half a cent, cast to 1.
    EXPECT_EQ(rows()[3], n4 + " V000001 T 10000 10000 0 1 EUR 2026.03.10");
}

TEST_F(ReminderTest, CustomersByCodeAndUnknownCode) {
    invoice(10000);
    invoice(20000, "HUF", "V000002");

    reminders.Build(selection());
    EXPECT_EQ(column("select distinct ugyfelnev || '/' || ugyfelkod from " +
                     reminders.ReminderWorkTable()),
              (std::vector<std::string>{"Alfa Építő Kft./V000001", "Béta Barkács Bt./V000002"}));
    EXPECT_EQ(reminders.Build(selection("V000002")).Written, 1);
    EXPECT_EQ(reminders.Build(selection("X999999")).Written, 0);
    EXPECT_EQ(column("select count(*) from " + reminders.ReminderWorkTable()),
              (std::vector<std::string>{"0"}));
}

TEST(ReminderTexts, LimitDateTextsAndFiles) {
    EXPECT_EQ(LetterDateNotAfterToday("2027.01.01", "2026.04.30"), "2026.04.30");
    EXPECT_EQ(LetterDateNotAfterToday("2026.04.01", "2026.04.30"), "2026.04.01");
    EXPECT_EQ(LetterDateNotAfterToday("", "2026.04.30"), "");
    EXPECT_EQ(ReminderRem1("2026.04.30"),
              "Vevő folyószámla könyvelésünkben az alábbi rendezetlen tételeket tartottuk "
              "nyilván 2026.04.30 -án.");
    const std::vector<std::string> normal = ReminderText(0, "Budapest", "2026.04.30");
    ASSERT_EQ(normal.size(), 7u);
    EXPECT_EQ(normal[5], "");
    EXPECT_EQ(normal.back(), "Budapest, 2026.04.30");
    EXPECT_EQ(ReminderText(1, "Budapest", "2026.04.30")[3],
              "nem egyenlítik ki, követelésünket jogi úton érvényesítjük.");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fizfel_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_EQ(ReminderLetterText(dir, normal), normal);
    EXPECT_EQ(ReminderTitle(dir), (std::vector<std::string>{"Fizetési felszólítás"}));
    // Windows-1250, as older editors wrote it: "Kérjük  fizessen!", an empty line, "Győr".
    std::ofstream(dir / "fizfel.txt", std::ios::binary)
        << "  K\xe9rj\xfck  fizessen!\r\n\r\nGy\xf5r";
    std::ofstream(dir / "fizfel_cim.txt", std::ios::binary) << "Felsz\xf3l\xedt\xe1s\n";
    EXPECT_EQ(ReminderLetterText(dir, normal),
              (std::vector<std::string>{"  Kérjük  fizessen!", "", "Győr"}));
    EXPECT_EQ(ReminderTitle(dir), (std::vector<std::string>{"Felszólítás"}));
    std::filesystem::remove_all(dir);
}
