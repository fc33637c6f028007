/*
 * Changes the prices of a selection of articles from a given day on, and can bring the old prices
 * back after an end day. RunGroupPriceChange checks the user's rights, lists the articles and
 * passes them one by one to GroupChangeRun, which finds the price row in force, edits or adds the
 * row of the start day, applies the chosen line and puts back the columns left out of the change.
 * Column rules must be attached while the line is applied and removed while values are copied, so
 * the order of these steps matters. The remaining functions serve input checks, counts, rights and
 * messages.
 */
#include "masterdata/arvalt.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/pricerows.h"
#include "masterdata/arszabaly.h"
#include "masterdata/artorzs.h"
#include "masterdata/arvaltrows.h"
#include "masterdata/vezerlo.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::masterdata {

namespace {

// A write that fires the column's rule; a column the row lacks is left alone.
void put(db::Dataset& rows, std::string_view column, double value) {
    if (db::Field* f = rows.FindField(column)) f->SetAsFloat(value);
}

void copyColumn(db::Dataset& rows, const db::Dataset& source, std::string_view column) {
    db::Field* target = rows.FindField(column);
    const db::Field* from = source.FindField(column);
    if (target && from) target->SetValue(from->value());
}

// A number as typed, with ',' or '.' as the decimal mark.
double typedNumber(std::string_view typed) {
    std::string text(typed);
    for (char& c : text)
        if (c == ',') c = '.';
    return text::toFloat(text, '.');
}

double rounded3(double x) {
    return core::RoundDecimals(3, x);
}

struct SelectedArticle {
    std::string code;
    std::string group;
};

std::vector<SelectedArticle> selectedArticles(core::Td& td, const PriceSelection& selection) {
    const BoundCondition condition = SelectionCondition(selection, "KOD", "CSOPORT1");
    db::Query q(td.db1, "q_arvaltaru");
    // Ordered by group, so that GroupChangeRun reads each group's margins once.
    q.SQL().Assign({"Select KOD, CSOPORT1, AFAKULCS", "From ARU",
                    condition.empty() ? "" : "Where " + condition.joined(" and "),
                    "Order By CSOPORT1, KOD"});
    BindCondition(q, condition);
    q.Open();
    std::vector<SelectedArticle> articles;
    for (q.First(); !q.Eof(); q.Next())
        articles.push_back({q.Fields(0).AsString(), q.Fields(1).AsString()});
    q.Close();
    return articles;
}

// A change of the general prices starts from the general row in force: a customer group's row,
// even a later one, keeps its own prices. Only an article without a general row by the day starts
// from its newest group row.
const std::vector<std::string> kSourceQuery = {
    "Select *", "  From AR", " Where ARUKOD = :arukod", "   and MIKORTOL <= :mikortol",
    " Order By CASE WHEN UGYFEL = 'AKÁRKI' THEN 0 ELSE 1 END, " + core::PriceRowsNewestFirst()};

// The article's general row in force on the day (the one dated on it when there is one), else
// its newest group row; false when it has none.
bool openSource(db::Query& source, const std::string& code, const std::string& day) {
    core::Td::OpenQueryParams(source, {"arukod", "mikortol"}, false,
                              {db::Value(code), db::Value(day)});
    return !source.IsEmpty();
}

class GroupChangeRun {
  public:
    GroupChangeRun(core::Td& td, db::Query& rows, const GroupPriceChange& change)
        : td_(td),
          rows_(rows),
          runRows_(td, rows),
          change_(change),
          source_(td.db1, "q_arvaltforras"),
          before_(td.db1, "q_arvaltregi") {
        source_.SQL().Assign(kSourceQuery);
        before_.SQL().Assign(kSourceQuery);
    }

