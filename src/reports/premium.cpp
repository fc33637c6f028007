/*
 * Selects the period's forint sales documents, puts finance's open and paid amounts beside each,
 * and stores one signed row per document in a work table that is later read back as grouped sums.
 * ComputePremium drives this: it runs the select to its end, calls SettlementOf for each document,
 * then turns each into a row through PremiumRowOf and inserts it. PremiumRowOf works on memory
 * alone, so the agent and sign rules can be followed without a database. Column names tie the
 * parts together: PremiumColumns, the insert text, its parameter map and PremiumResultLines must
 * change together.
 */
#include "reports/premium.h"

#include "core/docentry.h"
#include "core/sqlinparams.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/amounts.h"
#include "core/dat.h"
#include "core/stornolinks.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// The forint sales documents of the period with their customer's agent and the average cost of
// the version's lines. Only the version in force of a stored document counts (one still in
// entry not at all), and neither a cancelled document nor its cancelling one.
std::string premiumSelect(const PremiumFilter& filter) {
    // The line cost comes from a subselect rather than a join, so a version with several lines
    // still gives one row and its header amounts are not multiplied. The agent is left-joined: a
    // customer whose agent code is empty or not listed keeps his documents, with no agent name.
    std::string sql =
        "Select F.TIPUS, F.BIZONYLAT, F.VERZIO, U.UGYNOK, A.NEV UGYNOKNEV, U.KOD UGYFELKOD,"
        " U.NEV UGYFELNEV, F.TELJKELT, F.FIZHATIDO, B.TARTOZIK, F.FIZMOD, F.DEVIZANEM,"
        " F.NETTOERT, F.BRUTTOERT, F.BRUTTO, F.SCONTO, F.ELOLEG,"
        " (Select Sum(S.MENNYISEG * S.ATLAGAR) From FORGSOR S Where S.TIPUS = F.TIPUS"
        " and S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO) ELABE"
        " From FORGFEJ F Join SZ_BIZTIP B On B.KOD = F.TIPUS"
        " Join UGYFEL U On U.KOD = F.UGYFELKOD"
        " Left Join SZ_UGYNOK A On A.KOD = U.UGYNOK"
        " Where " +
        core::ForintCurrencySql("F.DEVIZANEM") +
        " and B.VEVOI = 'I' and B.KONYVELNI = 'I'"
        " and B.RKESZLET <> 0 and F.STORNOJEL = 'N' and " +
        core::StoredVersionCondition("F");
    // Both bounds are inclusive. An empty bound adds neither condition nor parameter, and
    // ComputePremium sets the parameters by the same emptiness tests, so the two places must stay
    // in step.
    if (!filter.DateFrom.empty()) sql += " and F.TELJKELT >= :datumtol";
    if (!filter.DateTo.empty()) sql += " and F.TELJKELT <= :datumig";
    return sql + " Order By F.TIPUS, F.BIZONYLAT";
}

// Begins with a blank because it is appended to the table's name. Each parameter named here needs
// its entry in the value map of ComputePremium.
constexpr const char* kpremium_insert =
    " (TIPUS, BIZONYLAT, VERZIO, UGYNOK, UGYNOKNEV, UGYFELKOD, UGYFELNEV, TELJKELT, FIZHATIDO,"
    " TARTOZIK, FIZMOD, DEVIZANEM, BRUTTOERT, NETTOERT, ELABE, ARRESTOMEG, FIZETENDO, PERTEK,"
    " PTARTOZAS, PTARTHTUL) Values (:tipus, :bizonylat, :verzio, :ugynok, :ugynoknev,"
    " :ugyfelkod, :ugyfelnev, :teljkelt, :fizhatido, :tartozik, :fizmod, :devizanem,"
    " :bruttoert, :nettoert, :elabe, :arrestomeg, :fizetendo, :pertek, :ptartozas, :ptarthtul)";

