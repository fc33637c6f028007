// The delivery note on the demo company: a euro note with its end-value items, cash discount
// and grand total to PDF, the printed figures adding up on a whole-forint note, the printed version
// only, quantities without prices, discount cells, the delivery address, return and cancelling
// notes, the line order of the KRB edition, the payment and fax lines, and the print counter read
// back from the database.

#include <gtest/gtest.h>

#include <sstream>

#include "core/dat.h"
#include "platform/db/statement.h"
#include "printing/ui/qr_vszallev.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Prepares the delivery note layout from notes stored in the demo database and checks the cells,
// the exported text and the print counters. A test first stores a note with note() and, where
// needed, its end-value items, then points the registry's layout at it with layout(), and reads
// the cells from the prepared pages or the lines from a PDF. Data must be in place before
// prepare(), and a changed company row needs q_ceg reopened before it. The helpers linesOf and
// lineWith turn PDF text into indexes, so the order of printed rows can be compared.
class VszallevLayout : public test::SzamlaFixture {
  protected:
    void exec(const std::string& sql) { db::Statement(td.db1, sql).execute(); }

    // A note of the customer V000001 dated 2026.03.02, in forints, with the given columns.
    void note(const test::DocHeader& header, const std::vector<test::DocLine>& lines,
              const Columns& columns = {}) {
        // The document is inserted first, because setHeader addresses its header by type, number
        // and version.
        test::insertDocument(td, header, lines);
        Columns all{{"UGYFELKOD", "V000001"},
                    {"UGYFELNEV", "Alfa Építő Kft."},
                    {"UGYFELIRSZ", "1111"},
                    {"UGYFELVARO", "Budapest"},
                    {"UGYFELUTCA", "Fő u. 9."},
                    {"DEVIZANEM", "HUF"},
                    {"ARFOLYAM", 1},
                    {"FIZMOD", "2"},
                    {"FIZHATIDO", "2026.03.17"},
                    {"KEREKNETTO", 0},
                    {"SCONTO", 0}};
        // Columns given by the test replace the defaults of the same name: a test passing FIZMOD 0
        // overrides the 2 above, and the other defaults stay.
        for (const auto& [column, value] : columns) all[column] = value;
        setHeader(header.type, header.number, header.version, all);
    }
    // Adds an end-value item to one version of an EBS note. The amount is in forints even on a
    // currency note, and VAT is fixed at 27 %: 4 000 forints carry 1 080 of VAT.
    void endValueItem(const std::string& number, int version, const std::string& code,
                      double forints, double percent) {
        std::ostringstream sql;
        sql << "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
               "AFAKULCS, AFASZORZO) VALUES ('EBS', '"
            << number << "', " << version << ", '" << code << "', " << forints << ", 1, " << percent
            << ", '27', 0.27)";
        exec(sql.str());
    }
    void setEdition(const std::string& edition) {
        setCompany({{"KOD", edition}});
        // The company row is held by an open query, so it is reopened to bring in the new code
        // before the next prepare().
        core::Td::ReopenQuery(td.q_ceg);
    }
    // Sets the document and the three flags on each call, so a flag changed earlier in a test does
    // not carry over when the registry hands back the same object. CopyCount and
    // PreviousPrintCount are left as they are; a test that depends on them sets them itself.
    Tqrvszallev& layout(const std::string& type, const std::string& number, int version = 1) {
        Tqrvszallev& l = registry.get<Tqrvszallev>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        l.DocVersion = version;
        l.ShowPrices = true;
        l.ShowDiscount = false;
        l.IsPreview = false;
        return l;
    }
    // Splits the text before squeezing, so each printed row stays a separate entry and its index
    // gives its place on the page.
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(squeezed(line));
        return lines;
    }
    // Index of the first line holding the part, or lines.size() if there is none. A missing line
    // therefore compares as later than any found one, and the result is an index only after a
    // check against size().
    static std::size_t lineWith(const Strings& lines, const std::string& part) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos) return i;
        return lines.size();
    }
};