    // Handles one article; it counts as skipped when it has no price by the start day, or has a
    // row of that day and Overwrite is off. In both cases no row after the end day is written
    // either.
    void article(const SelectedArticle& a) {
        // The flag is needed for a first article with an empty group, which equals the initial
        // group_.
        if (a.group != group_ || !groupRead_) readGroup(a.group);
        if (!openSource(source_, a.code, change_.StartDay)) {
            ++result.Skipped;
            return;
        }
        const double multiplier = td_.FirmPriceMultiplier ? number(source_, "SZORZO") : 1.0;
        runRows_.openArticle(a.code);
        if (locateDayRow(source_, change_.StartDay)) {
            if (!change_.Overwrite) {
                ++result.Skipped;
                return;
            }
            rows_.Edit();
            ++result.Updated;
        } else {
            // The new row is a copy of the row in force on the day, the source, never of a
            // row dated after it: what the line does not change stays as it is in force.
            if (!locateSource()) rows_.First();
            // Copies the row the dataset stands on, so the locate must come first.
            NewPriceRowFromCurrent(td_, rows_);
            ++result.Inserted;
        }
        // The line is applied with the rules attached, so a write may change further columns; the
        // next call then takes back those the change leaves out.
        applyLine(multiplier);
        keepUnchangedColumns();
        rows_.FieldByName("MIKORTOL").SetAsString(change_.StartDay);
        rows_.FieldByName("JUZER").SetAsString(td_.LoginUserCode);
        // keepUnchangedColumns removed the rules; they are attached again before the post and for
        // the next article.
        AttachPriceRules(td_, rows_);
        rows_.Post();
        if (!change_.EndDay.empty()) restoreRow(a.code);
    }

    PriceRunRows& runRows() { return runRows_; }

    GroupPriceResult result;

  private:
    // The row dated on the day of the source's customer group: a group's row of the day is not
    // the general row the change writes.
    bool locateDayRow(const db::Query& source, const std::string& day) {
        if (rows_.FindField("UGYFEL") && source.FindField("UGYFEL"))
            return rows_.Locate("MIKORTOL;UGYFEL",
                                {db::Value(day), source.FieldByName("UGYFEL").value()});
        return rows_.Locate("MIKORTOL", day);
    }

    bool locateSource() {
        const db::Value day = source_.FieldByName("MIKORTOL").value();
        if (rows_.FindField("UGYFEL") && source_.FindField("UGYFEL"))
            return rows_.Locate("MIKORTOL;UGYFEL", {day, source_.FieldByName("UGYFEL").value()});
        return rows_.Locate("MIKORTOL", std::vector<db::Value>{day});
    }

    void readGroup(const std::string& group) {
        db::Statement s(td_.db1, "Select ARRES, ARRESK From SZ_ACSOP1 Where KOD = :kod");
        s.setParam("kod", group);
        s.open();
        const bool found = s.fetch();
        // An ARRES of 25 gives a factor of 1.25; an unknown group gives 1, which adds no margin to
        // the purchase price.
        groupFactor_ = 1 + (found ? s.value(0).asDouble() : 0.0) / 100;
        retailGroupFactor_ = 1 + (found ? s.value(1).asDouble() : 0.0) / 100;
        s.close();
        group_ = group;
        groupRead_ = true;
    }

    // Compares at three decimals, so a calculated margin of 24.9999 matches 25. A WhereNow left
    // out counts as 0.
    bool matchesWhereNow(double current) const {
        return rounded3(current) == rounded3(change_.WhereNow.value_or(0));
    }

