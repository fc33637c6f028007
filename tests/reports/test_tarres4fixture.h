#pragma once
// The open year 2007 in the fixture's database with a closed 2006 beside it, each holding
// sales and returns of the demo customers worked by hand in the quarterly margin tests.

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "reports/tarres4.h"
#include "tempdir.h"

namespace zerib::test {

namespace fs = std::filesystem;

struct Line {
    const char* article;
    double quantity, price, cost;
};

inline void writeDoc(db::Connection& c, const std::string& type, const std::string& number,
                     int version, const std::string& active, const std::string& customer,
                     const std::string& date, int direction, const std::vector<Line>& lines) {
    db::Statement h(c,
                    "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                    "UGYFELKOD, TELJKELT, SZAMLAKELT, BIZKELT, KESZLIRANY, DEVIZANEM, ARFOLYAM) "
                    "VALUES (:t, :b, :v, :a, 'N', :ev, :u, :d, :d, :d, :k, 'HUF', 1)");
    h.setParam("t", type);
    h.setParam("b", number);
    h.setParam("v", version);
    h.setParam("a", active);
    h.setParam("ev", date.substr(0, 4));
    h.setParam("u", customer);
    h.setParam("d", date);
    h.setParam("k", direction);
    h.execute();
    int no = 0;
    for (const Line& l : lines) {
        db::Statement s(c,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                        "MENNYISEG, INPUTAR, NETTOAR, ATLAGAR, AFASZORZO, AKTIV) VALUES (:t, :b, "
                        ":v, :l, '1', :k, :m, :n, :n, :a, 0.27, :ak)");
        s.setParam("t", type);
        s.setParam("b", number);
        s.setParam("v", version);
        s.setParam("l", ++no);
        s.setParam("k", std::string(l.article));
        s.setParam("m", l.quantity);
        s.setParam("n", l.price);
        s.setParam("a", l.cost);
        s.setParam("ak", active);
        s.execute();
    }
}

// The open year 2007 in the fixture's database and a closed 2006 beside it, as the year
// closing leaves them: "<folder>/2006/ZERIB.GDB" next to the live database.
class Tarres4Fixture : public TdFixture {
  protected:
    Tarres4Fixture() {
        live = folder.path() / "Adat" / "Zerib.gdb";
        fs::create_directories(live.parent_path());
        td.DatabasePath = live.string();
        td.WorkingYear = "2007";
        exec("UPDATE UGYFEL SET UZLETKOTO = 'ELA' WHERE KOD = 'V000002'");
        exec("UPDATE UGYFEL SET UZLETKOTO = '-' WHERE KOD = 'V000003'");
        exec("UPDATE UGYFEL SET UGYNOK = '' WHERE KOD = '9999999'");
        {
            auto c = year2006.connect();
            // Before the span; then two lines in the third quarter.
            writeDoc(*c, "EBN", "A0", 1, "I", "V000001", "2006.06.30", -1, {{"A001", 5, 100, 60}});
            writeDoc(*c, "EBN", "A1", 1, "I", "V000001", "2006.08.10", -1,
                     {{"A001", 2, 100, 60}, {"B001", 1, 50, 30}});
            // Two versions: only the active one counts.
            writeDoc(*c, "EBN", "A2", 1, "N", "V000001", "2006.11.05", -1,
                     {{"A002", 1, 1000, 700}});
            writeDoc(*c, "EBN", "A2", 2, "I", "V000001", "2006.11.05", -1,
                     {{"A002", 3, 1000, 700}});
            // A return lowers its quarter.
            writeDoc(*c, "VBN", "R1", 1, "I", "V000001", "2006.12.01", 1, {{"A002", 1, 1000, 700}});
        }
        fs::create_directories(live.parent_path() / "2006");
        fs::copy_file(year2006.file(), live.parent_path() / "2006" / "ZERIB.GDB");

        writeDoc(td.db1, "EBN", "B1", 1, "I", "V000002", "2007.02.15", -1, {{"A001", 4, 110, 60}});
        writeDoc(td.db1, "EBN", "B2", 1, "I", "V000001", "2007.06.30", -1, {{"K001", 10, 20, 12}});
        writeDoc(td.db1, "EBN", "B3", 1, "I", "V000001", "2007.07.01", -1, {{"K001", 1, 20, 12}});
    }

    static reports::Tarres4Filter span(int y1, int q1, int y2, int q2) {
        reports::Tarres4Filter f;
        f.YearFrom = y1;
        f.QuarterFrom = q1;
        f.YearTo = y2;
        f.QuarterTo = q2;
        return f;
    }

    // Every row of the statement as its columns' texts joined by " ", numbers whole.
    std::vector<std::string> rowsOf(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& cols) {
        std::string sql;
        for (const auto& l : lines) sql += l + "\n";
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            std::string row;
            for (const auto& c : cols) {
                const db::Value& v = s.value(c);
                std::string text = v.asString();
                if (v.kind() == db::Value::Kind::Double)
                    text = std::to_string(static_cast<long long>(v.asDouble()));
                row += (row.empty() ? "" : " ") + text;
            }
            out.push_back(row);
        }
        return out;
    }
    std::vector<std::string> rowsOf(const reports::Tarres4Analysis& a,
                                    const reports::Tarres4Filter& f,
                                    const std::vector<std::string>& cols) {
        return rowsOf(a.ResultLines(f), cols);
    }

    TempDir folder;
    fs::path live;
    TestDatabase year2006{TestDatabase::Content::Demo};
};

}  // namespace zerib::test
