#pragma once
// Goods receipts of the demo company as the entry form stores them (delivery notes, invoices
// and the returns made against notes), in the session the start-up leaves in working year
// 2026, and what becomes of them read back from Firebird.

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "datfixture.h"

namespace zerib::test {

class ReceiptsFixture : public TdFixture {
  protected:
    ReceiptsFixture() {
        settleNumberingSession(td, "ADMIN");
        td.LoginUserCode = "ADM";
    }

    // A version of a receipt with one line.
    void receipt(const std::string& type, const std::string& number,
                 const std::string& stornojel = "N", const std::string& year = "2026",
                 const std::string& active = "I", const std::string& supplier = "S000001",
                 int version = 1, const std::string& base = "") {
        const std::string key =
            "'" + type + "', '" + quoted(number) + "', " + std::to_string(version) + ", '";
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, UGYFELVARO, NETTOFT, NETTOERT, BRUTTO, "
            "DEVIZANEM, ALAPBIZSZ, TELEPHELY, JUZER) values (" +
            key + active + "', '" + stornojel + "', '1', '" + year + "', '" + year + ".06.01', '" +
            year + ".06.01', '" + supplier + "', 'Név " + supplier +
            "', 'Város', 1000, 1000, 1270, 'HUF', " +
            (base.empty() ? "null" : "'" + quoted(base) + "'") + ", '01', 'ADM')");
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, AKTIV, TETELSOR, RAKTAR, ARUKOD, "
            "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO) values (" +
            key + active + "', 10, '1', 'A001', 'Áru', 2, 500, 500, '27', 0.27)");
    }
    void note(const std::string& number, const std::string& supplier = "S000001", int version = 1) {
        receipt("BBS", number, "N", "2026", "I", supplier, version);
    }
    void returnOf(const std::string& number, const std::string& note,
                  const std::string& stornojel = "N", const std::string& active = "I") {
        receipt("SBS", number, stornojel, "2026", active, "S000001", 1, note);
    }
    static std::string quoted(const std::string& text) {
        std::string out;
        for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }
    // "number version header-active/line-active [SORS]" of every version of the type.
    std::vector<std::string> versions(const std::string& type) {
        return column(
            "select F.BIZONYLAT || ' ' || F.VERZIO || ' ' || F.AKTIV || '/' || "
            "coalesce((select min(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and "
            "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO), '-') || ' [' || "
            "coalesce(F.SORS, '') || ']' from FORGFEJ F where F.TIPUS = '" +
            type + "' order by F.BIZONYLAT, F.VERZIO");
    }
    // Document numbers as wide as the schema's: the 9-character variant of an installation
    // that widened them.
    // The keys holding a document number go first (Firebird widens no column of an index
    // that a constraint uses); this database is thrown away after the test.
    void widenDocNumbers() {
        for (const char* kind : {"FOREIGN KEY", "PRIMARY KEY", "UNIQUE"}) {
            const std::vector<std::string> keys = column(
                std::string("select distinct trim(C.RDB$RELATION_NAME) || ' drop constraint ' || "
                            "trim(C.RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS C join "
                            "RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME join "
                            "RDB$RELATION_FIELDS F on F.RDB$RELATION_NAME = C.RDB$RELATION_NAME "
                            "and F.RDB$FIELD_NAME = S.RDB$FIELD_NAME where "
                            "F.RDB$FIELD_SOURCE = 'T_BIZONYLAT' and C.RDB$CONSTRAINT_TYPE = '") +
                kind + "'");
            for (const std::string& key : keys) ddl("alter table " + key);
        }
        ddl("alter domain T_BIZONYLAT type varchar(9)");
        td.DocNumberWidth = 9;
    }
    // A statement that fails once the consumption reaches the returns of the notes.
    void failOnRetiredReturns() {
        ddl("create exception E_BEVET_TEST 'return locked'");
        ddl("create trigger T_BEVET_TEST for FORGFEJ before update as begin if (new.TIPUS = "
            "'SBS' and new.AKTIV = 'N') then exception E_BEVET_TEST; end");
    }
};

}  // namespace zerib::test
