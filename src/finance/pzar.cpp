/*
 * Closes a cash desk up to a given day and reads a finished closing back for its list and VAT
 * totals. The state from ReadClosingDeskState serves twice: CheckKeepAmount takes its balance as
 * the limit for the typed amount, and CloseCashDesk compares its last number with a second read
 * made under the desk's lock. The closing then lives on as the number and date stored on its cash
 * items. A reprint starts from a typed number, gets the date from ClosingDate, and passes both to
 * ClosingVatTotals and OpenClosingList, which select the items by desk, number and date.
 */
#include "finance/pzar.h"

#include <chrono>
#include <cmath>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/cashdeskaccess.h"
#include "core/cashvoucher.h"
#include "core/cashvoucherletters.h"
#include "core/dat.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "finance/ptfel.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

// The day after a "yyyy.mm.dd" date: the balance through a day is the balance before the next.
std::string nextDay(std::string_view date) {
    using namespace std::chrono;
    const year_month_day day = core::DotDateToDate(date);
    // Going through sys_days carries over month and year ends: "2023.12.31" gives "2024.01.01".
    return text::formatDateTime("yyyy.mm.dd", year_month_day(sys_days(day) + days(1)));
}

}  // namespace

std::optional<CashDesk> ClosableDesk(core::Td& td, std::string_view Kod) {
    const std::string code = text::trim(Kod);
    for (CashDesk& desk : OfferedCashDesks(td))
        if (desk.Kod == code) return std::move(desk);
    return std::nullopt;
}

core::PickFilter ClosableDeskFilter(core::Td& td) {
    const std::vector<CashDesk> desks = OfferedCashDesks(td);
    // An empty list would produce "IN ()", which is not valid SQL, so a condition that is false
    // for every row stands in for it.
    if (desks.empty()) return {"WHERE 1=2", {}};
    core::PickFilter filter;
    std::string list;
    for (std::size_t i = 0; i < desks.size(); ++i) {
        const std::string name = "desk" + std::to_string(i);
        // Two desks give ":desk0, :desk1"; each name must match the one stored with its code in
        // filter.values.
        list += (i ? ", :" : ":") + name;
        filter.values.emplace_back(name, desks[i].Kod);
    }
    filter.where = "WHERE KOD IN (" + list + ")";
    return filter;
}

ClosingDeskState ReadClosingDeskState(TP& P, const CashDesk& desk, std::string_view ClosingDate) {
    ClosingDeskState state;
    // The balance is asked before the following day so that items of the closing day itself count:
    // for "2024.03.31" it is the balance before "2024.04.01".
    state.Balance = P.CashDeskBalanceBefore(desk.Kod, nextDay(ClosingDate));
    db::Statement q(P.td().db1, kQ_elozozaras);
    q.setParam("PENZTARKOD", desk.Kod);
    q.open();
    // MAX without GROUP BY returns a row even for a desk with no cash items, its values then null;
    // hence the null checks, which leave both texts empty.
    if (q.fetch()) {
        if (!q.value(0).isNull()) state.LastDate = text::trim(q.value(0).asString());
        // A greatest number of 0 counts as no closing, like null, so LastNumber stays empty.
        if (!q.value(1).isNull() && q.value(1).asInteger() != 0)
            state.LastNumber = std::to_string(q.value(1).asInteger());
    }
    return state;
}

int UnclosedCashItems(core::Td& td, std::string_view Desk, std::string_view ClosingDate) {
    db::Statement q(td.db1, kQ_zarhato);
    q.setParam("penztarkod", Desk);
    q.setParam("zardatum", ClosingDate);
    q.open();
    return q.fetch() ? static_cast<int>(q.value(0).asInteger()) : 0;
}

KeepAmountCheck CheckKeepAmount(std::string_view Text, double Balance) {
    const std::string amount = text::trim(Text);
    // A lone minus sign is turned away separately, before ParseNumberDef could fall back to its
    // default of 0 and pass it off as an amount.
    if (!core::IsNumberText(amount, false) || amount == "-")
        return {std::nullopt, kKeepAmountMessage};
    const double keep = core::ParseNumberDef(amount, 0);
    // Keeping exactly the balance is accepted; CloseCashDesk then writes no payment.
    if (keep > Balance) return {std::nullopt, kKeepTooMuchMessage};
    return {keep, {}};
}

std::string KeepAboveBalanceMessage(double Balance) {
    return "A pénztár egyenlege közben megváltozott, most " +
           text::formatFloat(kDeskBalanceMask, Balance) +
           ". Ennél több pénz nem maradhat a pénztárban, a zárás nem készült el.";
}