TEST_F(VszallevLayout, EuroNoteWithCashDiscountAndEndValueItemsToPdf) {
    // The cash discount's printed name comes from this row, matched by the column name SCONTO in
    // MEZO.
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) "
        "VALUES ('VRENDELES', 99, 'Skontó', 'SCONTO')");
    // Gross in forints 10 160 + 3 989 840 = 4 000 000, 10 000 euros at 400.
    note({.type = "EBS", .number = "S000001"},
         {{.article = "A001", .quantity = 2, .netPrice = 4000, .inputPrice = 10},
          {.article = "A002",
           .quantity = 1,
           .netPrice = 3989840,
           .inputPrice = 9974.6,
           .vatRate = 0}},
         {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 400}, {"SCONTO", 2}});
    // At 400 forints to the euro the two items become 10.00 and 15.00 net; with 27 % VAT they are
    // 12.70 and 19.05 gross, together 31.75 on top of the goods.
    endValueItem("S000001", 1, "KK", 4000, 0);
    endValueItem("S000001", 1, "SZK", 6000, 5);

    Tqrvszallev& l = layout("EBS", "S000001");
    const report::PreparedReport pages = l.prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_nettoar"), (Strings{"10.00", "9 974.60"}));
    EXPECT_EQ(textOf(pages, "qre_netto"), "20.00");
    // Goods only: 20.00 with 5.40 VAT is 25.40, plus 9 974.60 free of VAT makes 10 000.00. Items
    // and cash discount enter neither this cell nor GrossTotal.
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "10 000.00");
    EXPECT_EQ(l.GrossTotal, 10000);
    EXPECT_EQ(textOf(pages, "qrl_devizanem"), "Devizanem:");
    // The items in euros too (4 000 and 6 000 forints at 400), the cash discount on the goods
    // and the items: 2 % of 10 031.75 is 200.635; the payable is the grand total.
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "9 831.11");

    const Strings pdf = linesOf(printToPdf(l, "vszallev-eur"));
    std::string all;
    for (const std::string& line : pdf) all += line + "\n";
    // The parts are searched with single spaces because linesOf has squeezed the runs of spaces.
    const std::size_t cash = lineWith(pdf, "Skontó -2 %");
    const std::size_t total = lineWith(pdf, "Végösszesen");
    const std::size_t handling = lineWith(pdf, "Kezelési költség");
    const std::size_t transport = lineWith(pdf, "Szállítási költség 5%");
    ASSERT_LT(total, pdf.size()) << all;
    // The block reads downwards as items, cash discount, grand total, since the discount is taken
    // from the goods and the items together.
    EXPECT_LT(handling, transport) << all;
    EXPECT_LT(transport, cash) << all;
    EXPECT_LT(cash, total) << all;
    EXPECT_NE(pdf[handling].find("10.00 2.70 12.70"), std::string::npos) << all;
    EXPECT_NE(pdf[transport].find("15.00 4.05 19.05"), std::string::npos) << all;
    // 200.635 prints as 200.64, and the grand total agrees with the printed figure: 10 031.75 -
    // 200.64 = 9 831.11.
    EXPECT_NE(pdf[cash].find("-200.64"), std::string::npos) << all;
    EXPECT_NE(pdf[total].find("9 831.11"), std::string::npos) << all;
    EXPECT_NE(all.find("10.00"), std::string::npos) << all;
    EXPECT_NE(all.find("20.00"), std::string::npos) << all;
    EXPECT_NE(all.find("SZÁLLÍTÓLEVÉL"), std::string::npos) << all;
}

// Both versions share one number but differ in article and end-value item, so any row leaking in
// from version 1 would show as K001 or as the customs item and would change the totals.
TEST_F(VszallevLayout, PrintsTheCurrentVersionOnly) {
    note({.type = "EBS", .number = "S000002", .version = 1},
         {{.article = "K001", .quantity = 5, .netPrice = 1000}});
    endValueItem("S000002", 1, "VAM", 9000, 0);
    note({.type = "EBS", .number = "S000002", .version = 2},
         {{.article = "A001", .quantity = 1, .netPrice = 1000}});
    endValueItem("S000002", 2, "KK", 100, 0);

    Tqrvszallev& l = layout("EBS", "S000002", 2);
    const report::PreparedReport pages = l.prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A001"}));
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "1 000");
    // Goods 1 000 + 270 = 1 270, the item 100 + 27 = 127, payable 1 397.
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "1 397");
    // Names and grosses sit in separate multi-line captions. Their rows pair up by position, so
    // both must hold the same number of lines, each ended by a line break.
    EXPECT_EQ(l.qrl_forgveg->caption, "Kezelési költség\r\nVégösszesen\r\n");
    EXPECT_EQ(l.qrl_forgvegbrutto->caption, "127\r\n1 397\r\n");
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "S000002");

    const std::string text = squeezed(exportedText(l, "vszallev-v2"));
    EXPECT_EQ(text.find("K001"), std::string::npos) << text;
    EXPECT_EQ(text.find("Vám"), std::string::npos) << text;
}

