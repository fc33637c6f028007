// The consignment contract on the demo company: the principal and the consignee, the return
// marking, the discount cells and columns, the comment, the contract terms on the first page
// and the end text once, a missing terms file, the version in force, to the page model and
// to PDF; nothing is counted.

#include <gtest/gtest.h>

#include "core/apphooks.h"
#include "core/dat.h"
#include "layoutfixture.h"
#include "platform/ui/dialogs.h"
#include "printing/ui/qr_veseti.h"
#include "scripteddialogs.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Prepares consignment contracts of type EBB and their returns of type VBB from documents inserted
// into the demo database. The constructor supplies the two text files the contract prints, a test
// inserts a document and fills its customer, and layout() sets up the one layout object whose page
// model, and in places PDF text, is then searched. That object keeps its properties between calls,
// so a later print without a new layout() call repeats the last document.
class EsetiLayout : public test::LayoutFixture {
  protected:
    // The two texts are found in different ways: the end text through the document type's row, set
    // here for both types, and the terms file without any such entry being made here. Both files
    // must be in place before a layout is prepared.
    EsetiLayout() {
        writeProgramFile("ESETI.TXT", "1. A bizományos az árut eladja.\n2. Elszámolás havonta.\n");
        writeProgramFile("ESETIV.TXT", "Aláírások\n");
        exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'ESETIV.TXT' WHERE KOD IN ('EBB', 'VBB')");
    }
    // Fills the header of a document that is already inserted. The discount is written on each
    // call, so leaving the argument out sets ENGEDMENY to 0.
    void customer(const std::string& type, const std::string& number, double discount = 0) {
        exec(
            "UPDATE FORGFEJ SET UGYFELNEV = 'Alfa Építő Kft.', UGYFELIRSZ = '1111', "
            "UGYFELVARO = 'Budapest', UGYFELUTCA = 'Bartók Béla út 12.', ENGEDMENY = " +
            std::to_string(discount) + " WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" + number +
            "'");
    }
    // No version is set here; the layout has to find the one in force by itself, which the test
    // with two versions relies on.
    Tqrveseti& layout(const std::string& type, const std::string& number, bool discount = true) {
        l.DocTypeCode = type;
        l.DocNumber = number;
        l.ShowDiscount = discount;
        return l;
    }

    Tqrveseti l{td};
};

TEST_F(EsetiLayout, ContractWithItsPartiesLinesAndTexts) {
    test::insertDocument(
        td, {.type = "EBB", .number = "B000001", .comment = "Kiszállítva", .secondDiscount = 5},
        {{.article = "A001", .quantity = 2, .netPrice = 1000, .inputPrice = 1100, .discount = 10},
         {.article = "A002", .quantity = 1, .netPrice = 9000, .inputPrice = 9000}});
    customer("EBB", "B000001");
    const report::PreparedReport pages = layout("EBB", "B000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_megbizo"), "Megbízó:");
    EXPECT_EQ(textOf(pages, "qrl_bizomanyos"), "Bizományos:");
    // The postcode and the comment get a comma after them from the layout; the stored values have
    // none.
    EXPECT_EQ(textOf(pages, "qrdb_ugyfelirsz"), "1111,");
    EXPECT_EQ(textOf(pages, "qrdb_ugyfelvaro"), "Budapest, Bartók Béla út 12.");
    EXPECT_EQ(textOf(pages, "qrdb_komment"), "Kiszállítva,");
    EXPECT_EQ(textOf(pages, "qrl_visszaru"), "");
    EXPECT_EQ(textOf(pages, "qrl_alapbiz"), "");
    // The document's second discount of 5 follows the first line's own 10. The second line has no
    // discount of its own and shows the 5 alone, without a plus sign.
    EXPECT_EQ(textsOf(pages, "qrdb_engedmeny"), (Strings{"10+5%", "5%"}));
    EXPECT_EQ(textOf(pages, "qrl_eng"), "Eng.%");
    // 2 x 1 000 with 27 % VAT is 2 540, and 9 000 becomes 11 430; the sums below are 11 000 net
    // and 13 970 gross.
    EXPECT_EQ(textsOf(pages, "qre_bruttoertek"), (Strings{"2 540", "11 430"}));
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "11 000");
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "13 970");
    // One text item per line of the file, so a change in how the file is split shows up here.
    EXPECT_EQ(textsOf(pages, "m_feltetelek"),
              (Strings{"1. A bizományos az árut eladja.", "2. Elszámolás havonta."}));
    EXPECT_EQ(textsOf(pages, "m_vegszoveg"), Strings{"Aláírások"});
    EXPECT_TRUE(questions.empty());

    // Both discounts 0 hide the discount columns even with the box checked; without the box
    // they hide as well.
    test::insertDocument(td, {.type = "EBB", .number = "B000002"},
                         {{.article = "A001", .netPrice = 1000}});
    // The first pair has the box checked but no discount anywhere, the second has discounts but no
    // box. Either reason is enough to hide the columns, and the net price must stay in both.
    for (const auto& [number, box] : {std::pair{"B000002", true}, std::pair{"B000001", false}}) {
        SCOPED_TRACE(number);
        const report::PreparedReport hidden = layout("EBB", number, box).prepare();
        EXPECT_TRUE(textsOf(hidden, "qrdb_engedmeny").empty());
        EXPECT_TRUE(textsOf(hidden, "qrdb_inputar").empty());
        EXPECT_EQ(textOf(hidden, "qrl_eng"), "");
        EXPECT_FALSE(textsOf(hidden, "qrdb_nettoar").empty());
    }
    // A header discount alone shows the columns.
    customer("EBB", "B000002", 3);
    EXPECT_EQ(textOf(layout("EBB", "B000002").prepare(), "qrl_eng"), "Eng.%");
}

