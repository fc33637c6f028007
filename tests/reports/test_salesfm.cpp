// The monthly sales report opened from its menu item offscreen on the stored March sales (see
// test_salesfixture.h): its checks, the page model of the figures worked by hand, and its
// pages saved from the preview and opened again through "Korábbi lista".

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "pdftext.h"
#include "platform/db/errors.h"
#include "platform/report/pages.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/text/floatformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/salesfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "test_salesfixture.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;
using test::pageTexts;

// Every text of every page with its element and place: what a page model shows.
Texts pageModel(const report::PreparedReport& pages) {
    Texts out;
    for (std::size_t i = 0; i < pages.pages.size(); ++i)
        for (const report::TextItem* t : pages.pages[i].texts())
            out.push_back(std::to_string(i) + "|" + t->element + "|" + t->text + "|" +
                          std::to_string(t->box.left) + "," + std::to_string(t->box.top));
    return out;
}

// Acts on each preview window once it shows, in order: the step gets the window.
class PreviewSteps {
  public:
    explicit PreviewSteps(std::vector<std::function<void(report::PreviewWindow*)>> steps)
        : steps_(std::move(steps)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* p = qobject_cast<report::PreviewWindow*>(w);
                if (!p || !p->isVisible() || p == last_ || next_ >= steps_.size()) continue;
                // The empty layout's run may leave no page; a report's pages arrive at once.
                if (p->pages().pages.empty() && ++waits_ < 50) continue;
                last_ = p;
                waits_ = 0;
                steps_[next_++](p);
                p->close();
            }
        });
        poll_.start(10);
    }
    std::size_t done() const { return next_; }

  private:
    std::vector<std::function<void(report::PreviewWindow*)>> steps_;
    std::size_t next_ = 0;
    int waits_ = 0;
    report::PreviewWindow* last_ = nullptr;
    QTimer poll_;
};

class SalesFormTest : public test::SalesDocuments {
  protected:
    SalesFormTest() {
        march();
        test::uiApplication();
        core::RegisterFormClass<Tsalesfm>("Tsalesfm");
        mainForm = std::make_unique<core::Tzeribmainfm>(td);
    }
    ~SalesFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        mainForm.reset();
    }
    Tsalesfm& openFromMenu() {
        mainForm->MenuItemClick("Salesreport1");
        auto* f = dynamic_cast<Tsalesfm*>(core::ExistingFormOfClass("Tsalesfm"));
        EXPECT_NE(f, nullptr);
        return *f;
    }
    QPushButton* button(Tsalesfm& f, const char* name) {
        return ui::findControl<QPushButton>(&f, name);
    }
    std::unique_ptr<core::Tzeribmainfm> mainForm;
    test::TempDir folder;
};

TEST_F(SalesFormTest, ChecksStopTheRunWithOneMessage) {
    Tsalesfm& f = openFromMenu();
    EXPECT_FALSE(f.e_datumtol->text().isEmpty());  // the defaults of the showing
    EXPECT_FALSE(f.g_sales->isVisible());
    f.e_datumtol->setText("2024.03.31");
    f.e_datumig->setText("2024.03.01");
    f.e_raktar->setText("9");
    EXPECT_THROW(f.kepernyoreClick(button(f, "sb_preview")), SilentAbort);
    EXPECT_EQ(messages, Texts{"Hibás a dátum intervallum\rHibás raktár kód\r"});
}

