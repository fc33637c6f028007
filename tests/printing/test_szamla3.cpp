// The forint invoice of current documents against the demo company: titles by how the
// document is issued, the credit sign, grouped and netted lines, the notices and markers, the
// printed copy counted in every version, and the lower half's worked figures: payment
// rounding, advances in both modes, the cash discount, zero and oversized payables.

#include <gtest/gtest.h>

#include "core/dat.h"
#include "printing/ui/qr_szamla3.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

constexpr const char* kStoredBy = "5.7.11.7";

// Tests store a document through invoice3, alter its rows where the helper has no field for them,
// then read the prepared pages by the name of the printed control. A control that prints on
// several bands gives a list, in print order.
class Szamla3Layout : public test::SzamlaFixture {
  protected:
    // The columns are taken by value because the version is added to them. A caller can pass the
    // same set again, as the advance columns of the worked totals are.
    void invoice3(const test::DocHeader& header, const std::vector<test::DocLine>& lines,
                  Columns columns = {}) {
        // try_emplace keeps a VERSION the test has given itself; plain assignment would overwrite
        // it.
        columns.try_emplace("VERSION", kStoredBy);
        invoice(header, lines, columns);
    }

    // Returns a reference so that a test can set further switches before prepare. IsPreview is put
    // to false here, but ShowDiscount is left as it stands, so a test that needs the discount
    // columns sets it after this call.
    Tqrszamla3& layout3(const std::string& type, const std::string& number) {
        Tqrszamla3& l = registry.get<Tqrszamla3>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        l.IsPreview = false;
        return l;
    }

    // Shorthand for a test that needs only the pages of a final copy. A test that changes switches
    // or prepares the same layout repeatedly holds the layout3 reference instead.
    report::PreparedReport prepared(const std::string& type, const std::string& number) {
        return layout3(type, number).prepare();
    }
};

