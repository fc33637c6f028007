#pragma once
// Customer quotes of the demo company: a header, its lines, its header text and its end-value
// items written as the entry form stores them, and the rows read back from Firebird.

#include <string>
#include <vector>

#include "ordersfixture.h"

namespace zerib::test {

class QuotesFixture : public OrdersFixture {
  protected:
    // An active quote version in euros with three lines: A001 and B001 with stock in
    // warehouse 1, K001 with none there.
    void quote(const std::string& number, int version = 1, const std::string& site = "01",
               const std::string& owner = "ADM") {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, EV, "
            "TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, UGYFELVARO, TELEPHELY, JUZER, NETTOFT, "
            "NETTOERT, BRUTTOFT, BRUTTOERT, DEVIZANEM, ARFOLYAM, NYOMTPELD, KOMMENT) values "
            "('EBA', '" +
            quoted(number) + "', " + std::to_string(version) +
            ", 'I', 'N', '1', '2025', '2025.05.02', '2025.05.02', 'V000001', 'Név V000001', "
            "'Szeged', " +
            (site.empty() ? "null" : "'" + site + "'") + ", '" + quoted(owner) +
            "', 3400, 8.5, 4318, 10.795, 'EUR', 400, 3, 'Ajánlat " + quoted(number) + "')");
        const struct {
            int no;
            const char* article;
            const char* name;
            double quantity;
            double price;
        } lines[] = {{10, "A001", "Csavarhúzó készlet", 2, 1000},
                     {20, "K001", "Kábel", 1, 400},
                     {30, "B001", "Bit", 5, 200}};
        for (const auto& l : lines)
            exec(
                "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                "ARUNEV, MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, "
                "BRUTTO, AKTIV) values ('EBA', '" +
                quoted(number) + "', " + std::to_string(version) + ", " + std::to_string(l.no) +
                ", '1', '" + l.article + "', '" + l.name + "', " + std::to_string(l.quantity) +
                ", " + std::to_string(l.price) + ", 0, " + std::to_string(l.price) +
                ", '27', 0.27, " + std::to_string(l.quantity * l.price) + ", " +
                std::to_string(l.quantity * l.price * 0.27) + ", " +
                std::to_string(l.quantity * l.price * 1.27) + ", 'I')");
        exec("insert into FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, AKTIV, DUMA) values ('EBA', '" +
             quoted(number) + "', " + std::to_string(version) +
             ", 'I', 'Szállítás két héten belül')");
        // Written in this order, so that the first row stored is not the one with the lowest
        // code.
        for (const char* item : {"'ZZZ', 50, 20000, 0, 1, '+'", "'AAA', -10, -4000, 5, 1, '-'"})
            exec(
                "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, SZAZALEK, "
                "FAKTOR, ELOJEL) values ('EBA', '" +
                quoted(number) + "', " + std::to_string(version) + ", " + item + ")");
    }
};

}  // namespace zerib::test
