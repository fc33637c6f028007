// The movement card offscreen, opened with the fields the article form sets: the three kinds,
// the switches and their menu items, the warehouse edit's third character, a customer code with
// an apostrophe, the re-read on showing, the stay-on-top switch, and the card layout's pages
// and PDF.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "pdftext.h"
#include "platform/report/format.h"
#include "platform/report/pdfexport.h"
#include "platform/report/preview.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/menus.h"
#include "stock/ui/kartonfm.h"
#include "stock/ui/qr_karton3.h"
#include "tempdir.h"
#include "test_kartondata.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::test {
namespace {

using Rows = std::vector<std::string>;

// Stands in for the article form: only the item that mirrors the card's stay-on-top switch.
class ArticleFormStandIn : public ui::Form {
  public:
    explicit ArticleFormStandIn(core::Td&) : ui::Form("cikktorzsfm") {
        auto* bar = new QMenuBar(this);
        setMenuBar(bar);
        item = ui::addItem(bar, "Kartonmindigltszik1", "Karton mindig látszik");
    }
    QAction* item;
};

class MovementCardFormTest : public CardDataTest {
  protected:
    MovementCardFormTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<stock::Tkartonfm>("Tkartonfm");
        td.LoginUserCode = "ADM";
    }
    ~MovementCardFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // As the article form opens it: the fields, the caption, a non-modal showing.
    stock::Tkartonfm& open(const std::string& kind, const std::string& caption) {
        ui::Form& card = core::FormOfClass(td, "Tkartonfm");
        core::ModeFields& fields = core::ModeFieldsOf(card);
        fields.SetModeField("CardKind", kind);
        fields.SetModeField("ArticleCode", std::string("A001"));
        fields.SetModeField("AllowCustomerFilter", true);
        fields.SetModeField("CustomerGroupList", std::string());
        fields.SetModeField("WarehouseCondition", std::string());
        card.setCaption(caption + " * A001 * " + td.WorkingYear);
        card.showNonModal();
        auto& form = dynamic_cast<stock::Tkartonfm&>(card);
        if (!hooked_) {
            form.q_karton.AfterOpen = [this](db::Dataset&) { ++reads; };
            hooked_ = true;
        }
        return form;
    }
    template <class T>
    T* control(stock::Tkartonfm& form, const char* name) {
        T* found = ui::findControl<T>(&form, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void closePreviews() {
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                    ++previews;
                    p->close();
                }
        });
    }

    int reads = 0;
    int previews = 0;
    TempDir dir;

  private:
    bool hooked_ = false;
};

