/*
 * Splits an order after a reservation has taken goods from it: what is not covered lives on as the
 * order's next version, while the old version is closed and pointed to the reservation. The rework
 * function does this with the data module's shared queries and expects to run inside a
 * transaction. One entry point opens that transaction itself and reports errors, the other locks
 * the order version and lets errors reach its caller; both close the shared queries. The matching
 * of quantities is kept apart in OrderLineRemainders, which touches no database.
 */
#include "orderrework.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/doclock.h"
#include "core/linequantity.h"
#include "core/replication.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kVersionExists =
    "Select Count(*) From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = "
    ":verzio";
// AKTIV is written together with the totals, so recomputeTotals also switches a header on ("I") or
// off ("N").
constexpr const char* kSetTotals =
    "Update FORGFEJ Set AKTIV = :aktiv, NETTOERT = :nettoert, NETTOFT = :nettoft, BRUTTOERT = "
    ":bruttoert, BRUTTO = :brutto, BRUTTOFT = :bruttoft Where TIPUS = :tipus And BIZONYLAT = "
    ":bizonylat And VERZIO = :verzio";
constexpr const char* kCloseLines =
    "Update FORGSOR Set AKTIV = 'N' Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO "
    "= :verzio";
constexpr const char* kServedLines =
    "Select ARUKOD, RAKTAR, MENNYISEG, INPUTAR, ENGEDMENY From FORGSOR Where TIPUS = :tipus And "
    "BIZONYLAT = :bizonylat And VERZIO = :verzio";
// The remainder's discount is read of its lines as the entry store reads a version's.
constexpr const char* kDiscountHeader =
    "Select DEVIZANEM, ENGEDSZAZ2 From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat "
    "And VERZIO = :verzio";
// LinesDiscountTotal reads these columns by position, so their order is fixed. The inner join
// leaves out lines whose article has no row in ARU.
constexpr const char* kDiscountLines =
    "Select F.MENNYISEG, F.INPUTAR, F.ENGEDMENY From FORGSOR F Join ARU A on A.KOD = F.ARUKOD "
    "Where F.TIPUS = :tipus And F.BIZONYLAT = :bizonylat And F.VERZIO = :verzio";
constexpr const char* kSetDiscount =
    "Update FORGFEJ Set ENGEDMENY = :engedmeny Where TIPUS = :tipus And BIZONYLAT = :bizonylat "
    "And VERZIO = :verzio";
// Being an insert from a select, this copies nothing, and does not fail, when the source version
// has no long text.
constexpr const char* kCopyLongText =
    "Insert Into FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA, AKTIV) Select TIPUS, BIZONYLAT, "
    ":ujverzio, DUMA, 'I' From FORGFEJDUMA Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio";
constexpr const char* kCopyLineComment =
    "Insert Into FORGSORDUMA (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, KOMMENT) Select "
    "TIPUS, BIZONYLAT, :ujverzio, :ujtetelsor, ARUKOD, KOMMENT From FORGSORDUMA Where TIPUS = "
    ":tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio and TETELSOR = :tetelsor";
constexpr const char* kPointToReservation =
    "Update FORGFEJ Set KOMISSIO = :komissio, SORS = :sors Where TIPUS = :tipus And BIZONYLAT = "
    ":bizonylat And VERZIO = :verzio";

// Two prices are the same when they agree to the fourth decimal, which is finer than any
// price a line is typed or rounded at.
long long priceKey(double price) {
    // Whole numbers can serve as map keys and be compared exactly: 12.34 becomes 123400.
    // OrderLineRemainders uses the same scale for discounts and for its tolerance.
    return std::llround(price * 10000);
}

struct VersionKey {
    std::string type, number;
    int version = 0;
};

// Statements bound here must name their key parameters tipus, bizonylat and verzio. In the copying
// statements verzio is the source version.
void bindKey(db::Statement& s, const VersionKey& key) {
    s.setParam("tipus", key.type);
    s.setParam("bizonylat", key.number);
    s.setParam("verzio", key.version);
}

bool versionExists(Td& td, const VersionKey& key) {
    db::Statement s(td.db1, kVersionExists);
    bindKey(s, key);
    s.open();
    const bool exists = s.fetch() && s.value(0).asInteger() > 0;
    s.close();
    return exists;
}

