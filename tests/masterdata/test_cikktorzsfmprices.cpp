/*
 * Exercises the article form with its price panel and stock grid, plus the picture, bulk delete
 * and remote stock forms reached from it, against a demo database. A test usually changes rows and
 * session fields first, then opens the form, moves to an article by its code and compares what the
 * datasets, controls and recorded dialogs hold. That order matters, because the forms work from
 * the data and settings present when they are shown. Dialog texts collect in the fixture's
 * messages and questions, and answers holds the replies prepared in advance. One plain test checks
 * the price arithmetic without any form.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "masterdata/cikktorzsarak.h"
#include "masterdata/cikktorzskeszlet.h"
#include "masterdata/ui/arutorolfm.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/kepnezfm.h"
#include "masterdata/ui/tavoliktfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "tempdir.h"
#include "testdb.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The article form beside its price panel and stock grid, on the demo company.
class CikktorzsfmSideTest : public test::TdFixture {
  protected:
    // The form catalog is shared by the whole process, so it is emptied before the classes are
    // registered and no form of an earlier test is picked up. The session fields are set here,
    // before any test opens a form. Tests that need other values change them ahead of open().
    CikktorzsfmSideTest() {
        ui::forms().clear();
        core::RegisterFormClass<Tcikktorzsfm>("Tcikktorzsfm");
        RegisterCodeTableEditor();
        td.LoginUserCode = "ADM";
        td.ArticleTableAccess = "FULL";
        td.UserWarehouse = "2";
    }
    // This body runs before the base fixture is destroyed, so the forms, which were created on td,
    // go while td still exists. They are hidden before the catalog is cleared.
    ~CikktorzsfmSideTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The mode fields are set before the form is shown, and the form belongs to the catalog, so
    // callers get only a reference that is valid until the catalog is cleared.
    Tcikktorzsfm& open() {
        auto& form = ui::forms().get<Tcikktorzsfm>(td);
        core::ModeFields& fields = form;
        fields.SetModeField("BrowseTable", std::string("ARU"));
        fields.SetModeField("ControlModule", std::string("ARU"));
        fields.SetModeField("CachedUpdates", true);
        form.showNonModal();
        return form;
    }
    // Picks the customer on the picker of the "?" button.
    void pickCustomer(Tcikktorzsfm& form, const std::string& code) {
        // The handler has to be in place before the click below, because the click is what opens
        // the modal picker. The code is captured by value, so the handler does not depend on the
        // caller's string.
        test::whenModalShown<Ttorzsfm>([code](Ttorzsfm* picker) {
            ASSERT_TRUE(picker->ChosenRow().Locate("KOD", code));
            picker->findChild<QPushButton*>("b_kivalaszt")->click();
        });
        form.findChild<QPushButton*>("b_ugyfel")->click();
    }
    static std::string shown(Tcikktorzsfm& form, const char* edit) {
        auto* control = form.findChild<QLineEdit*>(edit);
        return control ? ui::utf8(control->text()) : "<none>";
    }
    // Each row becomes warehouse:stock/free, for example "2:7/5" for 7 pieces of which 2 are
    // reserved. Walking the dataset moves its cursor to the end, so a test that cares about the
    // current row has to position it again.
    static std::vector<std::string> stockRows(db::Dataset& rows) {
        std::vector<std::string> out;
        for (rows.First(); !rows.Eof(); rows.Next())
            out.push_back(rows.FieldByName("RAKTAR").AsString() + ":" +
                          rows.FieldByName("RAKTARON").DisplayText() + "/" +
                          rows.FieldByName("SZABAD").DisplayText());
        return out;
    }

    // A member initializer runs before the constructor body, so the UI application exists by the
    // time the catalog is cleared and the form classes are registered.
    ui::Application& app = test::uiApplication();
};

}  // namespace

// The worked examples of the customer's prices.
TEST(CustomerPricesTest, DiscountBonusesAndPromotion) {
    // The inputs are the net prices, the percentages and the apply flag; the last three are the
    // expected net customer price, the price after bonuses and the gross price.
    struct Case {
        double eladar, eladar3, discount, b1, b2;
        bool apply;
        std::int64_t vevoar, bonuszar, vevoarb;
    };
    // In the first row 1000 less 12.5 % is 875, less a further 2 + 3 = 5 % is 831.25, expected as
    // 831, and 875 x 1.27 = 1111.25 gives 1111. The bonuses therefore do not lower the gross
    // price. In the second row the 800 replaces the discounted price for the gross value only: 800
    // x 1.27 = 1016. With the flag off the 800 is ignored and 1111 comes back.
    const Case cases[] = {
        {1000, 0, 12.5, 2, 3, true, 875, 831, 1111},
        {1000, 800, 12.5, 0, 0, true, 875, 875, 1016},
        {1000, 800, 12.5, 0, 0, false, 875, 875, 1111},
        {1000, 900, 0, 0, 0, true, 1000, 1000, 1143},  // 1.27 x 900 = 1143
        {999, 0, 0, 0, 0, true, 999, 999, 1269},       // 1268.73 rounds up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eladar3);
        CustomerTerms terms;
        terms.discount = c.discount;
        terms.bonus1 = c.b1;
        terms.bonus2 = c.b2;
        terms.applyDiscount = c.apply;
        // The VAT rate is passed as a fraction, while the discount and bonuses in terms are
        // percentages.
        const CustomerPrices prices = CalcCustomerPrices(c.eladar, c.eladar3, 0.27, terms);
        EXPECT_EQ(prices.vevoar, c.vevoar);
        EXPECT_EQ(prices.bonuszar, c.bonuszar);
        EXPECT_EQ(prices.vevoarb, c.vevoarb);
    }
}

TEST_F(CikktorzsfmSideTest, ScrollingRefreshesThePricePanelForThePickedCustomer) {
    // ELADAR3 is zeroed so that no second price takes part, which leaves 1000 as the sole base of
    // the customer price. BESZAR is the base of the MINIMAR check further down.
    exec("UPDATE AR SET ELADAR = 1000, ELADAR3 = 0, BESZAR = 999 WHERE ARUKOD = 'A001'");
    // A001 still has the VAT code "25", replaced by "27" from 2012: its gross customer price is
    // worked at 27 %.
    exec("UPDATE ARU SET AFAKULCS = '25' WHERE KOD = 'A001'");
    // The 10 is the percentage added to the purchase price for MINIMAR: 999 x 1.1 = 1098.9.
    exec("UPDATE SZ_ACSOP1 SET MINARRES = 10 WHERE KOD = 'SZE'");
    // Every discount rule of this customer is set to zero first, then the next statement gives
    // 12.5 to group SZE alone. That leaves the group of B001 without an effective rule, which the
    // second half of the test relies on.
    exec("UPDATE VCSOPENG SET ENGSZAZ = 0 WHERE UGYFEL = 'V000001'");
    // With MATCHING the row is updated if the customer and group pair exists and inserted
    // otherwise, so the test does not depend on what the demo data holds.
    exec(
        "UPDATE OR INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) "
        "VALUES ('V000001', 'SZE', 12.5) MATCHING (UGYFEL, ARUCSOPORT)");
    exec(
        "UPDATE OR INSERT INTO BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1, BONUSZ2, BONUSZ3) "
        "VALUES ('V000001', 'SZE', 2, 3, 0) MATCHING (UGYFELKOD, ACSOPKOD)");
    // The customer's general discount differs from the 12.5 of the group rule, so the result shows
    // which one was used: 1000 less 5 % would be 950, not 875.
    exec("UPDATE UGYFEL SET ENGEDMENY = 5 WHERE KOD = 'V000001'");
    // A customer group's own row of the same date must not hide the general one.
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR) "
        "VALUES ('A001', '2020.01.01', 'VISZONT', 1, 1)");
    Tcikktorzsfm& form = open();
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("A001")));
    EXPECT_EQ(shown(form, "elad_ELADAR"), "1 000");
    pickCustomer(form, "V000001");
    // This is a reference to the form's live query, so the same variable shows the new article's
    // prices after the later Locate on B001.
    db::Query& prices = form.Prices();
    EXPECT_EQ(prices.FieldByName("UGYFEL").AsString(), "AKÁRKI");
    EXPECT_EQ(prices.FieldByName("vevoar").AsInteger(), 875);
    EXPECT_EQ(prices.FieldByName("bonuszar").AsInteger(), 831);
    EXPECT_EQ(prices.FieldByName("vevoarb").AsInteger(), 1111);
    EXPECT_EQ(ui::utf8(form.findChild<QLabel*>("l_csopeng")->text()), "12.5");
    EXPECT_EQ(ui::utf8(form.findChild<QLabel*>("l_csopeng")->toolTip()), "+2+3+0");
    EXPECT_TRUE(form.findChild<QLabel*>("l_x")->isVisibleTo(&form));
    EXPECT_NE(form.caption().find("V000001 Alfa Építő Kft. (VISZONT ) árai"), std::string::npos);
    // MINIMAR is what the engine makes of 999 x 1.1 = 1098.9.
    db::Statement engine(td.db1, "SELECT CAST(1098.9 AS INTEGER) FROM RDB$DATABASE");
    engine.open();
    ASSERT_TRUE(engine.fetch());
    EXPECT_EQ(prices.FieldByName("MINIMAR").AsInteger(), engine.value(0).asInteger());

    // The other group has no discount rule: the customer's own 5 % counts.
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("B001")));
    EXPECT_EQ(prices.FieldByName("vevoar").AsInteger(), 713);  // 750 x 0.95 = 712.5
    EXPECT_EQ(shown(form, "elad_vevoar"), "713");

    // Without a customer the 5 % no longer applies, so B001 returns to its list price of 750 and
    // the group falls back to the general "AKÁRKI".
    form.ClearCustomer();
    EXPECT_EQ(prices.FieldByName("vevoar").AsInteger(), 750);
    EXPECT_EQ(form.CustomerGroup, "AKÁRKI");
    test::saveImage(&form, "masterdata_cikktorzsfm_prices");
}

TEST_F(CikktorzsfmSideTest, ThePurchasePricesShowOnlyWhenAsked) {
    exec(
        "INSERT INTO ARU (KOD, NEV, AFAKULCS, AKTIV) VALUES ('X001', 'Csoport nélkül', '27', 'I')");
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR) VALUES ('X001', '2020.01.01', "
        "'AKÁRKI', 10)");
    // Switched off before open(), so the first check sees the form start with the purchase price
    // hidden. The menu item then shows it for this form.
    td.ShowPurchasePrice = false;
    Tcikktorzsfm& form = open();
    auto* purchase = form.findChild<QLineEdit*>("besz_BESZAR");
    ASSERT_NE(purchase, nullptr);
    // isVisibleTo asks whether the edit would be seen if the form were, so the result does not
    // depend on the form's own visibility.
    EXPECT_FALSE(purchase->isVisibleTo(&form));
    form.findChild<QAction*>("Abeszerzsirakatisltjuk1")->trigger();
    EXPECT_TRUE(purchase->isVisibleTo(&form));
    // An article whose group has no row shows no price.
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("X001")));
    // X001 does have a price row with ELADAR 10, but the article was inserted without a group. The
    // empty result thus comes from the missing group, not from a missing price.
    EXPECT_TRUE(form.Prices().IsEmpty());
    EXPECT_EQ(shown(form, "elad_ELADAR"), "");
}

TEST_F(CikktorzsfmSideTest, TheStockGridCountsTheChosenWarehouses) {
    // Warehouse 3 is taken out of the chosen ones, which is what separates the first menu item
    // from the third in the cases below.
    exec("UPDATE SZ_RAKTAR SET KESZLETKELL = 'N' WHERE KOD = '3'");
    // This gives A001 stock in the user's own warehouse: 7 on hand less 2 reserved leaves 5 free.
    // The next statement clears the reservations elsewhere, so free equals stock in the other
    // rows.
    exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) VALUES ('A001', '2', 7, 2)");
    exec("UPDATE KESZLET SET FOGLALVA = 0 WHERE ARUKOD = 'A001' AND RAKTAR <> '2'");
    Tcikktorzsfm& form = open();
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("A001")));
    struct Case {
        const char* item;
        std::vector<std::string> rows;
    };
    // The last row of each list is the total of the rows above it. With all warehouses it is 40 +
    // 7 + 5 = 52 on hand and 40 + 5 + 5 = 50 free; leaving out warehouse 3 gives 47/45, and
    // leaving out warehouse 2 gives 45/45.
    const Case cases[] = {
        {"Csakakijeloltraktrak1", {"1:40/40", "2:7/5", "Ösz:47/45"}},
        {"Csakahelyiraktrak1", {"1:40/40", "3:5/5", "Ösz:45/45"}},
        {"Mindenraktrkszleteltszik1", {"1:40/40", "2:7/5", "3:5/5", "Ösz:52/50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Triggering the item refills the stock dataset at once, so the rows can be compared
        // without scrolling to another article.
        form.findChild<QAction*>(c.item)->trigger();
        EXPECT_TRUE(form.findChild<QAction*>(c.item)->isChecked());
        EXPECT_EQ(stockRows(form.Stock()), c.rows);
    }
    // The grid stands on the user's warehouse, drawn bold; free stock is red.
    form.Stock().Locate("RAKTAR", std::string("1"));
    // Going to A002 and back forces the stock to be read again. The cursor was left on warehouse
    // 1, so landing on 2 for A001 shows that the form positions it itself.
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("A002")));
    EXPECT_EQ(form.Stock().FieldByName("RAKTAR").AsString(), "1");
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("A001")));
    EXPECT_EQ(form.Stock().FieldByName("RAKTAR").AsString(), "2");
    auto* grid = form.findChild<ui::DBGrid*>("g_keszlet");
    ui::CellStyle style;
    // The handler is called directly with a style to fill in, so the colours and weight are
    // checked without reading pixels. The current row is warehouse 2 at this point.
    grid->drawCellHandler()(grid, ui::GridRow(form.Stock(), form.Stock().currentRow()),
                            grid->columnOfField("SZABAD"), style);
    EXPECT_TRUE(style.bold);
    EXPECT_EQ(style.textColor, QColor(Qt::red));
    ui::CellStyle other;
    // Row 0 is warehouse 1, which is not the user's, so it must stay in normal weight.
    grid->drawCellHandler()(grid, ui::GridRow(form.Stock(), 0), 0, other);
    EXPECT_FALSE(other.bold);
    EXPECT_FALSE(grid->column(grid->columnOfField("FOGYAS")).visible);
    test::saveImage(&form, "masterdata_cikktorzsfm_stock");
}

TEST_F(CikktorzsfmSideTest, TheRemoteStockShowsOnlyTheVisibleWarehouses) {
    test::TestDatabase remote(test::TestDatabase::Content::Demo);
    {
        // The block limits the life of this connection, so it is released before the form reads
        // the remote database through td.tavoli.
        std::unique_ptr<db::Connection> other = remote.connect();
        db::Statement(*other,
                      "UPDATE KESZLET SET RAKTARON = 12.5, FOGLALVA = 2 WHERE ARUKOD = "
                      "'A001' AND RAKTAR = '1'")
            .execute();
        // The quantity has four digits so that the thousands separator shows in the message as "1
        // 234". For warehouse 1 the free stock is 12.5 - 2 = 10.5.
        db::Statement(*other,
                      "INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) VALUES "
                      "('A001', '2', 1234, 0)")
            .execute();
    }
    td.RemoteDatabases = {{remote.file().string(), "Győr"}};
    td.tavoli.setSettings(remote.settings());
    Tcikktorzsfm& form = open();
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("A001")));
    auto* item = form.findChild<QAction*>("Tvoliraktrakkszlete1");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // Warehouse 3 keeps its stock to itself (TAVOLLAT 'N').
    EXPECT_EQ(messages, std::vector<std::string>{"Távoli raktárak készlete\r\rRaktár= 1, szabad "
                                                 "készlet= 10.5\rRaktár= 2, szabad készlet= "
                                                 "1 234\r"});
    // messages keeps growing during a test, so it is emptied before each step whose text is
    // compared with a complete list.
    messages.clear();
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("B002")));
    form.findChild<QPushButton*>("b_tav")->click();
    EXPECT_EQ(messages, std::vector<std::string>{"Távoli raktárak készlete\r\rRaktár= 1, szabad "
                                                 "készlet= 25\r"});
    messages.clear();
    // With every warehouse hidden there is nothing to list, which gives a message of its own
    // instead of an empty list.
    db::Statement(td.tavoli, "UPDATE SZ_RAKTAR SET TAVOLLAT = 'N'").execute();
    item->trigger();
    EXPECT_EQ(messages, std::vector<std::string>{"A távoli raktárak közül nem látható egy sem."});

    // A site that cannot be reached turns the command off for the session.
    messages.clear();
    // The link is dropped before the settings change, so the next query has to connect again and
    // meets the database file that does not exist.
    td.tavoli.disconnect();
    db::ConnectionSettings missing = remote.settings();
    missing.database = (remote.file().parent_path() / "nincs.fdb").string();
    td.tavoli.setSettings(missing);
    item->trigger();
    EXPECT_EQ(messages, std::vector<std::string>{"Távoli adatbázis nem elérhető"});
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(form.findChild<QPushButton*>("b_tav")->isEnabled());
}

TEST_F(CikktorzsfmSideTest, ThePictureFormShowsTheFileOrSaysThereIsNone) {
    test::TempDir dir;
    const std::string picture = (dir.path() / "A001.jpg").string();
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(QColor(Qt::darkCyan));
    ASSERT_TRUE(image.save(ui::qs(picture), "JPEG"));
    Tkepnezfm viewer;
    viewer.create();
    struct Case {
        std::string file;
        bool shown;
        std::vector<std::string> told;
        const char* png;
    };
    const std::string missing = (dir.path() / "nincs.jpg").string();
    // The real picture comes first on purpose for the check: the same viewer is reused, so the
    // later cases also prove that the earlier pixmap is removed. A path that leads nowhere is
    // reported with a message as well as by the label.
    const Case cases[] = {
        {picture, true, {}, "masterdata_kepnezfm"},
        {"", false, {}, "masterdata_kepnezfm_empty"},
        {missing, false, {"A kép:" + missing + " nem található"}, "masterdata_kepnezfm_missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        // The viewer is hidden and shown again for each case, with the new ImageFile set in
        // between, so that showing it loads the current file.
        viewer.hide();
        viewer.SetModeField("ImageFile", c.file);
        viewer.showNonModal();
        EXPECT_EQ(!viewer.findChild<QLabel*>("Image1")->pixmap().isNull(), c.shown);
        EXPECT_EQ(viewer.findChild<QLabel*>("l_nincskep")->isVisible(), !c.shown);
        EXPECT_EQ(messages, c.told);
        test::saveImage(&viewer, c.png);
    }
}

TEST_F(CikktorzsfmSideTest, TheBulkDeleteRemovesDeadArticlesAndTheListFollows) {
    core::RegisterFormClass<Tarutorolfm>("Tarutorolfm");
    exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('X1', 'Kifutó', 'KON', 'I')");
    Tcikktorzsfm& form = open();
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("X1")));
    // The handler is registered ahead of the menu trigger at the end, which opens the modal form.
    // It first tries the delete without conditions, which is refused with a message before any
    // question is asked; this is why questions holds just one entry later.
    test::whenModalShown<Tarutorolfm>([this](Tarutorolfm* cleanUp) {
        cleanUp->DeleteArticles();
        EXPECT_EQ(messages, std::vector<std::string>{"Tessék megadni valami feltételt. Nem fogom "
                                                     "törölni a teljes cikktörzset."});
        // The bounds are compared as text, so "S" to "X9" takes in S001 and X1 but leaves K001,
        // which sorts before "S".
        cleanUp->findChild<QLineEdit*>("e_kodtol")->setText("S");
        cleanUp->findChild<QLineEdit*>("e_kodig")->setText("X9");
        // The reply 0 is what lets the delete go ahead, and it must be queued before the question
        // appears.
        answers = {0};
        cleanUp->DeleteArticles();
        EXPECT_EQ(questions, std::vector<std::string>{"Indulhat a csoportos árutörlés?"});
        test::saveImage(cleanUp, "masterdata_arutorolfm");
        cleanUp->close();
    });
    form.findChild<QAction*>("Csoportostrls1")->trigger();
    // S001, a service without stock or lines, goes too.
    EXPECT_EQ(column("SELECT KOD FROM ARU WHERE KOD >= 'K' ORDER BY KOD"),
              (std::vector<std::string>{"K001"}));
    // The list form was open throughout, so not finding X1 shows that it reread its articles after
    // the delete.
    EXPECT_FALSE(form.Articles().Locate("KOD", std::string("X1")));
}

TEST_F(CikktorzsfmSideTest, TheRemoteStockFormReadsTheChosenSite) {
    test::TestDatabase first(test::TestDatabase::Content::Demo);
    test::TestDatabase second(test::TestDatabase::Content::Demo);
    // The temporary connection lives until the end of the full statement, so it is still open
    // while the update executes.
    db::Statement(*second.connect(), "UPDATE SZ_RAKTAR SET TAVOLLAT = 'N'").execute();
    td.RemoteDatabases = {{first.file().string(), "Budapest"}, {second.file().string(), ""}};
    td.tavoli.setSettings(first.settings());
    Tcikktorzsfm& form = open();
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("B001")));
    // The test keeps the catalog's instance, and the visibility check after the trigger confirms
    // that the command shows this same one.
    auto& remote = ui::forms().get<Ttavoliktfm>(td);
    core::RegisterFormClass<Ttavoliktfm>("Ttavoliktfm");
    // With two sites set up and the form class registered, the command opens the remote stock
    // form; in the earlier test with one site it answered with a message.
    form.findChild<QAction*>("Tvoliraktrakkszlete1")->trigger();
    ASSERT_TRUE(remote.isVisible());
    auto* memo = remote.findChild<QPlainTextEdit*>("m_keszlet");
    auto* sites = remote.findChild<ui::RadioGroup*>("rg_helyek");
    EXPECT_EQ(sites->count(), 2);
    // The second site is listed by its database path.
    EXPECT_EQ(sites->item(1), second.file().string());
    // No site has been chosen yet, so Start() only asks for one.
    remote.Start();
    EXPECT_EQ(messages, std::vector<std::string>{"Előbb válassza ki a távoli helyet!"});
    struct Case {
        int site;
        std::string memo;
    };
    const Case cases[] = {
        {0, "Távoli raktárak készlete, árukód=B001\nRaktár= 1, szabad készlet= 100"},
        {1, "Távoli raktárak készlete, árukód=B001\nA távoli raktárak közül nem látható egy sem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        // Hiding and showing the form again starts each site afresh, and the full comparison of
        // the memo shows that no text of the previous site remains.
        remote.hide();
        remote.showNonModal();
        sites->setItemIndex(c.site);
        remote.findChild<QPushButton*>("b_indul")->click();
        EXPECT_EQ(ui::utf8(memo->toPlainText()), c.memo);
    }
    test::saveImage(&remote, "masterdata_tavoliktfm");
}

TEST_F(CikktorzsfmSideTest, AClickOnTheOrderedQuantityListsTheLineComments) {
    td.HasLineComments = true;
    exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES ('SZR', 'R-7', 1)");
    for (const char* line : {"1, 'I'", "2, 'N'"})
        exec(std::string("INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, AKTIV, "
                         "ARUKOD, MENNYISEG) VALUES ('SZR', 'R-7', 1, ") +
             line + ", 'A001', 3)");
    exec(
        "INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) VALUES "
        "('SZR', 'R-7', 1, 1, 'A001', 'sürgős')");
    exec(
        "INSERT INTO FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) VALUES "
        "('SZR', 'R-7', 1, 2, 'A001', 'törölt sor')");
    // The ordered quantity in the stock row matches the 3 pieces on the order line, so the clicked
    // cell has a value to explain.
    exec("UPDATE KESZLET SET SZ_RENDELT = 3 WHERE ARUKOD = 'A001' AND RAKTAR = '1'");
    Tcikktorzsfm& form = open();
    ASSERT_TRUE(form.Articles().Locate("KOD", std::string("A001")));
    auto* grid = form.findChild<ui::DBGrid*>("g_keszlet");
    auto* memo = form.findChild<QPlainTextEdit*>("m_sorduma");
    // visualRect gives viewport coordinates, so the click goes to the grid's viewport and not to
    // the grid itself.
    const auto click = [grid](int row, const char* field) {
        const QRect cell = grid->visualRect(grid->model()->index(row, grid->columnOfField(field)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(0, "SZ_RENDELT");
    EXPECT_TRUE(memo->isVisibleTo(&form));
    EXPECT_EQ(ui::utf8(memo->toPlainText()), "SZR R-7 3 DB * sürgős");
    // A click in another column must hide the comments again, so they do not stay beside a cell
    // they do not belong to.
    click(0, "RAKTARON");
    EXPECT_FALSE(memo->isVisibleTo(&form));
}
