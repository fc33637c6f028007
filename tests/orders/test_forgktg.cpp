// Later costs of a goods receipt on the demo database: the cost items checked, stored,
// replaced and taken over from a recorded cost invoice, and spread onto the receipt's lines,
// every figure read back from Firebird.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altprocamount.h"
#include "core/docamounts.h"
#include "forgktgfixture.h"
#include "orders/forgktg.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/numparse.h"
#include "stock/keszgen.h"
#include "stock/rkeszgen.h"
#include "storedhistory.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

CostEntry validEntry();

class ReceiptCostsTest : public test::ReceiptCostsFixture {
  protected:
    std::optional<std::string> spread() {
        const auto header = ReadReceiptCostHeader(td, key);
        EXPECT_TRUE(header.has_value());
        return SpreadReceiptCosts(td, key, *header);
    }
};

struct Cost {
    const char* code;
    const char* sign;
    double ftertek;
};
struct SpreadCase {
    const char* name;
    test::ReceiptCostsFixture::Receipt receipt;
    std::vector<Cost> costs;
    Lines expected;
};

// The worked figures: the share is the line's part of the receipt's stored NETTOFT, the cost per
// unit that share of the total over the quantity, rounded to 2 decimals; AFA 27 % of NETTO.
TEST_F(ReceiptCostsTest, SpreadsTheCostItemsOntoTheLines) {
    const std::vector<SpreadCase> cases = {
        {"one plus cost; a discount item under no cost code adds nothing",
         {{{10, 600}, {5, 800}}},
         {{"SZK", "+", 1000}, {"XD", "-", 500}},
         {"10 60.00 660.00 6600.00 1782.00 8382.00", "20 80.00 880.00 4400.00 1188.00 5588.00"}},
        {"no cost rows: the discounted input price in forints again",
         {{{10, 600, 10}, {5, 800}}},
         {},
         {"10 0.00 540.00 5400.00 1458.00 6858.00", "20 0.00 800.00 4000.00 1080.00 5080.00"}},
        {"a 0 row adds nothing, a - row subtracts: 1000 - 200",
         {{{10, 600}, {5, 800}}},
         {{"SZK", "+", 1000}, {"KK", "0", 300}, {"VAM", "-", 200}},
         {"10 48.00 648.00 6480.00 1749.60 8229.60", "20 64.00 864.00 4320.00 1166.40 5486.40"}},
        {"a currency receipt: 2 EUR less 10 % at 400 is 720 forints",
         {{{10, 2}}, "EUR", 400, 10},
         {{"SZK", "+", 100}},
         {"10 10.00 730.00 7300.00 1971.00 9271.00"}},
        {"100 over 3 pieces: 33.33 a piece, NETTO 399.99",
         {{{3, 100}}},
         {{"SZK", "+", 100}},
         {"10 33.33 133.33 399.99 108.00 507.99"}},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        receipt(c.receipt);
        for (const Cost& cost : c.costs) costRow(cost.code, cost.sign, cost.ftertek);
        EXPECT_FALSE(spread().has_value());
        EXPECT_EQ(spreadLines(), c.expected);
        // The price comes from the input price every time: a second spreading replaces
        // the share instead of adding to it.
        EXPECT_FALSE(spread().has_value());
        EXPECT_EQ(spreadLines(), c.expected);
    }
}

