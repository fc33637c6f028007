// The common page header of the list layouts on a small layout of its own: the logo's size
// and its absence, the two label sets, the company's name, and a header on an empty list.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <variant>
#include <vector>

#include "core/ui/listpageheader.h"
#include "datfixture.h"
#include "platform/db/query.h"
#include "platform/report/pages.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

// The base Report is built before header, so header can be handed *this in the initialiser list
// and place its elements on a live report.
class ListLayout : public report::Report {
  public:
    ListLayout(Td& td, db::Query& rows, ListPageHeader::Options options)
        : report::Report("Próbalista"), header(*this, td, options) {
        setDataSource(rows);
        addBand(report::BandType::Detail, "DetailBand1", 16)
            .addDataField("qrdb_kod", {0, 0, 100, 14}, "KOD");
        // The callback captures this and holds td by reference, so the layout must stay where it
        // was built and td must outlive it until prepare() has returned.
        beforePrint = [this, &td](report::Report&) { header.BeforePrint(td.LoginUserName); };
    }
    ListPageHeader header;
};

class ListPageHeaderTest : public test::TdFixture {
  protected:
    // The picture is 30 by 10, a ratio of 3, while the tests set LogoAspectRatio themselves. A
    // printed width of 40 at height 40 therefore comes from the setting and not from the picture.
    ListPageHeaderTest() {
        td.LoginUserName = "Kiss Adminisztrátor";
        logo = (dir / "logo.png").string();
        QImage picture(30, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(QString::fromStdString(logo));
        // The condition is false for every row, so the query yields its KOD column but no records.
        rows.SQL().Assign({"select KOD from SZ_RAKTAR where 1 = 0"});
    }
    // The layout lives only for this call; the caller gets the prepared pages by value. The period
    // has to be set before prepare(), which prints it.
    report::PreparedReport run(ListPageHeader::Options options = {}) {
        ListLayout layout(td, rows, options);
        layout.header.SetPeriod("2024.03.01", "2024.03.31");
        return layout.prepare();
    }
    // Looks at the first page alone; at(0) throws if nothing was prepared.
    static std::vector<report::Box> pictures(const report::PreparedReport& pages) {
        std::vector<report::Box> out;
        for (const report::PageItem& item : pages.pages.at(0).items)
            if (const auto* picture = std::get_if<report::PictureItem>(&item))
                out.push_back(picture->box);
        return out;
    }
    // A missing element and an element with empty text both come back as an empty string.
    static std::string textOf(const report::PreparedReport& pages, const char* element) {
        const report::TextItem* item = pages.pages.at(0).textOf(element);
        return item ? item->text : std::string();
    }

    ui::Application& app = test::uiApplication();
    // Members are built in this order before the constructor body runs, so the folder exists when
    // the logo is saved into it.
    test::TempDir dir;
    std::string logo;
    db::Query rows{td.db1, "q_rows"};
};

}  // namespace

// The wanted width is ratio times height. For 5.0 and 50 that is 250, over the limit, so the width
// becomes 200 and the height 200 / 5 = 40.
TEST_F(ListPageHeaderTest, TheLogoIsSizedByTheRatioAndCappedAt200Wide) {
    struct Case {
        double ratio;
        int height;
        LogoRounding rounding;
        double width, printedHeight;
    };
    const std::vector<Case> cases{
        {3.0, 50, LogoRounding::HalfAwayFromZero, 150, 50},
        {5.0, 50, LogoRounding::HalfAwayFromZero, 200, 40},
        {1.0, 40, LogoRounding::HalfAwayFromZero, 40, 40},
        // 62.5 pixels: half away from zero gives 63, to the nearest the even 62.
        {1.25, 50, LogoRounding::HalfAwayFromZero, 63, 50},
        {1.25, 50, LogoRounding::ToNearest, 62, 50},
    };
    td.LogoPictureFile = logo;
    for (const Case& c : cases) {
        td.LogoAspectRatio = c.ratio;
        const std::vector<report::Box> boxes =
            pictures(run({.logoHeight = c.height, .rounding = c.rounding}));
        ASSERT_EQ(boxes.size(), 1u) << c.ratio;
        EXPECT_DOUBLE_EQ(boxes[0].width, c.width) << c.ratio;
        EXPECT_DOUBLE_EQ(boxes[0].height, c.printedHeight) << c.ratio;
    }
}

TEST_F(ListPageHeaderTest, NoLogoWithoutTheFileOrOnADotMatrixPrinterAndNoError) {
    struct Case {
        std::string file;
        bool matrix;
    };
    // Each case has a single reason to print no logo: the first lacks the file, the second has it
    // but prints on a matrix printer.
    for (const Case& c : std::vector<Case>{{(dir / "nincs.png").string(), false}, {logo, true}}) {
        td.LogoPictureFile = c.file;
        td.MatrixPrinting = c.matrix;
        const report::PreparedReport pages = run();
        EXPECT_TRUE(pictures(pages).empty()) << c.file;
        EXPECT_EQ(textOf(pages, "qrs_cim"), "Próbalista");
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ListPageHeaderTest, AnEmptyListPrintsTheWholeHeaderWithEitherLabelSet) {
    td.LogoPictureFile.clear();
    // Read from td, so the expectation follows whatever company the fixture holds.
    const std::string company = td.CegValue("NEV");
    struct Case {
        ListPageHeader::Labels labels;
        std::string madeAt, page;
    };
    for (const Case& c :
         std::vector<Case>{{ListPageHeader::Labels::MadeAt, "Készült: ", "Lapszám: 1"},
                           {ListPageHeader::Labels::ListDate, "Lista kelte: ", "Oldal: 1"}}) {
        const report::PreparedReport pages = run({.labels = c.labels});
        ASSERT_EQ(pages.pages.size(), 1u);
        EXPECT_EQ(textOf(pages, "qrdb_cegnev"), company);
        EXPECT_EQ(textOf(pages, "qrl_idoszak"), "2024.03.01 -> 2024.03.31");
        // rfind from position 0 returns 0 only when the text starts with the label; the date after
        // it is left open.
        EXPECT_EQ(textOf(pages, "qrs_datum").rfind(c.madeAt, 0), 0u) << textOf(pages, "qrs_datum");
        EXPECT_EQ(textOf(pages, "qrs_oldal"), c.page);
        EXPECT_EQ(textOf(pages, "qrl_keszitette"), "Készítette:");
        EXPECT_EQ(textOf(pages, "qrl_vkivolt"), "Kiss Adminisztrátor");
        // The detail field is absent, so the single page holds the header without a list row.
        EXPECT_TRUE(pages.pages[0].textsOf("qrdb_kod").empty());
    }
}
