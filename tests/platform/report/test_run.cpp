// The page model of runs: which bands print, in what order, where, and with what text.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/report/datasource.h"
#include "platform/report/errors.h"
#include "platform/report/report.h"
#include "platform/report/textlayout.h"
#include "platform/text/numberformat.h"
#include "reporttest.h"

namespace zerib::report {
namespace {

using test::readingOrder;
using test::textsOf;
using Strings = std::vector<std::string>;

// These tests look at the page model only and write no files, so unlike the other fixtures this
// one has no directory.
class ReportRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::ensureApplication();
        text::setNumberFormat({'.', ' '});
    }
};

// Rows of (GROUP, SUB, NAME, AMOUNT).
RowSet groupRows() {
    // The order is chosen for its breaks. A comes back after B, and SUB stays "y" from a3 to a4
    // while GROUP changes twice, so the inner group must start again because the outer one did.
    // The amounts add up to 43.
    RowSet rows({"GROUP", "SUB", "NAME", "AMOUNT"}, "q_rows");
    rows.addRow({"A", "x", "a1", 10});
    rows.addRow({"A", "x", "a2", 20});
    rows.addRow({"A", "y", "a3", 1});
    rows.addRow({"B", "y", "b1", 5});
    rows.addRow({"A", "y", "a4", 7.0});
    return rows;
}

// One text per band, so the reading order of the page is the order of the bands.
ExpressionField& tag(Band& band, const std::string& name, const std::string& expression) {
    // The text sits at the top left of its band, and the returned reference lets the caller set
    // further options such as resetAfterPrint.
    return band.addExpression(name, {0, 0, 400, 18}, expression);
}

TEST_F(ReportRunTest, GroupsBreakOnEveryChangeAndTotalTheirOwnRows) {
    RowSet rows = groupRows();
    Report r;
    r.setDataSource(&rows);
    GroupBand& outer = r.addGroup("outer", "q_rows.GROUP", 20);
    tag(outer, "oh", "'GH ' + GROUP");
    // The outer footer adds over its inner groups: 10 + 20 + 1 = 31 for the first A, although the
    // inner footers have printed 30 and 1 by then.
    tag(outer.addFooter("outerFoot", 20), "of", "'GF ' + NAME + ' ' + SUM(AMOUNT)")
        .resetAfterPrint = true;
    // Added after the outer group and therefore nested in it: its header prints below the outer
    // header and its footer above the outer footer.
    GroupBand& inner = r.addGroup("inner", "SUB", 20);
    tag(inner, "ih", "'gh ' + SUB");
    tag(inner.addFooter("innerFoot", 20), "if", "'gf ' + SUB + ' ' + Sum(AMOUNT)").resetAfterPrint =
        true;
    tag(r.addBand(BandType::Detail, "detail", 20), "d", "'D ' + NAME");
    // No reset here, and the resets of the footers do not touch it. This expression keeps its own
    // total and reaches 43 over 5 rows.
    tag(r.addBand(BandType::Summary, "summary", 20), "s", "'S ' + SUM(AMOUNT) + ' ' + COUNT");

    PreparedReport pages = r.prepare();
    ASSERT_EQ(pages.pages.size(), 1u);
    // A value that comes back later (A after B) opens a new group; footers show the last row
    // of the group that ends.
    EXPECT_EQ(readingOrder(pages.pages[0]),
              (Strings{"GH A",   "gh x",     "D a1", "D a2",   "gf x 30", "gh y",   "D a3",
                       "gf y 1", "GF a3 31", "GH B", "gh y",   "D b1",    "gf y 5", "GF b1 5",
                       "GH A",   "gh y",     "D a4", "gf y 7", "GF a4 7", "S 43 5"}));

    // A second run (another copy) totals from zero.
    EXPECT_EQ(textsOf(r.prepare(), "s"), Strings{"S 43 5"});
}

