/*
 * Settles a month's customer bonus: nets the sales lines per document and article, works out three
 * bonuses, offsets their sum against open invoices and writes one letter per customer. Run checks
 * the folder and creates the work table, then has settle do the database work in one transaction,
 * repeated after lock conflicts; the letters follow the commit. Within settle the order matters:
 * fill loads the work table, the customers and groups are summed from it, the month's old offsets
 * are reset, and offset then spreads each total. The work table outlives a run, so ReportLines can
 * read the same groups for the printed layout until Forget drops it.
 */
#include "reports/bonusz.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/lockwait.h"
#include "core/stornolinks.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::reports {

namespace {

// The first sixteen names follow the column order of kBonusz_q_source and of kNames in fill, and
// the whole list must match the values clause of the insert there. A new column has to be added in
// all of these and in BonuszColumns.
constexpr const char* kInsertColumns =
    "(ugyfelkod, ugyfelnev, ugyfelemail, arukod, acsopkod, acsopnev, bonusz1, bonusz2, bonusz3, "
    "tipus, bizonylat, stornojel, szamlajel, szamlakelt, paroskelt, fizhatido, bonuszert1, "
    "bonuszert2, bonuszert3, ertek, kell1, kell2)";
// settle reads these by position: 3 and 4 are the group's name and code, 5 the turnover, 6 to 8
// the three bonuses. Reordering them breaks the letters without any SQL error.
constexpr const char* kGroupColumns =
    "ugyfelkod, ugyfelnev, ugyfelemail, acsopnev, acsopkod, sum(ertek) as ERTEK, "
    "sum(bonuszert1) as BON1, sum(bonuszert2) as BON2, sum(bonuszert3) as BON3";
constexpr const char* kGroupBy = "ugyfelkod, ugyfelnev, ugyfelemail, acsopnev, acsopkod";
// Shared by settle and ReportLines, so the layout lists the groups in the same order as the letter
// does.
constexpr const char* kGroupOrder = "ugyfelnev, ugyfelkod, acsopnev, acsopkod";

std::string whole(double value) {
    return text::formatFloat("0", value);
}

// A figure as the letter and the layout print it, read back: whole forints.
double printedWhole(double value) {
    // Going through the printed text keeps a column of the letter adding up: two groups of 10.4
    // each print as 10 and give a total of 20, where summing the raw values would give 20.8.
    return std::strtod(whole(value).c_str(), nullptr);
}

// The widths 30, 25, 25, 20 and 20 are shared by the group lines and the total line, which is what
// keeps their figures under each other.
std::string amountsLine(const std::string& label, double value, double b1, double b2, double b3) {
    return core::PadRight(label, ' ', 30) + core::PadLeft(whole(value), ' ', 25) +
           core::PadLeft(whole(b1), ' ', 25) + core::PadLeft(whole(b2), ' ', 20) +
           core::PadLeft(whole(b3), ' ', 20);
}

// "2024.03" becomes "202403".
std::string monthDigits(const std::string& month) {
    std::string out = month;
    out.erase(std::remove(out.begin(), out.end(), '.'), out.end());
    return out;
}

// The text is built as UTF-8 and converted line by line to Windows-1250 with CR LF ends, then
// written in one go. A failed write throws DatabaseError; the offsets are committed by then and
// stay, and a new run for the month resets and recomputes them.
void writeLetter(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += text::fromUtf8(line, text::CodePage::Windows1250) + "\r\n";
    std::error_code error;
    if (!text::WriteWholeFile(path, bytes, error))
        throw db::DatabaseError(text::WholeFileMessage(path, error));
}

}  // namespace

std::vector<core::WorkTableColumn> BonuszColumns() {
    return {{"ugyfelkod", "VARCHAR(7)"},
            {"ugyfelnev", "VARCHAR(60)"},
            {"ugyfelemail", "VARCHAR(30)"},
            {"arukod", "VARCHAR(15)"},
            {"acsopkod", "VARCHAR(3)"},
            {"acsopnev", "VARCHAR(30)"},
            {"bonusz1", "DOUBLE PRECISION"},
            {"bonusz2", "DOUBLE PRECISION"},
            {"bonusz3", "DOUBLE PRECISION"},
            {"tipus", "VARCHAR(3)"},
            {"bizonylat", "VARCHAR(7)"},
            {"stornojel", "VARCHAR(1)"},
            {"szamlajel", "VARCHAR(1)"},
            {"szamlakelt", "VARCHAR(10)"},
            {"paroskelt", "VARCHAR(10)"},
            {"fizhatido", "VARCHAR(10)"},
            {"bonuszert1", "DOUBLE PRECISION"},
            {"bonuszert2", "DOUBLE PRECISION"},
            {"bonuszert3", "DOUBLE PRECISION"},
            {"ertek", "DOUBLE PRECISION"},
            {"kell1", "VARCHAR(1)"},
            {"kell2", "VARCHAR(1)"}};
}

