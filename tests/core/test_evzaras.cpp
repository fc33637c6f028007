#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/evzaras.h"
#include "core/stockservices.h"
#include "core/ui/evzarasfm.h"
#include "datfixture.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "stock/keszgen.h"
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
                            "1, 'I', :ev, :s, :p, :br, :e, 'HUF', :tk)");
            h.setParam("t", d.type);
            h.setParam("b", d.number);
            h.setParam("ev", year);
            h.setParam("s", d.storno);
            h.setParam("p", d.paid);
            h.setParam("br", d.gross);
            h.setParam("e", d.advanceUsed);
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
    EXPECT_TRUE(ui::findControl<QPushButton>(&form, "b_indul")->isEnabled());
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

TEST_F(YearEndTest, AFailureWhileDocumentsAreRewrittenLeavesTheTriggersOnAndUndoesTheDocuments) {
    addDocs(kYear);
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
    EXPECT_TRUE(fs::is_regular_file(copyFile()));  // the steps before stay done

    // Started again once the cause is gone; the stock was repaired by the first run already.
    ddl("drop trigger T_ZARAS_TESZT");
    options.SkipStockRepair = true;
    EXPECT_EQ(RunYearEndClosing(td, options, progress).outcome, YearEndOutcome::Finished);
    for (const Doc& d : kYear) EXPECT_EQ(headerOf(d, "AKTIV"), d.active) << d.number;
    EXPECT_EQ(one("select AKTUALISEV from CEG"), next);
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
