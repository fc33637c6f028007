#pragma once
// Customer orders and reservations of the demo company: headers and lines written as the
// entry form stores them, and what the list shows of them read back from Firebird.

#include <string>
#include <vector>

#include "datfixture.h"

namespace zerib::test {

class OrdersFixture : public TdFixture {
  protected:
    OrdersFixture() {
        td.LoginUserCode = "ADM";
        td.SiteCode = "01";
    }

    // An active version of an order or a reservation with one line of article A001.
    void order(const std::string& type, const std::string& number, int version,
               const std::string& customer, const std::string& owner = "ADM",
               const std::string& site = "01", double net = 1000) {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, UGYFELVARO, TELEPHELY, JUZER, NETTOFT, "
            "NETTOERT, DEVIZANEM, NYOMTPELD) values ('" +
            type + "', '" + quoted(number) + "', " + std::to_string(version) +
            ", 'I', 'N', '1', '2026', '2026.06.01', '2026.06.01', '" + customer + "', 'Név " +
            customer + "', 'Város " + customer + "', " +
            (site.empty() ? "null" : "'" + site + "'") + ", '" + quoted(owner) + "', " +
            std::to_string(net) + ", " + std::to_string(net) + ", 'HUF', 0)");
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV, "
            "MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) values ('" +
            type + "', '" + quoted(number) + "', " + std::to_string(version) +
            ", 10, '1', 'A001', 'Csavarhúzó készlet', 2, 500, 500, '27', 0.27, 'I')");
    }
    // "type number version header-active/line-active [SORS]" of every version of the type.
    std::vector<std::string> versions(const std::string& type) {
        return column(
            "select F.BIZONYLAT || ' ' || F.VERZIO || ' ' || F.AKTIV || '/' || "
            "(select min(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and S.BIZONYLAT = "
            "F.BIZONYLAT and S.VERZIO = F.VERZIO) || ' [' || coalesce(F.SORS, '') || ']' from "
            "FORGFEJ F where F.TIPUS = '" +
            type + "' order by F.BIZONYLAT, F.VERZIO");
    }
    static std::string quoted(const std::string& text) {
        std::string out;
        for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }
};

}  // namespace zerib::test
