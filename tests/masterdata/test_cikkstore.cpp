#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/stockservices.h"
#include "datfixture.h"
#include "masterdata/cikktorzs.h"
#include "platform/db/errors.h"

using namespace zerib;
using namespace zerib::masterdata;
using Lines = std::vector<std::string>;

namespace {

// The article list as the maintenance form edits it (the active articles only), its rows
// written by the article store; the queued changes read back from TEXPORT.
class CikkStoreTest : public test::TdFixture {
  protected:
    CikkStoreTest() {
        // Without a reachable target every change waits in the queue.
        td.MasterExportDbPath = (database.file().parent_path() / "nincs.fdb").string();
        exec(
            "INSERT INTO ARU (KOD, NEV, AKTIV, JELLEG, CSOPORT1) VALUES ('UJ1', 'Új cikk', "
            "'I', 'E', (SELECT FIRST 1 CSOPORT1 FROM ARU WHERE KOD = 'A001'))");
        services.RecountQuantityCounters = [this](core::Td&, std::string_view article,
                                                  std::string_view warehouse) {
            recounted.push_back(std::string(article) + "/" + std::string(warehouse));
            return 0;
        };
        list.q.Close();
        list.q.SQL().Assign({"Select * from ARU where AKTIV = 'I' order by KOD"});
        list.q.Open();
        list.q.BeforePost = [this](db::Dataset& rows) { StoreArticle(td, rows, form); };
    }
    void edit(const std::string& code) {
        ASSERT_TRUE(list.q.Locate("KOD", code));
        form.oldCode = code;
        list.q.Edit();
    }
    Lines queued() {
        return column("SELECT UTASITAS || ' ' || KULCSERT1 || ' ' || TABLANEV FROM TEXPORT");
    }

    test::EditableList list{td, "ARU", 1};
    ArticleStoreForm form;
    core::StockServices services;
    Lines recounted;
};

}  // namespace

// Renamed and set inactive at once: the list of active articles no longer shows the row,
// yet the row passed on and recounted is the one stored, under its new code.
TEST_F(CikkStoreTest, TheRowStoredIsRecountedAndPassedOnByItsKey) {
    const core::StockServicesInstallation installed(services);
    edit("UJ1");
    list.q.FieldByName("KOD").SetAsString("UJ2");
    list.q.FieldByName("AKTIV").SetAsString("N");
    list.q.Post();
    EXPECT_EQ(recounted, Lines{"UJ2/"});
    EXPECT_EQ(queued(), Lines{"U UJ1 ARU"});
    EXPECT_EQ(column("SELECT KOD || ' ' || AKTIV FROM ARU WHERE KOD STARTING WITH 'UJ'"),
              Lines{"UJ2 N"});
    EXPECT_TRUE(reports.empty());
}

