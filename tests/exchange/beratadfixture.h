#pragma once
// The demo database as the shared one and a wage-accounting database of its own, made here
// with the wage program's ELOBER (no hand-over column), named by BERDB.

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "tempdir.h"

namespace zerib::test {

class WageFixture : public TdFixture {
  protected:
    WageFixture() {
        wageFile = (folder / "BER.FDB").string();
        db::Connection::createDatabase(embeddedSettings(wageFile));
        wage.setSettings(embeddedSettings(wageFile));
        wage.connect();
        wage.executeImmediate(
            "CREATE TABLE ELOBER (ID INTEGER NOT NULL PRIMARY KEY, HONAP VARCHAR(7), "
            "JOGCIM VARCHAR(30), FT DOUBLE PRECISION)");
        td.DatabaseUser = "SYSDBA";
        td.WageDbPath = wageFile;
    }
    ~WageFixture() override {
        td.regi.disconnect();
        wage.disconnect();
    }

    // Three waiting items (an empty ATAD waits as NULL does) and one handed over last year.
    void addItems() {
        for (const char* sql :
             {"INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT) VALUES (1, '2026.11', 'Előleg', 50000)",
              "INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT) VALUES (2, '2026.11', 'Jutalom', "
              "12500.5)",
              "INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT, ATAD) VALUES (3, '2026.12', 'Előleg', "
              "30000, '')",
              "INSERT INTO ELOBER (ID, HONAP, JOGCIM, FT, ATAD) VALUES (4, '2025.12', 'Előleg', "
              "1000, '2025.12.20')"})
            exec(sql);
    }
    // "ID HONAP JOGCIM FT" of the wage database's rows by ID.
    std::vector<std::string> wageRows() {
        db::Statement s(wage, "SELECT ID, HONAP, JOGCIM, FT FROM ELOBER ORDER BY ID");
        s.open();
        std::vector<std::string> out;
        while (s.fetch())
            out.push_back(s.value(0).asString() + " " + s.value(1).asString() + " " +
                          s.value(2).asString() + " " + s.value(3).asString());
        return out;
    }
    // "ID ATAD" of the shared database's rows by ID, "-" for NULL.
    std::vector<std::string> stamps() {
        return column("SELECT ID || ' ' || COALESCE(ATAD, '-') FROM ELOBER ORDER BY ID");
    }

    TempDir folder;
    std::string wageFile;
    db::Connection wage{"wage"};
};

}  // namespace zerib::test
