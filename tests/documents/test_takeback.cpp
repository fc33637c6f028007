#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/usermessage.h"
#include "documents/bizfellines.h"
#include "documents/takeback.h"
#include "platform/text/floatformat.h"
#include "storedhistory.h"
#include "testdb.h"

// A return and a credit note of one invoice line consume the same remainder: what the invoice
// sells as it stands less what its returns gave back. Two workstations store them at once; the
// one that comes second reads, under the invoice's lock inside its store, what the first left.
namespace zerib::test {
namespace {

// One workstation's step on the invoice's first line: a return giving `quantity` back, or a
// credit note lowering the line to `quantity`.
struct Step {
    bool giveBack = false;
    double quantity = 0;
};

struct Case {
    const char* name;
    Step holding;         // stored first, its store's transaction open while the other starts
    Step elsewhere;       // the other workstation's, started meanwhile
    const char* refusal;  // what the other is told; empty when it fits and is stored
};

class TakeBackTest : public ::testing::Test {
  protected:
    TakeBackTest() {
        td.db1.setSettings(database.settings());
        td.db1.connect();
        SettleHistorySession(td);
        db::ConnectionSettings settings = td.db1.settings();
        settings.lockTimeoutSeconds = 30;
        other.db1.setSettings(settings);
        other.db1.connect();
        SettleHistorySession(other);
    }

    std::string day(const std::string& monthDay) const { return td.WorkingYear + "." + monthDay; }

    // The step stored through the forms' routines on the workstation; its number, empty when
    // refused.
    // A credit note's `opened` runs once its form read the invoice, before its line is typed.
    std::string store(core::Td& on, const std::string& invoice, const Step& step,
                      const std::function<void()>& whileStoring = {},
                      const std::function<void()>& opened = {}) {
        if (!step.giveBack)
            return StoreCorrection(on, "EBN", invoice, 10,
                                   text::formatFloat("0.###", step.quantity), core::TodayText(),
                                   opened, whileStoring);
        if (opened) opened();
        try {
            return StoreReturnOfLines(on, "EBN", invoice, "VNAGYKER", {{10, step.quantity}},
                                      day("12.10"), whileStoring);
        } catch (const std::runtime_error& refused) {
            const std::lock_guard<std::mutex> hold(saying);
            thrown.push_back(refused.what());
            return {};
        }
    }

    // Read from the stored rows: what the invoice's standing returns gave back of S001 and what
    // the invoice with its standing credit notes sells of it.
    double given() {
        return std::stod(FirstValue(
            td,
            "select coalesce(sum(S.MENNYISEG), 0) from FORGSOR S join FORGFEJ F on F.TIPUS = "
            "S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where F.TIPUS = 'VBN' "
            "and F.ALAPBIZSZ = :b and F.STORNOJEL = 'N' and F.AKTIV = 'I' and S.ARUKOD = 'S001'",
            {{"b", invoice}}));
    }
    double sold() {
        return std::stod(FirstValue(
            td,
            "select coalesce(sum(S.MENNYISEG), 0) from FORGSOR S join FORGFEJ F on F.TIPUS = "
            "S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where F.TIPUS = 'EBN' "
            "and F.AKTIV = 'I' and F.STORNOJEL = 'N' and (F.BIZONYLAT = :b or (F.ALAPBIZSZ = :b "
            "and F.HELYESBITO = 'H')) and S.ARUKOD = 'S001'",
            {{"b", invoice}}));
    }

