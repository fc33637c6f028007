#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/bizonylatszam.h"
#include "numberingfixture.h"
#include "platform/db/connection.h"

using namespace zerib;
using core::NextDocNumber;
using Lines = std::vector<std::string>;

namespace {

class DocNumberTest : public test::NumberingFixture {
  protected:
    // The numbers below are written under a mask without the site's letter, which a company of
    // one open site may keep: the Győr site is closed.
    DocNumberTest() {
        setMask("yybn4");
        exec("UPDATE SZ_THELY SET AKTIV = 'N' WHERE KOD = '02'");
    }

    // As the document store draws a final number: formatted by the mask, written, full width.
    std::string final(const std::string& kind, const std::string& type, int& number) {
        return NextDocNumber(td, kind, type, number, true, true, true, 0);
    }

    // The busy question as it was asked: text, kind and buttons.
    struct Asked {
        std::string message;
        int kind;
        core::TmsgButtons buttons;
    };
    std::vector<Asked> asked;
    core::ChoiceAskerInstallation recordQuestions(std::function<int()> answer) {
        return core::ChoiceAskerInstallation(
            [this, answer](const std::string& m, int kind, const core::TmsgButtons& b) {
                asked.push_back({m, kind, b});
                return answer();
            });
    }
};

TEST_F(DocNumberTest, TheFirstDrawOfAYearMakesItsCounterAndTheNextOnesCountOn) {
    ASSERT_FALSE(counter("VNAGYKER").exists);
    int number = 0;
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26N0001");
    EXPECT_EQ(number, 1);
    Counter c = counter("VNAGYKER");
    EXPECT_EQ(c.first, 1);
    EXPECT_EQ(c.last, 1);
    EXPECT_EQ(c.lockedBy, "");
    EXPECT_EQ(final("VNAGYKER", "VBN", number), "26N0002");
    EXPECT_EQ(number, 2);

    // Each year and each site counts on its own.
    td.WorkingYear = "2027";
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "27N0001");
    td.WorkingYear = "2026";
    td.SiteCode = "02";
    td.q_sz_thely.Locate("KOD", std::string("02"));
    // Under the company's mask, without the site's letter, the Győr counter's first number
    // would be the centre's first one: refused, naming the mask and both sites.
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "-1");
    EXPECT_EQ(number, 1);  // untouched since the draw of 2027
    EXPECT_EQ(messages,
              Lines{"A(z) \"yybn4\" bizonylatszám-formátumban nincs telephely-betűjel (t), a(z) "
                    "01 telephely is ebbe az adatbázisba számoz: a(z) 02 telephely 2026 VNAGYKER "
                    "kulcsú számai a másik telephely számaival egyeznének, ezért a bizonylat nem "
                    "kapott számot. Vegye fel a telephely betűjelét a formátumba (Bizonylatszám "
                    "formátum)!"});
    EXPECT_FALSE(counter("VNAGYKER", "2026", "02").exists);
    // With the letter each site numbers on its own.
    setMask("yytbn4");
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26GN001");
    EXPECT_EQ(counter("VNAGYKER", "2026", "01").last, 2);
    EXPECT_TRUE(questions.empty());
}