// A renamed article takes its rows along: its general and customer group's prices, a group's own
// code of it, its barcode and its place in a product's components stay its own under the new
// code, nothing is left under the old one, and the price rows reach the other sites renamed.
TEST_F(CikkStoreTest, ARenamedArticleTakesItsPricesAndOwnRowsAlong) {
    const core::StockServicesInstallation installed(services);
    // The rows as the price, identifier and barcode editors store them.
    for (const char* sql : {
             "INSERT INTO SZ_UGYCSOP (KOD, NEV) VALUES ('ALFA', 'Alfa')",
             "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR) VALUES ('UJ1', "
             "'2026.01.01', 'AKÁRKI', 1000.25, 1500)",
             "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR) VALUES ('UJ1', "
             "'2026.06.01', 'ALFA', 1000.25, 1400)",
             "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES ('UJ1', 'ALFA', "
             "'2026.01.01', 'ALFA-77')",
             "INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES ('UJ1', '5990000000017')",
             "INSERT INTO KOMPONENS (ARUKOD, ALK_KOD) VALUES ('A001', 'UJ1')",
         })
        exec(sql);
    edit("UJ1");
    list.q.FieldByName("KOD").SetAsString("UJ2");
    list.q.Post();
    for (const char* table : {"AR", "ARUIKOD", "ARUEAN"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(column(std::string("SELECT COUNT(*) FROM ") + table + " WHERE ARUKOD = 'UJ1'"),
                  Lines{"0"});
    }
    EXPECT_EQ(column("SELECT UGYFEL || ' ' || CAST(ELADAR AS INTEGER) FROM AR WHERE ARUKOD = "
                     "'UJ2' ORDER BY MIKORTOL"),
              (Lines{"AKÁRKI 1500", "ALFA 1400"}));
    EXPECT_EQ(column("SELECT PARUKOD FROM ARUIKOD WHERE ARUKOD = 'UJ2'"), Lines{"ALFA-77"});
    EXPECT_EQ(column("SELECT VONALKOD FROM ARUEAN WHERE ARUKOD = 'UJ2'"), Lines{"5990000000017"});
    EXPECT_EQ(column("SELECT ALK_KOD FROM KOMPONENS WHERE ARUKOD = 'A001'"), Lines{"UJ2"});
    EXPECT_EQ(column("SELECT UTASITAS || ' ' || KULCSERT1 || ' ' || TABLANEV || ' ' || "
                     "COALESCE(KULCSERT3, '') FROM TEXPORT ORDER BY REKNO"),
              (Lines{"U UJ1 ARU ", "U UJ1 AR AKÁRKI", "U UJ1 AR ALFA"}));
    EXPECT_TRUE(reports.empty());
}

// An empty required field and an article with stock set inactive are refused: nothing is
// written, recounted or passed on.
TEST_F(CikkStoreTest, ARefusedArticleLeavesNothing) {
    const core::StockServicesInstallation installed(services);
    form.requiredFields = "NEV";
    edit("UJ1");
    list.q.FieldByName("NEV").SetAsString("");
    EXPECT_THROW(list.q.Post(), SilentAbort);
    EXPECT_EQ(messages, Lines{"Üresen hagyott egy kötelező mezőt:NEV"});
    list.q.Cancel();

    form.requiredFields.clear();
    ASSERT_TRUE(ArticleHasStock(td, "A001"));
    edit("A001");
    list.q.FieldByName("AKTIV").SetAsString("N");
    EXPECT_THROW(list.q.Post(), SilentAbort);
    EXPECT_EQ(messages.back(), "Nem lehet inaktív, mert van készlete.");
    list.q.Cancel();

    EXPECT_TRUE(recounted.empty());
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(column("SELECT KOD || ' ' || NEV || ' ' || AKTIV FROM ARU WHERE KOD IN ('UJ1', "
                     "'A001') ORDER BY KOD"),
              (Lines{"A001 " + column("SELECT NEV FROM ARU WHERE KOD = 'A001'")[0] + " I",
                     "UJ1 Új cikk I"}));
}

// A new or changed article reads the rights itself where it is written, whatever let the form
// edit the row: the edit right of the article table and the right of the list's item that made
// the row (a new one: the new item or the copy of the current one; a change: the modify item;
// an item without a MENUK row grants everybody). Refused, nothing is written or passed on.
TEST_F(CikkStoreTest, AnArticleIsWrittenOnlyWithItsRights) {
    struct Case {
        const char* name;
        bool isNew;
        std::vector<std::pair<const char*, const char*>> items;  // MENUK rows: item, letters
        const char* table;                                       // ARU's edit letters
        const char* rights;
        const char* refusal;  // nullptr: written
    };
    const Case cases[] = {
        {"no rights set, a change", false, {}, nullptr, "A", nullptr},
        {"no rights set, a new one", true, {}, nullptr, "A", nullptr},
        {"the modify item's letter missing",
         false,
         {{"Mdosts1", "M"}},
         nullptr,
         "A",
         "Nincs jogosultsága cikket módosítani!"},
        {"the modify item's letter held", false, {{"Mdosts1", "M"}}, nullptr, "AM", nullptr},
        {"the new item's letter missing",
         true,
         {{"Ujfelvitel1", "N"}, {"Aktulisbljat1", "N"}},
         nullptr,
         "A",
         "Nincs jogosultsága új cikket felvinni!"},
        {"the copy item's letter held",
         true,
         {{"Ujfelvitel1", "N"}, {"Aktulisbljat1", "C"}},
         nullptr,
         "AC",
         nullptr},
        {"the table's edit letter missing",
         false,
         {},
         "E",
         "A",
         "Önnek nincs joga módosítani az alábbi táblát:\n"},
        {"W holds every letter", true, {{"Ujfelvitel1", "N"}}, "E", "W", nullptr},
    };
    const core::StockServicesInstallation installed(services);
    const std::string title = column("SELECT MEGNEVEZES FROM TABLAK WHERE TABLANEV = 'ARU'").at(0);
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM MENUK WHERE FORM = 'cikktorzsfm'");
        // The rows as the rights editor stores them.
        for (const auto& [item, letters] : c.items)
            exec(std::string("INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) VALUES "
                             "('cikktorzsfm', '") +
                 item + "', '" + item + "', '" + letters + "')");
        exec(std::string("UPDATE TABLAK SET IRHATJA_JOG = ") +
             (c.table ? "'" + std::string(c.table) + "'" : std::string("NULL")) +
             " WHERE TABLANEV = 'ARU'");
        td.UserRights = c.rights;
        messages.clear();
        const Lines before = column("SELECT KOD || ' ' || NEV FROM ARU ORDER BY KOD");
        const std::string code = "UJ" + std::to_string(10 + made);
        if (c.isNew) {
            form.oldCode.clear();
            list.q.Append();
            list.q.FieldByName("KOD").SetAsString(code);
            list.q.FieldByName("AKTIV").SetAsString("I");
            list.q.FieldByName("JELLEG").SetAsString("E");
        } else {
            edit("UJ1");
        }
        list.q.FieldByName("NEV").SetAsString(std::string("Írta: ") + c.name);
        if (c.refusal) {
            EXPECT_THROW(list.q.Post(), SilentAbort);
            list.q.Cancel();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind(c.refusal, 0), 0u) << messages[0];
            EXPECT_EQ(column("SELECT KOD || ' ' || NEV FROM ARU ORDER BY KOD"), before);
        } else {
            list.q.Post();
            EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
            EXPECT_EQ(column("SELECT NEV FROM ARU WHERE KOD = '" + (c.isNew ? code : "UJ1") + "'"),
                      Lines{std::string("Írta: ") + c.name});
            if (c.isNew) ++made;
        }
    }
    EXPECT_FALSE(title.empty());
}