// The collective rows of the customers without a listed agent.
constexpr const char* kpremium_others = "_Többiek összesítve";

// Codes are compared with literals such as "1", "-" and "N" and looked up in the highlighted set,
// where a padding blank would make them differ.
std::string trimmed(const db::Statement& s, const char* column) {
    return text::trim(s.value(column).asString());
}

}  // namespace

// Uses the caller's P and its shared query Q_poldal, which is closed again before returning so
// that the next document can open it with its own values.
DocumentSettlement SettlementOf(finance::TP& P, const std::string& type,
                                const std::string& number) {
    DocumentSettlement s;
    s.Open = P.OpenBalance(type, number, false, true);
    // Finance's reading of the items that settle the document; a standing document's are its
    // own, and the discounts they let go settle it as their money does.
    core::Td::OpenQueryParams(P.Q_poldal, {"QPFTIPUS", "QPFBIZONYLAT", "QPSTORNOBIZ"}, false,
                              {type, number, number});
    // A counted discount settles like money: items of 9800 with a counted discount of 200 give
    // 10000 paid.
    s.Paid = P.Q_poldal.FieldByName("ERTEK").AsFloat() +
             core::CountedItemDiscount("N", P.Q_poldal.FieldByName("SCONTO").AsFloat());
    P.Q_poldal.Close();
    return s;
}

// First settles under which agent and customer the document is listed, then signs its amounts.
// Collective rows arise only through equal keys: each document still gets its own row, and
// PremiumResultLines sums those that share them.
PremiumRow PremiumRowOf(const PremiumDocument& d, const std::set<std::string>& highlighted,
                        const PremiumFilter& filter) {
    PremiumRow r;
    r.Type = d.Type;
    r.Number = d.Number;
    r.Version = d.Version;
    r.AgentName = d.AgentName;
    r.Agent = d.Agent;
    // An empty list highlights every agent but "-", the mark of customers without one.
    if (highlighted.empty() ? r.Agent == "-" : !highlighted.contains(r.Agent)) r.Agent.clear();
    r.CustomerCode = d.CustomerCode;
    r.CustomerName = d.CustomerName;
    // Reached by agents cleared above and by customers who had none. Methods "1" and "7" are cash,
    // every other one counts as transfer. In the detailed list both groups share agent "-" and
    // differ by customer code; otherwise the agent code separates them too, "-KP" from "-UT".
    if (r.Agent.empty()) {
        const bool cash = d.PaymentMethod == "1" || d.PaymentMethod == "7";
        r.Agent = filter.Detailed ? "-" : (cash ? "-KP" : "-UT");
        r.CustomerCode = cash ? "_KP_SUM" : "_UT_SUM";
        r.CustomerName = cash ? "_Készpénzzel fizetők" : "_Utalással fizetők";
        r.AgentName = kpremium_others;
    }
    // An agent code without a name in SZ_UGYNOK is shown by the code itself.
    if (r.AgentName.empty()) r.AgentName = r.Agent;
    r.FulfilmentDate = d.FulfilmentDate;
    r.DueDate = d.DueDate;
    r.Owes = d.Owes;
    r.PaymentMethod = d.PaymentMethod;
    // Every document listed is in forints, however its currency is written: one code keeps an
    // agent's and a customer's documents in one group.
    r.Currency = core::IsForintCurrency(d.Currency) ? std::string("HUF") : d.Currency;
    // Only "N", in either case, turns the sign. A credit type with net 1000 and cost 700 gives
    // -1000, -700 and a margin of -300, so summing the rows deducts it.
    const double sign = text::toUpper(d.Owes) == "N" ? -1 : 1;
    r.Gross = sign * d.Gross;
    r.Net = sign * d.Net;
    r.Cost = sign * d.Cost;
    r.Margin = sign * (d.Net - d.Cost);
    r.Payable = sign * core::PayableAfterCashDiscount(d.Asked, d.Advance, d.Sconto, true);
    // Not multiplied by sign: the settlement already carries the direction in which the money
    // moved.
    r.Paid = d.Settlement.Paid;
    // Under 5 forints is rounding. A credit note, a return or an overpayment lowers what the
    // customer owes, as finance counts his debt.
    const double open = sign * d.Settlement.Open;
    // The limit is strict and works both ways: 4.99 and -4.99 become 0, while 5 and -5 stay.
    r.Open = std::fabs(open) < 5 ? 0 : open;
    // Both dates are "yyyy.mm.dd" text, whose alphabetical order is the calendar order. A document
    // due today is not yet overdue. The amount is the rounded one, so a dropped remainder is not
    // overdue either.
    r.Overdue = filter.Today > d.DueDate ? r.Open : 0;
    return r;
}

