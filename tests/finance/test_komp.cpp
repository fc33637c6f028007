#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/komp.h"
#include "finance/komplevel.h"
#include "financefixture.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

using namespace zerib;
using finance::Aszamla;
using finance::OffsetSide;

namespace {

using Lines = std::vector<std::string>;

// Offsetting for the demo partner V000001: a customer invoice "EBN" (the partner owes) against
// a supplier invoice "BBK" (the company owes), both in forints, stored by the entry store on
// 2026.03.05.
class OffsettingTest : public test::FinanceFixture {
  protected:
    OffsettingTest() { yy = td.WorkingYear.substr(2, 2); }

    // The stored invoice's number; a supplier invoice gets the supplier's number "SZ<n>".
    std::string invoice(const std::string& tipus, double gross, const std::string& currency = "HUF") {
        StoredDoc doc{.type = tipus, .gross = gross, .currency = currency};
        if (tipus.starts_with("BB")) doc.supplierNumber = "SZ" + std::to_string(++supplierInvoices);
        if (currency != "HUF") doc.rate = 400;
        return storeDocument(doc);
    }
    // ebn of 100 000 against bbk of 60 000.
    void workedExample() {
        ebn = invoice("EBN", 100000);
        bbk = invoice("BBK", 60000);
    }
    void bankPayment(const std::string& document, double amount) {
        payBank("EBN", document, amount, "2026.03.10", "26BK001");
    }
    // The partner's documents offered on the side by the finance module given; only those
    // numbered in only when it is not empty.
    static std::vector<Aszamla> offeredBy(finance::TP& p, OffsetSide side,
                                          const std::set<std::string>& only = {}) {
        std::vector<Aszamla> docs;
        for (const auto& line : finance::OfferedDocuments(p, side, "V000001", ""))
            if (only.empty() || only.count(line.Doc.Bizonylat)) docs.push_back(line.Doc);
        return docs;
    }
    std::vector<Aszamla> offered(OffsetSide side) { return offeredBy(P, side); }
    // Another workstation, which gives up soon on a row this one holds.
    std::unique_ptr<core::Td> impatientWorkstation() {
        std::unique_ptr<core::Td> other = anotherWorkstation();
        db::ConnectionSettings settings = other->db1.settings();
        settings.lockTimeoutSeconds = 1;
        other->db1.setSettings(settings);
        return other;
    }
    finance::OffsetHeader header(const std::string& number = "") {
        return {number, "2026.04.01", "V000001", "2026.05.01", "HUF"};
    }
    // Every offered document ticked; with onlyThePair only ebn and bbk (a balance document an
    // earlier offsetting left is offered too).
    std::optional<finance::OffsetResult> store(const std::string& number = "",
                                               finance::OffsetCallbacks callbacks = {},
                                               bool onlyThePair = false) {
        const auto ticked = [&](OffsetSide side) {
            std::vector<Aszamla> docs;
            for (const Aszamla& d : offered(side))
                if (!onlyThePair || d.Bizonylat == ebn || d.Bizonylat == bbk) docs.push_back(d);
            return docs;
        };
        return finance::StoreOffsetting(P, header(number), ticked(OffsetSide::Debit),
                                        ticked(OffsetSide::Credit), callbacks);
    }
    Lines items() {
        return column(
            "SELECT PTIPUS || ' ' || PBIZONYLAT || ' ' || FTIPUS || ' ' || FBIZONYLAT || ' ' || "
            "CAST(ERTEK AS INTEGER) || ' ' || STORNOJEL || ' ' || SZOVEG FROM PENZUGY WHERE "
            "PTIPUS LIKE 'KO%' ORDER BY FTIPUS DESC");
    }
    Lines balanceDocs() {
        return column(
            "SELECT TIPUS || ' ' || BIZONYLAT || ' ' || VERZIO || ' ' || SZAMLASZAM || ' ' || "
            "CAST(BRUTTOERT AS INTEGER) || ' ' || CAST(BRUTTO AS INTEGER) || ' ' || SZAMLAJEL || "
            "' ' || STORNOJEL || ' ' || UGYFELNEV || ' ' || KOMMENT FROM FORGFEJ WHERE TIPUS LIKE "
            "'KE%'");
    }
    std::string state(const std::string& tipus, const std::string& number) {
        return column("SELECT SZAMLAJEL FROM FORGFEJ WHERE TIPUS = '" + tipus +
                      "' AND BIZONYLAT = '" + number + "'")
            .at(0);
    }
    Lines counters() {
        return column(
            "SELECT TRIM(FAJTA) || ' ' || UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) IN ('KGEN', "
            "'KE+', 'KE-') ORDER BY FAJTA");
    }

