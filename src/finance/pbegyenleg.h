#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The periodic turnover of one own bank account: its bank items of a period of value dates,
// optionally narrowed to a customer, a customer group or a range of item numbers, with the
// account's balance before and after the period when nothing narrows the list. Cancelled
// items are left out, as the account's balance leaves them out.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::finance {

// The accounts, inactive ones too; NEV is what the account chooser shows.
inline constexpr const char* kq_bankszList =
    "select KOD, SZAMLASZAM, NYITO, MIKORTOL, DEVIZANEM, BANKNEV, TRIM(BANKNEV) || ' ' || "
    "TRIM(COALESCE(SZAMLASZAM, '')) || ' ' || TRIM(COALESCE(DEVIZANEM, '')) NEV from SZ_BANKSZ "
    "order by BANKNEV";

// The list's query, one line each; lines 3 (the invoice-date columns), 4 (the tables) and 9
// (the conditions) are set for every run.
inline constexpr int kBankListDateColumnsLine = 2;
inline constexpr int kBankListFromLine = 3;
inline constexpr int kBankListConditionsLine = 8;
inline constexpr const char* kBankListLines[] = {
    "select P.PTIPUS, P.PBIZONYLAT, P.TELJKELT, P.SZOVEG, P.UGYFELKOD, P.UGYFELNEV, "
    "P.SZAMLASZAM, P.FBIZONYLAT,",
    "IIF(P.PTIPUS='PB+',1,-1)*P.PERTEK PERTEK",
    ", '' SZAMLAKELT, '' FIZHATIDO",
    "from PENZUGY P",
    "where P.PTIPUS like 'PB%' and coalesce(P.STORNOJEL, 'N') <> 'X'",
    "and P.TELJKELT >= :tol",
    "and P.TELJKELT <= :ig",
    "and P.BANKKOD = :bankkod",
    "",
    "order by P.BANKKOD, P.TELJKELT, P.PBIZONYLAT, P.SZEMETKE",
};

inline constexpr const char* kBankListTitle = "Időszaki banki lista";
inline constexpr const char* kNoBankItemsMessage = "Nincs megfelelő tétel.";

struct BankAccount {
    std::string Kod;
    std::string SzamlaSzam;
    double Nyito = 0;
    std::string Mikortol;
    std::string Devizanem;
    std::string Banknev;
};
// Every account, by bank name.
std::vector<BankAccount> BankAccounts(core::Td& td);
// The index of the account whose code is Code, the same letters first, else letter case
// aside; nullopt for none.
std::optional<std::size_t> AccountIndexOfCode(const std::vector<BankAccount>& accounts,
                                              std::string_view Code);

// What the form's fields hold.
struct BankListFilter {
    std::string From{};
    std::string To{};
    std::string Customer{};
    std::string CustomerName{};  // the name shown beside the customer
    std::string NumberFrom{};
    std::string NumberTo{};
    std::string Group{};
    bool InvoiceDates = true;  // the settled document's date and due date
};

struct BankListRun {
    std::string From;         // the period as run: an empty from date is the account's first day
    std::string To;           // an empty to date is today
    std::string Description;  // the narrowing, empty when nothing narrows the list
    bool ShowBalance = true;  // no narrowing: opening and closing balance are shown
    std::string Heading;      // the heading line of the list
};
// Builds the list's statement on q from the filter and opens it on the account.
BankListRun OpenBankList(db::Query& q, const BankListFilter& filter, const BankAccount& account);

// The amount mask of an account: three decimals for a foreign currency, whole units for forints.
std::string BankAmountMask(std::string_view Devizanem);

}  // namespace zerib::finance
