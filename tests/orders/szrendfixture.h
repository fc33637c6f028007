#pragma once
// Supplier orders, import orders and quotation requests of the demo company stored through the
// entry store, and what became of them read back from Firebird under the test's labels.

#include <algorithm>
#include <string>
#include <vector>

#include "ordersfixture.h"

namespace zerib::test {

class SupplierOrdersFixture : public OrdersFixture {
  protected:
    struct Line {
        std::string article;
        std::string warehouse;
        double quantity;
        double price;
        double vatRate = 0.27;
        double discount = 0;  // percent
    };

    // A supplier's document typed in the entry on June 1st and stored through the entry store
    // (as the next version of the labelled one when version > 1): its lines numbered 10,
    // 20, ... at list prices in the currency (at the rate given, 400 a euro unless told),
    // further header columns typed, then its end-value items. Its number, kept under the label.
    std::string supplierDoc(const std::string& type, const std::string& label,
                            const std::string& supplier, const std::vector<Line>& lines,
                            const std::string& currency = "HUF",
                            const std::vector<std::pair<std::string, std::string>>& columns = {},
                            int version = 1, double rate = 400,
                            const std::vector<EndValueItem>& endItems = {}) {
        OrderDoc d{.type = type, .label = label, .customer = supplier, .lines = {}};
        for (const Line& l : lines)
            d.lines.push_back({l.warehouse, l.article, l.quantity, l.price,
                               static_cast<int>(l.vatRate * 100 + 0.5), l.discount});
        if (currency != "HUF") {
            d.currency = currency;
            d.rate = rate;
        }
        d.columns = columns;
        d.endItems = endItems;
        if (version > 1) {
            d.number = no(label);
            d.version = version;
        }
        return doc(d);
    }
    // "label version header/lines [FOGLALT] RENDELESSZ SORS" of every version of the type,
    // sorted.
    std::vector<std::string> states(const std::string& type) {
        std::vector<std::string> rows = labelled(
            column("select F.BIZONYLAT || ' ' || F.VERZIO || ' ' || F.AKTIV || '/' || "
                   "coalesce((select min(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and "
                   "S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = F.VERZIO), '-') || ' [' || "
                   "coalesce(F.FOGLALT, '') || '] ' || coalesce(F.RENDELESSZ, '') || ' ' || "
                   "coalesce(F.SORS, '') from FORGFEJ F where F.TIPUS = '" +
                   type + "' order by F.BIZONYLAT, F.VERZIO"));
        std::sort(rows.begin(), rows.end());
        return rows;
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