    std::string yy;
    std::string ebn, bbk;
    int supplierInvoices = 0;
};

TEST_F(OffsettingTest, TheTickedDocumentsAreSettledByTheirOpenBalanceAndTheRestStaysOpen) {
    struct Case {
        const char* name;
        double ebn, bbk, paidOnEbn;
        double settledEbn, settledBbk;  // the items' amounts
        const char* balance;            // the balance document's type and amount
        const char* mark = "E";         // the balance document's payment mark
    };
    // 100 000 - 60 000 = 40 000 owed by the partner; paid 30 000 already: 70 000 - 60 000.
    const Case cases[] = {
        {"unpaid", 100000, 60000, 0, 100000, 60000, "KE+ 40000"},
        {"partly paid", 100000, 60000, 30000, 70000, 60000, "KE+ 10000"},
        {"company owes", 50000, 80000, 0, 50000, 80000, "KE- 30000"},
        {"equal", 60000, 60000, 0, 60000, 60000, ""},
        // 3 forints are within the settling tolerance: the balance is born settled.
        {"within the tolerance", 60003, 60000, 0, 60003, 60000, "KE+ 3", "T"},
    };
    int offsettings = 0;
    std::map<std::string, int> balances;  // each kind of balance document has its counter
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines itemsBefore = items(), balanceBefore = balanceDocs();
        ebn = invoice("EBN", c.ebn);
        bbk = invoice("BBK", c.bbk);
        if (c.paidOnEbn != 0) bankPayment(ebn, c.paidOnEbn);
        const auto result = store("", {}, true);
        ASSERT_TRUE(result.has_value());
        const std::string n = yy + "0000" + std::to_string(++offsettings);
        EXPECT_EQ(result->Number, n);
        const std::string ebnNumber = invoiceNumberOf("EBN", ebn);
        const std::string bbkNumber = invoiceNumberOf("BBK", bbk);
        Lines expectedItems = itemsBefore;
        expectedItems.push_back("KO+ " + n + " EBN " + ebn + " " +
                                std::to_string(int(c.settledEbn)) + " N " + ebnNumber +
                                " sz. számla Kompenzációja ");
        expectedItems.push_back("KO- " + n + " BBK " + bbk + " " +
                                std::to_string(int(c.settledBbk)) + " N " + bbkNumber +
                                " sz. szállítói számla Kompenzációja ");
        Lines got = items();
        std::sort(got.begin(), got.end());
        std::sort(expectedItems.begin(), expectedItems.end());
        EXPECT_EQ(got, expectedItems);
        Lines expectedBalance = balanceBefore;
        if (*c.balance) {
            const std::string kind(c.balance, 3);
            const std::string amount(c.balance + 4);
            expectedBalance.push_back(kind + " " + yy + "0000" + std::to_string(++balances[kind]) +
                                      " 1 " + n + " " + amount + " " + amount + " " + c.mark +
                                      " N Alfa Építő Kft. " + n + " sz. Kompenzáció");
        }
        Lines gotBalance = balanceDocs();
        std::sort(gotBalance.begin(), gotBalance.end());
        std::sort(expectedBalance.begin(), expectedBalance.end());
        EXPECT_EQ(gotBalance, expectedBalance);
        EXPECT_EQ(state("EBN", ebn), "T");
        EXPECT_EQ(state("BBK", bbk), "T");
        EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", ebn, false, false), 0);
        EXPECT_DOUBLE_EQ(P.OpenBalance("BBK", bbk, false, false), 0);
    }
}