// Net prices with decimals on a note in whole forints: each line prints its stored, rounded
// net and VAT and their sum, the totals add up the printed lines, and the payable is the
// printed gross total.
TEST_F(VszallevLayout, PrintedFiguresAddUpOnAWholeForintNote) {
    note({.type = "EBS", .number = "S000004"},
         {{.article = "A001", .quantity = 7, .netPrice = 750.4, .vatRate = 0.18},
          {.article = "A002", .quantity = 3, .netPrice = 1000.5, .vatRate = 0.27},
          {.article = "B001", .quantity = 9, .netPrice = 1333.35, .vatRate = 0.27},
          {.article = "K001", .quantity = 11, .netPrice = 3030.45, .vatRate = 0.05}});
    const report::PreparedReport pages = layout("EBS", "S000004").prepare();
    // 5 252.8, 3 001.5, 12 000.15 and 33 334.95 stored as whole forints.
    EXPECT_EQ(textsOf(pages, "qre_netto"), (Strings{"5 253", "3 002", "12 000", "33 335"}));
    // VAT is taken from the rounded net: 18 % of 5 253 is 945.54, so 946; 27 % of 3 002 is 810.54,
    // so 811; 5 % of 33 335 is 1 666.75, so 1 667.
    EXPECT_EQ(textsOf(pages, "qre_afa"), (Strings{"946", "811", "3 240", "1 667"}));
    // Each gross is the sum of the two printed figures beside it: 3 002 + 811 = 3 813, where 3
    // 001.5 with 27 % added directly would round to 3 812.
    EXPECT_EQ(textsOf(pages, "qre_brutto"), (Strings{"6 199", "3 813", "15 240", "35 002"}));
    // The sum of the four printed nets. Adding the unrounded ones gives 53 589.4, which would
    // print as 53 589 and not match the column above it.
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "53 590");
    EXPECT_EQ(textOf(pages, "qre_sumafa"), "6 664");
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "60 254");
    // With no end-value items and no cash discount, nothing separates the payable from the gross
    // total.
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "60 254");
}

TEST_F(VszallevLayout, WithoutPricesQuantitiesOnly) {
    // The document type names the file of its closing text; the file is written next, so that
    // QRMemo1 has something to print.
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'SZALLEV.TXT' WHERE KOD = 'EBS'");
    writeProgramFile("SZALLEV.TXT", "Az árut hiánytalanul átvettem.\n");
    // Three pieces at 0.5 make the 1.5 m3 expected below; volume is printed on a note without
    // prices too.
    exec("UPDATE ARU SET TERFOGAT = 0.5 WHERE KOD = 'A001'");
    note({.type = "EBS", .number = "S000003"},
         {{.article = "A001", .quantity = 3, .netPrice = 1000}}, {{"KEREKNETTO", 0}});
    endValueItem("S000003", 1, "KK", 2500, 0);

    Tqrvszallev& l = layout("EBS", "S000003");
    // Must follow layout(), which switches prices on.
    l.ShowPrices = false;
    const report::PreparedReport pages = l.prepare();
    EXPECT_EQ(textOf(pages, "qrdb_mennyiseg"), "3");
    // The headings and the payment title vanish along with the amounts, not just the figures under
    // them.
    for (const char* priced : {"qrdb_nettoar", "qre_netto", "qre_brutto", "qre_sumnetto",
                               "qre_sumbrutto", "qrl_nettoar", "qrl_fizcim", "qrl_fizetendo"})
        EXPECT_EQ(textOf(pages, priced), "") << priced;
    EXPECT_EQ(textOf(pages, "qre_terfogat"), "1.5 m3");
    EXPECT_EQ(textsOf(pages, "QRMemo1"), (Strings{"Az árut hiánytalanul átvettem."}));
    // The item's forints by the document's rounding, prices or not.
    EXPECT_EQ(l.qrl_forgvegnetto->caption, "2 500\r\n");
}

