#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "basedocfixture.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "documents/ui/bizfelfm.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// What an opening from base documents copies, and what it locks and gives back.
class BaseDocOpeningTest : public test::BaseDocFixture {
  protected:
    // An entry that opens all the same is closed unstored once the timer fires. The timer goes
    // with the test, so when no entry opens it does not close the next test's.
    static void closeAnEntryThatOpens(QTimer& closer) {
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* entry = qobject_cast<Tbizfelfm*>(QApplication::activeModalWidget()))
                entry->close();
        });
        closer.start(0);
    }
};

// A note of 10 A001 and 5 B001; two returns against it, the second in its second version
// (its first was superseded before): 3 A001 back, and all of B001.
class ReturnedNoteTest : public test::BaseDocFixture {
  protected:
    ReturnedNoteTest() {
        header("EBS", "SZ1");
        line("EBS", "SZ1", 1, 10, "A001", 10);
        line("EBS", "SZ1", 1, 20, "B001", 5);
        header("VBS", "VR1", 1, "I", "ALAPBIZSZ", "'SZ1'");
        line("VBS", "VR1", 1, 10, "A001", 3);
        header("VBS", "VR2", 1, "N", "ALAPBIZSZ", "'SZ1'");
        line("VBS", "VR2", 1, 20, "B001", 2, 1000, "N");
        header("VBS", "VR2", 2, "I", "ALAPBIZSZ", "'SZ1'");
        line("VBS", "VR2", 2, 20, "B001", 5);
    }
};

}  // namespace

TEST_F(ReturnedNoteTest, TheInvoiceTakesOffEachReturnAtItsOwnVersionAndLeavingGivesAllBack) {
    // The return charges a handling cost; the note carries freight.
    td.HandlingCostArticle = "K001";
    exec(
        "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, FAKTOR, "
        "ARFOLYAM, AFAKULCS, AFASZORZO) values ('VBS', 'VR1', 1, 'KEZ', 300, 300, 10, 1, 1, "
        "'27', 0.27)");
    exec(
        "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, AFASZORZO) values "
        "('EBS', 'SZ1', 1, 'FUV', 1000, 1, 0.27)");
    const Lines stock{onHand("A001"), onHand("B001")};
    openFrom(
        "EBN", "VNAGYKER", "EBS", "SZ1",
        [&](Tbizfelfm& form) {
            // 3 of 10 came back; every B001 came back, so it is not invoiced.
            EXPECT_EQ(draftLines(), (Lines{"10 A001 7", "20 K001 1"}));
            EXPECT_EQ(column("select ARUNEV || '|' || ARUNEV2 || '|' || cast(NETTOAR as integer) "
                             "|| ' ' || EREDET_BIZ from FORGSOR where BIZONYLAT = '" +
                             form.TempDocNumber + "' and TETELSOR = 20"),
                      Lines{"Kezelési ktg.VBS: VR1|10 %|300 VR1"});
            EXPECT_EQ(
                column("select KOD from FORGVEG where BIZONYLAT = '" + form.TempDocNumber + "'"),
                Lines{"FUV"});
            EXPECT_NE(form.q_forgfej.FieldByName("KOMMENT").AsString().find("(VBS) VR1, VR2"),
                      std::string::npos);
            EXPECT_EQ(versions("EBS", "SZ1"), Lines{"1 N lock"});
            EXPECT_EQ(versions("VBS", "VR1"), Lines{"1 N lock"});
            EXPECT_EQ(versions("VBS", "VR2"), (Lines{"1 N free", "2 N lock"}));
            EXPECT_EQ(lineFlags("EBS", "SZ1"), (Lines{"1 10 N", "1 20 N"}));
        },
        true, true);
    EXPECT_EQ(versions("EBS", "SZ1"), Lines{"1 I free"});
    EXPECT_EQ(lineFlags("EBS", "SZ1"), (Lines{"1 10 I", "1 20 I"}));
    EXPECT_EQ(versions("VBS", "VR1"), Lines{"1 I free"});
    // The version superseded before the opening stays superseded.
    EXPECT_EQ(versions("VBS", "VR2"), (Lines{"1 N free", "2 I free"}));
    EXPECT_EQ(lineFlags("VBS", "VR2"), (Lines{"1 20 N", "2 20 I"}));
    EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT = 'TR00123'"), Lines{"0"});
    EXPECT_EQ((Lines{onHand("A001"), onHand("B001")}), stock);
}

