#pragma once
// The open year in the fixture's database with the closed year beside it as the year closing
// leaves it ("<folder>/<year>/ZERIB.GDB"): the closed year is the stored quarter
// (storedhistory), the open one the year after it with three invoices stored through the entry
// store.
//
// The closed year's first quarter per customer and article group, quantity / net / cost /
// margin, worked out by hand from storedhistory.cpp (a return and a credit note subtract, the
// first version of an invoice, a cancelled invoice and its storno, delivery notes and the
// series draft do not count; the euro invoice's net is its forint net):
//   V000001 SZE  A001 5 x 3 900 + 4 x 10 000 - 2 x 3 900 at 3 100, A002 2 x 24 700 at 19 000:
//                9 / 101 100 / 59 700 / 41 400
//   V000001 VEG  B001 20 x 750 + 8 x 750 at 600: 28 / 21 000 / 16 800 / 4 200
//   V000002 KON  K001 2 x 3 000 at 2 500: 2 / 6 000 / 5 000 / 1 000
//   V000002 VEG  B002 4 x 5 000 at 4 000, the credit note -4 + 3: 3 / 15 000 / 12 000 / 3 000
//   V000003 KON  K001 3 x 3 000 at 2 500: 3 / 9 000 / 7 500 / 1 500
//   V000003 SZO  S001 1 x 2 000, a service without cost: 1 / 2 000 / 0 / 2 000
//   V000003 VEG  B002 1 x 5 000 at 4 000: 1 / 5 000 / 4 000 / 1 000
// The open year (at the demo's opening averages: A001 3 000, K001 2 500):
//   V000002 15 February  A001 4 x 3 500 (SZE, first quarter): 4 / 14 000 / 12 000 / 2 000
//   V000001 30 June      K001 10 x 3 000 (KON, second quarter): 10 / 30 000 / 25 000 / 5 000
//   V000001 1 July       K001 1 x 3 000 (KON, third quarter): 1 / 3 000 / 2 500 / 500

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/statement.h"
#include "reports/tarres4.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {

namespace fs = std::filesystem;

class Tarres4Fixture : public TdFixture {
  protected:
    Tarres4Fixture() : closedYear(std::stoi(storedHistory().year)), openYear(closedYear + 1) {
        live = folder.path() / "Adat" / "Zerib.gdb";
        fs::create_directories(live.parent_path() / std::to_string(closedYear));
        fs::copy_file(storedHistory().file,
                      live.parent_path() / std::to_string(closedYear) / "ZERIB.GDB");
        td.DatabasePath = live.string();
        exec("UPDATE UGYFEL SET UZLETKOTO = 'ELA' WHERE KOD = 'V000002'");
        exec("UPDATE UGYFEL SET UZLETKOTO = '-' WHERE KOD = 'V000003'");
        exec("UPDATE UGYFEL SET UGYNOK = '' WHERE KOD = '9999999'");
        td.WorkingYear = std::to_string(openYear);
        sale("V000002", "02.15", {"A001", 4, 3500});
        sale("V000001", "06.30", {"K001", 10, 3000, "3", 5});
        sale("V000001", "07.01", {"K001", 1, 3000, "3", 5});
    }

    // An invoice of the open year stored through the entry store.
    void sale(const std::string& customer, const std::string& monthDay, const EntryLine& line) {
        stored.store({.customer = customer, .date = date(openYear, monthDay)}, {line});
    }

    // "yyyy.mm.dd" of a year.
    static std::string date(int year, const std::string& monthDay) {
        return std::to_string(year) + "." + monthDay;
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

    const int closedYear, openYear;
    TempDir folder;
    fs::path live;
    StoredDocuments stored{td};
};

}  // namespace zerib::test
