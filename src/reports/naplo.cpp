/*
 * Gathers the activity of a date range as a list of named sheets, each holding an open query.
 * CollectNaplo runs the document query, then the line query if asked for, then one query for each
 * change-history table found in the database catalogue. Both document queries are unions of the
 * versions dated in the range and the version each document had before them. At the end the row
 * counts decide whether the result is worth storing.
 */
#include "reports/naplo.h"

#include "core/dat.h"
#include "core/docentry.h"
#include "core/sqlname.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// The header columns both sheets list after their own.
#define NAPLO_HEAD_COLUMNS(F)                                                              \
    F ".STORNOJEL, " F ".ALAPBIZSZ, " F ".STORNOBIZ, " F ".JUZER, " F ".BIZKELT, " F       \
      ".BIZTIME, IIF(" F ".DEVIZANEM = 'HUF', " F ".NETTOFT, " F ".NETTOERT) NETTO, " F    \
      ".DEVIZANEM, " F ".TELJKELT, " F ".UGYFELKOD, " F ".UGYFELNEV, " F ".UGYFELIRSZ, " F \
      ".UGYFELVARO, " F ".UGYFELKOZTER, " F ".UGYFELKOZJEL, " F ".SORS"
// The version before a document's first version dated in the range: its state before the
// change.
#define NAPLO_BEFORE(F)                                                       \
    F ".VERZIO + 1 = (SELECT MIN(VERZIO) FROM FORGFEJ FI WHERE FI.TIPUS = " F \
      ".TIPUS AND FI.BIZONYLAT = " F                                          \
      ".BIZONYLAT AND FI.BIZKELT BETWEEN :bizkelttol AND "                    \
      ":bizkeltig)"

// The versions of the stored documents, superseded ones too: a document still in entry is not
// issued, and its change not made, until the store numbers it.
const std::string naplo_q_documents =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO, IIF(F.VERZIO > 1, 'Módosítás', 'Új') MUV, "
    "F.AKTIV, " NAPLO_HEAD_COLUMNS("F") " FROM FORGFEJ F WHERE " +
    core::StoredNumberCondition("F.BIZONYLAT") +
    " AND F.BIZKELT BETWEEN :bizkelttol "
    "AND :bizkeltig UNION SELECT FE.TIPUS, FE.BIZONYLAT, FE.VERZIO, 'Eredeti' MUV, "
    "FE.AKTIV, " NAPLO_HEAD_COLUMNS("FE") " FROM FORGFEJ FE WHERE " NAPLO_BEFORE(
        "FE") " ORDER BY 1, 2, 3";

// If version 1 of a document is older than the range and versions 2 and 3 fall in it, 2 and 3 come
// as "Módosítás", and version 1 comes as "Eredeti" because 1 + 1 is the lowest version in the
// range. The lines are joined on type, number and version, so each version shows its own lines,
// and a version without lines does not appear. The order is by position: type, number, AKTIV,
// version; a column inserted among the first five would change it.
const std::string naplo_q_lines =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO, IIF(F.VERZIO > 1, 'Módosítás', 'Új') MUV, "
    "F.AKTIV, S.TETELSOR, S.ARUKOD, S.INPUTAR, S.ENGEDMENY, S.NETTOAR, S.MENNYISEG, "
    NAPLO_HEAD_COLUMNS("F") " FROM FORGFEJ F, FORGSOR S WHERE " +
    core::StoredNumberCondition("F.BIZONYLAT") +
    " AND F.BIZKELT BETWEEN :bizkelttol "
    "AND :bizkeltig AND S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = "
    "F.VERZIO UNION SELECT FE.TIPUS, FE.BIZONYLAT, FE.VERZIO, 'Eredeti' MUV, FE.AKTIV, "
    "SE.TETELSOR, SE.ARUKOD, SE.INPUTAR, SE.ENGEDMENY, SE.NETTOAR, SE.MENNYISEG, "
    NAPLO_HEAD_COLUMNS("FE") " FROM FORGFEJ FE, FORGSOR SE WHERE " NAPLO_BEFORE("FE")
    " AND SE.TIPUS = FE.TIPUS AND SE.BIZONYLAT = FE.BIZONYLAT AND SE.VERZIO = FE.VERZIO "
    "ORDER BY 1, 2, 5, 3";

#undef NAPLO_HEAD_COLUMNS
#undef NAPLO_BEFORE

