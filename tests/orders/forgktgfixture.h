#pragma once
// Goods receipts of the demo company stored through the entry store (their stock posted), their
// cost items and a recorded cost invoice; the lines' spread figures read back as text.

#include <string>
#include <vector>

#include "datfixture.h"
#include "orders/forgktg.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

class ReceiptCostsFixture : public TdFixture {
  public:
    // A line as typed in the receipt's line grid: a list price in the receipt's currency, a line
    // discount, a cost code and the VAT rate's code.
    struct ReceiptLine {
        double quantity;
        double price;
        double discount = 0;
        std::string costCode{};
        std::string vat = "27";
    };
    struct Receipt {
        std::vector<ReceiptLine> lines;
        std::string currency = "HUF";
        double rate = 1;
        double discount2 = 0;  // the header's discount
    };

  protected:
    ReceiptCostsFixture() { StoredDocuments settled(td); }

    // A receipt of A001 into warehouse 1 from S000001 stored through the entry store, the
    // fixture's key pointing at it unless it is a cost invoice.
    orders::ReceiptKey receipt(const Receipt& r, bool costInvoice = false) {
        EntryStore entry(td);
        entry.begin("BBK");
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"UGYFELKOD", "S000001"},
                 {"UGYFELNEV", "Szállító"},
                 {"TELJKELT", "2026.06.01"},
                 {"SZAMLAKELT", "2026.06.01"},
                 {"AFAKELT", "2026.06.01"},
                 {"FIZHATIDO", "2026.06.01"},
                 {"KESZLIRANY", "1"},
                 {"TELEPHELY", "01"},
                 {"EV", "2026"},
                 {"ENGEDSZAZ2", std::to_string(r.discount2)}})
            entry.set(name, value);
        if (r.currency != "HUF") {
            entry.set("DEVIZANEM", r.currency);
            entry.set("ARFOLYAM", std::to_string(r.rate));
        }
        for (const ReceiptLine& l : r.lines) {
            const int item = entry.nextLine;
            // The line priced as the line entry prices it at its VAT code (a code of no rate at
            // 0), less the header's discount, and its own discount typed in the grid.
            entry.line("A001", l.quantity, l.price, r.rate, "1", l.vat == "27" ? 27 : 0,
                       l.vat == "27" ? std::string() : l.vat);
            if (l.discount != 0) entry.discountLine(l.discount);
            // The cost code picked in the grid, a column the pricing leaves alone, written on
            // the line under the entry's temporary number as the grid leaves it.
            db::Statement typed(td.db1,
                                "update FORGSOR set KTSGKOD = :ktsgkod where TIPUS = 'BBK' and "
                                "BIZONYLAT = :bizonylat and TETELSOR = :tetelsor");
            typed.setParam("ktsgkod", l.costCode.empty() ? db::Value() : db::Value(l.costCode));
            typed.setParam("bizonylat", entry.doc.tempNumber);
            typed.setParam("tetelsor", item);
            typed.execute();
        }
        const orders::ReceiptKey stored{"BBK", entry.store(r.rate).key.bizonylat, 1};
        if (!costInvoice) key = stored;
        return stored;
    }
    void costRow(const std::string& code, const std::string& sign, double ftertek) {
        const int factor = sign == "+" ? 1 : sign == "-" ? -1 : 0;
        exec(
            "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, SZAZALEK, FTERTEK, "
            "FAKTOR, ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO) values ('BBK', '" +
            key.Bizonylat + "', 1, '" + code + "', " + num(ftertek) + ", 0, " + num(ftertek) +
            ", " + std::to_string(factor) + ", '" + sign + "', 'HUF', 1, '27', 0.27)");
    }
    // "TETELSOR PLUSKTG NETTOAR NETTO AFA BRUTTO" of every line of the receipt ("-" for a share
    // never spread).
    std::vector<std::string> spreadLines() {
        return column(
            "select TETELSOR || ' ' || coalesce(cast(PLUSKTG as numeric(9,2)), '-') || ' ' || "
            "cast(NETTOAR as numeric(9,2)) || ' ' || cast(NETTO as numeric(9,2)) || ' ' || "
            "cast(AFA as numeric(9,2)) || ' ' || cast(BRUTTO as numeric(9,2)) from FORGSOR "
            "where TIPUS = 'BBK' and BIZONYLAT = '" +
            key.Bizonylat + "' order by TETELSOR");
    }
    // "KOD ELOJEL FAKTOR ERTEK FTERTEK DEVIZANEM ARFOLYAM AFAKULCS KTGTIPUS KTGBIZ".
    std::vector<std::string> costRows() {
        return column(
            "select KOD || ' ' || ELOJEL || ' ' || FAKTOR || ' ' || cast(ERTEK as numeric(9,2)) "
            "|| ' ' || cast(FTERTEK as numeric(9,2)) || ' ' || DEVIZANEM || ' ' || "
            "cast(ARFOLYAM as numeric(9,2)) || ' ' || AFAKULCS || ' ' || coalesce(KTGTIPUS, '') "
            "|| ' ' || coalesce(KTGBIZ, '') from FORGVEG where TIPUS = 'BBK' and BIZONYLAT = '" +
            key.Bizonylat + "' order by KOD");
    }
    // A statement of the lines or items that the engine refuses.
    void refuseWrites(const std::string& table, const std::string& when) {
        ddl("create exception E_FORCED 'forced failure'");
        ddl("create trigger T_FORCED for " + table + " before insert or update as begin if (" +
            when + ") then exception E_FORCED; end");
    }
    static std::string num(double v) { return std::to_string(v); }

    orders::ReceiptKey key;
};

}  // namespace zerib::test