// A company with two open sites, each numbering into its own database: under a mask without
// the site's letter both would draw 26N0001, and each would refuse the other's document in the
// exchange. Neither draws; the message names the mask to change. With the letter each draws.
TEST_F(DocNumberTest, TwoOpenSitesNeverDrawByAMaskWithoutTheSiteLetter) {
    exec("UPDATE SZ_THELY SET AKTIV = 'I' WHERE KOD = '02'");
    for (const char* site : {"01", "02"}) {
        SCOPED_TRACE(site);
        td.SiteCode = site;
        td.q_sz_thely.Locate("KOD", std::string(site));
        messages.clear();
        int number = 7;
        EXPECT_EQ(final("VNAGYKER", "EBN", number), "-1");
        EXPECT_EQ(number, 7);
        EXPECT_FALSE(counter("VNAGYKER", "2026", site).exists);
        EXPECT_EQ(messages,
                  Lines{"A(z) \"yybn4\" bizonylatszám-formátumban nincs telephely-betűjel (t), "
                        "a cégnek pedig több nyitott telephelye van: a(z) " +
                        std::string(site) +
                        " telephely 2026 VNAGYKER kulcsú számai a másik telephely számaival "
                        "egyeznének, ezért a bizonylat nem kapott számot. Vegye fel a telephely "
                        "betűjelét a formátumba (Bizonylatszám formátum)!"});
        // The number shown without drawing is no draw: it stays as it was.
        EXPECT_EQ(NextDocNumber(td, "VNAGYKER", "EBN", number, true, false, true, 0), "26N0001");
    }
    setMask("yytbn4");
    int number = 0;
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26GN001");
    td.SiteCode = "01";
    td.q_sz_thely.Locate("KOD", std::string("01"));
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26KN001");
}

TEST_F(DocNumberTest, WithoutWritingTheNextNumberIsShownAndNothingChanges) {
    setCounter("VKISKER", 41);
    int number = 0;
    EXPECT_EQ(NextDocNumber(td, "VKISKER", "EBK", number, true, false, true, 0), "26K0042");
    EXPECT_EQ(number, 42);
    EXPECT_EQ(counter("VKISKER").last, 41);
    EXPECT_EQ(NextDocNumber(td, "VNYUGTA", "EBY", number, true, false, true, 0), "26Y0001");
    EXPECT_FALSE(counter("VNYUGTA").exists);
}

TEST_F(DocNumberTest, PlainLetterAndMaskFormats) {
    int number = 0;
    // Temporary numbers: the year digits and five digits; the entry keeps "TR" + 3 to 7.
    EXPECT_EQ(NextDocNumber(td, "TRANZ", "TR$", number, false, true, false, 7), "2600001");
    EXPECT_EQ(NextDocNumber(td, "1PP+", "", number, false, true, false, 0), "2600001");
    // Letters: the own site's and the type's; a type without a row adds none.
    EXPECT_EQ(NextDocNumber(td, "VSZALLITO", "EBS", number, true, true, false, 0), "26KS001");
    EXPECT_EQ(NextDocNumber(td, "VSZALLITO", "TR$", number, true, true, false, 9), "26K000002");
    // The company's mask follows the own-company row as it is read.
    setMask("yyyyn3");
    EXPECT_EQ(td.DocNumberMask, "yyyyn3");
    EXPECT_EQ(final("VTECH", "EBT", number), "2026001");
    setMask(" ");
    EXPECT_EQ(td.DocNumberMask, "yytbn5");
    EXPECT_TRUE(td.CegHasMikortol);
    EXPECT_EQ(final("VTECH", "EBT", number), "26KT002");
    ddl("ALTER TABLE CEG DROP BIZSZMASK");
    core::Td::ReopenQuery(td.q_ceg);
    EXPECT_EQ(td.DocNumberMask, "yytbn5");
}

TEST_F(DocNumberTest, AClosedYearsCounterIsBusyAndMegszakitGivesNoNumber) {
    setCounter("VNAGYKER", 17, "ÉV LEZÁRVA");
    auto asker = recordQuestions([] { return 1; });
    int number = 99;
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "-1");
    EXPECT_EQ(number, 99);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, "2026 VNAGYKER kulcsú tétel foglalt\nFoglalja: ÉV LEZÁRVA");
    EXPECT_EQ(asked[0].kind, 2);
    EXPECT_EQ(asked[0].buttons, (core::TmsgButtons{"Újra próbál", "Megszakít"}));
    Counter c = counter("VNAGYKER");
    EXPECT_EQ(c.last, 17);
    EXPECT_EQ(c.lockedBy, "ÉV LEZÁRVA");
}

