/*
 * Divides finance items among cost centres, stores the shares and reports them on screen lists and
 * in a workbook. ItemSplit loads an item's stored shares into one text line per centre, the
 * percent and forint helpers and ApplySplitKey change those lines, and StoreSplit writes them back
 * in one transaction. Amounts are whole forints and are stored as the lines give them; the
 * direction comes from the third character of PTIPUS and is applied only when movements or
 * workbook rows are worked out. The workbook gets the hand-made rows first, then the finance
 * items, then a totals line, all placed by one running row number.
 */
#include "finance/tagi.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/sheet/workbook.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

std::string textOfTagi(const db::Statement& s, std::string_view name) {
    return text::trim(s.value(name).asString());
}

// The order the query gives is kept, and the workbook's centre columns follow it.
std::vector<CostCentre> centresOf(core::Td& td, const char* sql) {
    db::Statement s(td.db1, sql);
    s.open();
    std::vector<CostCentre> centres;
    while (s.fetch()) centres.push_back({textOfTagi(s, "KOD"), textOfTagi(s, "NEV")});
    return centres;
}

// These five values together name the item whose shares are meant. Statements that also need a
// centre or an amount get those from the caller, and item.Total is not bound at all.
void bindItem(db::Statement& s, const AllocationItem& item) {
    s.setParam("ptipus", item.Ptipus);
    s.setParam("pbizonylat", item.Pbizonylat);
    s.setParam("ftipus", item.Ftipus);
    s.setParam("fbizonylat", item.Fbizonylat);
    s.setParam("teljkelt", item.Teljkelt);
}

// Blank or unreadable text counts as 0, so a cleared line means that the centre has no share.
std::int64_t forintOf(std::string_view field) {
    return core::RoundHalfAway(core::ParseNumberDef(text::trim(field), 0));
}

std::string wholeText(std::int64_t value) {
    return std::to_string(value);
}

// The text keeps at most two decimals, so a percent is for reading: 100000 of 300000 shows as
// 33.33, and ForintText would turn that back into 99990.
std::string percentMask(double percent) {
    return text::formatFloat("###.##", percent);
}

}  // namespace

std::vector<CostCentre> ActiveCostCentres(core::Td& td) {
    return centresOf(td, kq_tagiActiveCentres);
}

std::vector<CostCentre> AllCostCentres(core::Td& td) {
    return centresOf(td, kq_tagiAllCentres);
}

// A closed or empty list gives an item with blank keys, which ItemSplit takes to mean that nothing
// is selected.
AllocationItem AllocationItemOf(const db::Query& list) {
    AllocationItem item;
    if (!list.Active() || list.IsEmpty()) return item;
    auto field = [&list](const char* name) {
        return text::trim(list.FieldByName(name).AsString());
    };
    item.Teljkelt = field("TELJKELT");
    item.Ptipus = field("PTIPUS");
    item.Pbizonylat = field("PBIZONYLAT");
    item.Ftipus = field("FTIPUS");
    item.Fbizonylat = field("FBIZONYLAT");
    item.Total = list.FieldByName("ERTEK").AsInteger();
    return item;
}

// Only a "-" in the third place counts as minus; a shorter type or any other character is plus.
// The settling listing in szrendez.cpp decides the other way round, where everything but "+" is
// minus.
int AllocationSign(std::string_view Ptipus) {
    return Ptipus.size() >= 3 && Ptipus[2] == '-' ? -1 : 1;
}

// An out-of-range first choice is moved to the nearest entry of kTagiSorts, so the list always has
// an order. The second choice is dropped when it is out of range or equals the first after that
// correction.
std::string AllocationOrderLine(int first, int second) {
    const int count = static_cast<int>(std::size(kTagiSorts));
    first = std::clamp(first, 0, count - 1);
    std::string line = std::string("Order by ") + kTagiSorts[first].field;
    if (second >= 0 && second < count && second != first)
        line += std::string(",") + kTagiSorts[second].field;
    return line;
}

void OpenAllocationList(db::Query& list, const std::string& orderLine) {
    list.Close();
    // The lines are copied afresh from the constant on each call, so an earlier order line never
    // lingers.
    std::vector<std::string> lines(std::begin(kq_tagiItemLines), std::end(kq_tagiItemLines));
    lines[kTagiOrderLine] = orderLine;
    list.SQL().Assign(std::move(lines));
    list.Open();
}

