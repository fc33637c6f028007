#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cashvoucher.h"
#include "financefixture.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

using namespace zerib;
using test::FinDoc;

namespace {

// The automatic cash voucher of a cash invoice on desks of several currencies: the demo's
// forint desk "1", a euro desk "E" and a Swiss franc desk "C" (the demo has no franc rate).
class CashVoucherDeskTest : public test::FinanceFixture {
  protected:
    CashVoucherDeskTest() {
        setCashDesk("E", "2026.01.01", 0, "EUR");
        setCashDesk("C", "2026.01.01", 0, "CHF");
        setCashDesk("F", "2026.01.01", 0, " ");
    }

    // The voucher's ERTEK, PERTEK, ARFOLYAM ("-" when empty) and DEVIZANEM.
    std::vector<std::string> voucher() {
        db::Statement s(td.db1,
                        "SELECT ERTEK, PERTEK, ARFOLYAM, DEVIZANEM FROM PENZUGY WHERE FTIPUS = "
                        "'EBN' AND FBIZONYLAT = '26X0001'");
        s.open();
        std::vector<std::string> rows;
        while (s.fetch()) {
            char text[120];
            std::snprintf(text, sizeof text, "%.4f %.4f ", s.value(0).asDouble(),
                          s.value(1).asDouble());
            std::string row = text;
            if (s.value(2).isNull()) {
                row += "-";
            } else {
                std::snprintf(text, sizeof text, "%.6f", s.value(2).asDouble());
                row += text;
            }
            rows.push_back(row + " " + s.value(3).asString());
        }
        return rows;
    }
};

FinDoc cashInvoice(const char* currency, double brutto, double rate, const char* storno = "N") {
    FinDoc d;
    d.bizonylat = "26X0001";
    d.fizmod = "1";
    d.devizanem = currency;
    d.brutto = d.bruttoert = brutto;
    d.arfolyam = rate;
    d.stornojel = storno;
    return d;
}

TEST_F(CashVoucherDeskTest, TheDeskHoldsTheAmountInItsOwnCurrency) {
    struct Case {
        const char* name;
        FinDoc doc;
        const char* desk;
        const char* stored;  // ERTEK PERTEK ARFOLYAM DEVIZANEM
    };
    const Case cases[] = {
        {"euros on a forint desk", cashInvoice("EUR", 100, 400), "1",
         "100.0000 40000.0000 400.000000 EUR"},
        {"euros of a storno on a forint desk, rounded to forints",
         cashInvoice("EUR", 100.01, 400.05, "S"), "1", "-100.0100 -40009.0000 400.050000 EUR"},
        {"forints on a euro desk", cashInvoice("HUF", 40000, 1), "E",
         "40000.0000 100.0000 0.002500 HUF"},
        {"dollars on a euro desk through forints", cashInvoice("USD", 100, 370), "E",
         "100.0000 92.5000 0.925000 USD"},
        {"forints on a forint desk", cashInvoice("HUF", 40000, 1), "1",
         "40000.0000 40000.0000 - HUF"},
        {"forints on a desk of blank currency", cashInvoice("", 40000, 1), "F",
         "40000.0000 40000.0000 - HUF"},
        {"euros on a euro desk", cashInvoice("EUR", 100, 400), "E", "100.0000 100.0000 - EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PENZUGY");
        exec("DELETE FROM FORGFEJ WHERE BIZONYLAT = '26X0001'");
        addDocument(c.doc);
        std::string number;
        core::CreateDocCashVoucher(td, "EBN", "26X0001", c.desk, "", "", number);
        EXPECT_EQ(voucher(), std::vector<std::string>{c.stored});
        EXPECT_EQ(marks("EBN", "26X0001"), "T");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(CashVoucherDeskTest, ADeskCurrencyWithoutARateMakesNoVoucher) {
    addDocument(cashInvoice("HUF", 40000, 1));
    std::string number = "x";
    EXPECT_THROW(core::CreateDocCashVoucher(td, "EBN", "26X0001", "C", "", "", number),
                 SilentAbort);
    EXPECT_EQ(number, "-1");
    EXPECT_TRUE(voucher().empty());
    EXPECT_EQ(marks("EBN", "26X0001"), "E");
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'CPP+'"),
              std::vector<std::string>{"0"})
        << "no number drawn";
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Nem lehet ilyen bizonylatot csinálni: Pénztár=PP+ -1 forgfej=EBN "
                            "26X0001"}));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