TEST_F(VszallevLayout, DiscountCells) {
    struct Case {
        double second;
        Strings cells;
    };
    // The second discount is joined to the line's own: 5 and 3 give 5+3%, a line without a
    // discount gives 3% alone. The line with 0.5 also gives just 3%, so its half percent does not
    // reach the cell. With no second discount only the 5 % line has a cell.
    const Case cases[] = {{3, {"5+3%", "3%", "3%"}}, {0, {"5%"}}};  // empty cells print nothing
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        // Both cases live in the same database, so each gets its own number: S000011, then
        // S000012.
        const std::string number = "S00001" + std::to_string(++n);
        note({.type = "EBS", .number = number, .secondDiscount = c.second},
             {{.article = "A001", .netPrice = 95, .inputPrice = 100, .discount = 5},
              {.article = "A002", .netPrice = 100, .inputPrice = 100},
              {.article = "B001", .netPrice = 100, .inputPrice = 100, .discount = 0.5}},
             {{"ENGEDMENY", 1}});
        Tqrvszallev& l = layout("EBS", number);
        l.ShowDiscount = true;
        const report::PreparedReport pages = l.prepare();
        EXPECT_EQ(textsOf(pages, "qrdb_engedmeny"), c.cells);
        EXPECT_EQ(textOf(pages, "qrl_inputar"), "Nettó egységár");
        // The same object is prepared again with only this flag changed, so the missing cells can
        // come from nothing else.
        l.ShowDiscount = false;
        EXPECT_TRUE(textsOf(l.prepare(), "qrdb_engedmeny").empty());
    }
}

TEST_F(VszallevLayout, DeliveryAddressAndReceiver) {
    // Only V000002 gets a delivery address here, which sets it apart from V000003 in the cases
    // below.
    exec(
        "UPDATE UGYFEL SET SZIRSZAM = '9000', SZVAROS = 'Győr', SZUTCA = 'Posta u. 2.' "
        "WHERE KOD = 'V000002'");
    struct Case {
        const char* customer;
        const char* site;
        Strings address;
    };
    // One case for each source of the address, in falling priority: the customer's site named in
    // the note, the customer's delivery address, and last the address stored in the note's header,
    // which note() fills with Fő u. 9. for all three customers.
    const Case cases[] = {
        {"V000001", "1", {"1111, Budapest", "Egry József utca 30."}},
        {"V000002", "", {"9000, Győr", "Posta u. 2."}},
        {"V000003", "", {"1111, Budapest", "Fő u. 9."}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        const std::string number = "S00002" + std::to_string(++n);
        note({.type = "EBS", .number = number}, {{.article = "A001"}},
             {{"UGYFELKOD", c.customer}, {"UGYFELTH", c.site}, {"ATVEVO", "Kiss Péter"}});
        const report::PreparedReport pages = layout("EBS", number).prepare();
        EXPECT_EQ((Strings{textOf(pages, "qrl_cim1"), textOf(pages, "qrl_cim2")}), c.address);
        EXPECT_EQ(textOf(pages, "qrl_atvevo"), "Átvevő: Kiss Péter");
    }
}

TEST_F(VszallevLayout, ReturnAndCancellingNotes) {
    struct Case {
        const char* type;
        const char* storno;
        bool returned, cancelled;
    };
    // The type VBS alone makes a return, and the mark S alone makes a cancelling note. The third
    // case is neither, and must print no reference to a base note.
    const Case cases[] = {
        {"VBS", "N", true, false}, {"EBS", "S", false, true}, {"EBS", "N", false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.storno);
        const std::string number = "S00003" + std::to_string(++n);
        // All three notes store a base number, so an empty cell in the last case comes from the
        // rule and not from missing data.
        note({.type = c.type, .number = number, .stornoMark = c.storno, .baseNumber = "S000099"},
             {{.article = "A001"}});
        const report::PreparedReport pages = layout(c.type, number).prepare();
        EXPECT_EQ(textOf(pages, "qrl_visszaru"), c.returned ? "VISSZÁRU" : "");
        EXPECT_EQ(textOf(pages, "qrl_storno"), c.cancelled ? "STORNÓ" : "");
        const bool base = c.returned || c.cancelled;
        EXPECT_EQ(textOf(pages, "qrl_eredeti"), base ? "Eredeti szállítólevél száma:" : "");
        EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), base ? "S000099" : "");
    }
}

TEST_F(VszallevLayout, LineOrderOfTheEdition) {
    // Stored in an order that is not alphabetical, so that stored order and sorted order give
    // different results.
    note({.type = "EBS", .number = "S000041"},
         {{.article = "B001"}, {.article = "K001"}, {.article = "A001"}});
    EXPECT_EQ(textsOf(layout("EBS", "S000041").prepare(), "qrdb_arukod"),
              (Strings{"B001", "K001", "A001"}));
    // The same note is prepared again under the other edition: the lines now come out by article
    // code, with the stored data untouched.
    setEdition("KRB");
    EXPECT_EQ(textsOf(layout("EBS", "S000041").prepare(), "qrdb_arukod"),
              (Strings{"A001", "B001", "K001"}));
}

