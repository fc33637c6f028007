/*
 * Finds an open invoice, shows its balance and books that whole balance as one PENZUGY item. The
 * invoice comes either from a picker row or from an exact number, and both ways end in
 * WriteOffInvoiceOf, which computes the balance instead of reading it from the row. That
 * WriteOffInvoice is later handed to WriteOff, where its Balance stands for what the user agreed
 * to. WriteOff computes the balance again and goes on only if the two are equal, so the struct
 * must reach it unchanged.
 */
#include "finance/pleir.h"

#include <stdexcept>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kBalanceMask = "###,####,####,###.##";
constexpr std::size_t kItemTextLength = 100;

}  // namespace

// Only the "yyyy.mm" part is shifted and the rest is carried over: "2024.05.17" gives "2022.05"
// and then ".17". A text shorter than 7 characters makes substr throw.
std::string WriteOffSearchFrom(std::string_view Today) {
    return core::AddMonthsToPeriod(Today.substr(0, 7), -24) + std::string(Today.substr(7));
}

WriteOffTypes LoadWriteOffTypes(core::Td& td) {
    WriteOffTypes types;
    db::Statement s(td.db1, kpleir_q_tipusok);
    s.open();
    while (s.fetch()) {
        const auto field = [&](const char* name) {
            const db::Value& v = s.value(name);
            return v.isNull() ? std::string() : text::trim(v.asString());
        };
        // A NULL column reads as empty text, so it counts as not "I". A type marked for both sides
        // goes into Customer only.
        WriteOffType t{field("KOD"), field("NEV"), field("TARTOZIK") == "I"};
        (field("VEVOI") == "I" ? types.Customer : types.Supplier).push_back(std::move(t));
    }
    return types;
}

core::PickFilter WriteOffPickFilter(std::string_view Tipus, std::string_view DueUntil,
                                    std::string_view Szamlaszam) {
    core::PickFilter filter{kpleirPickWhere, {{"TIPUS", std::string(Tipus)}}};
    const std::string due = text::trim(DueUntil);
    if (!due.empty()) {
        // Each optional condition is added together with its value, so the text never names a
        // parameter that has no value.
        filter.where += kpleirPickDue;
        filter.values.emplace_back("FIZHATIDO", due);
    }
    const std::string number = text::trim(Szamlaszam);
    if (!number.empty()) {
        filter.where += kpleirPickNumber;
        // The number may stand anywhere in the invoice number: "12" becomes "%12%" and also finds
        // "A-0123".
        filter.values.emplace_back("SZAMLASZAM", "%" + number + "%");
    }
    return filter;
}

WriteOffInvoice WriteOffInvoiceOf(TP& P, const db::Dataset& Row) {
    const auto field = [&](const char* name) {
        return text::trim(Row.FieldByName(name).AsString());
    };
    WriteOffInvoice inv;
    inv.Tipus = field("TIPUS");
    inv.Bizonylat = field("BIZONYLAT");
    inv.Szamlaszam = field("SZAMLASZAM");
    inv.Devizanem = field("DEVIZANEM");
    inv.Ugyfelkod = field("UGYFELKOD");
    inv.Ugyfelnev = field("UGYFELNEV");
    inv.Ugyfel = inv.Ugyfelkod + " / " + inv.Ugyfelnev;
    const std::string town = field("UGYFELIRSZ") + " " + field("UGYFELVARO") + ", ";
    // A filled UGYFELUTCA is taken as the whole street part; otherwise the street is put together
    // from its three separate columns.
    inv.Cim = !field("UGYFELUTCA").empty() ? town + field("UGYFELUTCA")
                                           : town + field("UGYFELKOZTER") + " " +
                                                 field("UGYFELKOZJEL") + " " + field("UGYFELHSZ");
    // Rounded exactly as WriteOff rounds its own reading, which is what lets the two be compared
    // with a plain !=.
    inv.Balance = core::RoundDecimals(3, P.OpenBalance(inv.Tipus, inv.Bizonylat, false, false));
    return inv;
}