// The invoice T000090 names T000003 in STORNOBIZ, and T000003 is the number the loop gives the
// third case. That link is what makes only this case print the cancelled invoice, so moving,
// adding or removing a case before it means changing STORNOBIZ too.
TEST_F(Szamla3Layout, Titles) {
    // The invoice a cancelled correction refers to.
    invoice3({.type = "EBN", .number = "T000090"}, {{.quantity = 1, .netPrice = 100}},
             {{"STORNOBIZ", "T000003"}, {"SZAMLASZAM", "SZ-2026/90"}});
    struct Case {
        const char* type;
        const char* storno;
        const char* correction;
        const char* appearance;
        Strings lines;  // the three title lines
        // original tells whether the label of the original document's number prints, cancelled
        // whether the label and number of the cancelled invoice do. The fourth case is a storno
        // like the third but no document points to it, so it has the first without the second.
        bool original, cancelled;
    };
    const Case cases[] = {
        {"EBY", "N", "", "", {"", "NYUGTA", ""}, false, false},
        {"VBK", "N", "", "", {"", "SZÁMLA", "VISSZÁRU"}, true, false},
        {"EBN", "S", "H", "", {"", "SZÁMLA", "HELYESBÍTÉS STORNÓ "}, true, true},
        {"EBN", "S", "", "", {"", "SZÁMLA", " STORNÓ "}, true, false},
        {"EBN", "N", "", "ELECTRONIC", {"ELEKTRONIKUS", "SZÁMLA", ""}, false, false},
        {"EBN", "N", "", "EDI", {"EDI", "SZÁMLA", ""}, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Numbers run from T000001 in the order of the table. One digit follows the zeros, so the
        // pattern holds for up to nine cases.
        const std::string number = "T00000" + std::to_string(++n);
        invoice3({.type = c.type, .number = number, .stornoMark = c.storno},
                 {{.quantity = 1, .netPrice = 100}},
                 {{"HELYESBITO", c.correction}, {"MEGJELENES", c.appearance}});
        const report::PreparedReport pages = prepared(c.type, number);
        SCOPED_TRACE(number);
        // The three title controls are compared together, so an empty title line is checked as
        // well as a filled one. The blanks around STORNÓ are part of the printed text.
        EXPECT_EQ((Strings{textOf(pages, "qrl_cim1"), textOf(pages, "qrl_cim2"),
                           textOf(pages, "qrl_alcim")}),
                  c.lines);
        EXPECT_EQ(textOf(pages, "qrl_eredetibiz") == "Eredeti bizonylat szám:", c.original);
        EXPECT_EQ(textOf(pages, "qrl_stornozott") == "Stornózott számla:", c.cancelled);
        // The printed number is the SZAMLASZAM of T000090, not its document number.
        EXPECT_EQ(textOf(pages, "qrl_stornozottszam"), c.cancelled ? "SZ-2026/90" : "");
        // No copy marking on this invoice.
        EXPECT_EQ(textOf(pages, "qrl_masolat"), "");
        EXPECT_EQ(textOf(pages, "qrl_peldany"), "");
    }
}

// A credit document turns the sign of the quantity: -2 prints as +2 and 3 as -3. The second half
// checks how lines from delivery notes are grouped, and the third how they are ordered when one
// note is left.
TEST_F(Szamla3Layout, CreditSignGroupsAndOrder) {
    invoice3({.type = "VBN", .number = "S000001"},
             {{.article = "A001", .quantity = -2, .netPrice = 100},
              {.article = "B001", .quantity = 3, .netPrice = 100}});
    const report::PreparedReport credit = prepared("VBN", "S000001");
    EXPECT_EQ(textsOf(credit, "QRDBT_mennyiseg"), (Strings{"+2", "-3"}));

    // The delivery notes need no lines of their own: the invoice takes only their date, which
    // heads the group.
    invoice3({.type = "EBS", .number = "S000011", .date = "2026.02.10"}, {});
    invoice3({.type = "EBS", .number = "S000012", .date = "2026.02.20"}, {});
    invoice3({.type = "EBN", .number = "G000001"},
             {{.article = "B001", .quantity = 1, .netPrice = 100},
              {.article = "A001", .quantity = 2, .netPrice = 1000},
              {.article = "A002", .quantity = 1, .netPrice = 500}});
    // Lines are addressed by TETELSOR, which runs 10, 20, 30 in the order they were stored. B001
    // and A002 come from S000012, A001 from S000011.
    setLineOrigin("EBN", "G000001", 10, "EBS", "S000012");
    setLineOrigin("EBN", "G000001", 20, "EBS", "S000011");
    setLineOrigin("EBN", "G000001", 30, "EBS", "S000012");
    const report::PreparedReport grouped = prepared("EBN", "G000001");
    // S000011 comes first, so A001 precedes B001 although it was stored after it. Inside the group
    // of S000012 the stored order stays, B001 before A002, which is not the order of the codes.
    EXPECT_EQ(textsOf(grouped, "qrdb_arukod"), (Strings{"A001", "B001", "A002"}));
    EXPECT_EQ(textsOf(grouped, "qrl_eredetkelt"), (Strings{"2026.02.10", "2026.02.20"}));
    // Net of each group: 2 x 1000 = 2 000 for S000011, and 100 + 500 = 600 for S000012.
    EXPECT_EQ(textsOf(grouped, "qre_gnetto"), (Strings{"2 000.00", "600.00"}));

    // From one delivery note under the KRB edition: by article code alone.
    setLineOrigin("EBN", "G000001", 20, "EBS", "S000012");
    // Set after the grouped pages were prepared, so those checks ran without the KRB code. The
    // same invoice is then prepared again.
    setCompany({{"KOD", "KRB"}});
    EXPECT_EQ(textsOf(prepared("EBN", "G000001"), "qrdb_arukod"),
              (Strings{"A001", "A002", "B001"}));
}

// Four stored lines print as two, one per article. A001 has one price, so the quantities net: -5 +
// 3 = -2 at 100, that is -200. B001 is taken back and given again in the same quantity at another
// price, so the prices net instead: 2 at 120 - 100 = 20, that is 40, where summing the quantities
// would leave nothing to show.
TEST_F(Szamla3Layout, CorrectionPrintsNettedLines) {
    setCompany({{"HELYESBITO", 1}});
    invoice3({.type = "EBN", .number = "H000001"},
             {{.article = "A001", .quantity = -5, .netPrice = 100},
              {.article = "A001", .quantity = 3, .netPrice = 100},
              {.article = "B001", .quantity = -2, .netPrice = 100},
              {.article = "B001", .quantity = 2, .netPrice = 120}},
             {{"HELYESBITO", "H"}});
    const report::PreparedReport pages = prepared("EBN", "H000001");
    EXPECT_EQ(textsOf(pages, "QRDBT_mennyiseg"), (Strings{"-2", "2"}));
    EXPECT_EQ(textsOf(pages, "qre_nettoar"), (Strings{"100", "20"}));
    EXPECT_EQ(textsOf(pages, "qre_netto"), (Strings{"-200", "40"}));
}

TEST_F(Szamla3Layout, DrovikPartnerCodesAndBarcodes) {
    // The partner's article code below is stored for the group DRV, not for the customer V000001,
    // so it is found only through the customer's group.
    exec("UPDATE UGYFEL SET CSOPORT = 'DRV' WHERE KOD = 'V000001'");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES ('A001', 'DRV', "
        "'2026.01.01', 'P-A001')");
    exec(
        "INSERT INTO ARUEAN (ARUKOD, VONALKOD, MIKOR) VALUES ('B001', '5999000000019', "
        "'2026.01.01 10:00:00')");
    invoice3({.type = "EBN", .number = "D000001"},
             {{.article = "A001", .quantity = 1, .netPrice = 100},
              {.article = "B001", .quantity = 1, .netPrice = 100}});
    exec("UPDATE FORGSOR SET EAN = '5999000000026' WHERE BIZONYLAT = 'D000001' AND TETELSOR = 10");
    // Checked when the barcode data is already stored, so the only thing that differs in the
    // second half is the company code.
    EXPECT_TRUE(textsOf(prepared("EBN", "D000001"), "qrb_ean").empty());

    setCompany({{"KOD", "DROVIK"}});
    const report::PreparedReport pages = prepared("EBN", "D000001");
    EXPECT_EQ(textOf(pages, "qrl_szkod"), "Külső kód");
    // B001 has no partner code and adds no entry, so the list has one element for two lines.
    EXPECT_EQ(textsOf(pages, "QRDBText26"), (Strings{"P-A001"}));
    // The line's own EAN, else the article's latest barcode.
    EXPECT_EQ(textsOf(pages, "QRDBText29"), (Strings{"5999000000026", "5999000000019"}));
    EXPECT_FALSE(textsOf(pages, "qrb_ean").empty());
}

// The two invoices differ only in their number: the one that begins with TR prints the notice that
// it is not final. The rest runs one layout object through several prepare calls, changing a
// switch or the stored header in between, so prepare must read both anew.
TEST_F(Szamla3Layout, MarkersNoticesAndDiscountColumns) {
    invoice3({.type = "EBN", .number = "TR00001"}, {{.quantity = 1, .netPrice = 100}});
    invoice3({.type = "EBN", .number = "M000001"}, {{.quantity = 1, .netPrice = 100}});
    EXPECT_EQ(textOf(prepared("EBN", "TR00001"), "qrl_nemvegleges"), "NEM VÉGLEGES BIZONYLAT !");
    Tqrszamla3& l = layout3("EBN", "M000001");
    l.ShowDiscount = true;
    report::PreparedReport pages = l.prepare();
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "");
    // ShowDiscount alone does not bring the heading: the header still has no ENGEDMENY. It appears
    // once that is set to 5 further down.
    EXPECT_TRUE(textsOf(pages, "qrl_eng").empty());
    EXPECT_EQ(squeezed(textOf(pages, "QRMemo1")).find("EZ EGY BIZONYLAT"), std::string::npos);
    l.IsPreview = true;
    pages = l.prepare();
    EXPECT_NE(textOf(pages, "QRMemo1").find("EZ EGY BIZONYLAT NYOMTATÁSI KÉPE."),
              std::string::npos);
    // Put back before the next prepare, which is again for a final copy.
    l.IsPreview = false;
    setHeader("EBN", "M000001", 1, {{"ENGEDMENY", 5.0}});
    EXPECT_EQ(textOf(l.prepare(), "qrl_eng"), "Eng.%");

    // Without a document discount a line prints its own, a line without discount nothing.
    invoice3({.type = "EBN", .number = "M000002"},
             {{.article = "A001", .quantity = 1, .netPrice = 90, .inputPrice = 100, .discount = 10},
              {.article = "B001", .quantity = 1, .netPrice = 100, .inputPrice = 100}},
             {{"ENGEDMENY", 10.0}});
    Tqrszamla3& discounted = layout3("EBN", "M000002");
    discounted.ShowDiscount = true;
    // A001 sells at 90 from an input price of 100, which is the 10 % printed. B001 has no discount
    // and adds no entry.
    EXPECT_EQ(textsOf(discounted.prepare(), "QRDBT_eng100"), (Strings{"10%"}));
}