    // Writes the column of the chosen line through put, so its rule runs. Steps that read from
    // rows_ see what earlier writes and rules have left there, which makes the order within a case
    // count.
    void applyLine(double multiplier) {
        const double m = change_.Factor;
        switch (change_.Line) {
            case PriceChangeLine::None:
                break;
            case PriceChangeLine::CurrencyPurchase:
                put(rows_, "DEVBESZAR", number(source_, "DEVBESZAR") * m);
                break;
            case PriceChangeLine::Rate:
                put(rows_, "ARFOLYAM", change_.Rate);
                put(rows_, "BESZLISTA", number(rows_, "DEVBESZAR") * change_.Rate);
                break;
            case PriceChangeLine::PurchaseList:
                put(rows_, "BESZLISTA", number(rows_, "BESZLISTA") * m);
                break;
            case PriceChangeLine::SupplierDiscount:
                // The factor is the discount as a fraction; the column holds it in per cent.
                if (matchesWhereNow(number(rows_, "ENGEDMENY"))) {
                    // A factor of 0.2 writes 20 into ENGEDMENY and turns a list price of 1000 into
                    // a purchase price of 800.
                    put(rows_, "ENGEDMENY", m * 100);
                    put(rows_, "BESZAR", number(rows_, "BESZLISTA") * (1 - m));
                }
                break;
            case PriceChangeLine::Purchase:
                put(rows_, "BESZAR", number(rows_, "BESZAR") * m);
                break;
            case PriceChangeLine::OwnMultiplier:
                // Only rows whose present multiplier equals WhereNow are repriced: purchase 1000,
                // group factor 1.25 and m 1.1 give 1375.
                if (matchesWhereNow(number(rows_, "SZORZO")))
                    put(rows_, "ELADAR", number(rows_, "BESZAR") * groupFactor_ * m);
                break;
            case PriceChangeLine::GroupWholesale:
                put(rows_, "ELADAR", number(rows_, "BESZAR") * groupFactor_ * multiplier);
                break;
            case PriceChangeLine::GroupRetail:
                put(rows_, "ELADARK", number(rows_, "BESZAR") * retailGroupFactor_ * multiplier);
                break;
            case PriceChangeLine::OwnMargin: {
                const double purchase = number(rows_, "BESZAR");
                // Purchase 1000 and sale 1250 give a margin of 25. Without a purchase price the
                // margin is set at -100, which avoids a division by zero.
                const double margin =
                    purchase == 0 ? -100.0 : (number(rows_, "ELADAR") / purchase - 1) * 100;
                // Here the factor is the new sale price over the purchase price: 1.3 on 1000 gives
                // 1300, whatever the old sale price was.
                if (matchesWhereNow(margin)) put(rows_, "ELADAR", purchase * m);
                break;
            }
            case PriceChangeLine::Wholesale:
                put(rows_, "ELADAR", number(rows_, "ELADAR") * m);
                break;
            case PriceChangeLine::Retail:
                put(rows_, "ELADARK", number(rows_, "ELADARK") * m);
                break;
            case PriceChangeLine::CurrencySale:
                put(rows_, "ELADARDEV", number(rows_, "ELADARDEV") * m);
                break;
        }
    }

    // A column left out of the change keeps the source's value, and a selling price its
    // gross price with it, so the two never disagree.
    void keepUnchangedColumns() {
        // The rules go first; with them a copied price could recalculate a column already put
        // back.
        db::ClearFieldValidators(rows_);
        // A source multiplier below 1 counts as promotional; with KeepPromotional both selling
        // prices then stay as they were, even if selected.
        const bool promotional = change_.KeepPromotional && number(source_, "SZORZO") < 1;
        if (!change_.Changes.List) copyColumn(rows_, source_, "BESZLISTA");
        if (!change_.Changes.Purchase) copyColumn(rows_, source_, "BESZAR");
        if (!change_.Changes.Wholesale || promotional) {
            copyColumn(rows_, source_, "ELADAR");
            copyColumn(rows_, source_, "ELADARB");
        }
        if (!change_.Changes.Retail || promotional) {
            copyColumn(rows_, source_, "ELADARK");
            copyColumn(rows_, source_, "ELADARKB");
        }
    }

