// The layouts of the internal stock documents run against the demo company: titles, storno
// marks, the paired kit line, consignment texts and values, the comment band on every page,
// a missing text file, PDFs read back, and that none of them counts copies.

#include <gtest/gtest.h>

#include "layoutfixture.h"
#include "platform/ui/dialogs.h"
#include "printing/ui/layoutregistry.h"
#include "printing/ui/qr_bontas.h"
#include "printing/ui/qr_egyeb.h"
#include "printing/ui/qr_gyartas.h"
#include "printing/ui/qr_rbizo.h"
#include "scripteddialogs.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Hands out layouts from one registry, aimed at a document by type and number; the document is
// read when the layout is prepared or printed. The tests count on the registry giving the same
// object for the same class, so a second layout<T>() call redirects the first reference. Two
// documents of one class therefore have to be run one after the other, not held side by side.
class StockMovementLayouts : public test::LayoutFixture {
  protected:
    template <typename T>
    T& layout(const std::string& type, const std::string& number) {
        // Options and results of an earlier run are not cleared here; only the key changes.
        T& l = registry.get<T>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        return l;
    }

    LayoutRegistry registry{td};
};

TEST_F(StockMovementLayouts, OtherStockChangeStornoMarkAndBaseNumber) {
    struct Case {
        const char* number;
        const char* storno;
        bool marked;
    };
    // Both documents carry the base number E000100. Only the mark differs, so the base number must
    // stay hidden on E000102 although it is stored.
    const Case cases[] = {{"E000101", "S", true}, {"E000102", "N", false}};
    for (const Case& c : cases) {
        test::insertDocument(
            td,
            {.type = "ME-", .number = c.number, .stornoMark = c.storno, .baseNumber = "E000100"},
            {{.article = "B002", .quantity = 3, .netPrice = 1250.5},
             {.article = "A001", .quantity = 2, .netPrice = 100}});
        const report::PreparedReport pages = layout<Tqregyeb>("ME-", c.number).prepare();
        EXPECT_EQ(textOf(pages, "qrs_title"), "Egyéb készletcsökkenés");
        // Comparing the match with c.marked checks both directions in one line: the text must be
        // there when the mark is "S" and missing when it is "N". The next two lines work the same
        // way.
        EXPECT_EQ(textOf(pages, "qrl_storno") == "STORNÓ", c.marked) << c.number;
        EXPECT_EQ(textOf(pages, "qrl_alapbiz") == "Alapbizonylat száma:", c.marked) << c.number;
        EXPECT_EQ(textOf(pages, "qrdb_alapbizsz") == "E000100", c.marked) << c.number;
        EXPECT_EQ(textOf(pages, "qrdb_cegnev"), "Minta Kereskedelmi Kft.");
        EXPECT_EQ(textOf(pages, "qrdb_juzer"), "Kiss Adminisztrátor");
        EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), c.number);
        // Lines in line-number order, with the article's names and the values.
        EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"B002", "A001"}));
        EXPECT_EQ(textsOf(pages, "qrdb_nev"), (Strings{"Falfesték fehér", "Csavarhúzó készlet"}));
        EXPECT_EQ(textsOf(pages, "qrdb_nettoar"), (Strings{"1 250.50", "100.00"}));
        // 3 x 1 250.50 = 3 751.50 and 2 x 100.00 = 200.00, which the total below brings to 3
        // 951.50.
        EXPECT_EQ(textsOf(pages, "qre_ertek"), (Strings{"3 751.50", "200.00"}));
        EXPECT_EQ(textsOf(pages, "qrs_sorszam"), (Strings{"1", "2"}));
        EXPECT_EQ(textOf(pages, "qre_osszesen"), "3 951.50");
        EXPECT_EQ(textOf(pages, "qrl_program"), "egyeb, qr_egyeb");
        EXPECT_EQ(textOf(pages, "qrdb_komment"), "");
    }
}

