/*
 * Checks the size rule for the logo on lists and the contents of the printed discount list. The
 * logo test runs a table of settings through the rule. The list tests fill the discount tables,
 * export the layout to a PDF and read it back as text, whose blanks are evened out before lines
 * are searched for. What is checked is therefore the text that reaches the page, in its printed
 * order.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "core/datglobals.h"
#include "core/logosize.h"
#include "datfixture.h"
#include "masterdata/ui/qr_vcsopeng.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

TEST(ListLogoRule, SizeFollowsTheRatioUpTo200Pixels) {
    test::TempDir dir;
    const std::string picture = (dir / "logo.png").string();
    // The file must exist, as a missing one gives an empty placement. The picture is square, yet
    // the expected widths follow the configured ratio, so its own proportions play no part.
    QImage(10, 10, QImage::Format_RGB32).save(QString::fromStdString(picture));
    struct Case {
        // The height comes last and defaults to 50, so only the cases for another height need to
        // give it.
        const char* name;
        std::string file;
        double ratio;
        bool matrix;
        core::LogoPlacement expected;
        int height = 50;
    };
    // Width is height times ratio, and above 200 the width is held at 200 and the height worked
    // back from it. For 40 high and ratio 6.0 the width would be 240, so it becomes 200 and the
    // height 200 / 6.0 = 33.3, rounded to 33.
    const Case cases[] = {
        {"ratio 1.5", picture, 1.5, false, {picture, 75, 50}},
        {"ratio 1.01", picture, 1.01, false, {picture, 51, 50}},      // 50.5 rounds away from zero
        {"wider than 200", picture, 4.5, false, {picture, 200, 44}},  // 200 / 4.5 = 44.4
        {"no file", (dir / "nincs.png").string(), 1.5, false, {}},
        {"matrix printing", picture, 1.5, true, {}},
        {"40 high", picture, 1.5, false, {picture, 60, 40}, 40},
        {"40 high, wider than 200", picture, 6.0, false, {picture, 200, 33}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ConfigGlobals config;
        config.LogoPictureFile = c.file;
        config.LogoAspectRatio = c.ratio;
        config.MatrixPrinting = c.matrix;
        const core::LogoPlacement logo = core::ListLogo(config, c.height);
        EXPECT_EQ(logo.File, c.expected.File);
        EXPECT_EQ(logo.Width, c.expected.Width);
        EXPECT_EQ(logo.Height, c.expected.Height);
    }
}

namespace {

// Groups G1..G3 (G3 named so that it sorts first), partner P1 with own rows and type T1,
// partner P2 with the type only, P3 with own rows only, P4 with neither; a row of a group
// that SZ_ACSOP1 does not know.
class DiscountListTest : public test::TdFixture {
  protected:
    // SZ_ENGTIP holds the percentages of a discount type by group, VCSOPENG those given to a
    // single partner. The login code is set because the list prints it as its maker.
    DiscountListTest() {
        td.LoginUserCode = "TST";
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('G1', 'Bor')");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('G2', 'Csoki')");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('G3', 'Alma')");
        for (const char* code : {"P1", "P2", "P3", "P4"})
            exec(std::string("INSERT INTO UGYFEL (KOD, NEV) VALUES ('") + code + "', 'Partner " +
                 code + "')");
        exec("INSERT INTO SZ_ENGTIP (KOD, ARUCSOPORT, ENGSZAZ) VALUES ('T1', 'G1', 5)");
        exec("INSERT INTO SZ_ENGTIP (KOD, ARUCSOPORT, ENGSZAZ) VALUES ('T1', 'G3', 7)");
        exec("INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('P1', 'G1', 12)");
        exec("INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('P1', 'G2', 3)");
        exec("INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('P3', 'G2', 4)");
        exec("INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('P1', 'GX', 9)");
    }
    // The detail lines of the list as pdftotext reads them, squeezed to single blanks.
    std::string listText(const std::string& partner, const std::string& type) {
        Tqrvcsopeng layout(td);
        layout.SetPartner(partner, "Partner " + partner, type);
        const std::filesystem::path pdf = dir / (partner + ".pdf");
        EXPECT_EQ(report::exportPdf(layout, pdf), report::RunResult::Completed);
        std::string text = test::pdfText(pdf), squeezed;
        // Drops a blank only when the last character kept is a blank too. Line ends stay, so a
        // test can look for text at the end of a line.
        for (char ch : text)
            if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += ch;
        // pdftotext may or may not read the gap before " %" as a blank.
        for (std::size_t at = squeezed.find(" %"); at != std::string::npos;
             at = squeezed.find(" %"))
            squeezed.erase(at, 1);
        return squeezed;
    }

    // Made before any layout, which needs the Qt application for its fonts.
    ui::Application& app = test::uiApplication();
    test::TempDir dir;
};

}  // namespace

// Each case gives the partner, the type, the lines expected and the number printed as the count of
// items.
TEST_F(DiscountListTest, OwnRowsMarkedTypeRowsPlainByGroupName) {
    struct Case {
        const char* partner;
        const char* type;
        std::vector<std::string> lines;  // in order
        std::vector<std::string> absent;
        const char* count;
    };
    // P1 has both a type row and an own row for G1, and both are printed: 5% plain, then 12% with
    // the star. With G3 and G2 that makes 4; the GX row is neither printed nor counted. For P2 the
    // star is looked for at a line end, because the legend contains one as well.
    const Case cases[] = {
        {"P1", "T1", {"G3 Alma 7%", "G1 Bor 5%", "G1 Bor 12% *", "G2 Csoki 3% *"}, {"GX"}, "4"},
        {"P2", "T1", {"G3 Alma 7%", "G1 Bor 5%"}, {"*\n"}, "2"},
        {"P3", "", {"G2 Csoki 4% *"}, {"Alma", "Bor"}, "1"},
        {"P4", "", {}, {"Alma", "Bor", "Csoki"}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partner);
        const std::string text = listText(c.partner, c.type);
        for (const char* heading :
             {"Engedményrendszer", "Áru csoport", "Engedmény típus:", "Készítette: TST",
              "Listázott tételek száma:", "A * -al jelölt sorok speciális engedmények"})
            EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
        EXPECT_NE(text.find("Partner " + std::string(c.partner)), std::string::npos);
        EXPECT_NE(text.find(std::string("Listázott tételek száma: ") + c.count), std::string::npos)
            << text;
        // Each search starts behind the line found before it, so lines that are all present but in
        // the wrong order fail.
        std::size_t from = 0;
        for (const std::string& line : c.lines) {
            const std::size_t at = text.find(line, from);
            EXPECT_NE(at, std::string::npos) << line << "\n" << text;
            if (at != std::string::npos) from = at + line.size();
        }
        // The search starts at the heading that ends its line with Engedmény, so text printed
        // above the detail lines cannot count as a match.
        for (const std::string& missing : c.absent)
            EXPECT_EQ(text.find(missing, text.find("Engedmény\n")), std::string::npos) << missing;
    }
}