// Needs a customer that settle has finished, since the total and the offsets are filled last. With
// no offsets the heading of the offset table still prints, with no lines under it.
std::vector<std::string> BonuszLetterLines(const std::string& month, const BonuszCustomer& c) {
    std::vector<std::string> lines{
        kBonuszTitle + month,
        c.Name,
        "",
        "Tisztelt Partnerünk!",
        "Tájékoztatjuk, hogy a cégeink között fennálló kereskedelmi és bonusz megállapodás "
        "alapján",
        "az alább részletezett bonusz jár Önnek:",
        "",
        "nagykereskedelmi termékcsoportok:    Tárgyhavi forgalom     Jóteljesítési bonusz     "
        "forgalmi bonusz    marketing bonusz"};
    for (const BonuszGroup& g : c.Groups)
        lines.push_back(amountsLine(g.Name, g.Value, g.Bonus1, g.Bonus2, g.Bonus3));
    lines.push_back("");
    lines.push_back(amountsLine("Összesen :", c.Value, c.Bonus1, c.Bonus2, c.Bonus3));
    lines.push_back("Elszámolt bónuszok mindösszesen:    " + whole(static_cast<double>(c.Total)));
    lines.push_back("");
    lines.push_back("");
    lines.push_back(
        "Tájékoztatjuk, hogy a bonusz összegét az alábbi nyitott tartozásukkal kompenzáljuk:");
    lines.push_back("Bizonylat           Bruttó             Bónusz           egyenleg");
    for (const BonuszOffset& o : c.Offsets) lines.push_back(BonuszOffsetLine(o));
    return lines;
}

std::string BonuszOffsetLine(const BonuszOffset& o) {
    return o.Number + "    " + core::PadLeft(whole(o.Gross), ' ', 15) + "    " +
           core::PadLeft(whole(o.Offset), ' ', 15) + "    " +
           core::PadLeft(whole(o.Gross - o.Offset), ' ', 15);
}

std::string BonuszLetterFileName(const std::string& month, const std::string& code,
                                 const std::string& name) {
    return "BONUSZ" + monthDigits(month) + "_" + core::PadRight(code, '_', 7) +
           core::SafeFileName(name, true) + ".TXT";
}

BonuszRun::BonuszRun(core::Td& td) : td_(td) {}

// Only the held table object is dropped here; the next Run finds table_ empty and prepares a new
// one.
void BonuszRun::Forget() {
    table_.reset();
}

const std::string& BonuszRun::WorkTable() const {
    // A static empty string gives the returned reference something to refer to while there is no
    // table.
    static const std::string none;
    return table_ ? table_->Name() : none;
}

std::vector<std::string> BonuszRun::ReportLines() const {
    if (!table_) return {};
    return table_->ReadBackLines(kGroupColumns, kGroupBy, kGroupOrder);
}

BonuszResult BonuszRun::Run(const BonuszSettings& settings) {
    BonuszSettings s{text::trim(settings.Month), text::trim(settings.Folder),
                     text::trim(settings.Customer)};
    // The folder is tested before any database work, so a missing one leaves the invoices
    // untouched. The error_code overload makes an unreadable path count as no folder instead of
    // throwing.
    BonuszResult out;
    std::error_code error;
    if (s.Folder.empty() || !std::filesystem::is_directory(s.Folder, error)) {
        out.NoFolder = true;
        return out;
    }
    // Both ends are inclusive in the source query: "2024.02" gives "2024.02.01" up to the last day
    // of that month.
    const std::string from = s.Month + ".01";
    const std::string to = core::LastDayOfMonthText(s.Month);
    // Created once and outside the repeated part, so a retry or a second run reuses the same table
    // and settle only has to empty it.
    if (!table_) {
        table_.emplace(td_, kBonuszWorkTablePrefix);
        table_->Prepare(BonuszColumns());
    }
    // Another workstation settling the same invoices is waited for; the run then starts over
    // on the figures it committed.
    out = core::RepeatAfterLockConflicts(td_.db1, [&] { return settle(s, from, to); });
    for (BonuszCustomer& c : out.Customers) {
        const std::filesystem::path path =
            std::filesystem::path(s.Folder) / BonuszLetterFileName(s.Month, c.Code, c.Name);
        writeLetter(path, BonuszLetterLines(s.Month, c));
        c.LetterFile = path.string();
    }
    return out;
}