// The header's totals from its lines and end-value items, each counted with its own rounded
// net and VAT (ReadDocumentAmounts): in forints and in the document's currency; BRUTTO the gross
// in the document's currency.
void recomputeTotals(Td& td, const VersionKey& key, const char* active) {
    // The amounts are read from what is stored, so the version's header and lines must be written
    // before this is called.
    const DocumentAmounts amounts = ReadDocumentAmounts(td, key.type, key.number, key.version);
    const bool forint = IsForintCurrency(amounts.currency);
    db::Statement update(td.db1, kSetTotals);
    update.setParam("aktiv", active);
    update.setParam("nettoert", amounts.sign * amounts.netCurrency);
    update.setParam("nettoft", amounts.sign * amounts.net);
    update.setParam("bruttoert", amounts.sign * amounts.grossCurrency());
    update.setParam("bruttoft", amounts.sign * amounts.gross());
    update.setParam("brutto", amounts.sign * (forint ? amounts.gross() : amounts.grossCurrency()));
    bindKey(update, key);
    update.execute();
}

double numberOr0(const db::Value& v) {
    return v.isNull() ? 0.0 : v.asDouble();
}

// Reads the stored header and lines, so it too must run after they have been inserted.
void setDiscountTotal(Td& td, const VersionKey& key) {
    db::Statement update(td.db1, kSetDiscount);
    update.setParam("engedmeny", LinesDiscountTotal(td, key.type, key.number, key.version));
    bindKey(update, key);
    update.execute();
}

// The reservation's lines as the serving matches them.
std::vector<ServedLine> reservedLines(Td& td, const VersionKey& reservation) {
    db::Query s(td.db1, "q_foglalt_sorok");
    s.SQL().Assign({kServedLines});
    Td::OpenQueryParams(s, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(reservation.type), db::Value(reservation.number),
                         db::Value(reservation.version)});
    std::vector<ServedLine> lines;
    for (s.First(); !s.Eof(); s.Next()) lines.push_back(ServedLineOf(s));
    s.Close();
    return lines;
}

// The next version's header: the order's header (open in q_forgfej) with the columns of a
// new version, and the order's long text.
void insertNextHeader(Td& td, const VersionKey& order, const VersionKey& next) {
    db::Query& insert = td.qi_forgfejm;
    // The insert is shared by the data module, so values of its previous use are cleared first.
    // The order's columns are copied next and the new version's own values set last; in another
    // order the copy would overwrite them.
    insert.Params().ClearValues();
    Td::CopyFieldsToParams(insert, td.q_forgfej);
    insert.ParamByName("VERZIO").SetValue(next.version);
    insert.ParamByName("BIZKELT").SetValue(TodayText());
    insert.ParamByName("BIZTIME").SetValue(text::formatDateTime("hh:nn:ss", text::now()));
    insert.ParamByName("JUZER").SetValue(td.LoginUserCode);
    insert.ParamByName("NYOMTPELD").SetValue(1);
    insert.ParamByName("AKTIV").SetValue("I");
    insert.ParamByName("EV").SetValue(td.WorkingYear);
    // A lock held on the order version is its holder's; the new version starts free.
    insert.ParamByName("FOGLALT").SetValue("");
    insert.ExecSQL();
    CopyLongText(td, order.type, order.number, order.version, next.version);
}

// The order line (current in q_osszeredeti) with what is left of it, and its comment.
void insertLeftOver(Td& td, const VersionKey& order, const VersionKey& next, int lineNo,
                    double quantity) {
    db::Query& insert = td.qi_forgsorm;
    const db::Query& line = td.q_osszeredeti;
    insert.Params().ClearValues();
    Td::CopyFieldsToParams(insert, line);
    // The line's net and VAT as the entry writes a line's, at the order's forint decimals (open
    // in q_forgfej), which the next version's header copies.
    const LineAmounts amounts = ForintLineAmounts(
        quantity, line.FieldByName("NETTOAR").AsFloat(), line.FieldByName("AFASZORZO").AsFloat(),
        static_cast<int>(td.q_forgfej.FieldByName("KEREKNETTO").AsInteger()));
    // Only the key, the state, the quantity and the amounts that depend on it are replaced;
    // article, warehouse and prices stay those of the order line. BRUTTO is the sum of the net and
    // VAT just written, so the three columns agree.
    insert.ParamByName("VERZIO").SetValue(next.version);
    insert.ParamByName("TETELSOR").SetValue(lineNo);
    insert.ParamByName("AKTIV").SetValue("I");
    insert.ParamByName("MENNYISEG").SetValue(quantity);
    insert.ParamByName("NETTO").SetValue(amounts.net);
    insert.ParamByName("AFA").SetValue(amounts.vat);
    insert.ParamByName("BRUTTO").SetValue(amounts.net + amounts.vat);
    insert.ExecSQL();
    CopyLineComment(td, order.type, order.number, order.version,
                    static_cast<int>(line.FieldByName("TETELSOR").AsInteger()), next.version,
                    lineNo);
}