TEST_F(Szamla3Layout, SerialNumbersAndReverseChargeInTheTextBlock) {
    // Switched on before the document is stored and printed; the GYARISZAM rows are then added for
    // the article A001.
    td.HasSerialNumbers = true;
    invoice3({.type = "EBN", .number = "K000001"}, {{.quantity = 1, .netPrice = 100}},
             {{"AFAS", "F"}});
    // Stored as SN-2 then SN-1 but expected as SN-1, SN-2, so the printed order does not follow
    // the order of storing.
    for (const char* serial : {"SN-2", "SN-1"})
        exec(std::string("INSERT INTO GYARISZAM (TIPUS, BIZONYLAT, ARUKOD, GYARISZAM) VALUES "
                         "('EBN', 'K000001', 'A001', '") +
             serial + "')");
    struct Case {
        const char* version;
        bool serials;
    };
    for (const Case c : {Case{"5.5.26.1", true}, Case{"5.5.26.0", false}, Case{kStoredBy, true}}) {
        // The same document is restamped for each case, so nothing but VERSION changes between
        // them.
        setHeader("EBN", "K000001", 1, {{"VERSION", c.version}});
        const Strings memo = textsOf(prepared("EBN", "K000001"), "QRMemo1");
        SCOPED_TRACE(c.version);
        // The adjacent literals join into one string, so this list has a single element, used
        // below as note[0].
        const Strings note{
            "\"Fordított adózás\": Az ÁFA törvény 142.§ -a értelmében az adót a "
            "termék beszerzője, szolgáltatás igénybevevője fizeti"};
        // The serial block closes with an empty line, the note stands between empty lines.
        const Strings serials{"Gyári számok:", "A001: SN-1, SN-2,", "", "", note[0]};
        const Strings noteOnly{"", note[0]};
        EXPECT_EQ(memo, c.serials ? serials : noteOnly);
    }
}