// The balance document states its gross in forints too, at the rate of the side it is left of
// (its documents' rates weighted by what each was offset by), so that every reader summing
// forints (the credit limits, the debt panel) reads what the partner still owes. A database
// whose balance documents were stored without a rate gets it at the next connect.
TEST_F(OffsettingTest, TheBalanceDocumentIsWorthItsSidesRateInForints) {
    struct Doc {
        const char* type;
        double gross, rate;
    };
    struct Case {
        const char* name;
        const char* currency;
        std::vector<Doc> debit, credit;
        const char* balance;  // type, rate, gross in the currency and in forints
    };
    const Case cases[] = {
        {"the invoice's rate", "EUR", {{"EBD", 100.37, 400.1234}}, {{"BBD", 60.12, 380.5}},
         "KE+ 400.1234 40.25 16105"},
        {"the supplier invoice's rate", "EUR", {{"EBD", 50, 400}}, {{"BBD", 80.5, 390.5678}},
         "KE- 390.5678 30.5 11912"},
        {"two invoices weighted", "EUR", {{"EBD", 100, 400}, {"EBD", 50, 410}},
         {{"BBD", 60, 380}}, "KE+ 403.3333 90 36300"},
        {"forints", "HUF", {{"EBN", 100000, 1}}, {{"BBK", 60000, 1}}, "KE+ 1 40000 40000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> mine;
        const auto store = [&](const Doc& d) {
            StoredDoc doc{.type = d.type, .gross = d.gross, .currency = c.currency,
                          .rate = d.rate};
            if (std::string(d.type).starts_with("BB"))
                doc.supplierNumber = "SZ" + std::to_string(++supplierInvoices);
            mine.push_back(storeDocument(doc));
        };
        for (const Doc& d : c.debit) store(d);
        for (const Doc& d : c.credit) store(d);
        finance::OffsetHeader h = header();
        h.Devizanem = c.currency;
        const auto ticked = [&](OffsetSide side) {
            std::vector<Aszamla> docs;
            for (const auto& line : finance::OfferedDocuments(P, side, "V000001", c.currency))
                if (std::find(mine.begin(), mine.end(), line.Doc.Bizonylat) != mine.end())
                    docs.push_back(line.Doc);
            return docs;
        };
        const auto result = finance::StoreOffsetting(P, h, ticked(OffsetSide::Debit),
                                                     ticked(OffsetSide::Credit), {});
        ASSERT_TRUE(result.has_value());
        const auto balance = [&] {
            return column("SELECT TRIM(TIPUS) || ' ' || ARFOLYAM || ' ' || BRUTTOERT || ' ' || "
                          "COALESCE(BRUTTOFT, -1) FROM FORGFEJ WHERE TIPUS = '" +
                          result->BalanceType + "' AND BIZONYLAT = '" +
                          result->BalanceBizonylat + "'")
                .at(0);
        };
        const auto formatted = [](std::string row) {
            // DOUBLE PRECISION cast to text: 4.001234000000000e+02 and the like.
            std::istringstream in(row);
            std::string type, out;
            in >> type;
            out = type;
            for (std::string v; in >> v;) {
                std::ostringstream n;
                n << std::setprecision(10) << std::stod(v);
                out += " " + n.str();
            }
            return out;
        };
        EXPECT_EQ(formatted(balance()), c.balance);
        const double forints = std::stod(std::string(c.balance).substr(
            std::string(c.balance).rfind(' ') + 1));
        EXPECT_DOUBLE_EQ(P.OpenBalance(result->BalanceType, result->BalanceBizonylat, false, true),
                         forints);
        // As an older store left it: no routine of today writes a balance document so.
        exec("UPDATE FORGFEJ SET ARFOLYAM = 0, BRUTTOFT = NULL WHERE TIPUS = '" +
             result->BalanceType + "' AND BIZONYLAT = '" + result->BalanceBizonylat + "'");
        EXPECT_DOUBLE_EQ(P.OpenBalance(result->BalanceType, result->BalanceBizonylat, false, true),
                         std::string(c.currency) == "HUF" ? forints : 0);
        td.db1.reconnect();
        EXPECT_EQ(formatted(balance()), c.balance);
    }
}

TEST_F(OffsettingTest, TheListsOfferOpenDocumentsOfThePartnerOnTheirSide) {
    workedExample();
    bankPayment(ebn, 30000);
    const std::string settled = invoice("EBN", 5000);  // paid in full: not offered
    bankPayment(settled, 5000);
    const std::string inactiveEbn = invoice("EBN", 7000);  // no AKTIV: on neither side
    const std::string inactiveBbk = invoice("BBK", 9000);  // no AKTIV: still on the credit side
    // Old data: headers written before AKTIV was kept; no store leaves it empty.
    exec("UPDATE FORGFEJ SET AKTIV = NULL WHERE (TIPUS = 'EBN' AND BIZONYLAT = '" + inactiveEbn +
         "') OR (TIPUS = 'BBK' AND BIZONYLAT = '" + inactiveBbk + "')");
    invoice("BBD", 40, "EUR");  // another currency
    const auto text = [this](OffsetSide side) {
        Lines out;
        for (const auto& line : finance::OfferedDocuments(P, side, " V000001 ", ""))
            out.push_back(line.Text);
        return out;
    };
    EXPECT_EQ(text(OffsetSide::Debit),
              Lines{invoiceNumberOf("EBN", ebn) + " 2026.03.05         70 000 HUF számla"});
    EXPECT_EQ(text(OffsetSide::Credit),
              (Lines{"SZ1 2026.03.05         60 000 HUF szállítói számla",
                     "SZ2 2026.03.05          9 000 HUF szállítói számla"}));
}

TEST_F(OffsettingTest, TheCheckCollectsEveryFailureInOrder) {
    workedExample();
    ASSERT_TRUE(store("2600077").has_value());
    struct Case {
        finance::OffsetHeader header;
        bool filled;
        double debit, credit;
        std::string expected;
    };
    const Case cases[] = {
        {{"", "2026.04.01", "V000001", "2026.05.01", "HUF"}, true, 100000, 60000, ""},
        {{"2600078", "2026.04.01", "V000001", "2026.05.01", "HUF"}, true, 1, 1, ""},
        {{" 2600077 ", "2026.13.01", "", "x", "HUF"},
         false,
         0,
         0,
         "Már van ilyen számlaszám: 2600077\nHibás teljesítés kelte: 2026.13.01\n"
         "Hibás fizetési határidő: x\nAz ugyfél kódja nincs megadva\nNincsenek kijelölt "
         "számlák\nA tartozik oldalon 0 érték van kijelolve\nA követel oldalon 0 érték van "
         "kijelolve\n"},
        {{"", "2026.04.01", "V000001", "2026.05.01", "HUF"},
         true,
         0,
         5,
         "A tartozik oldalon 0 érték van kijelolve\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(finance::CheckOffsetting(P, c.header, c.filled, c.debit, c.credit), c.expected);
}

TEST_F(OffsettingTest, ATypedNumberIsUsedUnchangedAndDrawsNoCounter) {
    workedExample();
    const auto result = store(" 2600078 ");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Number, "2600078");
    EXPECT_EQ(counters(), Lines{"KE+ 1"});
    EXPECT_TRUE(P.HasAccountTransfer("2600078"));
}

TEST_F(OffsettingTest, AFailureAfterTheFirstItemLeavesNothingBehind) {
    workedExample();
    store();  // the first offsetting draws the counters once
    workedExample();
    const Lines countersBefore = counters(), itemsBefore = items(),
                balanceBefore = balanceDocs();
    ASSERT_EQ(countersBefore, (Lines{"KE+ 1", "KGEN 1"}));
    ddl("CREATE EXCEPTION E_TEST_KOMP 'refused'");
    ddl("CREATE TRIGGER T_TEST_KOMP FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.FTIPUS = "
        "'BBK') THEN EXCEPTION E_TEST_KOMP; END");
    bool asked = false;
    EXPECT_FALSE(store("", {[&] { return asked = true; }, {}}).has_value());
    EXPECT_FALSE(asked);
    EXPECT_EQ(items(), itemsBefore);
    EXPECT_EQ(balanceDocs(), balanceBefore);
    EXPECT_EQ(state("EBN", ebn), "");
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", ebn, false, false), 100000);
    EXPECT_EQ(counters(), countersBefore);
}

TEST_F(OffsettingTest, WhileTheLetterIsShownNoOtherConnectionSeesTheOffsetting) {
    workedExample();
    auto other = database.connect("other");
    Lines seen, letter;
    finance::OffsetCallbacks callbacks{
        [] { return true; },
        [&](const std::string& number) {
            for (const auto& item : finance::LetterItems(td, number))
                letter.push_back(item.Szamlaszam + " " + std::to_string(int(item.Egyenleg)));
            db::Statement s(*other,
                            "SELECT COUNT(*) FROM PENZUGY WHERE PTIPUS LIKE 'KO%' UNION ALL SELECT "
                            "COUNT(*) FROM FORGFEJ WHERE TIPUS LIKE 'KE%' OR SZAMLAJEL = 'T'");
            s.open();
            while (s.fetch()) seen.push_back(s.value(0).asString());
        }};
    ASSERT_TRUE(store("", callbacks).has_value());
    EXPECT_EQ(letter, (Lines{invoiceNumberOf("EBN", ebn) + " 100000",
                             invoiceNumberOf("BBK", bbk) + " -60000"}));
    EXPECT_EQ(seen, (Lines{"0", "0"}));
}

// Two workstations settling one invoice. While this one's offsetting is open (its letter being
// asked), the other offsets the same documents or pays the invoice from the bank: it waits on
// the invoice held by the offsetting and gives up at its lock timeout. Its lists, read before
// this one committed, still offer the invoice open; offset after the commit they are refused on
// reading the open amount again under lock. The invoice is settled once.
TEST_F(OffsettingTest, AnotherWorkstationDoesNotSettleTheInvoiceAgain) {
    workedExample();
    const std::unique_ptr<core::Td> other = impatientWorkstation();
    finance::TP otherP{*other};
    const auto offeredThere = [&](OffsetSide side) { return offeredBy(otherP, side); };
    std::vector<Aszamla> staleDebit, staleCredit;
    bool offsetThere = true, paidThere = true;
    finance::OffsetCallbacks callbacks{
        [&] {
            staleDebit = offeredThere(OffsetSide::Debit);
            staleCredit = offeredThere(OffsetSide::Credit);
            // A typed number: the other draws no counter while this one holds it.
            offsetThere =
                finance::StoreOffsetting(otherP, header("2600099"), staleDebit, staleCredit, {})
                    .has_value();
            try {
                finance::StoreBankItem(otherP,
                                       bankEntry("EBN", ebn, 100000, "2026.04.01", "26BK002"),
                                       std::nullopt);
            } catch (const std::exception&) {
                paidThere = false;
            }
            return false;
        },
        {}};
    ASSERT_TRUE(store("", callbacks).has_value());
    EXPECT_FALSE(offsetThere);
    EXPECT_FALSE(paidThere);
    // Read while this one's offsetting was not yet committed: the invoice open in full.
    ASSERT_EQ(staleDebit.size(), 1u);
    EXPECT_DOUBLE_EQ(staleDebit[0].Brutto, 100000);
    std::string refusal;
    EXPECT_FALSE(
        finance::StoreOffsetting(otherP, header("2600099"), staleDebit, staleCredit, {}, &refusal)
            .has_value());
    EXPECT_EQ(refusal, "A bizonylat nyitott összege megváltozott: EBN " + ebn);

    EXPECT_EQ(items().size(), 2u);
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE PTIPUS NOT LIKE 'KO%'"), Lines{"0"});
    EXPECT_EQ(balanceDocs().size(), 1u);
    EXPECT_EQ(counters(), (Lines{"KE+ 1", "KGEN 1"}));
    for (const auto& [tipus, number] : {std::pair{"EBN", ebn}, std::pair{"BBK", bbk}}) {
        EXPECT_DOUBLE_EQ(P.OpenBalance(tipus, number, false, false), 0) << number;
        EXPECT_EQ(state(tipus, number), "T") << number;
    }
}

// Two workstations typing one offsetting number. While this one's offsetting is open, the
// other's check passes (the number is not committed yet) and it offsets two other documents of
// the partner under the same number: it waits for this one and gives up at its lock timeout.
// After the commit the number is refused inside the other's store. A number the counter would
// give that an earlier offsetting was typed with is passed over.
TEST_F(OffsettingTest, ATypedNumberIsUsedByOneOffsettingOnly) {
    workedExample();
    const std::string ebn2 = invoice("EBN", 2500.5), bbk2 = invoice("BBK", 2500.5);
    const std::unique_ptr<core::Td> other = impatientWorkstation();
    finance::TP otherP{*other};
    // The other pair balances to nothing: the other's store needs no counter.
    const auto otherPair = [&](OffsetSide side) { return offeredBy(otherP, side, {ebn2, bbk2}); };
    const std::string number = yy + "00001";
    std::string checkThere = "not run";
    bool offsetThere = true;
    finance::OffsetCallbacks callbacks{[&] {
                                           checkThere = finance::CheckOffsetting(
                                               otherP, header(number), true, 2501, 2501);
                                           offsetThere = finance::StoreOffsetting(
                                                             otherP, header(number),
                                                             otherPair(OffsetSide::Debit),
                                                             otherPair(OffsetSide::Credit), {})
                                                             .has_value();
                                           return false;
                                       },
                                       {}};
    ASSERT_TRUE(store(number, callbacks, true).has_value());
    EXPECT_EQ(checkThere, "");
    EXPECT_FALSE(offsetThere);
    std::string refusal;
    EXPECT_FALSE(finance::StoreOffsetting(otherP, header(number), otherPair(OffsetSide::Debit),
                                          otherPair(OffsetSide::Credit), {}, &refusal)
                     .has_value());
    EXPECT_EQ(refusal, "Már van ilyen számlaszám: " + number);
    EXPECT_EQ(column("SELECT FTIPUS || ' ' || FBIZONYLAT FROM PENZUGY WHERE PBIZONYLAT = '" +
                     number + "' ORDER BY FTIPUS DESC"),
              (Lines{"EBN " + ebn, "BBK " + bbk}));
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", ebn2, false, false), 2501);

    // Drawn now, the counter's first number is the typed one: the next is used.
    const auto drawn = finance::StoreOffsetting(P, header(), otherPair(OffsetSide::Debit),
                                                otherPair(OffsetSide::Credit), {});
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->Number, yy + "00002");
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE PBIZONYLAT = '" + number + "'"),
              Lines{"2"});
}