// The lengths must hold the collective values of PremiumRowOf as well as real codes: "-KP" fills
// the 3 characters of UGYNOK and "_KP_SUM" the 7 of UGYFELKOD.
std::vector<core::WorkTableColumn> PremiumColumns(core::Td& td) {
    const auto text = [](const char* name, int length) {
        return core::WorkTableColumn{name, "varchar(" + std::to_string(length) + ")"};
    };
    const auto amount = [](const char* name) {
        return core::WorkTableColumn{name, "double precision"};
    };
    return {text("TIPUS", 3),      core::DocNumberColumn(td, "BIZONYLAT"),
            {"VERZIO", "integer"}, text("UGYNOK", 3),
            text("UGYNOKNEV", 30), text("UGYFELKOD", 7),
            text("UGYFELNEV", 60), text("TELJKELT", 10),
            text("FIZHATIDO", 10), text("TARTOZIK", 1),
            text("FIZMOD", 1),     text("DEVIZANEM", 3),
            amount("BRUTTOERT"),   amount("NETTOERT"),
            amount("ELABE"),       amount("ARRESTOMEG"),
            amount("FIZETENDO"),   amount("PERTEK"),
            amount("PTARTOZAS"),   amount("PTARTHTUL")};
}

// Works in three passes: gather the documents, settle them, insert the rows. The table must
// already exist with the columns of PremiumColumns.
int ComputePremium(core::Td& td, core::ReportWorkTable& table, const PremiumFilter& filter,
                   const std::function<void(int done, int of)>& progress) {
    // An empty list gives an empty set, which PremiumRowOf reads as highlighting every agent but
    // "-". Repeated codes fall together in the set.
    const std::vector<std::string> items = core::CommaListItems(filter.Agents);
    const std::set<std::string> highlighted(items.begin(), items.end());
    // Started before the select and committed after the last insert, so an exception on the way,
    // one thrown by progress included, never reaches the commit.
    db::Transaction run(td.db1);
    std::vector<PremiumDocument> documents;
    {
        // The enclosing block ends this statement before SettlementOf starts running finance's
        // queries.
        db::Statement s(td.db1, premiumSelect(filter));
        if (!filter.DateFrom.empty()) s.setParam("datumtol", text::trim(filter.DateFrom));
        if (!filter.DateTo.empty()) s.setParam("datumig", text::trim(filter.DateTo));
        s.open();
        while (s.fetch()) {
            PremiumDocument d;
            d.Type = trimmed(s, "TIPUS");
            d.Number = trimmed(s, "BIZONYLAT");
            d.Version = static_cast<int>(s.value("VERZIO").asDouble());
            d.Agent = trimmed(s, "UGYNOK");
            d.AgentName = trimmed(s, "UGYNOKNEV");
            d.CustomerCode = trimmed(s, "UGYFELKOD");
            d.CustomerName = trimmed(s, "UGYFELNEV");
            d.FulfilmentDate = trimmed(s, "TELJKELT");
            d.DueDate = trimmed(s, "FIZHATIDO");
            d.Owes = trimmed(s, "TARTOZIK");
            d.PaymentMethod = trimmed(s, "FIZMOD");
            d.Currency = trimmed(s, "DEVIZANEM");
            d.Net = s.value("NETTOERT").asDouble();
            d.Gross = s.value("BRUTTOERT").asDouble();
            // Needs the type, currency and gross value read above, so it must stay below them.
            d.Asked = core::AskedGross(d.Type, d.Currency, s.value("BRUTTO").asDouble(), d.Gross);
            d.Sconto = s.value("SCONTO").asDouble();
            d.Advance = s.value("ELOLEG").asDouble();
            d.Cost = s.value("ELABE").asDouble();
            documents.push_back(std::move(d));
        }
    }
    finance::TP P(td);
    // One P serves all the documents, settled one after another.
    for (PremiumDocument& d : documents) d.Settlement = SettlementOf(P, d.Type, d.Number);
    // Prepared once and executed per document. The table's name is joined into the text because
    // SQL takes no parameter in its place.
    db::Statement insert(td.db1, "Insert Into " + table.Name() + kpremium_insert);
    const int of = static_cast<int>(documents.size());
    int done = 0;
    for (const PremiumDocument& d : documents) {
        const PremiumRow r = PremiumRowOf(d, highlighted, filter);
        // All twenty parameters are set anew for each row, so no value of the previous document
        // can remain in the statement.
        const std::map<std::string, db::Value> values = {{"tipus", r.Type},
                                                         {"bizonylat", r.Number},
                                                         {"verzio", r.Version},
                                                         {"ugynok", r.Agent},
                                                         {"ugynoknev", r.AgentName},
                                                         {"ugyfelkod", r.CustomerCode},
                                                         {"ugyfelnev", r.CustomerName},
                                                         {"teljkelt", r.FulfilmentDate},
                                                         {"fizhatido", r.DueDate},
                                                         {"tartozik", r.Owes},
                                                         {"fizmod", r.PaymentMethod},
                                                         {"devizanem", r.Currency},
                                                         {"bruttoert", r.Gross},
                                                         {"nettoert", r.Net},
                                                         {"elabe", r.Cost},
                                                         {"arrestomeg", r.Margin},
                                                         {"fizetendo", r.Payable},
                                                         {"pertek", r.Paid},
                                                         {"ptartozas", r.Open},
                                                         {"ptarthtul", r.Overdue}};
        for (const auto& [name, value] : values) insert.setParam(name, value);
        insert.execute();
        // Called after the insert, so the first call reports 1 and the last one the full count.
        // With no documents it is not called and the result is 0.
        if (progress) progress(++done, of);
    }
    run.commit();
    return of;
}