BonuszResult BonuszRun::settle(const BonuszSettings& s, const std::string& from,
                               const std::string& to) {
    // Built afresh on each attempt, so a run repeated after a lock conflict does not list
    // customers twice.
    BonuszResult out;
    db::Transaction run(td_.db1);
    // Rows of an earlier run would otherwise be summed together with the new ones.
    db::Statement(td_.db1, "delete from " + table_->Name()).execute();
    fill(s, from, to, out);

    // The customers come from the work table, not from the source lines, so one whose sales earned
    // no row there gets no letter. max() yields a single address per code and name, as the address
    // is not grouped on.
    db::Statement customers(td_.db1, "select ugyfelkod, ugyfelnev, max(ugyfelemail) from " +
                                         table_->Name() +
                                         " group by ugyfelkod, ugyfelnev order by ugyfelnev, "
                                         "ugyfelkod");
    customers.open();
    while (customers.fetch()) {
        BonuszCustomer c;
        c.Code = customers.value(0).asString();
        c.Name = customers.value(1).asString();
        c.Email = customers.value(2).asString();
        out.Customers.push_back(std::move(c));
    }
    customers.close();

    // The letter prints each group's figures to the forint; its totals are the sums of those
    // figures and the bonus settled is the total it states.
    db::Statement groups(td_.db1, "select " + std::string(kGroupColumns) + " from " +
                                      table_->Name() + " where ugyfelkod = :ugyfelkod group by " +
                                      kGroupBy + " order by " + kGroupOrder);
    for (BonuszCustomer& c : out.Customers) {
        groups.setParam("ugyfelkod", c.Code);
        groups.open();
        while (groups.fetch()) {
            // The reference is used only within this turn of the loop; the next emplace_back may
            // move the vector's elements.
            const BonuszGroup& g = c.Groups.emplace_back(
                BonuszGroup{groups.value(3).asString(), groups.value(4).asString(),
                            groups.value(5).asDouble(), groups.value(6).asDouble(),
                            groups.value(7).asDouble(), groups.value(8).asDouble()});
            c.Value += printedWhole(g.Value);
            c.Bonus1 += printedWhole(g.Bonus1);
            c.Bonus2 += printedWhole(g.Bonus2);
            c.Bonus3 += printedWhole(g.Bonus3);
        }
        groups.close();
        // Each sum consists of whole figures already, so the cast cuts nothing off: 120, 45 and 0
        // give 165.
        c.Total = static_cast<std::int64_t>(c.Bonus1 + c.Bonus2 + c.Bonus3);
    }

    // Must come before the offsetting: kBonusz_q_open takes only invoices with an empty BONUSZHO,
    // so a rerun would pass over those it had used before. A run for one customer resets that
    // customer alone, because the others are not recomputed in it.
    db::Statement reset(td_.db1, std::string(kBonusz_u_reset) +
                                     (s.Customer.empty() ? "" : kBonusz_u_resetCustomer));
    reset.setParam("bonuszho", s.Month);
    if (!s.Customer.empty()) reset.setParam("ugyfelkod", s.Customer);
    reset.execute();

    for (BonuszCustomer& c : out.Customers) {
        if (BeforeOffset) BeforeOffset(c);
        offset(s.Month, c);
    }
    run.commit();
    return out;
}

