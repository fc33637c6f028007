/*
 * Holds the finance subsystem's routine in one shared slot and values an offsetting's remaining
 * balance from its stored items.
 */
#include "financeservices.h"

#include "altproc.h"
#include "amounts.h"
#include "dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

// Returned by reference: assigning to the result registers the routine.
OpenBalanceRoutine& OpenBalanceService() {
    static OpenBalanceRoutine routine;
    return routine;
}

double OpenBalance(Td& td, std::string_view docType, std::string_view docNumber, bool setMark,
                   bool inHuf) {
    const OpenBalanceRoutine& routine = OpenBalanceService();
    return routine ? routine(td, docType, docNumber, setMark, inHuf) : 0.0;
}

double OffsetBalanceRate(Td& td, std::string_view offsetNumber, std::string_view itemKind,
                         std::string_view currency) {
    if (IsForintCurrency(currency)) return 1;
    db::Statement s(td.db1, kOffsetSideRate);
    s.setParam("kind", std::string(itemKind));
    s.setParam("number", std::string(offsetNumber));
    s.open();
    // Sums over no rows still fetch one row, of nulls, so the null tests catch a side without
    // rates.
    if (!s.fetch() || s.value(0).isNull() || s.value(1).isNull()) return 0;
    const double forints = s.value(0).asDouble(), amount = s.value(1).asDouble();
    // Items of 100 at 400 and 300 at 380 give 154000 / 400 = 385.
    return amount > 0 ? RoundDecimals(4, forints / amount) : 0;
}

}  // namespace zerib::core
