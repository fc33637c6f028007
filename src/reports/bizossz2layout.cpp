/*
 * Turns a breakdown number into the plan of bands its printed layout uses, and does the arithmetic
 * and text work around that plan. A fixed table holds one plan for each breakdown that can be
 * printed; the plan then steers the running totals, which use it to decide whether a row is
 * dropped and whether the summary gets a document count. Amounts are rounded to their printed
 * precision before they are summed, so the rounding in the totals and the display masks have to
 * agree. The customer and code name lookups read the database with a statement of their own and
 * treat a missing row as empty text.
 */
#include "reports/bizossz2layout.h"

#include <cmath>
#include <string>

#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

using L = Bizossz2Layout;

// An amount as a mask prints it, read back: the mask rounds what a binary product holds a hair
// below a half as its decimal text does, which a rounding of the binary value would not.
double printedAmount(double amount, const char* mask) {
    // The mask must have no thousands separator: std::stod stops at the first character that is
    // not part of a number, so "1,234" would come back as 1.
    return std::stod(text::formatFloat(mask, amount));
}

constexpr double H = kBizossz2HeadHeight;
constexpr double TBizossz2layout = kBizossz2LineHeight;  // line rows and the line titles
constexpr double R = kBizossz2DocRowHeight;
constexpr double E = kBizossz2EventsOnly;

// One row of the table: the heights in slot order (Head0, Head1, Head2, Detail, Foot0, Foot1,
// Foot2, Titles), the adding band, the counting band and the switches.
struct PlanRow {
    L layout;
    std::array<double, kBizossz2SlotCount> heights;
    // adds and counts hold slot indexes, not heights; counts is kNone where the breakdown counts
    // nothing.
    int adds;
    int counts;
    bool zeroRule;
    bool documentTitles;
    bool footerNeedsTwoRows;
};

constexpr int kNone = kBizossz2NoSlot;

// clang-format off
const std::array<PlanRow, 22> kPlans = {{
    /* 0 */ {L::Tqrbizosszb2, {H, 0, 0, 0, 0, 0, 0, 0}, kBizossz2Head0, kNone, false, true, false},
    /* 1 */ {L::Tqrbizosszb2, {H, H, 0, 0, H, 0, 0, 0}, kBizossz2Head1, kBizossz2Head1, true, true, false},
    /* 2 */ {L::Tqrbizosszb2, {H, 0, 0, TBizossz2layout, H, H, 0, TBizossz2layout}, kBizossz2Detail, kBizossz2Foot1, false, true, false},
    /* 3 */ {L::Tqrifu, {H, H, 0, 0, 0, 0, 0, 0}, kBizossz2Head1, kNone, true, false, false},
    /* 4 */ {L::Tqrifu, {H, 0, H, 0, 0, H, 0, 0}, kBizossz2Head2, kBizossz2Head2, true, true, false},
    /* 5 */ {L::Tqrifu, {H, 0, H, TBizossz2layout, 0, H, H, TBizossz2layout}, kBizossz2Detail, kBizossz2Head2, false, true, false},
    /* 6 */ {L::Tqrifuc, {H, H, 0, 0, H, 0, 0, 0}, kBizossz2Head1, kNone, true, false, false},
    /* 7 */ {L::Tqrifuc, {H, H, 0, R, H, H, 0, 0}, kBizossz2Detail, kNone, false, true, true},
    /* 8 */ {L::Tqrifc, {H, 0, 0, 0, 0, 0, 0, 0}, kBizossz2Head0, kNone, false, true, false},
    /* 9 */ {L::Tqrifc, {H, 0, 0, R, H, 0, 0, TBizossz2layout}, kBizossz2Detail, kNone, false, true, false},
    /* 10 */ {L::Tqrifcs, {H, 0, 0, 0, 0, 0, 0, 0}, kBizossz2Head0, kNone, false, true, false},
    /* 11 */ {L::Tqrifcs, {H, H, 0, 0, H, 0, 0, TBizossz2layout}, kBizossz2Head1, kNone, false, true, false},
    /* 12 */ {L::Tqrifcs, {H, H, 0, R, H, H, 0, TBizossz2layout}, kBizossz2Detail, kNone, false, true, false},
    /* 13 */ {L::Tqrifvtsz, {H, 0, 0, 0, 0, 0, 0, 0}, kBizossz2Head0, kNone, false, true, false},
    /* 14 */ {L::Tqrifvtsz, {H, 0, 0, TBizossz2layout, H, 0, 0, TBizossz2layout}, kBizossz2Detail, kNone, false, true, false},
    /* 15 */ {L::Tqrifucsop, {H, 0, 0, TBizossz2layout, 0, 0, 0, 0}, kBizossz2Detail, kNone, false, true, false},
    /* 16 */ {L::Tqrifucs, {H, H, 0, E, H, 0, 0, 0}, kBizossz2Head1, kNone, false, true, false},
    /* 17 */ {L::Tqrifucs, {H, H, H, E, H, H, 0, TBizossz2layout}, kBizossz2Head2, kNone, false, true, false},
    /* 18 */ {L::Tqrifucs, {H, H, H, TBizossz2layout, H, H, 0, TBizossz2layout}, kBizossz2Detail, kNone, false, true, false},
    /* 19 */ {L::Tqrifucsuc, {H, H, H, E, H, H, 0, 0}, kBizossz2Head2, kNone, false, true, false},
    /* 20 */ {L::Tqrifucsuc, {H, H, H, R, H, H, H, TBizossz2layout}, kBizossz2Detail, kNone, false, true, false},
    /* 21 */ {L::Tqrifucsc, {H, 0, 0, 0, H, H, 0, 0}, kBizossz2Detail, kNone, false, true, false},
}};
// clang-format on