// The same key text is used for the selected columns and for both trailing arguments, so the plain
// columns beside the sums cannot drift from the keys. Three cash documents of agents not
// highlighted share all customer keys and give one line; with type and number among the keys they
// give three.
std::vector<std::string> PremiumResultLines(const core::ReportWorkTable& table, bool perDocument) {
    const std::string keys = perDocument
                                 ? "TIPUS, BIZONYLAT, DEVIZANEM, UGYNOKNEV, UGYNOK, UGYFELNEV, "
                                   "UGYFELKOD"
                                 : "DEVIZANEM, UGYNOKNEV, UGYNOK, UGYFELNEV, UGYFELKOD";
    return table.ReadBackLines(keys +
                                   ", Sum(BRUTTOERT) BRUTTOERT, Sum(NETTOERT) NETTOERT,"
                                   " Sum(ARRESTOMEG) ARRESTOMEG, Sum(PTARTOZAS) PTARTOZAS,"
                                   " Sum(PTARTHTUL) PTARTHTUL",
                               keys, keys);
}

// An empty bound leaves just its suffix, so an open period still shows both endings.
std::string PremiumPeriodText(const PremiumFilter& filter) {
    return text::trim(filter.DateFrom) + "  -tól   " + text::trim(filter.DateTo) + "   -ig";
}

}  // namespace zerib::reports
