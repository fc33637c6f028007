/*
 * Moves the undelivered part of a set of orders into their next versions and retires the source
 * versions. CarryOverOrderRemainders runs the steps in one transaction: it reads the source lines,
 * has core::OrderLineRemainders work out what is left of each, passes the lines with a remainder
 * to Carrier, retires the sources and finally has the totals updated. Carrier and the main loop
 * share one open query: the loop moves the cursor and Carrier reads the row it stands on.
 * Remainders are matched to lines by position alone.
 */
#include "rendmarad.h"

#include <exception>
#include <functional>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/orderrework.h"
#include "core/replication.h"
#include "documents/bizfellines.h"
#include "documents/dat2.h"
#include "documents/dat2editor.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"

namespace zerib::documents {

namespace {

constexpr const char* kVersionKeys = "TIPUS,BIZONYLAT,VERZIO";
constexpr const char* kLineKeys = "TIPUS,BIZONYLAT,VERZIO,TETELSOR";
constexpr const char* kVersionCondition =
    "Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
constexpr const char* kDelivered =
    "Select ARUKOD, RAKTAR, MENNYISEG, INPUTAR, ENGEDMENY From FORGSOR Where TIPUS = :tipus And "
    "BIZONYLAT = :bizonylat";
constexpr const char* kHeaderExists =
    "Select Count(*) From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio";
constexpr const char* kRetireHeader =
    "Update FORGFEJ Set AKTIV = 'N', SORS = :sors Where TIPUS = :tipus and BIZONYLAT = "
    ":bizonylat and VERZIO = :verzio";
constexpr const char* kRetireLongText =
    "Update FORGFEJDUMA Set AKTIV = 'N' Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "VERZIO = :verzio";
// NULL is named separately because AKTIV <> 'N' is not true for it in SQL; lines already at 'N'
// are not written again.
constexpr const char* kRetireLines =
    "Update FORGSOR Set AKTIV = 'N' Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO "
    "= :verzio and (AKTIV IS NULL OR AKTIV <> 'N')";

void bindKey(db::Statement& s, const std::string& tipus, const std::string& bizonylat, int verzio) {
    s.setParam("tipus", tipus);
    s.setParam("bizonylat", bizonylat);
    s.setParam("verzio", verzio);
}

// A line statement that fails is reported and run once more; a second failure propagates.
void withOneRetry(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception&) {
        core::ReportException(nullptr, std::current_exception());
        // Thrown from inside the handler, a second exception is not caught here and leaves the
        // function. The callable runs again from its start, so it has to set up whatever it needs
        // itself.
        run();
    }
}

// The source lines, by article and order, every source key bound as parameters.
void openSourceLines(db::Query& lines, const TSzelekted& sources) {
    // Two sources give one Where group with :tipus0 and an Or group with :tipus1, so each key has
    // parameters of its own. The list must not be empty: without a Where the query would read all
    // of FORGSOR, which the early return in CarryOverOrderRemainders prevents.
    std::vector<std::string> text{"Select * From FORGSOR"};
    std::vector<std::string> names;
    std::vector<db::Value> values;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string n = std::to_string(i);
        text.push_back(std::string(i == 0 ? "Where (" : "Or (") + "TIPUS = :tipus" + n +
                       " AND BIZONYLAT = :bizonylat" + n + " AND VERZIO = :verzio" + n + ")");
        names.insert(names.end(), {"tipus" + n, "bizonylat" + n, "verzio" + n});
        values.insert(values.end(), {db::Value(sources[i].TIPUS), db::Value(sources[i].BIZONYLAT),
                                     db::Value(sources[i].VERZIO)});
    }
    text.push_back("Order By ARUKOD, BIZONYLAT, VERZIO, TETELSOR");
    lines.SQL().Assign(std::move(text));
    core::Td::OpenQueryParams(lines, names, false, values);
}

