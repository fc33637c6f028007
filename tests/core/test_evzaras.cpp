#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/evzaras.h"
#include "core/evzarassteps.h"
#include "core/stockservices.h"
#include "core/ui/evzarasfm.h"
#include "datfixture.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "stock/keszgen.h"
#include "storedhistory.h"
#include "testdb.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;
namespace fs = std::filesystem;

namespace {

// One document of the year: a header and one line of A001 in warehouse 1.
struct Doc {
    std::string type, number;
    std::string paid;    // SZAMLAJEL
    std::string storno;  // STORNOJEL
    double gross;        // BRUTTO
    double advanceUsed;  // ELOLEGBESZ
    double quantity;
    // Expected after the closing.
    std::string active;
    bool nextYear;
    const char* currency = "HUF";  // DEVIZANEM; nullptr: NULL
};

StockServices realStockServices() {
    StockServices services;
    services.RecountQuantityCounters = stock::RecountQuantityCounters;
    services.RecomputeArticleStock = [](Td& td, std::string_view article, std::string_view kind,
                                        std::string_view warehouse) {
        stock::RecomputeArticleStock(td, article, kind, warehouse);
    };
    return services;
}

class YearEndTest : public test::TdFixture {
  protected:
    YearEndTest() {
        td.SettleWorkingYear();
        year = td.WorkingYear;
        next = std::to_string(std::stoi(year) + 1);
    }
    ~YearEndTest() override { ui::forms().clear(); }

    void addDocs(const std::vector<Doc>& docs) {
        for (const Doc& d : docs) {
            db::Statement h(td.db1,
                            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, EV, STORNOJEL, "
                            "SZAMLAJEL, BRUTTO, ELOLEGBESZ, DEVIZANEM, TELJKELT) values (:t, :b, "
                            "1, 'I', :ev, :s, :p, :br, :e, :dv, :tk)");
            h.setParam("t", d.type);
            h.setParam("b", d.number);
            h.setParam("ev", year);
            h.setParam("s", d.storno);
            h.setParam("p", d.paid);
            h.setParam("br", d.gross);
            h.setParam("e", d.advanceUsed);
            h.setParam("dv", d.currency ? db::Value(std::string(d.currency)) : db::Value());
            h.setParam("tk", year + ".03.01");
            h.execute();
            db::Statement l(td.db1,
                            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, "
                            "RAKTAR, MENNYISEG, NETTOAR, AKTIV) values (:t, :b, 1, 1, 'A001', "
                            "'1', :m, 4000, 'I')");
            l.setParam("t", d.type);
            l.setParam("b", d.number);
            l.setParam("m", d.quantity);
            l.execute();
        }
    }

    std::string one(const std::string& sql) {
        const std::vector<std::string> values = column(sql);
        return values.empty() ? std::string("<none>") : text::trim(values.front());
    }
    std::string headerOf(const Doc& d, const char* columnName) {
        return one(std::string("select ") + columnName + " from FORGFEJ where TIPUS = '" + d.type +
                   "' and BIZONYLAT = '" + d.number + "'");
    }
    std::string activeTriggers() {
        return one(
            "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in ('RKESZLET', "
            "'RKESZLETMOD', 'RKESZLETTOR', 'KESZLETIRANY', 'KESZLETIRANYMOD') and "
            "RDB$TRIGGER_INACTIVE = 0");
    }
    double stock(const char* columnName) {
        return std::stod(one(std::string("select ") + columnName +
                             " from KESZLET where ARUKOD = 'A001' and RAKTAR = '1'"));
    }

    // Opens the form and presses its start button; folder replaces the default one.
    Tevzarasfm& closeThroughForm(const std::string& folder = {}) {
        Tevzarasfm& form = ui::forms().get<Tevzarasfm>(td);
        form.showNonModal();
        if (!folder.empty())
            ui::findControl<QLineEdit>(&form, "E_MAPPA")->setText(QString::fromStdString(folder));
        ui::findControl<QPushButton>(&form, "b_indul")->click();
        return form;
    }

    ui::Application& app = test::uiApplication();
    StockServicesInstallation stockServices_{realStockServices()};
    std::string year, next;
    fs::path copyFile() const { return database.file().parent_path() / year / "ZERIB.GDB"; }
};

const std::vector<Doc> kYear = {
    {"EBN", "PAID", "T", "N", 5080, 0, 3, "N", false},         // paid invoice: retired
    {"EBN", "OPEN", "N", "N", 1270, 0, 1, "I", false},         // unpaid: in force, year N
    {"EBN", "STORNO", "N", "S", 1270, 0, 0, "N", false},       // cancelled: retired
    {"EBS", "NOTE", "", "N", 0, 0, 2, "I", true},              // delivery note: carried
    {"EBE", "ADV9999", "N", "N", 10000, 9999, 0, "I", false},  // used up to 1 forint: stays
    {"EBE", "ADV5000", "N", "N", 10000, 5000, 0, "I", true},   // half used: carried
    {"EBJ", "REQUEST", "N", "N", 2540, 0, 0, "I", true},       // payment request: carried
    {"ME+", "OTHER", "", "N", 0, 0, 5, "N", false},            // booked, not payable: retired
    {"BBB", "CONSIGN", "", "N", 0, 0, 0, "N", false},          // consignment receipt: retired
};

}  // namespace