// The result has a line for each centre passed in, in that order, with blank texts where nothing
// is stored, so that a share can be entered there.
std::vector<SplitLine> ItemSplit(core::Td& td, const std::vector<CostCentre>& centres,
                                 const AllocationItem& item) {
    std::vector<SplitLine> lines;
    for (const CostCentre& centre : centres) lines.push_back({centre.Kod, {}, {}});
    if (item.Ptipus.empty() && item.Pbizonylat.empty()) return lines;
    db::Statement s(td.db1, kq_tagiItemRows);
    bindItem(s, item);
    s.open();
    while (s.fetch()) {
        const std::string centre = textOfTagi(s, "KTSGHELY");
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&centre](const SplitLine& l) { return l.Centre == centre; });
        // A stored share whose centre is not among those passed in gets no line, so it is missing
        // from SplitSum as well.
        if (line == lines.end()) continue;
        // When a centre has several stored rows, the last one read is shown; StoreSplit leaves
        // such a centre untouched.
        line->Forint = wholeText(s.value("ERTEK").asInteger());
        line->Percent = PercentText(line->Forint, item.Total);
    }
    return lines;
}

// A blank amount stays blank, and a total of 0 gives blank too, because there is nothing to divide
// by. For example, 2500 of 10000 gives 25 percent.
std::string PercentText(std::string_view forint, std::int64_t total) {
    if (text::trim(forint).empty() || total == 0) return {};
    return percentMask(core::ParseNumberDef(text::trim(forint), 0) / static_cast<double>(total) *
                       100.0);
}

// A blank percent stays blank and does not become 0, so an untouched line remains empty. For
// example, 12.5 percent of 2000 gives 250.
std::string ForintText(std::string_view percent, std::int64_t total) {
    if (text::trim(percent).empty()) return {};
    const double value = core::ParseNumberDef(text::trim(percent), 0);
    return wholeText(core::RoundHalfAway(static_cast<long double>(value) * total / 100.0L));
}

// A current line outside the list changes nothing. Whole and NinetyTen clear all lines first,
// while Half leaves the others alone, so using it on two lines in turn gives 50 and 50.
void ApplySplitKey(std::vector<SplitLine>& lines, std::size_t current, SplitKey key,
                   std::int64_t total) {
    if (current >= lines.size()) return;
    // The forint share is worked out from the percent number itself and not read back from the
    // text written beside it.
    auto set = [total](SplitLine& line, double percent) {
        line.Percent = percentMask(percent);
        line.Forint =
            wholeText(core::RoundHalfAway(static_cast<long double>(total) * percent / 100.0L));
    };
    auto clearAll = [&lines] {
        for (SplitLine& line : lines) line.Percent.clear(), line.Forint.clear();
    };
    switch (key) {
        case SplitKey::Whole:
            clearAll();
            set(lines[current], 100);
            break;
        case SplitKey::Half:
            set(lines[current], 50);
            break;
        case SplitKey::NinetyTen:
            clearAll();
            // The 10 percent goes in before the 90, so if the current line is itself the
            // kTagiVntCentre line it ends with 90. Otherwise a total of 1000 becomes 100 there and
            // 900 on the current line.
            for (SplitLine& line : lines)
                if (line.Centre == kTagiVntCentre) set(line, 10);
            set(lines[current], 90);
            break;
    }
}

// The amounts are read with the same forintOf that StoreSplit uses, so the sum put to the user is
// made of the same rounded values.
std::int64_t SplitSum(const std::vector<SplitLine>& lines) {
    std::int64_t sum = 0;
    for (const SplitLine& line : lines) sum += forintOf(line.Forint);
    return sum;
}

std::string SplitMismatchQuestion(std::int64_t sum, std::int64_t total) {
    return "A részek összege nem egyenlő a teljes összeggel.\n(" + wholeText(sum) + " # " +
           wholeText(total) + ")\nBiztos, hogy így akarja ?";
}

