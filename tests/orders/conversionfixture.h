#pragma once
// Orders and reservations with lines of several articles and warehouses, the stock they are
// reserved from, and what the conversions write read back from Firebird.

#include <cstdio>
#include <string>
#include <vector>

#include "ordersfixture.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::test {

class ConversionFixture : public OrdersFixture {
  protected:
    ConversionFixture() { td.WorkingYear = "2026"; }

    struct Line {
        std::string article;
        std::string warehouse;
        double quantity;
    };
    // An active version with the lines given, numbered 10, 20 ...; every line at list price
    // 400, net price 333.33 and 27% VAT.
    void document(const std::string& type, const std::string& number, int version,
                  const std::string& customer, const std::vector<Line>& lines) {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, TELEPHELY, JUZER, NETTOFT, NETTOERT, "
            "DEVIZANEM, ARFOLYAM, NYOMTPELD, RENDELESSZ, KOMMENT) values ('" +
            type + "', '" + number + "', " + std::to_string(version) +
            ", 'I', 'N', '1', '2026', '2026.06.01', '2026.06.01', '" + customer + "', 'Név " +
            customer + "', '01', 'KJ', 0, 0, 'HUF', 1, 0, 'P-77', 'Sürgős')");
        int item = 0;
        for (const Line& l : lines)
            exec(
                "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV, "
                "MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, AKTIV, ATAD, TKULD) values ('" +
                type + "', '" + number + "', " + std::to_string(version) + ", " +
                std::to_string(item += 10) + ", '" + l.warehouse + "', '" + l.article + "', 'Áru " +
                l.article + "', " + std::to_string(l.quantity) +
                ", 400, 333.33, '27', 0.27, 'I', 1, 1)");
    }
    // The quantity on hand of an article in a warehouse, nothing reserved or ordered;
    // kNoStockRow leaves the article without a row there.
    void onHand(const std::string& article, const std::string& warehouse, double quantity) {
        exec("delete from KESZLET where ARUKOD = '" + article + "' and RAKTAR = '" + warehouse +
             "'");
        if (quantity == kNoStockRow) return;
        exec("insert into KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA, V_RENDELT) values ('" +
             article + "', '" + warehouse + "', " + std::to_string(quantity) + ", 0, 0)");
    }
    static constexpr double kNoStockRow = -1000;

    // Every column of every row, each value as text (amounts without trailing zeros), the
    // columns joined by blanks.
    std::vector<std::string> rows(const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < s.fieldCount(); ++i) {
                if (i) row += " ";
                row += text(s.value(i));
            }
            out.push_back(row);
        }
        return out;
    }
    static std::string text(const db::Value& v) {
        if (v.kind() != db::Value::Kind::Double) return v.asString();
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.4f", v.asDouble());
        std::string t = buffer;
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        return t == "-0" ? "0" : t;
    }
    // FOGLALVA and V_RENDELT of the article in the warehouse, and what the active lines of
    // reservations and orders say they should be.
    std::string counters(const std::string& article, const std::string& warehouse) {
        const std::string key = "ARUKOD = '" + article + "' and RAKTAR = '" + warehouse + "'";
        const std::vector<std::string> stored =
            rows("select coalesce(FOGLALVA, 0), coalesce(V_RENDELT, 0) from KESZLET where " + key);
        const std::string lines =
            rows(
                "select coalesce(sum(iif(TIPUS = 'EBF', MENNYISEG, 0)), 0), "
                "coalesce(sum(iif(TIPUS = 'EBR', MENNYISEG, 0)), 0) from FORGSOR where AKTIV = "
                "'I' and " +
                key)
                .front();
        return (stored.empty() ? std::string("0 0") : stored.front()) + " / " + lines;
    }
    // Another workstation: its own data module on its own connection to the database, a row
    // this one holds waited for the seconds given (the fixture's own time-out by default).
    void connectOtherDesk(core::Td& other, int lockTimeoutSeconds = 0) {
        db::ConnectionSettings settings = td.db1.settings();
        if (lockTimeoutSeconds > 0) settings.lockTimeoutSeconds = lockTimeoutSeconds;
        other.db1.setSettings(settings);
        other.db1.connect();
        other.LoginUserCode = "KJ";
        other.SiteCode = "01";
        other.WorkingYear = "2026";
    }
    // The last number drawn from the reservations' counter this year ("" before the first).
    std::string reservationCounter() {
        const std::vector<std::string> last =
            rows("select UTOLSO from SORSZAM where FAJTA = 'VFOGLALAS' and EV = '2026'");
        return last.empty() ? "" : last.front();
    }
};

}  // namespace zerib::test
