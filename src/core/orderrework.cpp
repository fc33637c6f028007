#include "orderrework.h"

#include <algorithm>
#include <exception>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/replication.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kVersionExists =
    "Select Count(*) From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = "
    ":verzio";
constexpr const char* kSetTotals =
    "Update FORGFEJ Set AKTIV = :aktiv, NETTOERT = :nettoert, NETTOFT = :nettoft, BRUTTOERT = "
    ":bruttoert, BRUTTO = :brutto, BRUTTOFT = :bruttoft Where TIPUS = :tipus And BIZONYLAT = "
    ":bizonylat And VERZIO = :verzio";
constexpr const char* kCloseLines =
    "Update FORGSOR Set AKTIV = 'N' Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO "
    "= :verzio";
constexpr const char* kPointToReservation =
    "Update FORGFEJ Set KOMISSIO = :komissio, SORS = :sors Where TIPUS = :tipus And BIZONYLAT = "
    ":bizonylat And VERZIO = :verzio";

struct VersionKey {
    std::string type, number;
    int version = 0;
};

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
    const DocumentAmounts amounts = ReadDocumentAmounts(td, key.type, key.number, key.version);
    const bool forint = amounts.currency == "HUF";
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

// What the reservation holds of the article in the warehouse.
double reservedOf(Td& td, const VersionKey& reservation, const std::string& article,
                  const std::string& warehouse) {
    Td::OpenQueryParams(td.q_sforgsor, {"tipus", "bizonylat", "verzio", "arukod", "raktar"}, false,
                        {db::Value(reservation.type), db::Value(reservation.number),
                         db::Value(reservation.version), db::Value(article), db::Value(warehouse)});
    const double reserved =
        td.q_sforgsor.IsEmpty() ? 0 : td.q_sforgsor.FieldByName("OSSZMENNY").AsFloat();
    td.q_sforgsor.Close();
    return reserved;
}

// The next version's header: the order's header (open in q_forgfej) with the columns of a
// new version.
void insertNextHeader(Td& td, const VersionKey& next) {
    db::Query& insert = td.qi_forgfejm;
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
}

// The order line (current in q_osszeredeti) with what is left of it.
void insertLeftOver(Td& td, const VersionKey& next, int lineNo, double quantity) {
    db::Query& insert = td.qi_forgsorm;
    const db::Query& line = td.q_osszeredeti;
    insert.Params().ClearValues();
    Td::CopyFieldsToParams(insert, line);
    // The line's net and VAT as the entry writes a line's, at the order's forint decimals (open
    // in q_forgfej), which the next version's header copies.
    const LineAmounts amounts = ForintLineAmounts(
        quantity, line.FieldByName("NETTOAR").AsFloat(), line.FieldByName("AFASZORZO").AsFloat(),
        static_cast<int>(td.q_forgfej.FieldByName("KEREKNETTO").AsInteger()));
    insert.ParamByName("VERZIO").SetValue(next.version);
    insert.ParamByName("TETELSOR").SetValue(lineNo);
    insert.ParamByName("AKTIV").SetValue("I");
    insert.ParamByName("MENNYISEG").SetValue(quantity);
    insert.ParamByName("NETTO").SetValue(amounts.net);
    insert.ParamByName("AFA").SetValue(amounts.vat);
    insert.ParamByName("BRUTTO").SetValue(amounts.net + amounts.vat);
    insert.ExecSQL();
}

void rework(Td& td, const VersionKey& order, const VersionKey& reservation) {
    const VersionKey next{order.type, order.number, order.version + 1};
    Td::OpenQueryParams(td.q_forgfej, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(order.type), db::Value(order.number), db::Value(order.version)});
    Td::OpenQueryParams(td.q_osszeredeti, {"tipus", "bizonylat", "verzio"}, false,
                        {db::Value(order.type), db::Value(order.number), db::Value(order.version)});
    db::Query& lines = td.q_osszeredeti;
    int counter = 1;
    bool nextExists = versionExists(td, next);
    bool leftOver = false;
    OrderLineServing serving([&](const std::string& article, const std::string& warehouse) {
        return reservedOf(td, reservation, article, warehouse);
    });
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const double left = serving.remainder(lines.FieldByName("ARUKOD").AsString(),
                                              lines.FieldByName("RAKTAR").AsString(),
                                              lines.FieldByName("MENNYISEG").AsFloat());
        if (left > 0) {
            if (!nextExists) {
                insertNextHeader(td, next);
                nextExists = true;
            }
            insertLeftOver(td, next, counter * 10, left);
            ++counter;
            leftOver = true;
        }
    }
    if (leftOver) recomputeTotals(td, next, "I");

    db::Statement closeLines(td.db1, kCloseLines);
    bindKey(closeLines, order);
    closeLines.execute();
    db::Statement point(td.db1, kPointToReservation);
    point.setParam("komissio", reservation.number);
    point.setParam("sors", "-> " + reservation.type + " " + reservation.number);
    bindKey(point, order);
    point.execute();
    QueueSentVersionResend(td, order.type, order.number, order.version);
    recomputeTotals(td, order, "N");
}

}  // namespace

double OrderLineServing::remainder(const std::string& article, const std::string& warehouse,
                                   double ordered) {
    const std::pair<std::string, std::string> key{text::trim(article), text::trim(warehouse)};
    auto left = left_.find(key);
    if (left == left_.end()) left = left_.emplace(key, held_(key.first, key.second)).first;
    const double remainder = ordered > left->second ? ordered - left->second : 0.0;
    left->second = std::max(left->second - ordered, 0.0);
    return remainder;
}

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
    for (db::Query* q : {&td.q_osszeredeti, &td.q_sforgsor, &td.q_forgfej}) q->Close();
    return done;
}

}  // namespace zerib::core