    // Ends the change: for one running from the 1st to the 31st of May it looks up the row in
    // force on the 30th of April and writes its values as a row of the 1st of June.
    void restoreRow(const std::string& code) {
        const std::string restoreDay = ShiftDay(change_.EndDay, 1);
        // An article first priced on the start day has nothing to return to.
        if (!openSource(before_, code, ShiftDay(change_.StartDay, -1))) return;
        if (locateDayRow(before_, restoreDay)) {
            // A price already set for that day stands unless Overwrite is on; this is not counted
            // as skipped.
            if (!change_.Overwrite) return;
            rows_.Edit();
            ++result.Updated;
        } else {
            rows_.Append();
            ++result.Inserted;
        }
        db::ClearFieldValidators(rows_);
        // Copies by position, so both datasets must list the columns of AR in the same order.
        // MIKORTOL and JUZER are copied too and therefore set afterwards.
        for (int i = 0; i < before_.FieldCount() && i < rows_.FieldCount(); ++i)
            rows_.Fields(i).SetValue(before_.Fields(i).value());
        rows_.FieldByName("MIKORTOL").SetAsString(restoreDay);
        rows_.FieldByName("JUZER").SetAsString(td_.LoginUserCode);
        rows_.Post();
        AttachPriceRules(td_, rows_);
    }

    core::Td& td_;
    db::Query& rows_;
    PriceRunRows runRows_;
    const GroupPriceChange& change_;
    db::Query source_;
    db::Query before_;
    std::string group_;
    bool groupRead_ = false;
    double groupFactor_ = 1;
    double retailGroupFactor_ = 1;
};

}  // namespace

// Preselects the columns that follow from the line: a new purchase price carries the selling
// prices with it, a new retail price nothing else. A column left unset is put back by
// keepUnchangedColumns.
ChangedColumns DefaultChangedColumns(PriceChangeLine line) {
    switch (line) {
        case PriceChangeLine::CurrencyPurchase:
        case PriceChangeLine::Rate:
        case PriceChangeLine::PurchaseList:
            return {true, true, true, true};
        case PriceChangeLine::SupplierDiscount:
            return {false, true, false, false};
        case PriceChangeLine::Purchase:
            return {false, true, true, true};
        case PriceChangeLine::OwnMultiplier:
        case PriceChangeLine::GroupWholesale:
            return {false, false, true, false};
        case PriceChangeLine::GroupRetail:
            return {false, false, false, true};
        case PriceChangeLine::OwnMargin:
            return {false, false, true, true};
        case PriceChangeLine::Wholesale:
            return {false, false, true, false};
        case PriceChangeLine::Retail:
            return {false, false, false, true};
        case PriceChangeLine::None:
        case PriceChangeLine::CurrencySale:
            break;
    }
    return {};
}

// A percentage is added to this base: 10 means a factor of 1.1 for a price, but 20 means 0.2 for
// the supplier's discount.
double PercentBase(PriceChangeLine line) {
    return line == PriceChangeLine::SupplierDiscount ? 0.0 : 1.0;
}

// Either text alone is enough; given both, they must agree. atPercent tells the caller that the
// message concerns the percentage, and factor is assigned only when there is no message.
FactorReading ReadFactor(std::string_view value, std::string_view percent, double base) {
    FactorReading reading;
    const std::string v = text::trim(value);
    const std::string p = text::trim(percent);
    if (v.empty() && p.empty()) {
        reading.message = "Nem adott meg szorzó értéket";
        return reading;
    }
    std::optional<double> fromValue, fromPercent;
    try {
        if (!v.empty()) fromValue = typedNumber(v);
    } catch (const text::ConversionError&) {
        reading.message = "Nem jó szorzó érték";
        return reading;
    }
    try {
        if (!p.empty()) fromPercent = base + typedNumber(p) / 100;
    } catch (const text::ConversionError&) {
        reading.message = "Nem jó szorzó érték";
        reading.atPercent = true;
        return reading;
    }
    // The tolerance absorbs floating-point error: 1.1 typed and 1 + 10 / 100 may differ in the
    // last bits.
    if (fromValue && fromPercent && std::fabs(*fromValue - *fromPercent) > 1e-9) {
        reading.message = "Nem egyforma szorzó értékek";
        reading.atPercent = true;
        return reading;
    }
    reading.factor = fromValue ? *fromValue : *fromPercent;
    return reading;
}

// Empty when the range is acceptable; a missing end day and an end on the start day both are.
std::string DayRangeMessage(std::string_view startDay, std::string_view endDay) {
    return !endDay.empty() && core::DotDateToDate(endDay) < core::DotDateToDate(startDay)
               ? "Rossz dátum intervallum"
               : "";
}