TEST_F(BaseDocOpeningTest, ACorrectingBaseCopiesItsZeroAndNegativeLines) {
    struct Case {
        const char* correcting;
        Lines copied;
    };
    for (const Case& c :
         {Case{"'H'", {"10 A001 0", "20 B001 -2", "30 A002 1"}}, Case{"'N'", {"10 A002 1"}}}) {
        SCOPED_TRACE(c.correcting);
        exec("delete from FORGSOR where TIPUS = 'EBS'");
        exec("delete from FORGFEJ where TIPUS = 'EBS'");
        header("EBS", "SZH", 1, "I", "HELYESBITO", c.correcting);
        line("EBS", "SZH", 1, 10, "A001", 0);
        line("EBS", "SZH", 1, 20, "B001", -2);
        line("EBS", "SZH", 1, 30, "A002", 1);
        openFrom("EBN", "VNAGYKER", "EBS", "SZH",
                 [&](Tbizfelfm&) { EXPECT_EQ(draftLines(), c.copied); });
    }
}

TEST_F(BaseDocOpeningTest, AEuroNoteOnAForintOnlyInvoiceIsConvertedAtTheNotesRate) {
    td.HasPriceFormCurrency = true;
    exec("update SZ_ARFORMA set DEVIZANEM = 'HUF' where KOD = 'ELADAR'");
    exec("update SZ_BIZTIP set DEFAULT_AR = 'ELADAR' where KOD = 'EBN'");
    header("EBS", "SZE", 1, "I", "", "");
    exec("update FORGFEJ set DEVIZANEM = 'EUR', ARFOLYAM = 380 where BIZONYLAT = 'SZE'");
    line("EBS", "SZE", 1, 10, "A001", 2, 10);
    openFrom("EBN", "VNAGYKER", "EBS", "SZE", [&](Tbizfelfm&) {
        EXPECT_EQ(column("select cast(INPUTAR as decimal(9,2)) || ' ' || cast(NETTOAR as "
                         "decimal(9,2)) from FORGSOR where BIZONYLAT = 'TR00123'"),
                  Lines{"10.00 3800.00"});
    });
}

// Two euro notes invoiced together on a forint-only invoice: each note's lines at its own rate,
// 2 x 10 EUR at 380 and 3 x 10 EUR at 400, whichever note gave the header.
TEST_F(BaseDocOpeningTest, EuroNotesOnAForintOnlyInvoiceAreConvertedEachAtItsOwnRate) {
    td.HasPriceFormCurrency = true;
    exec("update SZ_ARFORMA set DEVIZANEM = 'HUF' where KOD = 'ELADAR'");
    exec("update SZ_BIZTIP set DEFAULT_AR = 'ELADAR' where KOD = 'EBN'");
    header("EBS", "SZE");
    line("EBS", "SZE", 1, 10, "A001", 2, 10);
    header("EBS", "SZF");
    line("EBS", "SZF", 1, 10, "B001", 3, 10);
    exec("update FORGFEJ set DEVIZANEM = 'EUR', ARFOLYAM = 380 where BIZONYLAT = 'SZE'");
    exec(
        "update FORGFEJ set DEVIZANEM = 'EUR', ARFOLYAM = 400, TELJKELT = '2099.01.01' where "
        "BIZONYLAT = 'SZF'");
    openFrom("EBN", "VNAGYKER", "EBS", "SZE,SZF", [&](Tbizfelfm& form) {
        EXPECT_EQ(column("select ARUKOD || ' ' || cast(INPUTAR as decimal(9,2)) || ' ' || "
                         "cast(NETTOAR as decimal(9,2)) from FORGSOR where BIZONYLAT = '" +
                         form.TempDocNumber + "' order by ARUKOD"),
                  (Lines{"A001 10.00 3800.00", "B001 10.00 4000.00"}));
    });
}

