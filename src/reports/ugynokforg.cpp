#include "reports/ugynokforg.h"

#include "core/docentry.h"
#include "core/sqlinparams.h"

#include <utility>

#include "core/dat.h"
#include "finance/pdat.h"
#include "platform/db/statement.h"
#include "platform/db/connection.h"
#include "platform/text/utf8.h"
#include "reports/premium.h"

namespace zerib::reports {

namespace {

// The invoice and credit types an agent earns on.
constexpr const char* kugynokforg_types = "('EBN','EBK','EEK','EUK','VBN','VBK','VEK','VUK')";

// A cash payment method is paid on the spot: the document counts as paid at its gross; what
// was paid on any other is read from finance afterwards. Only the version in force of a stored
// document counts (one still in entry not at all), and neither a cancelled document nor its
// cancelling one; a document whose payment method has no row is left out by the join. A document of
// a type that is no debt of the customer (a credit note, a return, stored with positive amounts)
// takes its turnover and its commission back: its amounts are signed as the commission.
std::string ugynokforgSelect(const UgynokforgFilter& filter, std::size_t agents) {
    const std::string sign = " * IIf(B.TARTOZIK = 'N', -1, 1)";
    std::string sql =
        "Select F.UGYNOK, F.UGYFELNEV, F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.TELJKELT,"
        " F.SZAMLAKELT, F.FIZHATIDO, F.NETTOERT" +
        sign + ", F.BRUTTO" + sign +
        ", F.DEVIZANEM, F.FIZMOD, SZ.KP,"
        " IIf(SZ.KP = 'I', F.BRUTTO" +
        sign + ", 0), F.UGYNOKSZ, F.NETTOERT * (F.UGYNOKSZ / 100)" + sign +
        " From FORGFEJ F Join SZ_FIZMOD SZ On SZ.KOD = F.FIZMOD Join SZ_BIZTIP B On B.KOD = "
        "F.TIPUS"
        " Where F.TIPUS in " +
        std::string(kugynokforg_types) + " and " + core::StoredVersionCondition("F") +
        " and F.STORNOJEL = 'N' and F.UGYNOK is not null and F.UGYNOK <> ''"
        " and F.SZAMLAKELT >= :datumtol and F.SZAMLAKELT <= :datumig";
    if (!filter.AllAgents) {
        sql += " and F.UGYNOK in (";
        for (std::size_t i = 0; i < agents; ++i)
            sql += (i ? ", :ugynok" : ":ugynok") + std::to_string(i + 1);
        sql += ")";
    }
    return sql;
}

}  // namespace

UgynokforgFilter UgynokforgDefaultPeriod(const std::string& today) {
    UgynokforgFilter f;
    f.DateFrom = today.substr(0, 8) + "01";
    f.DateTo = today;
    return f;
}

ReportRunValues UgynokforgRunValues(const UgynokforgFilter& filter) {
    ReportRunValues v;
    v.Filters = {{"e_ugynok", filter.Agents},
                 {"e_datumtol", filter.DateFrom},
                 {"e_datumig", filter.DateTo},
                 {"cb_ugynokmind", filter.AllAgents ? "I" : "N"}};
    return v;
}

std::vector<core::WorkTableColumn> UgynokforgColumns(core::Td& td) {
    const auto text = [](const char* name, int length) {
        return core::WorkTableColumn{name, "varchar(" + std::to_string(length) + ")"};
    };
    const auto amount = [](const char* name) {
        return core::WorkTableColumn{name, "double precision"};
    };
    return {text("UGYNOK", 3),
            {"UGYFELNEV", "varchar(60) character set ISO8859_2 collate ISO_HUN"},
            text("TIPUS", 3),
            core::DocNumberColumn(td, "BIZONYLAT"),
            text("SZAMLASZAM", 30),
            text("TELJKELT", 10),
            text("SZAMLAKELT", 10),
            text("FIZHATIDO", 10),
            amount("NETTOERT"),
            amount("BRUTTO"),
            text("DEVIZANEM", 3),
            text("FIZMOD", 1),
            text("KP", 1),
            amount("FIZETVE"),
            amount("UGYNOKSZ"),
            amount("JUTALEK")};
}

std::int64_t ComputeUgynokforg(core::Td& td, core::ReportWorkTable& table,
                               const UgynokforgFilter& filter) {
    const std::vector<std::string> agents = core::CommaListItems(filter.Agents);
    // No agent asked for and not every agent: nothing to list.
    if (!filter.AllAgents && agents.empty()) return 0;
    std::vector<std::pair<std::string, db::Value>> params = {
        {"datumtol", text::trim(filter.DateFrom)}, {"datumig", text::trim(filter.DateTo)}};
    for (std::size_t i = 0; i < agents.size() && !filter.AllAgents; ++i)
        params.emplace_back("ugynok" + std::to_string(i + 1), agents[i]);
    db::Transaction run(td.db1);
    const std::int64_t rows = table.Fill(ugynokforgSelect(filter, agents.size()), params);
    // What was paid on a document not paid on the spot, as finance states it.
    std::vector<std::pair<std::string, std::string>> documents;
    {
        db::Statement read(td.db1, "Select TIPUS, BIZONYLAT From " + table.Name() +
                                       " Where KP is null or KP <> 'I'");
        read.open();
        while (read.fetch())
            documents.emplace_back(text::trim(read.value(0).asString()),
                                   text::trim(read.value(1).asString()));
    }
    finance::TP P(td);
    db::Statement paid(td.db1, "Update " + table.Name() +
                                   " Set FIZETVE = :fizetve Where TIPUS = :tipus and BIZONYLAT = "
                                   ":bizonylat");
    for (const auto& [type, number] : documents) {
        const double amount = SettlementOf(P, type, number).Paid;
        if (amount == 0) continue;
        paid.setParam("fizetve", amount);
        paid.setParam("tipus", type);
        paid.setParam("bizonylat", number);
        paid.execute();
    }
    run.commit();
    return rows;
}

std::vector<std::string> UgynokforgResultLines(const core::ReportWorkTable& table) {
    return {"SELECT * FROM " + table.Name(), "ORDER BY UGYNOK, UGYFELNEV "};
}

}  // namespace zerib::reports
