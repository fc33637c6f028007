// The quotes with pictures and descriptions on the demo company: the article's picture, the
// "no picture" file in its place and an empty box without either, currency and forint
// prices, the discount cell, the second name's digit rule, the long text in place of the end
// text, and the description block from its text file in either code page; each layout to PDF.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <fstream>

#include "core/dat.h"
#include "layoutfixture.h"
#include "platform/db/statement.h"
#include "printing/ui/qr_varajanlp.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Builds quotes in the demo database and files in a temporary picture folder, then runs the
// picture layout and the description layout over them. A test first inserts a quote, then adjusts
// rows by SQL, sets the layout's properties through layout() and calls prepare(), whose page model
// is searched by item name; a few tests also export to PDF and search the text. The two layout
// objects live as long as the fixture and are prepared repeatedly within a test, so changes to
// rows or files must come before the prepare() that should show them.
class PictureQuoteLayout : public test::LayoutFixture {
  protected:
    // The members pictures and descriptions are built before this body runs, so the layouts have
    // to read PicturePath when they prepare, not when they are constructed. The path ends in a
    // slash because file names are appended to it directly.
    PictureQuoteLayout() {
        // Neither QImage::save nor ofstream creates a missing folder, so it has to exist before
        // the helpers write into it.
        std::filesystem::create_directories(dir / "kepek");
        td.PicturePath = (dir / "kepek").string() + "/";
    }
    void run(const std::string& sql) { db::Statement(td.db1, sql).execute(); }

    // A quote to the demo customer V000001 with one line per article.
    void quote(const std::string& number, const std::vector<test::DocLine>& lines,
               const std::string& currency = "HUF", double rate = 0) {
        // The row must exist before the UPDATE below can fill its header. The print count starts
        // at 0, so a later check for 0 shows that nothing was counted.
        test::insertDocument(td, {.type = "EBA", .number = number, .printCount = 0}, lines);
        // The condition names no version, so with several versions of one number all their headers
        // would change alike. The rate goes in as text with six decimals, 400 as 400.000000.
        run("UPDATE FORGFEJ SET UGYFELKOD = 'V000001', UGYFELNEV = 'Alfa Építő Kft.', "
            "TELJKELT = '2026.03.02', DEVIZANEM = '" +
            currency + "', ARFOLYAM = " + std::to_string(rate) +
            " WHERE TIPUS = 'EBA' AND BIZONYLAT = '" + number + "'");
    }
    // One flat colour makes the picture recognisable from a single pixel later. A failed ASSERT in
    // this helper leaves the helper, not the test that called it.
    void picture(const std::string& name, QColor colour, const char* format) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(td.PicturePath + name), format));
    }
    // Binary mode keeps the line breaks and the code page bytes as given. The temporary stream
    // closes at the end of the statement, so the file is complete before a layout reads it.
    void file(const std::string& name, const std::string& bytes) {
        std::ofstream(td.PicturePath + name, std::ios::binary) << bytes;
    }
    // A template because both layouts carry the same property names. The options are set anew on
    // each call, so a forint setting from an earlier case does not carry over into the next.
    template <typename T>
    T& layout(T& l, const std::string& number, bool forint = false) {
        l.DocTypeCode = "EBA";
        l.DocNumber = number;
        l.DocVersion = 1;
        l.ShowForintPrices = forint;
        l.ShowDiscount = true;
        return l;
    }
    // The pictures in the article boxes, as the colour each was filled with.
    static std::vector<QColor> articlePictures(const report::PreparedReport& pages) {
        // Article boxes are told from other pictures by their width of 120, so changing that width
        // in the layout means changing it here. A box without a picture adds nothing, which makes
        // the size the number of pictures shown. Pixel (4, 4) lies inside the 8 x 8 test image.
        std::vector<QColor> colours;
        for (const report::PreparedPage& page : pages.pages)
            for (const report::PageItem& item : page.items)
                if (auto* p = std::get_if<report::PictureItem>(&item); p && p->box.width == 120)
                    colours.push_back(p->image.pixelColor(4, 4));
        return colours;
    }

    Tqrvarajanlp pictures{td};
    Tqrvarajanlpl descriptions{td};
};