// The storno of the partly paid example: the bank item still pays the EBN.
class OffsettingStornoTest : public OffsettingTest {
  protected:
    void SetUp() override {
        workedExample();
        bankPayment(ebn, 30000);
        ASSERT_TRUE(store().has_value());
        number = yy + "00001";
    }
    Lines listed() {
        db::Query q(td.db1, "q_komp");
        finance::OpenOffsettingList(q, "2026.01.01");
        Lines out;
        for (; !q.Eof(); q.Next()) out.push_back(q.FieldByName("SZAMLASZAM").AsString());
        return out;
    }
    std::string number;
};

TEST_F(OffsettingStornoTest, TheSettledDocumentsGetTheStateOfWhatStillPaysThem) {
    EXPECT_EQ(listed(), (Lines{invoiceNumberOf("EBN", ebn), invoiceNumberOf("BBK", bbk)}));
    ASSERT_TRUE(finance::StornoOffsetting(P, number));
    EXPECT_EQ(state("EBN", ebn), "R");
    EXPECT_EQ(state("BBK", bbk), "E");
    EXPECT_EQ(balanceDocs().at(0).substr(0, 3), "KE+");
    EXPECT_NE(balanceDocs().at(0).find(" 10000 10000 E X "), std::string::npos);
    EXPECT_EQ(listed(), Lines{});
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", ebn, false, false), 70000);
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE PTIPUS = 'PB+' AND STORNOJEL = 'N'"),
              Lines{"1"});
    // The letter of a cancelled offsetting still lists its items.
    EXPECT_EQ(finance::LetterItems(td, number).size(), 2u);
}

