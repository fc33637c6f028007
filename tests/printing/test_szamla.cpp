// The forint invoice layout against the demo company: the credit sign on quantities, values
// and totals, the titles, lines grouped by their delivery notes, the netted lines of a
// correction, the rows and texts switched by options, versions and the program version that
// stored the document, and the copy counter.

#include <gtest/gtest.h>

#include "core/dat.h"
#include "printing/szamla.h"
#include "printing/szamlanetting.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Adds nothing to the invoice fixture and gives the tests of the forint invoice their suite name.
// A test stores a document with invoice(), adjusts it with helpers such as setLineOrigin() or
// setHeader(), and then prepares the layout that layout() aims at it.
class SzamlaLayout : public test::SzamlaFixture {};

TEST_F(SzamlaLayout, CreditSignOnQuantitiesValuesAndTotals) {
    struct Case {
        const char* type;
        const char* storno;
        Strings quantities, nets;
        const char* netTotal;
        const char* payable;
    };
    // A return credits the customer: its figures print with "-", a negative line with "+";
    // a cancelled return gives the goods out again and prints without sign.
    const Case cases[] = {
        {"VBN", "N", {"-2", "+1"}, {"-2 000", "+200"}, "-1 800", "-2 286"},
        {"VBN", "S", {"2", "-1"}, {"2 000", "-200"}, "1 800", "2 286"},
        {"EBN", "N", {"2", "-1"}, {"2 000", "-200"}, "1 800", "2 286"},
    };
    // Gives each case its own document number, N000001 onwards, so the stored documents do not
    // collide.
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "N00000" + std::to_string(++n);
        invoice({.type = c.type, .number = number, .stornoMark = c.storno},
                {{.article = "B001", .quantity = -1, .netPrice = 200},
                 {.article = "A001", .quantity = 2, .netPrice = 1000}});
        const report::PreparedReport pages = layout(c.type, number).prepare();
        SCOPED_TRACE(number);
        // By article group and code: A001 (SZE) before B001 (VEG).
        EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A001", "B001"}));
        // The sign flips the line quantity as well as the amounts: on a return the stored -1
        // prints as "+1".
        EXPECT_EQ(textsOf(pages, "QRDBT_mennyiseg"), c.quantities);
        EXPECT_EQ(textsOf(pages, "qre_netto"), c.nets);
        EXPECT_EQ(textOf(pages, "qre_sumnetto"), c.netTotal);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.payable);
    }
}

