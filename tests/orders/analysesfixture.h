#pragma once
// Orders, reservations, supplier orders, stock and warehouses on the demo company for the
// delivery schedule and the order analyses: documents written as plain rows (the stock
// triggers keep their counters), stock figures set afterwards.

#include <string>

#include "datfixture.h"

namespace zerib::test {

class AnalysesFixture : public TdFixture {
  protected:
    AnalysesFixture() {
        td.LoginUserCode = "ADM";
        td.SiteCode = "01";
    }

    struct Doc {
        std::string type = "EBR";
        std::string number;
        std::string date = "2026.06.01";  // TELJKELT
        std::string customer = "V000001";
        std::string owner = "ADM";
        std::string site = "01";
        std::string deadline;  // SZALLITANI, none when empty
        std::string shipMode = "1";
        double net = 1000;
        double weight = 10;
    };
    void doc(const Doc& d) {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, "
            "TELEPHELY, JUZER, NETTOFT, NETTOERT, DEVIZANEM, NYOMTPELD, SZALLITANI, SZALL_MOD, "
            "BRUTTOSULY) select '" +
            d.type + "', '" + d.number + "', 1, 'I', 'N', '1', '2026', '" + d.date + "', '" +
            d.date + "', KOD, NEV, IRSZAM, VAROS, UTCA, " +
            (d.site.empty() ? "null" : "'" + d.site + "'") + ", '" + d.owner + "', " +
            std::to_string(d.net) + ", " + std::to_string(d.net) + ", 'HUF', 0, " +
            (d.deadline.empty() ? "null" : "'" + d.deadline + "'") + ", '" + d.shipMode + "', " +
            std::to_string(d.weight) + " from UGYFEL where KOD = '" + d.customer + "'");
    }
    void line(const std::string& type, const std::string& number, int tetelsor,
              const std::string& warehouse, const std::string& article, double quantity,
              double price = 100) {
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV, "
            "ARUNEV2, MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) select '" +
            type + "', '" + number + "', 1, " + std::to_string(tetelsor) + ", '" + warehouse +
            "', KOD, NEV, NEV2, " + std::to_string(quantity) + ", " + std::to_string(price) + ", " +
            std::to_string(price) + ", '27', 0.27, 'I' from ARU where KOD = '" + article + "'");
    }
    // A document of one line.
    void order(const std::string& type, const std::string& number, const std::string& date,
               const std::string& warehouse, const std::string& article, double quantity,
               int tetelsor = 10) {
        Doc d;
        d.type = type;
        d.number = number;
        d.date = date;
        doc(d);
        line(type, number, tetelsor, warehouse, article, quantity);
    }
    void stock(const std::string& article, const std::string& warehouse, double onHand,
               double reserved = 0) {
        exec("update or insert into KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) values ('" +
             article + "', '" + warehouse + "', " + std::to_string(onHand) + ", " +
             std::to_string(reserved) + ") matching (ARUKOD, RAKTAR)");
    }
    // A warehouse; accumulating names the warehouse it adds up into.
    void warehouse(const std::string& code, const std::string& accumulating, bool local = true) {
        exec(
            "insert into SZ_RAKTAR (KOD, NEV, TELEPHELY, HELYI, KESZLETKELL, TAVOLLAT, AKTIV, "
            "HALMOZNI) values ('" +
            code + "', 'Raktár " + code + "', '01', '" + (local ? "I" : "N") +
            "', 'I', 'I', 'I', " + (accumulating.empty() ? "null" : "'" + accumulating + "'") +
            ")");
    }
};

}  // namespace zerib::test