TEST_F(SalesFormTest, PagesSavedFromThePreviewReopenThroughThePreviousListItem) {
    Tsalesfm& f = openFromMenu();
    f.e_datumtol->setText(zerib::ui::qs(from()));
    f.e_datumig->setText(zerib::ui::qs(to()));
    const std::filesystem::path file = folder / "sales.zrp";
    test::ScriptedDialogs dialogs;
    dialogs.saveFile(file.string()).openFile(file.string());
    report::PreparedReport shown, loaded;
    PreviewSteps steps({[&shown](report::PreviewWindow* p) {
                            shown = p->pages();
                            p->saveReport();
                        },
                        [&loaded](report::PreviewWindow* p) {
                            p->loadReport();
                            loaded = p->pages();
                        }});
    button(f, "sb_preview")->click();
    ASSERT_EQ(steps.done(), 1u);
    ASSERT_EQ(shown.pages.size(), 1u);
    const report::PreparedPage& page = shown.pages[0];
    EXPECT_EQ(pageTexts(page, "qrl_title"), Texts{"SALES REPORT"});
    EXPECT_EQ(pageTexts(page, "qrl_idoszak"), Texts{from() + " -> " + to()});
    // By currency: Z001 without a price, B002 in euros, K001 and S001 in forints.
    EXPECT_EQ(pageTexts(page, "qrdb_arukod"), (Texts{"Z001", "B002", "K001", "S001"}));
    // An empty text places nothing on the page.
    EXPECT_EQ(pageTexts(page, "qrdb_devizanem"), (Texts{"EUR", "HUF", "HUF"}));
    EXPECT_EQ(pageTexts(page, "qrdb_eladmenny"), (Texts{"5", "-1", "7", "1"}));
    const auto money = [](double v) { return text::formatFloat("##,###,##0.###", v); };
    EXPECT_EQ(pageTexts(page, "qrdb_ertek"),
              (Texts{money(0), money(-4100), money(17500), money(0)}));
    // A total for each currency (the unpriced articles' 0 masked to nothing): no euro value is
    // added to a forint one.
    const auto total = [](double v) { return text::formatFloat("###,###,###.###", v); };
    EXPECT_EQ(pageTexts(page, "qre_ertek"), (Texts{total(-4100), total(17500)}));
    EXPECT_EQ(pageTexts(page, "qrdb_totaldevizanem"), (Texts{"EUR", "HUF"}));
    EXPECT_EQ(pageTexts(page, "qrl_price"), Texts{"Price"});
    EXPECT_EQ(pageTexts(page, "qrl_ertek"), Texts{"Sold value"});
    EXPECT_EQ(pageTexts(page, "qrl_total"), (Texts{"TOTAL", "TOTAL", "TOTAL"}));
    EXPECT_TRUE(std::filesystem::exists(file));

    mainForm->MenuItemClick("Korbbilista1");
    ASSERT_EQ(steps.done(), 2u);
    EXPECT_EQ(pageModel(loaded), pageModel(shown));
    EXPECT_EQ(loaded.title, "SALES REPORT");

    const std::filesystem::path a = folder / "shown.pdf", b = folder / "loaded.pdf";
    report::writePdf(shown, a);
    report::writePdf(loaded, b);
    const std::string text = test::pdfText(b);
    EXPECT_EQ(text, test::pdfText(a));
    EXPECT_NE(text.find("SALES REPORT"), std::string::npos);
    EXPECT_NE(text.find("Handbook"), std::string::npos);
}

// Each currency's total states the sum of the values printed above it: euro purchase prices to
// the ten-thousandth from February (B002 3.0004, K001 2.0001), each value printed to the
// thousandth: -1 B002 -3.0004 prints -3, 7 K001 14.0007 prints 14.001; the euro total 11.001.
TEST_F(SalesFormTest, EachCurrencysTotalIsTheSumOfThePrintedValues) {
    price("B002", day("02.20"), 3.0004);
    price("K001", day("02.20"), 2.0001);
    Tsalesfm& f = openFromMenu();
    f.e_datumtol->setText(zerib::ui::qs(from()));
    f.e_datumig->setText(zerib::ui::qs(to()));
    report::PreparedReport shown;
    PreviewSteps steps({[&shown](report::PreviewWindow* p) { shown = p->pages(); }});
    button(f, "sb_preview")->click();
    ASSERT_EQ(steps.done(), 1u);
    ASSERT_EQ(shown.pages.size(), 1u);
    const report::PreparedPage& page = shown.pages[0];
    EXPECT_EQ(pageTexts(page, "qrdb_arukod"), (Texts{"Z001", "B002", "K001", "S001"}));
    EXPECT_EQ(pageTexts(page, "qrdb_ertek"), (Texts{"0", "-3", "14.001", "0"}));
    // The forint total of 0 and the unpriced one print nothing.
    EXPECT_EQ(pageTexts(page, "qre_ertek"), Texts{"11.001"});
}

}  // namespace
}  // namespace zerib::reports