// The target document's lines, every version of it, as the serving matches them.
std::vector<core::ServedLine> deliveredLines(core::Td& td, const std::string& tipus,
                                             const std::string& bizonylat) {
    db::Query s(td.db1, "q_rendmarad_szallitott");
    s.SQL().Assign({kDelivered});
    core::Td::OpenQueryParams(s, {"tipus", "bizonylat"}, false,
                              {db::Value(tipus), db::Value(bizonylat)});
    std::vector<core::ServedLine> lines;
    for (s.First(); !s.Eof(); s.Next()) lines.push_back(core::ServedLineOf(s));
    s.Close();
    return lines;
}

// One object serves the whole run, because it holds the running line number; a second one would
// start again at 10.
class Carrier {
  public:
    // The query must already be open, since the insert is generated from its columns. The update
    // and delete come out of the same call and are not run.
    Carrier(core::Td& td, db::Query& lines) : td_(td), lines_(lines) {
        BuildDmlQueries(lines_, lineInsert_, unused_, kLineKeys, unusedDelete_);
    }

    // The remainder of the current source line into the next version of its order.
    void carry(double remainder) {
        const std::string tipus = lines_.FieldByName("TIPUS").AsString();
        const std::string bizonylat = lines_.FieldByName("BIZONYLAT").AsString();
        const int verzio = static_cast<int>(lines_.FieldByName("VERZIO").AsInteger());
        const int tetelsor = static_cast<int>(lines_.FieldByName("TETELSOR").AsInteger());
        // The lines come sorted by article, so those of one order can lie scattered among others;
        // asking the database finds the header whichever line created it. An order without a
        // remainder never gets here and receives no header from this run.
        if (!headerExists(tipus, bizonylat, verzio + 1)) copyHeader(tipus, bizonylat, verzio);
        // The counter is not restarted per order: if order A has the first and third carried lines
        // and order B the second, A gets 10 and 30 and B gets 20.
        const int newLine = counter_ * 10;
        // The next version's header is a copy of this one: its forint decimals are these.
        const core::LineAmounts amounts =
            core::ForintLineAmounts(remainder, lines_.FieldByName("NETTOAR").AsFloat(),
                                    lines_.FieldByName("AFASZORZO").AsFloat(),
                                    ReadHeaderForintDecimals(td_, {tipus, bizonylat, verzio}));
        // The line number is fixed outside and the counter moves only after success, so a retry
        // writes the same line. Inside, the parameters are cleared and filled anew each time.
        withOneRetry([&] {
            lineInsert_.Params().ClearValues();
            // The whole row is copied first and the differing columns are overwritten afterwards;
            // the other way round the copy would undo them.
            core::Td::CopyFieldsToParams(lineInsert_, lines_);
            auto set = [this](const char* column, db::Value value) {
                lineInsert_.ParamByName(column).SetValue(std::move(value));
            };
            set("VERZIO", verzio + 1);
            set("TETELSOR", newLine);
            set("MENNYISEG", remainder);
            set("NETTO", amounts.net);
            set("AFA", amounts.vat);
            set("BRUTTO", amounts.net + amounts.vat);
            set("TKULD", 0);
            set("KULDID", "");
            set("HELYESBITO", "");
            set("AKTIV", "I");
            lineInsert_.ExecSQL();
        });
        core::CopyLineComment(td_, tipus, bizonylat, verzio, tetelsor, verzio + 1, newLine);
        ++counter_;
    }

  private:
    bool headerExists(const std::string& tipus, const std::string& bizonylat, int verzio) {
        db::Statement s(td_.db1, kHeaderExists);
        bindKey(s, tipus, bizonylat, verzio);
        s.open();
        const bool exists = s.fetch() && s.value(0).asInteger() > 0;
        s.close();
        return exists;
    }