void rework(Td& td, const VersionKey& order, const VersionKey& reservation) {
    const VersionKey next{order.type, order.number, order.version + 1};
    Td::OpenQueryParams(td.q_forgfej, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(order.type), db::Value(order.number), db::Value(order.version)});
    Td::OpenQueryParams(td.q_osszeredeti, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(order.type), db::Value(order.number), db::Value(order.version)});
    db::Query& lines = td.q_osszeredeti;
    // The lines are walked twice: first to collect them all, since the remainders depend on every
    // line, then to insert. The index "at" moves with the cursor, so the second walk must meet the
    // same rows in the same order.
    std::vector<ServedLine> ordered;
    for (lines.First(); !lines.Eof(); lines.Next()) ordered.push_back(ServedLineOf(lines));
    const std::vector<double> left = OrderLineRemainders(ordered, reservedLines(td, reservation));
    int counter = 1;
    // A next version that already exists keeps its header; otherwise the header is inserted at the
    // first line with something left, so a fully served order gets no new version.
    bool nextExists = versionExists(td, next);
    bool leftOver = false;
    std::size_t at = 0;
    for (lines.First(); !lines.Eof(); lines.Next(), ++at) {
        if (left[at] > 0) {
            if (!nextExists) {
                insertNextHeader(td, order, next);
                nextExists = true;
            }
            // Only lines with a remainder are numbered, in steps of ten: remainders of 0, 4 and 2
            // give one line numbered 10 and one numbered 20.
            insertLeftOver(td, order, next, counter * 10, left[at]);
            ++counter;
            leftOver = true;
        }
    }
    // The totals come from the stored lines, so they wait until the last one is inserted.
    if (leftOver) {
        recomputeTotals(td, next, "I");
        setDiscountTotal(td, next);
    }

    db::Statement closeLines(td.db1, kCloseLines);
    bindKey(closeLines, order);
    closeLines.execute();
    // The old header names the reservation twice: its number alone in KOMISSIO, and type and
    // number after an arrow in SORS.
    db::Statement point(td.db1, kPointToReservation);
    point.setParam("komissio", reservation.number);
    point.setParam("sors", "-> " + reservation.type + " " + reservation.number);
    bindKey(point, order);
    point.execute();
    QueueSentVersionResend(td, order.type, order.number, order.version);
    // Writes AKTIV "N" on the old header along with its totals, which completes the closing begun
    // with its lines.
    recomputeTotals(td, order, "N");
}

}  // namespace

// Adds the lines' own discounts to the header's percentage of the net that remains after them.
// With no decimals, 2 pieces at 1000 with 10 percent off give 200; if the net price comes to 900,
// a header discount of 5 percent adds 90 on the net of 1800, in all 290.
double LinesDiscountTotal(Td& td, const std::string& Type, const std::string& Number,
                          int Version) {
    const VersionKey key{Type, Number, Version};
    db::Statement header(td.db1, kDiscountHeader);
    bindKey(header, key);
    header.open();
    // A version without a header has no discount; its lines are not read.
    if (!header.fetch()) {
        header.close();
        return 0;
    }
    const std::string currency =
        header.value(0).isNull() ? std::string() : text::trim(header.value(0).asString());
    const double headerDiscount = numberOr0(header.value(1));
    header.close();
    const int decimals = RoundingDecimals(td, currency, Type);
    db::Statement lines(td.db1, kDiscountLines);
    bindKey(lines, key);
    lines.open();
    double ownDiscounts = 0, net = 0;
    while (lines.fetch()) {
        const double quantity = numberOr0(lines.value(0));
        const double listPrice = numberOr0(lines.value(1));
        const double discount = numberOr0(lines.value(2));
        // The discount of one piece is rounded before it is multiplied: at two decimals, 10
        // percent of 9.99 is 1.00, so 3 pieces give 3.00 and not 2.997.
        ownDiscounts +=
            RoundDecimals(decimals, RoundDecimals(decimals, listPrice) * (discount / 100)) *
            quantity;
        net += ForintLineAmounts(quantity, CurrencyNetPrice(listPrice, discount, 0), 0, decimals)
                   .net;
    }
    lines.close();
    // The net is rounded once as a sum before the percentage is taken; the result itself is not
    // rounded here.
    return ownDiscounts + RoundDecimals(decimals, net) * headerDiscount / 100;
}