TEST_F(ReportRunTest, ChildBandsFollowTheirParentOnly) {
    struct Case {
        const char* name;
        bool parentEnabled;
        double parentHeight;
        bool parentPrints;
        bool childEnabled;
        bool childPrints;
        Strings printed;
        // How often the parent's beforePrint ran. It separates a band that was asked and refused
        // (1) from one that was skipped without being asked (0).
        int parentEvents;
    };
    // The heights 0 and 1 behave differently. At 0 the parent is skipped together with its
    // children and its event. At 1 the event runs and the children print, but the parent's own
    // label does not.
    const Case cases[] = {
        {"all print", true, 20, true, true, true, {"P", "C", "G"}, 1},
        {"parent refused", true, 20, false, true, true, {}, 1},
        {"parent disabled", false, 20, true, true, true, {}, 0},
        {"parent of height 0", true, 0, true, true, true, {}, 0},
        {"parent of height 1 runs its events, shows nothing",
         true,
         1,
         true,
         true,
         true,
         {"C", "G"},
         1},
        {"child refused", true, 20, true, true, false, {"P"}, 1},
        {"child disabled", true, 20, true, false, true, {"P"}, 1},
    };
    for (const auto& c : cases) {
        Report r;
        Band& parent = r.addBand(BandType::Summary, "parent", c.parentHeight);
        parent.addLabel("p", {0, 0, 100, 18}, "P");
        parent.enabled = c.parentEnabled;
        int parentEvents = 0;
        // The event decides by setting its second argument; false drops this band and the children
        // under it.
        parent.beforePrint = [&](Band&, bool& print) {
            ++parentEvents;
            print = c.parentPrints;
        };
        Band& child = parent.addChild("child", 20);
        child.addLabel("c", {0, 0, 100, 18}, "C");
        child.enabled = c.childEnabled;
        child.beforePrint = [&](Band&, bool& print) { print = c.childPrints; };
        // A child of the child, with no handler of its own. Its text shows whether a refusal one
        // level up reaches down here.
        child.addChild("grandchild", 20).addLabel("g", {0, 0, 100, 18}, "G");

        PreparedReport pages = r.prepare();
        // A page exists even when no band printed, so at(0) is valid for the cases that expect no
        // text.
        EXPECT_EQ(readingOrder(pages.pages.at(0)), c.printed) << c.name;
        EXPECT_EQ(parentEvents, c.parentEvents) << c.name;
    }
}

TEST_F(ReportRunTest, PrintEventsRunInCreationOrderAndTotalsComeFromThePrintedText) {
    RowSet rows({"AMOUNT"});
    // 0.125 is exact in binary and prints as 0.13 with two decimals, so the printed figures and
    // the values add up differently.
    for (double v : {0.125, 0.125, 150.0}) rows.addRow({v});
    Report r;
    r.setDataSource(&rows);
    Band& detail = r.addBand(BandType::Detail, "detail", 20);
    DataField& amount = detail.addDataField("amount", {0, 0, 100, 18}, "AMOUNT");
    amount.mask = "0.00";
    // Created after the amount, so its caption can still be set by the amount's event when the
    // same row prints.
    Label& note = detail.addLabel("note", {120, 0, 100, 18}, "");
    Label& hidden = detail.addLabel("hidden", {240, 0, 100, 18}, "never");
    // An invisible element prints nothing, and its event does not run either.
    hidden.visible = false;
    int hiddenEvents = 0;
    hidden.onPrint = [&](TextElement&, std::string&) { ++hiddenEvents; };

    double printedTotal = 0;
    Strings received;
    // Receives the text already formatted with the mask and may replace it. What it leaves in the
    // argument is what goes on the page.
    amount.onPrint = [&](TextElement& e, std::string& text) {
        received.push_back(text);
        // Reads the printed text, not the field, so the total is built from 0.13 and not from
        // 0.125.
        double v = std::stod(text);
        printedTotal += v;
        // A later element of the same band takes what this one decides.
        note.caption = v > 100 ? "nagy" : "kicsi";
        // Set for each row in turn. The page items keep the font they were printed with, so the
        // third row being bold does not change the first two.
        e.font().bold = v > 100;
        text = "* " + text;
    };
    Band& summary = r.addBand(BandType::Summary, "summary", 20);
    Label& total = summary.addLabel("total", {0, 0, 100, 18}, "");
    ExpressionField& sum = summary.addExpression("sum", {120, 0, 100, 18}, "Sum(AMOUNT)");
    sum.mask = "0.00";
    // Runs after the last detail row and before the labels of this band print, so the total is
    // complete and the caption is still in time.
    summary.beforePrint = [&](Band&, bool&) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", printedTotal);
        total.caption = buf;
    };

    PreparedReport pages = r.prepare();
    EXPECT_EQ(received, (Strings{"0.13", "0.13", "150.00"}));
    EXPECT_EQ(textsOf(pages, "amount"), (Strings{"* 0.13", "* 0.13", "* 150.00"}));
    EXPECT_EQ(textsOf(pages, "note"), (Strings{"kicsi", "kicsi", "nagy"}));
    EXPECT_EQ(textsOf(pages, "hidden"), Strings{});
    EXPECT_EQ(hiddenEvents, 0);
    // The printed figures add up to more than the values do.
    EXPECT_EQ(textsOf(pages, "total"), Strings{"150.26"});
    // From the same rows: 0.125 + 0.125 + 150 = 150.25 from the values, against 0.13 + 0.13 + 150
    // = 150.26 from the printed text.
    EXPECT_EQ(textsOf(pages, "sum"), Strings{"150.25"});
    auto fonts = pages.pages[0].textsOf("amount");
    EXPECT_FALSE(fonts[0]->font.bold);
    EXPECT_TRUE(fonts[2]->font.bold);
}