    TestDatabase database{TestDatabase::Content::Demo};
    core::Td td, other;
    std::string invoice;
    std::mutex saying;
    std::vector<std::string> told, thrown;
};

TEST_F(TakeBackTest, TheSecondOfTwoWorkstationsReadsWhatTheFirstLeft) {
    const Case cases[] = {
        {"a credit note below a return stored at once",
         {true, 2},
         {false, 1},
         "A helyesbítés a(z) S001 cikkből 1.5 mennyiséget venne le, de a számlán a visszáruk "
         "után csak 0.5 maradt."},
        {"a return beyond a credit note stored at once",
         {false, 0.5},
         {true, 2},
         "A visszáruzandó mennyiség (2) nem lehet több az eredetiből még nem visszáruzott "
         "mennyiségnél (1)."},
        {"a credit note taking off exactly what a return left", {true, 1.25}, {false, 1.25}, ""},
        // The other's credit note was opened before the first one replaced the line: its
        // reversal would take the invoice's 2.5 out a second time.
        {"two credit notes of one line stored at once",
         {false, 2},
         {false, 1.5},
         "Ezt a sort már helyesbítette a(z) EBN "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredDocuments docs(td);
        EntryHeader header;
        header.customer = "V000001";
        header.date = day("03.02");
        invoice = docs.store(
            header, {{.article = "S001", .quantity = 2.5, .price = 4442.66, .discount = 15},
                     {.article = "K001", .quantity = 1.5, .price = 3302.29, .vatPercent = 5}});
        ASSERT_FALSE(invoice.empty());

        told.clear();
        thrown.clear();
        const core::MessageSinkInstallation sink([&](const std::string& text) {
            const std::lock_guard<std::mutex> hold(saying);
            told.push_back(text);
        });
        const core::ChoiceAskerInstallation asker(
            [&](const std::string& text, int, const core::TmsgButtons&) {
                return text.starts_with("Nyomtatjuk") ? 1 : 0;
            });
        const core::ExceptionReporterInstallation reporter(
            [&](const db::Dataset*, std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    const std::lock_guard<std::mutex> hold(saying);
                    told.push_back(std::string("error: ") + e.what());
                }
            });

        std::thread elsewhere;
        std::string second = "-";
        std::exception_ptr failure;
        std::promise<void> started;
        // The other workstation opens its document while the first one's store holds the
        // invoice, and stores it after.
        const std::string first = store(td, invoice, c.holding, [&] {
            elsewhere = std::thread([&] {
                bool opened = false;
                try {
                    second = store(other, invoice, c.elsewhere, {}, [&] {
                        opened = true;
                        started.set_value();
                    });
                } catch (...) {
                    failure = std::current_exception();
                }
                if (!opened) started.set_value();
            });
            started.get_future().wait();
        });
        ASSERT_TRUE(elsewhere.joinable());
        elsewhere.join();
        if (failure) std::rethrow_exception(failure);
        EXPECT_FALSE(first.empty()) << "the first workstation's step is stored";
        const std::string refusal = c.refusal;
        EXPECT_EQ(second.empty(), !refusal.empty()) << "the other workstation's step";
        if (!refusal.empty())
            EXPECT_TRUE(
                std::any_of(told.begin(), told.end(),
                            [&](const std::string& text) { return text.starts_with(refusal); }))
                << "told: " << ::testing::PrintToString(told)
                << " thrown: " << ::testing::PrintToString(thrown);
        EXPECT_LE(given(), sold() + 0.0005);
        EXPECT_NEAR(documents::LeftToTakeBack(
                        td, documents::TakeBackChainOf(td, "EBN", invoice, "VBN"), "S001", "1"),
                    sold() - given(), 0.0005);
    }
}

// A return made from the credit note itself shares the invoice's remainder: the invoice's
// returns count against it, and a cancelled one gives its goods back to it.
TEST_F(TakeBackTest, AReturnOfTheCreditNoteSharesTheInvoicesRemainder) {
    StoredDocuments docs(td);
    EntryHeader header;
    header.customer = "V000001";
    header.date = day("03.02");
    invoice = docs.store(header,
                         {{.article = "S001", .quantity = 2.5, .price = 4442.66, .discount = 15}});
    const core::MessageSinkInstallation sink(
        [&](const std::string& text) { told.push_back(text); });
    const core::ChoiceAskerInstallation asker(
        [](const std::string& text, int, const core::TmsgButtons&) {
            return text.starts_with("Nyomtatjuk") ? 1 : 0;
        });
    const std::string creditNote = store(td, invoice, {false, 2});
    ASSERT_FALSE(creditNote.empty());
    const std::string returned = store(td, invoice, {true, 2});
    ASSERT_FALSE(returned.empty());
    const auto giveBackFromCreditNote = [&] {
        try {
            return StoreReturnOfLines(td, "EBN", creditNote, "VNAGYKER", {{10, 0.5}}, day("12.12"));
        } catch (const std::runtime_error&) {
            return std::string();
        }
    };
    told.clear();
    EXPECT_EQ(giveBackFromCreditNote(), "");
    EXPECT_EQ(told, (std::vector<std::string>{
                        "A visszáruzandó mennyiség (1) nem lehet több az eredetiből még nem "
                        "visszáruzott mennyiségnél (0)."}));
    EXPECT_LE(given(), sold() + 0.0005);

    StoredDocuments(td).storno("VBN", returned);
    EXPECT_NE(giveBackFromCreditNote(), "");
    EXPECT_NEAR(documents::LeftToTakeBack(
                    td, documents::TakeBackChainOf(td, "EBN", creditNote, "VBN"), "S001", "1"),
                1.5, 0.0005);
}

// The messages a store shows collected, the print offer declined and every other question
// answered yes.
struct QuietStores {
    explicit QuietStores(std::vector<std::string>& told)
        : sink([&told](const std::string& text) { told.push_back(text); }),
          asker([](const std::string& text, int, const core::TmsgButtons&) {
              return text.starts_with("Nyomtatjuk") ? 1 : 0;
          }) {}
    const core::MessageSinkInstallation sink;
    const core::ChoiceAskerInstallation asker;
};

// The company sells at four forint decimals (its whole-forint setting changed): the line entry
// keeps a forint sale's list price, net price and amounts to the ten-thousandth.
void SellToFourForintDecimals(core::Td& td) {
    db::Statement s(td.db1, "update CEG set KEREKERTHUF = 4");
    s.execute();
    core::Td::ReopenQuery(td.q_ceg);
}

// A sale to Alfa on the date.
EntryHeader saleOf(const std::string& date) {
    EntryHeader header;
    header.customer = "V000001";
    header.date = date;
    return header;
}

// A line sold in a fraction comes back whole: 1.653 and 1.657 of B002 given back as the
// return's editor shows them (to the thousandth) are all of them, the second no longer refused
// as more than is left; "Mindent vissza!" gives back 0.6667 to its last fraction. Nothing is
// left to give back. A credit note lowering 1 000 S001 at 2.49 Ft (sold at four forint
// decimals) to 500 keeps the price of the 500 kept: it takes off 500 × 2.49 = 1 245 net,
// 1 581 gross at 27 %.
TEST_F(TakeBackTest, AFractionComesBackWholeAndAKeptQuantityKeepsItsPrice) {
    StoredDocuments docs(td);
    const EntryHeader header = saleOf(day("03.02"));
    const QuietStores quiet(told);
    const auto returnedOf = [&](const std::string& back) {
        return std::stod(FirstValue(td,
                                    "select sum(MENNYISEG) from FORGSOR where TIPUS = 'VBN' and "
                                    "BIZONYLAT = :b",
                                    {{"b", back}}));
    };
    const auto left = [&] {
        return documents::LeftToTakeBack(td, documents::TakeBackChainOf(td, "EBN", invoice, "VBN"),
                                         "B002", "1");
    };
    for (const double quantity : {1.653, 1.657, 0.6667}) {
        SCOPED_TRACE(quantity);
        invoice = docs.store(header, {{.article = "B002", .quantity = quantity, .price = 4000}});
        const std::string back = quantity == 0.6667
                                     ? docs.returnAll("EBN", invoice, day("03.03"))
                                     : StoreReturnOfLines(td, "EBN", invoice, "VNAGYKER",
                                                          {{10, quantity}}, day("03.03"));
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(returnedOf(back), quantity);
        EXPECT_EQ(left(), 0);
    }
    EXPECT_EQ(told, std::vector<std::string>{});

    SellToFourForintDecimals(td);
    invoice = docs.store(header, {{.article = "S001", .quantity = 1000, .price = 2.49}});
    const std::string credit = StoreCorrection(td, "EBN", invoice, 10, "500", day("03.04"));
    ASSERT_FALSE(credit.empty()) << testing::PrintToString(told);
    EXPECT_EQ(FirstValue(td,
                         "select cast(NETTOAR as numeric(9,2)) from FORGSOR where TIPUS = 'EBN' "
                         "and BIZONYLAT = :b and HELYESBITO = 'H'",
                         {{"b", credit}}),
              "2.49");
    EXPECT_NEAR(std::stod(FirstValue(td,
                                     "select sum(NETTO) from FORGSOR where TIPUS = 'EBN' and "
                                     "BIZONYLAT = :b",
                                     {{"b", credit}})),
                -1245, 1e-6);
    EXPECT_NEAR(std::stod(FirstValue(td,
                                     "select sum(BRUTTO) from FORGSOR where TIPUS = 'EBN' and "
                                     "BIZONYLAT = :b",
                                     {{"b", credit}})),
                -1581, 0.5);
}

// A return gives back the price the goods were sold at to the last decimal, though its editor
// shows prices at two: 10 S001 at 2.4937 Ft (2.49 shown; sold at four forint decimals), 4
// returned carry back the list price 2.4937 and its discount (none), not a list price of 2.49
// and a discount below nothing.
TEST_F(TakeBackTest, AReturnGivesBackThePriceSoldAtToTheLastDecimal) {
    SellToFourForintDecimals(td);
    StoredDocuments docs(td);
    const EntryHeader header = saleOf(day("03.02"));
    const QuietStores quiet(told);
    invoice = docs.store(header, {{.article = "S001", .quantity = 10, .price = 2.4937}});
    const std::string back =
        StoreReturnOfLines(td, "EBN", invoice, "VNAGYKER", {{10, 4}}, day("03.03"));
    ASSERT_FALSE(back.empty());
    const auto of = [&](const std::string& type, const std::string& number,
                        const std::string& column) {
        return std::stod(FirstValue(td,
                                    "select " + column +
                                        " from FORGSOR where TIPUS = :t and "
                                        "BIZONYLAT = :b and TETELSOR = 10",
                                    {{"t", type}, {"b", number}}));
    };
    EXPECT_NEAR(of("EBN", invoice, "INPUTAR"), 2.4937, 1e-9);
    for (const char* column : {"INPUTAR", "ENGEDMENY", "NETTOAR"})
        EXPECT_NEAR(of("VBN", back, column), of("EBN", invoice, column), 1e-9) << column;
    EXPECT_NEAR(of("VBN", back, "ENGERT"), 0, 1e-9);
    EXPECT_EQ(told, std::vector<std::string>{});
}

// Goods come back at the price of the line they are returned of: of 1 S001 at 10 000 and 1 at
// 100 on one invoice, the dear line is given back once; a second return of it is refused though
// one S001 is still to return, and the cheap line comes back at its own price.
TEST_F(TakeBackTest, ALineIsGivenBackNoMoreThanItSoldThoughItsArticleIsLeftOnAnother) {
    StoredDocuments docs(td);
    const QuietStores quiet(told);
    invoice = docs.store(saleOf(day("03.02")), {{.article = "S001", .quantity = 1, .price = 10000},
                                                {.article = "S001", .quantity = 1, .price = 100}});
    ASSERT_FALSE(
        StoreReturnOfLines(td, "EBN", invoice, "VNAGYKER", {{10, 1}}, day("03.03")).empty());
    EXPECT_THROW(StoreReturnOfLines(td, "EBN", invoice, "VNAGYKER", {{10, 1}}, day("03.04")),
                 std::runtime_error);
    const std::string cheap =
        StoreReturnOfLines(td, "EBN", invoice, "VNAGYKER", {{20, 1}}, day("03.05"));
    ASSERT_FALSE(cheap.empty());
    EXPECT_EQ(FirstValue(td,
                         "select sum(NETTO) from FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS "
                         "and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = S.VERZIO where F.TIPUS = "
                         "'VBN' and F.ALAPBIZSZ = :b and F.AKTIV = 'I'",
                         {{"b", invoice}}),
              "10100");
}

// A supplier's credit note on a receipt a freight was spread onto takes his goods off at his
// own price: the freight (2 300 over B002 and A001 by their value) is no part of his invoice nor
// of his credit note. Gamma's receipt of 2 B002 at 2 982.74 and 2 A001 at 2 817.08 (27 %) and
// 1.5 K001 at 3 302.29 (5 %); each credit note takes part of one line off. Its net, VAT and
// gross per rate are the supplier's price times the quantity taken off, whatever reads them;
// the quantity kept stays in stock at its cost, the freight's share included, as the receipt
// held it.
TEST_F(TakeBackTest, ASuppliersCreditNoteTakesOffHisOwnPriceNotTheCostSpreadOntoTheReceipt) {
    const struct {
        const char* name;
        int line;
        const char* kept;
        double takenOff, price, rate;
        const char* code;
    } cases[] = {
        {"half of B002 at 27 %", 10, "1", 1, 2982.74, 0.27, "27"},
        {"a third of K001 at 5 %", 30, "1", 0.5, 3302.29, 0.05, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredDocuments docs(td);
        const QuietStores quiet(told);
        EntryHeader header;
        header.type = "BBK";
        header.customer = "S000001";
        header.date = day("01.07");
        header.columns = {{"RAKTAR", "1"}, {"SZAMLASZAM", std::string("SZ-") + c.code}};
        const std::string receipt = docs.store(
            header, {{.article = "B002", .quantity = 2, .price = 2982.74},
                     {.article = "A001", .quantity = 2, .price = 2817.08},
                     {.article = "K001", .quantity = 1.5, .price = 3302.29, .vatPercent = 5}});
        ASSERT_FALSE(receipt.empty());
        ASSERT_EQ(SpreadReceiptCost(td, "BBK", receipt, day("02.03"), "SZK", "2300"), "");
        const auto lineValue = [&](const std::string& number, const std::string& column,
                                   const std::string& where) {
            return std::stod(FirstValue(td,
                                        "select " + column +
                                            " from FORGSOR where TIPUS = 'BBK' "
                                            "and BIZONYLAT = :b and " +
                                            where,
                                        {{"b", number}}));
        };
        const std::string ofLine = "TETELSOR = " + std::to_string(c.line);
        const double spread = lineValue(receipt, "PLUSKTG", ofLine);
        ASSERT_GT(spread, 0) << "the freight is spread onto the line";
        ASSERT_NEAR(lineValue(receipt, "NETTOAR", ofLine), c.price + spread, 1e-6);

        const std::string credit =
            StoreCorrection(td, "BBK", receipt, c.line, c.kept, day("06.05"));
        ASSERT_FALSE(credit.empty()) << ::testing::PrintToString(told);

        const double net = core::RoundDecimals(2, -c.takenOff * c.price);
        const double vat = core::RoundDecimals(2, net * c.rate);
        const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "BBK", credit, 1);
        ASSERT_EQ(amounts.rates.size(), 1u);
        EXPECT_EQ(amounts.rates[0].code, c.code);
        EXPECT_NEAR(amounts.rates[0].net, net, 0.005);
        EXPECT_NEAR(amounts.rates[0].vat, vat, 0.005);
        EXPECT_NEAR(amounts.rates[0].gross(), net + vat, 0.005);
        const auto headerValue = [&](const char* column) {
            return std::stod(FirstValue(td,
                                        std::string("select ") + column +
                                            " from FORGFEJ where TIPUS = 'BBK' and BIZONYLAT = "
                                            ":b and VERZIO = 1",
                                        {{"b", credit}}));
        };
        EXPECT_NEAR(headerValue("NETTOFT"), net, 0.005);
        EXPECT_NEAR(headerValue("BRUTTOFT"), core::RoundHalfAway(net + vat), 0.005);
        EXPECT_NEAR(headerValue("BRUTTO"), core::RoundHalfAway(net + vat), 0.005);
        // The kept quantity comes into stock at its cost as the receipt holds it.
        EXPECT_NEAR(lineValue(credit, "NETTOAR", "HELYESBITO = 'H'"), c.price + spread, 1e-6);
        EXPECT_NEAR(lineValue(credit, "MENNYISEG", "HELYESBITO = 'H'"), std::stod(c.kept), 1e-9);
    }
}

// A line corrected on a euro invoice is priced as the same line typed on an invoice: the list
// price typed to the thousandth is taken at the cents of the euro, the forint net price after
// the line's and the invoice's discount at the invoice's four-decimal rate is rounded to whole
// forints, and the line's amounts and the correction's forint totals follow from them. The
// invoice sells 5 A001 at 11.50 EUR less 5 % and the invoice's 3 %, at 390.6135; each correction
// keeps 3 at a price typed anew.
TEST_F(TakeBackTest, ACorrectedLineIsPricedAsTheEntryPricesItsTypedLine) {
    const struct {
        const char* listPrice;
        const char* discount;
        const char* quantity;
    } cases[] = {
        {"12.345", "7", "3"},     // half a cent up: 12.35
        {"10.994", "12.5", "3"},  // less than half a cent off: 10.99
        {"11.505", "0", "2"},     // no discount of the line, the invoice's still
    };
    // The euro's amounts to the cent on a customer's documents.
    db::Statement cents(td.db1, "update CEG set KEREKERTDEV = 2");
    cents.execute();
    core::Td::ReopenQuery(td.q_ceg);
    StoredDocuments docs(td);
    const QuietStores quiet(told);
    EntryHeader header = saleOf(day("03.02"));
    header.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "390.6135"}, {"ENGEDSZAZ2", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listPrice);
        invoice =
            docs.store(header, {{.article = "A001", .quantity = 5, .price = 11.5, .discount = 5}});
        const std::string credit = StoreRepricedCorrection(
            td, "EBN", invoice, 10, c.quantity, c.listPrice, c.discount, core::TodayText());
        ASSERT_FALSE(credit.empty()) << testing::PrintToString(told);
        const auto value = [&](const std::string& number, const std::string& column,
                               const std::string& where) {
            return std::stod(FirstValue(td,
                                        "select " + column +
                                            " from FORGSOR S where TIPUS = 'EBN' "
                                            "and BIZONYLAT = :b and " +
                                            where,
                                        {{"b", number}}));
        };
        const auto headerValue = [&](const std::string& number, const std::string& column) {
            return std::stod(FirstValue(
                td, "select " + column + " from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT = :b",
                {{"b", number}}));
        };