// Version 1 is inactive and holds another article, so its name in the text would show that the
// wrong version was printed. Version 2 comes to 2 x 5000 = 10 000 net and 12 700 with VAT, the
// amount spelled in words.
TEST_F(Szamla3Layout, PrintedCopyCountsEveryVersion) {
    invoice3({.type = "EBN", .number = "V000001", .active = "N"},
             {{.article = "A002", .quantity = 9, .netPrice = 999, .name = "Fúrógép 750 W"}});
    invoice3({.type = "EBN", .number = "V000001", .version = 2},
             {{.article = "A001", .quantity = 2, .netPrice = 5000, .name = "Csavarhúzó készlet"}});
    Tqrszamla3& l = layout3("EBN", "V000001");
    const std::string text = squeezed(printToPdf(l, "sz3v000001"));
    EXPECT_NE(text.find("Csavarhúzó készlet"), std::string::npos) << text;
    EXPECT_EQ(text.find("Fúrógép"), std::string::npos) << text;
    EXPECT_NE(text.find("Áru érték összesen:"), std::string::npos) << text;
    EXPECT_NE(text.find("tizenkettőezer-hétszáz forint"), std::string::npos) << text;
    // One count for each stored version: both stand alike, though only the lines of version 2 were
    // printed.
    EXPECT_EQ(printCounts("EBN", "V000001"), (std::vector<int>{2, 2}));
    l.IsPreview = true;
    exportedText(l, "sz3preview");
    // The preview goes through an export as well, yet the counts stay where the printed copy left
    // them.
    EXPECT_EQ(printCounts("EBN", "V000001"), (std::vector<int>{2, 2}));
}