std::optional<ClosingResult> CloseCashDesk(TP& P, const CashDesk& desk,
                                           std::string_view ClosingDate,
                                           const ClosingDeskState& Read, std::optional<double> Keep,
                                           std::string* Refusal) {
    const auto refuse = [Refusal](const std::string& why) {
        if (Refusal) *Refusal = why;
        return std::nullopt;
    };
    core::Td& td = P.td();
    // Checked before the transaction starts, so a refused desk is never locked.
    if (const std::string why = core::CashDeskRefusal(td, desk.Kod); !why.empty())
        return refuse(why);
    db::Transaction tx(td.db1);
    // Another workstation may have paid from the desk or closed it since the user read its
    // state: the desk's row is locked, as every writer of its cash rows locks it, and the desk
    // is read again. No other workstation writes or changes a row of the desk until this
    // closing ends, so the marks below take the rows as this balance counted them.
    core::LockCashDesk(td, desk.Kod);
    const ClosingDeskState now = ReadClosingDeskState(P, desk, ClosingDate);
    // Two empty numbers are equal, so a desk's first closing passes. A changed balance alone does
    // not stop the closing; it matters just against Keep below.
    if (now.LastNumber != Read.LastNumber) return refuse(kClosedMeanwhileMessage);
    // With 50000 read and 30000 to keep, a payment of 25000 made meanwhile leaves 25000, and the
    // closing is refused.
    if (Keep && *Keep > now.Balance) return refuse(KeepAboveBalanceMessage(now.Balance));
    const std::string drawn = NextFinanceDocNumber(td, CashClosingCounter(desk.Kod));
    if (drawn == core::NoDocNumber) return std::nullopt;
    ClosingResult result;
    result.Number = ClosingNumber(drawn);
    // The marking runs before the payment is inserted, so Marked cannot include it; the payment
    // gets its closing number directly in the insert.
    result.Marked = MarkCashClosing(td, desk.Kod, result.Number, ClosingDate);
    // A balance of 120000 with 20000 to keep gives a payment of 100000. Without Keep, or with Keep
    // equal to the balance, the closing consists of the marked items alone.
    if (Keep && now.Balance > *Keep) {
        const std::string paymentDrawn =
            NextFinanceDocNumber(td, CashVoucherCounter(desk.Kod, kCashPayment));
        // The items are already marked here; leaving without the commit is what drops those marks
        // again.
        if (paymentDrawn == core::NoDocNumber) return std::nullopt;
        result.PaymentNumber = core::CashVoucherNumberWithLetters(
            td, core::CashVoucherWriter::Closing, paymentDrawn, kCashPayment, desk.Kod);
        db::Statement s(td.db1, kqi_penztar);
        s.setParam("PTIPUS", std::string(kCashPayment));
        s.setParam("PBIZONYLAT", result.PaymentNumber);
        s.setParam("FTIPUS", std::string(kClosingPaymentType));
        // The reference is the key of the counter the closing number was drawn from, not the
        // number of a document.
        s.setParam("FBIZONYLAT", CashClosingCounter(desk.Kod));
        // The statement uses this one value for TELJKELT, BIZKELT and ZARDATUM, so the payment
        // falls on the closing day and already counts as closed for UnclosedCashItems.
        s.setParam("ZARDATUM", std::string(ClosingDate));
        // The desk's own currency: what leaves the desk is counted in it.
        s.setParam("DEVIZANEM", desk.IsForint() ? std::string("HUF") : desk.Devizanem);
        // The value is positive; the payment type is what marks it as money leaving the desk. The
        // statement stores it in PERTEK too, at a rate of 1.
        s.setParam("ERTEK", now.Balance - *Keep);
        s.setParam("SZOVEG", std::string(kClosingText));
        // The year is the first four characters, which relies on the "yyyy.mm.dd" form.
        s.setParam("EV", std::string(ClosingDate.substr(0, 4)));
        s.setParam("PENZTARKOD", desk.Kod);
        s.setParam("PZAR", result.Number);
        s.setParam("JUZER", td.LoginUserCode);
        s.execute();
    }
    tx.commit();
    return result;
}

int ReprintNumber(std::string_view Text) {
    const std::string number = text::trim(Text);
    if (!core::IsNumberText(number, true) || number == "-") return -1;
    try {
        return std::stoi(number);
    } catch (const std::exception&) {
        // stoi throws when the number does not fit an int, so "99999999999" ends here as -1.
        return -1;
    }
}