TEST_F(StockMovementLayouts, DisassemblyAndAssemblyPrintTheOtherHalf) {
    // The two halves of a disassembly share the number S000001 and differ in the sign of the type:
    // MS+ takes in the parts, MS- gives out the kit. The layout finds the other half by that pair.
    test::insertDocument(td, {.type = "MS+", .number = "S000001"},
                         {{.article = "A001", .quantity = 2, .netPrice = 4000},
                          {.article = "B001", .quantity = 4, .netPrice = 500}});
    // Quantity, price, warehouse and names are all set so that each can be recognised in the
    // sentence about the kit. Warehouse "2" differs from the "1" that lines without a warehouse
    // print.
    test::insertDocument(td, {.type = "MS-", .number = "S000001"},
                         {{.article = "A002",
                           .warehouse = "2",
                           .quantity = 2,
                           .netPrice = 12345.5,
                           .name = "Fúrógép 750 W",
                           .name2 = "ütvefúró"}});
    Tqrbontas& bontas = layout<Tqrbontas>("MS+", "S000001");
    report::PreparedReport pages = bontas.prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "Bontás: alkatrészek bevétele");
    EXPECT_EQ(textOf(pages, "qrl_parcim"), "Szétbontva:");
    // The article code, the name and the second name, joined with spaces.
    EXPECT_EQ(textOf(pages, "qrl_par1"), "A002 Fúrógép 750 W ütvefúró");
    // The value is 2 x 12 345.5 = 24 691. The trailing zeros are dropped, unlike the two fixed
    // decimals of the other stock change.
    EXPECT_EQ(textOf(pages, "qrl_par2"),
              "2 kódú raktárból 2 db, 12 345.5 Ft átlagáron, 24 691 Ft értékben");
    EXPECT_EQ(textsOf(pages, "qrdb_nettoar"), (Strings{"4 000", "500"}));
    // The total covers the printed half alone: 2 x 4 000 + 4 x 500 = 10 000, without the kit's 24
    // 691.
    EXPECT_EQ(textOf(pages, "qre_osszesen"), "10 000");
    EXPECT_EQ(textOf(pages, "qrl_program"), "egyeb, qr_bontas");
    EXPECT_EQ(textOf(pages, "qrl_no"), "");

    // The other half without lines leaves the texts empty.
    test::insertDocument(td, {.type = "MG+", .number = "G000001"}, {{.article = "A002"}});
    Tqrgyartas& gyartas = layout<Tqrgyartas>("MG+", "G000001");
    pages = gyartas.prepare();
    // There is no MG- document with this number, so the heading still prints but the text under it
    // is empty.
    EXPECT_EQ(textOf(pages, "qrl_parcim"), "Összeszerelve");
    EXPECT_EQ(textOf(pages, "qrl_par1"), "");
    EXPECT_EQ(textOf(pages, "qrl_no"), "No.");

    test::insertDocument(td, {.type = "MG-", .number = "G000002"}, {{.article = "A001"}});
    test::insertDocument(td, {.type = "MG+", .number = "G000002"},
                         {{.article = "A002", .quantity = 1, .netPrice = 900.25}});
    // The same object is aimed at another document right after a run with empty texts, so
    // prepare() has to fill them afresh.
    gyartas.DocTypeCode = "MG-";
    gyartas.DocNumber = "G000002";
    pages = gyartas.prepare();
    // Seen from the MG- side the other half is the finished article, so the sentence speaks of
    // storing it into a warehouse and not of taking it out.
    EXPECT_EQ(textOf(pages, "qrl_par2"),
              "Betárolva a 1 kódú raktárba 1 db, 900.25 Ft átlagáron, 900.25 Ft értékben");
}

