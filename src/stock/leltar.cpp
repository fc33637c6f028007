/*
 * Gives the steps of a warehouse's stock count their row locks, their state rules and their
 * document numbers. Both locks select with "With Lock" on td.db1 and hold until the transaction
 * active there ends, so a caller begins its transaction first, locks, and only then reads and
 * writes. The state functions work on the state letter alone and touch no database. Prepared
 * tickets and added lines draw from the same counter and so share one run of numbers, while
 * surpluses and shortages are numbered apart.
 */
#include "stock/leltar.h"

#include <algorithm>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/lockwait.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

// Coalesce makes a row with a null state count as open; without it the comparison with 'L' would
// be null and the row would be passed over.
constexpr const char* LockOpenCountSql =
    "Select FORDULONAP From LELVEZ Where RAKTAR = :raktar and Coalesce(ALLAPOT, '') <> 'L' "
    "With Lock";

constexpr const char* LockCountWarehouseSql =
    "Select KOD From SZ_RAKTAR Where KOD = :kod With Lock";

}  // namespace

void LockCountWarehouse(core::Td& td, const std::string& warehouse) {
    core::LockRowsBySelect(td.db1, LockCountWarehouseSql,
                           [&](db::Statement& s) { s.setParam("kod", warehouse); });
}

std::optional<std::string> LockOpenCount(core::Td& td, const std::string& warehouse) {
    std::optional<std::string> cutoff;
    core::RepeatAfterLockConflicts(td.db1, [&] {
        // The block may run again after a lock conflict, so a date read by an earlier attempt is
        // dropped first.
        cutoff.reset();
        db::Statement s(td.db1, LockOpenCountSql);
        s.setParam("raktar", warehouse);
        s.open();
        // Rows are locked as they are fetched, so the loop runs to the end although only the first
        // date is kept. A null date becomes an empty text, which keeps an open count without a
        // date apart from no open count.
        while (s.fetch())
            if (!cutoff)
                cutoff = s.value(0).isNull() ? std::string() : text::trim(s.value(0).asString());
        s.close();
        return true;
    });
    return cutoff;
}

std::string CountStateText(std::string_view state) {
    if (state == CountStarted) return "a nyomtatás elkezdődött, de félbeszakadt.";
    if (state == CountPrinted) return "ki van nyomtatva.";
    if (state == CountEntering) return "az adatrögzítés folyamatban.";
    if (state == CountEvaluated) return "a leltár kiértékelés megtörtént.";
    return {};
}

bool IsOpenCount(std::string_view state) {
    return state != CountClosed;
}

std::optional<std::string> CountStateAfter(std::string_view from, CountStep step) {
    const bool noRow = from.empty();
    // IsOpenCount is true for an empty state too, so the missing row has to be ruled out first.
    const bool open = !noRow && IsOpenCount(from);
    switch (step) {
        case CountStep::Prepare:
            // A closed count stays beside the new one until the year-end closing.
            if (noRow || from == CountClosed) return std::string(CountStarted);
            return std::nullopt;
        case CountStep::Printed:
            if (from == CountStarted) return std::string(CountPrinted);
            return std::nullopt;
        case CountStep::Restart:
            // The empty text means that the row is gone, while nullopt refuses the step: "N" gives
            // "", "L" gives nullopt.
            if (open) return std::string();
            return std::nullopt;
        case CountStep::Evaluate:
            if (open) return std::string(CountEvaluated);
            return std::nullopt;
        case CountStep::Post:
            // Every open state may be posted, evaluated or not; "L" is refused, so a count is not
            // closed twice.
            if (open) return std::string(CountClosed);
            return std::nullopt;
        case CountStep::YearEnd:
            return std::string();
    }
    return std::nullopt;
}

int TicketNumberWidth(core::Td& td) {
    int length = 0;
    bool notNull = false;
    std::string type;
    td.ColumnInfo("LELTAR", "BIZONYLAT", length, notNull, type);
    // A column of 12 characters gives 10, one of 8 gives 8.
    return std::min(length, MaxTicketWidth);
}

std::string PreparedTicketText(core::Td& td, int number, int width) {
    return core::FormatDocNumberLetters(td, number, width, "");
}

std::string AddedLineText(core::Td& td, int number, int width) {
    // Takes the third and fourth characters: with year "2024", width 10 and number 57 the text is
    // "24" and "00000057".
    const std::string year = td.WorkingYear.size() >= 4 ? td.WorkingYear.substr(2, 2) : "";
    return year + core::ZeroPadLeft(std::to_string(number), width - 2);
}

std::string DrawPreparedTicket(core::Td& td, int width, int& number) {
    // Differs from DrawAddedLine only in the flag after number, true here and false there.
    return core::NextDocNumber(td, TicketCounter, "", number, true, true, false, width);
}

std::string DrawAddedLine(core::Td& td, int width, int& number) {
    return core::NextDocNumber(td, TicketCounter, "", number, false, true, false, width);
}

std::string DrawPostingNumber(core::Td& td, bool surplus, int& number) {
    // Counter and document type are chosen by the same flag and must stay paired, "LELTAR+" with
    // ML+ and "LELTAR-" with ML-.
    return core::NextDocNumber(td, surplus ? SurplusCounter : ShortageCounter,
                               surplus ? SurplusDocType : ShortageDocType, number, true, true, true,
                               0);
}

}  // namespace zerib::stock