std::optional<WriteOffInvoice> FindWriteOffInvoice(TP& P, std::string_view Tipus,
                                                   std::string_view Szamlaszam) {
    db::Query q(P.td().db1, "q_szamla");
    q.SQL().SetText(kpleir_q_szamla);
    core::Td::OpenQueryParams(q, {"tipus", "szamlaszam"}, false,
                              {std::string(Tipus), std::string(Szamlaszam)});
    if (q.Eof()) return std::nullopt;
    return WriteOffInvoiceOf(P, q);
}

std::string WriteOffBalanceText(double Balance) {
    return text::formatFloat(kBalanceMask, Balance);
}

std::string WriteOffKind(bool Tartozik) {
    return std::string(Tartozik ? kWriteOffReceivable : kWriteOffPayable);
}

std::string WriteOffText(std::string_view Komment) {
    // Cut as code points, not bytes, so an accented letter is never split. The fixed start takes
    // 33 of the 100 characters, which leaves 67 for the reference.
    std::u32string t = text::decodeUtf8(std::string(kpleirTextStart) + std::string(Komment));
    if (t.size() > kItemTextLength) t.resize(kItemTextLength);
    return text::encodeUtf8(t);
}

std::optional<std::string> WriteOff(TP& P, const WriteOffInvoice& Invoice, std::string_view Kind,
                                    std::string_view Teljkelt, std::string_view Komment) {
    core::Td& td = P.td();
    db::Transaction tx(td.db1);
    // What the form showed may be stale: another workstation may have booked a payment since.
    // The balance is read again with the invoice locked, and a changed one is not written off.
    {
        db::Statement lock(td.db1, kpleir_q_lock);
        lock.setParam("tipus", Invoice.Tipus);
        lock.setParam("bizonylat", Invoice.Bizonylat);
        lock.open();
        // WITH LOCK locks a row as it is fetched, so the loop has to run to the end although it
        // uses no value.
        while (lock.fetch()) {
        }
    }
    const double balance =
        core::RoundDecimals(3, P.OpenBalance(Invoice.Tipus, Invoice.Bizonylat, false, false));
    // If 1500.5 was shown and 500 has been paid since, 1000.5 is read here and the call throws
    // with that figure. This differs from the nullopt below, which means that no number was drawn.
    if (balance != Invoice.Balance)
        throw std::runtime_error(kpleirBalanceChanged + WriteOffBalanceText(balance) + ".");
    // Drawn only after the balance has passed, so a refused write-off does not reach the counter.
    const std::string number = NextFinanceDocNumber(td, Kind);
    if (number == core::NoDocNumber) return std::nullopt;
    db::Statement item(td.db1, kpleir_qi_penzugy);
    item.setParam("PTIPUS", std::string(Kind));
    item.setParam("PBIZONYLAT", number);
    item.setParam("FTIPUS", Invoice.Tipus);
    item.setParam("FBIZONYLAT", Invoice.Bizonylat);
    item.setParam("SZAMLASZAM", Invoice.Szamlaszam);
    item.setParam("TELJKELT", std::string(Teljkelt));
    item.setParam("BIZKELT", core::TodayText());
    item.setParam("DEVIZANEM", Invoice.Devizanem);
    // The statement uses :ERTEK for PERTEK as well, so both amounts are the invoice's balance in
    // its own currency.
    item.setParam("ERTEK", Invoice.Balance);
    item.setParam("SZOVEG", WriteOffText(Komment));
    item.setParam("EV", td.WorkingYear);
    item.setParam("JUZER", td.LoginUserCode);
    item.setParam("UGYFELKOD", Invoice.Ugyfelkod);
    item.setParam("UGYFELNEV", Invoice.Ugyfelnev);
    item.execute();
    // Inside this transaction the module sees the new item.
    P.OpenBalance(Invoice.Tipus, Invoice.Bizonylat, true, false);
    tx.commit();
    return number;
}

}  // namespace zerib::finance
