#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/worktable.h"

// The monthly turnover bonus: each customer's sales of a month valued by article group, the
// customer's three bonus rates per group applied, the bonus as the letter prints it (each
// group's bonuses to the forint, added) offset against the customer's open invoices by due date
// (FORGFEJ.SCONTO and BONUSZHO), each taking no more than finance's open balance of it less its
// credit notes and returns, one letter file per customer and the row set of the letters' layout.
namespace zerib::core {
class Td;
}
namespace zerib::finance {
class TP;
}

namespace zerib::reports {

inline constexpr const char* kBonuszCaption = "Havi forgalmi bónusz";
inline constexpr const char* kBonuszWorkTablePrefix = "TMP_BON_";
inline constexpr const char* kBonuszNoFolder = " Adja meg az export helyét ";
inline constexpr const char* kBonuszNothingToPrint = " Nincs mit nyomtatni ";
inline constexpr const char* kBonuszTitle = "Havi bonusz elszámolás  ";

// The source lines: the versions in force of the month's sales documents whose article has a
// group, with the customer's rates of that group (no BONUSZ row: NULL, counted 0). A cancelled
// document and its storno are both left out: together they sold nothing. The version in force
// is a document's latest one: the year-end closing retires (AKTIV 'N') every invoice paid in
// full, and a month of the closed year is settled after it all the same (December's bonus in
// January), so a retired latest version still sold; one retired because another document was
// made of it carries that document as its fate (SORS "-> type number") and sold nothing of its
// own. A document still in entry (its temporary number, or a next version being typed while
// the one in force stands) is not yet sold.
inline constexpr const char* kBonusz_q_source =
    "select f.UGYFELKOD, u.NEV, u.EMAIL, s.ARUKOD, c.KOD, c.NEV, b.BONUSZ1, b.BONUSZ2, "
    "b.BONUSZ3, f.TIPUS, f.BIZONYLAT, f.STORNOJEL, f.SZAMLAJEL, f.TELJKELT, f.PAROSKELT, "
    "f.FIZHATIDO, s.MENNYISEG * s.NETTOAR, t.TARTOZIK "
    "from FORGFEJ f "
    "join SZ_BIZTIP t on t.KOD = f.TIPUS "
    "join FORGSOR s on s.TIPUS = f.TIPUS and s.BIZONYLAT = f.BIZONYLAT and s.VERZIO = f.VERZIO "
    "join UGYFEL u on u.KOD = f.UGYFELKOD "
    "join ARU a on a.KOD = s.ARUKOD "
    "join SZ_ACSOP1 c on c.KOD = a.CSOPORT1 "
    "left join BONUSZ b on b.UGYFELKOD = f.UGYFELKOD and b.ACSOPKOD = c.KOD "
    "where t.VEVOI = 'I' and t.KONYVELNI = 'I' and t.RKESZLET <> 0 "
    "and f.BIZONYLAT not starting with 'TR' and (f.AKTIV <> 'N' or "
    "(coalesce(f.SORS, '') not starting with '->' and "
    "f.VERZIO = (select max(v.VERZIO) from FORGFEJ v where v.TIPUS = f.TIPUS and "
    "v.BIZONYLAT = f.BIZONYLAT) and not exists (select 1 from FORGFEJ w where w.TIPUS = f.TIPUS "
    "and w.BIZONYLAT = f.BIZONYLAT and w.AKTIV <> 'N'))) "
    "and f.STORNOJEL = 'N' and f.TELJKELT >= :tol and f.TELJKELT <= :ig ";
inline constexpr const char* kBonusz_q_sourceCustomer = "and f.UGYFELKOD = :ugyfelkod ";
inline constexpr const char* kBonusz_q_sourceOrder =
    "order by f.UGYFELKOD, f.TIPUS, f.BIZONYLAT, s.TETELSOR";
// The month's earlier offsets undone (all customers, or the one of the run).
inline constexpr const char* kBonusz_u_reset =
    "update FORGFEJ set SCONTO = 0, BONUSZHO = '' where BONUSZHO = :bonuszho ";
inline constexpr const char* kBonusz_u_resetCustomer = "and UGYFELKOD = :ugyfelkod";
// A customer's invoices not partly paid, earliest due date first, locked for the run; each
// takes at most what finance states is still owed on it. An invoice that holds another month's
// offset keeps it.
inline constexpr const char* kBonusz_q_open =
    "select BIZONYLAT, BRUTTOFT, ELOLEG from FORGFEJ where TIPUS = 'EBN' and UGYFELKOD = "
    ":ugyfelkod "
    "and (SZAMLAJEL is null or SZAMLAJEL = '' or SZAMLAJEL = 'E') and STORNOJEL = 'N' "
    "and BRUTTOFT > 0 and AKTIV = 'I' and (BONUSZHO is null or BONUSZHO = '') "
    "order by FIZHATIDO, BIZONYLAT with lock";
// Every version of the invoice carries the offset, as the cash discount's percent of
// what the invoice asks (its gross less its advance) that gives the offset's forints.
inline constexpr const char* kBonusz_u_offset =
    "update FORGFEJ set SCONTO = :sconto, BONUSZHO = :bonuszho where TIPUS = 'EBN' and "
    "BIZONYLAT = :bizonylat";
// The offsets of a customer's month, one line per invoice.
inline constexpr const char* kBonusz_q_offsets =
    "select BIZONYLAT, BRUTTOFT, SCONTO, ELOLEG from FORGFEJ where TIPUS = 'EBN' and "
    "UGYFELKOD = :ugyfelkod and BONUSZHO = :bonuszho and AKTIV = 'I' order by BIZONYLAT";

// What the form holds.
struct BonuszSettings {
    std::string Month;     // "yyyy.mm"
    std::string Folder;    // of the letter files
    std::string Customer;  // empty: every customer
};

// One article group of a customer: the layout's detail row and a letter's group line.
struct BonuszGroup {
    std::string Name, Code;
    double Value = 0, Bonus1 = 0, Bonus2 = 0, Bonus3 = 0;
};

// One invoice the month's bonus was offset against.
struct BonuszOffset {
    std::string Number;
    double Gross = 0, Offset = 0;
};

struct BonuszCustomer {
    std::string Code, Name, Email;
    // The sums of the groups' figures as the letter prints them (whole forints).
    double Value = 0, Bonus1 = 0, Bonus2 = 0, Bonus3 = 0;
    std::int64_t Total = 0;  // the bonus settled: Bonus1 + Bonus2 + Bonus3
    std::vector<BonuszGroup> Groups;
    std::vector<BonuszOffset> Offsets;
    std::string LetterFile;
};

struct BonuszResult {
    bool NoFolder = false;  // nothing was done
    int SourceLines = 0;
    std::vector<BonuszCustomer> Customers;  // by name, then code
};

// The columns of the work table, in their order.
std::vector<core::WorkTableColumn> BonuszColumns();

// The lines of a customer's letter, as UTF-8 text without line ends.
std::vector<std::string> BonuszLetterLines(const std::string& month, const BonuszCustomer& c);
// An offset line of the letter and of the layout's memo: the number, then gross, offset and
// what stays open, each padded on the left to 15 after 4 blanks.
std::string BonuszOffsetLine(const BonuszOffset& o);
// The letter's file name: "BONUSZ" + the month without its dots + "_" + the code padded with
// "_" to 7 + the name (characters a file name cannot hold as "_") + ".TXT".
std::string BonuszLetterFileName(const std::string& month, const std::string& code,
                                 const std::string& name);

// The settlement over the data module; keeps its work table while the form shows.
class BonuszRun {
  public:
    explicit BonuszRun(core::Td& td);

    // Called with (done, of) over the source lines.
    std::function<void(int, int)> Progress;
    // Called before each customer's offsetting, inside the run's transaction.
    std::function<void(const BonuszCustomer&)> BeforeOffset;

    // The settlement: the work table filled, the month's earlier offsets reset and every
    // customer's bonus offset in one transaction (waiting for another workstation's run of
    // the same invoices), then the letter files written.
    BonuszResult Run(const BonuszSettings& settings);

    // A new work table for the next run (each showing of the form).
    void Forget();
    // Empty before the first run.
    const std::string& WorkTable() const;
    // The layout's row set: the work table per customer and group.
    std::vector<std::string> ReportLines() const;

  private:
    BonuszResult settle(const BonuszSettings& s, const std::string& from, const std::string& to);
    void fill(const BonuszSettings& s, const std::string& from, const std::string& to,
              BonuszResult& out);
    void offset(const std::string& month, BonuszCustomer& c);
    // What finance states the customer still owes on the invoice, in forints: its open balance
    // less what its standing credit notes and returns owe him back.
    double openOnInvoice(finance::TP& P, const std::string& number);

    core::Td& td_;
    std::optional<core::ReportWorkTable> table_;
};

}  // namespace zerib::reports