int levelsOf(L layout) {
    // The result is the number of grouping levels. L::None, and a value outside the enumeration,
    // ends at 0.
    switch (layout) {
        case L::Tqrifu:
        case L::Tqrifucs:
        case L::Tqrifucsuc:
            return 3;
        case L::Tqrbizosszb2:
        case L::Tqrifuc:
        case L::Tqrifcs:
        case L::Tqrifucsc:
            return 2;
        case L::Tqrifc:
        case L::Tqrifvtsz:
        case L::Tqrifucsop:
            return 1;
        case L::None:
            break;
    }
    return 0;
}

}  // namespace

Bizossz2Layout Bizossz2LayoutOf(int breakdown) {
    // The table covers 0 to 21, so the store-only breakdown 22 gets L::None. The negative test has
    // to come before the cast to std::size_t, which would turn -1 into a huge index.
    if (breakdown < 0 || breakdown >= int(kPlans.size())) return L::None;
    return kPlans[std::size_t(breakdown)].layout;
}

Bizossz2BandPlan Bizossz2BandPlanOf(int breakdown, bool supplierFacing) {
    Bizossz2BandPlan plan;
    // Leaves a default plan for a breakdown without a layout, and also guards the table index on
    // the next line.
    if (Bizossz2LayoutOf(breakdown) == L::None) return plan;
    const PlanRow& row = kPlans[std::size_t(breakdown)];
    plan.Layout = row.layout;
    plan.Levels = levelsOf(row.layout);
    plan.Heights = row.heights;
    plan.Adds = row.adds;
    plan.Counts = row.counts;
    plan.ZeroRule = row.zeroRule;
    plan.DocumentTitles = row.documentTitles;
    plan.FooterNeedsTwoRows = row.footerNeedsTwoRows;
    // Derived from the counting band: breakdown 2 counts in Foot1, so its summary shows a count;
    // breakdown 0 has kNone, so it does not.
    plan.CountInSummary = row.counts != kNone;
    // Changes only this plan's copy of the heights; the shared table keeps the one-line height.
    if (breakdown == 1 && supplierFacing) plan.Heights[kBizossz2Head1] = kBizossz2TwoLineHead;
    return plan;
}

void Bizossz2Amounts::add(const Bizossz2Amounts& row) {
    NetForeign += row.NetForeign;
    GrossForeign += row.GrossForeign;
    NetHuf += row.NetHuf;
    GrossHuf += row.GrossHuf;
    Quantity += row.Quantity;
    // Counts one row per call and ignores row.Rows, so passing an already summed amount still adds
    // 1.
    Rows += 1;
}

void Bizossz2Totals::reset() {
    currencies_.clear();
    levels_ = {};
    documents_ = 0;
}

