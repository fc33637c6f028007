// The forint advance invoice layout: its copy marking, advance amount, VAT text and summary
// rules as tables, and the layout against the demo company: copies printed one after the
// other, a cancelled advance, cash rounding of the advance, the texts by the VAT mode, the
// summary switch, a draft number and the version in force.

#include <gtest/gtest.h>

#include "core/altprocwords.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "printing/eszamla.h"
#include "printing/szamla.h"
#include "printing/ui/qr_eszamla.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// The third argument is the gross advance, and the text splits it by the rate: 12700 / 1.27 gives
// the base 10 000 and leaves 2 700 as VAT. Both parts print as whole forints and still add up to
// the gross: 1000 / 1.05 is 952.38, printed as 952, with 48 as the VAT. The sign is put before the
// base and the VAT alike. With "N" or "F" nothing is split: the whole amount is the base, and the
// rate passed in does not appear.
TEST(EszamlaRules, AdvanceVatText) {
    struct Case {
        const char* afas;
        const char* sign;
        double advance;
        const char* code;
        double rate;
        const char* text;
    };
    const Case cases[] = {
        {"I", "", 12700, "27", 0.27, " alap: 10 000 kulcs:  27%  adó értéke: 2 700"},
        {"I", "-", 12700, "27", 0.27, " alap: -10 000 kulcs:  27%  adó értéke: -2 700"},
        {"I", "", 1000, "5", 0.05, " alap: 952 kulcs:  5%  adó értéke: 48"},
        {"N", "", 12702, "27", 0.27, " alap: 12 702 , mentes az ÁFA alól"},
        {"F", "-", 500, "27", 0.27, " alap: -500 , mentes az ÁFA alól"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdvanceVatText(c.afas, c.sign, c.advance, c.code, c.rate), c.text) << c.text;
}

TEST(EszamlaRules, CopyMarkFromTheSecondEarlierPrint) {
    struct Case {
        int stored, previous;
        bool marking, shown, copyMark;
        const char* caption;
    };
    // The caption follows the stored count, where 1 is the original, while the copy mark follows
    // the number of earlier prints and starts at two. The last row repeats the counts of the third
    // with marking switched off: the block and the mark both go, yet the caption is still worked
    // out.
    const Case cases[] = {{1, 0, true, true, false, "Eredeti példány:"},
                          {2, 1, true, true, false, "Példány:"},
                          {3, 2, true, true, true, "Példány:"},
                          {3, 2, false, false, false, "Példány:"}};
    for (const Case& c : cases) {
        const CopyBlock b = AdvanceCopyBlockOf(c.stored, c.previous, 1, c.marking);
        EXPECT_EQ(b.shown, c.shown) << c.stored;
        EXPECT_EQ(b.copyMark, c.copyMark) << c.stored;
        EXPECT_EQ(b.countCaption, c.caption) << c.stored;
        EXPECT_EQ(b.copiesLine, "A számla 1 példányban készült");
    }
}

// A column left empty (as every company has it: nothing writes it) counts as no column.
TEST(EszamlaRules, SummaryRowsByColumnOrEdition) {
    struct Case {
        bool hasColumn;
        const char* value;
        const char* edition;
        bool shown;
    };
    // A filled column wins over the edition: "I" shows the rows even for KRB, and "N" hides them
    // even for VINTOK. With the column empty or absent the edition decides, and of the editions
    // tried here KRB is the one that hides them.
    const Case cases[] = {
        {true, "I", "KRB", true},   {true, "N", "", false},       {true, "", "", true},
        {true, " ", "KRB", false},  {false, "", "KRB", false},    {false, "", "VINTOK", true},
        {true, "", "VINTOK", true}, {true, "N", "VINTOK", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowsAdvanceTotals(c.hasColumn, c.value, c.edition), c.shown)
            << c.hasColumn << " '" << c.value << "' " << c.edition;
}

class EszamlaLayout : public test::SzamlaFixture {
  protected:
    // The demo company's row as it is: VANESZLAASUM and KOD left empty.
    EszamlaLayout() { td.PrintCopies = true; }
    // An advance invoice of one line of 10 000 at 27 %.
    void advance(const test::DocHeader& header, Columns columns = {}) {
        // try_emplace leaves a key the caller already passed alone, so these are defaults that a
        // test can override one by one. The gross matches the single line, 10 000 * 1.27 = 12 700;
        // a test that changes BRUTTO alone makes the header differ from the line on purpose.
        columns.try_emplace("AFAS", "I");
        columns.try_emplace("BRUTTO", 12700.0);
        invoice(header, {{.article = "A001", .quantity = 1, .netPrice = 10000}}, columns);
    }
    // Sets only the document's key. PreviousPrintCount and IsPreview keep whatever the registry's
    // layout holds, so a test that depends on them has to set them itself.
    Tqreszamla& layout(const std::string& number) {
        Tqreszamla& l = registry.get<Tqreszamla>();
        l.DocTypeCode = "EBE";
        l.DocNumber = number;
        return l;
    }
};

TEST_F(EszamlaLayout, CopyMarkingOverThreePrints) {
    advance({.type = "EBE", .number = "E000001"});
    Tqreszamla& l = layout("E000001");
    const Strings captions[] = {{"Eredeti példány:"}, {"Példány:"}, {"Példány:"}};
    const std::string counts[] = {"1", "2", "3"};
    for (int print = 0; print < 3; ++print) {
        SCOPED_TRACE(print);
        // The stored count starts at 1 before anything is printed, so the earlier prints are the
        // count less one: 0, 1 and 2 over the three rounds. The third round is the first with two
        // earlier prints and so the first to carry the copy mark.
        l.PreviousPrintCount = printCounts("EBE", "E000001").front() - 1;
        const report::PreparedReport pages = l.prepare();
        EXPECT_EQ(textsOf(pages, "qrl_peldany"), captions[print]);
        EXPECT_EQ(textOf(pages, "qrdb_nyomtpeld"), counts[print]);
        EXPECT_EQ(textOf(pages, "qrl_printpld"), "1");
        EXPECT_EQ(textOf(pages, "qrl_masolat"), print == 2 ? "MÁSOLAT" : "");
        // prepare() leaves the counter as it is, so the test raises it by hand to stand for a
        // finished print; without this each round would see the count 1.
        RaisePrintCounter(td, "EBE", "E000001");
    }
}

TEST_F(EszamlaLayout, StornoPrintsNegativeWithRefundSentence) {
    // The line is stored positive and the header's gross already negative (12 500 * 1.27 = 15
    // 875). Both must come out with exactly one minus, so the layout may neither drop the header's
    // sign nor add a second one.
    invoice({.type = "EBE", .number = "E000002", .stornoMark = "S", .baseNumber = "E000001"},
            {{.article = "A001", .quantity = 1, .netPrice = 12500}},
            {{"AFAS", "I"}, {"BRUTTO", -15875.0}});
    const report::PreparedReport pages = layout("E000002").prepare();
    EXPECT_EQ(textOf(pages, "qrl_storno"), "STORNÓ");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "E000001");
    EXPECT_EQ(textOf(pages, "qre_netto"), "-12 500");
    EXPECT_EQ(textOf(pages, "qre_brutto"), "-15 875");
    EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "-12 500");
    EXPECT_EQ(textOf(pages, "qrl_sumbrutto"), "-15 875");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "-15 875");
    EXPECT_EQ(textOf(pages, "qrl_eloleg"), "-15 875");
    const Strings memo = textsOf(pages, "QRMemo1");
    EXPECT_NE(std::find(memo.begin(), memo.end(), kAdvanceRefundText), memo.end());
}

