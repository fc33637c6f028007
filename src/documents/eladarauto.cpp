/*
 * Turns the lines of a stored document into article prices in two independent passes. The first
 * reads the priceable lines into memory, asks the user one question, then computes and writes a
 * price row per line and hands each written row on for replication when an export database is set.
 * The second copies the document's own net prices onto the articles. Both passes pick the document
 * version with the same subselect, and the helpers pass data only through PricedLine values and
 * the one-letter kind that tells an insert from an update.
 */
#include "eladarauto.h"

#include <string_view>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/pricerows.h"
#include "core/replication.h"
#include "documents/dat2.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

constexpr const char* kListPriceCustomer = "AKÁRKI";
// Appended to statements that end in "VERZIO = ". It uses the same parameter names as they do, so
// setting tipus and bizonylat once serves both the outer query and the subselect.
constexpr const char* kCurrentVersion =
    "(Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus AND BIZONYLAT = :bizonylat)";
// The joins are inner, so a line whose article, group or VAT code has no matching row drops out
// and is not priced.
constexpr const char* kPricedLines =
    "Select S.ARUKOD, S.NETTOAR, S.ATLAGAR, A.CSOPORT1, A.AFAKULCS, C.AUTOMATAR, C.ARRES, "
    "C.ARRESK, K.ERTEK From FORGSOR S,ARU A, SZ_ACSOP1 C, SZ_ADO K Where S.BIZONYLAT = "
    ":bizonylat AND S.TIPUS = :tipus AND A.KOD=S.ARUKOD AND C.KOD=A.CSOPORT1 AND NOT "
    "C.AUTOMATAR IS NULL AND C.AUTOMATAR<>'N' AND C.AUTOMATAR<>'' AND K.KOD = A.AFAKULCS "
    "AND S.VERZIO = ";
// Composed at program start because the ordering comes from a function. The caller uses just the
// first row, so the ordering decides which price counts as the newest.
const std::string kNewestPrice =
    "Select * From AR Where ARUKOD = :arukod and MIKORTOL <= :mikortol Order By " +
    core::PriceRowsNewestFirst();
constexpr const char* kTodaysRow =
    "Select * From AR Where ARUKOD = :arukod and MIKORTOL = :mikortol and UGYFEL = :ugyfel";
// The columns a list-price row takes over from the article's newest row.
constexpr const char* kCarriedColumns[] = {"PARUKOD",   "DEVIZANEM", "DEVBESZAR", "BESZLISTA",
                                           "ENGEDMENY", "ELADAR2",   "ELADAR3",   "ELADARDEV"};
// Takes the same parameter names as the insert below, so one block of setParam calls fills
// whichever of the two is chosen. A column added to one must be added to the other.
constexpr const char* kUpdatePrice =
    "Update AR Set PARUKOD = :PARUKOD, DEVIZANEM = :DEVIZANEM, DEVBESZAR = :DEVBESZAR, "
    "BESZLISTA = :BESZLISTA, ENGEDMENY = :ENGEDMENY, BESZAR = :BESZAR, ELADAR = :ELADAR, "
    "ELADARK = :ELADARK, ELADARB = :ELADARB, ELADAR2 = :ELADAR2, ELADAR3 = :ELADAR3, "
    "ELADARKB = :ELADARKB, ELADARDEV = :ELADARDEV, JUZER = :JUZER Where ARUKOD = :ARUKOD and "
    "MIKORTOL = :MIKORTOL and UGYFEL = :UGYFEL";
constexpr const char* kInsertPrice =
    "Insert Into AR (ARUKOD, MIKORTOL, UGYFEL, PARUKOD, DEVIZANEM, DEVBESZAR, BESZLISTA, "
    "ENGEDMENY, BESZAR, ELADAR, ELADARK, ELADARB, ELADAR2, ELADAR3, ELADARKB, ELADARDEV, JUZER) "
    "Values (:ARUKOD, :MIKORTOL, :UGYFEL, :PARUKOD, :DEVIZANEM, :DEVBESZAR, :BESZLISTA, "
    ":ENGEDMENY, :BESZAR, :ELADAR, :ELADARK, :ELADARB, :ELADAR2, :ELADAR3, :ELADARKB, "
    ":ELADARDEV, :JUZER)";
constexpr const char* kLastPurchasePrices =
    "Select ARUKOD, NETTOAR From FORGSOR Where TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
    "NETTOAR > 0 AND VERZIO = ";
constexpr const char* kSetLastPurchasePrice =
    "UPDATE ARU SET UTBESZAR = :utbeszar WHERE KOD = :kod";

// The values follow the order of the choices passed to AskChoice; reordering the buttons means
// renumbering here.
enum Answer { No = 0, Every = 1, OnlyDearer = 2 };

struct PricedLine {
    std::string article;
    double cost = 0;
    double margin = 0, secondMargin = 0, vatRate = 0;
};

std::vector<PricedLine> pricedLines(core::Td& td, const std::string& tipus,
                                    const std::string& bizonylat) {
    db::Statement s(td.db1, std::string(kPricedLines) + kCurrentVersion);
    s.setParam("tipus", tipus);
    s.setParam("bizonylat", bizonylat);
    s.open();
    std::vector<PricedLine> lines;
    while (s.fetch()) {
        // Any mark other than 'A' that passed the query's filter prices from the line's net price.
        const bool averageCost = text::trim(s.value("AUTOMATAR").asString()) == "A";
        lines.push_back({s.value("ARUKOD").asString(),
                         s.value(averageCost ? "ATLAGAR" : "NETTOAR").asDouble(),
                         s.value("ARRES").asDouble(), s.value("ARRESK").asDouble(),
                         s.value("ERTEK").asDouble()});
    }
    s.close();
    return lines;
}