// Returns false when the zero rule drops the row, and then no total has changed. The row is taken
// by value, so the rounding below does not reach the caller's figures. For example 12.3456 in
// currency is added as 12.346 and 1234.6 forints as 1235; the quantity is added unrounded.
bool Bizossz2Totals::add(const Bizossz2BandPlan& plan, const std::string& currency,
                         Bizossz2Amounts row) {
    if (Bizossz2ZeroRow(plan, row.NetHuf)) return false;
    // A row adds what it prints (a currency to the thousandth, forints whole, as the masks
    // round), so that every footer and the currency block are the sums of the printed figures;
    // a line's currency value is a price to the thousandth times a quantity, finer than it
    // prints.
    row.NetForeign = printedAmount(row.NetForeign, "0.000");
    row.GrossForeign = printedAmount(row.GrossForeign, "0.000");
    row.NetHuf = printedAmount(row.NetHuf, "0");
    row.GrossHuf = printedAmount(row.GrossHuf, "0");
    core::AddCurrencyTotals(currencies_, currency, row.NetForeign, row.GrossForeign, row.NetHuf,
                            row.GrossHuf);
    // Every level gets the row, however many levels the plan uses.
    for (Bizossz2Amounts& level : levels_) level.add(row);
    return true;
}

std::vector<std::string> Bizossz2Totals::summaryLines(const Bizossz2BandPlan& plan) const {
    std::vector<std::string> lines;
    // A plan without a counting band passes 0 in place of the counter.
    core::CurrencyTotalsText(lines, currencies_, plan.CountInSummary ? documents_ : 0);
    return lines;
}

bool Bizossz2ZeroRow(const Bizossz2BandPlan& plan, double netHuf) {
    // NETTOFTERT is rounded to whole forints by the statement.
    return plan.ZeroRule && std::fabs(netHuf) < 0.5;
}

bool Bizossz2IsForint(std::string_view currency, bool ftToo) {
    const std::string code = text::trim(std::string(currency));
    // The comparison is case-sensitive after trimming: "HUF " matches, "huf" does not, and "FT"
    // counts only when ftToo is set.
    return code == "HUF" || (ftToo && code == "FT");
}

// The decimals here, none for forints and three otherwise, must match the "0" and "0.000" masks in
// Bizossz2Totals::add, or the footers stop being the sums of the printed rows.
std::string Bizossz2AmountMask(bool forint, bool total) {
    if (total) return forint ? "#,###,###,###,##0" : "#,###,###,##0.000";
    return forint ? "###,###,##0" : "###,##0.000";
}

std::string Bizossz2CustomerLine(const Bizossz2Customer& c) {
    std::string line = c.Code + " " + c.Name + " ";
    if (!c.MailName.empty()) line += " " + c.MailName;
    // The mailing city alone picks the address: a mailing street without a city is ignored and the
    // customer's own city and street are printed. The mailing name is added independently of this
    // choice.
    if (!c.MailCity.empty())
        line += " " + c.MailCity + " " + c.MailStreet;
    else
        line += " " + c.City + " " + c.Street;
    return line;
}

Bizossz2CodeName::Bizossz2CodeName(db::Connection& connection, const char* statement)
    : connection_(connection), statement_(statement) {}

// Remembers only the last code, so the sequence A, A, B, A reads three times. A code with no row
// is remembered too, with an empty name. The returned reference is to the member, so its text
// changes when another code is read.
const std::string& Bizossz2CodeName::nameOf(const std::string& code) {
    // known_ is needed beside the comparison, since an empty code would otherwise match a code_
    // that was never filled.
    if (known_ && code == code_) return name_;
    db::Statement read(connection_, statement_);
    read.setParam("KOD", code);
    read.open();
    name_ = read.fetch() ? text::trim(read.value("NEV").asString()) : std::string();
    read.close();
    code_ = code;
    known_ = true;
    ++reads_;
    return name_;
}

void Bizossz2CodeName::forget() {
    // Clearing the flag is enough to make the next nameOf read again, even for the same code; the
    // read counter goes on.
    known_ = false;
}

// The name comes from the caller and is not read again. Only the address fields come from the
// database, looked up by the trimmed code; without a row they stay empty.
Bizossz2Customer Bizossz2CustomerOf(db::Connection& connection, const std::string& code,
                                    const std::string& name) {
    Bizossz2Customer c;
    c.Code = text::trim(code);
    c.Name = text::trim(name);
    db::Statement read(connection, kq_bizossz2_customer);
    read.setParam("KOD", c.Code);
    read.open();
    if (read.fetch()) {
        c.MailName = text::trim(read.value("SZNEV").asString());
        c.MailCity = text::trim(read.value("SZVAROS").asString());
        c.MailStreet = text::trim(read.value("SZUTCA").asString());
        c.City = text::trim(read.value("VAROS").asString());
        c.Street = text::trim(read.value("UTCA").asString());
    }
    read.close();
    return c;
}

}  // namespace zerib::reports