TEST_F(StockMovementLayouts, ConsignmentPlacementAndReturn) {
    writeProgramFile("BIZOKI.TXT", "A bizományos az árut tárolja.\nFizetés eladás után.\n");
    writeProgramFile("RBIZO.TXT", "Átadta / átvette:\n");
    // The closing text is set for both types on purpose: the return has to leave it out by its own
    // rule and not for want of a file name.
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'RBIZO.TXT' WHERE KOD IN ('MB-', 'MB+')");
    // The second discount of 2 applies to the document, the line discounts of 0.5 and 10 to the
    // lines. The net prices are stored with the figures given, so A002 is already 9 000 against an
    // input price of 10 000.
    test::insertDocument(
        td,
        {.type = "MB-",
         .number = "B000001",
         .warehouse = "2",
         .secondDiscount = 2,
         .origin = "Győri bizományos"},
        {{.article = "A001", .quantity = 2, .netPrice = 1000, .inputPrice = 1000, .discount = 0.5},
         {.article = "A002",
          .quantity = 1,
          .netPrice = 9000,
          .inputPrice = 10000,
          .discount = 10}});
    test::insertDocument(td, {.type = "MB+", .number = "B000002", .baseNumber = "B000001"},
                         {{.article = "A001", .quantity = 1, .netPrice = 1000}});

    Tqrrbizo& rbizo = layout<Tqrrbizo>("MB-", "B000001");
    report::PreparedReport pages = rbizo.prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "Bizományosi áru kihelyezése");
    EXPECT_FALSE(rbizo.IsReturn);
    // The label prints on a placement even though it has no base document; the number beside it
    // stays empty.
    EXPECT_EQ(textOf(pages, "qrl_alapbiz"), "Alapbizonylat száma:");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "");
    EXPECT_EQ(textOf(pages, "qrl_storno"), "");
    EXPECT_EQ(textOf(pages, "qrl_atvevo"), "Győri raktár");
    EXPECT_EQ(textOf(pages, "qrl_cim"), "1111, Budapest Fő utca 1.");
    EXPECT_EQ(textOf(pages, "qrdb_eredet"), "Győri bizományos");
    // The text file becomes one printed text for each of its lines.
    EXPECT_EQ(textsOf(pages, "m_bizoki"),
              (Strings{"A bizományos az árut tárolja.", "Fizetés eladás után."}));
    EXPECT_EQ(textsOf(pages, "m_vegszoveg"), Strings{"Átadta / átvette:"});
    // 0.5 prints as "0.5%", which counts as no line discount.
    EXPECT_EQ(textsOf(pages, "qrdb_engedmeny"), (Strings{"2%", "10+2%"}));
    EXPECT_EQ(textsOf(pages, "qrdb_kshkod"), (Strings{"82054000", "84672110"}));
    // 27% on the stored net price: 1 000 gives 1 270 and 9 000 gives 11 430. The discounts are
    // printed but not taken off a second time.
    EXPECT_EQ(textsOf(pages, "qre_bruttoar"), (Strings{"1 270", "11 430"}));
    // The VAT of the line value: 2 x 1 000 x 0.27 = 540 and 9 000 x 0.27 = 2 430. With the net 11
    // 000 that makes 13 970.
    EXPECT_EQ(textsOf(pages, "qre_afaertek"), (Strings{"540", "2 430"}));
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "11 000");
    EXPECT_EQ(textOf(pages, "qre_sumafa"), "2 970");
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "13 970");
    EXPECT_EQ(textOf(pages, "qrl_program"), "rkozi, qr_rbizo");
    EXPECT_EQ(textOf(pages, "qrl_juzer"), "");  // no "Készítette:" here

    // The return runs on the same object, so the title, IsReturn and the texts of the placement
    // all have to be replaced by this prepare().
    rbizo.DocTypeCode = "MB+";
    rbizo.DocNumber = "B000002";
    pages = rbizo.prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "Bizományosi visszáru");
    EXPECT_TRUE(rbizo.IsReturn);
    // BIZOKI.TXT still exists, but a return prints neither the terms nor the closing text.
    EXPECT_EQ(textsOf(pages, "m_bizoki"), Strings{});
    EXPECT_EQ(textsOf(pages, "m_vegszoveg"), Strings{});
    // A return prints no label for the base document, even though B000002 is stored with B000001
    // as its base.
    EXPECT_EQ(textOf(pages, "qrl_alapbiz"), "");
    EXPECT_EQ(textOf(pages, "qrl_atvevo"), "Főraktár");
    // Both text files were found, so nothing was asked. The test of the missing file below covers
    // the other case.
    EXPECT_TRUE(questions.empty());
}

TEST_F(StockMovementLayouts, OtherStockChangeTotalAddsThePrintedValues) {
    // An average cost of 33.3333 prints 33.33 a line: three lines come to 99.99, not to the
    // 100.00 of the unrounded products.
    test::insertDocument(td, {.type = "ME-", .number = "E000111"},
                         {{.article = "A001", .quantity = 1, .netPrice = 33.3333},
                          {.article = "A002", .quantity = 1, .netPrice = 33.3333},
                          {.article = "B001", .quantity = 1, .netPrice = 33.3333}});
    const report::PreparedReport pages = layout<Tqregyeb>("ME-", "E000111").prepare();
    // Rounding to two decimals happens on the line, before the total adds it up.
    EXPECT_EQ(textsOf(pages, "qre_ertek"), (Strings{"33.33", "33.33", "33.33"}));
    EXPECT_EQ(textOf(pages, "qre_osszesen"), "99.99");
}

