// The document layout frame through a small counting layout on it: copy marking and the print
// counter over real prints, previews, the logo's two sizing rules, long and end texts, the
// version a layout prints, and the registry that keeps one layout per class.

#include <gtest/gtest.h>

#include <QImage>
#include <regex>

#include "framelayout.h"
#include "layoutfixture.h"
#include "printing/ui/layoutregistry.h"
#include "printing/ui/qr_egyeb.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Tests of the frame's own behaviour, run on a small layout so that no real document's fields get
// in the way.
class DocumentLayoutTest : public test::LayoutFixture {
  protected:
    // Each sheet as the print routine prints it: the stored counter read again before it.
    std::string printSheet(test::FrameLayout& layout, int copy, int copies) {
        layout.CopyCount = copies;
        // Takes the copies of the running job back out of the stored counter, which already
        // includes the sheets printed before this one. With a counter of 1, sheet 1 gives 1 - 1 =
        // 0; the counter is then 2 and sheet 2 gives 2 - 2 = 0, so both are new. A later single
        // sheet gives 3 - 1 = 2 and is a reprint. The document must be stored, as back() needs at
        // least one counter.
        layout.PreviousPrintCount = printCounts(layout.DocTypeCode, layout.DocNumber).back() - copy;
        // The running number gives each sheet its own PDF name within the test.
        return squeezed(printToPdf(layout, "sheet" + std::to_string(sheets_++)));
    }

    // Writes a plain picture of the given pixel size, always under the same name, so a second call
    // would replace the first file.
    std::filesystem::path picture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        const std::filesystem::path file = dir / "logo.png";
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
        return file;
    }

    // Returns the first picture or null. The pointer leads into the page, so the prepared report
    // must be kept in a variable while the result is read.
    static const report::PictureItem* pictureOn(const report::PreparedPage& page) {
        for (const report::PageItem& item : page.items)
            if (auto* p = std::get_if<report::PictureItem>(&item)) return p;
        return nullptr;
    }

  private:
    int sheets_ = 0;
};

TEST_F(DocumentLayoutTest, CopiesOfANewDocumentThenALaterReprint) {
    test::insertDocument(td, {.type = "ME+", .number = "E000010", .printCount = 1},
                         {{.quantity = 1}});
    ASSERT_TRUE(td.PrintCopies);  // the demo company marks copies
    test::FrameLayout layout(td, false);
    layout.DocTypeCode = "ME+";
    layout.DocNumber = "E000010";

    const std::string first = printSheet(layout, 1, 2);
    EXPECT_NE(first.find("Eredeti példány: 1 / 2"), std::string::npos) << first;
    EXPECT_NE(first.find("A számla 2 példányban készült"), std::string::npos);
    const std::string second = printSheet(layout, 2, 2);
    EXPECT_NE(second.find("Példány: 2 / 2"), std::string::npos) << second;
    for (const std::string& sheet : {first, second})
        EXPECT_EQ(sheet.find("MÁSOLAT"), std::string::npos);

    const std::string reprint = printSheet(layout, 1, 1);
    EXPECT_EQ(layout.PreviousPrintCount, 2);
    EXPECT_NE(reprint.find("MÁSOLAT"), std::string::npos) << reprint;
    // The first number is the stored counter before the print and the second is CopyCount. It ran
    // 1 / 2 and 2 / 2 for the first job, and a single reprint with the counter at 3 therefore
    // reads 3 / 1.
    EXPECT_NE(reprint.find("Példány: 3 / 1"), std::string::npos) << reprint;
    EXPECT_EQ(printCounts("ME+", "E000010"), std::vector<int>{4});

    // The company's copy-marking switch off: the sheet carries no copy block, and counts.
    td.PrintCopies = false;
    const std::string unmarked = printSheet(layout, 1, 1);
    for (const char* text : {"MÁSOLAT", "Példány:", "példányban"})
        EXPECT_EQ(unmarked.find(text), std::string::npos) << text;
    EXPECT_EQ(printCounts("ME+", "E000010"), std::vector<int>{5});
}

