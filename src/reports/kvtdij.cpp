/*
 * Collects the sold lines of a period for articles with a foreign origin, and gives each line the
 * codes and weights of its article's packaging. KvtdijLevel finds how many code and weight pairs
 * are needed, KvtdijColumns describes a table with that many, and PrepareKvtdij fills it and then
 * updates it line by line. The same level has to be used in all these steps and in
 * KvtdijTotalsSql, because the SQL names the numbered columns up to it. The remaining functions
 * supply the export document types and a document pick limited to them.
 */
#include "reports/kvtdij.h"

#include "core/dat.h"
#include "core/docentry.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "stock/stockfilter.h"

namespace zerib::reports {

namespace {

// Counts the packaging rows of each article and keeps only the largest count.
constexpr const char* kvtdij_q_level =
    "SELECT COUNT(*) DB, ARUKOD FROM ARU_CSOM GROUP BY ARUKOD ORDER BY 1 DESC ROWS 1";
constexpr const char* kvtdij_q_exportTypes =
    "SELECT KOD FROM SZ_BIZTIP WHERE BELFOLDI = 'N' AND KONYVELNI = 'I' AND VEVOI = 'I' AND "
    "RKESZLET <> 0 ORDER BY KOD";
// The sold lines: the quantity with the sign the type's stock direction gives it. Only the
// version in force of a stored document counts (one still in entry not at all), its lines
// joined on the version; an origin that is empty counts as none.
const std::string kvtdij_fill =
    "(ARUKOD, NEV, NEV2, KSHKOD, EREDET, TIPUS, BIZONYLAT, TELJKELT, TETELSOR, ELADAS) "
    "SELECT S.ARUKOD, A.NEV, A.NEV2, A.KSHKOD, A.EREDET, S.TIPUS, S.BIZONYLAT, F.TELJKELT, "
    "S.TETELSOR, -S.MENNYISEG * SZ.RKESZLET FROM FORGSOR S, ARU A, FORGFEJ F, SZ_BIZTIP SZ "
    "WHERE S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO AND " +
    core::StoredVersionCondition("F") +
    " AND A.KOD = S.ARUKOD AND A.EREDET <> 'H' AND A.EREDET <> 'HU' AND "
    "A.EREDET IS NOT NULL AND TRIM(A.EREDET) <> '' AND SZ.KOD = S.TIPUS AND "
    "F.TELJKELT >= :datumtol AND F.TELJKELT <= :datumig AND F.STORNOJEL = 'N'";
// One of these two conditions is added to the fill, depending on the Export flag, and the
// conditions on the kind of type follow in both cases.
constexpr const char* kvtdij_fill_export = " AND SZ.BELFOLDI = 'N'";
constexpr const char* kvtdij_fill_domestic = " AND SZ.BELFOLDI = 'I'";
// Together with the export condition these match kvtdij_q_exportTypes, so the document pick and
// the report accept the same types. A change here belongs there too.
constexpr const char* kvtdij_fill_kinds =
    " AND SZ.KONYVELNI = 'I' AND SZ.VEVOI = 'I' AND SZ.RKESZLET <> 0";
// The packaging of an article, in the order of its types.
constexpr const char* kvtdij_q_packaging =
    "SELECT CSOMKOD, KG FROM ARU_CSOM WHERE ARUKOD = :arukod ORDER BY CSOMKOD";

// Joins the terms for 1 to level with the separator between them only. Level 2 with ", " gives
// term 1, a comma and term 2; level 0 gives an empty text.
std::string pairs(int level, const std::function<std::string(const std::string& i)>& term,
                  const std::string& separator) {
    std::string out;
    for (int i = 1; i <= level; ++i) out += (i > 1 ? separator : "") + term(std::to_string(i));
    return out;
}

}  // namespace

int KvtdijLevel(core::Td& td) {
    db::Statement s(td.db1, kvtdij_q_level);
    s.open();
    return s.fetch() ? static_cast<int>(s.value(0).asInteger()) : 0;
}

std::vector<core::WorkTableColumn> KvtdijColumns(core::Td& td, int level) {
    std::vector<core::WorkTableColumn> columns{{"ARUKOD", "T_ARUKOD"},
                                               {"NEV", "VARCHAR(50)"},
                                               {"NEV2", "VARCHAR(50)"},
                                               {"KSHKOD", "VARCHAR(10)"},
                                               {"EREDET", "VARCHAR(3)"},
                                               {"TIPUS", "VARCHAR(3)"},
                                               core::DocNumberColumn(td, "BIZONYLAT"),
                                               {"TELJKELT", "VARCHAR(10)"},
                                               {"TETELSOR", "INTEGER"},
                                               {"ELADAS", "TORT"}};
    // The ten fixed columns are followed by two for each level, so level 2 makes 14.
    for (int i = 1; i <= level; ++i) {
        columns.push_back({"CSOMKOD" + std::to_string(i), "VARCHAR(3)"});
        columns.push_back({"KG" + std::to_string(i), "TORT"});
    }
    return columns;
}

std::vector<std::string> KvtdijExportTypes(core::Td& td) {
    std::vector<std::string> types;
    db::Statement s(td.db1, kvtdij_q_exportTypes);
    s.open();
    while (s.fetch()) types.push_back(text::trim(s.value(0).asString()));
    return types;
}

core::PickFilter KvtdijDocumentPickFilter(core::Td& td) {
    core::PickFilter filter;
    std::string list;
    for (const std::string& type : KvtdijExportTypes(td)) {
        // The name is taken before the value is added, so the types are bound as T0, T1 and so on.
        // Without any type the condition becomes 1 = 0, because an empty "in ()" is not valid SQL.
        const std::string name = "T" + std::to_string(filter.values.size());
        list += (list.empty() ? ":" : ", :") + name;
        filter.values.emplace_back(name, type);
    }
    // The stored documents in their version in force: the report takes nothing else.
    filter.where = list.empty() ? "where 1 = 0"
                                : "where TIPUS in (" + list + ") and " +
                                      core::StoredVersionCondition("FORGFEJ");
    return filter;
}

// The table must already have been prepared with KvtdijColumns for the same level, otherwise the
// update names columns that do not exist or leaves pairs unset.
int PrepareKvtdij(core::Td& td, core::ReportWorkTable& table, const KvtdijFilter& filter, int level,
                  const std::function<void(int done, int total)>& progress) {
    stock::SqlFilter where;
    where.bind("datumtol", db::Value(filter.DateFrom));
    where.bind("datumig", db::Value(filter.DateTo));
    // For domestic sales the document and customer lists are ignored even when they are filled in.
    if (filter.Export) {
        where.addInList("F.BIZONYLAT", stock::splitCodeList(filter.Documents), "biz");
        where.addInList("F.UGYFELKOD", stock::splitCodeList(filter.Customers), "ugyf");
    }
    const std::string select = std::string(kvtdij_fill) + where.conditions +
                               (filter.Export ? kvtdij_fill_export : kvtdij_fill_domestic) +
                               kvtdij_fill_kinds;
    db::Transaction run(td.db1);
    // The insert names only the ten fixed columns; the packaging pairs get their values from the
    // updates below.
    const auto lines = static_cast<int>(table.Fill(select, where.params));
    // Without packaging there are no pairs, and the update would have an empty SET clause. The
    // lines are still stored and counted, but progress is not called.
    if (level > 0) {
        // Article, type, document number and line number find the row again in the update; the
        // sold quantity scales the weights.
        struct Line {
            std::string article, type, number;
            int lineNo;
            double sold;
        };
        std::vector<Line> rows;
        {
            // The lines are copied to memory and this statement goes out of scope before the first
            // update changes the table it reads.
            db::Statement q(td.db1, KvtdijLinesSql(table.Name()));
            q.open();
            while (q.fetch())
                rows.push_back({q.value("ARUKOD").asString(), q.value("TIPUS").asString(),
                                q.value("BIZONYLAT").asString(),
                                static_cast<int>(q.value("TETELSOR").asInteger()),
                                q.value("ELADAS").asDouble()});
        }
        db::Statement packaging(td.db1, kvtdij_q_packaging);
        db::Statement update(
            td.db1, "UPDATE " + table.Name() + " SET " +
                        pairs(
                            level,
                            [](const std::string& i) {
                                // For level 2 the SET clause is CSOMKOD1 = :csomkod1, KG1 = :kg1,
                                // CSOMKOD2 = :csomkod2, KG2 = :kg2.
                                return "CSOMKOD" + i + " = :csomkod" + i + ", KG" + i + " = :kg" +
                                       i;
                            },
                            ", ") +
                        " WHERE ARUKOD = :arukod AND TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
                        "TETELSOR = :tetelsor");
        int done = 0;
        for (const Line& line : rows) {
            // All pairs are reset first. If one article has three packaging rows and the next has
            // one, pairs 2 and 3 of the second must not carry the values of the first.
            for (int i = 1; i <= level; ++i) {
                update.setParam("csomkod" + std::to_string(i), db::Value(std::string()));
                update.setParam("kg" + std::to_string(i), db::Value(0.0));
            }
            packaging.setParam("arukod", db::Value(line.article));
            packaging.open();
            // The slot follows the order of the packaging codes, so the same type can stand in
            // different slots for different articles. The level is tested before the fetch, so no
            // parameter beyond the last pair is ever set.
            for (int i = 1; i <= level && packaging.fetch(); ++i) {
                update.setParam("csomkod" + std::to_string(i),
                                db::Value(text::trim(packaging.value("CSOMKOD").asString())));
                // The weight is per unit sold: 0.25 with 40 sold gives 10, and a returned quantity
                // of -4 gives -1, which lowers the total.
                update.setParam("kg" + std::to_string(i),
                                db::Value(packaging.value("KG").asDouble() * line.sold));
            }
            packaging.close();
            // The key values are bound just as they were read, without trimming, because they have
            // to match the stored row.
            update.setParam("arukod", db::Value(line.article));
            update.setParam("tipus", db::Value(line.type));
            update.setParam("bizonylat", db::Value(line.number));
            update.setParam("tetelsor", db::Value(static_cast<long long>(line.lineNo)));
            update.execute();
            if (progress) progress(++done, static_cast<int>(rows.size()));
        }
    }
    run.commit();
    return lines;
}

// PrepareKvtdij reads its lines through this statement too and takes the columns by name, so
// ARUKOD, TIPUS, BIZONYLAT, TETELSOR and ELADAS must stay in the result.
std::string KvtdijLinesSql(const std::string& table) {
    return "SELECT * FROM " + table + " ORDER BY ARUKOD, BIZONYLAT, TETELSOR";
}

std::string KvtdijTotalsSql(const std::string& table, int level) {
    // With no pairs both the sum and the WHERE clause would be empty, so the caller gets an empty
    // text and has to test for it before running the statement.
    if (level <= 0) return {};
    return "SELECT S.KOD, S.NEV, ROUND(SUM(" +
           pairs(
               level,
               [](const std::string& i) {
                   // Each slot adds its weight only where its code is that of the type being
                   // summed. A line with A at 3 kg and B at 1.5 kg adds 3 + 0 to A and 0 + 1.5 to
                   // B. The OR condition keeps a line away from types it does not carry, so a type
                   // found in no line is not listed.
                   return "IIF(T.CSOMKOD" + i + " = S.KOD, T.KG" + i + ", 0)";
               },
               " + ") +
           "), 2) KILO FROM " + table + " T, SZ_CSOMTIP S WHERE " +
           pairs(
               level, [](const std::string& i) { return "T.CSOMKOD" + i + " = S.KOD"; }, " OR ") +
           " GROUP BY S.KOD, S.NEV ORDER BY S.KOD";
}

}  // namespace zerib::reports