        // The same line typed on the invoice, priced by the entry's rule at its header's values.
        documents::HeaderPricing pricing;
        pricing.E2 = 3;
        pricing.R = 390.6135;
        pricing.K = static_cast<int>(headerValue(invoice, "KEREKNETTO"));
        pricing.currencyDecimals = static_cast<int>(headerValue(invoice, "KEREKINPUT"));
        ASSERT_EQ(pricing.currencyDecimals, 2);
        documents::LinePrices typed;
        typed.INPUTAR = std::stod(c.listPrice);
        typed.ENGEDMENY = std::stod(c.discount);
        typed.MENNYISEG = std::stod(c.quantity);
        typed.AFASZORZO = value(invoice, "AFASZORZO", "TETELSOR = 10");
        documents::PriceLine(typed, pricing, false);
        documents::ComputeLineAmounts(typed, pricing);

        const std::string replacement = "HELYESBITO = 'H' and MENNYISEG > 0";
        for (const auto& [column, expected] : {std::pair{"INPUTAR", typed.INPUTAR},
                                               {"ENGEDMENY", typed.ENGEDMENY},
                                               {"ENGERT", typed.ENGERT},
                                               {"NETTOAR", typed.NETTOAR},
                                               {"NETTO", typed.NETTO},
                                               {"AFA", typed.AFA},
                                               {"BRUTTO", typed.BRUTTO}})
            EXPECT_NEAR(value(credit, column, replacement), expected, 1e-9) << column;
        // The correction takes the invoice's line off and puts the typed one on.
        const double net = typed.NETTO - value(invoice, "NETTO", "TETELSOR = 10");
        const double gross = typed.BRUTTO - value(invoice, "BRUTTO", "TETELSOR = 10");
        EXPECT_NEAR(headerValue(credit, "NETTOFT"), net, 1e-9);
        EXPECT_NEAR(headerValue(credit, "BRUTTOFT"), gross, 1e-9);
    }
    EXPECT_EQ(told, std::vector<std::string>{});
}

