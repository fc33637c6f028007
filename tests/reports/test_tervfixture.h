#pragma once
// The open year 2007 in the fixture's database, with the plan tables a planning site adds,
// and the closed 2006 beside it as the year closing leaves it ("<folder>/2006/ZERIB.GDB"),
// holding sales and a return of the demo customers worked by hand in the plan tests.

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "reports/eveseladas.h"
#include "reports/terv.h"
#include "tempdir.h"

namespace zerib::test {

struct PlanLine {
    const char* number;
    const char* type;
    const char* date;
    const char* customer;
    const char* article;
    double quantity, net, cost;
    int stock;  // FORGFEJ.RKESZLET: -1 out (a sale), +1 in (a return)
    const char* active = "I";
};

inline void writePlanLine(db::Connection& c, const PlanLine& l) {
    db::Statement h(c,
                    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                    "RKESZLET, KESZLIRANY, TELJKELT, BIZKELT, UGYFELKOD, DEVIZANEM, ARFOLYAM) "
                    "VALUES (:t, :b, 1, :a, 'N', :ev, :k, :k, :d, :d, :u, 'HUF', 1)");
    h.setParam("t", std::string(l.type));
    h.setParam("b", std::string(l.number));
    h.setParam("a", std::string(l.active));
    h.setParam("ev", std::string(l.date).substr(0, 4));
    h.setParam("k", l.stock);
    h.setParam("d", std::string(l.date));
    h.setParam("u", std::string(l.customer));
    h.execute();
    db::Statement s(c,
                    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                    "MENNYISEG, NETTOAR, ATLAGAR, AKTIV) VALUES (:t, :b, 1, 1, '1', :c, :m, :n, "
                    ":e, :a)");
    s.setParam("t", std::string(l.type));
    s.setParam("b", std::string(l.number));
    s.setParam("c", std::string(l.article));
    s.setParam("m", l.quantity);
    s.setParam("n", l.net);
    s.setParam("e", l.cost);
    s.setParam("a", std::string(l.active));
    s.execute();
}

// The closed year 2006 by hand (net × quantity, cost × quantity per month):
//   V000001 A001 (SZE, BAR): January 200 / 120, February a return -100 / -60, March 110 / 60
//     (its March line names the article with a trailing blank);
//   V000002 K001 (KON, EGY): March 30 / 15; the inactive April version does not count;
//   V000002 B001 (VEG, BAR): May 200 / 120.
inline const std::vector<PlanLine>& closedYearLines() {
    static const std::vector<PlanLine> lines{
        {"PA1", "EBN", "2006.01.15", "V000001", "A001", 2, 100, 60, -1},
        {"PA2", "VBN", "2006.02.10", "V000001", "A001", 1, 100, 60, 1},
        {"PA3", "EBN", "2006.03.05", "V000001", "A001 ", 1, 110, 60, -1},
        {"PA4", "EBN", "2006.03.10", "V000002", "K001", 3, 10, 5, -1},
        {"PA5", "EBN", "2006.04.01", "V000002", "K001", 100, 10, 5, -1, "N"},
        {"PA6", "EBN", "2006.05.02", "V000002", "B001", 4, 50, 30, -1},
        // The year before the base year.
        {"PA7", "EBN", "2005.12.31", "V000001", "A001", 9, 100, 60, -1},
    };
    return lines;
}

class TervFixture : public TdFixture {
  protected:
    TervFixture() {
        addPlanTables(td.db1);
        live = folder.path() / "Adat" / "Zerib.gdb";
        std::filesystem::create_directories(live.parent_path() / "2006");
        td.DatabasePath = live.string();
        td.WorkingYear = "2007";
        {
            auto c = year2006.connect();
            for (const PlanLine& l : closedYearLines()) writePlanLine(*c, l);
        }
        std::filesystem::copy_file(year2006.file(), live.parent_path() / "2006" / "ZERIB.GDB");
        types = reports::EveseladasSalesTypes(td);
    }

    // The plan tables are no part of a new database: a planning site adds them.
    static void addPlanTables(db::Connection& c) {
        db::runSqlFile(c, db::referenceSqlFolder() / "optional" / "470_reports_plan.sql");
    }

    // The rows of a statement, their columns joined by "|", numbers whole.
    std::vector<std::string> rows(const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < s.fieldCount(); ++i) {
                const db::Value& v = s.value(i);
                std::string text = v.asString();
                if (v.kind() == db::Value::Kind::Double)
                    text = std::to_string(static_cast<long long>(v.asDouble()));
                row += (i ? "|" : "") + text;
            }
            out.push_back(row);
        }
        return out;
    }

    std::vector<std::string> baseRows() {
        return rows(
            "select EV, UGYFEL, ARUKOD, ARUFOCSOP, ARUCSOPORT, ARBEV01, ELABE01, ARBEV02, "
            "ELABE02, ARBEV03, ELABE03, ARBEV05, ELABE05, ARBEV04 + ARBEV06 + ARBEV07 + ARBEV08 + "
            "ARBEV09 + ARBEV10 + ARBEV11 + ARBEV12 from TERV_BAZIS order by UGYFEL, ARUKOD");
    }

    TempDir folder;
    std::filesystem::path live;
    TestDatabase year2006{TestDatabase::Content::Demo};
    std::string types;
};

}  // namespace zerib::test
