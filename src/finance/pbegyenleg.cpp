/*
 * Lists the items of one bank account over a period and supplies the account data the list needs.
 * BankAccounts reads the accounts, AccountIndexOfCode finds one of them by code, and OpenBankList
 * turns the filter and that account into a query that it leaves open for the caller. The returned
 * BankListRun tells which period was really used, how the list was narrowed and whether balances
 * may be shown with it.
 */
#include "finance/pbegyenleg.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/cashdesks.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

// The settled document's dates, from its active version only: one line per bank item.
constexpr const char* kInvoiceDateColumns = ", F.SZAMLAKELT, F.FIZHATIDO";
// Empty columns under the same names keep the result's shape, so a reader finds both fields
// whether or not the dates were asked for.
constexpr const char* kNoInvoiceDateColumns = ", '' SZAMLAKELT, '' FIZHATIDO";
constexpr const char* kInvoiceJoin =
    " and f.tipus=p.ftipus and f.bizonylat=p.fbizonylat and coalesce(f.aktiv, '') in ('I', '')";

}  // namespace

std::vector<BankAccount> BankAccounts(core::Td& td) {
    db::Query q(td.db1, "q_banksz");
    q.SQL().Assign({kq_bankszList});
    q.Open();
    std::vector<BankAccount> accounts;
    for (; !q.Eof(); q.Next())
        accounts.push_back({text::trim(q.FieldByName("KOD").AsString()),
                            text::trim(q.FieldByName("SZAMLASZAM").AsString()),
                            q.FieldByName("NYITO").AsFloat(),
                            text::trim(q.FieldByName("MIKORTOL").AsString()),
                            text::trim(q.FieldByName("DEVIZANEM").AsString()),
                            text::trim(q.FieldByName("BANKNEV").AsString())});
    return accounts;
}

// Expects trimmed codes in the accounts, as BankAccounts delivers them. The exact pass runs first
// so that, with both "a1" and "A1" present, each code finds its own account; a single pass
// ignoring case would return whichever stands earlier.
std::optional<std::size_t> AccountIndexOfCode(const std::vector<BankAccount>& accounts,
                                              std::string_view Code) {
    const std::string code = text::trim(Code);
    for (std::size_t i = 0; i < accounts.size(); ++i)
        if (accounts[i].Kod == code) return i;
    const std::string upper = text::toUpper(code);
    for (std::size_t i = 0; i < accounts.size(); ++i)
        if (text::toUpper(accounts[i].Kod) == upper) return i;
    return std::nullopt;
}

BankListRun OpenBankList(db::Query& q, const BankListFilter& filter, const BankAccount& account) {
    BankListRun run;
    run.From = text::trim(filter.From);
    if (run.From.empty()) run.From = account.Mikortol;
    run.To = text::trim(filter.To);
    if (run.To.empty()) run.To = core::TodayText();

    const std::string customer = text::trim(filter.Customer);
    const std::string numberFrom = text::trim(filter.NumberFrom);
    const std::string numberTo = text::trim(filter.NumberTo);
    const std::string group = text::trim(filter.Group);
    std::string conditions;
    std::string from = "from PENZUGY P";
    // The two vectors run in parallel, the n-th name taking the n-th value, so additions go
    // through bind, which extends both.
    std::vector<std::string> names{"tol", "ig", "bankkod"};
    std::vector<db::Value> values{run.From, run.To, account.Kod};
    const auto bind = [&](const char* name, const std::string& value) {
        names.emplace_back(name);
        values.emplace_back(value);
    };
    // Each filter in use adds its condition, its words in the description and its parameter
    // together. The description also decides ShowBalance, so a filter that adds no words would
    // leave the balances showing on a narrowed list.
    if (!customer.empty()) {
        conditions += " and P.ugyfelkod = :ugyfelkod";
        run.Description += "; ügyfél: " + filter.CustomerName;
        bind("ugyfelkod", customer);
    }
    if (!numberFrom.empty()) {
        conditions += " and P.pbizonylat >= :sorszamtol";
        run.Description += "; sorszámtól: " + numberFrom;
        bind("sorszamtol", numberFrom);
    }
    if (!numberTo.empty()) {
        conditions += " and P.pbizonylat <= :sorszamig";
        run.Description += "; sorszámig: " + numberTo;
        bind("sorszamig", numberTo);
    }
    if (!group.empty()) {
        // This replaces the table list instead of extending it, so it must come before the invoice
        // dates append their table.
        from = "from PENZUGY P, UGYFEL U";
        conditions += " and u.kod=p.ugyfelkod and u.csoport = :csoport";
        run.Description += "; ügyfél csoport: " + group;
        bind("csoport", group);
    }
    if (filter.InvoiceDates) {
        from += ", FORGFEJ F";
        conditions += kInvoiceJoin;
    }
    // Works on a copy, because three of the shared lines are overwritten for this run; their index
    // constants count from zero and must follow any change in kBankListLines.
    std::vector<std::string> lines(std::begin(kBankListLines), std::end(kBankListLines));
    lines[kBankListDateColumnsLine] =
        filter.InvoiceDates ? kInvoiceDateColumns : kNoInvoiceDateColumns;
    lines[kBankListFromLine] = from;
    lines[kBankListConditionsLine] = conditions;
    q.Close();
    q.SQL().Assign(lines);
    core::Td::OpenQueryParams(q, names, false, values);

    // Opening and closing balance belong to the whole account, so the items of a narrowed list
    // would not lead from one to the other.
    run.ShowBalance = run.Description.empty();
    run.Heading = "Időszak: " + run.From + " -> " + run.To + run.Description +
                  ";  bank: " + account.Banknev + " " + account.SzamlaSzam + " " +
                  account.Devizanem;
    return run;
}

// Takes the decimals rule from the cash desks' DeskDecimals instead of testing the currency here.
std::string BankAmountMask(std::string_view Devizanem) {
    return DeskDecimals(Devizanem) == 0 ? "###,###,###,##0" : "###,###,###,##0.000";
}

}  // namespace zerib::finance