// The underscore escaped: "LOG_%" would also take a table named like "LOGX1".
constexpr const char* naplo_q_logTables =
    "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME LIKE "
    "'LOG\\_%' ESCAPE '\\' AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$RELATION_NAME";
constexpr const char* naplo_q_tableName =
    "SELECT MEGNEVEZES FROM TABLAK WHERE TABLANEV = :tablanev";

// The whole text has to be in place before the parameters are set, and they before Open. A
// parameter is set once by name even where the text uses it several times, as the two halves of
// the document queries do with :bizkelttol.
std::unique_ptr<db::Query> openQuery(
    core::Td& td, const std::string& name, const std::vector<std::string>& lines,
    const std::vector<std::pair<std::string, std::string>>& params) {
    auto q = std::make_unique<db::Query>(td.db1, name);
    for (const std::string& line : lines) q->SQL().Add(line);
    for (const auto& [param, value] : params) q->ParamByName(param).SetAsString(value);
    q->Open();
    return q;
}

}  // namespace

std::vector<std::string> ChangeLogTables(core::Td& td) {
    std::vector<std::string> tables;
    db::Statement s(td.db1, naplo_q_logTables);
    s.open();
    while (s.fetch()) tables.push_back(text::trim(s.value(0).asString()));
    return tables;
}

// The first four characters, "LOG_", are cut off, so "LOG_ARU" is looked up as "ARU". A name
// shorter than four characters would make substr throw; the names from ChangeLogTables all start
// with that prefix.
std::string ChangeLogSheetName(core::Td& td, const std::string& logTable) {
    db::Statement s(td.db1, naplo_q_tableName);
    s.setParam("tablanev", db::Value(logTable.substr(4)));
    s.open();
    if (s.fetch()) {
        std::string name = text::trim(s.value(0).asString());
        // A blank name counts as no name, so the sheet falls back to the full table name.
        if (!name.empty()) return name;
    }
    return logTable;
}

NaploResult CollectNaplo(core::Td& td, const NaploFilter& filter,
                         const std::function<void(const std::string& state)>& state) {
    NaploResult r;
    const std::vector<std::pair<std::string, std::string>> range{{"bizkelttol", filter.DateFrom},
                                                                 {"bizkeltig", filter.DateTo}};
    // The callback is optional, and calling an empty std::function would throw, hence the test
    // before each call.
    if (state) state("Lekérdezés (fej)");
    r.Sheets.push_back({kNaploDocumentsSheet, openQuery(td, "q_fej", {naplo_q_documents}, range)});
    // This counts the rows of the sheet, so several versions of one document, the "Eredeti" one
    // included, each add to it.
    r.Documents = r.Sheets.back().Rows->RecordCount();
    if (filter.Lines) {
        if (state) state("Lekérdezés (sor)");
        r.Sheets.push_back({kNaploLinesSheet, openQuery(td, "q_sor", {naplo_q_lines}, range)});
    }
    if (filter.MasterChanges) {
        const std::vector<std::string> tables = ChangeLogTables(td);
        std::size_t left = tables.size();
        for (const std::string& table : tables) {
            // Counts down the tables still to be read: with three tables the callback gets 3, 2
            // and 1. Tables that turn out to have no rows are counted too.
            if (state) state("Lekérdezés " + std::to_string(left--));
            // MIKOR holds "yyyy.mm.dd hh:nn:ss": the texts take in the whole last day.
            auto rows = openQuery(td, table,
                                  {"SELECT * FROM " + core::checkedSqlName(table),
                                   "WHERE MIKOR >= :mikortol", " AND MIKOR < :mikorig"},
                                  {{"mikortol", filter.DateFrom + " 00:00:00"},
                                   {"mikorig", filter.DateTo + " 24:00:00"}});
            const int count = rows->RecordCount();
            // A table without changes gets no sheet; its query is released here, and no sheet name
            // is looked up for it.
            if (count == 0) continue;
            r.Changes += count;
            r.Sheets.push_back({ChangeLogSheetName(td, table), std::move(rows)});
        }
    }
    // With the change-history box off the result is written even if no document was found. With it
    // on, at least one document row or one change row is needed.
    r.Write = r.Documents > 0 || !filter.MasterChanges || r.Changes != 0;
    return r;
}

}  // namespace zerib::reports
