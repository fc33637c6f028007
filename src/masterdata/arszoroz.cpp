/*
 * Re-prices the articles of one group for a given day. GroupPriceRowsStatement selects the rows in
 * force, RepriceRow computes the new values without touching the database, and RepriceGroup writes
 * them in one transaction as an insert or an update, depending on whether the row is already dated
 * on that day. Each written key is remembered, and replicate uses the keys after the commit to
 * read the stored rows back and pass them on.
 */
#include "masterdata/arszoroz.h"

#include <cmath>
#include <stdexcept>

#include "core/dat.h"
#include "core/recordeditorservices.h"
#include "core/replication.h"
#include "masterdata/arszabaly.h"
#include "masterdata/artorzs.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"

namespace zerib::masterdata {

namespace {

// The whole key of a price row: rows of several customer groups share article and date, so
// a condition on those two alone would rewrite every group's row with one row's values.
constexpr std::string_view kPriceKeys = "ARUKOD, MIKORTOL, UGYFEL";

// A name the statement lacks is ignored. The copy loop in RepriceGroup relies on this, because its
// rows also carry the joined AFAKULCS and ERTEK.
void setParam(db::Query& q, std::string_view name, const db::Value& value) {
    if (db::Param* p = q.Params().FindParam(name)) p->SetValue(value);
}

struct WrittenRow {
    std::string command;  // "I" or "U"
    std::vector<db::Value> key;
};

// Sends the rows as they are stored, not as they were computed. An update also passes its key
// values, an insert passes none, and a row that can no longer be found is skipped.
void replicate(core::Td& td, const std::vector<WrittenRow>& written) {
    if (td.MasterExportDbPath.empty()) return;
    db::Query stored(td.db1, "q_arszorozexport");
    stored.SQL().Assign({"Select * From AR", "Where ARUKOD = :arukod and MIKORTOL = :mikortol",
                         "and UGYFEL = :ugyfel"});
    for (const WrittenRow& row : written) {
        core::Td::OpenQueryParams(stored, {"arukod", "mikortol", "ugyfel"}, false, row.key);
        if (stored.IsEmpty()) continue;
        std::vector<std::string> keyValues;
        if (row.command == "U")
            for (const db::Value& v : row.key) keyValues.push_back(v.asString());
        core::ReplicateMasterRecord(td, "AR", row.command, stored, keyValues);
    }
}

}  // namespace

// Works from the floor, so negative halves also go to the even neighbour: -2.5 has floor -3, which
// is odd, and gives -2.
double NearestEven(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction > 0.5) return below + 1;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// With BESZAR 1000, a margin of 25, SZORZO 1.1 and ERTEK 0.27, the net price is 1250 * 1.1 = 1375
// and the gross 1746.25, rounded to 1746.
RepricedRow RepriceRow(const RepricingSource& row, const RepricingRules& rules) {
    RepricedRow out;
    out.BESZAR =
        rules.Drovik ? NearestEven(row.BESZLISTA * rules.NewPurchaseMultiplier) : row.BESZAR;
    // The first price stays unrounded until the end, while the second is rounded before its
    // multiplier. With BESZAR 101, both margins 25 and both multipliers 3, they come to 126.25 * 3
    // = 378.75, so 379, and 126 * 3 = 378.
    double w = (rules.NewMargin + 100) / 100 * out.BESZAR;
    double k = NearestEven(out.BESZAR * (rules.NewMargin2 + 100) / 100);
    out.SZORZO = row.SZORZO;
    out.CCSZORZO = row.CCSZORZO;
    if (rules.FirmPriceMultiplier) {
        // A SZORZO of 0 also meets this test, so such a row keeps its sale prices. For a kept
        // price of 900 against a new 1250 the multiplier becomes 0.72.
        if (rules.KeepPromotional && row.SZORZO <= 0.99) {
            // A promotional price stays; its multipliers now measure it against the new
            // margins (0 where there is nothing to measure against).
            out.SZORZO = w == 0 ? 0 : row.ELADAR / w;
            out.CCSZORZO = k == 0 ? 0 : row.ELADARK / k;
            w = row.ELADAR;
            k = row.ELADARK;
        } else {
            w = row.SZORZO * w;
            k = row.CCSZORZO * k;
        }
    }
    // Kept prices pass through this rounding too, and the gross prices start from the rounded net
    // ones, so each pair agrees.
    out.ELADAR = NearestEven(w);
    out.ELADARB = NearestEven((row.ERTEK + 1) * out.ELADAR);
    out.ELADARK = NearestEven(k);
    out.ELADARKB = NearestEven((row.ERTEK + 1) * out.ELADARK);
    return out;
}

// The newest date is sought per article, not per customer group: if one group's row is dated later
// than another's, only the rows of the later date are returned.
std::vector<std::string> GroupPriceRowsStatement() {
    return {"Select A.*",
            ",ARU.AFAKULCS",
            ",SZ.ERTEK",
            "From AR A, ARU, SZ_ADO SZ",
            "Where MIKORTOL= (Select max(MIKORTOL) From AR B Where b.arukod=a.arukod and "
            "b.MIKORTOL <= :nap)",
            "AND ARU.KOD = A.ARUKOD",
            "AND ARU.CSOPORT1 = :kod",
            "AND SZ.KOD = ARU.AFAKULCS",
            "order by ARUKOD"};
}

// Uses the same statement as RepriceGroup, so it also counts rows dated on the day that a run
// without Overwrite would skip.
int GroupPriceRowCount(core::Td& td, const std::string& groupCode, const std::string& day) {
    db::Query rows(td.db1, "q_arszoroz");
    rows.SQL().Assign(GroupPriceRowsStatement());
    core::Td::OpenQueryParams(rows, {"kod", "nap"}, false, {db::Value(groupCode), db::Value(day)});
    return rows.RecordCount();
}

RepricingResult RepriceGroup(core::Td& td, const RepricingRun& run,
                             const std::function<void(int, int)>& progress) {
    // The group's prices are written under the right to write prices, whatever let the group's
    // editor start the run.
    if (const std::string refusal = PriceWriteRefusal(td); !refusal.empty())
        throw std::runtime_error(refusal);
    // Opened only for the columns of AR, from which the insert and update are built; the rows read
    // later have joined columns as well.
    db::Query probe(td.db1, "q_arszorozprobe");
    probe.SQL().Assign({"Select * from", "AR", "Where ARUKOD is null"});
    probe.Open();
    db::Query insert(td.db1, "qi_arszoroz");
    db::Query update(td.db1, "qu_arszoroz");
    db::Query remove(td.db1, "qd_arszoroz");
    core::BuildDmlQueries(probe, insert, update, kPriceKeys, remove);
    probe.Close();

    RepricingResult result;
    std::vector<WrittenRow> written;
    {
        db::Transaction transaction(td.db1);
        db::Query rows(td.db1, "q_arszoroz");
        rows.SQL().Assign(GroupPriceRowsStatement());
        core::Td::OpenQueryParams(rows, {"kod", "nap"}, false,
                                  {db::Value(run.GroupCode), db::Value(run.Day)});
        result.Read = rows.RecordCount();
        int done = 0;
        for (rows.First(); !rows.Eof(); rows.Next(), ++done) {
            if (progress) progress(done, result.Read);
            // This is a text comparison, so run.Day must be spelled exactly as MIKORTOL is;
            // otherwise a row of that day would be taken for an older one and inserted again.
            const bool onDay = rows.FieldByName("MIKORTOL").AsString() == run.Day;
            // Skipped rows still count in Read and in the progress, but in neither Inserted nor
            // Updated.
            if (onDay && !run.Overwrite) continue;
            RepricingSource source;
            source.BESZAR = rows.FieldByName("BESZAR").AsFloat();
            source.BESZLISTA = rows.FieldByName("BESZLISTA").AsFloat();
            source.ELADAR = rows.FieldByName("ELADAR").AsFloat();
            source.ELADARK = rows.FieldByName("ELADARK").AsFloat();
            source.SZORZO = rows.FieldByName("SZORZO").AsFloat();
            source.CCSZORZO = rows.FieldByName("CCSZORZO").AsFloat();
            // The gross prices at the rate in force on the day, a replaced code's successor's.
            source.ERTEK = PriceRowVatRate(td, rows, run.Day);
            const RepricedRow priced = RepriceRow(source, run.Rules);

            db::Query& target = onDay ? update : insert;
            target.Close();
            // Every column is copied first and the new values are set over it, so this order
            // matters. Columns not set below, such as UGYFEL, carry over from the source row, as
            // do SZORZO and CCSZORZO without the firm multiplier.
            for (int i = 0; i < rows.FieldCount(); ++i)
                setParam(target, rows.Fields(i).FieldName(), rows.Fields(i).value());
            setParam(target, "MIKORTOL", db::Value(run.Day));
            setParam(target, "BESZAR", priced.BESZAR);
            setParam(target, "ELADAR", priced.ELADAR);
            setParam(target, "ELADARB", priced.ELADARB);
            setParam(target, "ELADARK", priced.ELADARK);
            setParam(target, "ELADARKB", priced.ELADARKB);
            setParam(target, "JUZER", db::Value(td.LoginUserCode));
            if (run.Rules.FirmPriceMultiplier) {
                setParam(target, "SZORZO", priced.SZORZO);
                setParam(target, "CCSZORZO", priced.CCSZORZO);
            }
            const std::vector<db::Value> key = {rows.FieldByName("ARUKOD").value(),
                                                db::Value(run.Day),
                                                rows.FieldByName("UGYFEL").value()};
            // The update finds its row by the OLD_ parameters. They equal the new key, because a
            // row dated on the day keeps its article, date and customer group.
            if (onDay) {
                setParam(target, "OLD_ARUKOD", key[0]);
                setParam(target, "OLD_MIKORTOL", key[1]);
                setParam(target, "OLD_UGYFEL", key[2]);
            }
            target.ExecSQL();
            written.push_back({onDay ? "U" : "I", key});
            ++(onDay ? result.Updated : result.Inserted);
        }
        transaction.commit();
    }
    // Runs only after the commit, so a run that was rolled back sends nothing on.
    replicate(td, written);
    return result;
}

}  // namespace zerib::masterdata