TEST_F(YearEndTest, AYearClosesThroughTheForm) {
    addDocs(kYear);
    int number = 0;
    ASSERT_NE(NextDocNumber(td, "VNAGYKER", "EBN", number, true, true, true, 0), NoDocNumber);
    exec("update FORGFEJ set ATAD = 3 where BIZONYLAT in ('NOTE', 'PAID')");
    exec("update FORGSOR set ATAD = 3 where BIZONYLAT in ('NOTE', 'PAID')");
    const double onHand = stock("RAKTARON");
    answers = {0};  // "Biztosan lezárja az évet?"

    Tevzarasfm& form = closeThroughForm();

    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(questions, std::vector<std::string>{"Biztosan lezárja az évet?"});
    EXPECT_EQ(messages, std::vector<std::string>{"Indítsa újra a programot!"});
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_lepes")->text().toStdString(), "Végeztünk");
    // A finished closing is not started again from its window.
    EXPECT_FALSE(ui::findControl<QPushButton>(&form, "b_indul")->isEnabled());
    for (const Doc& d : kYear) {
        EXPECT_EQ(headerOf(d, "AKTIV"), d.active) << d.number;
        EXPECT_EQ(headerOf(d, "EV"), d.nextYear ? next : year) << d.number;
        EXPECT_EQ(one("select AKTIV from FORGSOR where TIPUS = '" + d.type + "' and BIZONYLAT = '" +
                      d.number + "'"),
                  d.active)
            << d.number;
    }
    // A carried document that was sent is sent again from the next year, with its lines.
    EXPECT_EQ(one("select ATAD from FORGFEJ where BIZONYLAT = 'NOTE'"), "-1");
    EXPECT_EQ(one("select ATAD from FORGSOR where BIZONYLAT = 'NOTE'"), "-1");
    EXPECT_EQ(one("select ATAD from FORGFEJ where BIZONYLAT = 'PAID'"), "3");
    // Opening stock = the year's closing book stock: 40 at the start, 3 + 1 invoiced, 5 in.
    EXPECT_DOUBLE_EQ(stock("NYITOMENNY"), 41);
    EXPECT_DOUBLE_EQ(stock("BESZMENNY") + stock("ELADMENNY") + stock("EGYEBMENNY"), 0);
    // Counted again, the stock on hand is what the triggers kept before the closing; the
    // carried delivery note is still on its way.
    EXPECT_DOUBLE_EQ(stock("RAKTARON"), onHand);
    EXPECT_DOUBLE_EQ(stock("UTONLEVO"), 2);
    EXPECT_EQ(one("select AKTUALISEV from CEG"), next);
    EXPECT_EQ(td.WorkingYear, next);
    EXPECT_EQ(one("select FOGLALT from SORSZAM where EV = '" + year + "'"), "ÉV LEZÁRVA");
    EXPECT_EQ(activeTriggers(), "5");

    // The copy is the year as it was before the documents were retired.
    ASSERT_TRUE(fs::is_regular_file(copyFile()));
    db::ConnectionSettings copySettings = database.settings();
    copySettings.database = copyFile().string();
    db::Connection copy("copy");
    copy.setSettings(copySettings);
    copy.connect();
    db::Statement s(copy, "select count(*) from FORGFEJ where AKTIV = 'I' and EV = :ev");
    s.setParam("ev", year);
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).asInteger(), static_cast<std::int64_t>(kYear.size()));
    s.close();
    copy.disconnect();

    // A number of the closed year meets the busy counter.
    td.WorkingYear = year;
    answers = {1};  // "Megszakít"
    questions.clear();
    EXPECT_EQ(NextDocNumber(td, "VNAGYKER", "EBN", number, true, true, true, 0), NoDocNumber);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("ÉV LEZÁRVA"), std::string::npos) << questions[0];
    form.hide();
}