void CopyLongText(Td& td, const std::string& Type, const std::string& Number, int FromVersion,
                  int ToVersion) {
    db::Statement s(td.db1, kCopyLongText);
    bindKey(s, {Type, Number, FromVersion});
    s.setParam("ujverzio", ToVersion);
    s.execute();
}

void CopyLineComment(Td& td, const std::string& Type, const std::string& Number, int FromVersion,
                     int FromLine, int ToVersion, int ToLine) {
    db::Statement s(td.db1, kCopyLineComment);
    bindKey(s, {Type, Number, FromVersion});
    s.setParam("tetelsor", FromLine);
    s.setParam("ujverzio", ToVersion);
    s.setParam("ujtetelsor", ToLine);
    s.execute();
}

// Codes are trimmed so that blanks around them cannot keep equal articles or warehouses apart, and
// null numbers count as 0. The row needs the five columns named here, whichever query it comes
// from.
ServedLine ServedLineOf(const db::Dataset& row) {
    const auto number = [&row](const char* column) {
        const db::Field& f = row.FieldByName(column);
        return f.IsNull() ? 0.0 : f.AsFloat();
    };
    return {text::trim(row.FieldByName("ARUKOD").AsString()),
            text::trim(row.FieldByName("RAKTAR").AsString()), number("MENNYISEG"),
            number("INPUTAR"), number("ENGEDMENY")};
}

// Takes the held quantities from the order lines in three passes: same price and discount, then a
// price at most half a unit away, then any price of the article in that warehouse. The result has
// one remainder per order line, in the same order. For 10 ordered at 100 and 5 at 120 with 7 held
// at 120, the first pass covers the second line and leaves 2 held; the last pass gives them to the
// first line, so 8 and 0 remain.
std::vector<double> OrderLineRemainders(const std::vector<ServedLine>& Ordered,
                                        const std::vector<ServedLine>& Held) {
    using Place = std::pair<std::string, std::string>;
    using Priced = std::tuple<std::string, std::string, long long, long long>;
    const auto priced = [](const ServedLine& l) {
        return Priced{l.article, l.warehouse, priceKey(l.listPrice), priceKey(l.discount)};
    };
    std::map<Priced, double> ownLines;
    // Held lines with the same article, warehouse, price and discount form one pool.
    for (const ServedLine& l : Held) ownLines[priced(l)] += l.quantity;
    const auto take = [](double& pool, double& wanted) {
        // Takes the smaller of what is there and what is wanted, and nothing if either is
        // negative. The inner maximum also keeps the upper bound from falling below the lower one,
        // which std::clamp requires.
        const double taken = std::clamp(pool, 0.0, std::max(wanted, 0.0));
        pool -= taken;
        wanted -= taken;
    };
    std::vector<double> left;
    left.reserve(Ordered.size());
    for (const ServedLine& l : Ordered) {
        double wanted = l.quantity;
        // For an order line without a held counterpart the index operator adds a pool of 0, which
        // the later passes skip.
        take(ownLines[priced(l)], wanted);
        left.push_back(wanted);
    }
    // A line copied from an order line states the price at its document's decimals: an order
    // line priced finer (a merged line's averaged price) is its own at that price rounded, half
    // a unit at most away, the nearest first.
    for (std::size_t i = 0; i < Ordered.size(); ++i) {
        // This pass starts after all exact matches are done, so a nearly equal price cannot use up
        // what a line of exactly that price needs.
        const Priced exact = priced(Ordered[i]);
        // The pointers lead into ownLines, so taking from them lowers the pools for later lines.
        // They stay valid because nothing is added to the map in this loop.
        std::vector<std::pair<long long, double*>> near;
        for (auto& [key, quantity] : ownLines) {
            const long long distance = std::llabs(std::get<2>(key) - std::get<2>(exact));
            // The limit is 5000 in units of priceKey: an order price of 99.6667 is 3333 away from
            // a held 100 and matches, 99.4 is 6000 away and does not. A distance of 0 was dealt
            // with in the first pass.
            if (quantity > 0 && distance > 0 && distance <= priceKey(0.5) &&
                std::get<0>(key) == std::get<0>(exact) && std::get<1>(key) == std::get<1>(exact) &&
                std::get<3>(key) == std::get<3>(exact))
                near.emplace_back(distance, &quantity);
        }
        // At equal distance the order of the map stands, so the lower price is used first and the
        // result does not vary.
        std::stable_sort(near.begin(), near.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [distance, pool] : near) take(*pool, left[i]);
    }
    // What no line of the same price took: the rest of the article in the warehouse.
    std::map<Place, double> rest;
    // Price and discount are dropped here, so what is left of different prices is added up per
    // article and warehouse. Quantities beyond all order lines simply stay in the pool.
    for (const auto& [key, quantity] : ownLines)
        if (quantity > 0) rest[{std::get<0>(key), std::get<1>(key)}] += quantity;
    for (std::size_t i = 0; i < Ordered.size(); ++i) {
        const auto pool = rest.find({Ordered[i].article, Ordered[i].warehouse});
        if (pool != rest.end()) take(pool->second, left[i]);
        // What is left is a difference of binary fractions: 6.1 served to a line of 3.5 leaves
        // 2.5999999999999996 for the next line of 2.6, which would be left 4.4e-16 of it, a line
        // of nothing that would live on as the order's next version: a covered line leaves
        // nothing.
        left[i] = std::max(LineQuantity(left[i]), 0.0);
    }
    return left;
}