TEST_F(MovementCardFormTest, EachKindListsWhatItsSwitchesAllow) {
    stock::Tkartonfm& form = open("0", "Forgalmi karton");
    EXPECT_EQ(form.caption(), "Forgalmi karton * A001 * " + td.WorkingYear);
    EXPECT_EQ(control<QLabel>(form, "l_nev")->text(), "Csavarhúzó készlet");
    EXPECT_EQ(control<QLabel>(form, "l_nev2")->text(), "6 részes");
    EXPECT_FALSE(control<QLineEdit>(form, "e_ugyfel")->isEnabled());
    const std::string b1 = "BBK " + receipt + "@1", s1 = "EBN " + sale + "@1",
                      s2 = "EBN " + cancelled + "@1", s2Storno = "EBN " + storno + "@1",
                      r1 = "EBR " + order + "@1", b2 = "BBK " + receipt2 + "@2",
                      s3 = "EBN " + shopSale + "@3";
    const Rows others = {"NyK@2", b2, "ZK@2", "NyK@3", s3, "ZK@3"};
    const auto with = [&](Rows wh1) {
        wh1.insert(wh1.begin(), "NyK@1");
        wh1.push_back("ZK@1");
        wh1.insert(wh1.end(), others.begin(), others.end());
        return wh1;
    };
    EXPECT_EQ(cardRows(form.q_karton), with({b1, s1, r1}));
    saveImage(&form, "kartonfm");

    // The check boxes and their menu items change each other and the card.
    auto* stornos = control<QCheckBox>(form, "cb_stornok");
    QAction* stornoItem = form.findChild<QAction*>("Stornkis1");
    ASSERT_NE(stornoItem, nullptr);
    stornoItem->trigger();
    EXPECT_TRUE(stornos->isChecked());
    EXPECT_EQ(cardRows(form.q_karton), with({b1, s1, s2, s2Storno, r1}));
    control<QCheckBox>(form, "cb_rend")->click();
    EXPECT_FALSE(form.findChild<QAction*>("Rendelsekis1")->property(ui::checkedProperty).toBool());
    EXPECT_EQ(cardRows(form.q_karton), with({b1, s1, s2, s2Storno}));

    // The accounting card never lists the storno, whatever the switches say.
    form.close();
    stock::Tkartonfm& accounting = open("2", "Könyvelési karton");
    EXPECT_TRUE(stornos->isChecked());
    EXPECT_EQ(cardRows(accounting.q_karton), with({b1, s1}));
    control<QCheckBox>(form, "cb_ajanlat")->click();
    control<QCheckBox>(form, "cb_rend")->click();
    EXPECT_EQ(cardRows(accounting.q_karton), with({b1, s1}));

    // Shown or activated again on the same article it re-reads nothing; closed, it does.
    const int before = reads;
    accounting.showNonModal();
    QApplication::processEvents();
    EXPECT_EQ(reads, before);
    accounting.close();
    EXPECT_FALSE(accounting.q_karton.Active());
    open("1", "Forgalmi karton átlagáras");
    EXPECT_EQ(reads, before + 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(MovementCardFormTest, TypedCodesFilterAsTyped) {
    exec(
        "INSERT INTO SZ_RAKTAR (KOD, NEV, HELYI, KESZLETKELL, AKTIV) VALUES ('ABC', 'Átmeneti "
        "raktár', 'I', 'I', 'I')");
    const std::string b5 = store({"BBK", "S000001", day("03.11"), "ABC", 4});
    stock::Tkartonfm& form = open("0", "Forgalmi karton");
    auto* warehouse = control<QLineEdit>(form, "e_raktar");
    EXPECT_FALSE(warehouse->isEnabled());
    control<QCheckBox>(form, "cb_mind")->click();
    EXPECT_TRUE(warehouse->isEnabled());
    EXPECT_EQ(cardRows(form.q_karton), Rows{});

    // Nothing is read again before the third character.
    const int before = reads;
    warehouse->setFocus();
    typeText(warehouse, "ab");
    EXPECT_EQ(warehouse->text(), "AB");
    EXPECT_EQ(reads, before);
    typeText(warehouse, "c");
    EXPECT_EQ(reads, before + 1);
    EXPECT_EQ(cardRows(form.q_karton), (Rows{"NyK@ABC", "BBK " + b5 + "@ABC", "ZK@ABC"}));

    // A customer code with an apostrophe is matched as typed.
    control<QCheckBox>(form, "cb_mind")->click();
    control<QCheckBox>(form, "cb_mindu")->click();
    EXPECT_TRUE(control<QRadioButton>(form, "rb_ugyf1")->isChecked());
    auto* customer = control<QLineEdit>(form, "e_ugyfel");
    customer->setFocus();
    typeText(customer, "O'B");
    control<QToolButton>(form, "sb_open")->click();
    EXPECT_EQ(cardRows(form.q_karton),
              (Rows{"NyK@1", "ZK@1", "NyK@2", "ZK@2", "NyK@3", "EBN " + shopSale + "@3", "ZK@3",
                    "NyK@ABC", "ZK@ABC"}));

    // The group filter without a group adds no condition.
    control<QRadioButton>(form, "rb_ugyfcsop")->click();
    control<QToolButton>(form, "sb_open")->click();
    EXPECT_EQ(form.q_karton.RecordCount(), 14);
    EXPECT_TRUE(reports.empty());
}

TEST_F(MovementCardFormTest, TheDrovikEditionShowsStornosToRightsHoldersOnly) {
    struct Case {
        const char* edition;
        const char* rights;
        bool shown;
    };
    for (const Case& c :
         {Case{"DROVIK", "A", false}, Case{"DROVIK", "W", true}, Case{"ALAP", "A", true}}) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.rights);
        exec(std::string("UPDATE CEG SET KOD = '") + c.edition + "'");
        core::Td::ReopenQuery(td.q_ceg);
        td.UserRights = c.rights;
        stock::Tkartonfm& form = open("0", "Forgalmi karton");
        EXPECT_EQ(control<QCheckBox>(form, "cb_stornok")->isVisibleTo(&form), c.shown);
        EXPECT_EQ(form.findChild<QAction*>("Stornkis1")->isVisible(), c.shown);
        form.close();
    }
}

TEST_F(MovementCardFormTest, StayOnTopIsSharedWithTheArticleForm) {
    // Made in the session's registry under the article form's name, where the card finds it;
    // the stand-in stays out of the catalogue, so later tests meet no trace of it.
    ui::Form& articles = ui::forms().get<ArticleFormStandIn>(td);
    QAction* articleItem = articles.findChild<QAction*>("Kartonmindigltszik1");
    stock::Tkartonfm& form = open("0", "Forgalmi karton");
    QAction* own = form.findChild<QAction*>("Mindiglatszik");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(ui::utf8(own->text()), "A karton mindig látszik");
    own->trigger();
    EXPECT_TRUE(form.stayOnTop());
    EXPECT_TRUE(articleItem->property(ui::checkedProperty).toBool());

    // Printing sets the style aside for the preview and brings it back.
    closePreviews();
    control<QToolButton>(form, "sb_preview")->click();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(form.stayOnTop());
    own->trigger();
    EXPECT_FALSE(form.stayOnTop());
    EXPECT_FALSE(articleItem->property(ui::checkedProperty).toBool());
}