TEST_F(DocumentLayoutTest, APreviewCountsNothingAndCarriesThePreviewLines) {
    test::insertDocument(td, {.type = "ME+", .number = "E000011", .printCount = 1}, {});
    test::FrameLayout layout(td, false);
    layout.DocTypeCode = "ME+";
    layout.DocNumber = "E000011";
    EXPECT_EQ(layout.Preview(false), report::RunResult::Completed);
    EXPECT_TRUE(layout.IsPreview);
    EXPECT_EQ(printCounts("ME+", "E000011"), std::vector<int>{1});

    // The layout is still in the preview state that Preview() left behind, so a plain prepare()
    // shows the preview lines as well.
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(textsOf(pages, "QRMemo1"),
              (Strings{"EZ EGY BIZONYLAT NYOMTATÁSI KÉPE.",
                       "KINYOMTATVA ÁFA VISSZAIGÉNYLÉSRE NEM HASZNÁLHATÓ."}));
    // A print of the same layout afterwards carries no preview lines, and counts.
    const std::string printed = printToPdf(layout, "printed");
    EXPECT_EQ(printed.find("NYOMTATÁSI KÉPE"), std::string::npos);
    EXPECT_EQ(printCounts("ME+", "E000011"), std::vector<int>{2});
}

TEST_F(DocumentLayoutTest, LogoSizingRulesAndWhenThereIsNoLogo) {
    test::insertDocument(td, {.type = "ME+", .number = "E000012"}, {});
    test::FrameLayout layout(td, false);
    layout.DocTypeCode = "ME+";
    layout.DocNumber = "E000012";
    // The picture stays at 300 x 60, a ratio of 5, through all the cases. The box must follow
    // td.LogoAspectRatio and not the picture's own pixels.
    td.LogoPictureFile = picture(300, 60).string();
    struct Case {
        double ratio;
        bool configured;
        int height;
        report::Box box;
    };
    // At ratio 5 a height of 40 gives a width of 200. At ratio 2 it would give only 80, and the
    // box becomes 100 wide and 100 / 2 = 50 high instead. With the configured size the height is
    // taken as set, and 41 x 2.5 = 102.5 is rounded to 103.
    const Case cases[] = {
        {5, false, 40, {0, 0, 200, 40}},
        {2, false, 40, {0, 0, 100, 50}},
        {2.5, true, 41, {0, 0, 103, 41}},  // 102.5 away from zero
    };
    for (const Case& c : cases) {
        td.LogoAspectRatio = c.ratio;
        td.LogoHeight = c.height;
        layout.configuredLogoSize = c.configured;
        const report::PreparedReport pages = layout.prepare();
        const report::PictureItem* logo = pictureOn(pages.pages.at(0));
        ASSERT_NE(logo, nullptr) << c.ratio;
        EXPECT_DOUBLE_EQ(logo->box.width, c.box.width) << c.ratio;
        EXPECT_DOUBLE_EQ(logo->box.height, c.box.height) << c.ratio;
    }
    // Matrix printing leaves the logo out even though the file exists. It is switched off again
    // afterwards, so that the next check can fail only because of the missing file.
    td.MatrixPrinting = true;
    EXPECT_EQ(pictureOn(layout.prepare().pages.at(0)), nullptr);
    td.MatrixPrinting = false;
    td.LogoPictureFile = (dir / "nincs.png").string();
    EXPECT_EQ(pictureOn(layout.prepare().pages.at(0)), nullptr);
    // A missing logo file is passed over silently, with no question or message to the user.
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(DocumentLayoutTest, ALongTextReplacesTheEndText) {
    writeProgramFile("EGYEB.TXT", "Átvettem hiánytalanul.\n");
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'EGYEB.TXT' WHERE KOD = 'ME+'");
    test::insertDocument(td, {.type = "ME+", .number = "E000013"}, {});
    test::insertDocument(td, {.type = "ME+", .number = "E000014"}, {});
    // The text belongs to one version of one document, and its line break must come out as two
    // separate memo lines.
    exec(
        "INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA) VALUES ('ME+', 'E000013', 1, "
        "'Hosszú szöveg első sora' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'és a második')");
    test::FrameLayout layout(td, false);
    layout.DocTypeCode = "ME+";
    // In a preview the frame's own lines would go into the same QRMemo1 and spoil the exact
    // comparisons.
    layout.IsPreview = false;

    layout.DocNumber = "E000013";
    EXPECT_EQ(textsOf(layout.prepare(), "QRMemo1"),
              (Strings{"Hosszú szöveg első sora", "és a második"}));
    layout.DocNumber = "E000014";
    EXPECT_EQ(textsOf(layout.prepare(), "QRMemo1"), (Strings{"Átvettem hiánytalanul."}));
    // Nothing of the run before stays: the first document again.
    layout.DocNumber = "E000013";
    EXPECT_EQ(textsOf(layout.prepare(), "QRMemo1").size(), 2u);
}

TEST_F(DocumentLayoutTest, TheCurrentVersionPrintsAndEveryVersionCounts) {
    // The older version and its lines are all marked inactive, with articles that version 2 does
    // not have, so the printed codes tell which version was read.
    test::insertDocument(td, {.type = "ME+", .number = "E000015", .version = 1, .active = "N"},
                         {{.article = "A001", .active = "N"}, {.article = "A002", .active = "N"}});
    test::insertDocument(td, {.type = "ME+", .number = "E000015", .version = 2},
                         {{.article = "B001"}});
    // The same number under another type. Its article must not appear on the ME+ print, and its
    // counter must stay at 1.
    test::insertDocument(td, {.type = "ME-", .number = "E000015"}, {{.article = "B002"}});

    test::FrameLayout current(td, false);
    current.DocTypeCode = "ME+";
    current.DocNumber = "E000015";
    EXPECT_EQ(textsOf(current.prepare(), "qrdb_arukod"), Strings{"B001"});
    const std::string printed = printToPdf(current, "current");
    EXPECT_NE(printed.find("B001"), std::string::npos);
    EXPECT_EQ(printed.find("A001"), std::string::npos);
    EXPECT_EQ(printCounts("ME+", "E000015"), (std::vector<int>{2, 2}));
    EXPECT_EQ(printCounts("ME-", "E000015"), std::vector<int>{1});

    // With true the layout takes the version from DocVersion, and version 1 then prints with its
    // lines although they are inactive.
    test::FrameLayout byVersion(td, true);
    byVersion.DocTypeCode = "ME+";
    byVersion.DocNumber = "E000015";
    byVersion.DocVersion = 1;
    EXPECT_EQ(textsOf(byVersion.prepare(), "qrdb_arukod"), (Strings{"A001", "A002"}));
}

TEST_F(DocumentLayoutTest, AfterPrintCalledDirectlyCountsAndAnUnstoredDocumentIsMarked) {
    test::insertDocument(td, {.type = "ME+", .number = "TR00001", .printCount = 0}, {});
    test::FrameLayout layout(td, false);
    layout.DocTypeCode = "ME+";
    layout.DocNumber = "TR00001";
    // The mark depends on the document's number: TR00001 gets it, while E000016, stored the same
    // way below, does not.
    EXPECT_EQ(textOf(layout.prepare(), "qrl_nemvegleges"), "NEM VÉGLEGES BIZONYLAT !");
    layout.IsPreview = false;
    // Called without a print run, it still raises the counter from 0 to 1 and closes the header
    // query. The flag above has to be off, since a preview counts nothing. The layout can be
    // prepared again afterwards.
    layout.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("ME+", "TR00001"), std::vector<int>{1});
    EXPECT_FALSE(layout.q_forgfej.Active());

    test::insertDocument(td, {.type = "ME+", .number = "E000016"}, {});
    layout.DocNumber = "E000016";
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "");
    EXPECT_EQ(textOf(pages, "qrl_program"), "Zerib " + td.ProgramVersion);
}