TEST_F(EsetiLayout, ReturnShowsItsMarkAndBaseNumber) {
    // The base number ties the return to the contract it comes from. That contract is not inserted
    // here, so the layout must take the number from the return's own row.
    test::insertDocument(td, {.type = "VBB", .number = "V000001", .baseNumber = "B000001"},
                         {{.article = "A001", .netPrice = 1000}});
    const report::PreparedReport pages = layout("VBB", "V000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_visszaru"), "VISSZÁRU");
    EXPECT_EQ(textOf(pages, "qrl_alapbiz"), "Eredeti bizonylat száma:");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "B000001");
    EXPECT_EQ(textOf(pages, "qrl_storno"), "");
    // No comment: no comment band.
    EXPECT_TRUE(textsOf(pages, "qrdb_komment").empty());
}

TEST_F(EsetiLayout, TermsOnTheFirstPageEndTextOnceAndOnlyTheVersionInForce) {
    // Version 1 is inactive and has another article than version 2, so a line picked from the
    // wrong version would show by its code as well as by the count.
    std::vector<test::DocLine> old(3, test::DocLine{.article = "B001", .netPrice = 10});
    test::insertDocument(td, {.type = "EBB", .number = "B000003", .active = "N"}, old);
    // Seventy lines are enough to run onto a second page, which the checks on later pages need;
    // the ASSERT below stops the test if they ever fit on one.
    std::vector<test::DocLine> lines(70, test::DocLine{.article = "A001", .netPrice = 10});
    test::insertDocument(td, {.type = "EBB", .number = "B000003", .version = 2}, lines);
    const report::PreparedReport pages = layout("EBB", "B000003").prepare();
    ASSERT_GE(pages.pages.size(), 2u);
    EXPECT_EQ(pages.pages[0].textsOf("m_feltetelek").size(), 2u);
    for (std::size_t p = 1; p < pages.pages.size(); ++p)
        EXPECT_TRUE(pages.pages[p].textsOf("m_feltetelek").empty()) << p;
    EXPECT_EQ(textsOf(pages, "m_vegszoveg"), Strings{"Aláírások"});
    // Both versions' lines together would be 73, with B001 among them.
    const Strings codes = textsOf(pages, "qrdb_arukod");
    EXPECT_EQ(codes.size(), 70u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "B001"), 0);

    // Prints the object as the layout() call above left it, so this is the same document as in the
    // page model.
    const std::string text = printToPdf(l, "eseti");
    // A form feed separates the pages in the extracted text, so its first position is the end of
    // page one. The terms must be found before it and not again after it.
    const std::size_t secondPage = text.find('\f');
    ASSERT_NE(secondPage, std::string::npos);
    EXPECT_LT(text.find("Elszámolás havonta."), secondPage) << text;
    EXPECT_EQ(text.find("Elszámolás havonta.", secondPage), std::string::npos) << text;
    // The first and the last occurrence are at the same place when the text is there once.
    EXPECT_EQ(text.find("Aláírások"), text.rfind("Aláírások"));
    EXPECT_NE(squeezed(text).find("Eseti bizományosi szerződés"), std::string::npos);
    // One count per version, and neither has moved from its starting value of 1.
    EXPECT_EQ(printCounts("EBB", "B000003"), (std::vector<int>{1, 1}));
}

TEST_F(EsetiLayout, AMissingTermsFileIsToldAndThePrintGoesOn) {
    // The constructor wrote the file for each test, so it is taken away again before the layout
    // looks for it.
    std::filesystem::remove(dir / "ESETI.TXT");
    test::insertDocument(td, {.type = "EBB", .number = "B000004"},
                         {{.article = "A001", .netPrice = 10, .name = "Csavarhúzó készlet"}});
    test::ScriptedDialogs dialogs;
    // The answer is queued before the export, because the message comes up in the middle of it and
    // nobody is there to click.
    dialogs.choice(0);
    // Leads the question asked by the core code to the scripted dialogs. The object has to outlive
    // the export below, so it is a named local and not a temporary.
    core::ChoiceAskerInstallation viaDialogs(
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        });
    const std::string text = squeezed(exportedText(layout("EBB", "B000004"), "eseti"));
    // Told once, with the full path of the file; a second message in the same export would fail
    // here.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Nincs ilyen fájl: " + (dir / "ESETI.TXT").string());
    // The terms stay empty, while the lines and the end text still reach the PDF, so the missing
    // file costs nothing but its own text.
    EXPECT_TRUE(l.m_feltetelek->lines.empty());
    EXPECT_NE(text.find("Csavarhúzó készlet"), std::string::npos);
    EXPECT_NE(text.find("Aláírások"), std::string::npos);
}

}  // namespace
}  // namespace zerib::printing
