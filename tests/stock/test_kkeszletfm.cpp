// The booked stock of one article offscreen, opened with the field the article form sets: an
// article without stock rows, the margin per cent of a zero cost, the marked warehouses, the
// user's warehouse as the current row, no re-read for the same article, and the stay-on-top
// switch shared with the article form.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>

#include <string>
#include <vector>

#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "stock/ui/kkeszletfm.h"
#include "stockfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

// Stands in for the article form: only the item that mirrors the window's stay-on-top switch.
class ArticleBookStockStandIn : public ui::Form {
  public:
    // The unused Td parameter lets the registry build this form with the same get call, passing
    // td, as it does the real article form. The test never hands the form to the stock window,
    // which has to find it and its menu item by itself.
    explicit ArticleBookStockStandIn(core::Td&) : ui::Form("cikktorzsfm") {
        auto* bar = new QMenuBar(this);
        setMenuBar(bar);
        item = ui::addItem(bar, "Knyvkszletmindigltszik1", "Könyv készlet mindig látszik");
    }
    QAction* item;
};

// Fixture giving A001 exactly three stock rows, one for each margin case, and counting how often
// the window's dataset is opened.
class ArticleBookStockTest : public StockTest {
  protected:
    ArticleBookStockTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<stock::Tkkeszletfm>("Tkkeszletfm");
        td.LoginUserCode = "ADM";
        // Clears the existing rows of A001 so that the exact warehouse lists in the tests hold.
        // Rows of other articles stay, and the re-read test relies on the one of B001.
        exec("DELETE FROM KESZLET WHERE ARUKOD = 'A001'");
        // Warehouse 1 sold nothing at no cost, 2 sold without any cost, 3 sold at a margin.
        stockRow("1", 0, 0);
        // Sales of 1000 over a cost of 0 have no finite percentage. The next row gives (1500 -
        // 1000) / 1000 * 100 = 50.
        stockRow("2", 1000, 0);
        stockRow("3", 1500, 1000);
    }
    ~ArticleBookStockTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // Fills only the sales and cost columns with values; the opening, purchase, other and closing
    // figures are all 0, so the margin depends on these two arguments alone.
    void stockRow(const std::string& warehouse, double sales, double cost) {
        db::Statement row(td.db1,
                          "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, BESZERT, "
                          "EGYEBERT, ELADERT, ELABE, ZAROERT) VALUES ('A001', :r, 0, 0, 0, 0, "
                          ":eladert, :elabe, 0)");
        row.setParam("r", warehouse);
        row.setParam("eladert", sales);
        row.setParam("elabe", cost);
        row.execute();
    }

    // As the article form opens it: the article, a non-modal showing.
    stock::Tkkeszletfm& open(const std::string& article) {
        ui::Form& window = core::FormOfClass(td, "Tkkeszletfm");
        auto& form = dynamic_cast<stock::Tkkeszletfm&>(window);
        // Repeated calls within a test get the same window back, so the counting handler is
        // attached just once. Openings before that point are not counted.
        if (!hooked_) {
            form.q_keszlet.AfterOpen = [this](db::Dataset&) { ++reads; };
            hooked_ = true;
        }
        // The article has to be set before the window is shown, because the showing decides from
        // it whether the rows must be read again.
        core::ModeFieldsOf(window).SetModeField("ArticleCode", article);
        window.showNonModal();
        return form;
    }

    // Walks the whole dataset and then returns to the bookmarked row, so a test can still check
    // afterwards which row the window made current.
    std::vector<std::string> warehouses(stock::Tkkeszletfm& form) {
        std::vector<std::string> codes;
        const db::Bookmark here = form.q_keszlet.GetBookmark();
        for (form.q_keszlet.First(); !form.q_keszlet.Eof(); form.q_keszlet.Next())
            codes.push_back(text::trim(form.q_keszlet.FieldByName("RAKTAR").AsString()));
        form.q_keszlet.GotoBookmark(here);
        return codes;
    }

    // Leaves the dataset on the located warehouse. The display text checked after the last call is
    // therefore that of warehouse 3.
    double marginOf(stock::Tkkeszletfm& form, const std::string& warehouse) {
        EXPECT_TRUE(form.q_keszlet.Locate("RAKTAR", {db::Value(warehouse)}));
        return form.q_keszlet.FieldByName("ARRESSZAZ").AsFloat();
    }

    // Number of times the dataset was opened since the handler was attached; tests compare
    // differences, not absolute values.
    int reads = 0;

  private:
    bool hooked_ = false;
};

TEST_F(ArticleBookStockTest, ShowsTheArticlesWarehousesWithTheirMargins) {
    // Set before opening, since the window places its current row on this warehouse when it shows
    // the article.
    td.UserWarehouse = "2";
    stock::Tkkeszletfm& form = open("A001");
    EXPECT_EQ(form.caption(), "Könyvelt készlet");
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_arukod")->text(), "A001");
    EXPECT_EQ(warehouses(form), (std::vector<std::string>{"1", "2", "3"}));
    // The user's warehouse is the current row.
    EXPECT_EQ(text::trim(form.q_keszlet.FieldByName("RAKTAR").AsString()), "2");
    // No sales and no cost give 0 instead of a failed division.
    EXPECT_DOUBLE_EQ(marginOf(form, "1"), 0);
    // With sales but no cost the margin is a huge number, so only a lower bound is checked.
    EXPECT_GT(marginOf(form, "2"), 1e12);
    EXPECT_NEAR(marginOf(form, "3"), 50, 1e-6);
    EXPECT_EQ(form.q_keszlet.FieldByName("ARRESSZAZ").DisplayText(), "50");
    const auto* grid = ui::findControl<ui::DBGrid>(&form, "g_keszlet");
    ASSERT_NE(grid, nullptr);
    // Stops the test on a different column count, before the fixed indexes up to 19 are used.
    ASSERT_EQ(grid->columnCount(), 20);
    EXPECT_EQ(grid->column(0).title, "Rak.");
    EXPECT_EQ(grid->column(10).title, "Árrés%");
    EXPECT_EQ(grid->column(19).title, "Biz.nyit.");
    saveImage(&form, "kkeszletfm");
}