// A deletion of an article reads the rights itself: the right of the article list's delete
// item (its MENUK row; none grants everybody) and the delete right of the article table.
TEST_F(CikkStoreTest, AnArticleIsDeletedOnlyWithItsRights) {
    struct Case {
        const char* name;
        const char* item;   // the delete item's letters; nullptr: the item has no row
        const char* table;  // ARU's delete letters
        const char* rights;
        bool deleted;
    };
    const Case cases[] = {
        {"no rights set", nullptr, nullptr, "A", true},
        {"the item's letter held", "T", nullptr, "AT", true},
        {"the item's letter missing", "T", nullptr, "A", false},
        {"the table's delete letter missing", nullptr, "D", "A", false},
        {"both held", "T", "D", "TD", true},
        {"W holds every letter", "T", "D", "W", true},
    };
    list.q.BeforeDelete = [this](db::Dataset& rows) { DeleteArticle(td, rows); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM MENUK WHERE FORM = 'cikktorzsfm' AND MENUITEM = 'Trls1'");
        // The row as the rights editor stores it.
        if (c.item)
            exec(std::string("INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) VALUES "
                             "('cikktorzsfm', 'Trls1', 'Törlés', '") +
                 c.item + "')");
        exec(std::string("UPDATE TABLAK SET TOROLHET_JOG = ") +
             (c.table ? "'" + std::string(c.table) + "'" : std::string("NULL")) +
             " WHERE TABLANEV = 'ARU'");
        exec(
            "UPDATE OR INSERT INTO ARU (KOD, NEV, AKTIV, JELLEG) VALUES ('UJ1', 'Új cikk', 'I', "
            "'E') MATCHING (KOD)");
        core::Td::ReopenQuery(list.q);
        td.UserRights = c.rights;
        messages.clear();
        questions.clear();
        answers = {0};
        ASSERT_TRUE(list.q.Locate("KOD", std::string("UJ1")));
        if (c.deleted) {
            list.q.Delete();
        } else {
            EXPECT_THROW(list.q.Delete(), SilentAbort);
            EXPECT_EQ(questions, Lines{"Nincs jogosultsága cikket törölni!"});
        }
        EXPECT_EQ(column("SELECT COUNT(*) FROM ARU WHERE KOD = 'UJ1'"),
                  Lines{c.deleted ? "0" : "1"});
    }
    // Each delete, and only a delete done, reaches the other sites.
    EXPECT_EQ(queued(), Lines(4, "D UJ1 ARU"));
}
