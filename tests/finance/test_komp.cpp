#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
using test::FinDoc;
using test::FinItem;

namespace {

using Lines = std::vector<std::string>;

// Offsetting for the demo partner V000001: a customer invoice "EBN" (the partner owes) against
// a supplier invoice "BBK" (the company owes), both in forints.
class OffsettingTest : public test::FinanceFixture {
  protected:
    OffsettingTest() { yy = td.WorkingYear.substr(2, 2); }

    void invoice(const std::string& tipus, const std::string& number, double gross) {
        addDocument({.tipus = tipus,
                     .bizonylat = number,
                     .brutto = gross,
                     .bruttoert = gross,
                     .szamlaszam = number});
    }
    void workedExample() {
        invoice("EBN", "26E0001", 100000);
        invoice("BBK", "26B0001", 60000);
    }
    void bankPayment(const std::string& document, double amount) {
        addItem({.ptipus = "PB+",
                 .pbizonylat = "26BK001",
                 .fbizonylat = document,
                 .ertek = amount,
                 .bankkod = "1"});
    }
    std::vector<Aszamla> offered(OffsetSide side) {
        std::vector<Aszamla> docs;
        for (const auto& line : finance::OfferedDocuments(P, side, "V000001", ""))
            docs.push_back(line.Doc);
        return docs;
    }
    finance::OffsetHeader header(const std::string& number = "") {
        return {number, "2026.04.01", "V000001", "2026.05.01", "HUF"};
    }
    std::optional<finance::OffsetResult> store(const std::string& number = "",
                                               finance::OffsetCallbacks callbacks = {}) {
        return finance::StoreOffsetting(P, header(number), offered(OffsetSide::Debit),
                                        offered(OffsetSide::Credit), callbacks);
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
};

TEST_F(OffsettingTest, TheTickedDocumentsAreSettledByTheirOpenBalanceAndTheRestStaysOpen) {
    struct Case {
        const char* name;
        double ebn, bbk, paidOnEbn;
        Lines items;    // (number N filled in below)
        Lines balance;  // the balance document
    };
    // 100 000 - 60 000 = 40 000 owed by the partner; paid 30 000 already: 70 000 - 60 000.
    const std::string n = yy + "00001";
    const std::string ke = yy + "00001";
    const Case cases[] = {
        {"unpaid",
         100000,
         60000,
         0,
         {"KO+ " + n + " EBN 26E0001 100000 N 26E0001 sz. számla Kompenzációja ",
          "KO- " + n + " BBK 26B0001 60000 N 26B0001 sz. szállítói számla Kompenzációja "},
         {"KE+ " + ke + " 1 " + n + " 40000 40000 E N Alfa Építő Kft. " + n + " sz. Kompenzáció"}},
        {"partly paid",
         100000,
         60000,
         30000,
         {"KO+ " + n + " EBN 26E0001 70000 N 26E0001 sz. számla Kompenzációja ",
          "KO- " + n + " BBK 26B0001 60000 N 26B0001 sz. szállítói számla Kompenzációja "},
         {"KE+ " + ke + " 1 " + n + " 10000 10000 E N Alfa Építő Kft. " + n + " sz. Kompenzáció"}},
        {"company owes",
         50000,
         80000,
         0,
         {"KO+ " + n + " EBN 26E0001 50000 N 26E0001 sz. számla Kompenzációja ",
          "KO- " + n + " BBK 26B0001 80000 N 26B0001 sz. szállítói számla Kompenzációja "},
         {"KE- " + ke + " 1 " + n + " 30000 30000 E N Alfa Építő Kft. " + n + " sz. Kompenzáció"}},
        {"equal",
         60000,
         60000,
         0,
         {"KO+ " + n + " EBN 26E0001 60000 N 26E0001 sz. számla Kompenzációja ",
          "KO- " + n + " BBK 26B0001 60000 N 26B0001 sz. szállítói számla Kompenzációja "},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PENZUGY");
        exec("DELETE FROM FORGFEJ WHERE TIPUS IN ('EBN', 'BBK', 'KE+', 'KE-')");
        exec("DELETE FROM SORSZAM WHERE TRIM(FAJTA) IN ('KGEN', 'KE+', 'KE-')");
        invoice("EBN", "26E0001", c.ebn);
        invoice("BBK", "26B0001", c.bbk);
        if (c.paidOnEbn != 0) {
            bankPayment("26E0001", c.paidOnEbn);
            P.OpenBalance("EBN", "26E0001", true, false);
        }
        const auto result = store();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->Number, n);
        EXPECT_EQ(items(), c.items);
        EXPECT_EQ(balanceDocs(), c.balance);
        EXPECT_EQ(state("EBN", "26E0001"), "T");
        EXPECT_EQ(state("BBK", "26B0001"), "T");
        EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", "26E0001", false, false), 0);
        EXPECT_DOUBLE_EQ(P.OpenBalance("BBK", "26B0001", false, false), 0);
    }
}

TEST_F(OffsettingTest, TheListsOfferOpenDocumentsOfThePartnerOnTheirSide) {
    workedExample();
    bankPayment("26E0001", 30000);
    invoice("EBN", "26E0002", 5000);  // already settled: not offered
    exec("UPDATE FORGFEJ SET SZAMLAJEL = 'T' WHERE BIZONYLAT = '26E0002'");
    invoice("EBN", "26E0003", 7000);  // no AKTIV: on neither debit nor credit side
    invoice("BBK", "26B0003", 9000);  // no AKTIV: still on the credit side
    exec("UPDATE FORGFEJ SET AKTIV = NULL WHERE BIZONYLAT IN ('26E0003', '26B0003')");
    invoice("BBK", "26B0004", 4000);  // another currency
    exec("UPDATE FORGFEJ SET DEVIZANEM = 'EUR' WHERE BIZONYLAT = '26B0004'");
    const auto text = [this](OffsetSide side) {
        Lines out;
        for (const auto& line : finance::OfferedDocuments(P, side, " V000001 ", ""))
            out.push_back(line.Text);
        return out;
    };
    exec("UPDATE FORGFEJ SET SZAMLAKELT = '2026.03.05' WHERE TIPUS IN ('EBN', 'BBK')");
    EXPECT_EQ(text(OffsetSide::Debit), Lines{"26E0001 2026.03.05         70 000 HUF számla"});
    EXPECT_EQ(text(OffsetSide::Credit),
              (Lines{"26B0001 2026.03.05         60 000 HUF szállítói számla",
                     "26B0003 2026.03.05          9 000 HUF szállítói számla"}));
}

TEST_F(OffsettingTest, TheCheckCollectsEveryFailureInOrder) {
    workedExample();
    addItem({.ptipus = "KO+", .pbizonylat = "2600077", .fbizonylat = "26E0009", .ertek = 1});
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
    exec("DELETE FROM PENZUGY");
    exec("DELETE FROM FORGFEJ WHERE TIPUS LIKE 'KE%'");
    exec("UPDATE FORGFEJ SET SZAMLAJEL = 'E'");
    const Lines countersBefore = counters();
    ASSERT_EQ(countersBefore, (Lines{"KE+ 1", "KGEN 1"}));
    ddl("CREATE EXCEPTION E_TEST_KOMP 'refused'");
    ddl("CREATE TRIGGER T_TEST_KOMP FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.FTIPUS = "
        "'BBK') THEN EXCEPTION E_TEST_KOMP; END");
    bool asked = false;
    EXPECT_FALSE(store("", {[&] { return asked = true; }, {}}).has_value());
    EXPECT_FALSE(asked);
    EXPECT_EQ(items(), Lines{});
    EXPECT_EQ(balanceDocs(), Lines{});
    EXPECT_EQ(state("EBN", "26E0001"), "E");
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
    EXPECT_EQ(letter, (Lines{"26B0001 -60000", "26E0001 100000"}));
    EXPECT_EQ(seen, (Lines{"0", "0"}));
}

// The storno of the partly paid example: the bank item still pays the EBN.
class OffsettingStornoTest : public OffsettingTest {
  protected:
    void SetUp() override {
        workedExample();
        bankPayment("26E0001", 30000);
        P.OpenBalance("EBN", "26E0001", true, false);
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
    EXPECT_EQ(listed(), (Lines{"26B0001", "26E0001"}));
    ASSERT_TRUE(finance::StornoOffsetting(P, number));
    EXPECT_EQ(state("EBN", "26E0001"), "R");
    EXPECT_EQ(state("BBK", "26B0001"), "E");
    EXPECT_EQ(balanceDocs().at(0).substr(0, 3), "KE+");
    EXPECT_NE(balanceDocs().at(0).find(" 10000 10000 E X "), std::string::npos);
    EXPECT_EQ(listed(), Lines{});
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", "26E0001", false, false), 70000);
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE PTIPUS = 'PB+' AND STORNOJEL = 'N'"),
              Lines{"1"});
    // The letter of a cancelled offsetting still lists its items.
    EXPECT_EQ(finance::LetterItems(td, number).size(), 2u);
}

TEST_F(OffsettingStornoTest, AFailureOnTheSecondDocumentLeavesTheOffsettingAsItWas) {
    const Lines before = items(), balanceBefore = balanceDocs();
    ddl("CREATE EXCEPTION E_TEST_STORNO 'refused'");
    ddl("CREATE TRIGGER T_TEST_STORNO FOR FORGFEJ BEFORE UPDATE AS BEGIN IF (NEW.BIZONYLAT = "
        "'26E0001' AND NEW.SZAMLAJEL <> OLD.SZAMLAJEL) THEN EXCEPTION E_TEST_STORNO; END");
    EXPECT_FALSE(finance::StornoOffsetting(P, number));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(items(), before);
    EXPECT_EQ(balanceDocs(), balanceBefore);
    EXPECT_EQ(state("EBN", "26E0001"), "T");
    EXPECT_EQ(state("BBK", "26B0001"), "T");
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