TEST(InvoiceDiscount, LineDiscountJoinedWithTheDocumentsSecond) {
    struct Case {
        const char* printed;  // the line discount as its field prints it
        double line, second;
        const char* text;
    };
    // A zero discount leaves no trace, and two discounts share one percent sign at the end: "10%"
    // and 5 give "10+5%". A negative second discount brings its own minus and takes a space
    // instead of the plus, "10 -2.5%".
    const Case cases[] = {
        {"0%", 0, 0, ""},           {"10%", 10, 0, "10%"},   {"12.5%", 12.5, 0, "12.5%"},
        {"0%", 0, 5, "5%"},         {"10%", 10, 5, "10+5%"}, {"10%", 10, -2.5, "10 -2.5%"},
        {"0%", 0, 2.125, "2.125%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvoiceDiscountText(c.printed, c.line, c.second), c.text)
            << c.line << " " << c.second;
}

TEST(InvoiceSigns, CreditSignOnAmountsButNotOnZero) {
    struct Case {
        const char* text;
        const char* sign;
        const char* printed;
    };
    // The credit sign turns a plain amount into "-" and a negative one into "+". Zero takes no
    // sign however many decimals it has, and loses a minus of its own, so "-0" prints as "0". The
    // smallest amount, 0.01, does get the sign.
    const Case cases[] = {
        {"1 200.50", "-", "-1 200.50"},
        {"-1 200.50", "-", "+1 200.50"},
        {"1 200.50", "", "1 200.50"},
        {"0.000", "-", "0.000"},
        {"-0", "-", "0"},
        {"-0.00", "", "0.00"},
        {"0.01", "-", "-0.01"},
    };
    for (const Case& c : cases) EXPECT_EQ(SignedText(c.text, c.sign), c.printed) << c.text;
}

TEST_F(SzamlaLayout, Titles) {
    struct Case {
        const char* type;
        const char* storno;
        const char* correction;
        const char* line1;
        const char* subtitle;
    };
    // The second case combines two marks, a storno of a correction, and both must appear in the
    // subtitle. VBN and VBV are both customer returns but differ in the main title.
    const Case cases[] = {
        {"EBN", "N", "", "SZÁMLA", ""},
        {"EBN", "S", "H", "SZÁMLÁVAL EGY TEKINTET", "STORNÓ HELYESBÍTŐ Számla"},
        {"VBN", "N", "", "SZÁMLÁVAL EGY TEKINTET", "Vevői visszáru (nagyker)"},
        {"VBV", "N", "", "VEVŐTŐL VISSZÁRU", "Vevői visszáru számláról"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "T00000" + std::to_string(++n);
        // The third argument sets extra header fields; an empty HELYESBITO leaves the document an
        // ordinary one.
        invoice({.type = c.type, .number = number, .stornoMark = c.storno},
                {{.article = "A001", .quantity = 1, .netPrice = 100}},
                {{"HELYESBITO", c.correction}});
        const report::PreparedReport pages = layout(c.type, number).prepare();
        EXPECT_EQ(textOf(pages, "qrl_cim1"), c.line1) << number;
        EXPECT_EQ(textOf(pages, "qrl_alcim"), c.subtitle) << number;
    }
}

TEST_F(SzamlaLayout, LinesOfTwoDeliveryNotesAreGrouped) {
    // The delivery notes need no lines: the invoice takes just their number and date for the group
    // headings.
    invoice({.type = "EBS", .number = "S000001", .date = "2026.02.10"}, {});
    invoice({.type = "EBS", .number = "S000002", .date = "2026.02.20"}, {});
    invoice({.type = "EBN", .number = "G000001"},
            {{.article = "B001", .quantity = 1, .netPrice = 100},
             {.article = "A001", .quantity = 2, .netPrice = 1000},
             {.article = "A002", .quantity = 1, .netPrice = 500}});
    // The lines are numbered in tens in the order given, so B001 (10) and A002 (30) come from
    // S000002 and A001 (20) from S000001. The groups must therefore reorder the lines and not
    // merely cut them where the origin changes.
    setLineOrigin("EBN", "G000001", 10, "EBS", "S000002");
    setLineOrigin("EBN", "G000001", 20, "EBS", "S000001");
    setLineOrigin("EBN", "G000001", 30, "EBS", "S000002");
    Tqrszamla& l = layout("EBN", "G000001");
    const report::PreparedReport grouped = l.prepare();
    // The dot-matrix invoice replaces the order on the line query's seventh line.
    EXPECT_EQ(l.q_forgsor.SQL()[kLineOrderIndex],
              " ORDER BY FORGSOR.EREDET_TIP, FORGSOR.EREDET_BIZ, FORGSOR.TETELSOR");
    // S000001 comes first with A001; inside S000002 the lines keep their number order, B001 before
    // A002, and not the order by article.
    EXPECT_EQ(textsOf(grouped, "qrdb_arukod"), (Strings{"A001", "B001", "A002"}));
    EXPECT_EQ(textsOf(grouped, "qrdb_eredetbiz"), (Strings{"S000001", "S000002"}));
    EXPECT_EQ(textsOf(grouped, "qrl_eredetkelt"), (Strings{"2026.02.10", "2026.02.20"}));
    EXPECT_EQ(textsOf(grouped, "qrdb_eredetbiz2"), (Strings{"S000001", "S000002"}));
    // S000002 holds 100 + 500 = 600 net, 762 with VAT; together with the 2 000 of S000001 that
    // makes the total of 2 600.
    EXPECT_EQ(textsOf(grouped, "qre_gnetto"), (Strings{"2 000.00", "600.00"}));
    EXPECT_EQ(textsOf(grouped, "qre_gbrutto"), (Strings{"2 540.00", "762.00"}));
    EXPECT_EQ(textOf(grouped, "qre_sumnetto"), "2 600");

    // From one delivery note: no groups, by article group and code.
    setLineOrigin("EBN", "G000001", 20, "EBS", "S000002");
    const report::PreparedReport single = layout("EBN", "G000001").prepare();
    // The order by origin set by the run before must not survive: the lines are back in article
    // order.
    EXPECT_EQ(textsOf(single, "qrdb_arukod"), (Strings{"A001", "A002", "B001"}));
    EXPECT_TRUE(textsOf(single, "qrdb_eredetbiz").empty());
    EXPECT_TRUE(textsOf(single, "qre_gnetto").empty());
}

TEST_F(SzamlaLayout, SubtotalsOfBaseDocumentsAddThePrintedLines) {
    invoice({.type = "EBS", .number = "S000001", .date = "2026.02.10"}, {});
    invoice({.type = "EBS", .number = "S000002", .date = "2026.02.20"}, {});
    decimalPricesInvoice({.type = "EBN", .number = "G000002"});
    // The first line forms a group of its own and the other two share one. This way one subtotal
    // has to equal its line and the other has to be a real sum.
    setLineOrigin("EBN", "G000002", 10, "EBS", "S000001");
    setLineOrigin("EBN", "G000002", 20, "EBS", "S000002");
    setLineOrigin("EBN", "G000002", 30, "EBS", "S000002");
    const report::PreparedReport pages = layout("EBN", "G000002").prepare();
    EXPECT_EQ(textsOf(pages, "qre_brutto"), (Strings{"6 199", "4", "315"}));
    // 5 253 + 946 = 6 199 alone; 3 + 300 = 303, 1 + 15 = 16 and 4 + 315 = 319.
    EXPECT_EQ(textsOf(pages, "qre_gnetto"), (Strings{"5 253.00", "303.00"}));
    EXPECT_EQ(textsOf(pages, "qre_gafa"), (Strings{"946.00", "16.00"}));
    EXPECT_EQ(textsOf(pages, "qre_gbrutto"), (Strings{"6 199.00", "319.00"}));
}

TEST_F(SzamlaLayout, NettingPairsOldAndNewLines) {
    const std::vector<CorrectionLine> lines{
        {"1", "A001", -2, 100}, {"1", "A001", 3, 120}, {"1", "B001", -2, 100}, {"1", "B001", 2, 90},
        {"1", "A002", -1, 50},  {"1", "B002", 1, 10},  {"1", "K001", -1, 30}};
    // An entry of the result is the zero-based index of the kept line, its quantity and its price.
    // A001 nets to -2 + 3 = 1 at (3 x 120 - 2 x 100) / 1 = 160. For B001 the quantities cancel
    // out, so the new line keeps its 2 pieces at the price difference 90 - 100 = -10. Lines
    // without a partner pass unchanged.
    EXPECT_EQ(
        NetCorrectionLines(lines),
        (std::vector<NettedLine>{{1, 1, 160}, {3, 2, -10}, {4, -1, 50}, {5, 1, 10}, {6, -1, 30}}));
    // The same price on both lines keeps it.
    EXPECT_EQ(NetCorrectionLines({{"1", "A001", -2, 100}, {"1", "A001", 5, 100}}),
              (std::vector<NettedLine>{{1, 3, 100}}));
}

TEST_F(SzamlaLayout, CorrectionPrintsNettedLinesFromOneWorkTable) {
    // Netting depends on this company setting and on the HELYESBITO mark of the document; both are
    // set in this test.
    setCompany({{"HELYESBITO", 1}});
    // Two corrections with the same lines: rows left over from the first would double what the
    // second prints.
    for (const char* number : {"H000001", "H000002"})
        invoice({.type = "EBN", .number = number},
                {{.article = "A001", .quantity = -2, .netPrice = 100},
                 {.article = "A001", .quantity = 3, .netPrice = 120},
                 {.article = "B001", .quantity = -2, .netPrice = 100},
                 {.article = "B001", .quantity = 2, .netPrice = 90}},
                {{"HELYESBITO", "H"}});
    const std::size_t tablesBefore = td.SessionTempTables.size();
    for (const char* number : {"H000001", "H000002"}) {
        const report::PreparedReport pages = layout("EBN", number).prepare();
        EXPECT_EQ(textsOf(pages, "QRDBT_mennyiseg"), (Strings{"1", "2"})) << number;
        EXPECT_EQ(textsOf(pages, "qre_nettoar"), (Strings{"160", "-10"})) << number;
        // The values follow from the netted lines: 1 x 160 = 160 and 2 x -10 = -20.
        EXPECT_EQ(textsOf(pages, "qre_netto"), (Strings{"160", "-20"})) << number;
    }
    // Two runs add a single temporary table, so the second run reuses the one made by the first.
    ASSERT_EQ(td.SessionTempTables.size(), tablesBefore + 1);
    // Two rows and not four: the rows of H000001 were cleared before H000002 was netted.
    EXPECT_EQ(column("SELECT COUNT(*) FROM " + td.SessionTempTables.back()), Strings{"2"});

    // Stored by a program that did not net yet: the stored lines as they are.
    setHeader("EBN", "H000002", 1, {{"VERSION", "5.4.28.0"}});
    EXPECT_EQ(textsOf(layout("EBN", "H000002").prepare(), "QRDBT_mennyiseg"),
              (Strings{"-2", "3", "-2", "2"}));
}

TEST_F(SzamlaLayout, SupplierCodeRowCopyLineAndFax) {
    invoice({.type = "EBY", .number = "Y000001"},
            {{.article = "A001", .quantity = 1, .netPrice = 100}});
    Tqrszamla& l = layout("EBY", "Y000001");
    // Options stay on the layout between runs, so the copy count still holds when the supplier
    // codes are switched on below.
    l.CopyCount = 2;
    l.ShowSupplierCodes = false;
    report::PreparedReport pages = l.prepare();
    // Without the option both the code and its heading disappear.
    EXPECT_TRUE(textsOf(pages, "QRDBText26").empty());
    EXPECT_TRUE(textsOf(pages, "qrl_szkod").empty());
    EXPECT_EQ(textOf(pages, "qrl_sumpld"), "A bizonylat 2 példányban készült");
    l.ShowSupplierCodes = true;
    pages = l.prepare();
    EXPECT_EQ(textOf(pages, "QRDBText26"), "G-CS6");
    EXPECT_EQ(textOf(pages, "qrl_szkod"), "Szállítói kód");

    // The company has no fax number: from version 5.7.2.5 on the line is left out.
    struct Case {
        const char* version;
        bool fax;
    };
    // The two versions next to the limit show where the change takes effect. A document without a
    // version counts as an old one and keeps the line.
    for (const Case c : {Case{"5.7.2.4", true}, Case{"5.7.2.5", false}, Case{"", true}}) {
        // Changes the stored header while l stays aimed at the same document, so the next
        // prepare() has to read the version again.
        setHeader("EBY", "Y000001", 1, {{"VERSION", c.version}});
        EXPECT_EQ(textOf(l.prepare(), "qrl_fax") == "Fax:", c.fax) << c.version;
    }
}

TEST_F(SzamlaLayout, PrintsAndCountsOnlyTheCurrentVersion) {
    // The superseded version has its own article and price, so anything taken from it would be
    // noticed in the text.
    invoice({.type = "EBN", .number = "V000001", .active = "N"},
            {{.article = "A002", .quantity = 9, .netPrice = 999, .name = "Fúrógép 750 W"}});
    invoice({.type = "EBN", .number = "V000001", .version = 2},
            {{.article = "A001", .quantity = 2, .netPrice = 5000, .name = "Csavarhúzó készlet"}});
    Tqrszamla& l = layout("EBN", "V000001");
    const std::string text = squeezed(printToPdf(l, "v000001"));
    EXPECT_NE(text.find("SZÁMLA"), std::string::npos) << text;
    EXPECT_NE(text.find("Csavarhúzó készlet"), std::string::npos) << text;
    EXPECT_EQ(text.find("Fúrógép"), std::string::npos) << text;
    EXPECT_NE(text.find("Fizetendő összesen:"), std::string::npos) << text;
    // 2 x 5 000 = 10 000 net, 12 700 with 27% VAT; the amount in words below is of the same
    // figure.
    EXPECT_NE(text.find("12 700"), std::string::npos) << text;
    EXPECT_NE(text.find("tizenkettőezer-hétszáz forint"), std::string::npos) << text;
    // The lines come from version 2 alone, but the counter moves on both versions, so the two stay
    // equal.
    EXPECT_EQ(printCounts("EBN", "V000001"), (std::vector<int>{2, 2}));

    // A PDF counts nothing; the after-print called without a run counts once.
    l.IsPreview = true;
    const std::string preview = squeezed(exportedText(l, "preview"));
    EXPECT_NE(preview.find("EZ EGY BIZONYLAT NYOMTATÁSI KÉPE."), std::string::npos) << preview;
    EXPECT_EQ(printCounts("EBN", "V000001"), (std::vector<int>{2, 2}));
    // This layout has not been run and knows just the type and the number. The after-print step
    // must therefore find the document by these, and raises both versions from 2 to 3.
    Tqrszamla fresh(td);
    fresh.DocTypeCode = "EBN";
    fresh.DocNumber = "V000001";
    fresh.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("EBN", "V000001"), (std::vector<int>{3, 3}));
}

}  // namespace
}  // namespace zerib::printing
