// The picking list on the demo company: lines by article group and code, the comment on the
// first page only, the weight total, the prices column, the version it prints and the print
// counter of that version, to the page model and to PDF.

#include <gtest/gtest.h>

#include "core/dat.h"
#include "layoutfixture.h"
#include "platform/db/statement.h"
#include "printing/ui/layoutregistry.h"
#include "printing/ui/qr_vkom.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Each test inserts its own documents, adjusts their rows with SQL and then points the one shared
// layout at a type, number and version. The rows must stand before prepare() or printToPdf() runs,
// because a change made afterwards cannot show on pages already prepared.
class VkomLayout : public test::LayoutFixture {
  protected:
    void setWeight(const std::string& article, double weight) {
        db::Statement s(td.db1, "UPDATE ARU SET BSULY = :suly WHERE KOD = :kod");
        s.setParam("suly", weight);
        s.setParam("kod", article);
        s.execute();
    }
    // An UPDATE that matches no row does nothing, so the document must be inserted first. The
    // filter has type and number but no version: every version of that number gets the same header
    // values.
    void setHeader(const std::string& number, const std::string& closingComment, double gross) {
        db::Statement s(
            td.db1,
            "UPDATE FORGFEJ SET VEGKOMMENT = :veg, BRUTTO = :brutto, UGYFELKOD = 'V01', "
            "UGYFELNEV = 'Vevő Kft.', UGYFELIRSZ = '1111', UGYFELVARO = 'Budapest', "
            "UGYFELUTCA = 'Fő u. 1.' WHERE TIPUS = 'EBF' AND BIZONYLAT = :b");
        s.setParam("veg", closingComment);
        s.setParam("brutto", gross);
        s.setParam("b", number);
        s.execute();
    }
    // Groups: A001 and A002 are in SZE, B001 and B002 in VEG.
    void mixedGroups(const std::string& number, int version = 1) {
        // The lines go in as B001, A002, A001 on purpose, so the sorted order the tests expect
        // cannot come from the order of insertion.
        test::insertDocument(td,
                             {.type = "EBF",
                              .number = number,
                              .version = version,
                              .comment = "Hívja előtte",
                              .origin = "Webáruház"},
                             {{.article = "B001", .quantity = 4, .netPrice = 100},
                              {.article = "A002", .quantity = 1, .netPrice = 1000},
                              {.article = "A001", .quantity = 2, .netPrice = 200}});
        setHeader(number, "", 3048);
    }
    // Sets every field the tests vary except the title, so nothing of an earlier call remains in
    // them. The result refers to the fixture's own layout: a second call also changes what the
    // first one returned.
    Tqrvkom& layout(const std::string& number, int version = 1, bool prices = false) {
        l.DocTypeCode = "EBF";
        l.DocNumber = number;
        l.DocVersion = version;
        l.ShowPrices = prices;
        l.IsPreview = false;
        return l;
    }

    Tqrvkom l{td};
};

TEST_F(VkomLayout, GroupsCommentAndWeight) {
    setWeight("A001", 1.5);
    setWeight("A002", 0);
    setWeight("B001", 0.25);
    mixedGroups("F000001");
    // layout() leaves the title alone, so this one also reaches the PDF printed further down.
    l.title = "Komissió lista";
    const report::PreparedReport pages = layout("F000001").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A001", "A002", "B001"}));
    // The control's lines and the items on the pages are compared separately: the first shows what
    // prepare() put into the memo, the second what was really placed on paper.
    EXPECT_EQ(l.m_komment->lines, (Strings{"Hívja előtte", "Webáruház"}));
    EXPECT_EQ(textsOf(pages, "m_komment"), (Strings{"Hívja előtte", "Webáruház"}));
    // 2 × 1.5 + 1 × 0 + 4 × 0.25; the mask's literal blank stays before a small number.
    EXPECT_EQ(textOf(pages, "qrl_sulyertek"), " 4");
    EXPECT_EQ(textOf(pages, "qrl_suly"), "Bruttó súly összesen (kg):");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "F000001  / 1");
    EXPECT_EQ(textOf(pages, "qrdb_ugyfelirsz"), "1111,");
    EXPECT_EQ(textOf(pages, "qrdb_ugyfelvaro"), "Budapest,Fő u. 1.");
    EXPECT_EQ(textOf(pages, "qrl_szallitani"), "");
    EXPECT_EQ(textsOf(pages, "qrl_pontok").size(), 3u);
    // Without prices no amount prints.
    EXPECT_TRUE(textsOf(pages, "qre_bruttoar").empty());
    // The header does hold a gross amount of 3048; it stays blank because ShowPrices is false.
    EXPECT_EQ(textOf(pages, "qrdb_brutto"), "");
    EXPECT_EQ(l.ColumnHeaderBand1->height, 20);

    const std::string text = squeezed(printToPdf(l, "vkom"));
    EXPECT_NE(text.find("Komissió lista"), std::string::npos) << text;
    EXPECT_NE(text.find("Hívja előtte"), std::string::npos) << text;
    EXPECT_NE(text.find("*** EZ A LISTA UTOLSÓ OLDALA ***"), std::string::npos) << text;
    // find() returns npos, the largest value, for a missing text, so a PDF without A001 fails here
    // too.
    EXPECT_LT(text.find("A001"), text.find("B001")) << text;
    EXPECT_EQ(text.find("MÁSOLAT"), std::string::npos) << text;
}