// A later cost raises the stock value of the receipt's lines, not what the supplier invoiced:
// each line less its cost per unit keeps the forint price its entry rounded, so the receipt's
// amounts as the VAT lists and the ledger read them stay those it was stored with. 123.45 less
// 3 % is 119.75 (119.7465) a piece; 10.37 EUR at 387.4567 is 4 017.93 (4 017.925979).
TEST_F(ReceiptCostsTest, ASpreadCostLeavesTheInvoicedAmountsAsTheyWere) {
    const struct {
        const char* name;
        test::ReceiptCostsFixture::Receipt receipt;
    } cases[] = {
        {"a line discount in forints", {{{10, 123.45, 3}}}},
        {"euros at a four-decimal rate", {{{100, 10.37}}, "EUR", 387.4567}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        receipt(c.receipt);
        const auto invoiced = [this] {
            const core::DocumentAmounts a = core::ReadDocumentAmounts(td, "BBK", key.Bizonylat, 1);
            return text::formatFloat("0.00", a.net) + " " + text::formatFloat("0.00", a.vat) + " " +
                   column(
                       "select list(cast(NETTOAR - coalesce(PLUSKTG, 0) as "
                       "numeric(12,4)), ' ') from FORGSOR where TIPUS = 'BBK' and "
                       "BIZONYLAT = '" +
                       key.Bizonylat + "'")
                       .front();
        };
        const std::string before = invoiced();
        EXPECT_EQ(StoreCostItem(td, key, validEntry()), std::nullopt);
        EXPECT_FALSE(spread().has_value());
        EXPECT_EQ(invoiced(), before);
    }
}

TEST_F(ReceiptCostsTest, LinesThatCannotTakeAShareAreLeftAsTheyWere) {
    // A line without quantity keeps its figures while the other takes the whole cost: 1 000
    // over its 10 pieces.
    receipt({{{10, 600}, {0, 800}}});
    const Lines stored = spreadLines();
    ASSERT_EQ(stored.size(), 2u);
    costRow("SZK", "+", 1000);
    EXPECT_FALSE(spread().has_value());
    EXPECT_EQ(spreadLines(), (Lines{"10 100.00 700.00 7000.00 1890.00 8890.00", stored[1]}));

    // A receipt whose net forint value is 0 has no shares: refused, nothing written.
    receipt({{{10, 0}, {5, 0}}});
    costRow("SZK", "+", 1000);
    const Lines free = spreadLines();
    EXPECT_EQ(spread(), std::optional<std::string>(kForgktgZeroNet));
    EXPECT_EQ(spreadLines(), free);
}

TEST_F(ReceiptCostsTest, AFailureOnALineLeavesEveryLineAsItWas) {
    receipt({{{10, 600}, {5, 800}}});
    costRow("SZK", "+", 1000);
    const Lines stored = spreadLines();
    refuseWrites("FORGSOR", "new.TETELSOR = 20 and new.PLUSKTG is distinct from old.PLUSKTG");
    EXPECT_THROW(spread(), std::exception);
    EXPECT_EQ(spreadLines(), stored);
}

CostEntry validEntry() {
    CostEntry e;
    e.TeljKelt = "2026.06.01";
    e.Kod = "SZK";
    e.Elojel = "+";
    e.Devizanem = "HUF";
    e.Arfolyam = "1";
    e.AfaKulcs = "27";
    e.Ertek = "1000";
    e.FtErtek = "1000";
    e.AfaSzorzo = 0.27;
    return e;
}

TEST_F(ReceiptCostsTest, TheCheckCollectsEveryFault) {
    struct Case {
        const char* name;
        CostEntry entry;
        Lines expected;
    };
    CostEntry unknown = validEntry();
    unknown.TeljKelt = "2026.13.45";
    unknown.Kod = "XD";
    unknown.Devizanem = "ABC";
    unknown.AfaKulcs = "99";
    CostEntry percentOnly = validEntry();
    percentOnly.Ertek.clear();
    percentOnly.Szazalek = "5";
    const std::vector<Case> cases = {
        {"empty",
         CostEntry{},
         {"Teljesítés kelte nincs megadva", "Teljesítés kelte hibás", "Költség kód nincs megadva",
          "Költség kód hibás", "Előjel nincs megadva", "Devizanem nincs megadva", "Devizanem hibás",
          "Az árfolyam nincs megadva", "ÁFA kulcs nincs megadva", "ÁFA kulcs hibás",
          "Költség % vagy nettó érték egyikét meg kell adni"}},
        {"unknown codes and a wrong date",
         unknown,
         {"Teljesítés kelte hibás", "Költség kód hibás", "Devizanem hibás", "ÁFA kulcs hibás"}},
        {"complete", validEntry(), {}},
        {"the cost % alone is enough", percentOnly, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckCostEntry(td, c.entry).lines(), c.expected);
    }
}

TEST_F(ReceiptCostsTest, StoringACodeTheReceiptHasReplacesItsRow) {
    receipt({{{10, 600}, {5, 800}}});
    CostEntry e = validEntry();
    EXPECT_EQ(StoreCostItem(td, key, e), std::nullopt);
    e.Ertek = "250";
    e.FtErtek = "250";
    e.Elojel = "-";
    EXPECT_EQ(StoreCostItem(td, key, e), std::nullopt);
    EXPECT_EQ(costRows(), (Lines{"SZK - -1 250.00 250.00 HUF 1.00 27  "}));
    e.Kod = "VAM";
    e.AfaKulcs = "NA";
    e.Elojel = "0";
    e.Devizanem = "EUR";
    e.Arfolyam = "400";
    e.Ertek = "10";
    e.FtErtek = "4000";
    EXPECT_EQ(StoreCostItem(td, key, e), std::nullopt);
    EXPECT_EQ(costRows(), (Lines{"SZK - -1 250.00 250.00 HUF 1.00 27  ",
                                 "VAM 0 0 10.00 4000.00 EUR 400.00 NA  "}));

    // A rate that is no number stops the store before anything is written.
    e.Kod = "KK";
    e.Arfolyam = "4x";
    EXPECT_THROW((void)StoreCostItem(td, key, e), text::ConversionError);
    EXPECT_EQ(costRows().size(), 2u);

    DeleteCostItem(td, key, "SZK");
    EXPECT_EQ(costRows(), (Lines{"VAM 0 0 10.00 4000.00 EUR 400.00 NA  "}));
    DeleteAllCostItems(td, key);
    EXPECT_TRUE(costRows().empty());
}

// On a workstation whose decimal mark is ",", a cost typed with either mark is read as typed
// (never a hundred times over), and a text that is no amount is refused by the check and
// stops the store before anything is written.
TEST_F(ReceiptCostsTest, CostAmountsAreReadAsTypedOrRefused) {
    receipt({{{10, 600}, {5, 800}}});
    struct HungarianWorkstation {
        HungarianWorkstation() { text::setNumberFormat({',', ' '}); }
        ~HungarianWorkstation() { text::setNumberFormat(before); }
        text::NumberFormat before = text::numberFormat();
    } workstation;
    struct Case {
        const char* typed;
        const char* stored;  // the cost row; empty: refused
    };
    const Case cases[] = {{"12.50", "SZK + 1 12.50 12.50 HUF 1.00 27  "},
                          {"12,50", "SZK + 1 12.50 12.50 HUF 1.00 27  "},
                          {"1250", "SZK + 1 1250.00 1250.00 HUF 1.00 27  "},
                          {"1 250", ""},
                          {"12.5.0", ""},
                          {"1,250.50", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DeleteAllCostItems(td, key);
        CostEntry e = validEntry();
        e.Ertek = e.FtErtek = c.typed;
        const std::string refusal = core::AmountTextRefusal(c.typed);
        EXPECT_EQ(refusal.empty(), *c.stored != '\0');
        const Lines refused = refusal.empty() ? Lines{} : Lines{refusal, refusal};
        EXPECT_EQ(CheckCostEntry(td, e).lines(), refused);
        if (refusal.empty()) {
            EXPECT_EQ(StoreCostItem(td, key, e), std::nullopt);
            EXPECT_EQ(costRows(), Lines{c.stored});
        } else {
            EXPECT_THROW((void)StoreCostItem(td, key, e), text::ConversionError);
            EXPECT_TRUE(costRows().empty());
        }
    }
}

class CostInvoiceTest : public ReceiptCostsTest {
  protected:
    CostInvoiceTest() {
        receipt({{{10, 600}, {5, 800}}});
        // The cost invoice: 2 x 10 EUR under SZK, a line without a code, 1 x 20 EUR under SZK.
        costInvoice = receipt({{{2, 10, 0, "SZK"}, {3, 5, 0, "", "NA"}, {1, 20, 0, "SZK"}}, "EUR", 400},
                              true)
                          .Bizonylat;
    }
    CostInvoice invoice() {
        const auto inv = ReadCostInvoice(td, "BBK", costInvoice);
        EXPECT_TRUE(inv.has_value());
        return *inv;
    }
    std::string costInvoice;
};

TEST_F(CostInvoiceTest, TakesTheInvoiceLinesOverAsCostItems) {
    struct Case {
        const char* name;
        std::string picked;  // the answer for the line without a code
        int written;
        Lines expected;
    };
    const std::string sz = "SZK + 1 20.00 8000.00 EUR 400.00 27 BBK " + costInvoice;
    const std::vector<Case> cases = {
        {"the pick cancelled skips the line", "", 2, {sz}},
        {"the picked code takes the line",
         "KK",
         3,
         {"KK + 1 15.00 6000.00 EUR 400.00 NA BBK " + costInvoice, sz}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteAllCostItems(td, key);
        int asked = 0;
        const int written = TakeOverCostInvoice(td, key, invoice(), [&](const CostInvoiceLine& l) {
            ++asked;
            EXPECT_EQ(l.Mennyiseg, 3);
            return c.picked;
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(costRows(), c.expected);
    }
}

TEST_F(CostInvoiceTest, AFailureOnTheSecondLineLeavesNoItem) {
    refuseWrites("FORGVEG", "new.KOD = 'KK'");
    EXPECT_THROW(TakeOverCostInvoice(td, key, invoice(),
                                     [](const CostInvoiceLine&) { return std::string("KK"); }),
                 std::exception);
    EXPECT_TRUE(costRows().empty());
}

// A receipt the program stored and posted, its later cost spread: the stock value of what is
// left and the cost of what was sold since stand where the rebuild and the recompute put them.
// In warehouse 2: 10 received at 100, then 10 at 600 beside 4 of another article at 1 000, 5
// sold. A cost of 1 000 falls 600 on the 6 000 of the first article's line, 60 a piece: 1 000 +
// 6 600 for 20 pieces, an average of 380, 1 900 for the 5 sold and 5 700 left.
class StoredReceiptCostsTest : public test::TdFixture {
  protected:
    std::string books() {
        const Lines row = column(
            "select cast(ZAROERT as integer) || ' ' || cast(ATLAGAR as integer) || ' ' || "
            "cast(ELABE as integer) from KESZLET where ARUKOD = 'A001' and RAKTAR = '2'");
        return row.empty() ? "-" : row[0];
    }
    test::StoredDocuments docs{td};
};

TEST_F(StoredReceiptCostsTest, TheSpreadRepostsTheReceiptsArticles) {
    const test::EntryHeader supplier{.type = "BBK", .customer = "S000001"};
    auto first = supplier, second = supplier;
    first.date = "2026.02.01";
    second.date = "2026.02.10";
    docs.store(first, {{"A001", 10, 100, "2"}});
    const ReceiptKey key{"BBK",
                         docs.store(second, {{"A001", 10, 600, "2"}, {"A002", 4, 1000, "2"}})};
    docs.store({.date = "2026.02.20"}, {{"A001", 5, 900, "2"}});
    ASSERT_EQ(books(), "5250 350 1750");
    EXPECT_EQ(StoreCostItem(td, key, validEntry()), std::nullopt);
    const auto header = ReadReceiptCostHeader(td, key);
    ASSERT_TRUE(header.has_value());
    ASSERT_EQ(SpreadReceiptCosts(td, key, *header), std::nullopt);
    EXPECT_EQ(books(), "5700 380 1900");
    stock::RecomputeArticleStock(td, "A001", "", "");
    EXPECT_EQ(books(), "5700 380 1900");
    stock::RebuildBookStock(td, "A001", "A001", "", "", "KESZLET", "", "");
    EXPECT_EQ(books(), "5700 380 1900");
}

// A receipt stored again as its second version: the first version is out of the book, so a cost
// on it is refused (it would have reported success and moved no stock value); the version in
// force takes it and its articles' book value rises.
TEST_F(StoredReceiptCostsTest, OnlyTheVersionInForceTakesACost) {
    const test::EntryHeader receipt{.type = "BBK", .customer = "S000001", .date = "2026.02.10"};
    const std::string number = docs.store(receipt, {{"A001", 10, 600, "2"}});
    ASSERT_FALSE(docs.storeVersion(receipt, number, 2, {{"A001", 10, 500, "2"}}).empty());
    const std::string before = books();
    const ReceiptKey replaced{"BBK", number, 1};
    EXPECT_EQ(StoreCostItem(td, replaced, validEntry()), std::string(kForgktgReplaced));
    const auto old = ReadReceiptCostHeader(td, replaced);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(SpreadReceiptCosts(td, replaced, *old), std::string(kForgktgReplaced));
    EXPECT_EQ(books(), before);

    const ReceiptKey inForce{"BBK", number, 2};
    EXPECT_EQ(StoreCostItem(td, inForce, validEntry()), std::nullopt);
    const auto header = ReadReceiptCostHeader(td, inForce);
    ASSERT_TRUE(header.has_value());
    ASSERT_EQ(SpreadReceiptCosts(td, inForce, *header), std::nullopt);
    EXPECT_NE(books(), before);
}

// A cancelled receipt and its storno keep the figures that cancel each other: no cost item is
// stored on either, none is spread, and the stock values stay as the storno left them.
TEST_F(StoredReceiptCostsTest, ACancelledReceiptTakesNoCost) {
    const ReceiptKey key{"BBK", docs.store({.type = "BBK", .customer = "S000001",
                                            .date = "2026.02.10"},
                                           {{"A001", 10, 600, "2"}})};
    const std::string storno = docs.storno("BBK", key.Bizonylat);
    ASSERT_FALSE(storno.empty());
    const std::string before = books();
    for (const ReceiptKey& k : {key, ReceiptKey{"BBK", storno}}) {
        SCOPED_TRACE(k.Bizonylat);
        EXPECT_EQ(StoreCostItem(td, k, validEntry()), std::string(kForgktgCancelled));
        const auto header = ReadReceiptCostHeader(td, k);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(SpreadReceiptCosts(td, k, *header), std::string(kForgktgCancelled));
        EXPECT_EQ(column("select count(*) from FORGVEG where TIPUS = 'BBK' and BIZONYLAT = '" +
                         k.Bizonylat + "'"),
                  (Lines{"0"}));
    }
    EXPECT_EQ(column("select coalesce(sum(PLUSKTG), 0) from FORGSOR where TIPUS = 'BBK'"),
              (Lines{"0"}));
    EXPECT_EQ(books(), before);
}

}  // namespace