TEST_F(PictureQuoteLayout, OwnPictureNoPictureFileOrAnEmptyBox) {
    picture("a001.png", Qt::red, "PNG");
    picture("NOPICT.JPG", Qt::blue, "JPG");
    run("UPDATE ARU SET KEPNEV = 'a001.png' WHERE KOD = 'A001'");
    // No file of this name is created, so A002 stands for a picture that is named but missing,
    // while the NULL of K001 stands for no name at all. Both should end at NOPICT.JPG.
    run("UPDATE ARU SET KEPNEV = 'nincs.png' WHERE KOD = 'A002'");
    run("UPDATE ARU SET KEPNEV = NULL WHERE KOD = 'K001'");
    quote("A000101", {{.article = "A001", .netPrice = 100},
                      {.article = "A002", .netPrice = 100},
                      {.article = "K001", .netPrice = 100}});

    const std::vector<QColor> shown = articlePictures(layout(pictures, "A000101").prepare());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], QColor(Qt::red));
    // JPEG is lossy, so the blue is checked by bounds; the PNG above keeps its red exactly.
    for (const QColor& fallback : {shown[1], shown[2]}) {
        EXPECT_GT(fallback.blue(), 200);
        EXPECT_LT(fallback.red(), 50);
    }

    // With the fallback file gone as well, just A001 keeps a picture. The other two boxes stay
    // empty, yet their lines still print, as the three article codes show.
    std::filesystem::remove(td.PicturePath + "NOPICT.JPG");
    const report::PreparedReport pages = layout(pictures, "A000101").prepare();
    EXPECT_EQ(articlePictures(pages).size(), 1u);
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A001", "A002", "K001"}));
}

TEST_F(PictureQuoteLayout, CurrencyPricesAndTheForintLine) {
    // At a rate of 400 the net price of 4 000 forints is 10 euros, which is given as the line's
    // input price. The price cell shows the 10, the forint line the 4 000.
    quote("A000102", {{.article = "A001", .quantity = 2, .netPrice = 4000, .inputPrice = 10}},
          "EUR", 400);
    quote("A000103", {{.article = "A001", .quantity = 2, .netPrice = 4000}});
    struct Case {
        const char* number;
        bool forint;
        Strings price;
        Strings forints;
        Strings currency;
    };
    // The last case asks for forint prices on a forint quote: the price is already in forints, so
    // neither the extra line nor the currency caption appears.
    const Case cases[] = {
        {"A000102", true, {"10"}, {"4 000 HUF"}, {"Devizanem:"}},
        {"A000102", false, {"10"}, {}, {"Devizanem:"}},
        {"A000103", true, {"4 000"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.forint ? " forint" : ""));
        const report::PreparedReport pages = layout(pictures, c.number, c.forint).prepare();
        EXPECT_EQ(textsOf(pages, "qrdb_nettoar"), c.price);
        EXPECT_EQ(textsOf(pages, "qrdb_nettoarft"), c.forints);
        EXPECT_EQ(textsOf(pages, "qrl_devizanem"), c.currency);
    }
    const report::PreparedReport euro = layout(pictures, "A000102").prepare();
    // Two pieces at 10 make 20 net, and 27 % VAT brings the gross to 25.4; the forint price does
    // not enter the sums.
    EXPECT_EQ(textOf(euro, "qre_nettoertek"), "20");
    EXPECT_EQ(textOf(euro, "qre_sumbrutto"), "25.4");

    const std::string text = squeezed(exportedText(layout(pictures, "A000102", true), "pquote"));
    EXPECT_NE(text.find("Árajánlat"), std::string::npos) << text;
    EXPECT_NE(text.find("4 000 HUF"), std::string::npos) << text;
    EXPECT_NE(text.find("Nettó ár, érték"), std::string::npos) << text;
    // Still the 0 it was inserted with, after the page models and the PDF export.
    EXPECT_EQ(printCounts("EBA", "A000102"), std::vector<int>{0});
}