// The balance document the partner paid before the offsetting was cancelled: the storno cancels
// it, and what was paid on it is owed back to him, not marked settled and so left out of every
// list of what is owed.
TEST_F(OffsettingStornoTest, APaidBalanceDocumentOwesBackWhatWasPaidOnIt) {
    const std::string ke = column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'KE+'").at(0);
    payBank("KE+", ke, 10000, "2026.04.10", "26BK003");
    ASSERT_EQ(state("KE+", ke), "T");
    ASSERT_TRUE(finance::StornoOffsetting(P, number));
    EXPECT_DOUBLE_EQ(P.OpenBalance("KE+", ke, false, false), -10000);
    EXPECT_EQ(state("KE+", ke), "R");
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", ebn, false, false), 70000);
    // Owed to the partner: a next offsetting offers it on his side.
    std::vector<std::string> credit;
    for (const Aszamla& d : offered(OffsetSide::Credit))
        credit.push_back(d.Tipus + " " + std::to_string(static_cast<int>(d.Brutto)));
    EXPECT_EQ(credit, (Lines{"BBK 60000", "KE+ 10000"}));
}

TEST_F(OffsettingStornoTest, AFailureOnTheSecondDocumentLeavesTheOffsettingAsItWas) {
    const Lines before = items(), balanceBefore = balanceDocs();
    ddl("CREATE EXCEPTION E_TEST_STORNO 'refused'");
    ddl("CREATE TRIGGER T_TEST_STORNO FOR FORGFEJ BEFORE UPDATE AS BEGIN IF (NEW.BIZONYLAT = "
        "'" + ebn + "' AND NEW.SZAMLAJEL <> OLD.SZAMLAJEL) THEN EXCEPTION E_TEST_STORNO; END");
    EXPECT_FALSE(finance::StornoOffsetting(P, number));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(items(), before);
    EXPECT_EQ(balanceDocs(), balanceBefore);
    EXPECT_EQ(state("EBN", ebn), "T");
    EXPECT_EQ(state("BBK", bbk), "T");
    EXPECT_EQ(listed().size(), 2u);
}

TEST(OffsettingLetter, ThePaymentSentenceNamesWhoPays) {
    struct Case {
        double sum;
        const char* sumText;
        const char* payer;
    };
    const Case cases[] = {
        {40000, "40 000", "Partner"}, {0, "0", "Partner"}, {-30000.5, "-30 000.5", "Saját"}};
    for (const Case& c : cases) {
        const std::string text = finance::LetterSumText(c.sum);
        EXPECT_EQ(text, c.sumText);
        EXPECT_EQ(finance::PaymentSentence(text, "Partner", "Saját"),
                  std::string(c.payer) + " Utalja át partnere részére a megfelelő összeget.");
    }
}

}  // namespace