// Counts in calendar days, so month ends and leap years need no care: the last day of February
// plus 1 is the first of March in any year.
std::string ShiftDay(std::string_view day, int days) {
    const std::chrono::year_month_day d{std::chrono::sys_days(core::DotDateToDate(day)) +
                                        std::chrono::days(days)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d.%02u.%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

int CountPriceArticles(core::Td& td, const PriceSelection& selection) {
    const BoundCondition condition = SelectionCondition(selection, "KOD", "Csoport1");
    db::Query q(td.db1, "q_arvaltdarab");
    q.SQL().Assign({"Select Count(*) Darab", "From ARU",
                    condition.empty() ? "" : "Where " + condition.joined(" and ")});
    BindCondition(q, condition);
    q.Open();
    const int count = static_cast<int>(q.Fields(0).AsInteger());
    q.Close();
    return count;
}

// MayUsePriceChangeLine compares these names with the lower-cased fields of the rows read for AR;
// None gives an empty text, which is refused there.
std::string PriceChangeLineName(PriceChangeLine line) {
    using L = PriceChangeLine;
    switch (line) {
        case L::CurrencyPurchase:
            return "devbeszar";
        case L::Rate:
            return "arfolyam";
        case L::PurchaseList:
            return "beszlista";
        case L::SupplierDiscount:
            return "engedmeny";
        case L::Purchase:
            return "beszar";
        case L::OwnMultiplier:
            return "szorzo";
        case L::GroupWholesale:
            return "arres";
        case L::GroupRetail:
            return "arresk";
        case L::OwnMargin:
            return "sajatarres";
        case L::Wholesale:
            return "eladar";
        case L::Retail:
            return "eladark";
        case L::CurrencySale:
            return "eladardev";
        case L::None:
            break;
    }
    return {};
}

bool MayUsePriceChangeLine(core::Td& td, PriceChangeLine line) {
    if (line == PriceChangeLine::OwnMultiplier || line == PriceChangeLine::OwnMargin) return true;
    const std::string name = PriceChangeLineName(line);
    if (name.empty()) return false;
    for (const VezerloRow& row : ReadVezerlo(td, "AR"))
        if (text::toLower(row.field) == name && RowVisible(row, td.UserRights)) return true;
    return false;
}

// Works on the caller's dataset, with all articles in one transaction. A refusal is thrown before
// any article is read or written, and a change with the line None is refused as well.
GroupPriceResult RunGroupPriceChange(core::Td& td, db::Query& rows, const GroupPriceChange& change,
                                     const std::function<void(int, int)>& progress) {
    // The prices a user may not see are not his to change, whatever let the form choose them.
    if (const std::string refusal = PriceWriteRefusal(td); !refusal.empty())
        throw std::runtime_error(refusal);
    if (!MayUsePriceChangeLine(td, change.Line)) throw std::runtime_error(kPriceLineNoRightText);
    const std::vector<SelectedArticle> articles = selectedArticles(td, change.Selection);
    GroupChangeRun run(td, rows, change);
    try {
        // Declared inside the try block, so its scope has ended before the handler lets abandon
        // deal with the dataset.
        db::Transaction transaction(td.db1);
        int done = 0;
        for (const SelectedArticle& a : articles) {
            // Called before each article with the number already done, so the last call shows one
            // less than the total.
            if (progress) progress(done++, static_cast<int>(articles.size()));
            run.article(a);
        }
        run.runRows().commit(transaction);
    } catch (...) {
        run.runRows().abandon();
        throw;
    }
    return run.result;
}

std::string GroupPriceResultText(const GroupPriceResult& result) {
    return "Az átvezetett árak: " + std::to_string(result.Inserted) + " új tétel, " +
           std::to_string(result.Updated) + " módosult. " + std::to_string(result.Skipped) +
           " kimaradt";
}

}  // namespace zerib::masterdata