// An advance invoice is carried into the next year while more of it is left to deduct than its
// currency's tolerance: 2 forints, 0.02 of any other currency. Forints are no currency or HUF in
// any letter case (core::IsForintCurrency), as every reader of the advance takes them. The
// core's tests do not reach the document entry, and a currency left NULL is what older data
// holds, so the advance invoices are written as headers by hand.
TEST_F(YearEndTest, AnOpenAdvanceIsCarriedByItsCurrencysTolerance) {
    const std::vector<Doc> advances = {
        {"EBE", "HUF", "N", "N", 10000, 9999.5, 0, "I", false, "HUF"},
        {"EBE", "SMALL", "N", "N", 10000, 9999.5, 0, "I", false, "huf"},
        {"EBE", "BLANK", "N", "N", 10000, 9999.5, 0, "I", false, ""},
        {"EBE", "NULHALF", "N", "N", 10000, 5000, 0, "I", true, nullptr},
        {"EBE", "NULUSED", "N", "N", 10000, 9999.5, 0, "I", false, nullptr},
        {"EBE", "FT", "N", "N", 10000, 9999.5, 0, "I", true, "FT"},
        {"EBE", "EUR", "N", "N", 10000, 9999.99, 0, "I", false, "EUR"},
        {"EBE", "EURHALF", "N", "N", 10000, 9999.5, 0, "I", true, "EUR"},
    };
    addDocs(advances);
    const YearEndTypeLists types = ReadYearEndTypeLists(td);
    db::Transaction closing(td.db1);
    yearend::RetireDocuments(td.db1, types, next);
    yearend::CarryDocuments(td.db1, types, year, next, false, [](const std::string&) {});
    closing.commit();
    for (const Doc& d : advances) {
        SCOPED_TRACE(d.number);
        EXPECT_EQ(headerOf(d, "AKTIV"), d.active);
        EXPECT_EQ(headerOf(d, "EV"), d.nextYear ? next : year);
    }
}

// A document typed at a desk and left in entry lives in the database under its temporary
// number, active, of the year: a delivery note, an unpaid invoice, a payment request, a booked
// movement. It is no document of the year until the store numbers it, so the closing neither
// retires, sets aside nor carries it into the next year: it is left as it was. The core's tests
// do not reach the document entry (a subsystem above the core), so the drafts are written as its
// header and line writes leave them.
TEST_F(YearEndTest, ADocumentStillInEntryIsLeftAsItWas) {
    const std::vector<Doc> drafts = {
        {"EBS", "TR00001", "", "N", 0, 0, 2, "I", false},
        {"EBN", "TR00002", "N", "N", 1270, 0, 1, "I", false},
        {"EBJ", "TR00003", "N", "N", 2540, 0, 0, "I", false},
        {"ME+", "TR00004", "", "N", 0, 0, 5, "I", false},
    };
    addDocs(kYear);
    addDocs(drafts);
    answers = {0};  // "Biztosan lezárja az évet?"
    Tevzarasfm& form = closeThroughForm();
    EXPECT_EQ(messages, std::vector<std::string>{"Indítsa újra a programot!"});
    for (const Doc& d : kYear) {
        EXPECT_EQ(headerOf(d, "AKTIV"), d.active) << d.number;
        EXPECT_EQ(headerOf(d, "EV"), d.nextYear ? next : year) << d.number;
    }
    for (const Doc& d : drafts) {
        EXPECT_EQ(headerOf(d, "AKTIV"), "I") << d.number;
        EXPECT_EQ(headerOf(d, "EV"), year) << d.number;
        EXPECT_EQ(one("select AKTIV from FORGSOR where TIPUS = '" + d.type + "' and BIZONYLAT = '" +
                      d.number + "'"),
                  "I")
            << d.number;
    }
    form.hide();
}

