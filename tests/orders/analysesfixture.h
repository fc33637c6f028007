#pragma once
// Orders, reservations, supplier orders, stock and warehouses on the demo company for the
// delivery schedule and the order analyses: documents stored through the entry store (the
// stock triggers keep their counters), stock figures set afterwards. A test names each
// document by a label of its own; what the analyses list is read back under those labels.

#include <string>
#include <vector>

#include "datfixture.h"
#include "doclabels.h"
#include "platform/db/statement.h"
#include "storedhistory.h"
#include "storedorder.h"

namespace zerib::test {

class AnalysesFixture : public TdFixture {
  protected:
    AnalysesFixture() {
        StoredDocuments settled(td);
        td.LoginUserCode = "ADM";
        td.SiteCode = "01";
    }

    using Line = OrderLine;
    using Doc = OrderDoc;
    // The document stored by its owner at its site through the entry store; its number.
    std::string doc(const Doc& d) {
        const std::string number = StoreOrderDoc(td, d);
        labelled.add(number, d.label);
        return number;
    }
    // A document of one line.
    std::string order(const std::string& type, const std::string& label, const std::string& date,
                      const std::string& warehouse, const std::string& article, double quantity,
                      int firstLine = 10) {
        Doc d;
        d.type = type;
        d.label = label;
        d.date = date;
        d.lines = {{warehouse, article, quantity}};
        d.firstLine = firstLine;
        return doc(d);
    }
    // A document of one line typed in the entry and left open in it (as at another desk): it
    // counts nowhere until stored. The caller leaves it (draft.leave()).
    void draft(EntryStore& entry, const std::string& type, const std::string& date,
               const std::string& warehouse, const std::string& article, double quantity) {
        Doc d;
        d.type = type;
        d.date = date;
        d.lines = {{warehouse, article, quantity}};
        OpenOrderDraft(td, entry, d);
    }
    // The text with every stored number the fixture made replaced by its label.
    DocLabels labelled;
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