std::optional<std::string> ClosingDate(core::Td& td, std::string_view Desk, int Number,
                                       std::string* Refusal) {
    // The reprint asks by the desk's code and a number: the desk's rule holds here too.
    if (std::string why = core::CashDeskRefusal(td, Desk); !why.empty()) {
        if (Refusal) *Refusal = std::move(why);
        return std::nullopt;
    }
    db::Statement q(td.db1, kq_vanzaras);
    q.setParam("penztarkod", Desk);
    q.setParam("PZAR", Number);
    q.open();
    // Rows without a date are passed over; the first date found is returned, as the closing stamps
    // its items with the same one.
    while (q.fetch()) {
        const std::string date = q.value(0).isNull() ? "" : text::trim(q.value(0).asString());
        if (!date.empty()) return date;
    }
    return std::nullopt;
}

ClosingVat ClosingVatTotals(core::Td& td, std::string_view Desk, int Number,
                            std::string_view ClosingDate) {
    db::Statement q(td.db1, kq_forg);
    q.setParam("ZARDATUM", std::string(ClosingDate));
    q.setParam("PENZTARKOD", Desk);
    q.setParam("PZAR", Number);
    q.open();
    // Reads the row fetched last, with null as 0, so it may be called only after a successful
    // fetch.
    const auto number = [&q](const char* name) {
        return q.value(name).isNull() ? 0.0 : q.value(name).asDouble();
    };
    double net = 0, gross = 0;
    while (q.fetch()) {
        const double ertek = number("ERTEK");
        // The item's sign and its direction multiply: a payment of -5000 gives -1 * -1 and is
        // added back, while a receipt of -5000 is subtracted.
        const double sign = ertek >= 0 ? 1 : -1;
        const double direction = text::trim(q.value("PTIPUS").asString()) == kCashReceipt ? 1 : -1;
        const std::string currency =
            q.value("DEVIZANEM").isNull() ? "" : q.value("DEVIZANEM").asString();
        // The item's amount is in the document's currency, as what the document asks.
        const double asked = std::fabs(core::AskedGross(text::trim(q.value("TIPUS").asString()),
                                                        currency, number("BRUTTO"),
                                                        number("BRUTTOERT")));
        // An item of 6350 on a document asking 12700 has a share of 0.5, so a net of 10000 adds
        // 5000. A document that asks nothing would mean dividing by zero and is counted whole.
        const double share = asked > 0 ? std::fabs(ertek) / asked : 1.0;
        net += direction * sign * share * std::fabs(number("NETTOFT"));
        // Net and gross both in forints: a currency document's BRUTTO is in its currency.
        const bool forint = core::IsForintCurrency(currency);
        gross += direction * sign * share * std::fabs(number(forint ? "BRUTTO" : "BRUTTOFT"));
    }
    ClosingVat vat;
    // Rounding waits until the sums are complete, so row fractions do not pile up. VAT is taken
    // from the rounded figures so that the three agree: 1000.4 and 1270.6 give 1000, 1271 and a
    // VAT of 271.
    vat.Net = core::RoundDecimals(0, net);
    vat.Gross = core::RoundDecimals(0, gross);
    vat.Vat = vat.Gross - vat.Net;
    return vat;
}

std::string ClosingListParams(std::string_view ClosingDate, int Number, std::string_view DeskName) {
    return " Zárás dátuma: " + std::string(ClosingDate) +
           "     Zárás sorszáma: " + std::to_string(Number) +
           "       Pénztár: " + std::string(DeskName);
}

std::string OpenClosingList(db::Query& q, const core::Td& td, std::string_view Desk, int Number,
                            std::string_view ClosingDate) {
    // Closed before the desk is checked, so a refusal cannot leave the rows of an earlier list
    // open.
    q.Close();
    if (std::string why = core::CashDeskRefusal(td, Desk); !why.empty()) return why;
    q.SQL().Assign({kq_zarlista});
    // Names and values pair up by position, so both lists must keep the same order.
    core::Td::OpenQueryParams(q, {"pzar", "zardatum", "penztarkod"}, false,
                              {Number, std::string(ClosingDate), std::string(Desk)});
    return {};
}

std::string ClosingListNumber(std::string_view Pbizonylat, std::string_view Stornojel) {
    const std::string mark = text::trim(Stornojel);
    std::string number = text::trim(Pbizonylat);
    // An empty mark is treated like kValidItem and leaves the number bare; with another mark, say
    // "S", the number "12" becomes "12 /S".
    if (!mark.empty() && mark != kValidItem) number += " /" + mark;
    return number;
}

}  // namespace zerib::finance