TEST_F(VkomLayout, PricesAndNoWeight) {
    // One piece at 1000 net with 27 % VAT comes to 1270, the same figure the header gets below, so
    // the line amount and the document total agree.
    test::insertDocument(td, {.type = "EBF", .number = "F000002"},
                         {{.article = "S001", .quantity = 1, .netPrice = 1000}});
    setHeader("F000002", "Zárás", 1270);
    const report::PreparedReport pages = layout("F000002", 1, true).prepare();
    EXPECT_EQ(textsOf(pages, "qre_bruttoar"), (Strings{"1 270"}));
    EXPECT_EQ(textOf(pages, "qrdb_brutto"), "1 270");
    // Without a weight total the caption disappears together with the value; no zero is printed.
    EXPECT_EQ(textOf(pages, "qrl_suly"), "");
    EXPECT_EQ(textOf(pages, "qrl_sulyertek"), "");
    // The document has neither comment nor origin, so the closing comment is the only line left.
    EXPECT_EQ(l.m_komment->lines, (Strings{"Zárás"}));
    // With prices the column header is 40 high, against 20 without them.
    EXPECT_EQ(l.ColumnHeaderBand1->height, 40);
}

TEST_F(VkomLayout, CommentOnFirstPageOnly) {
    std::vector<test::DocLine> lines(60, {.article = "A001", .quantity = 1});
    test::insertDocument(td, {.type = "EBF", .number = "F000003", .comment = "Első"}, lines);
    const report::PreparedReport pages = layout("F000003").prepare();
    // This has to stop the test: with a single page the loop below would run zero times and pass
    // without checking anything.
    ASSERT_GT(pages.pages.size(), 1u);
    EXPECT_EQ(pages.pages[0].textsOf("m_komment").size(), 1u);
    for (std::size_t p = 1; p < pages.pages.size(); ++p)
        EXPECT_TRUE(pages.pages[p].textsOf("m_komment").empty()) << p;
}

TEST_F(VkomLayout, PrintsAndCountsItsVersionOnly) {
    mixedGroups("F000004", 1);
    // Version 2 shares the number but has only K001, so any line of version 1 on the pages would
    // show that the wrong version was read.
    test::insertDocument(td, {.type = "EBF", .number = "F000004", .version = 2},
                         {{.article = "K001", .quantity = 3}});
    Tqrvkom& vkom = layout("F000004", 2);
    const report::PreparedReport first = vkom.prepare();
    EXPECT_EQ(textsOf(first, "qrdb_arukod"), (Strings{"K001"}));
    // Preparing shows the stored count and does not raise it; only the print below takes it from 1
    // to 2.
    EXPECT_EQ(textOf(first, "qrdb_nyomtpeld"), "1");

    printToPdf(vkom, "vkom1");
    // The first entry is version 1, which must stay at 1 through all the prints of version 2.
    EXPECT_EQ(printCounts("EBF", "F000004"), (std::vector<int>{1, 2}));
    EXPECT_EQ(textOf(vkom.prepare(), "qrdb_nyomtpeld"), "2");
    printToPdf(vkom, "vkom2");
    EXPECT_EQ(printCounts("EBF", "F000004"), (std::vector<int>{1, 3}));

    vkom.IsPreview = true;
    vkom.prepare();
    // The same call counts a copy outside preview, so the unchanged 3 shows that IsPreview alone
    // holds the counter back.
    vkom.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("EBF", "F000004"), (std::vector<int>{1, 3}));

    // After a confirmed dot-matrix print: no run, one copy.
    vkom.IsPreview = false;
    vkom.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("EBF", "F000004"), (std::vector<int>{1, 4}));
}

TEST_F(VkomLayout, RegistryKeepsOneListWithItsTitle) {
    LayoutRegistry registry(td);
    // The registry hands out the base layout type, so the cast is needed to reach the list's own
    // fields.
    auto* kept = dynamic_cast<Tqrvkom*>(registry.layout(Tqrvkom::ClassName));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->title, "");
    EXPECT_FALSE(kept->ShowPrices);
    mixedGroups("F000005");
    test::insertDocument(td, {.type = "MR-", .number = "M000001"}, {{.article = "K001"}});
    kept->title = "Szállítólevél";
    kept->DocTypeCode = "EBF";
    kept->DocNumber = "F000005";
    kept->DocVersion = 1;
    kept->prepare();
    // The transfer list sets only the document and previews under the title left behind.
    kept->DocTypeCode = "MR-";
    // DocVersion is not set again either: the 1 of the previous document still applies and has to
    // match the transfer's version.
    kept->DocNumber = "M000001";
    const report::PreparedReport pages = kept->prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "Szállítólevél");
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"K001"}));
    // Asking again gives the same object, which is why fields set by one caller are still there
    // for the next.
    EXPECT_EQ(registry.layout(Tqrvkom::ClassName), kept);
}

}  // namespace
}  // namespace zerib::printing