TEST_F(BaseDocOpeningTest, TwoNotesMakeACollectiveInvoiceOrderedByArticleWithTheirFreight) {
    struct Case {
        const char* numbers;
        const char* collective;
        Lines copied;
        const char* freight;
    };
    header("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A002", 1);
    line("EBS", "SZ1", 1, 20, "A001", 2);
    header("EBS", "SZ2");
    line("EBS", "SZ2", 1, 10, "B001", 3);
    line("EBS", "SZ2", 1, 20, "A001", 4);
    // The later note gives the header; both notes carry freight.
    exec("update FORGFEJ set TELJKELT = '2020.01.02' where BIZONYLAT = 'SZ2'");
    for (const char* note : {"SZ1", "SZ2"})
        exec(std::string("insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, "
                         "FAKTOR, AFASZORZO) values ('EBS', '") +
             note + "', 1, 'FUV', 1000, 1000, 1, 0.27)");
    for (const Case& c :
         {Case{"SZ1", "N", {"10 A002 1", "20 A001 2"}, "FUV 1000"},
          Case{"SZ1,SZ2", "I", {"10 A001 2", "20 A002 1", "30 A001 4", "40 B001 3"}, "FUV 2000"}}) {
        SCOPED_TRACE(c.numbers);
        openFrom("EBN", "VNAGYKER", "EBS", c.numbers, [&](Tbizfelfm& form) {
            EXPECT_EQ(draftLines(), c.copied);
            EXPECT_EQ(form.q_forgfej.FieldByName("GYUJTOSZAMLA").AsString(), c.collective);
            EXPECT_EQ(form.q_forgfej.FieldByName("SZALLEVSZ").AsString(), c.numbers);
            EXPECT_EQ(column("select EREDET_TIP || ' ' || EREDET_BIZ from FORGSOR where "
                             "BIZONYLAT = '" +
                             form.TempDocNumber + "' and TETELSOR = 10"),
                      Lines{"EBS SZ1"});
            // One freight item of both notes' amounts.
            EXPECT_EQ(column("select KOD || ' ' || cast(FTERTEK as integer) from FORGVEG where "
                             "BIZONYLAT = '" +
                             form.TempDocNumber + "'"),
                      Lines{c.freight});
        });
    }
}

// Another desk took one of two notes between the list and this opening: the opening says so
// by the note's number and closes, the note it had taken already given back, no draft left.
TEST_F(BaseDocOpeningTest, ANoteTheOtherDeskTookMeanwhileClosesTheEntry) {
    header("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A001", 2);
    header("EBS", "SZ2");
    line("EBS", "SZ2", 1, 10, "B001", 3);
    // The later note is taken first.
    exec("update FORGFEJ set TELJKELT = '2099.01.01' where BIZONYLAT = 'SZ1'");
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    other.LoginUserCode = "KJ";
    ASSERT_TRUE(core::SetDocLock(other, true, "EBS", "SZ2", 1));
    const Lines stock{onHand("A001"), onHand("B001")};
    QTimer closer;
    closeAnEntryThatOpens(closer);
    std::string result = "?";
    messages.clear();
    core::StartDocumentEntry(td, "EBN", "SZ1,SZ2", "EBS", "VNAGYKER", core::DocEntryFlags{},
                             result);
    EXPECT_EQ(messages, Lines{"A SZ2 bizonylatot időközben feldolgozták."});
    EXPECT_EQ(result, "-");
    EXPECT_EQ(versions("EBS", "SZ1"), Lines{"1 I free"});
    EXPECT_EQ(lineFlags("EBS", "SZ1"), Lines{"1 10 I"});
    EXPECT_EQ(column("select FOGLALT from FORGFEJ where BIZONYLAT = 'SZ2'").front().rfind("KJ ", 0),
              0u);
    EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"),
              Lines{"0"});
    EXPECT_EQ((Lines{onHand("A001"), onHand("B001")}), stock);
}

TEST_F(BaseDocOpeningTest, ASupplierOrderReceivedStaysActiveButLocked) {
    header("BBR", "R1");
    line("BBR", "R1", 1, 10, "A001", 6);
    openFrom("BBS", "BEVSZLEV", "BBR", "R1", [&](Tbizfelfm&) {
        EXPECT_EQ(draftLines(), Lines{"10 A001 6"});
        EXPECT_EQ(versions("BBR", "R1"), Lines{"1 I lock"});
        EXPECT_EQ(lineFlags("BBR", "R1"), Lines{"1 10 I"});
    });
    EXPECT_EQ(versions("BBR", "R1"), Lines{"1 I free"});
}