TEST_F(Szamla3Layout, TotalsWorkedExamples) {
    // The advance invoice must exist with its totals before the final invoices are prepared: it is
    // the source of the 1 000 net and 270 VAT inside the 1 270 they deduct.
    invoice3({.type = "EBE", .number = "E000001"}, {{.quantity = 1, .netPrice = 1000}});
    test::setAdvanceTotals(td, "EBE", "E000001");
    // Gives the SCONTO field the name that heads the cash discount's row.
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) VALUES ('VNAGYKER', 990, "
        "'Skontó', 'SCONTO')");
    setCompany({{"KEREKITSOR", "I"}});
    // With MOZGASKOD and a known advance invoice the deduction lowers the VAT table too. The final
    // invoice of 2 x 1000 is 2 540 gross; less 1 270 it leaves 1 270 payable on a base of 1 000
    // and VAT of 270. With one piece nothing remains, so base, VAT and payable are 0 and the
    // invoice value row is left out.
    const Columns advance{{"ELOLEG", 1270.0}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", "E000001,"}};
    struct Case {
        const char* name;
        double quantity, price;
        Columns columns;
        const char* payable;
        // The end-items band's columns as printed, a line per row: an empty cell keeps its line.
        Strings endNames, endNets, endGrosses, bases, taxes;
    };
    // An amount paid elsewhere comes off the payable only: 1 270 - 270 = 1 000, while base and VAT
    // stay 1 000 and 270. The cash discount works alike: 2 % of 12 700 is 254, payable 12 446,
    // base still 10 000. The first case is already a multiple of 5 and needs no rounding row; the
    // second, 1 001.57 + 270.42 = 1 271.99, is paid as 1 270.
    const Case cases[] = {
        {"cash", 1, 1000, {{"FIZMOD", "1"}}, "1 270", {}, {}, {}, {"1 000"}, {"270"}},
        {"rounding row",
         1,
         1001.57,
         {{"FIZMOD", "1"}, {"KEREKNETTO", 2}},
         "1 270",
         {std::string(90, ' ') + "Kerekítés ", "Számla érték"},
         {"", "1 001.57"},
         {"-2.00", "1 271.99"},
         {"1 001.57"},
         {"270.42"}},
        {"final invoice",
         2,
         1000,
         advance,
         "1 270",
         {"Előlegként befizetve a E000001, számú előleg számlán.", "Számla érték"},
         {"", "1 000"},
         {"-1 270", "1 270"},
         {"1 000"},
         {"270"}},
        {"paid by the advance",
         1,
         1000,
         advance,
         "0",
         {"Előlegként befizetve a E000001, számú előleg számlán."},
         {},
         {"-1 270"},
         {"0"},
         {"0"}},
        {"paid elsewhere",
         1,
         1000,
         {{"ELOLEG", 270.0}, {"ELOLEGEK", "P000009,"}},
         "1 000",
         {"Már befizetve a P000009, számú bizonylaton.", "Számla érték"},
         {"-270", "1 000"},
         {"-270", "1 270"},
         {"1 000"},
         {"270"}},
        {"cash discount",
         10,
         1000,
         {{"SCONTO", 2.0}},
         "12 446",
         {"Skontó  -2 %", "Számla érték"},
         {"", "10 000"},
         {"-254", "12 700"},
         {"10 000"},
         {"2 700"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "W00000" + std::to_string(++n);
        invoice3({.type = "EBN", .number = number}, {{.quantity = c.quantity, .netPrice = c.price}},
                 c.columns);
        const report::PreparedReport pages = prepared("EBN", number);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.payable);
        EXPECT_EQ(textsOf(pages, "qrl_forgveg"), c.endNames);
        EXPECT_EQ(textsOf(pages, "qrl_forgvegnetto"), c.endNets);
        EXPECT_EQ(textsOf(pages, "qrl_forgvegbrutto"), c.endGrosses);
        EXPECT_EQ(textsOf(pages, "qrl_alap"), c.bases);
        EXPECT_EQ(textsOf(pages, "qrl_ado"), c.taxes);
    }
}

// The VAT table joins the handling cost to the goods of the same rate: the 27 % base is 3 + 101 =
// 104 and its VAT 1 + 27 = 28. With 18 % and 5 % the bases give 5 253 + 104 + 300 = 5 657 and the
// VAT 946 + 28 + 15 = 989, the same as the invoice value row.
TEST_F(Szamla3Layout, PrintedFiguresAddUp) {
    // Each line prints its net and VAT rounded as the store keeps them and their sum as gross:
    //   A001  5 252.8 -> 5 253, VAT 945.54 -> 946, gross 6 199
    //   A002  2.6 -> 3, VAT 0.81 -> 1, gross 4
    //   B001  299.7 -> 300, VAT 14.985 -> 15, gross 315
    // goods 5 556 + 962 = 6 518; the handling cost 101 + 27 = 128; the invoice value
    // 5 657 + 989 = 6 646, paid in cash to 5 forints: 6 645 with a rounding of -1.
    setCompany({{"KEREKITSOR", "I"}});
    struct Case {
        const char* storno;
        Strings nets, vats, grosses, totals;  // totals: net, VAT, gross of the goods
        Strings endNets, endVats, endGrosses, bases, taxes;
        const char* payable;
    };
    const Case cases[] = {
        {"N",
         {"5 253", "3", "300"},
         {"946", "1", "15"},
         {"6 199", "4", "315"},
         {"5 556", "962", "6 518"},
         {"", "101", "5 657"},
         {"", "27", "989"},
         {"-1", "128", "6 646"},
         {"5 253", "104", "300"},
         {"946", "28", "15"},
         "6 645"},
        // The storno prints every figure with the opposite sign.
        {"S",
         {"-5 253", "-3", "-300"},
         {"-946", "-1", "-15"},
         {"-6 199", "-4", "-315"},
         {"-5 556", "-962", "-6 518"},
         {"", "-101", "-5 657"},
         {"", "-27", "-989"},
         {"+1", "-128", "-6 646"},
         {"-5 253", "-104", "-300"},
         {"-946", "-28", "-15"},
         "-6 645"},
    };
    for (const Case& c : cases) {
        const std::string number = std::string("F00000") + c.storno;
        // This helper brings its own lines and does not go through invoice3, so VERSION has to be
        // passed here. The number ends in the storno mark, which keeps the two documents apart.
        decimalPricesInvoice({.type = "EBN", .number = number, .stornoMark = c.storno},
                             {{"VERSION", kStoredBy}, {"FIZMOD", "1"}});
        const report::PreparedReport pages = prepared("EBN", number);
        SCOPED_TRACE(number);
        EXPECT_EQ(textsOf(pages, "qre_netto"), c.nets);
        EXPECT_EQ(textsOf(pages, "qre_afa"), c.vats);
        EXPECT_EQ(textsOf(pages, "qre_brutto"), c.grosses);
        EXPECT_EQ((Strings{textOf(pages, "qre_sumnetto"), textOf(pages, "qre_sumafa"),
                           textOf(pages, "QRExpr11")}),
                  c.totals);
        EXPECT_EQ(textsOf(pages, "qrl_forgveg"), (Strings{std::string(90, ' ') + "Kerekítés ",
                                                          "Kezelési költség", "Számla érték"}));
        // The rounding row has a gross figure only, so its net and VAT cells are empty but keep
        // their place; without them the lists would no longer match the names above.
        EXPECT_EQ(textsOf(pages, "qrl_forgvegnetto"), c.endNets);
        EXPECT_EQ(textsOf(pages, "qrl_forgvegafa"), c.endVats);
        EXPECT_EQ(textsOf(pages, "qrl_forgvegbrutto"), c.endGrosses);
        // The order is that of the codes as text, 18, 27, 5, not by rate. The bases and taxes
        // below follow the same order.
        EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"18 %", "27 %", "5 %"}));
        EXPECT_EQ(textsOf(pages, "qrl_alap"), c.bases);
        EXPECT_EQ(textsOf(pages, "qrl_ado"), c.taxes);
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.payable);
        // The words carry the sign the payable prints with.
        EXPECT_EQ(textOf(pages, "qrl_szambetu"),
                  std::string(c.payable[0] == '-' ? "mínusz " : "") +
                      "hatezer-hatszáznegyvenöt forint");
    }
}