// An advance invoice and a payment request each stored again as its second version by the
// entry's store: the first version is out of force and stays so; only the version in force is
// carried into the next year while it is open. Carried as well, the replaced version would stand
// in force beside it in the new year: a second open advance of the same number, nothing of it
// deducted, offered again to the next final invoice.
TEST_F(YearEndTest, OnlyTheVersionInForceOfAnOpenAdvanceIsCarried) {
    struct Case {
        const char* type;
        std::vector<std::pair<std::string, std::string>> columns;
        std::string number{};
    };
    std::vector<Case> cases = {{"EBE", {{"ELOLEG", "12700"}}}, {"EBJ", {}}};
    {
        test::StoredDocuments docs(td);
        ASSERT_EQ(td.WorkingYear, year);
        const std::vector<test::EntryLine> lines{{"S001", 1, 10000, "1", 27}};
        for (Case& c : cases) {
            const test::EntryHeader header{
                .type = c.type, .date = year + ".03.01", .columns = c.columns};
            c.number = docs.store(header, lines);
            ASSERT_FALSE(c.number.empty()) << c.type;
            ASSERT_EQ(docs.storeVersion(header, c.number, 2, lines), c.number) << c.type;
        }
    }
    const auto of = [&](const Case& c, const char* table, const char* columnName, int version) {
        return one(std::string("select ") + columnName + " from " + table + " where TIPUS = '" +
                   c.type + "' and BIZONYLAT = '" + c.number +
                   "' and VERZIO = " + std::to_string(version));
    };
    for (const Case& c : cases) ASSERT_EQ(of(c, "FORGFEJ", "AKTIV", 1), "N") << c.type;
    answers = {0};  // "Biztosan lezárja az évet?"
    Tevzarasfm& form = closeThroughForm();
    EXPECT_EQ(messages, std::vector<std::string>{"Indítsa újra a programot!"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(of(c, "FORGFEJ", "AKTIV", 1), "N");
        EXPECT_EQ(of(c, "FORGFEJ", "EV", 1), year);
        EXPECT_EQ(of(c, "FORGSOR", "AKTIV", 1), "N");
        EXPECT_EQ(of(c, "FORGFEJ", "AKTIV", 2), "I");
        EXPECT_EQ(of(c, "FORGFEJ", "EV", 2), next);
        EXPECT_EQ(of(c, "FORGSOR", "AKTIV", 2), "I");
    }
    form.hide();
}

TEST_F(YearEndTest, WhatBlocksTheStartChangesNothing) {
    addDocs(kYear);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>()> arrange;
        std::string message;
    };
    std::vector<Case> cases{
        {"no stock repairs",
         [] { return std::make_shared<StockServicesInstallation>(StockServices{}); },
         "A készlet ellenőrzés nem érhető el, az évet nem lehet lezárni!"},
        {"unsent queue",
         [this] {
             exec("insert into TEXPORT (REKNO, TABLANEV) values (1, 'ARU')");
             return std::shared_ptr<void>(nullptr, [this](void*) { exec("delete from TEXPORT"); });
         },
         "Van 1 db küldendő adat! Zárás előtt futtasson le egy adatküldést!"},
        {"stocktaking",
         [this] {
             exec("insert into LELVEZ (RAKTAR, ALLAPOT) values ('1', 'N')");
             return std::shared_ptr<void>(nullptr, [this](void*) { exec("delete from LELVEZ"); });
         },
         "Van 1 db folyamatban levő leltára! Zárás előtt fejezze be a leltárt!"},
        {"second attachment",
         [this] {
             exec(
                 "insert into JUZERLOG (NEV, LOGINTIME) values ('Kiss Béla', '2026.03.01 "
                 "08:00:00')");
             std::shared_ptr<db::Connection> other = database.connect("other");
             return std::shared_ptr<void>(other);
         },
         "Az adatbázishoz még 1 más kapcsolat csatlakozik! Zárás előtt minden más gépen lépjen "
         "ki a programból!\nBejelentkezve: Kiss Béla"},
    };
    for (const Case& c : cases) {
        messages.clear();
        questions.clear();
        {
            std::shared_ptr<void> arranged = c.arrange();
            closeThroughForm();
        }
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(questions.empty()) << c.name;
        EXPECT_EQ(one("select AKTUALISEV from CEG"), year) << c.name;
        EXPECT_EQ(one("select count(*) from SORSZAM where FOGLALT = 'ÉV LEZÁRVA'"), "0") << c.name;
        EXPECT_EQ(one("select count(*) from FORGFEJ where AKTIV <> 'I'"), "0") << c.name;
        EXPECT_FALSE(fs::exists(copyFile())) << c.name;
    }
}

TEST_F(YearEndTest, ACopyThatCannotBeMadeAsksWhetherToStop) {
    struct Case {
        int answer;
        std::string yearAfter;
    };
    // A folder cannot be made below a plain file.
    const fs::path plainFile = database.file().parent_path() / "plain";
    std::ofstream(plainFile) << "x";
    const std::string folder = (plainFile / year).string();
    for (const Case& c : {Case{0, year}, Case{1, next}}) {
        questions.clear();
        messages.clear();
        answers = {0, c.answer};
        closeThroughForm(folder);
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_EQ(questions[1],
                  "Nem sikerült létrehozni a lezárt évet tartalmazandó mappát!\nFélbeszakítsuk a "
                  "zárást, hogy elvégezhessen egy mentést?");
        EXPECT_EQ(one("select AKTUALISEV from CEG"), c.yearAfter);
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(td.db1.isConnected());
    }
    EXPECT_EQ(messages, std::vector<std::string>{"Indítsa újra a programot!"});
}