// Stored rows are matched to the lines centre by centre: a non-zero amount updates the existing
// row or inserts a new one, a zero amount deletes the existing row or does nothing. The sum is not
// compared with the item's total here, so that question has to be asked before the call.
SplitStoreResult StoreSplit(core::Td& td, const AllocationItem& item,
                            const std::vector<SplitLine>& lines) {
    SplitStoreResult result;
    db::Transaction tx(td.db1);
    for (const SplitLine& line : lines) {
        const std::int64_t amount = forintOf(line.Forint);
        db::Statement count(td.db1, kq_tagiCountRows);
        bindItem(count, item);
        count.setParam("ktsghely", line.Centre);
        count.open();
        const std::int64_t rows = count.fetch() ? count.value("DB").asInteger() : 0;
        const char* sql = nullptr;
        // A centre with more than one row is reported and skipped. The write is bound with the
        // same keys as the count, so it could not tell those rows apart.
        if (rows > 1) {
            result.DoubledCentres.push_back(line.Centre);
            continue;
        }
        if (rows == 1)
            sql = amount != 0 ? kq_tagiUpdateRow : kq_tagiDeleteRow;
        else if (amount != 0)
            sql = kq_tagiInsertRow;
        if (!sql) continue;
        db::Statement write(td.db1, sql);
        bindItem(write, item);
        write.setParam("ktsghely", line.Centre);
        // Here a non-zero amount means an update or an insert; the delete is run without a value.
        if (amount != 0) write.setParam("ertek", amount);
        write.execute();
    }
    // Doubled centres do not stop the run: the other centres are stored, and the caller learns of
    // the skipped ones from the result.
    tx.commit();
    return result;
}

void OpenAllocationMovements(db::Query& list, const std::string& centre) {
    list.Close();
    std::vector<std::string> lines(std::begin(kq_tagiListLines), std::end(kq_tagiListLines));
    const std::string code = text::trim(centre);
    // A blank centre leaves the condition line as the constant has it. The parameter is bound
    // under the same test, since it belongs to the condition put in here.
    if (!code.empty()) lines[kTagiListConditionLine] = kTagiListOneCentre;
    list.SQL().Assign(std::move(lines));
    if (!code.empty()) list.ParamByName("ktsghely").SetAsString(code);
    list.Open();
}

std::int64_t CentreBalanceBefore(core::Td& td, const std::string& Centre, const std::string& From) {
    db::Statement s(td.db1, kq_tagiBalanceBefore);
    s.setParam("ktsghely", text::trim(Centre));
    s.setParam("tol", text::trim(From));
    s.open();
    return s.fetch() ? s.value("SUMMA").asInteger() : 0;
}

int SettledDocumentVersion(core::Td& td, const std::string& Tipus, const std::string& Bizonylat) {
    db::Statement s(td.db1, kq_tagiCurrentVersion);
    s.setParam("tipus", text::trim(Tipus));
    s.setParam("bizonylat", text::trim(Bizonylat));
    s.open();
    const std::int64_t version = s.fetch() ? s.value("VERZIO").asInteger() : 0;
    // A document that is not found, or whose version is 0 or below, counts as version 1.
    return version > 0 ? static_cast<int>(version) : 1;
}

// Dates are compared as text, so they must all be written year first, zero-padded and with the
// same separators. Both ends belong to the period. A movement before From still counts in the
// balance but is not printed; one after To does neither and keeps a delta of 0.
MovementRow MovementInPeriod(std::string_view Teljkelt, std::string_view Ptipus, std::int64_t Ertek,
                             std::string_view From, std::string_view To) {
    MovementRow row;
    const std::string date = text::trim(Teljkelt);
    row.counts = date <= text::trim(To);
    row.prints = row.counts && date >= text::trim(From);
    if (row.counts) row.delta = AllocationSign(Ptipus) * Ertek;
    return row;
}

// A type with "I" in the third place shows no sign, though AllocationSign counts it as plus.
std::string MovementSignText(std::string_view Ptipus) {
    if (Ptipus.size() < 3 || Ptipus[2] == 'I') return {};
    return std::string(1, Ptipus[2]);
}