// Reads all the source lines into memory, nets them into sales, then inserts one row per sale that
// earns a bonus. Progress counts source lines, not the rows written.
void BonuszRun::fill(const BonuszSettings& s, const std::string& from, const std::string& to,
                     BonuszResult& out) {
    db::Statement source(td_.db1, std::string(kBonusz_q_source) +
                                      (s.Customer.empty() ? "" : kBonusz_q_sourceCustomer) +
                                      kBonusz_q_sourceOrder);
    source.setParam("tol", from);
    source.setParam("ig", to);
    if (!s.Customer.empty()) source.setParam("ugyfelkod", s.Customer);
    struct Line {
        std::vector<db::Value> copied;  // the work table's first columns, as selected
        double value;
        double rate[3];
        std::string owes;
    };
    std::vector<Line> lines;
    source.open();
    while (source.fetch()) {
        Line l;
        // Positions in kBonusz_q_source: 0 to 15 go to the work table, 6 to 8 are also read as the
        // rates in percent, 16 is quantity times net price and 17 tells the direction of the
        // document.
        for (int i = 0; i < 16; ++i) l.copied.push_back(source.value(i));
        for (int i = 0; i < 3; ++i) l.rate[i] = source.value(6 + i).asDouble();
        l.value = source.value(16).asDouble();
        l.owes = source.value(17).asString();
        lines.push_back(std::move(l));
    }
    source.close();
    out.SourceLines = static_cast<int>(lines.size());

    static const char* const kNames[] = {"ugyfelkod", "ugyfelnev",  "ugyfelemail", "arukod",
                                         "acsopkod",  "acsopnev",   "bonusz1",     "bonusz2",
                                         "bonusz3",   "tipus",      "bizonylat",   "stornojel",
                                         "szamlajel", "szamlakelt", "paroskelt",   "fizhatido"};
    db::Statement insert(td_.db1,
                         "insert into " + table_->Name() + " " + kInsertColumns +
                             " values (:ugyfelkod, :ugyfelnev, :ugyfelemail, :arukod, :acsopkod, "
                             ":acsopnev, :bonusz1, :bonusz2, :bonusz3, :tipus, :bizonylat, "
                             ":stornojel, :szamlajel, :szamlakelt, :paroskelt, :fizhatido, "
                             ":bonuszert1, :bonuszert2, :bonuszert3, :ertek, :kell1, :kell2)");
    // A document's sale of an article is the net of its lines of that article: a correction
    // is stored as the reversal of the corrected line and its replacement, and only the change
    // the two make is a sale (a decrease, like a return, reduces nothing).
    struct Sale {
        // Points into lines, which must not grow or be reordered once the sales are being built.
        const Line* first;  // the work table's copied columns and the rates
        double value = 0;
    };
    std::vector<Sale> sales;
    // Maps type, number and article to an index in sales; the vector keeps the order of first
    // appearance, so rows are inserted in source order and not in key order.
    std::map<std::tuple<std::string, std::string, std::string>, std::size_t> saleOf;
    int done = 0;
    for (const Line& l : lines) {
        const auto key = std::make_tuple(l.copied[9].asString(), l.copied[10].asString(),
                                         l.copied[3].asString());
        // sales.size() is taken before the push_back, so a new key gets exactly the index its sale
        // is about to occupy; a known key keeps its old one.
        const auto [at, added] = saleOf.try_emplace(key, sales.size());
        if (added) sales.push_back({&l});
        // Lines of -5000 and 6000 for one article of a document net to 1000. If the document type
        // has "N", they net to -1000 and no row is written.
        sales[at->second].value += (l.owes == "N" ? -1 : 1) * l.value;
        if (Progress) Progress(++done, out.SourceLines);
    }
    for (const Sale& sale : sales) {
        const Line& l = *sale.first;
        const double value = sale.value;
        // A sale with no positive rate is left out altogether, so the turnover in the letter
        // covers only article groups that carry a bonus. At a rate of 2.5 a sale of 1000 earns 25.
        const bool need1 = l.rate[0] > 0;
        const bool need2 = l.rate[1] > 0 || l.rate[2] > 0;
        const double bonus1 = need1 ? l.rate[0] / 100 * value : 0;
        // A credit note or a return reduces nothing: only a positive value is written.
        if ((need1 || need2) && value > 0) {
            for (int i = 0; i < 16; ++i) insert.setParam(kNames[i], l.copied[i]);
            // Binds the three rates again as numbers, over the copied values, so a customer
            // without a BONUSZ row gets 0 stored and not NULL.
            for (int i = 0; i < 3; ++i)
                insert.setParam("bonusz" + std::to_string(i + 1), l.rate[i]);
            insert.setParam("bonuszert1", bonus1);
            insert.setParam("bonuszert2", l.rate[1] / 100 * value);
            insert.setParam("bonuszert3", l.rate[2] / 100 * value);
            insert.setParam("ertek", value);
            insert.setParam("kell1", std::string(need1 ? "I" : "N"));
            insert.setParam("kell2", std::string(need2 ? "I" : "N"));
            insert.execute();
        }
    }
}