TEST_F(DocNumberTest, UjraProbalDrawsOnceTheLeftLockIsCleared) {
    setCounter("VNAGYKER", 5, "KOVACS");
    auto other = database.connect("other");
    auto asker = recordQuestions([&] {
        db::Statement(*other, "UPDATE SORSZAM SET FOGLALT = '' WHERE FAJTA = 'VNAGYKER'").execute();
        return 0;
    });
    int number = 0;
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26N0006");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(counter("VNAGYKER").last, 6);
}

// A counter that gets a name in FOGLALT after the draw last looked at it, but before its
// update, gives no number: only a counter nobody holds is drawn from. Another station takes
// VFRISS the moment this draw makes its row (a trigger stands in for it) and takes VNAGYKER,
// held by KOVACS, over while the user is asked. "Újra próbál" is answered while the holder
// changes, "Megszakít" at the end.
TEST_F(DocNumberTest, ACounterTakenBeforeTheDrawsUpdateGivesNoNumber) {
    ddl("create trigger SORSZAM_MASIK for SORSZAM after insert as begin "
        "if (NEW.FAJTA = 'VFRISS') then update SORSZAM set FOGLALT = 'KOVACS' "
        "where FAJTA = NEW.FAJTA and EV = NEW.EV and TELEPHELY = NEW.TELEPHELY; end");
    setCounter("VNAGYKER", 5, "KOVACS");
    auto other = database.connect("other");
    struct Case {
        const char* kind;
        const char* takenOverBy;           // at the first question, or nobody
        std::vector<std::string> holders;  // as the questions name them
        int last;
    };
    const Case cases[] = {
        {"VFRISS", nullptr, {"KOVACS"}, 0},
        {"VNAGYKER", "NAGY", {"KOVACS", "NAGY"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        asked.clear();
        auto asker = recordQuestions([&] {
            if (asked.size() == 1 && c.takenOverBy) {
                db::Statement takeOver(*other,
                                       "UPDATE SORSZAM SET FOGLALT = :name WHERE FAJTA = :kind");
                takeOver.setParam("name", std::string(c.takenOverBy));
                takeOver.setParam("kind", std::string(c.kind));
                takeOver.execute();
            }
            return asked.size() < c.holders.size() ? 0 : 1;
        });
        int number = 99;
        EXPECT_EQ(final(c.kind, "EBN", number), "-1");
        EXPECT_EQ(number, 99);
        std::vector<std::string> holders;
        for (const Asked& a : asked)
            holders.push_back(a.message.substr(a.message.find("Foglalja: ") + 10));
        EXPECT_EQ(holders, c.holders);
        EXPECT_EQ(counter(c.kind).last, c.last);
    }
}

TEST_F(DocNumberTest, ANumberThatNoLongerFitsIsRefusedNamingItsCounter) {
    setCounter("VNAGYKER", 9999);
    setCounter("VKISKER", 3);
    db::Transaction store(td.db1);
    int number = 7;
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "-1");
    EXPECT_EQ(number, 7);
    EXPECT_EQ(messages, Lines{"2026 VNAGYKER kulcsú sorszám betelt: a(z) 10000. szám nem fér el "
                              "a \"yybn4\" formátumú, legfeljebb 7 karakteres bizonylatszámban."});
    // The store goes on with what it can still number.
    EXPECT_EQ(final("VKISKER", "EBK", number), "26K0004");
    store.commit();
    EXPECT_EQ(counter("VNAGYKER").last, 9999);
    EXPECT_EQ(counter("VKISKER").last, 4);
}

TEST_F(DocNumberTest, PlainAndLetteredNumbersWiderThanTheirWidthAreRefusedTheSameWay) {
    struct Case {
        const char* kind;
        const char* type;
        bool formatted;
        int width;
        int last;
        const char* format;
    };
    const Case cases[] = {
        {"TRANZ", "TR$", false, 7, 99999, "yyn"},
        {"VSZALLITO", "EBS", true, 0, 999, "yytbn"},
        {"VSZALLITO2", "TR$", true, 5, 999, "yytbn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        messages.clear();
        setCounter(c.kind, c.last);
        int number = -5;
        EXPECT_EQ(NextDocNumber(td, c.kind, c.type, number, c.formatted, true, false, c.width),
                  "-1");
        EXPECT_EQ(number, -5);
        const int width = c.width == 0 ? td.DocNumberWidth : c.width;
        EXPECT_EQ(messages, Lines{"2026 " + std::string(c.kind) + " kulcsú sorszám betelt: a(z) " +
                                  std::to_string(c.last + 1) + ". szám nem fér el a \"" + c.format +
                                  "\" formátumú, legfeljebb " + std::to_string(width) +
                                  " karakteres bizonylatszámban."});
        // The counter keeps its last number: the refused one goes back.
        EXPECT_EQ(counter(c.kind).last, c.last);
    }
}

TEST_F(DocNumberTest, AMaskIsRefusedForSavingWhenNoNumberCouldEverBeMadeByIt) {
    exec("UPDATE SZ_THELY SET AKTIV = 'I' WHERE KOD = '02'");
    struct Case {
        const char* mask;
        bool refused;
    };
    // Seven characters; the own site's letter is "K", the shortest type code three long. The
    // company has two sites: a mask without the site letter would number both alike.
    const Case cases[] = {
        {"yytbn5", false},   {"yyyytn2", false}, {"b/nyyt-", false}, {"yytkn", false},
        {"b/nyyyyt-", true}, {"yyyytkn", true},  {"yytb", true},     {"", true},
        {"yyyyn3", true},    {"yykn", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!DocNumberMaskProblem(td, c.mask).empty(), c.refused) << '"' << c.mask << '"';
    EXPECT_EQ(DocNumberMaskProblem(td, "yytb"),
              "A formátumban nincs sorszám (n) rész: ezzel a formátummal egyetlen bizonylatszám "
              "sem készülhetne.");
    EXPECT_EQ(DocNumberMaskProblem(td, "yybn4"),
              "A cégnek több telephelye van: a formátumnak tartalmaznia kell a telephely "
              "betűjelét (t), különben két telephely ugyanazt a bizonylatszámot adná ki, és az "
              "adatcserében az egyik bizonylat elveszne.");
    // A company of one site (the other closed) may number without it.
    exec("UPDATE SZ_THELY SET AKTIV = 'N' WHERE KOD <> '01'");
    for (const char* mask : {"yyyyn3", "yykn", "yybn4"})
        EXPECT_EQ(DocNumberMaskProblem(td, mask), "") << mask;
}

TEST_F(DocNumberTest, ANumberDrawnByAStoreGoesBackWithItsRollback) {
    int number = 0;
    {
        db::Transaction store(td.db1);
        EXPECT_EQ(final("VNAGYKER", "EBN", number), "26N0001");
        exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT) VALUES ('EBN', '26N0001')");
        store.rollback();
    }
    EXPECT_FALSE(counter("VNAGYKER").exists);
    {
        db::Transaction store(td.db1);
        EXPECT_EQ(final("VNAGYKER", "EBN", number), "26N0001");
        store.commit();
    }
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26N0002");
}

// A draw that waited for another workstation's store takes the number after the store's,
// without asking anybody.
TEST_F(DocNumberTest, ADrawThatWaitedForAStoreTakesTheNumberAfterIt) {
    core::Td other;
    db::ConnectionSettings s = database.settings();
    s.lockTimeoutSeconds = 30;
    other.db1.setSettings(s);
    other.db1.connect();
    test::settleNumberingSession(other, "KOVACS");
    int held = 0, waited = 0;
    std::string waitedFor;

    db::Transaction store(td.db1);
    EXPECT_EQ(final("VNAGYKER", "EBN", held), "26N0001");
    std::thread workstation(
        [&] { waitedFor = NextDocNumber(other, "VNAGYKER", "EBN", waited, true, true, true, 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    store.commit();
    workstation.join();
    EXPECT_EQ(waitedFor, "26N0002");
    EXPECT_EQ(counter("VNAGYKER").last, 2);
    EXPECT_TRUE(questions.empty());
}

// Another workstation's store holds the counter until it ends: a draw waits for it (here one
// second), then asks; once the store is over the draw goes on with the next number.
TEST_F(DocNumberTest, ADrawWaitsForAStoreThatHoldsTheCounterAndAsksWhenItTakesLong) {
    core::Td other;
    other.db1.setSettings(database.settings());
    other.db1.connect();
    test::settleNumberingSession(other, "KOVACS");
    int held = 0, number = 0;

    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26N0001");
    auto store = std::make_unique<db::Transaction>(other.db1);
    EXPECT_EQ(NextDocNumber(other, "VNAGYKER", "EBN", held, true, true, true, 0), "26N0002");
    {
        auto asker = recordQuestions([] { return 1; });
        EXPECT_EQ(final("VNAGYKER", "EBN", number), "-1");
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, "2026 VNAGYKER kulcsú tétel foglalt\nFoglalja: ");

    auto asker = recordQuestions([&] {
        store->commit();
        return 0;
    });
    EXPECT_EQ(final("VNAGYKER", "EBN", number), "26N0003");
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(counter("VNAGYKER").last, 3);
}

// Another workstation's store that drew a number holds its counter until it ends, whether the
// counter was in use already or the store made it with its first number of the year. A draw
// meanwhile waits the lock timeout of its connection (one second here), then asks:
// "Megszakít" gives no number and leaves the store's number alone; once the store is over
// the next draw takes the number after it.
TEST_F(DocNumberTest, ADrawAsksWithinTheLockTimeoutWhileAnotherStoreHoldsTheCounter) {
    struct Case {
        const char* name;
        bool counterInUse;  // a number was drawn before the store
        int storesNumber;
    };
    const Case cases[] = {{"counter in use", true, 2}, {"counter made by the store", false, 1}};
    const std::string numbers[] = {"", "26N0001", "26N0002", "26N0003"};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kind = "VNAGYKER" + std::to_string(++round);
        core::Td other;
        other.db1.setSettings(td.db1.settings());  // a lock timeout of one second
        other.db1.connect();
        test::settleNumberingSession(other, "KOVACS");
        int number = 0, held = 0, waited = 0;
        if (c.counterInUse) {
            ASSERT_EQ(final(kind, "EBN", number), numbers[1]);
        }

        auto store = std::make_unique<db::Transaction>(td.db1);
        ASSERT_EQ(final(kind, "EBN", held), numbers[c.storesNumber]);
        asked.clear();
        std::string drawn;
        {
            auto asker = recordQuestions([] { return 1; });
            auto draw = std::async(std::launch::async, [&] {
                return NextDocNumber(other, kind, "EBN", waited, true, true, true, 0);
            });
            // A guard against a draw that never ends, not a measure of its wait: once the
            // store is over the draw can end and the test with it.
            if (draw.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                ADD_FAILURE() << "the draw did not end while the store held the counter";
                store->rollback();
            }
            drawn = draw.get();
        }
        EXPECT_EQ(drawn, "-1");
        EXPECT_EQ(waited, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].message, "2026 " + kind + " kulcsú tétel foglalt\nFoglalja: ");
        if (!store->isActive()) continue;

        store->commit();
        EXPECT_EQ(NextDocNumber(other, kind, "EBN", waited, true, true, true, 0),
                  numbers[c.storesNumber + 1]);
        EXPECT_EQ(counter(kind).last, c.storesNumber + 1);
    }
}

}  // namespace