// A positive quantity on a credit document gives a negative payable: 4000 x 1.27 = 5 080, printed
// with a minus in figures and words.
TEST_F(Szamla3Layout, PayableSignsAndLargeAmounts) {
    invoice3({.type = "VBN", .number = "L000001"}, {{.quantity = 1, .netPrice = 4000}});
    report::PreparedReport pages = prepared("VBN", "L000001");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "-5 080");
    EXPECT_EQ(textOf(pages, "qrl_szambetu"), "mínusz ötezer-nyolcvan forint");

    invoice3({.type = "EBN", .number = "L000002"}, {{.quantity = 1, .netPrice = 400000000}});
    pages = prepared("EBN", "L000002");
    // 400 000 000 x 0.27 is 108 000 000. At nine digits the figure is expected without the spaces
    // that separate thousands in smaller amounts.
    EXPECT_EQ(textOf(pages, "qre_afa"), "108000000");
    EXPECT_EQ(textOf(pages, "qre_sumafa"), "108000000");

    invoice3({.type = "EBN", .number = "L000003"}, {{.quantity = 1, .netPrice = 2000000000}});
    // The gross is 2 540 000 000. The words give way to a message, still followed by the currency,
    // and prepare finishes as usual.
    EXPECT_EQ(textOf(prepared("EBN", "L000003"), "qrl_szambetu"),
              "Túl nagy szám! Nem tudom kiírni! forint");
}