// An invoice open at 50000 with a credit note of 8000 still owed back gives 42000, while a
// correction that raises the debt adds 0. The result can be zero or negative, which the caller has
// to skip.
double BonuszRun::openOnInvoice(finance::TP& P, const std::string& number) {
    // The invoice's rows are locked by the selection of the open invoices; those of its
    // corrections and returns are locked here, so that no payment or refund on any of them
    // changes what is open before the run's offsets are committed.
    double open = P.OpenBalance("EBN", number, false, true);
    for (const core::StandingLink& link : core::StandingCorrectionsAndReturns(td_, "EBN", number)) {
        // Locked before its balance is read; the other way round, a payment could slip in between
        // the two.
        core::LockDocumentHeaders(td_, link.Type, link.Number);
        const double owed =
            (link.Owes ? 1 : -1) * P.OpenBalance(link.Type, link.Number, false, true);
        // A credit note or a return lowers what is owed on the invoice; an increase is an
        // invoice of its own, offset by itself.
        open += std::min(owed, 0.0);
    }
    return open;
}

// Spreads the total over the invoices in due date order until it is used up, then reads the stored
// offsets back for the letter.
void BonuszRun::offset(const std::string& month, BonuszCustomer& c) {
    if (c.Total > 0) {
        db::Statement open(td_.db1, kBonusz_q_open);
        open.setParam("ugyfelkod", c.Code);
        open.open();
        // Each invoice with what it asks: its gross less its advance.
        std::vector<std::pair<std::string, double>> invoices;
        // The list is read completely and the cursor closed before the updates change the same
        // table's rows.
        while (open.fetch())
            invoices.emplace_back(open.value(0).asString(),
                                  open.value(1).asDouble() -
                                      (open.value(2).isNull() ? 0.0 : open.value(2).asDouble()));
        open.close();
        db::Statement update(td_.db1, kBonusz_u_offset);
        finance::TP P(td_);
        double used = 0;
        const double total = static_cast<double>(c.Total);
        for (const auto& [number, gross] : invoices) {
            if (used >= total) break;
            // An advance that covers the gross leaves nothing to ask; the test also keeps the
            // percent below from dividing by zero.
            if (gross <= 0) continue;
            // An offset beyond what the customer still owes on the invoice would leave him
            // owed money he never paid.
            const double open = openOnInvoice(P, number);
            if (open <= 0) continue;
            // With a total of 1000 and open balances of 700 and 900, the first invoice takes 700
            // and the second 300. If the first asks 2800, its 700 is stored as 25 percent.
            const double part = core::RoundDecimals(0, std::min(total - used, open));
            used += part;
            // The cash discount is a percent of what the invoice asks; this one gives the part.
            update.setParam("sconto", part * 100 / gross);
            update.setParam("bonuszho", month);
            update.setParam("bizonylat", number);
            update.execute();
        }
        // What the open invoices cannot take is not carried anywhere.
    }
    // Read from the database and not collected in the loop above, so the letter states what the
    // stored percent really yields.
    db::Statement offsets(td_.db1, kBonusz_q_offsets);
    offsets.setParam("ugyfelkod", c.Code);
    offsets.setParam("bonuszho", month);
    offsets.open();
    while (offsets.fetch()) {
        // The percent was taken of the gross less the advance, so it has to be applied to the same
        // base: gross 3000, advance 200 and 25 percent give back 700. The gross shown in the
        // letter stays 3000.
        const double advance = offsets.value(3).isNull() ? 0.0 : offsets.value(3).asDouble();
        c.Offsets.push_back({offsets.value(0).asString(), offsets.value(1).asDouble(),
                             core::CashDiscountAmount(offsets.value(1).asDouble() - advance,
                                                      offsets.value(2).asDouble(), true)});
    }
}

}  // namespace zerib::reports