TEST_F(StockMovementLayouts, ConsignmentSumsAddThePrintedLineValues) {
    // 7 x 750.2 is stored as 5 251 net with Round(1 417.77) = 1 418 VAT, 3 x 33 as 99 with
    // Round(26.73) = 27: the totals are what the printed lines come to, not the sum of the
    // unrounded products (10 700.8 and 2 889.22).
    test::insertDocument(td, {.type = "MB-", .number = "B000011"},
                         {{.article = "A001", .quantity = 7, .netPrice = 750.2},
                          {.article = "A002", .quantity = 3, .netPrice = 33},
                          {.article = "A001", .quantity = 7, .netPrice = 750.2},
                          {.article = "A002", .quantity = 3, .netPrice = 33}});
    const report::PreparedReport pages = layout<Tqrrbizo>("MB-", "B000011").prepare();
    EXPECT_EQ(textsOf(pages, "qre_nettoertek"), (Strings{"5 251", "99", "5 251", "99"}));
    EXPECT_EQ(textsOf(pages, "qre_afaertek"), (Strings{"1 418", "27", "1 418", "27"}));
    // Each gross value is the rounded net plus the rounded VAT: 5 251 + 1 418 = 6 669 and 99 + 27
    // = 126.
    EXPECT_EQ(textsOf(pages, "qre_bruttoertek"), (Strings{"6 669", "126", "6 669", "126"}));
    // 2 x (5 251 + 99) = 10 700, where the unrounded sum would print 10 701. The pair of lines is
    // repeated so that the small differences grow large enough to see; the VAT differs likewise, 2
    // 890 against 2 889.
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "10 700");
    EXPECT_EQ(textOf(pages, "qre_sumafa"), "2 890");
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "13 590");
}

TEST_F(StockMovementLayouts, AMissingConsignmentTextIsToldAndThePrintGoesOn) {
    // BIZOKI.TXT is deliberately not written in this test.
    test::insertDocument(td, {.type = "MB-", .number = "B000003"},
                         {{.article = "A001", .name = "Csavarhúzó készlet"}});
    // The question goes to the dialog service, as the program's start-up routes it.
    test::ScriptedDialogs dialogs;
    // The answer has to be queued before the print, which asks while it runs.
    dialogs.choice(0);
    // Routes the core's questions to the dialog service. It is declared after the scripted
    // dialogs, so it is destroyed before them.
    core::ChoiceAskerInstallation viaDialogs(
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        });
    Tqrrbizo& rbizo = layout<Tqrrbizo>("MB-", "B000003");
    const std::string text = squeezed(exportedText(rbizo, "rbizo"));
    // Exactly one question is expected, and the assertion stops the test before shown()[0] is read
    // from an empty list.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Nincs ilyen fájl: " + (dir / "BIZOKI.TXT").string());
    EXPECT_EQ(dialogs.shown()[0].buttons, Strings{"OK"});
    // The title and the article line show that the document was still printed after the message.
    EXPECT_NE(text.find("Bizományosi áru kihelyezése"), std::string::npos);
    EXPECT_NE(text.find("Csavarhúzó készlet"), std::string::npos);
}

