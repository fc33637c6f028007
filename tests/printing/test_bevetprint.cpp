// The goods receipt layouts on the demo company: the forint receipt's version suffix, invoice
// data, titles, code column, totals as printed, prices switched off and end-value block; the
// import receipt's warehouse column, discount cells and version in force; the currency
// receipt's discount cells, currency prices and unfinished-document notice. Then a receipt of
// each kind printed through the print routine to PDF files, counting nothing.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/dat.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printdispatch.h"
#include "printing/ui/qr_belfbevdev.h"
#include "printing/ui/qr_bevet.h"
#include "printing/ui/qr_impbevet.h"

namespace zerib::printing {
namespace {

using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Documents are written straight into the tables, without the entry store, and the layouts then
// read them back. The quantities, prices and header values are therefore whatever a test passes;
// nothing here recalculates or cross-checks them.
class ReceiptFixture : public test::LayoutFixture {
  protected:
    // A receipt from the demo supplier, with an invoice number, dates and payment method.
    void receipt(const std::string& type, const std::string& number,
                 const std::vector<test::DocLine>& lines, const std::string& set = {},
                 int version = 1, double secondDiscount = 0) {
        // The insert must come first: the two UPDATE statements after it find their row by type,
        // number and version, and would change nothing without it.
        test::insertDocument(td,
                             {.type = type,
                              .number = number,
                              .version = version,
                              .printCount = 0,
                              .secondDiscount = secondDiscount},
                             lines);
        // These are defaults for every receipt of the tests, so the expected texts such as
        // SZ-2026/77 or 2026.03.31 come from here. FIZMOD holds a code, while the page prints the
        // method's name.
        exec(
            "UPDATE FORGFEJ SET UGYFELKOD = 'S000001', UGYFELNEV = 'Gamma Szerszám Zrt.', "
            "UGYFELIRSZ = '4024', UGYFELVARO = 'Debrecen', UGYFELUTCA = 'Piac utca 20.', "
            "SZAMLASZAM = 'SZ-2026/77', SZALLEVSZ = 'SL-15', SZAMLAKELT = '2026.03.01', "
            "FIZHATIDO = '2026.03.31', FIZMOD = '2', DEVIZANEM = 'HUF'" +
            where(type, number, version));
        // The argument is a raw SQL assignment list, for example "DEVIZANEM = 'EUR', ARFOLYAM =
        // 400". It runs after the defaults so that it can replace them, as it does here with the
        // HUF set above.
        if (!set.empty()) exec("UPDATE FORGFEJ SET " + set + where(type, number, version));
    }
    // The leading space lets the clause be appended directly to an assignment list. VERZIO is part
    // of the condition because tests store several versions under one number, and each must keep
    // its own header values.
    static std::string where(const std::string& type, const std::string& number, int version) {
        return " WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" + number +
               "' AND VERZIO = " + std::to_string(version);
    }
    // Each item string fills KOD, FTERTEK, FAKTOR and SZAZALEK in that order, and the 0.27 closing
    // the statement is the VAT rate. The rows belong to version 1, so a receipt of another version
    // gets none from here. One item has a percentage and the other has 0, to cover both forms of
    // the printed name.
    void endValueItems(const std::string& type, const std::string& number) {
        for (const char* item : {"'KK', 1000, 1, 5", "'SZK', 2000, 1, 0"})
            exec(
                "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
                "AFASZORZO) VALUES ('" +
                type + "', '" + number + "', 1, " + item + ", 0.27)");
    }
    // Works for any layout with these three members and returns the same object, so prepare() can
    // be chained. It switches ShowPrices back on, so a test of hidden prices must clear the flag
    // after this call and then call prepare() on the layout itself.
    template <typename Layout>
    Layout& set(Layout& layout, const std::string& type, const std::string& number) {
        layout.DocTypeCode = type;
        layout.DocNumber = number;
        layout.ShowPrices = true;
        return layout;
    }
};

// The first line's input price differs from its net price, so a test can tell which of the two a
// column prints: 2 x 1 100 = 2 200 against 2 x 1 000 = 2 000. The net sum is 2 000 + 5 000 = 7
// 000. The second line has no discount, which covers the empty discount cell.
std::vector<test::DocLine> twoLines() {
    return {
        {.article = "A001", .quantity = 2, .netPrice = 1000, .inputPrice = 1100, .discount = 2.5},
        {.article = "A002", .quantity = 1, .netPrice = 5000, .inputPrice = 5000}};
}

// One layout object serves a whole test and keeps its settings between prepare() calls, so
// whatever a test changes on it stays until it is set again.
class ForintReceipt : public ReceiptFixture {
  protected:
    // The version is assigned on each call, with 1 as the default; otherwise a request for version
    // 3 would carry over to the next document prepared with the same object.
    Tqrbevet& layout(const std::string& type, const std::string& number, int version = 1) {
        l.DocVersion = version;
        return set(l, type, number);
    }
    Tqrbevet l{td};
};

TEST_F(ForintReceipt, VersionSuffixAndInvoiceDataOfBookedTypes) {
    receipt("BBK", "K000001", twoLines());
    // Same type and number as the line above, so DocVersion alone decides which of the two headers
    // is printed.
    receipt("BBK", "K000001", twoLines(), {}, 3);
    report::PreparedReport pages = layout("BBK", "K000001").prepare();
    EXPECT_EQ(textOf(pages, "qrs_title"), "Szállítói számla");
    EXPECT_EQ(textOf(pages, "qrl_tipus"), "(BBK) Szállítói számla");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "K000001");
    // Version 1 gives no suffix text at all, while version 3 below prints as "/3".
    EXPECT_TRUE(textsOf(pages, "qrl_verzio").empty());
    EXPECT_EQ(textOf(pages, "qrdb_szamlaszam"), "SZ-2026/77");
    EXPECT_EQ(textOf(pages, "qrdb_szamlakelt"), "2026.03.01");
    EXPECT_EQ(textOf(pages, "qrdb_fizhatido"), "2026.03.31");
    EXPECT_EQ(textOf(pages, "qrdb_fizmodnev"), "Átutalás");
    EXPECT_EQ(textOf(pages, "qrl_ugyfelcim"), "4024 Debrecen, Piac utca 20.");
    EXPECT_EQ(textOf(pages, "qrdb_teljkelt"), "2026.03.02");