// Runs the rework in its own transaction and returns true only after the commit. A failure,
// including a version text that is not a number, is reported with Grid and gives false. The shared
// queries are closed on either path.
bool ReworkOrdersAfterReservation(Td& td, const std::string& OrderType,
                                  const std::string& OrderNumber, const std::string& OrderVersion,
                                  const std::string& ReservationType,
                                  const std::string& ReservationNumber, const db::Dataset* Grid) {
    bool done = false;
    try {
        const VersionKey order{OrderType, OrderNumber, std::stoi(text::trim(OrderVersion))};
        db::Transaction t(td.db1);
        rework(td, order, {ReservationType, ReservationNumber, 1});
        t.commit();
        done = true;
    } catch (...) {
        ReportException(Grid, std::current_exception());
    }
    for (db::Query* q : {&td.q_osszeredeti, &td.q_forgfej}) q->Close();
    return done;
}

void ReworkOrderForReservation(Td& td, const std::string& OrderType, const std::string& OrderNumber,
                               int OrderVersion, const std::string& ReservationType,
                               const std::string& ReservationNumber, const std::string& EntryLock) {
    // The destructor closes the shared queries even when the lock or the rework throws, and the
    // exception still reaches the caller.
    struct CloseAfter {
        Td& td;
        ~CloseAfter() {
            for (db::Query* q : {&td.q_osszeredeti, &td.q_forgfej}) q->Close();
        }
    } closeAfter{td};
    // The order version is locked before any of it is read. No transaction is started here: the
    // changes belong to the caller's, so a failure can undo them together with the reservation.
    LockConsumedVersion(td, OrderType, OrderNumber, OrderVersion, EntryLock);
    rework(td, {OrderType, OrderNumber, OrderVersion}, {ReservationType, ReservationNumber, 1});
}

SourceConsumption ReservationConsumption(const std::string& OrderType,
                                         const std::string& OrderNumber, int OrderVersion) {
    SourceConsumption consumption;
    // The order's key is captured by value, because the function runs later, when the arguments of
    // this call may be gone. The reservation's key and its lock are known only then and come from
    // the stored document.
    consumption.consume = [=](Td& td, const StoringDocument& reservation) {
        ReworkOrderForReservation(td, OrderType, OrderNumber, OrderVersion, reservation.type,
                                  reservation.number, reservation.baseLock);
    };
    return consumption;
}

}  // namespace zerib::core