// A page with a header ("Oldal: n"), a footer, and a detail of one stretching memo.
struct MemoReport {
    Report r;
    // Points to an element inside r, so it is valid only as long as this object, and a copy would
    // still point into the original.
    Memo* memo;
    explicit MemoReport(int lines) {
        // Millimetres, while band heights and boxes are in layout units; the tests convert with
        // fromMm before they add the two.
        r.page.topMargin = r.page.bottomMargin = 10;
        Band& header = r.addBand(BandType::PageHeader, "header", 30);
        header.addSystemData("page", {0, 0, 200, 18}, SystemData::Kind::PageNumber).prefix =
            "Oldal: ";
        r.addBand(BandType::PageFooter, "footer", 25).addLabel("foot", {0, 0, 200, 18}, "lábléc");
        Band& detail = r.addBand(BandType::Detail, "detail", 20);
        memo = &detail.addMemo("memo", {10, 0, 300, 18});
        // Lets the band grow beyond its 20 units, and go on over a page break if it has to.
        memo->stretch = true;
        for (int i = 1; i <= lines; ++i) memo->add("sor " + std::to_string(i));
        r.addBand(BandType::Summary, "summary", 20).addLabel("end", {0, 0, 200, 18}, "vége");
    }
};

TEST_F(ReportRunTest, StretchingMemoPushesTheBandsAfterIt) {
    MemoReport m(10);
    PreparedReport pages = m.r.prepare();
    ASSERT_EQ(pages.pages.size(), 1u);
    auto lines = pages.pages[0].textsOf("memo");
    ASSERT_EQ(lines.size(), 10u);
    const TextItem* end = pages.pages[0].textOf("end");
    ASSERT_NE(end, nullptr);
    // The summary begins where the last line ends, not at the band's designed height of 20.
    EXPECT_NEAR(end->box.top, lines.back()->box.bottom(), 0.01);
    // The tenth line lies nine line heights below the first, so the summary must be more than 9 *
    // 15 = 135 units down. Bands of fixed height would fail here.
    EXPECT_GT(end->box.top, lines.front()->box.top + 9 * 15);
}