TEST_F(MovementCardFormTest, TheLayoutAccumulatesEachWarehouse) {
    // A transfer from warehouse 3 into 1, and a stored stock in 1 that the lines do not explain.
    store({"MR-", "", day("08.10"), "3", 2, "1"});
    exec("UPDATE KESZLET SET RAKTARON = 99 WHERE ARUKOD = 'A001' AND RAKTAR = '1'");
    stock::Tkartonfm& form = open("1", "Forgalmi karton átlagáras");
    stock::Tqrkarton3& layout = form.Layout();
    layout.CardKind = stock::AveragePriceCard;
    layout.ArticleCode = "A001";
    const report::PreparedReport pages = layout.prepare();
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(pages.title, "Egy cikk átlagáras forgalma");
    EXPECT_EQ(pages.setup.orientation, report::Orientation::Landscape);

    // wh 1: NyK 40, the receipt +10, the sale -3, the order 0, the transfer's MR+ +2, ZK the
    // stored 99; wh 2: NyK 0, the receipt +7, ZK 7; wh 3: NyK 5, the sale -1, the transfer's MR-
    // -2, ZK 2.
    EXPECT_EQ(textsOf(pages, "qrl_raktarnev"), (Rows{"Főraktár", "Győri raktár", "Bolti raktár"}));
    EXPECT_EQ(textsOf(pages, "qrl_halmozva"),
              (Rows{"40", "50", "47", "47", "49", "99", "0", "7", "7", "5", "4", "2", "2"}));
    EXPECT_EQ(textsOf(pages, "qrdbt_tipus"), (Rows{"NyK", "BBK", "EBN", "EBR", "MR+", "ZK", "NyK",
                                                   "BBK", "ZK", "NyK", "EBN", "MR-", "ZK"}));
    const report::PreparedPage& page = pages.pages[0];
    const std::vector<const report::TextItem*> signs = page.textsOf("qrl_elojel");
    ASSERT_EQ(signs.size(), 13u);
    std::string printedSigns;
    for (const report::TextItem* sign : signs) {
        printedSigns += sign->text.empty() ? " " : sign->text;
        const QColor colour = sign->text == "-"   ? QColor(Qt::blue)
                              : sign->text == "+" ? QColor(Qt::red)
                                                  : QColor(Qt::black);
        EXPECT_EQ(sign->font.colour, colour) << sign->text;
    }
    EXPECT_EQ(printedSigns, "++- ++ +++--+");

    // The receiving transfer without a customer names the sending warehouse.
    EXPECT_EQ(textsOf(pages, "qrl_ellenraktar"), Rows{"Bolti raktár"});
    // The opening rows' price; the average cost of every line, none for the stock rows.
    const std::string zero = "0";
    EXPECT_EQ(textsOf(pages, "qrdbt_nettoar").front(), report::formatNumber(3000, "###,###,##0"));
    EXPECT_EQ(textsOf(pages, "qrdbt_nettoar")[6], zero);
    EXPECT_EQ(textsOf(pages, "qrl_atlag").size(), 7u);
    // B1's average as the stock posting of the stored documents in warehouse 1 leaves it:
    // (40 × 3 000 + 10 × 900) / 50.
    EXPECT_EQ(textsOf(pages, "qrl_atlag").front(), report::formatNumber(2580, "###,###,##0"));
    EXPECT_EQ(textsOf(pages, "QRL_atlagar"), Rows{"átlagár"});
    std::string user;
    core::UserDisplayName(td, "ADM", false, user);
    EXPECT_EQ(textsOf(pages, "qrl_keszitette"), Rows{user});

    const std::filesystem::path pdf = dir.path() / "karton.pdf";
    ASSERT_EQ(report::exportPdf(layout, pdf), report::RunResult::Completed);
    const std::string text = pdfText(pdf);
    for (const char* expected :
         {"Cikk forgalma", "A001", "Csavarhúzó készlet", "Raktár:", "Főraktár", "Bolti raktár",
          "Halmozva", "Mennyiség", "átlagár", "Készítette:", "karton; qr_karton", "Nyitó készlet",
          "Záró készlet"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    commandOutput("pdftoppm -png -r 60 -f 1 -l 1 " + pdf.string() + " /tmp/zerib-ui/karton");

    // The movement card prints no average cost.
    layout.CardKind = stock::MovementCard;
    const report::PreparedReport plain = layout.prepare();
    EXPECT_TRUE(textsOf(plain, "QRL_atlagar").empty());
    EXPECT_TRUE(textsOf(plain, "qrl_atlag").empty());
}

}  // namespace
}  // namespace zerib::test
