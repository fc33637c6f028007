#pragma once
// Supplier orders, import orders and quotation requests of the demo company: headers and lines
// written as the entry form stores them, and what became of them read back from Firebird.

#include <string>
#include <vector>

#include "ordersfixture.h"

namespace zerib::test {

class SupplierOrdersFixture : public OrdersFixture {
  protected:
    SupplierOrdersFixture() { td.WorkingYear = "2026"; }

    struct Line {
        std::string article;
        std::string warehouse;
        double quantity;
        double price;
        double vatRate = 0.27;
    };

    // An active version with its lines numbered 10, 20, ...
    void supplierDoc(const std::string& type, const std::string& number, int version,
                     const std::string& customer, const std::vector<Line>& lines,
                     const std::string& currency = "HUF", const std::string& comment = "") {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, TELJKELT, "
            "BIZKELT, UGYFELKOD, UGYFELNEV, UGYFELVARO, UGYFELIRSZ, UGYFELUTCA, JUZER, NETTOFT, "
            "NETTOERT, BRUTTO, DEVIZANEM, DEFAULT_AR, KOMMENT, KESZLIRANY, NYOMTPELD) values ('" +
            type + "', '" + quoted(number) + "', " + std::to_string(version) +
            ", 'I', 'N', '2026', '2026.06.01', '2026.06.01', '" + customer + "', 'Név " + customer +
            "', 'Város " + customer + "', '1111', 'Utca " + customer + "', 'ADM', 0, 0, 0, '" +
            currency + "', 'BESZAR', '" + quoted(comment) + "', 0, 0)");
        int item = 0;
        for (const Line& l : lines)
            exec(
                "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV, "
                "MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFAKULCS, AFASZORZO, NETTO, ENGERT, "
                "AKTIV) values ('" +
                type + "', '" + quoted(number) + "', " + std::to_string(version) + ", " +
                std::to_string(item += 10) + ", '" + l.warehouse + "', '" + l.article + "', 'Áru " +
                l.article + "', " + std::to_string(l.quantity) + ", " + std::to_string(l.price) +
                ", 0, " + std::to_string(l.price) + ", '27', " + std::to_string(l.vatRate) + ", " +
                std::to_string(l.quantity * l.price) + ", 0, 'I')");
    }
    // "number version header/lines [FOGLALT] RENDELESSZ SORS" of every version of the type.
    std::vector<std::string> states(const std::string& type) {
        return column(
            "select F.BIZONYLAT || ' ' || F.VERZIO || ' ' || F.AKTIV || '/' || "
            "coalesce((select min(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and "
            "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO), '-') || ' [' || "
            "coalesce(F.FOGLALT, '') || '] ' || coalesce(F.RENDELESSZ, '') || ' ' || "
            "coalesce(F.SORS, '') from FORGFEJ F where F.TIPUS = '" +
            type + "' order by F.BIZONYLAT, F.VERZIO");
    }
    // The last number drawn from the counter of supplier orders, -1 without a row.
    std::string counter() {
        return column("select coalesce(max(UTOLSO), -1) from SORSZAM where FAJTA = 'SZREND'")
            .front();
    }
    std::string orderedQuantity(const std::string& article, const std::string& warehouse = "1") {
        const auto rows =
            column("select cast(coalesce(SZ_RENDELT, 0) as integer) from KESZLET where ARUKOD = '" +
                   article + "' and RAKTAR = '" + warehouse + "'");
        return rows.empty() ? "0" : rows.front();
    }
};

}  // namespace zerib::test