    void copyHeader(const std::string& tipus, const std::string& bizonylat, int verzio) {
        db::Query old(td_.db1, "q_rendmarad_fej");
        old.SQL().Assign({"Select * From FORGFEJ", kVersionCondition});
        core::Td::OpenQueryParams(old, {"tipus", "bizonylat", "verzio"}, false,
                                  {db::Value(tipus), db::Value(bizonylat), db::Value(verzio)});
        db::Query insert(td_.db1, "qi_rendmarad_fej"), update(td_.db1, "qu_rendmarad_fej"),
            remove(td_.db1, "qd_rendmarad_fej");
        BuildDmlQueries(old, insert, update, kVersionKeys, remove);
        insert.Params().ClearValues();
        core::Td::CopyFieldsToParams(insert, old);
        auto set = [&insert](const char* column, db::Value value) {
            insert.ParamByName(column).SetValue(std::move(value));
        };
        set("BIZKELT", core::TodayText());
        set("BIZTIME", text::formatDateTime("hh:nn:ss", text::now()));
        set("JUZER", td_.LoginUserCode);
        set("NYOMTPELD", 1);
        set("VERZIO", verzio + 1);
        set("EV", td_.WorkingYear);
        set("TKULD", 0);
        set("KULDID", "");
        set("HELYESBITO", "");
        set("AKTIV", "I");
        // A lock held on the source version is its holder's (the entry of the document made of
        // it): the next version starts free.
        set("FOGLALT", "");
        insert.ExecSQL();
        core::CopyLongText(td_, tipus, bizonylat, verzio, verzio + 1);
    }

    core::Td& td_;
    db::Query& lines_;
    db::Query lineInsert_{td_.db1, "qi_rendmarad_sor"};
    db::Query unused_{td_.db1, "qu_rendmarad_sor"};
    db::Query unusedDelete_{td_.db1, "qd_rendmarad_sor"};
    int counter_ = 1;
};

// Applies to each source, with or without a remainder. The long text and the lines follow the
// header to 'N', but only the line update gets a second try.
void retire(core::Td& td, const TBizonylatkulcs& key, const std::string& fate) {
    db::Statement header(td.db1, kRetireHeader);
    bindKey(header, key.TIPUS, key.BIZONYLAT, key.VERZIO);
    header.setParam("sors", fate);
    header.execute();
    db::Statement text(td.db1, kRetireLongText);
    bindKey(text, key.TIPUS, key.BIZONYLAT, key.VERZIO);
    text.execute();
    withOneRetry([&] {
        db::Statement lines(td.db1, kRetireLines);
        bindKey(lines, key.TIPUS, key.BIZONYLAT, key.VERZIO);
        lines.execute();
    });
    core::QueueSentVersionResend(td, key.TIPUS, key.BIZONYLAT, key.VERZIO);
}

}  // namespace

void CarryOverOrderRemainders(Td2& d2, const std::string& TargetTipus,
                              const std::string& TargetBizonylat, const TSzelekted& Sources) {
    if (Sources.empty()) return;
    core::Td& td = d2.d;
    db::Transaction carryOver(td.db1);
    db::Query lines(td.db1, "q_rendmarad_sorok");
    openSourceLines(lines, Sources);
    Carrier carrier(td, lines);
    std::vector<core::ServedLine> ordered;
    // The first pass only collects: the remainders are worked out when the lines of all orders are
    // known, as one delivery is shared among them.
    for (lines.First(); !lines.Eof(); lines.Next()) ordered.push_back(core::ServedLineOf(lines));
    const std::vector<double> left =
        core::OrderLineRemainders(ordered, deliveredLines(td, TargetTipus, TargetBizonylat));
    // The index must name the line the cursor is on, so it advances with Next whether or not the
    // line is carried. A line that asked for 10 and was served 7 has 3 left and is carried with 3;
    // one served in full is skipped.
    std::size_t at = 0;
    for (lines.First(); !lines.Eof(); lines.Next(), ++at)
        if (left[at] > 0) carrier.carry(left[at]);
    lines.Close();
    const std::string fate = "-> " + TargetTipus + " " + TargetBizonylat;
    for (const TBizonylatkulcs& key : Sources) retire(td, key, fate);
    // Comes last, when the new versions have received all their lines; a source at version 1 has
    // its totals updated at version 2.
    for (const TBizonylatkulcs& key : Sources)
        d2.UpdateDocumentTotals(key.TIPUS, key.BIZONYLAT, key.VERZIO + 1);
    carryOver.commit();
}

}  // namespace zerib::documents