// A line given back or corrected at the price it was sold at keeps one unit's discount, in the
// list price's currency, as the invoice's line holds it (the online-invoice file, the partner's
// line file and the line's own price worked again from it read it so): not the whole line's, nor
// a euro list price less a forint net price. A euro line at a four-decimal rate and a forint
// line of a fractional quantity, each given back and corrected in part.
TEST_F(TakeBackTest, ALineGivenBackOrCorrectedKeepsOneUnitsDiscount) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> columns;
        EntryLine line;
        double back;
    } cases[] = {
        {"euro", {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "390.6135"}, {"ENGEDSZAZ2", "3"}},
         {.article = "A001", .quantity = 5, .price = 11.5, .discount = 5}, 3},
        {"forint", {}, {.article = "S001", .quantity = 2.5, .price = 4442.66, .discount = 15}, 1.5},
    };
    StoredDocuments docs(td);
    const QuietStores quiet(told);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryHeader header = saleOf(day("03.02"));
        header.columns = c.columns;
        const auto discountOf = [&](const std::string& type, const std::string& number,
                                    const std::string& where) {
            return std::stod(FirstValue(td,
                                        "select ENGERT from FORGSOR where TIPUS = :t and "
                                        "BIZONYLAT = :b and " +
                                            where,
                                        {{"t", type}, {"b", number}}));
        };
        invoice = docs.store(header, {c.line});
        const double unit = discountOf("EBN", invoice, "TETELSOR = 10");
        ASSERT_GT(unit, 0);
        ASSERT_LT(unit, c.line.price);
        const std::string back =
            StoreReturnOfLines(td, "EBN", invoice, "VNAGYKER", {{10, c.back}}, day("03.03"));
        ASSERT_FALSE(back.empty());
        EXPECT_NEAR(discountOf("VBN", back, "TETELSOR = 10"), unit, 1e-9) << "given back";
        const std::string credit = StoreCorrection(td, "EBN", invoice, 10,
                                                   text::formatFloat("0.###", c.back),
                                                   core::TodayText());
        ASSERT_FALSE(credit.empty()) << testing::PrintToString(told);
        EXPECT_NEAR(discountOf("EBN", credit, "HELYESBITO = 'H' and MENNYISEG > 0"), unit, 1e-9)
            << "corrected";
    }
    EXPECT_EQ(told, std::vector<std::string>{});
}

}  // namespace
}  // namespace zerib::test