TEST_F(DocumentLayoutTest, RegistryKeepsOneLayoutPerClassWithItsPrinter) {
    LayoutRegistry registry(td);
    Tqregyeb& egyeb = registry.get<Tqregyeb>();
    // Fetching by type and by class name must lead to the same object, or a printer set up through
    // one would not be the printer used through the other.
    EXPECT_EQ(registry.layout("Tqregyeb"), &egyeb);
    EXPECT_EQ(&registry.layout("Tqregyeb")->printer(), &egyeb.printer());
    // Nobody has asked for these classes before, so the registry has to create them from the name
    // alone.
    for (const char* name : {"Tqrbontas", "Tqrgyartas", "Tqrrbizo"}) {
        DocumentLayout* layout = registry.layout(name);
        ASSERT_NE(layout, nullptr) << name;
        EXPECT_EQ(layout->className(), name);
        EXPECT_FALSE(layout->countsCopies());
        EXPECT_FALSE(layout->selectsByVersion());
    }
    EXPECT_NE(registry.layout("Tqrszamla"), nullptr);
    // An unknown name gives null and not an exception.
    EXPECT_EQ(registry.layout("Tqrnincsilyen"), nullptr);

    // Registered on the class and not on the object, yet the registry built earlier finds the new
    // name at its next lookup.
    LayoutRegistry::registerClass(
        "Tqrframe", [](core::Td& t) { return std::make_unique<test::FrameLayout>(t, true); });
    ASSERT_NE(registry.layout("Tqrframe"), nullptr);
    EXPECT_TRUE(registry.layout("Tqrframe")->countsCopies());
    // Every page of a layout is A4 portrait inside 10 mm margins, in Arial 10 pt.
    EXPECT_EQ(egyeb.page, report::PageSetup::a4());
    EXPECT_EQ(egyeb.font, report::Font{});
}

}  // namespace
}  // namespace zerib::printing