TEST_F(YearEndTest,
       AFailureWhileDocumentsAreRewrittenLeavesTheTriggersOnAndUndoesTheOpeningAndTheDocuments) {
    addDocs(kYear);
    const double opening = stock("NYITOMENNY");
    ddl("create exception E_ZARAS_TESZT 'carry refused'");
    ddl("create trigger T_ZARAS_TESZT for FORGFEJ active before update position 90 as begin "
        "if (new.EV <> old.EV) then exception E_ZARAS_TESZT; end");
    std::vector<std::string> steps;
    const YearEndProgress progress{[&steps](const std::string& s) { steps.push_back(s); },
                                   [](int, int) {}};
    YearEndOptions options;
    options.ClosedYearFolder = copyFile().parent_path().string();

    const YearEndResult failed = RunYearEndClosing(td, options, progress);

    EXPECT_EQ(failed.outcome, YearEndOutcome::Failed);
    EXPECT_EQ(failed.failedStep, 6);
    EXPECT_EQ(steps.back(), "6. Bizonylatok aktualizálása: 1/6 FORGFEJ.EV");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(activeTriggers(), "5");
    EXPECT_EQ(one("select count(*) from FORGFEJ where AKTIV <> 'I' or EV <> '" + year + "'"), "0");
    EXPECT_EQ(one("select count(*) from FORGSOR where AKTIV <> 'I'"), "0");
    EXPECT_EQ(one("select AKTUALISEV from CEG"), year);
    // The opening stock went back with the documents (the repaired closing is 41): the year
    // counts its movements once.
    EXPECT_DOUBLE_EQ(stock("NYITOMENNY"), opening);
    EXPECT_DOUBLE_EQ(stock("ZAROMENNY"), 41);
    EXPECT_EQ(column("select LEPES from EVZARAS order by LEPES"),
              (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(fs::is_regular_file(copyFile()));  // the steps before stay done

    // Started again once the cause is gone; the stock was repaired by the first run already.
    ddl("drop trigger T_ZARAS_TESZT");
    options.SkipStockRepair = true;
    EXPECT_EQ(RunYearEndClosing(td, options, progress).outcome, YearEndOutcome::Finished);
    for (const Doc& d : kYear) EXPECT_EQ(headerOf(d, "AKTIV"), d.active) << d.number;
    EXPECT_EQ(one("select AKTUALISEV from CEG"), next);
}

// Closing on the stock as it stands, without its check and repair first, is the
// administrator's choice alone: asked by a user without the letter "W", the stock is repaired
// all the same. The year's documents, written by hand, leave the stock row's counters as no
// store would; the repair counts them again, and the year closes on 41 pieces (as in the test
// of a failed rewrite above), not on the 40 the row stated.
TEST_F(YearEndTest, OnlyTheAdministratorClosesOnTheStockAsItStands) {
    addDocs(kYear);
    td.UserRights = "ABC";
    YearEndOptions options;
    options.ClosedYearFolder = copyFile().parent_path().string();
    options.SkipStockRepair = true;
    const YearEndProgress quiet{[](const std::string&) {}, [](int, int) {}};
    ASSERT_EQ(RunYearEndClosing(td, options, quiet).outcome, YearEndOutcome::Finished);
    EXPECT_DOUBLE_EQ(stock("ZAROMENNY"), 41);
    EXPECT_DOUBLE_EQ(stock("NYITOMENNY"), 41);
}

TEST_F(YearEndTest, ASchemaWithoutLastYearsConsumptionCloses) {
    addDocs(kYear);
    ddl("alter table KESZLET drop FOGYASEEV");
    exec(
        "insert into KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, ZAROMENNY, ZAROERT, "
        "TULELAD, RAKTARON, FOGLALVA, SZ_RENDELT, V_RENDELT, BIZONYITO, IDEGEN, UTONLEVO) "
        "values ('B001', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    YearEndOptions options;
    options.ClosedYearFolder = copyFile().parent_path().string();
    const YearEndResult result =
        RunYearEndClosing(td, options, {[](const std::string&) {}, [](int, int) {}});
    EXPECT_EQ(result.outcome, YearEndOutcome::Finished);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(one("select count(*) from KESZLET where ARUKOD = 'B001' and RAKTAR = '2'"), "0");
    EXPECT_EQ(one("select AKTUALISEV from CEG"), next);
}

// ---- A closing broken at any step and started again.

namespace {

// The year of a new user: opening 10 at 100 in warehouse 1, a purchase of 5 at 100 and a
// delivery note of 2 stored as the entry form stores them; an other receipt of nothing (the
// closing retires it), a sent change-queue row and a finished stocktaking (both emptied).
// What an unbroken closing gives, the new year and the copy of the closed one.
const char* const kNewYearStock = "15 1500 15 1500 100 13 2";
const char* const kClosedYearStock = "10 1000 15 1500 100 13 2";

struct BrokenStep {
    int step;           // 0: nothing breaks
    const char* table;  // where the step's failure is raised, by a trigger made as step
    const char* event;  // madeAt starts (steps 5 to 9 run inside step 4's transaction)
    const char* condition;
    int madeAt = 0;
};

void PrintTo(const BrokenStep& b, std::ostream* os) {
    *os << "step " << b.step;
}

class YearEndRestartTest : public YearEndTest, public ::testing::WithParamInterface<BrokenStep> {
  protected:
    void prepareYear() {
        exec("delete from KESZLET where ARUKOD = 'A001'");
        exec(
            "insert into KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, NYATLAGAR, ZAROMENNY, "
            "ZAROERT, ATLAGAR, RAKTARON, BIZONYITO, FOGLALVA, SZ_RENDELT, V_RENDELT, IDEGEN, "
            "UTONLEVO, ELABE, TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, EGYEBMENNY, "
            "EGYEBERT) values ('A001', '1', 10, 1000, 100, 10, 1000, 100, 10, 0, 0, 0, 0, 0, 0, "
            "0, 0, 0, 0, 0, 0, 0, 0)");
        storeDoc("BBK", "BEVSZLA", 5, 100);
        storeDoc("EBS", "VSZALLEV", 2, 150);
        storeDoc("ME+", "EGYEB+", 0, 0);
        exec("insert into TEXPORT (REKNO, TABLANEV, KULDID) values (1, 'ARU', 'K1')");
        exec("insert into LELVEZ (RAKTAR, ALLAPOT) values ('1', 'L')");
    }

    void storeDoc(const std::string& type, const std::string& sequence, double quantity,
                  double price) {
        int counter = 0;
        const std::string number =
            NextDocNumber(td, sequence, type, counter, true, true, true, 0);
        ASSERT_NE(number, NoDocNumber);
        exec("insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
             "TELJKELT, BIZTIME, DEVIZANEM) values ('" +
             type + "', '" + number + "', 1, 'I', 'N', '" + year + "', '" + year + ".03.01', '" +
             year + ".03.01', '08:00:00', 'HUF')");
        exec("insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, RAKTAR, MENNYISEG, "
             "NETTOAR, AKTIV) values ('" +
             type + "', '" + number + "', 1, 10, 'A001', '1', " + std::to_string(quantity) +
             ", " + std::to_string(price) + ", 'I')");
        documents::Td2 d2(td);
        d2.PostStoredDocumentToStock(type, number, 1);
    }

    static std::string stockOf(db::Connection& c) {
        db::Statement s(c,
                        "select NYITOMENNY, NYITOERT, ZAROMENNY, ZAROERT, ATLAGAR, RAKTARON, "
                        "UTONLEVO from KESZLET where ARUKOD = 'A001' and RAKTAR = '1'");
        s.open();
        std::string text;
        if (s.fetch())
            for (int i = 0; i < 7; ++i)
                text += (i ? " " : "") + std::to_string(std::lround(s.value(i).asDouble()));
        s.close();
        return text;
    }
    // What the closing rewrites besides the stock, as one list of texts.
    static std::vector<std::string> stateOf(db::Connection& c) {
        std::vector<std::string> rows;
        for (const char* sql :
             {"select 'CEG ' || AKTUALISEV from CEG",
              "select 'SORSZAM ' || FAJTA || ' ' || EV || ' ' || coalesce(FOGLALT, '') from "
              "SORSZAM order by FAJTA, EV",
              "select TIPUS || ' ' || BIZONYLAT || ' ' || AKTIV || ' ' || EV from FORGFEJ order by "
              "TIPUS, BIZONYLAT",
              "select 'TEXPORT ' || count(*) from TEXPORT", "select 'LELVEZ ' || count(*) from LELVEZ"}) {
            db::Statement s(c, sql);
            s.open();
            while (s.fetch()) rows.push_back(text::trim(s.value(0).asString()));
        }
        return rows;
    }

    YearEndResult run(const BrokenStep* broken) {
        YearEndOptions options;
        options.ClosedYearFolder = copyFile().parent_path().string();
        const std::string prefix =
            broken ? std::to_string(broken->madeAt ? broken->madeAt : broken->step) + "."
                   : std::string();
        const YearEndProgress progress{
            [&](const std::string& name) {
                if (broken && name.rfind(prefix, 0) == 0 && !triggerMade_) {
                    ddl(std::string("create trigger T_ZARAS_HIBA for ") + broken->table +
                        " active " + broken->event + " position 90 as begin if (" +
                        broken->condition + ") then exception E_ZARAS_TESZT; end");
                    triggerMade_ = true;
                }
            },
            [](int, int) {}};
        return RunYearEndClosing(td, options, progress);
    }

    bool triggerMade_ = false;
};

TEST_P(YearEndRestartTest, GivesTheSameNewYearAndYearCopyAsAnUnbrokenClosing) {
    const BrokenStep& broken = GetParam();
    prepareYear();
    ddl("create exception E_ZARAS_TESZT 'a step refused'");

    if (broken.step != 0) {
        const YearEndResult failed = run(&broken);
        ASSERT_TRUE(triggerMade_);
        EXPECT_EQ(failed.outcome, YearEndOutcome::Failed);
        EXPECT_EQ(failed.failedStep, broken.step);
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(activeTriggers(), "5");
        ddl("drop trigger T_ZARAS_HIBA");
        // The steps before the failed one are recorded; the failed one is not.
        const std::vector<std::string> done =
            column("select LEPES from EVZARAS where EV = '" + year + "' order by LEPES");
        // Steps 4 to 9 commit together: a failure among them leaves none of them done.
        const int expectedDone = broken.step >= 4 && broken.step <= 9 ? 3 : broken.step - 1;
        EXPECT_EQ(static_cast<int>(done.size()), expectedDone);
        const YearEndState state = ReadYearEndState(td);
        EXPECT_EQ(state.Year, year);
        EXPECT_TRUE(state.Refusal.empty()) << state.Refusal;
        reports.clear();
    }
    const bool copied = fs::exists(copyFile());
    const auto copyTime = copied ? fs::last_write_time(copyFile()) : fs::file_time_type{};

    // Started again with the default options.
    EXPECT_EQ(run(nullptr).outcome, YearEndOutcome::Finished);
    EXPECT_TRUE(reports.empty());
    // After the year switch the copy is the closed year for good; before it, what the year
    // still received is copied again.
    if (copied && broken.step == 10) {
        EXPECT_EQ(fs::last_write_time(copyFile()), copyTime) << "the year copy is kept";
    }

    EXPECT_EQ(stockOf(td.db1), kNewYearStock);
    EXPECT_EQ(activeTriggers(), "5");
    const std::vector<std::string> newYear = stateOf(td.db1);
    EXPECT_NE(std::find(newYear.begin(), newYear.end(), "CEG " + next), newYear.end());
    EXPECT_EQ(one("select count(*) from EVZARAS where EV = '" + year + "'"), "10");

    db::ConnectionSettings copySettings = database.settings();
    copySettings.database = copyFile().string();
    db::Connection copy("copy");
    copy.setSettings(copySettings);
    copy.connect();
    EXPECT_EQ(stockOf(copy), kClosedYearStock);
    const std::vector<std::string> closedYear = stateOf(copy);
    {
        // The copy is the closed year: no closing to go on with there.
        db::Statement s(copy, "select count(*) from EVZARAS where EV = :ev");
        s.setParam("ev", year);
        s.open();
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.value(0).asInteger(), 10);
        s.close();
    }
    copy.disconnect();
    EXPECT_NE(std::find(closedYear.begin(), closedYear.end(), "CEG " + year), closedYear.end());
    for (const std::string& row : closedYear)
        if (row.rfind("SORSZAM", 0) == 0) EXPECT_NE(row.find("ÉV LEZÁRVA"), std::string::npos);
    EXPECT_NE(std::find(closedYear.begin(), closedYear.end(), "TEXPORT 1"), closedYear.end());

    // The same figures whatever broke: what an unbroken closing leaves, row for row.
    static std::map<std::string, std::vector<std::string>> unbroken;
    if (broken.step == 0) {
        unbroken["new"] = newYear;
        unbroken["closed"] = closedYear;
    } else if (!unbroken.empty()) {
        EXPECT_EQ(newYear, unbroken["new"]);
        EXPECT_EQ(closedYear, unbroken["closed"]);
    }

    // A closing that has finished is not run again, also where the year is configured.
    td.WorkingYear = year;
    messages.clear();
    const YearEndResult again = run(nullptr);
    EXPECT_EQ(again.outcome, YearEndOutcome::Failed);
    EXPECT_EQ(again.refusal, "A(z) " + year + ". év már le van zárva.");
    EXPECT_EQ(messages, std::vector<std::string>{again.refusal});
    EXPECT_EQ(stockOf(td.db1), kNewYearStock);
    EXPECT_EQ(one("select AKTUALISEV from CEG"), next);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, YearEndRestartTest,
    ::testing::Values(BrokenStep{0, "", "", ""}, BrokenStep{1, "KESZLET", "before update", "1 = 1"},
                      BrokenStep{2, "SORSZAM", "before update", "1 = 1"},
                      BrokenStep{4, "KESZLET", "before update", "1 = 1"},
                      BrokenStep{5, "FORGFEJ", "before update", "new.AKTIV <> old.AKTIV", 4},
                      BrokenStep{6, "FORGFEJ", "before update", "new.EV <> old.EV", 4},
                      BrokenStep{7, "TEXPORT", "before delete", "1 = 1", 4},
                      BrokenStep{8, "LELVEZ", "before delete", "1 = 1", 4},
                      BrokenStep{9, "CEG", "before update", "1 = 1", 4},
                      BrokenStep{10, "KESZLET", "before update", "1 = 1"}),
    [](const ::testing::TestParamInfo<BrokenStep>& info) {
        return info.param.step == 0 ? std::string("Unbroken")
                                    : "Step" + std::to_string(info.param.step);
    });

// A copy that could not be made and a stop for a backup: the next start makes the copy and
// goes on; an unfinished closing of an earlier year is taken up in the next year only after
// its year switch, and stops any other start.
TEST_F(YearEndRestartTest, AStopForABackupGoesOnWithTheCopy) {
    prepareYear();
    const fs::path plainFile = database.file().parent_path() / "plain";
    std::ofstream(plainFile) << "x";
    YearEndOptions options;
    options.ClosedYearFolder = (plainFile / year).string();
    answers = {0};  // stop for a backup
    const YearEndProgress quiet{[](const std::string&) {}, [](int, int) {}};
    EXPECT_EQ(RunYearEndClosing(td, options, quiet).outcome, YearEndOutcome::StoppedForBackup);
    EXPECT_EQ(column("select LEPES from EVZARAS order by LEPES"),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(fs::exists(copyFile()));

    options.ClosedYearFolder = copyFile().parent_path().string();
    EXPECT_EQ(RunYearEndClosing(td, options, quiet).outcome, YearEndOutcome::Finished);
    ASSERT_TRUE(fs::exists(copyFile()));
    EXPECT_EQ(stockOf(td.db1), kNewYearStock);
}

// A start cut short after steps 4 to 9 committed, before the stock triggers were switched on
// again: the next start switches them on.
TEST_F(YearEndRestartTest, AStartAfterTheDocumentRewriteSwitchesTheStockTriggersOn) {
    prepareYear();
    YearEndOptions options;
    options.ClosedYearFolder = copyFile().parent_path().string();
    ddl("create exception E_ZARAS_TESZT 'a step refused'");
    // Step 10 is the first to touch the stock in the next year.
    ddl("create trigger T_ZARAS_HIBA for KESZLET active before update position 90 as begin "
        "if (exists(select 1 from CEG where AKTUALISEV = '" +
        next + "')) then exception E_ZARAS_TESZT; end");
    const YearEndProgress quiet{[](const std::string&) {}, [](int, int) {}};
    options.SkipStockRepair = true;
    ASSERT_EQ(RunYearEndClosing(td, options, quiet).failedStep, 10);
    ddl("drop trigger T_ZARAS_HIBA");
    for (const char* name : yearend::kStockTriggers)
        ddl(std::string("alter trigger ") + name + " inactive");
    ASSERT_EQ(activeTriggers(), "0");
    reports.clear();
    EXPECT_EQ(RunYearEndClosing(td, options, quiet).outcome, YearEndOutcome::Finished);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(activeTriggers(), "5");
    EXPECT_EQ(stockOf(td.db1), kNewYearStock);
}

// A program started on another workstation while steps 4 to 9 run finds the closing unfinished
// and the stock triggers off: it leaves them to the closing, which would otherwise count the
// lines it rewrites again.
TEST_F(YearEndRestartTest, AStartWhileTheDocumentRewriteRunsLeavesTheTriggersToTheClosing) {
    prepareYear();
    Td elsewhere;
    elsewhere.db1.setSettings(td.db1.settings());
    elsewhere.db1.connect();
    std::vector<std::string> seen;
    YearEndOptions options;
    options.ClosedYearFolder = copyFile().parent_path().string();
    const YearEndProgress progress{
        [&](const std::string& name) {
            if (name.rfind("5.", 0) != 0) return;
            seen.push_back(SwitchOnStockTriggersOfBrokenClosing(elsewhere) ? "switched" : "left");
            seen.push_back(activeTriggers());
        },
        [](int, int) {}};
    EXPECT_EQ(RunYearEndClosing(td, options, progress).outcome, YearEndOutcome::Finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"left", "0"}));
    EXPECT_EQ(activeTriggers(), "5");
    EXPECT_EQ(stockOf(td.db1), kNewYearStock);
    elsewhere.db1.disconnect();
}

TEST_F(YearEndRestartTest, AnUnfinishedClosingIsTakenUpInItsYearOrAfterItsYearSwitch) {
    exec("insert into EVZARAS (EV, LEPES) values ('" + year + "', 1)");
    exec("insert into EVZARAS (EV, LEPES) values ('" + year + "', 2)");
    YearEndState state = ReadYearEndState(td);
    EXPECT_EQ(state.Year, year);
    EXPECT_EQ(state.Done, (std::vector<int>{1, 2}));
    EXPECT_TRUE(state.Refusal.empty());

    exec("insert into EVZARAS (EV, LEPES) values ('" + year + "', 3)");
    {
        Tevzarasfm& form = ui::forms().get<Tevzarasfm>(td);
        form.showNonModal();
        EXPECT_EQ(ui::findControl<QLabel>(&form, "l_allapot")->text().toStdString(),
                  "A zárás elkészült lépései: 1, 2, 3. Indításkor a(z) 4. lépéssel folytatódik. A "
                  "lezárt év másolata újra elkészül.");
        form.hide();
    }
    exec("delete from EVZARAS where LEPES = 3");

    // Not in the next year before the switch: the closing would be of the new year.
    td.WorkingYear = next;
    state = ReadYearEndState(td);
    EXPECT_EQ(state.Refusal, "A(z) " + year + ". év zárása nem fejeződött be (kész lépések: 1., "
                                              "2.). A zárást a(z) " + year +
                                              ". munkaévben kell folytatni!");
    EXPECT_EQ(YearEndBlocker(td), state.Refusal);

    // After the switch the next year's start goes on with the last step.
    for (int step = 3; step <= 9; ++step)
        exec("insert into EVZARAS (EV, LEPES) values ('" + year + "', " + std::to_string(step) +
             ")");
    state = ReadYearEndState(td);
    EXPECT_EQ(state.Year, year);
    EXPECT_TRUE(state.Refusal.empty()) << state.Refusal;
    EXPECT_EQ(state.Done.size(), 9u);
    Tevzarasfm& form = ui::forms().get<Tevzarasfm>(td);
    form.showNonModal();
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_aktev")->text().toStdString(), year);
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_allapot")->text().toStdString(),
              "A zárás elkészült lépései: 1, 2, 3, 4, 5, 6, 7, 8, 9. Indításkor a(z) 10. lépéssel "
              "folytatódik.");
    form.hide();
}

}  // namespace