// Documents made into one agree in their document discount and their currency, forints
// however written.
TEST(CombinedDocuments, DifferentCurrenciesOrDiscountsCannotMakeOneDocument) {
    const std::string currencies = "Eltérő devizanemű bizonylatokból nem készülhet egy bizonylat!";
    const struct {
        double discount;
        const char* currency;
        double firstDiscount;
        const char* firstCurrency;
        std::string refusal;
    } cases[] = {
        {0, "", 0, "HUF", ""},
        {0, "huf ", 0, "HUF", ""},
        {2.5, "EUR", 2.5, "EUR", ""},
        {0, "EUR", 0, "HUF", currencies},
        {0, "", 0, "EUR", currencies},
        {0, "USD", 0, "EUR", currencies},
        {5, "EUR", 0, "HUF", "Eltérő vég-engedmények!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            core::CombinedDocsMismatch(c.discount, c.currency, c.firstDiscount, c.firstCurrency),
            c.refusal)
            << c.currency << " " << c.firstCurrency;
}

// A forint note and a euro note (at 380) invoiced together, a forint receipt note and a euro
// one received on one supplier invoice: a document has one currency, so the entry refuses the
// pair whichever note is the later, before any is taken: the notes stay free and active, no
// draft is left and the stock is as it was.
TEST_F(BaseDocOpeningTest, NotesOfTwoCurrenciesAreRefusedBeforeAnyIsTaken) {
    const struct {
        const char* type;
        const char* module;
        const char* base;
        const char* euroLater;
    } cases[] = {{"EBN", "VNAGYKER", "EBS", "2099.01.01"},
                 {"EBN", "VNAGYKER", "EBS", "2000.01.01"},
                 {"BBK", "BEVSZLA", "BBS", "2099.01.01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.euroLater);
        exec("delete from FORGSOR where BIZONYLAT in ('SZF', 'SZE')");
        exec("delete from FORGFEJ where BIZONYLAT in ('SZF', 'SZE')");
        header(c.base, "SZF");
        line(c.base, "SZF", 1, 10, "A001", 2, 1000);
        header(c.base, "SZE");
        line(c.base, "SZE", 1, 10, "A001", 3, 10);
        exec(std::string("update FORGFEJ set DEVIZANEM = 'EUR', ARFOLYAM = 380, TELJKELT = '") +
             c.euroLater + "' where BIZONYLAT = 'SZE'");
        const Lines stock{onHand("A001")};
        QTimer closer;
        closeAnEntryThatOpens(closer);
        messages.clear();
        std::string result = "?";
        core::StartDocumentEntry(td, c.type, "SZF,SZE", c.base, c.module, core::DocEntryFlags{},
                                 result);
        EXPECT_EQ(messages, Lines{"Eltérő devizanemű bizonylatokból nem készülhet egy bizonylat!"});
        EXPECT_EQ(result, "-");
        EXPECT_EQ(versions(c.base, "SZF"), Lines{"1 I free"});
        EXPECT_EQ(versions(c.base, "SZE"), Lines{"1 I free"});
        EXPECT_EQ(lineFlags(c.base, "SZE"), Lines{"1 10 I"});
        EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"),
                  Lines{"0"});
        EXPECT_EQ(Lines{onHand("A001")}, stock);
    }
}

// A base line priced again is priced as a line filled from its article: its list price in the
// document's currency at its rate (3900 forints are 9.75 euros at 400.1234), its discount
// percent giving the unit's amount of the new list price, and its net price in forints at the
// rate. A euro line without a list price is priced again though its prices are kept; a forint
// note of another price column, its prices not kept, takes the invoice's column.
TEST_F(BaseDocOpeningTest, ABaseLinePricedAgainTakesItsListPriceAndDiscountInTheDocumentsCurrency) {
    struct Case {
        const char* name;
        const char* currency;
        double rate;
        const char* column;
        double listPrice, discountAmount;
        Lines priced;  // INPUTAR ENGEDMENY ENGERT NETTOAR
    };
    for (const Case& c : {
             Case{"euro line without a price",
                  "EUR",
                  400.1234,
                  "ELADAR",
                  0,
                  0,
                  {"9.75 20 1.95 3121.00"}},
             Case{"forint note of another column",
                  "HUF",
                  1,
                  "ELADARK",
                  4350,
                  870,
                  {"3900.00 20 780.00 3120.00"}},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from FORGSOR where TIPUS = 'EBS'");
        exec("delete from FORGFEJ where TIPUS = 'EBS'");
        header("EBS", "SZP");
        exec(std::string("update FORGFEJ set DEVIZANEM = '") + c.currency + "', ARFOLYAM = " +
             std::to_string(c.rate) + ", DEFAULT_AR = '" + c.column + "' where BIZONYLAT = 'SZP'");
        line("EBS", "SZP", 1, 10, "A001", 2, c.listPrice);
        exec("update FORGSOR set ENGEDMENY = 20, ENGERT = " + std::to_string(c.discountAmount) +
             " where BIZONYLAT = 'SZP'");
        // The day's rate, which the header takes at its completion date.
        exec("update or insert into ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) values ('EUR', '" +
             core::TodayText() + "', 400.1234) matching (DEVIZANEM, MIKORTOL)");
        // Another price column: the prices are not kept.
        answers = {1};
        openFrom("EBN", "VNAGYKER", "EBS", "SZP", [&](Tbizfelfm& form) {
            EXPECT_EQ(column("select cast(INPUTAR as decimal(9,2)) || ' ' || cast(ENGEDMENY as "
                             "integer) || ' ' || cast(ENGERT as decimal(9,2)) || ' ' || "
                             "cast(NETTOAR as decimal(9,2)) from FORGSOR where BIZONYLAT = '" +
                             form.TempDocNumber + "'"),
                      c.priced)
                << told();
        });
    }
}