TEST_F(EszamlaLayout, CashAdvanceRoundedToFive) {
    // 12 702 lies two above 12 700 and three below 12 705, so it rounds down to 12 700. The VAT
    // line must be split from the rounded amount: 12 702 / 1.27 would print a base of 10 002
    // instead of 10 000.
    advance({.type = "EBE", .number = "E000001"}, {{"FIZMOD", "1"}, {"BRUTTO", 12702.0}});
    const report::PreparedReport pages = layout("E000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_eloleg"), "12 700");
    EXPECT_EQ(textOf(pages, "qrl_elolegbetu"), core::AmountToWords(0, 12700) + " forint");
    EXPECT_EQ(textOf(pages, "qrl_afaszoveg"), " alap: 10 000 kulcs:  27%  adó értéke: 2 700");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "12 700");
}

TEST_F(EszamlaLayout, TextsByVatMode) {
    // No FIZMOD is given here, and the same 12 702 prints unrounded. The "F" advance is told apart
    // by the reverse charge wording in the memo, which can hold other lines too, so the test
    // searches it for the line.
    advance({.type = "EBE", .number = "E000001"}, {{"AFAS", "N"}, {"BRUTTO", 12702.0}});
    advance({.type = "EBE", .number = "E000002"}, {{"AFAS", "F"}});
    EXPECT_EQ(textOf(layout("E000001").prepare(), "qrl_afaszoveg"),
              " alap: 12 702 , mentes az ÁFA alól");
    const Strings memo = textsOf(layout("E000002").prepare(), "QRMemo1");
    EXPECT_NE(std::find(memo.begin(), memo.end(), ReverseChargeLines()[1]), memo.end());
}