// vatRate is a fraction: a net of 250 at 0.27 gives 317.5, which rounds away from zero to 318.
double gross(double net, double vatRate) {
    return static_cast<double>(core::RoundHalfAway((1 + vatRate) * net));
}

// Writes today's list-price row of the line's article; the kind written ("I" or "U"), or
// nothing when the article is left alone.
std::string writeListPrice(core::Td& td, const PricedLine& line, const std::string& today,
                           Answer answer) {
    // Margins are percentages on top of cost: cost 200 with margin 25 gives (25 + 100) * 200 / 100
    // = 250. The net prices are stored unrounded, and the gross is computed from them.
    const double net = (line.margin + 100) * line.cost / 100;
    const double secondNet = (line.secondMargin + 100) * line.cost / 100;
    db::Query newest(td.db1, "q_eladarauto_newest");
    newest.SQL().Assign({kNewestPrice});
    core::Td::OpenQueryParams(newest, {"arukod", "mikortol"}, false,
                              {db::Value(line.article), db::Value(today)});
    const bool hasRow = !newest.IsEmpty();
    // Compares net with net. An equal price counts as not dearer, while an article without any
    // price row is priced even under this answer.
    if (answer == OnlyDearer && hasRow && newest.FieldByName("ELADAR").AsFloat() >= net) return {};
    const bool todays = hasRow && newest.FieldByName("MIKORTOL").AsString() == today;

    db::Statement write(td.db1, todays ? kUpdatePrice : kInsertPrice);
    // Without a price row the carried columns start empty or 0.
    for (const char* column : kCarriedColumns) {
        // These two are bound as text and the rest as numbers, so a further text column in
        // kCarriedColumns has to be named here too, or its empty value would be bound as 0.
        const bool textColumn =
            std::string_view(column) == "PARUKOD" || std::string_view(column) == "DEVIZANEM";
        if (hasRow && !newest.FieldByName(column).IsNull())
            write.setParam(column, newest.FieldByName(column).value());
        else
            write.setParam(column, textColumn ? db::Value(std::string()) : db::Value(0.0));
    }
    write.setParam("ARUKOD", line.article);
    write.setParam("MIKORTOL", today);
    write.setParam("UGYFEL", kListPriceCustomer);
    write.setParam("BESZAR", line.cost);
    write.setParam("ELADAR", net);
    write.setParam("ELADARB", gross(net, line.vatRate));
    write.setParam("ELADARK", secondNet);
    write.setParam("ELADARKB", gross(secondNet, line.vatRate));
    write.setParam("JUZER", td.LoginUserCode);
    write.execute();
    return todays ? "U" : "I";
}

// The stored row goes to the master-data target; it has committed by now.
void replicate(core::Td& td, const std::string& article, const std::string& today,
               const std::string& kind) {
    db::Query row(td.db1, "q_eladarauto_row");
    row.SQL().Assign({kTodaysRow});
    core::Td::OpenQueryParams(
        row, {"arukod", "mikortol", "ugyfel"}, false,
        {db::Value(article), db::Value(today), db::Value(std::string(kListPriceCustomer))});
    // The key values are listed in the order article, date, customer, the same three that select
    // the row above.
    core::ReplicateMasterRecord(td, "AR", kind, row, {article, today, kListPriceCustomer});
}

// Lines without a positive net price leave the article's stored price untouched. An article on
// several lines is updated once for each, so the row fetched last stays.
void setLastPurchasePrices(core::Td& td, const std::string& tipus, const std::string& bizonylat) {
    db::Statement lines(td.db1, std::string(kLastPurchasePrices) + kCurrentVersion);
    lines.setParam("tipus", tipus);
    lines.setParam("bizonylat", bizonylat);
    lines.open();
    std::vector<std::pair<std::string, double>> prices;
    while (lines.fetch()) prices.emplace_back(lines.value(0).asString(), lines.value(1).asDouble());
    // All prices are in memory by now, so the cursor is closed before the updates begin.
    lines.close();
    db::Statement set(td.db1, kSetLastPurchasePrice);
    for (const auto& [article, price] : prices) {
        set.setParam("utbeszar", price);
        set.setParam("kod", article);
        set.execute();
    }
}

}  // namespace

void AutoSalePrices(Td2& d2, const std::string& Tipus, const std::string& Bizonylat) {
    core::Td& td = d2.d;
    int length = 0;
    bool notNull = false;
    std::string type;
    // Checked first because the query names AUTOMATAR and would fail on a database without that
    // column. The other outputs of the call are not used.
    if (td.ColumnInfo("SZ_ACSOP1", "AUTOMATAR", length, notNull, type)) {
        const std::vector<PricedLine> lines = pricedLines(td, Tipus, Bizonylat);
        if (!lines.empty()) {
            const int answer = core::AskChoice(
                std::to_string(lines.size()) + " db cikkre képezhető automatikusan ár." + "\r" +
                    "\r" + "Indulhat?",
                0, {"Nem", "Igen, minden cikkre", "Csak ha drágább lesz"});
            if (answer == Every || answer == OnlyDearer) {
                // Read once, so that all rows of this run carry the same date even if it passes
                // midnight.
                const std::string today = core::TodayText();
                for (const PricedLine& line : lines) {
                    const std::string kind =
                        writeListPrice(td, line, today, static_cast<Answer>(answer));
                    // An empty kind means the article was skipped, so there is no new row to pass
                    // on.
                    if (!kind.empty() && !td.MasterExportDbPath.empty())
                        replicate(td, line.article, today, kind);
                }
            }
        }
    }
    // Stands outside the question's branches, so it also runs after a refusal or when no line
    // could be priced.
    if (td.HasLastPurchasePrice) setLastPurchasePrices(td, Tipus, Bizonylat);
}

}  // namespace zerib::documents
