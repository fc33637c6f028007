#pragma once
// Customer orders and reservations of the demo company stored through the entry store by
// their owners at their sites, and what the list shows of them read back from Firebird. A test
// names each document by a label of its own; what it reads back is shown under those labels.

#include <algorithm>
#include <string>
#include <vector>

#include "datfixture.h"
#include "doclabels.h"
#include "storedhistory.h"
#include "storedorder.h"

namespace zerib::test {

class OrdersFixture : public TdFixture {
  protected:
    OrdersFixture() {
        StoredDocuments settled(td);
        td.LoginUserCode = "ADM";
        td.SiteCode = "01";
    }

    // The document stored through the entry store; its number, kept under its label.
    std::string doc(const OrderDoc& d) {
        const std::string number = StoreOrderDoc(td, d);
        labelled.add(number, d.label);
        return number;
    }
    // An order or a reservation of one line, 2 A001 at half the net amount given.
    std::string order(const std::string& type, const std::string& label,
                      const std::string& customer = "V000001", const std::string& owner = "ADM",
                      const std::string& site = "01", double net = 1000) {
        return doc({.type = type,
                    .label = label,
                    .customer = customer,
                    .owner = owner,
                    .site = site,
                    .lines = {{.quantity = 2, .price = net / 2}}});
    }
    // The labelled document's next version (2 unless given), typed as order() types it.
    void nextVersion(const std::string& type, const std::string& label,
                     const std::string& customer = "V000001", int version = 2) {
        StoreOrderDoc(td, {.type = type,
                           .customer = customer,
                           .lines = {{.quantity = 2, .price = 500}},
                           .number = no(label),
                           .version = version});
    }
    // The number stored under the label.
    std::string no(const std::string& label) const { return labelled.number(label); }

    // "label version header-active/line-active [SORS]" of every version of the type, sorted.
    std::vector<std::string> versions(const std::string& type) {
        std::vector<std::string> rows = labelled(column(
            "select F.BIZONYLAT || ' ' || F.VERZIO || ' ' || F.AKTIV || '/' || "
            "(select min(S.AKTIV) from FORGSOR S where S.TIPUS = F.TIPUS and S.BIZONYLAT = "
            "F.BIZONYLAT and S.VERZIO = F.VERZIO) || ' [' || coalesce(F.SORS, '') || ']' from "
            "FORGFEJ F where F.TIPUS = '" +
            type + "' order by F.BIZONYLAT, F.VERZIO"));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static std::string quoted(const std::string& text) {
        std::string out;
        for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }

    DocLabels labelled;
};

}  // namespace zerib::test
