#pragma once
// The open plan year in the fixture's database, with the plan tables a planning site adds, and
// the closed base year beside it as the year closing leaves it ("<folder>/<year>/ZERIB.GDB"):
// the stored quarter of the demo customers, worked by hand in the plan tests.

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
#include "storedhistory.h"
#include "tempdir.h"
#include "test_periodsalesfixture.h"

namespace zerib::test {

// By hand: a closed year's copy has no session open and these lines (closedYearLines) no entry
// makes.
inline void WriteEarlierSale(db::Connection& c, const EarlierSale& l) {
    db::Statement h(c,
                    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                    " KESZLIRANY, RKESZLET, TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, DEVIZANEM,"
                    " ARFOLYAM) SELECT 'EBN', :b, 1, 'I', 'N', :ev, -1, -1, :d, :d, KOD, NEV,"
                    " 'HUF', 1 FROM UGYFEL WHERE KOD = :u");
    h.setParam("b", l.Number);
    h.setParam("ev", l.Date.substr(0, 4));
    h.setParam("d", l.Date);
    h.setParam("u", l.Customer);
    h.execute();
    db::Statement s(c,
                    "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                    " MENNYISEG, INPUTAR, NETTOAR, ATLAGAR, AKTIV) VALUES ('EBN', :b, 1, 1, '1',"
                    " :a, :m, :n, :n, :c, 'I')");
    s.setParam("b", l.Number);
    s.setParam("a", l.Article);
    s.setParam("m", l.Quantity);
    s.setParam("n", l.Net);
    s.setParam("c", l.Cost);
    s.execute();
}

// The plan tables are no part of a new database: a planning site adds them.
inline void addPlanTables(db::Connection& c) {
    db::runSqlFile(c, db::referenceSqlFolder() / "optional" / "470_reports_plan.sql");
}

// The closed base year is the stored quarter (storedhistory), copied beside the live database as
// the year closing leaves it; the plan year is the one after it. Its sales per customer and
// article, net / cost, worked out by hand from storedhistory.cpp (a return and a credit note
// subtract, a cancelled invoice and its storno do not count, delivery notes are no sales):
//   V000001 A001 (SZE, BAR): January 5 x 3 900 / 3 100, February 4 x 25 EUR at 400 / 3 100,
//     March 2 back -7 800 / -6 200 and the line below 110 / 60;
//   V000001 A002 (SZE, BAR): February 2 x 24 700 / 19 000 (the invoice's second version);
//   V000001 B001 (VEG, BAR): January 20 x 750 / 600, February 8 x 750 / 600;
//   V000002 B002 (VEG, BAR): January 4 x 5 000 / 4 000, March a credit note of 1;
//   V000002 K001 (KON, EGY): January 2 x 3 000 / 2 500;
//   V000003 B002: January 1 x 5 000 / 4 000;  V000003 K001: March 3 x 3 000 / 2 500;
//   V000003 S001 (SZO, EGY): March 1 x 2 000, a service without cost.
// Two lines no routine can store: an article code with a trailing blank as older data holds
// it, and a sale of the year before the base year.
inline std::vector<EarlierSale> closedYearLines(const std::string& year) {
    return {
        {"PA3", year + ".03.05", "V000001", "A001 ", 1, 110, 60},
        {"PA7", std::to_string(std::stoi(year) - 1) + ".12.31", "V000001", "A001", 9, 100, 60},
    };
}

class TervFixture : public TdFixture {
  protected:
    TervFixture() : baseYear(storedHistory().year) {
        addPlanTables(td.db1);
        planYear = std::to_string(std::stoi(baseYear) + 1);
        live = folder.path() / "Adat" / "Zerib.gdb";
        std::filesystem::create_directories(live.parent_path() / baseYear);
        td.DatabasePath = live.string();
        td.WorkingYear = planYear;
        {
            TestDatabase closed(storedHistory().file);
            auto c = closed.connect();
            for (const EarlierSale& l : closedYearLines(baseYear)) WriteEarlierSale(*c, l);
            c->disconnect();
            std::filesystem::copy_file(closed.file(), live.parent_path() / baseYear / "ZERIB.GDB");
        }
        types = reports::EveseladasSalesTypes(td);
    }

    static void addPlanTables(db::Connection& c) { zerib::test::addPlanTables(c); }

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

    std::string baseYear, planYear;
    TempDir folder;
    std::filesystem::path live;
    std::string types;
};

}  // namespace zerib::test
