#pragma once
// Goods receipts of the demo company stored through the program's own routines (delivery
// notes, invoices, the returns made against notes, their next versions and their stornos), in
// the session the start-up leaves in working year 2026, and what becomes of them read back from
// Firebird. A test names each document by a label of its own; what it reads back is shown under
// those labels.

#include <algorithm>
#include <string>
#include <vector>

#include "../stock/storedentry.h"
#include "datfixture.h"
#include "doclabels.h"
#include "storedhistory.h"
#include "storedorder.h"

namespace zerib::test {

class ReceiptsFixture : public TdFixture {
  protected:
    ReceiptsFixture() : stored_(td) {}

    // A receipt of the type from the supplier typed in the entry and stored by the entry
    // store, dated June 1st of the year (stored in that working year): one line of 2 pieces
    // at 500. Its number, kept under the label.
    std::string receipt(const std::string& type, const std::string& label,
                        const std::string& supplier = "S000001", const std::string& year = "2026",
                        const std::string& article = "A001",
                        const core::SourceConsumption& consumption = {}) {
        const WorkingYearSession session(td, year);
        return keep(label, stored_.store({.type = type,
                                          .customer = supplier,
                                          .date = year + ".06.01",
                                          .consumption = consumption},
                                         {{.article = article, .quantity = 2, .price = 500}}));
    }
    std::string note(const std::string& label, const std::string& supplier = "S000001") {
        return receipt("BBS", label, supplier);
    }
    // The labelled document stored again as its next version, typed as the first.
    void nextVersion(const std::string& type, const std::string& label,
                     const std::string& supplier = "S000001", int version = 2) {
        stored_.storeVersion({.type = type, .customer = supplier, .date = "2026.06.01"}, no(label),
                             version, {{.article = "A001", .quantity = 2, .price = 500}});
    }
    // The labelled document cancelled by the storno; the storno's number, kept under the label
    // with " storno" after it.
    std::string cancel(const std::string& type, const std::string& label) {
        return keep(label + " storno", stored_.storno(type, no(label)));
    }
    // Every line of the labelled delivery note given back by the return's routines.
    std::string returnOf(const std::string& label, const std::string& noteLabel) {
        return keep(label, stored_.returnAll("BBS", no(noteLabel)));
    }
    // A version of a receipt with one line in a schema whose numbers were widened: the keys
    // the store's writes need are gone there (widenDocNumbers), so its rows are written by hand.
    void wideReceipt(const std::string& type, const std::string& number, int version = 1,
                     const std::string& active = "I") {
        const std::string key =
            "'" + type + "', '" + number + "', " + std::to_string(version) + ", '" + active + "'";
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, NETTOFT, NETTOERT, BRUTTO, DEVIZANEM, "
            "TELEPHELY, JUZER) values (" +
            key +
            ", 'N', '1', '2026', '2026.06.01', '2026.06.01', 'S000001', 'Gamma Szerszám Zrt.', "
            "1000, 1000, 1270, 'HUF', '01', 'ADM')");
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, AKTIV, TETELSOR, RAKTAR, ARUKOD, "
            "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO) values (" +
            key + ", 10, '1', 'A001', 'Áru', 2, 500, 500, '27', 0.27)");
    }
    // The number stored under the label.
    std::string no(const std::string& label) const { return labelled.number(label); }

    // "label version header-active/line-active [SORS]" of every version of the type, sorted.
    std::vector<std::string> versions(const std::string& type) {
        std::vector<std::string> rows = labelled(
            column("select F.BIZONYLAT || ' ' || F.VERZIO || ' ' || F.AKTIV || '/' || "
                   "coalesce((select min(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and "
                   "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO), '-') || ' [' || "
                   "coalesce(F.SORS, '') || ']' from FORGFEJ F where F.TIPUS = '" +
                   type + "' order by F.BIZONYLAT, F.VERZIO"));
        std::sort(rows.begin(), rows.end());
        return rows;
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

    DocLabels labelled;

  private:
    std::string keep(const std::string& label, const std::string& number) {
        labelled.add(number, label);
        return number;
    }

    StoredDocuments stored_;
};

}  // namespace zerib::test