TEST_F(ReportRunTest, MultiLineLabelsBreakAtTheirLineBreaks) {
    struct Case {
        const char* caption;
        Strings lines;
    };
    // A break at the very end adds no line, two breaks in a row leave an empty one that is kept as
    // an item, and an empty caption gives no item at all.
    const Case cases[] = {
        {"alap\r\nkulcs\r\nadó", {"alap", "kulcs", "adó"}},
        {"egy\r\nkettő\r\n", {"egy", "kettő"}},
        {"egy\n\nhárom", {"egy", "", "három"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Report r;
        Band& summary = r.addBand(BandType::Summary, "summary", 20);
        summary.addLabel("l", {0, 0, 200, 18}, c.caption).stretch = true;
        summary.addChild("after", 20).addLabel("after", {0, 0, 100, 18}, "után");
        PreparedReport pages = r.prepare();
        EXPECT_EQ(textsOf(pages, "l"), c.lines) << c.caption;
        // An empty caption leaves no item to measure, and the height is not needed then.
        double lineHeight = c.lines.empty() ? 0 : pages.pages[0].textOf("l")->box.height;
        // The band never gets lower than its designed 20 units: one short line leaves it at 20,
        // while several take their number times the line height if that is more.
        double grown = std::max(20.0, double(c.lines.size()) * lineHeight);
        // The child band starts right under the grown label, below the top margin of 10 mm.
        EXPECT_NEAR(pages.pages[0].textOf("after")->box.top, fromMm(10) + grown, 0.01) << c.caption;
    }
}

TEST_F(ReportRunTest, StretchingMemoGoesOnOnTheNextPages) {
    MemoReport m(150);
    PreparedReport pages = m.r.prepare();
    ASSERT_GE(pages.pages.size(), 3u);
    Strings all = textsOf(pages, "memo");
    ASSERT_EQ(all.size(), 150u);
    // Checked one by one, so a line lost, doubled or swapped at a page break is found with its
    // number.
    for (int i = 0; i < 150; ++i) EXPECT_EQ(all[std::size_t(i)], "sor " + std::to_string(i + 1));

    // The space left for the memo: under the top margin and the header of 30, above the bottom
    // margin and the footer of 25.
    const double bodyTop = fromMm(10) + 30;
    const double bodyBottom = m.r.page.height() - fromMm(10) - 25;
    for (std::size_t p = 0; p < pages.pages.size(); ++p) {
        const PreparedPage& page = pages.pages[p];
        EXPECT_EQ(page.textOf("page")->text, "Oldal: " + std::to_string(p + 1));
        EXPECT_NE(page.textOf("foot"), nullptr) << "page " << p + 1;
        auto lines = page.textsOf("memo");
        // The memo may end before the last page does, which leaves a page that holds only the
        // summary.
        if (lines.empty()) continue;
        EXPECT_LE(lines.back()->box.bottom(), bodyBottom + 0.01) << "page " << p + 1;
        // On later pages the memo must go on directly under the header, without a gap.
        if (p > 0) {
            EXPECT_NEAR(lines.front()->box.top, bodyTop, 0.01) << "page " << p + 1;
        }
    }
    EXPECT_NE(pages.pages.back().textOf("end"), nullptr);
}

TEST_F(ReportRunTest, PageHeaderAndFooterOptions) {
    struct Case {
        bool firstPageHeader, lastPageFooter;
        Strings headers, footers;
    };
    // The numbers count pages, not headers: without a header on the first page, the first one
    // printed reads 2.
    const Case cases[] = {
        {true, true, {"H 1", "H 2", "H 3"}, {"F 1", "F 2", "F 3"}},
        {false, false, {"H 2", "H 3"}, {"F 1", "F 2"}},
    };
    for (const auto& c : cases) {
        RowSet rows({"N"});
        for (int i = 0; i < 3; ++i) rows.addRow({i});
        Report r;
        r.setDataSource(&rows);
        r.options.firstPageHeader = c.firstPageHeader;
        r.options.lastPageFooter = c.lastPageFooter;
        r.addBand(BandType::PageHeader, "header", 20)
            .addSystemData("h", {0, 0, 100, 18}, SystemData::Kind::PageNumber)
            .prefix = "H ";
        r.addBand(BandType::PageFooter, "footer", 20)
            .addSystemData("f", {0, 0, 100, 18}, SystemData::Kind::PageNumber)
            .prefix = "F ";
        // Each of the three rows takes a page of its own. The first one does not push out an empty
        // page before it, hence 3 pages and not 4.
        r.addBand(BandType::Detail, "detail", 20).forceNewPage = true;
        PreparedReport pages = r.prepare();
        EXPECT_EQ(pages.pages.size(), 3u);
        EXPECT_EQ(textsOf(pages, "h"), c.headers);
        EXPECT_EQ(textsOf(pages, "f"), c.footers);
    }
}

TEST_F(ReportRunTest, EmptyRowsPrintTheFrameOnlyWhenAsked) {
    for (bool printIfEmpty : {true, false}) {
        RowSet rows({"NAME"});
        Report r;
        r.setDataSource(&rows);
        r.options.printIfEmpty = printIfEmpty;
        int runs = 0;
        // The report's own event runs once even if the run then finds nothing to print.
        r.beforePrint = [&](Report&) { ++runs; };
        r.addBand(BandType::PageHeader, "header", 20).addLabel("title", {0, 0, 100, 18}, "Lista");
        r.addBand(BandType::Detail, "detail", 20).addDataField("name", {0, 0, 100, 18}, "NAME");
        // Counts detail rows, so it prints 0 when there are none and the frame is still wanted.
        ExpressionField& count =
            r.addBand(BandType::Summary, "summary", 20)
                .addExpression("count", {0, 0, 100, 18}, "'Összes tétel: ' + Count");
        (void)count;
        PreparedReport pages = r.prepare();
        EXPECT_EQ(runs, 1);
        if (printIfEmpty) {
            ASSERT_EQ(pages.pages.size(), 1u);
            EXPECT_EQ(readingOrder(pages.pages[0]), (Strings{"Lista", "Összes tétel: 0"}));
        } else {
            // No page at all, which is different from one empty page.
            EXPECT_TRUE(pages.pages.empty());
        }
    }
}

TEST_F(ReportRunTest, LabelsFillThePageColumnsInTurn) {
    RowSet rows({"NEV"});
    // Three columns of ten labels fill the first page with 30 and leave 5 for the second.
    for (int i = 1; i <= 35; ++i) rows.addRow({"cimke " + std::to_string(i)});
    Report r;
    r.setDataSource(&rows);
    r.page.topMargin = r.page.bottomMargin = 0;
    r.page.columns = 3;
    Band& label = r.addBand(BandType::Detail, "label", 0);
    // Taken only after the margins are set, because the usable height depends on them. A tenth of
    // it gives ten labels to a column.
    label.height = std::round(r.page.usableHeight() / 10);
    label.addDataField("nev", {0, 0, 150, 18}, "NEV");
    r.addBand(BandType::Summary, "summary", 20).addLabel("end", {0, 0, 100, 18}, "vége");

    PreparedReport pages = r.prepare();
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(pages.pages[0].textsOf("nev").size(), 30u);
    EXPECT_EQ(pages.pages[1].textsOf("nev").size(), 5u);
    const double column = r.page.columnWidth();
    for (int i = 0; i < 30; ++i) {
        const TextItem* t = nullptr;
        // Looks the label up by its text, so the test does not depend on the order in which the
        // items are stored.
        for (const auto* item : pages.pages[0].textsOf("nev"))
            if (item->text == "cimke " + std::to_string(i + 1)) t = item;
        ASSERT_NE(t, nullptr) << i;
        // The columns fill from top to bottom and then from left to right. Label 13 has i = 12, so
        // it stands in column 12 / 10 = 1 and row 12 % 10 = 2, both counted from 0.
        EXPECT_NEAR(t->box.left, fromMm(10) + (i / 10) * column, 0.01) << i;
        EXPECT_NEAR(t->box.top, (i % 10) * label.height, 0.01) << i;
    }
    // The summary spans the page again, under the labels.
    const TextItem* end = pages.pages[1].textOf("end");
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->box.left, fromMm(10), 0.01);
    // Five labels stand in the first column of the second page, so the summary starts five label
    // heights down.
    EXPECT_NEAR(end->box.top, 5 * label.height, 0.01);
}

// Sub-detail rows of the master's current KOD.
class LinesOf : public RowSet {
  public:
    // Keeps a reference to the master and reads its current row later, so the master has to live
    // at least as long as this set.
    LinesOf(RowSet& master) : RowSet({"KOD", "SOR"}), master_(master) {}
    // Rewinding is the moment of selection: the set is emptied and filled again with the lines
    // whose KOD equals the one on the master's current row. A master without lines leaves it
    // empty.
    void first() override {
        RowSet::clear();
        for (all_.first(); !all_.eof(); all_.next())
            if (all_.value("KOD") == master_.value("KOD"))
                addRow({all_.value("KOD"), all_.value("SOR")});
        // Puts the cursor on the first of the lines just copied. The call is qualified because the
        // plain name would start this method again.
        RowSet::first();
    }
    // The lines of all masters, filled by the test. It is a separate set with its own cursor, so
    // walking through it does not move this one.
    RowSet all_{{"KOD", "SOR"}};

  private:
    RowSet& master_;
};

TEST_F(ReportRunTest, RefusedRowsAreNeitherNumberedNorCountedNorDetailed) {
    RowSet rows({"KOD", "KAMAT"});
    for (auto [kod, kamat] : {std::pair{"k1", 5.0}, {"k2", 0.0}, {"k3", 7.0}})
        rows.addRow({kod, kamat});
    LinesOf lines(rows);
    for (auto [kod, sor] :
         {std::pair{"k1", "k1/1"}, {"k2", "k2/1"}, {"k3", "k3/1"}, {"k3", "k3/2"}})
        lines.all_.addRow({kod, sor});

    Report r;
    r.setDataSource(&rows);
    Band& detail = r.addBand(BandType::Detail, "detail", 20);
    detail.addSystemData("no", {0, 0, 30, 18}, SystemData::Kind::DetailNumber);
    detail.addDataField("kod", {40, 0, 60, 18}, "KOD");
    // Reads the row the run stands on. k2 has a KAMAT of 0 and is refused, so its line k2/1 must
    // not appear either.
    detail.beforePrint = [&](Band&, bool& print) { print = rows.value("KAMAT").asDouble() != 0; };
    r.addSubDetail("lines", lines, 20).addDataField("sor", {60, 0, 100, 18}, "SOR");
    Band& summary = r.addBand(BandType::Summary, "summary", 20);
    // Counts 2 of the 3 rows, just as the detail number goes from 1 for k1 to 2 for k3 without a
    // gap.
    summary.addExpression("count", {0, 0, 100, 18}, "Count");
    summary.addExpression("sum", {120, 0, 100, 18}, "Sum(KAMAT)");

    PreparedReport pages = r.prepare();
    EXPECT_EQ(readingOrder(pages.pages[0]),
              (Strings{"1", "k1", "k1/1", "2", "k3", "k3/1", "k3/2", "2", "12"}));
}

TEST_F(ReportRunTest, HiddenDetailRowsStillAddUpInTheirGroups) {
    RowSet rows = groupRows();
    Report r;
    r.setDataSource(&rows);
    // A header of height 0 shows nothing itself, yet the group still breaks and prints its footer.
    GroupBand& group = r.addGroup("group", "GROUP", 0);
    tag(group.addFooter("foot", 20), "sum", "GROUP + ' ' + Sum(AMOUNT)").resetAfterPrint = true;
    // Unlike a row refused in beforePrint, a row of a disabled band still counts in the totals: 10
    // + 20 + 1 = 31 for the first A, then 5 and 7.
    r.addBand(BandType::Detail, "detail", 20).enabled = false;
    EXPECT_EQ(textsOf(r.prepare(), "sum"), (Strings{"A 31", "B 5", "A 7"}));
}

TEST_F(ReportRunTest, GroupsCanStartOnNewPages) {
    RowSet rows = groupRows();
    Report r;
    r.setDataSource(&rows);
    r.addBand(BandType::PageHeader, "header", 20).addLabel("h", {0, 0, 100, 18}, "fej");
    GroupBand& group = r.addGroup("group", "GROUP", 20);
    // The first group stays on the first page, so three groups give three pages and none of them
    // is empty.
    group.forceNewPage = true;
    tag(group, "g", "GROUP");
    tag(r.addBand(BandType::Detail, "detail", 20), "d", "NAME");
    PreparedReport pages = r.prepare();
    ASSERT_EQ(pages.pages.size(), 3u);
    EXPECT_EQ(readingOrder(pages.pages[0]), (Strings{"fej", "A", "a1", "a2", "a3"}));
    EXPECT_EQ(readingOrder(pages.pages[1]), (Strings{"fej", "B", "b1"}));
    EXPECT_EQ(readingOrder(pages.pages[2]), (Strings{"fej", "A", "a4"}));
}

TEST_F(ReportRunTest, MissingFieldsAndCellsWithoutWidthPrintNothing) {
    RowSet rows({"NAME"});
    rows.addRow({"x"});
    Report r;
    r.setDataSource(&rows);
    Band& detail = r.addBand(BandType::Detail, "detail", 20);
    // A data field that the rows do not have prints as nothing and does not stop the run.
    detail.addDataField("missing", {0, 0, 100, 18}, "NINCS");
    // Written in lower case on purpose: field names are matched without regard to case.
    detail.addDataField("name", {120, 0, 100, 18}, "name");
    Label& noWidth = detail.addLabel("nowidth", {240, 0, 90, 18}, "rejtett");
    noWidth.box.width = 0;
    PreparedReport pages = r.prepare();
    EXPECT_EQ(readingOrder(pages.pages[0]), Strings{"x"});

    // In an expression the same unknown name is an error. It shows when the report is prepared,
    // not when the expression is added.
    detail.addExpression("expr", {240, 0, 100, 18}, "NINCS * 2");
    EXPECT_THROW(r.prepare(), ReportError);
}

TEST_F(ReportRunTest, PicturesShapesAndBarcodes) {
    RowSet rows({"EAN"});
    rows.addRow({"5901234123457"});
    // Too short for the barcode, so it has to come out as text without bars.
    rows.addRow({"123"});
    Report r;
    r.setDataSource(&rows);
    Band& header = r.addBand(BandType::PageHeader, "header", 60);
    Image& logo = header.addImage("i_logo", {10, 5, 80, 40});
    // The same 2 to 1 ratio as its box of 80 x 40, so the picture fills the box and the position
    // checked below is exact.
    logo.picture = QImage(200, 100, QImage::Format_RGB32);
    logo.picture.fill(Qt::red);
    // The line runs through the middle of its box: top 50 and height 4 put it at 52 below the
    // start of the band.
    header.addShape("rule", {0, 50, 500, 4}, Shape::Kind::HorizontalLine);
    Band& detail = r.addBand(BandType::Detail, "detail", 60);
    Barcode& code = detail.addBarcode("ean", {0, 0, 200, 50}, Barcode::Kind::Ean13);
    code.field = "EAN";

    PreparedReport pages = r.prepare();
    const PreparedPage& page = pages.pages[0];
    int pictures = 0, lines = 0, bars = 0;
    for (const auto& item : page.items) {
        if (const auto* p = std::get_if<PictureItem>(&item)) {
            ++pictures;
            EXPECT_EQ(p->box, (Box{fromMm(10) + 10, fromMm(10) + 5, 80, 40}));
        }
        if (const auto* l = std::get_if<LineItem>(&item)) {
            ++lines;
            EXPECT_NEAR(l->y1, fromMm(10) + 52, 0.01);
        }
        if (const auto* b = std::get_if<RectItem>(&item)) {
            ++bars;
            // The bars must stay inside the element's width of 200, with a little room for
            // rounding.
            EXPECT_GE(b->box.left, fromMm(10) - 0.01);
            EXPECT_LE(b->box.right(), fromMm(10) + 200.01);
        }
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(lines, 1);
    // An EAN-13 symbol has 30 bars, so more than 20 rectangles shows that a code was drawn without
    // tying the test to an exact count.
    EXPECT_GT(bars, 20);
    // The digits may come as several text items, so they are joined before the comparison.
    std::string digits;
    for (const auto& t : textsOf(pages, "ean")) digits += t;
    // The readable digits under the bars, then the data that is no EAN-13 as plain text.
    EXPECT_EQ(digits, "5901234123457123");
}

TEST_F(ReportRunTest, ElementsPrintInTheirBandsFontUntilTheyHaveTheirOwn) {
    Report r;
    Band& summary = r.addBand(BandType::Summary, "summary", 40);
    Label& plain = summary.addLabel("plain", {0, 0, 100, 18}, "a");
    Label& own = summary.addLabel("own", {0, 20, 100, 18}, "b");
    // Asking for the font gives the label its own copy of what it had until then. The band's
    // change to size 8 on the next line therefore does not reach it, and it stays at 10.
    own.font().family = "Arial Narrow";
    summary.font().size = 8;
    r.font.bold = true;  // the band took its own font before, so this no longer reaches it

    PreparedReport pages = r.prepare();
    const TextItem* a = pages.pages[0].textOf("plain");
    const TextItem* b = pages.pages[0].textOf("own");
    EXPECT_EQ(a->font.size, 8);
    EXPECT_FALSE(a->font.bold);
    EXPECT_EQ(b->font.family, "Arial Narrow");
    EXPECT_EQ(b->font.size, 10);
    (void)plain;
}

TEST_F(ReportRunTest, ShrinkingTextsFitTheirBoxInASmallerFont) {
    struct Case {
        const char* text;
        double width;
        bool shrinks;
    };
    const std::string name = "Akkus ütvefúró-csavarozó készlet 2 akkuval, koffer";
    const Case cases[] = {
        {"rövid", 170, false},               // fits: keeps its font
        {name.c_str(), 170, true},           // a full-width article name
        {"82054000", 30, true},              // a code in a narrow cell
        {"WWWWWWWWWWWWWWWWWWWW", 20, true},  // cannot fit: the smallest size, still one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Report r;
        Band& summary = r.addBand(BandType::Summary, "summary", 60);
        // All three elements start from this size, so a smaller one on the page can only come from
        // shrinking.
        summary.font().size = 8;
        summary.addLabel("l", {0, 0, c.width, 14}, c.text).shrinkToFit = true;
        summary.addLabel("plain", {0, 20, c.width, 14}, c.text);
        // The text becomes a quoted constant in the expression, so a text used in these cases must
        // not contain a quote.
        summary.addExpression("e", {0, 40, c.width, 14}, "'" + std::string(c.text) + "'");
        PreparedReport pages = r.prepare();
        // One item with the whole text: shrinking neither breaks the line nor cuts it.
        ASSERT_EQ(textsOf(pages, "l"), Strings{c.text});
        const TextItem& item = *pages.pages[0].textOf("l");
        EXPECT_EQ(item.font.size < 8, c.shrinks);
        EXPECT_GE(item.font.size, TextElement::kSmallestFitSize);
        // At the smallest size the text may still be too wide, so the width is checked only when
        // shrinking stopped above that limit.
        if (c.shrinks && item.font.size > TextElement::kSmallestFitSize)
            EXPECT_LE(textWidth(c.text, item.font), c.width);
        // A label only when asked; a value from the data always.
        EXPECT_EQ(pages.pages[0].textOf("plain")->font.size, 8);
        // The same text in the same width must end at the same size, whether it comes from an
        // expression or from a label that asked for it.
        EXPECT_EQ(pages.pages[0].textOf("e")->font.size, item.font.size);
    }
}

}  // namespace
}  // namespace zerib::report