TEST_F(EszamlaLayout, SummaryRowsFollowTheCompanySwitch) {
    advance({.type = "EBE", .number = "E000001"});
    const report::PreparedReport demo = layout("E000001").prepare();
    EXPECT_EQ(textOf(demo, "qrl_sumnetto"), "10 000");
    EXPECT_EQ(textOf(demo, "qrl_sumafa"), "2 700");
    EXPECT_EQ(textOf(demo, "qrl_fizetendo"), "12 700");
    EXPECT_EQ(textOf(demo, "qrl_szambetu"), "tizenkettőezer-hétszáz forint");
    EXPECT_EQ(textOf(demo, "qrl_eloleg"), "12 700");
    EXPECT_EQ(textOf(demo, "qrl_elolegbetu"), "tizenkettőezer-hétszáz forint");
    EXPECT_EQ(textOf(demo, "qrl_afaszoveg"), " alap: 10 000 kulcs:  27%  adó értéke: 2 700");

    setCompany({{"VANESZLAASUM", "N"}});
    EXPECT_EQ(textOf(layout("E000001").prepare(), "qrl_fizetendo"), "");
    // An empty value takes the "N" back out of the column, so the company's KOD decides again, and
    // KRB hides the rows. The "I" set afterwards brings them back.
    setCompany({{"KOD", "KRB"}, {"VANESZLAASUM", db::Value()}});
    const report::PreparedReport hidden = layout("E000001").prepare();
    EXPECT_EQ(textOf(hidden, "qrl_fizetendo"), "");
    EXPECT_EQ(textOf(hidden, "qrl_sumnetto"), "");
    setCompany({{"VANESZLAASUM", "I"}});
    const report::PreparedReport shown = layout("E000001").prepare();
    EXPECT_EQ(textOf(shown, "qrl_sumnetto"), "10 000");
    EXPECT_EQ(textOf(shown, "qrl_fizetendo"), "12 700");
}

TEST_F(EszamlaLayout, DraftNumberAndVersionInForce) {
    // The two versions share a number but not an article, so the printed article code tells which
    // was read: only A002 may appear, and the net sum is its 2 * 100, with nothing of version 1's
    // 10 000 added.
    advance({.type = "EBE", .number = "TR00001", .active = "N"});
    invoice({.type = "EBE", .number = "TR00001", .version = 2},
            {{.article = "A002", .quantity = 2, .netPrice = 100}}, {{"AFAS", "I"}});
    const report::PreparedReport pages = layout("TR00001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_nemvegleges"), "NEM VÉGLEGES BIZONYLAT !");
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A002"}));
    EXPECT_EQ(textOf(pages, "qrl_sumnetto"), "200");
}

TEST_F(EszamlaLayout, PrintedCopyCountsEveryVersionAndPreviewNone) {
    advance({.type = "EBE", .number = "E000001", .active = "N"});
    advance({.type = "EBE", .number = "E000001", .version = 2});
    Tqreszamla& l = layout("E000001");
    const std::string text = test::squeezed(printToPdf(l, "eszamla"));
    EXPECT_NE(text.find("ELŐLEG SZÁMLA"), std::string::npos) << text;
    EXPECT_NE(text.find("12 700"), std::string::npos) << text;
    // The counter belongs to the document number, not to a version: one print raises the inactive
    // version 1 along with version 2, each from 1 to 2. The preview below must leave both at 2.
    EXPECT_EQ(printCounts("EBE", "E000001"), (std::vector<int>{2, 2}));
    l.IsPreview = true;
    l.prepare();
    EXPECT_EQ(printCounts("EBE", "E000001"), (std::vector<int>{2, 2}));
    // The cast checks that the registry gives this layout under its class name as text, the way a
    // caller without the type at hand looks it up.
    EXPECT_NE(dynamic_cast<Tqreszamla*>(registry.layout("Tqreszamla")), nullptr);
}

}  // namespace
}  // namespace zerib::printing