// The advance of 1 270 is 1 000 net and 270 VAT at 27 %, which clears the 27 % row to 0 and leaves
// the 5 % row at 1 000 and 50. The payable equals what the table still shows, 1 000 + 50, so the
// advance must not come off a second time.
TEST_F(Szamla3Layout, NetModeAdvanceIsDeductedOnceFromItsRate) {
    invoice3({.type = "EBE", .number = "E000002"}, {{.quantity = 1, .netPrice = 1000}});
    test::setAdvanceTotals(td, "EBE", "E000002");
    invoice3(
        {.type = "EBN", .number = "N000001"},
        {{.article = "A001", .quantity = 1, .netPrice = 1000},
         {.article = "A002", .quantity = 1, .netPrice = 1000, .vatRate = 0.05}},
        {{"ELOLEG", 1270.0}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", "E000002,"}, {"ELOLEGMOD", "N"}});
    // The line was stored with the rate 0.05; its VAT code is set here so that the table lists it
    // under 5 % and not with the first line.
    exec("UPDATE FORGSOR SET AFAKULCS = '5' WHERE BIZONYLAT = 'N000001' AND TETELSOR = 20");
    const report::PreparedReport pages = prepared("EBN", "N000001");
    EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"27 %", "5 %"}));
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"0", "1 000"}));
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"0", "50"}));
    // 2 320 less the advance of 1 270: what the table shows.
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "1 050");
}

}  // namespace
}  // namespace zerib::printing