    EXPECT_EQ(textOf(layout("BBK", "K000001", 3).prepare(), "qrl_verzio"), "/3");

    // Whether the invoice data shows depends on this flag of the document type, not on the
    // receipt: the same stored K000001 loses its invoice number, dates and payment method, labels
    // included, at the next prepare().
    exec("UPDATE SZ_BIZTIP SET KONYVELNI = 'N' WHERE KOD = 'BBK'");
    pages = layout("BBK", "K000001").prepare();
    for (const char* hidden :
         {"qrl_szamlaszam", "qrdb_szamlaszam", "qrl_szamlakelt", "qrdb_szamlakelt", "qrl_fizhatido",
          "qrdb_fizhatido", "qrl_fizmod", "qrdb_fizmodnev"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
    // The fulfilment date stays although the invoice date and the payment deadline are gone; it
    // does not belong to the group that the flag hides.
    EXPECT_EQ(textOf(pages, "qrdb_teljkelt"), "2026.03.02");
}

TEST_F(ForintReceipt, TitleByTypeAndCodeColumnByEdition) {
    const struct {
        const char* type;
        const char* title;
        const char* typeLine;
    } cases[] = {
        {"SBB", "Bizományosi visszáru", "(SBB) Bizományosi szállítói visszáru"},
        {"SBS", "Szállítónak visszáru", "(SBS) Szállítói visszáru szállítólevél"},
        {"BBS", "Cikk készletre vételezése", "(BBS) Szállítói szállítólevél"},
    };
    // The three receipts share one number, which works because the type is part of what identifies
    // a document. The last one, BBS, is used again after the loop.
    for (const auto& c : cases) {
        receipt(c.type, "X000001", twoLines());
        const report::PreparedReport pages = layout(c.type, "X000001").prepare();
        EXPECT_EQ(textOf(pages, "qrs_title"), c.title) << c.type;
        EXPECT_EQ(textOf(pages, "qrl_tipus"), c.typeLine) << c.type;
        EXPECT_EQ(textOf(pages, "qrl_szkod"), "Szállítói kód");
        EXPECT_EQ(textsOf(pages, "qrdb_szkod"), (Strings{"G-CS6", "G-F750"}));
    }

    // The manufacturer codes are derived from the article codes, A001 becoming MFR-A001, so they
    // cannot be confused with the supplier codes G-CS6 and G-F750 that the column printed before.
    exec("UPDATE ARU SET GYARIKOD = 'MFR-' || KOD");
    exec("UPDATE CEG SET KOD = 'TOSKELD'");
    // The company row was read before the UPDATE, so the query is reopened to let the layout see
    // the new KOD, on which the choice of the code column depends.
    core::Td::ReopenQuery(td.q_ceg);
    const report::PreparedReport pages = layout("BBS", "X000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_szkod"), "Gyártói kód");
    EXPECT_EQ(textsOf(pages, "qrdb_szkod"), (Strings{"MFR-A001", "MFR-A002"}));
}

// Adding the unrounded products instead would give 3 x 0.498 = 1.494 net and about 0.403 VAT,
// which print as 1.49 and .4 rather than the 1.5 and .42 expected here.
TEST_F(ForintReceipt, TotalsAreTheSumsOfThePrintedLineFigures) {
    // Three lines of 0.498 net at two forint decimals print 0.50 each, their VAT 0.14 (0.135 of
    // the rounded net): the totals are 1.50, 0.42 and 1.92, not whole forints of other sums.
    receipt("BBS", "S000001",
            std::vector<test::DocLine>(3, {.article = "B001", .quantity = 3, .netPrice = 0.166}),
            "KEREKNETTO = 2");
    const report::PreparedReport pages = layout("BBS", "S000001").prepare();
    // The number format drops the zero before the decimal point and those at the end, so 0.50
    // prints as ".5". Across the line the figures add up as well: 0.50 + 0.14 = 0.64.
    EXPECT_EQ(textsOf(pages, "qre_nettoertek"), Strings(3, ".5"));
    EXPECT_EQ(textsOf(pages, "qre_afaertek"), Strings(3, ".14"));
    EXPECT_EQ(textsOf(pages, "qrl_sorbrutto"), Strings(3, ".64"));
    EXPECT_EQ(textOf(pages, "qrl_osszesen"), "Mind összesen:");
    EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "1.5");
    EXPECT_EQ(textOf(pages, "qrl_sumafa"), ".42");
    EXPECT_EQ(textOf(pages, "qrl_sumbrutto"), "1.92");
}

TEST_F(ForintReceipt, WithoutPricesTheTotalsStayEmpty) {
    // The closing text reaches the page in two steps: the file is written to the program's folder,
    // then the document type names it in VEGSZOVEG. Both must be in place before prepare().
    writeProgramFile("BEVET.TXT", "Az árut átvettük.\n");
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'BEVET.TXT' WHERE KOD = 'BBS'");
    receipt("BBS", "S000002", twoLines(), "ELOLEG = 5000");
    report::PreparedReport pages = layout("BBS", "S000002").prepare();
    EXPECT_EQ(textsOf(pages, "QRMemo1"), Strings{"Az árut átvettük."});
    EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "7 000");
    EXPECT_EQ(textOf(pages, "qrl_eloleg"), "Előlegként kifizetve:");
    EXPECT_EQ(textOf(pages, "qrdb_eloleg"), "5 000");

