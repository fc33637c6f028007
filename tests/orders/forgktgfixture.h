#pragma once
// A goods receipt of the demo company with lines priced by hand, its cost items and a
// recorded cost invoice, as rows of Firebird; the lines' spread figures read back as text.

#include <string>
#include <vector>

#include "datfixture.h"
#include "orders/forgktg.h"

namespace zerib::test {

class ReceiptCostsFixture : public TdFixture {
  protected:
    const orders::ReceiptKey key{"BBK", "2600001", 1};

    void receiptHeader(double nettoft, const std::string& currency = "HUF", double rate = 1,
                       double discount2 = 0, const std::string& number = "2600001") {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, NETTOFT, NETTOERT, DEVIZANEM, "
            "ARFOLYAM, ENGEDSZAZ2, TELEPHELY, JUZER) values ('BBK', '" +
            number +
            "', 1, 'I', 'N', '1', '2026', '2026.06.01', '2026.06.01', 'S000001', "
            "'Szállító', " +
            num(nettoft) + ", " + num(nettoft / rate) + ", '" + currency + "', " + num(rate) +
            ", " + num(discount2) + ", '01', 'ADM')");
    }
    // A line with figures stored before any spreading, so that a line left alone shows.
    void receiptLine(int tetelsor, double qty, double inputar, double discount = 0,
                     const std::string& number = "2600001", const std::string& costCode = "",
                     const std::string& type = "BBK") {
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, AKTIV, TETELSOR, RAKTAR, ARUKOD, "
            "ARUNEV, MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, PLUSKTG, NETTO, AFA, BRUTTO, "
            "AFAKULCS, AFASZORZO, KTSGKOD) values ('" +
            type + "', '" + number + "', 1, 'I', " + std::to_string(tetelsor) +
            ", '1', 'A001', 'Áru', " + num(qty) + ", " + num(inputar) + ", " + num(discount) +
            ", 1, 7, 11, 3, 14, '27', 0.27, " + (costCode.empty() ? "null" : "'" + costCode + "'") +
            ")");
    }
    void costRow(const std::string& code, const std::string& sign, double ftertek) {
        const int factor = sign == "+" ? 1 : sign == "-" ? -1 : 0;
        exec(
            "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, SZAZALEK, FTERTEK, "
            "FAKTOR, ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO) values ('BBK', "
            "'2600001', 1, '" +
            code + "', " + num(ftertek) + ", 0, " + num(ftertek) + ", " + std::to_string(factor) +
            ", '" + sign + "', 'HUF', 1, '27', 0.27)");
    }
    // "TETELSOR PLUSKTG NETTOAR NETTO AFA BRUTTO" of every line of the receipt.
    std::vector<std::string> spreadLines() {
        return column(
            "select TETELSOR || ' ' || cast(PLUSKTG as numeric(9,2)) || ' ' || "
            "cast(NETTOAR as numeric(9,2)) || ' ' || cast(NETTO as numeric(9,2)) || ' ' || "
            "cast(AFA as numeric(9,2)) || ' ' || cast(BRUTTO as numeric(9,2)) from FORGSOR "
            "where TIPUS = 'BBK' and BIZONYLAT = '2600001' order by TETELSOR");
    }
    // "KOD ELOJEL FAKTOR ERTEK FTERTEK DEVIZANEM ARFOLYAM AFAKULCS KTGTIPUS KTGBIZ".
    std::vector<std::string> costRows() {
        return column(
            "select KOD || ' ' || ELOJEL || ' ' || FAKTOR || ' ' || cast(ERTEK as numeric(9,2)) "
            "|| ' ' || cast(FTERTEK as numeric(9,2)) || ' ' || DEVIZANEM || ' ' || "
            "cast(ARFOLYAM as numeric(9,2)) || ' ' || AFAKULCS || ' ' || coalesce(KTGTIPUS, '') "
            "|| ' ' || coalesce(KTGBIZ, '') from FORGVEG where TIPUS = 'BBK' and BIZONYLAT = "
            "'2600001' order by KOD");
    }
    // A statement of the lines or items that the engine refuses.
    void refuseWrites(const std::string& table, const std::string& when) {
        ddl("create exception E_FORCED 'forced failure'");
        ddl("create trigger T_FORCED for " + table + " before insert or update as begin if (" +
            when + ") then exception E_FORCED; end");
    }
    static std::string num(double v) { return std::to_string(v); }
};

}  // namespace zerib::test