// From and To limit only the finance items; the hand-made rows are read without any period.
// ItemLines likewise counts the finance items alone.
AllocationWorkbook BuildAllocationWorkbook(core::Td& td, sheet::Sheet& sheet,
                                           const std::string& From, const std::string& To) {
    const std::vector<CostCentre> centres = AllCostCentres(td);
    const int n = static_cast<int>(centres.size());
    // 1-based sheet columns of the fixed titles, the centres, "Sum" and "Elt.".
    const int firstCentre = 10;
    // The two closing columns move with the number of centres: with 3 centres these take columns
    // 10 to 12, the sum is 13 and the difference 14.
    const int sumColumn = firstCentre + n;
    const int diffColumn = sumColumn + 1;
    std::map<std::string, int> columnOf;
    for (int i = 0; i < n; ++i) columnOf[centres[i].Kod] = firstCentre + i;

    const char* titles[] = {"PTIPUS",    "PBIZONYLAT", "TELJKELT",  "FTIPUS", "FBIZONYLAT",
                            "UGYFELKOD", "UGYFELNEV",  "Pü. érték", "NETTOFT"};
    int column = 1;
    for (const char* title : titles) sheet.set(1, column++, sheet::textValue(title));
    for (const CostCentre& centre : centres) sheet.set(1, column++, sheet::textValue(centre.Kod));
    sheet.set(1, sumColumn, sheet::textValue("Sum"));
    sheet.set(1, diffColumn, sheet::textValue("Elt."));

    // ColumnLetters counts from 0 while the sheet columns count from 1, hence the -1. With 3
    // centres the sum stands in M, and row 2 gets the formula =I2-M2.
    const std::string sumLetters = core::ColumnLetters(sumColumn - 1);
    auto differenceFormula = [&sumLetters](int row) {
        const std::string r = std::to_string(row);
        return sheet::formulaValue("=I" + r + "-" + sumLetters + r);
    };
    auto number = [](std::int64_t value) { return sheet::numberValue(static_cast<double>(value)); };

    int row = 1;
    // The hand-made rows first, one line per number; a centre's rows of one number add up, so
    // the line's sum is the sum of its centre columns.
    {
        db::Statement s(td.db1, kq_tagiSpecialRows);
        s.open();
        std::string groupNumber;
        std::map<int, std::int64_t> shares;
        std::int64_t sum = 0;
        // Writes the collected group into the current row, so it must run before the row number
        // moves on and before the shares are cleared.
        auto flush = [&] {
            if (groupNumber.empty() && shares.empty() && sum == 0) return;
            for (const auto& [col, share] : shares) sheet.set(row, col, number(share));
            sheet.set(row, 8, number(sum));
            sheet.set(row, 9, number(sum));
            sheet.set(row, sumColumn, number(sum));
            sheet.set(row, diffColumn, differenceFormula(row));
        };
        bool open = false;
        while (s.fetch()) {
            const std::string pbizonylat = textOfTagi(s, "PBIZONYLAT");
            // A number is compared only with the one before it, so the rows of one number must
            // arrive together. The open flag lets the first row start a group even when its number
            // is blank.
            if (!open || pbizonylat != groupNumber) {
                if (open) flush();
                ++row;
                open = true;
                groupNumber = pbizonylat;
                shares.clear();
                sum = 0;
                sheet.set(row, 2, sheet::textValue(pbizonylat));
                sheet.set(row, 3, sheet::textValue(textOfTagi(s, "TELJKELT")));
                sheet.set(row, 4, sheet::textValue(textOfTagi(s, "FTIPUS")));
                sheet.set(row, 5, sheet::textValue(textOfTagi(s, "FBIZONYLAT")));
            }
            const std::int64_t share =
                AllocationSign(textOfTagi(s, "PTIPUS")) * s.value("ERTEK").asInteger();
            sum += share;
            if (auto c = columnOf.find(textOfTagi(s, "KTSGHELY")); c != columnOf.end())
                shares[c->second] += share;
        }
        // The last group has no following number to trigger its writing, so it is written here.
        if (open) flush();
    }

    AllocationWorkbook result;
    {
        std::vector<std::string> lines(std::begin(kq_tagiWorkbookItemLines),
                                       std::end(kq_tagiWorkbookItemLines));
        // An empty bound leaves its line as it is, and its parameter is set further down under the
        // same test; the two must stay paired.
        if (!text::trim(From).empty()) lines[kTagiWorkbookFromLine] = kTagiWorkbookFrom;
        if (!text::trim(To).empty()) lines[kTagiWorkbookToLine] = kTagiWorkbookTo;
        std::string sql;
        for (const std::string& line : lines) sql += line + "\n";
        db::Statement s(td.db1, sql);
        if (!text::trim(From).empty()) s.setParam("tol", text::trim(From));
        if (!text::trim(To).empty()) s.setParam("ig", text::trim(To));
        s.open();
        // One statement serves all items: it is bound anew for each and closed after reading,
        // ready for the next opening.
        db::Statement split(td.db1, kq_tagiWorkbookSplit);
        while (s.fetch()) {
            ++row;
            ++result.ItemLines;
            const std::string ptipus = textOfTagi(s, "PTIPUS");
            int sign = AllocationSign(ptipus);
            // A row marked "S" counts the opposite way: a minus type becomes plus. The same sign
            // goes to the value, the net amount and the shares, so the difference column compares
            // like with like.
            if (textOfTagi(s, "STORNOJEL") == "S") sign = -sign;
            const std::int64_t ertek = s.value("ERTEK").asInteger();
            const std::int64_t netto = s.value("NETTOFT").asInteger();
            // The net amount is shown only when it is filled and below the value: 1000 against
            // 1270 shows 1000, while a net of 0 or 1500 shows 1270.
            const std::int64_t shown = netto != 0 && netto < ertek ? netto : ertek;
            sheet.set(row, 1, sheet::textValue(ptipus));
            sheet.set(row, 2, sheet::textValue(textOfTagi(s, "PBIZONYLAT")));
            sheet.set(row, 3, sheet::textValue(textOfTagi(s, "TELJKELT")));
            sheet.set(row, 4, sheet::textValue(textOfTagi(s, "FTIPUS")));
            sheet.set(row, 5, sheet::textValue(textOfTagi(s, "FBIZONYLAT")));
            sheet.set(row, 6, sheet::textValue(textOfTagi(s, "UGYFELKOD")));
            sheet.set(row, 7, sheet::textValue(textOfTagi(s, "UGYFELNEV")));
            sheet.set(row, 8, number(sign * ertek));
            sheet.set(row, 9, number(sign * shown));
            // The total is left at 0 because only the five key fields are used to find the shares.
            AllocationItem item{textOfTagi(s, "TELJKELT"),   ptipus,
                                textOfTagi(s, "PBIZONYLAT"), textOfTagi(s, "FTIPUS"),
                                textOfTagi(s, "FBIZONYLAT"), 0};
            bindItem(split, item);
            split.open();
            std::map<int, std::int64_t> shares;
            while (split.fetch())
                if (auto c = columnOf.find(textOfTagi(split, "KTSGHELY")); c != columnOf.end())
                    shares[c->second] += sign * split.value("ERTEK").asInteger();
            split.close();
            std::int64_t sum = 0;
            for (const auto& [col, share] : shares) {
                sheet.set(row, col, number(share));
                sum += share;
            }
            sheet.set(row, sumColumn, number(sum));
            sheet.set(row, diffColumn, differenceFormula(row));
        }
    }
    // Taken before the totals line is added, so it names the last data row.
    result.LastLine = row;

    const int total = row + 1;
    sheet.set(total, 7, sheet::textValue("Összesen:"));
    const std::string last = std::to_string(row);
    for (int col = 8; col <= diffColumn; ++col) {
        const std::string letters = core::ColumnLetters(col - 1);
        sheet.set(total, col, sheet::formulaValue("=SUM(" + letters + "2:" + letters + last + ")"));
    }
    // The widths are fitted last, when titles, data and totals are all in place.
    for (int col = 1; col <= diffColumn; ++col) sheet.fitColumn(col);
    sheet.setAutoFilter({1, 1, 1, diffColumn});
    return result;
}

std::string SaveAllocationWorkbook(core::Td& td, const std::string& FileName,
                                   const std::string& From, const std::string& To) {
    sheet::Workbook book;
    sheet::Sheet& sheet = book.addSheet("Munka1");
    const AllocationWorkbook written = BuildAllocationWorkbook(td, sheet, From, To);
    book.save(FileName, sheet::formatOfName(FileName));
    // The message gives the number of finance items only; hand-made rows and the totals line are
    // not in it.
    return std::to_string(written.ItemLines) + " db tétel lementve.";
}

}  // namespace zerib::finance