TEST_F(ArticleBookStockTest, AnArticleWithoutStockRowsShowsNothing) {
    stock::Tkkeszletfm& form = open("NINCS01");
    // The dataset must be open and empty: having no rows is a normal result, not a reason to leave
    // the query closed.
    EXPECT_TRUE(form.q_keszlet.Active());
    EXPECT_TRUE(form.q_keszlet.IsEmpty());
}

TEST_F(ArticleBookStockTest, MarkedWarehousesLeaveOutThoseNotKeptInStock) {
    // Changed before the window opens. The stock row of warehouse 2 stays in KESZLET; only the
    // marked view leaves it out.
    exec("UPDATE SZ_RAKTAR SET KESZLETKELL = 'N' WHERE KOD = '2'");
    stock::Tkkeszletfm& form = open("A001");
    QAction* marked = form.findChild<QAction*>("Kijelltraktrakkszlete1");
    QAction* all = form.findChild<QAction*>("Mindenraktrkszlete1");
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(all, nullptr);
    marked->trigger();
    EXPECT_EQ(warehouses(form), (std::vector<std::string>{"1", "3"}));
    // The two commands behave as a pair: choosing one marks it and unmarks the other. The mark is
    // read from a property of the action, not from QAction's own checked state.
    EXPECT_TRUE(marked->property(ui::checkedProperty).toBool());
    EXPECT_FALSE(all->property(ui::checkedProperty).toBool());
    all->trigger();
    EXPECT_EQ(warehouses(form), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ArticleBookStockTest, TheSameArticleShownAgainReadsNothing) {
    stock::Tkkeszletfm& form = open("A001");
    // The first showing may open the dataset more than once, so the later checks count from this
    // value: +0 for the same article, +1 for another, +2 after the refresh command.
    const int first = reads;
    EXPECT_GE(first, 1);
    // Hidden first, so that the next call is a real new showing and not a call on a window already
    // visible.
    form.hide();
    open("A001");
    EXPECT_EQ(reads, first);
    // Another article from the article master refreshes the grid.
    form.hide();
    open("B001");
    EXPECT_EQ(reads, first + 1);
    EXPECT_EQ(ui::findControl<QLabel>(&form, "l_arukod")->text(), "B001");
    EXPECT_EQ(warehouses(form), (std::vector<std::string>{"1"}));
    // The refresh command reads again all the same.
    form.findChild<QAction*>("Frissts1")->trigger();
    EXPECT_EQ(reads, first + 2);
}

TEST_F(ArticleBookStockTest, StayOnTopIsSharedWithTheArticleForm) {
    // Created before the stock window, so its item exists when the switch is triggered. Both
    // states are then checked after switching on and after switching off.
    ui::Form& articles = ui::forms().get<ArticleBookStockStandIn>(td);
    QAction* articleItem = articles.findChild<QAction*>("Knyvkszletmindigltszik1");
    stock::Tkkeszletfm& form = open("A001");
    QAction* own = form.findChild<QAction*>("Mindigltszik1");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(ui::utf8(own->text()), "Mindig látszik");
    own->trigger();
    EXPECT_TRUE(form.stayOnTop());
    EXPECT_TRUE(articleItem->property(ui::checkedProperty).toBool());
    own->trigger();
    EXPECT_FALSE(form.stayOnTop());
    EXPECT_FALSE(articleItem->property(ui::checkedProperty).toBool());
}

TEST_F(ArticleBookStockTest, TheArticleFormShowsItForItsCurrentArticle) {
    core::RegisterFormClass<masterdata::Tcikktorzsfm>("Tcikktorzsfm");
    masterdata::RegisterCodeTableEditor();
    td.ArticleTableAccess = "FULL";
    auto& articles = ui::forms().get<masterdata::Tcikktorzsfm>(td);
    // The mode fields are set through this base reference and before the form is shown.
    core::ModeFields& fields = articles;
    fields.SetModeField("BrowseTable", std::string("ARU"));
    fields.SetModeField("ControlModule", std::string("ARU"));
    fields.SetModeField("CachedUpdates", true);
    articles.showNonModal();
    // The command takes its article from the current row, so the row is placed on A001 first.
    ASSERT_TRUE(articles.Articles().Locate("KOD", {db::Value("A001")}));
    QAction* command = articles.findChild<QAction*>("Knyvkszlet1");
    ASSERT_NE(command, nullptr);
    command->trigger();
    // Fetches the window the command has opened. Nothing in the test shows it, so its visibility
    // proves that the command did.
    auto& form = dynamic_cast<stock::Tkkeszletfm&>(core::FormOfClass(td, "Tkkeszletfm"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(warehouses(form), (std::vector<std::string>{"1", "2", "3"}));
    // The article form's item switches the same stay-on-top state.
    articles.findChild<QAction*>("Knyvkszletmindigltszik1")->trigger();
    EXPECT_TRUE(form.stayOnTop());
    EXPECT_TRUE(form.findChild<QAction*>("Mindigltszik1")->property(ui::checkedProperty).toBool());
}

}  // namespace
}  // namespace zerib::test