TEST_F(StockMovementLayouts, TheCommentBandRepeatsUnderEveryPageHeader) {
    // Seventy lines to fill more than one page; a one-page document could not show that the band
    // repeats.
    std::vector<test::DocLine> lines(70, test::DocLine{.article = "B001", .netPrice = 10});
    test::insertDocument(
        td,
        {.type = "ME+", .number = "E000103", .comment = "Leltári többlet, ellenőrizte: Kovács Éva"},
        lines);
    test::insertDocument(td, {.type = "MB+", .number = "B000004", .comment = "Visszaszállítás"},
                         lines);
    // The casts give both pointers the common base type, which a braced list in a range loop
    // needs. The two layouts are of different classes, so aiming the second does not disturb the
    // first.
    for (DocumentLayout* l : {static_cast<DocumentLayout*>(&layout<Tqregyeb>("ME+", "E000103")),
                              static_cast<DocumentLayout*>(&layout<Tqrrbizo>("MB+", "B000004"))}) {
        const report::PreparedReport pages = l->prepare();
        ASSERT_GE(pages.pages.size(), 2u) << l->className();
        // The transfer prints its comment on the first page alone; these layouts must have it on
        // every page.
        for (const report::PreparedPage& page : pages.pages)
            EXPECT_NE(page.textOf("qrdb_komment"), nullptr) << l->className();
        // The line number runs on across the pages and does not start again under a new header.
        EXPECT_EQ(textsOf(pages, "qrs_sorszam").back(), "70");
    }
}

TEST_F(StockMovementLayouts, PdfsReadBackAndNoneCountsCopies) {
    // The phrase holds the accented Hungarian vowels, among them ő and ű, so a font or encoding
    // that loses one shows up in the text read back.
    writeProgramFile("BIZOKI.TXT", "Árvíztűrő tükörfúrógép bizományban.\n");
    test::insertDocument(td, {.type = "ME+", .number = "E000104", .printCount = 1},
                         {{.article = "B002", .quantity = 2, .netPrice = 3100}});
    test::insertDocument(td, {.type = "MS-", .number = "S000002", .printCount = 1},
                         {{.article = "A002", .quantity = 1, .netPrice = 20000}});
    // The other half of S000002. It is not printed itself, but the MS- document takes its
    // "Szétbontva" sentence from it: 2 x 10 000 = 20 000.
    test::insertDocument(td, {.type = "MS+", .number = "S000002"},
                         {{.article = "A001",
                           .quantity = 2,
                           .netPrice = 10000,
                           .name = "Csavarhúzó készlet",
                           .name2 = "6 részes"}});
    test::insertDocument(td, {.type = "MG+", .number = "G000003", .printCount = 1},
                         {{.article = "A002", .quantity = 1, .netPrice = 20000}});
    test::insertDocument(td, {.type = "MB-", .number = "B000005", .printCount = 1},
                         {{.article = "A001", .quantity = 1, .netPrice = 1000}});
    struct Case {
        DocumentLayout* layout;
        Strings expected;
    };
    // The four pointers can be kept together because each entry uses a different layout class; two
    // entries of one class would both end up on the later document.
    const Case cases[] = {
        {&layout<Tqregyeb>("ME+", "E000104"),
         {"Egyéb készletnövekedés", "Falfesték fehér", "Nettó áruérték összesen 6 200.00",
          "Készítette: Kiss Adminisztrátor", "egyeb, qr_egyeb"}},
        {&layout<Tqrbontas>("MS-", "S000002"),
         {"Bontás: termék kiadása", "Szétbontva:", "A001 Csavarhúzó készlet 6 részes",
          "1 kódú raktárból 2 db, 10 000 Ft átlagáron, 20 000 Ft értékben"}},
        {&layout<Tqrgyartas>("MG+", "G000003"), {"Gyártás: termék bevétele", "Összeszerelve"}},
        {&layout<Tqrrbizo>("MB-", "B000005"),
         {"Bizományosi áru kihelyezése", "Árvíztűrő tükörfúrógép bizományban.", "Átvevő: Főraktár",
          "ÁFÁs érték"}},
    };
    for (const Case& c : cases) {
        const std::string printed = squeezed(printToPdf(*c.layout, c.layout->className()));
        for (const std::string& text : c.expected)
            EXPECT_NE(printed.find(text), std::string::npos)
                << c.layout->className() << ": " << text << "\n"
                << printed;
        // The documents were stored with a count of 1. A real print, not just prepare(), has run
        // by now, so an unchanged 1 proves that these layouts leave the counter alone.
        EXPECT_EQ(printCounts(c.layout->DocTypeCode, c.layout->DocNumber), std::vector<int>{1});
    }
    // The after-print event closed the document's queries.
    EXPECT_FALSE(registry.get<Tqregyeb>().q_forgfej.Active());
    EXPECT_FALSE(registry.get<Tqrrbizo>().q_forgsor.Active());
}

}  // namespace
}  // namespace zerib::printing