TEST_F(VszallevLayout, PaymentLinesAndWebAddressForFax) {
    // With the fax number empty, the web address takes the place of the label and the number cell
    // stays empty.
    setCompany({{"FAX", ""}, {"WWW", "www.minta-kft.hu"}});
    core::Td::ReopenQuery(td.q_ceg);
    // A deadline equal to the note's own date and payment method 0 each suppress their line, while
    // the filled KOMISSIO brings out its label.
    note({.type = "EBS", .number = "S000051"}, {{.article = "A001"}},
         {{"FIZHATIDO", "2026.03.02"}, {"FIZMOD", "0"}, {"KOMISSIO", "R000007"}});
    // The counterpart with the defaults of note(): a deadline 15 days after the note's date,
    // method 2 and no KOMISSIO, so each of those expectations turns round.
    note({.type = "EBS", .number = "S000052"}, {{.article = "A001"}});

    const report::PreparedReport same = layout("EBS", "S000051").prepare();
    EXPECT_EQ(textOf(same, "qrl_fizhatido"), "");
    EXPECT_EQ(textOf(same, "qrl_fizmod"), "");
    EXPECT_EQ(textOf(same, "qrdb_fizmodnev"), "");
    EXPECT_EQ(textOf(same, "qrl_komissio"), "Alapbiz.:");
    EXPECT_EQ(textOf(same, "qrl_fax"), "www.minta-kft.hu");
    EXPECT_EQ(textOf(same, "qrdb_fax"), "");

    const report::PreparedReport later = layout("EBS", "S000052").prepare();
    EXPECT_EQ(textOf(later, "qrl_fizhatido"), "Fiz.hat.idő:");
    EXPECT_EQ(textOf(later, "qrdb_fizhatido"), "2026.03.17");
    EXPECT_EQ(textOf(later, "qrl_fizmod"), "Fizetés módja:");
    EXPECT_EQ(textOf(later, "qrl_komissio"), "");

    // A fax number brings back the label and the number in place of the web address.
    setCompany({{"FAX", "+36 1 555 0101"}});
    core::Td::ReopenQuery(td.q_ceg);
    const report::PreparedReport fax = layout("EBS", "S000052").prepare();
    EXPECT_EQ(textOf(fax, "qrl_fax"), "Fax:");
    EXPECT_EQ(textOf(fax, "qrdb_fax"), "+36 1 555 0101");
}

TEST_F(VszallevLayout, CountsEveryVersionOncePerPrintedCopy) {
    // The layout can also be found by its class name, the way the print routine looks it up.
    ASSERT_NE(dynamic_cast<Tqrvszallev*>(registry.layout(Tqrvszallev::ClassName)), nullptr);
    note({.type = "EBS", .number = "S000061", .version = 1}, {{.article = "A001"}});
    note({.type = "EBS", .number = "S000061", .version = 2}, {{.article = "A001"}});
    Tqrvszallev& l = layout("EBS", "S000061", 2);
    l.CopyCount = 2;
    // Zero earlier prints means an original, so no copy mark; qrl_printpld shows the number of
    // copies asked for.
    l.PreviousPrintCount = 0;
    const report::PreparedReport first = l.prepare();
    EXPECT_EQ(textOf(first, "qrl_masolat"), "");
    EXPECT_EQ(textOf(first, "qrl_printpld"), "2");

    // One run with two copies adds two, and to version 1 as well, although only version 2 was
    // printed.
    printToPdf(l, "vszallev-count");
    EXPECT_EQ(printCounts("EBS", "S000061"), (std::vector<int>{2, 2}));

    l.IsPreview = true;
    l.prepare();
    // Called directly, as after a print: the preview flag alone must keep the counters at 2.
    l.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("EBS", "S000061"), (std::vector<int>{2, 2}));

    // After a confirmed dot-matrix print: no run, one copy.
    l.IsPreview = false;
    // Adds one and not CopyCount, which is still 2: the copies of the earlier run are not counted
    // a second time, so 2 becomes 3.
    l.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("EBS", "S000061"), (std::vector<int>{3, 3}));

    // The copy mark follows this field, set by the caller. The note above had none while it was 0.
    l.PreviousPrintCount = 1;
    EXPECT_EQ(textOf(l.prepare(), "qrl_masolat"), "MÁSOLAT");
}

}  // namespace
}  // namespace zerib::printing