    // Set on the layout after layout() has run, since that call turns prices on; prepare() is then
    // called on l directly for the same reason. The document selected above stays selected.
    l.ShowPrices = false;
    pages = l.prepare();
    for (const char* hidden : {"qrdb_inputar", "qrdb_engedmeny", "qrdb_nettoar", "qre_nettoertek",
                               "qre_afaertek", "qre_bruttoar", "qrl_sorbrutto", "QRMemo1"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
    // The row of totals keeps its label and loses just its figures, unlike the line columns above,
    // which disappear altogether. The quantities are not prices and stay.
    EXPECT_EQ(textOf(pages, "qrl_osszesen"), "Mind összesen:");
    for (const char* empty : {"qrl_sumnetto", "qrl_sumafa", "qrl_sumbrutto"})
        EXPECT_EQ(textOf(pages, empty), "") << empty;
    EXPECT_EQ(textsOf(pages, "qrdb_mennyiseg"), (Strings{"2", "1"}));
}

TEST_F(ForintReceipt, EndValueBlockAdvanceAndShipTo) {
    // The ship-to address is read from the supplier's own record, not from the receipt header, so
    // changing it here also affects receipts that are stored already.
    exec(
        "UPDATE UGYFEL SET SZIRSZAM = '4030', SZVAROS = 'Debrecen', SZUTCA = 'Raktár u. 2.' "
        "WHERE KOD = 'S000001'");
    receipt("BBK", "K000002", twoLines());
    endValueItems("BBK", "K000002");
    report::PreparedReport pages = layout("BBK", "K000002").prepare();
    EXPECT_EQ(textOf(pages, "qrl_ebbol"), "Ebből");
    EXPECT_EQ(textsOf(pages, "m_nev"), (Strings{"Kezelési költség 5%", "Szállítási költség"}));
    EXPECT_EQ(textsOf(pages, "m_netto"), (Strings{"1 000", "2 000"}));
    // VAT is worked out for each item at the 0.27 that endValueItems stores: 1 000 gives 270 and 2
    // 000 gives 540, which makes the gross values 1 270 and 2 540.
    EXPECT_EQ(textsOf(pages, "m_afa"), (Strings{"270", "540"}));
    EXPECT_EQ(textsOf(pages, "m_brutto"), (Strings{"1 270", "2 540"}));
    EXPECT_EQ(textOf(pages, "qrl_szallcimszoveg"), "4030 Debrecen, Raktár u. 2.");
    // This receipt sets no ELOLEG, and then the label goes together with the amount.
    EXPECT_TRUE(textsOf(pages, "qrl_eloleg").empty());
    EXPECT_TRUE(textsOf(pages, "qrdb_eloleg").empty());

    // Clearing the postal code alone is enough to drop the whole ship-to block, although the town
    // and the street are still filled in.
    exec("UPDATE UGYFEL SET SZIRSZAM = NULL WHERE KOD = 'S000001'");
    // A new receipt without end-value items, so that one prepare() checks both absent blocks: the
    // items under "Ebből" and the ship-to address.
    receipt("BBK", "K000003", twoLines());
    pages = layout("BBK", "K000003").prepare();
    for (const char* hidden : {"qrl_ebbol", "m_nev", "qrl_szallcim", "qrl_szallcimszoveg"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
}

// Tests here set no DocVersion on either layout, so the version printed is the one the layout
// finds by itself. Both read the same kind of stored receipt: l is used for SIS and BIK, d for
// BBD.
class ImportReceipt : public ReceiptFixture {
  protected:
    Tqrimpbevet l{td};
    Tqrbelfbevdev d{td};
};

TEST_F(ImportReceipt, WarehouseOrTariffColumnByType) {
    receipt("SIS", "I000001", twoLines(), "DEVIZANEM = 'EUR', ARFOLYAM = 400");
    receipt("BIK", "I000001", twoLines(), "DEVIZANEM = 'EUR', ARFOLYAM = 400");
    // The same column changes both its heading and its content with the type: SIS prints the
    // articles' tariff numbers, BIK the warehouse of each line.
    report::PreparedReport pages = set(l, "SIS", "I000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_raktar"), "VTSZ");
    EXPECT_EQ(textsOf(pages, "qrdb_raktar"), (Strings{"82054000", "84672110"}));
    EXPECT_EQ(textOf(pages, "qrl_tipus"), "Import visszáru szállítólevél");
    pages = set(l, "BIK", "I000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_raktar"), "Raktár");
    EXPECT_EQ(textsOf(pages, "qrdb_raktar"), (Strings{"1", "1"}));
    EXPECT_EQ(textsOf(pages, "qrdb_inputar"), (Strings{"1 100.000", "5 000.000"}));
    // Quantity times input price in the currency: 2 x 1 100 = 2 200 and 1 x 5 000.
    EXPECT_EQ(textsOf(pages, "qre_devizaertek"), (Strings{"2 200.000", "5 000.000"}));
    // The forint sum comes from the stored net prices, 2 x 1 000 + 5 000, and not from the
    // currency values times the rate: 2 200 x 400 alone would be 880 000.
    EXPECT_EQ(textOf(pages, "qre_sumforint"), "7 000");
    EXPECT_EQ(textOf(pages, "qrdb_arfolyam"), "400");
    EXPECT_TRUE(textsOf(pages, "qrl_ktg").empty());

    // The items are added after the first prepare(), which had no cost block. Calling prepare()
    // again on the same layout reads the tables anew and shows it.
    endValueItems("BIK", "I000001");
    pages = l.prepare();
    EXPECT_EQ(textOf(pages, "qrl_ktg"),
              "A számlán szereplő költségtételek (már elszámolva a nettó árban):");
    // Unlike the forint receipt's block, the names here carry a "(nettó)" prefix and leave out the
    // percentage, so the 5 of the first item is not printed.
    EXPECT_EQ(textsOf(pages, "m_ktgnev"),
              (Strings{"(nettó) Kezelési költség", "(nettó) Szállítási költség"}));
    EXPECT_EQ(textsOf(pages, "m_ktgertek"), (Strings{"1 000", "2 000"}));
    // Without prices the cost names remain and their amounts disappear, so the reader still learns
    // which costs the invoice included.
    l.ShowPrices = false;
    pages = l.prepare();
    EXPECT_EQ(textsOf(pages, "m_ktgnev").size(), 2u);
    for (const char* hidden : {"m_ktgertek", "qrdb_inputar", "qre_sumforint", "qrl_devizaar"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
}

TEST_F(ImportReceipt, ForintSumsAddThePrintedValues) {
    // 3.3351 euros at 300 is 1 000.53 forints a piece: three lines of 1 print 1 001 each and
    // come to 3 003, not to the 3 001.59 of the unrounded products.
    std::vector<test::DocLine> lines;
    // Each line is 1 x 1 000.53 forints, rounded to 1 001 before it is added.
    for (const char* article : {"A001", "A002", "B001"})
        lines.push_back(
            {.article = article, .quantity = 1, .netPrice = 1000.53, .inputPrice = 3.3351});
    receipt("BIK", "I000011", lines, "DEVIZANEM = 'EUR', ARFOLYAM = 300");
    const report::PreparedReport pages = set(l, "BIK", "I000011").prepare();
    EXPECT_EQ(textsOf(pages, "qre_nettoertek"), (Strings{"1 001", "1 001", "1 001"}));
    EXPECT_EQ(textOf(pages, "qre_sumforint"), "3 003");

    // The domestic receipt in euros likewise, its gross of 1 270.67 a line too: 3 813, not the
    // 3 812.02 of the products.
    receipt("BBD", "D000011", lines, "DEVIZANEM = 'EUR', ARFOLYAM = 300");
    // The totals agree in both directions: 3 x 1 001 + 3 x 270 = 3 003 + 810 = 3 813, which is
    // also 3 x 1 271.
    const report::PreparedReport domestic = set(d, "BBD", "D000011").prepare();
    EXPECT_EQ(textsOf(domestic, "qre_nettoertek"), (Strings{"1 001", "1 001", "1 001"}));
    EXPECT_EQ(textsOf(domestic, "qre_bruttoertek"), (Strings{"1 271", "1 271", "1 271"}));
    EXPECT_EQ(textOf(domestic, "qre_ftnetto"), "3 003");
    EXPECT_EQ(textOf(domestic, "qre_ftafa"), "810");
    EXPECT_EQ(textOf(domestic, "qre_ftbrutto"), "3 813");
}

TEST_F(ImportReceipt, DiscountCellsUnderTheSecondDiscount) {
    // The last two arguments are version 1 and a second discount of 3 %; the receipts without them
    // have no second discount.
    receipt("BIK", "I000002", twoLines(), "DEVIZANEM = 'EUR'", 1, 3);
    receipt("BIK", "I000003", twoLines(), "DEVIZANEM = 'EUR'");
    receipt("BBD", "D000002", twoLines(), "DEVIZANEM = 'EUR'", 1, 3);
    receipt("BBD", "D000003", twoLines(), "DEVIZANEM = 'EUR'");
    // Beside a second discount the line's 2.5 is rounded to a whole number, hence "3+3". The line
    // without a discount of its own shows the second one alone.
    EXPECT_EQ(textsOf(set(l, "BIK", "I000002").prepare(), "qrdb_engedmeny"), (Strings{"3+3", "3"}));
    // A line without discount leaves its cell empty.
    report::PreparedReport plain = set(l, "BIK", "I000003").prepare();
    EXPECT_EQ(textsOf(plain, "qrdb_engedmeny"), Strings{"2.5"});
    // Two article codes show that both lines were printed, so the single discount text above means
    // an empty cell and not a missing line.
    EXPECT_EQ(textsOf(plain, "qrdb_arukod").size(), 2u);
    report::PreparedReport pages = set(d, "BBD", "D000002").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_engedmeny"), (Strings{"3+3%", "3%"}));
    // 2 × 1 100 less 2.5 % is 2 145, less 3 % more 2 080.65; 5 000 less 3 % is 4 850.
    EXPECT_EQ(textsOf(pages, "qre_engdevizaertek"), (Strings{"2 080.650", "4 850.000"}));
    plain = set(d, "BBD", "D000003").prepare();
    // The percent sign appears in this layout just where there is a second discount; a line
    // discount alone prints as the bare "2.5".
    EXPECT_EQ(textsOf(plain, "qrdb_engedmeny"), Strings{"2.5"});
    EXPECT_EQ(textsOf(plain, "qrdb_arukod").size(), 2u);
}

TEST_F(ImportReceipt, ModifiedReceiptPrintsItsCurrentVersionOnly) {
    receipt("BIK", "I000004", {{.article = "A001", .quantity = 1, .netPrice = 100}},
            "SZALLEVSZ = 'REGI'");
    // Version 2 changes the article, the quantity, the price and the delivery note number, so a
    // value left over from version 1 would show in at least one of the checks.
    receipt("BIK", "I000004", {{.article = "B001", .quantity = 4, .netPrice = 50}},
            "SZALLEVSZ = 'UJ'", 2);
    report::PreparedReport pages = set(l, "BIK", "I000004").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), Strings{"B001"});
    EXPECT_EQ(textOf(pages, "qrdb_szallevsz"), "UJ");
    // 4 x 50 = 200; adding the lines of both versions would give 300.
    EXPECT_EQ(textOf(pages, "qre_sumforint"), "200");
    receipt("BBD", "D000004", {{.article = "A001", .quantity = 1, .netPrice = 100}});
    receipt("BBD", "D000004", {{.article = "B001", .quantity = 4, .netPrice = 50}}, {}, 2);
    EXPECT_EQ(textsOf(set(d, "BBD", "D000004").prepare(), "qrdb_arukod"), Strings{"B001"});
}

TEST_F(ImportReceipt, UnfinishedNoticeAndCurrencyPrices) {
    // The two receipts differ in their number and in the advance. TR00001 is reported as not final
    // and prints its advance, D000001 does neither.
    receipt("BBD", "TR00001", twoLines(), "DEVIZANEM = 'EUR', ARFOLYAM = 400, ELOLEG = 10");
    receipt("BBD", "D000001", twoLines(), "DEVIZANEM = 'EUR', ARFOLYAM = 400");
    // The title is supplied from outside through this member and printed as given; it is not
    // worked out from the type as on the forint receipt.
    d.title = "Cikk bevételezése devizában";
    report::PreparedReport pages = set(d, "BBD", "TR00001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "NEM VÉGLEGES BIZONYLAT !");
    EXPECT_EQ(textOf(pages, "qrs_title"), "Cikk bevételezése devizában");
    EXPECT_EQ(textsOf(pages, "qre_inputar"), (Strings{"1 100.000", "5 000.000"}));
    EXPECT_EQ(textsOf(pages, "qrdb_sordevizanem"), (Strings{"EUR", "EUR"}));
    EXPECT_EQ(textOf(pages, "qrdb_eloleg"), "10.000");
    // The advance is held in the document's currency and converted at its rate: 10 x 400 = 4 000
    // forints.
    EXPECT_EQ(textOf(pages, "qrl_elolegft"), "4 000");
    pages = set(d, "BBD", "D000001").prepare();
    EXPECT_TRUE(textsOf(pages, "qrl_nemvegleges").empty());
    EXPECT_TRUE(textsOf(pages, "qrl_eloleg").empty());

    // Cleared after set(), which would turn it on again; d still points to D000001.
    d.ShowPrices = false;
    pages = d.prepare();
    for (const char* hidden : {"qre_inputar", "qre_devizaertek", "qrl_ft1", "qre_devnetto"})
        EXPECT_TRUE(textsOf(pages, hidden).empty()) << hidden;
    // The price heading stays on this layout when prices are off, whereas the import receipt drops
    // its item of the same name.
    EXPECT_EQ(textOf(pages, "qrl_devizaar"), "Deviza lista ár");
}

// The print routine with the layouts of its registry, each printer writing a PDF file.
class ReceiptDispatch : public ReceiptFixture {
  protected:
    // The fixture supplies only the text of the query and binds none of its three parameters.
    // Naming the version in the condition keeps the header to a single row when a document has
    // several.
    ReceiptDispatch() {
        header.SQL().Assign(
            {"SELECT * FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = "
             ":bizonylat AND VERZIO = :verzio"});
    }
    // Prints one document and returns the text of its PDF. The file is named after the type, so a
    // second print of the same type within a test would replace the first.
    std::string print(const std::string& type, const std::string& number,
                      const std::string& className) {
        // The layout is taken from the dispatcher's own registry, because the output settings must
        // be made on the printer of the layout that the print routine will use.
        DocumentLayout* layout = dispatcher.layouts().layout(className);
        EXPECT_NE(layout, nullptr) << className;
        const std::filesystem::path pdf = dir / (type + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        dispatcher.PrintDocument(type, number, false, 0, 1, {});
        return test::squeezed(test::pdfText(pdf));
    }

    // The declaration order matters: members are constructed in this order, and the dispatcher is
    // given the query and the matrix form by reference, so both must exist before it and outlive
    // it.
    db::Query header{td.db1, "q_forgfej"};
    Tmatrixfm matrix{td};
    // The explicit return type makes the lambda hand out the fixture's own matrix form; without it
    // the type would be deduced as a value and not a reference.
    PrintDispatcher dispatcher{td, header, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(ReceiptDispatch, ForintImportAndCurrencyReceiptsToPdf) {
    // The same three lines of 0.498 as in the layout test, so the totals row must read 1.5 .42
    // 1.92 on the printed page too.
    receipt("BBK", "K000001",
            std::vector<test::DocLine>(3, {.article = "B001", .quantity = 3, .netPrice = 0.166}),
            "KEREKNETTO = 2");
    endValueItems("BBK", "K000001");
    std::string text = print("BBK", "K000001", "Tqrbevet");
    for (const char* shown : {"Szállítói számla", "SZ-2026/77", "Átutalás", "2026.03.31",
                              "Mind összesen: 1.5 .42 1.92", "Ebből Kezelési költség 5%",
                              "Szállítási költség", "1 270", "2 540"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

    receipt("BIK", "I000001", twoLines(), "DEVIZANEM = 'EUR', ARFOLYAM = 400");
    // A second version with the same lines: if both versions were printed, each article name would
    // appear twice in the text.
    receipt("BIK", "I000001", twoLines(), "DEVIZANEM = 'EUR', ARFOLYAM = 400", 2);
    text = print("BIK", "I000001", "Tqrimpbevet");
    for (const char* shown : {"Import cikk készletre vételezése", "Raktár", "Eng.cs.dev.érték"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // The lines of the version in force only.
    EXPECT_EQ(text.find("Csavarhúzó készlet"), text.rfind("Csavarhúzó készlet")) << text;

    receipt("BBD", "D000001", twoLines(), "DEVIZANEM = 'EUR', ARFOLYAM = 400");
    text = print("BBD", "D000001", "Tqrbelfbevdev");
    // 2 200.000 EUR is 2 x 1 100, the value of the first line in the currency, and 7 000 Ft is the
    // net sum in forints.
    for (const char* shown :
         {"Cikk bevételezése devizában", "1 100.000", "2 200.000 EUR", "7 000 Ft"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;

    // The counts come back one for each stored version, hence two zeros for BIK. The receipts were
    // stored with a count of 0, so an unchanged 0 shows that these prints were not counted.
    EXPECT_EQ(printCounts("BBK", "K000001"), std::vector<int>{0});
    EXPECT_EQ(printCounts("BIK", "I000001"), (std::vector<int>{0, 0}));
    EXPECT_EQ(printCounts("BBD", "D000001"), std::vector<int>{0});
}

}  // namespace
}  // namespace zerib::printing