// Net prices with decimals: each line prints its stored, rounded net and the gross from it,
// and the sums add up the printed lines (5 252.8 and 3 001.5 stored as whole forints).
TEST_F(PictureQuoteLayout, LineValuesAndSumsAddUp) {
    quote("A000009", {{.article = "A001", .quantity = 7, .netPrice = 750.4, .vatRate = 0.18},
                      {.article = "A002", .quantity = 3, .netPrice = 1000.5, .vatRate = 0.27}});
    const report::PreparedReport pages = layout(pictures, "A000009").prepare();
    EXPECT_EQ(textsOf(pages, "qre_nettoertek"), (Strings{"5 253", "3 002"}));
    // The gross comes from the rounded net: 5 253 x 1.18 is 6 198.54, printed as 6 199, and 3 002
    // x 1.27 is 3 812.54, printed as 3 813.
    EXPECT_EQ(textsOf(pages, "qre_bruttoertek"), (Strings{"6 199", "3 813"}));
    // Adding the unrounded values would give 8 254 and 10 010, which would not match the lines
    // printed above the sums.
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "8 255");
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "10 012");
}

TEST_F(PictureQuoteLayout, DiscountCellWithTheHeaderDiscount) {
    quote("A000104", {{.article = "A001", .netPrice = 100, .inputPrice = 100, .discount = 5},
                      {.article = "A002", .netPrice = 100, .inputPrice = 100, .discount = 0.5}});
    run("UPDATE FORGFEJ SET ENGEDSZAZ2 = 2 WHERE BIZONYLAT = 'A000104'");
    // The header's 2 follows the line's own 5 after a plus sign. The line discount of 0.5 is not
    // printed, so the second cell shows the header's 2 % alone.
    EXPECT_EQ(textsOf(layout(pictures, "A000104").prepare(), "qrdb_engedmeny"),
              (Strings{"5+2%", "2%"}));
}

TEST_F(PictureQuoteLayout, SecondNameBeginningWithTwoToNineIsNotPrinted) {
    quote("A000105", {{.article = "A001", .netPrice = 100, .name2 = "1 év garancia"},
                      {.article = "A002", .netPrice = 100, .name2 = "7 belső megjegyzés"},
                      {.article = "K001", .netPrice = 100, .name2 = "Fehér"}});
    // A suppressed name leaves no item behind, so three lines give two texts here. The description
    // layout does not apply the digit rule and prints all three.
    EXPECT_EQ(textsOf(layout(pictures, "A000105").prepare(), "qrdb_arunev2"),
              (Strings{"1 év garancia", "Fehér"}));
    EXPECT_EQ(textsOf(layout(descriptions, "A000105").prepare(), "qrdb_arunev2"),
              (Strings{"1 év garancia", "7 belső megjegyzés", "Fehér"}));
}

TEST_F(PictureQuoteLayout, LongTextTakesTheEndTextsPlace) {
    writeProgramFile("AJANLAT.TXT", "Az ajánlat 30 napig érvényes.\n");
    // The end text is found through the document type's row, which holds a file name and not the
    // text itself.
    run("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'AJANLAT.TXT' WHERE KOD = 'EBA'");
    quote("A000106", {{.article = "A001", .netPrice = 100}});
    EXPECT_EQ(textsOf(layout(pictures, "A000106").prepare(), "QRMemo1"),
              (Strings{"Az ajánlat 30 napig érvényes."}));
    // The row carries version 1, the version that layout() asks for. The text then replaces the
    // end text, so one memo line is expected, not two.
    run("INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA) VALUES "
        "('EBA', 'A000106', 1, 'Szállítás a jövő héten.')");
    EXPECT_EQ(textsOf(layout(pictures, "A000106").prepare(), "QRMemo1"),
              (Strings{"Szállítás a jövő héten."}));
}

TEST_F(PictureQuoteLayout, CustomerAndCompanyFaxLines) {
    quote("A000108", {{.article = "A001", .netPrice = 100}});
    struct Case {
        const char* customerFax;
        const char* companyFax;
        Strings pictureCaption, pictureFax, descriptionFax, companyCaption;
    };
    // A fax number of one space counts as none: the customer's caption and number both disappear,
    // and the company's caption item shows the web address instead.
    const Case cases[] = {
        {"06-1-555-0101",
         "06-1-555-0100",
         {"Fax:"},
         {"06-1-555-0101"},
         {"Fax: 06-1-555-0101"},
         {"Fax:"}},
        {" ", "", {}, {}, {}, {"www.minta.hu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customerFax);
        run(std::string("UPDATE UGYFEL SET FAX = '") + c.customerFax +
            "', EMAIL = 'info@alfa.hu' WHERE KOD = 'V000001'");
        run(std::string("UPDATE CEG SET FAX = '") + c.companyFax + "', WWW = 'www.minta.hu'");
        // The company's row is held in an open query, so the UPDATE would not show in the layouts
        // without reopening it. The customer's row needs no such step.
        core::Td::ReopenQuery(td.q_ceg);
        const report::PreparedReport p = layout(pictures, "A000108").prepare();
        EXPECT_EQ(textsOf(p, "qrl_ugyfelfax"), c.pictureCaption);
        EXPECT_EQ(textsOf(p, "qrdb_ugyfelfax"), c.pictureFax);
        EXPECT_EQ(textsOf(p, "qrl_cegfax"), c.companyCaption);
        EXPECT_EQ(textOf(p, "qrl_ugyfelemail"), "e-mail: info@alfa.hu");
        const report::PreparedReport d = layout(descriptions, "A000108").prepare();
        // The description layout puts caption and number into one item, so the separate caption
        // item must stay empty there, while the picture layout uses two.
        EXPECT_EQ(textsOf(d, "qrl_ugyfelfax"), Strings{});
        EXPECT_EQ(textsOf(d, "qrdb_ugyfelfax"), c.descriptionFax);
    }
}

TEST_F(PictureQuoteLayout, DescriptionBlockFromItsFileInEitherCodePage) {
    // The empty line in the middle has to survive as an empty text, but the final line break must
    // not add another one.
    file("a001.txt", "Erős, tűzálló\r\n\r\nMéret: 2 m\r\n");
    // "Hőálló öntvény" in Windows-1250.
    file("a002.txt", "H\xF5\xE1ll\xF3 \xF6ntv\xE9ny\n");
    run("UPDATE ARU SET LEIRASNEV = 'a001.txt' WHERE KOD = 'A001'");
    run("UPDATE ARU SET LEIRASNEV = 'a002.txt' WHERE KOD = 'A002'");
    run("UPDATE ARU SET LEIRASNEV = 'nincs.txt' WHERE KOD = 'K001'");
    quote("A000107", {{.article = "A001", .netPrice = 100},
                      {.article = "A002", .netPrice = 100},
                      {.article = "K001", .netPrice = 100}});
    const report::PreparedReport pages = layout(descriptions, "A000107").prepare();
    // The texts of all lines run together in line order: three from A001, one from A002 and none
    // from K001, whose file does not exist. The byte F5 in the second file cannot occur in UTF-8,
    // which is what gives the other code page away.
    EXPECT_EQ(textsOf(pages, "m_leiras"),
              (Strings{"Erős, tűzálló", "", "Méret: 2 m", "Hőálló öntvény"}));
    EXPECT_EQ(textsOf(layout(pictures, "A000107").prepare(), "m_leiras"), Strings{});

    const std::string text = squeezed(exportedText(layout(descriptions, "A000107"), "plquote"));
    EXPECT_NE(text.find("Hőálló öntvény"), std::string::npos) << text;
    EXPECT_NE(text.find("Árukód:"), std::string::npos) << text;
    EXPECT_NE(text.find("A000107 / 1"), std::string::npos) << text;
}

}  // namespace
}  // namespace zerib::printing
