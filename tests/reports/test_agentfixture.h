#pragma once
// The agents' documents on the demo database, stored through the entry store, the storno, the
// return and the finance writers, in March 2026 (the lists are run as on 2026.03.20):
//   agents "1" "Első Ügynök" and "12" "Tizenkettes"; customers V1 "Alfa Kft" (agent "1"),
//   V12 "Béta Bt" (agent "12"), V0 "Gamma" (no agent), VM "Delta" (agent "-").
// The documents, forint invoices by transfer at 27 % unless said otherwise (cost at the
// opening's average of warehouse 1: A001 3 000, B001 600, B002 4 000):
//   paidInFull V1 2 B002 x 5 000: net 10 000, gross 12 700, cost 8 000, due 03.19; paid
//       12 696: 3 000 at the desk, 9 696 and 3 000 by bank, 3 000 of it paid back by bank
//   overpaid   V1 5 B001 x 800: net 4 000, gross 5 080, cost 3 000; 6 000 by bank
//   dueToday   V1 2 B001 x 1 250: net 2 500, gross 3 175, cost 1 200, due 03.20, unpaid
//   overdue    V1 2 B001 x 800: net 1 600, gross 2 032, cost 1 200, due 03.19, unpaid
//   twoVersions V12: version 1 1 B001 x 800; version 2 1 B001 x 1 000: net 1 000, gross
//       1 270, cost 600
//   euro       V1 an invoice in euros: 4 A001 x 25 EUR at 400, net 100 EUR, gross 127 EUR
//   cash       V0 cash at the desk: 1 B001 x 700, net 700, gross 889 rounded to 890 as cash
//              is, cost 600, paid by its voucher
//   dash       VM 1 B001 x 700: net 700, gross 889, cost 600
//   cancelled  V1 5 B001 x 630 and its storno
//   returned   V1 of 20 February 2 B001 x 750: net 1 500, gross 1 905, cost 1 200, and
//   credit     its return fulfilled on 10 March (issued, as a return is, on the day it is made:
//              the day the test runs): all of it back, no finance row
// The agent and its rate typed on each document: "1" at 5 % on the V1 and VM documents, "12"
// at 10 % on both versions of twoVersions, none on the cash sale to V0.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../exchange/storedinvoice.h"
#include "core/dat.h"
#include "finance/cashdesks.h"
#include "finance/pdat.h"
#include "finance/ptfel.h"
#include "platform/db/statement.h"
#include "storedhistory.h"

namespace zerib::test {

class AgentDocuments : public TdFixture {
  protected:
    AgentDocuments() {
        exec("INSERT INTO SZ_UGYNOK (KOD, NEV) VALUES ('1', 'Első Ügynök')");
        exec("INSERT INTO SZ_UGYNOK (KOD, NEV) VALUES ('12', 'Tizenkettes')");
        customer("V1", "Alfa Kft", "1");
        customer("V12", "Béta Bt", "12");
        customer("V0", "Gamma", "");
        customer("VM", "Delta", "-");
    }
    // A customer as the master data's form stores it (the columns these lists read).
    void customer(const std::string& code, const std::string& name, const std::string& agent) {
        db::Statement s(td.db1,
                        "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV, CSOPORT, UGYNOK) VALUES (:k, "
                        ":n, 'I', 'I', 'AKÁRKI', :u)");
        s.setParam("k", code);
        s.setParam("n", name);
        s.setParam("u", agent.empty() ? db::Value() : db::Value(agent));
        s.execute();
    }
    // The agent and the rate as typed in the header panel.
    static std::vector<std::pair<std::string, std::string>> agent(const std::string& code,
                                                                  const std::string& rate,
                                                                  const std::string& due) {
        std::vector<std::pair<std::string, std::string>> columns{{"FIZHATIDO", due}};
        if (!code.empty()) {
            columns.emplace_back("UGYNOK", code);
            columns.emplace_back("UGYNOKSZ", rate);
        }
        return columns;
    }
    std::string invoice(const std::string& customer, const std::string& code,
                        const std::string& rate, const std::vector<EntryLine>& lines,
                        const std::string& due = "2026.03.31",
                        const std::string& date = "2026.03.05", const std::string& payMode = "2") {
        return stored.store({.customer = customer,
                             .date = date,
                             .payMode = payMode,
                             .columns = agent(code, rate, due)},
                            lines);
    }
    std::string firstOf(const std::string& sql) {
        const std::vector<std::string> values = column(sql);
        return values.empty() ? std::string() : values.front();
    }
    // The invoice number a payment names.
    std::string invoiceNumber(const std::string& type, const std::string& number) {
        return firstOf("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = '" + type +
                       "' AND BIZONYLAT = '" + number + "' AND AKTIV = 'I'");
    }
    // A bank item of account 1 received for (or paid back on) the document on 10 March.
    void bank(const std::string& type, const std::string& number, double amount,
              bool receipt = true) {
        StoreBankItem(P, type, number, amount, "2026.03.10", "1", receipt);
    }
    // A cash voucher of desk 1 received for the document.
    void desk(const std::string& type, const std::string& number, double amount) {
        finance::CashEntry cash;
        cash.Direction = finance::CashDirection::Receipt;
        cash.Ftipus = type;
        cash.Fbizonylat = number;
        cash.Szamlaszam = invoiceNumber(type, number);
        cash.UgyfelKod = firstOf("SELECT UGYFELKOD FROM FORGFEJ WHERE TIPUS = '" + type +
                                 "' AND BIZONYLAT = '" + number + "' AND AKTIV = 'I'");
        cash.Teljkelt = "2026.03.10";
        cash.Szoveg = cash.Szamlaszam + " sz. Számla";
        cash.Ertek = std::to_string(static_cast<long long>(amount));
        std::string refusal;
        EXPECT_TRUE(finance::StoreCashLine(P, finance::OfferedCashDesks(td).front(), cash,
                                           core::EditMode::Insert, nullptr, &refusal))
            << refusal;
    }
    void documents() {
        paidInFull = invoice("V1", "1", "5", {{"B002", 2, 5000}}, "2026.03.19");
        desk("EBN", paidInFull, 3000);
        bank("EBN", paidInFull, 9696);
        bank("EBN", paidInFull, 3000, false);
        bank("EBN", paidInFull, 3000);
        overpaid = invoice("V1", "1", "5", {{"B001", 5, 800}});
        bank("EBN", overpaid, 6000);
        dueToday = invoice("V1", "1", "5", {{"B001", 2, 1250}}, "2026.03.20");
        overdue = invoice("V1", "1", "5", {{"B001", 2, 800}}, "2026.03.19");
        twoVersions = invoice("V12", "12", "10", {{"B001", 1, 800}});
        stored.storeVersion(
            {.customer = "V12", .date = "2026.03.05", .columns = agent("12", "10", "2026.03.31")},
            twoVersions, 2, {{"B001", 1, 1000}});
        euro = StoreInvoice(td, {.type = "EBN",
                                 .due = "2026.03.31",
                                 .currency = "EUR",
                                 .rate = 400,
                                 .price = 25,
                                 .quantity = 4,
                                 .beforeStore = [](EntryStore& entry) {
                                     entry.set("UGYFELKOD", "V1");
                                     entry.set("UGYFELNEV", "Alfa Kft");
                                     entry.set("UGYNOK", "1");
                                     entry.set("UGYNOKSZ", "5");
                                 }});
        cash = invoice("V0", "", "", {{"B001", 1, 700}}, "2026.03.05", "2026.03.05", "1");
        dash = invoice("VM", "1", "5", {{"B001", 1, 700}});
        cancelled = invoice("V1", "1", "5", {{"B001", 5, 630}});
        cancelling = stored.storno("EBN", cancelled);
        returned = invoice("V1", "1", "5", {{"B001", 2, 750}}, "2026.03.06", "2026.02.20");
        credit = stored.returnAll("EBN", returned, "2026.03.10");
    }

    // Agent "7" "Hetes" at 5 % on the documents of customer V7 "Hetes Kft", forint invoices by
    // transfer at 27 % due 03.19 (overdue on 03.20), each of what finance counts its own way:
    //   corrected     10 B001 x 5 000: net 50 000, gross 63 500; line 10 corrected to 6 on 03.12
    //   correction    by it: the reversal and the replacement, net -20 000, gross -25 400
    //   returnedWhole 2 B001 x 2 000: net 4 000, gross 5 080; all of it given back on 03.12 by
    //   wholeReturn   (the return's gross 5 080 owed to the customer)
    //   bankCancelled 2 B001 x 5 000: net 10 000, gross 12 700; paid in whole by bank (statement
    //                 "7"), the bank item then cancelled by its storno
    //   discounted    1 B001 x 5 000: net 5 000, gross 6 350; 5 000 by bank (statement "8") with
    //                 "Sconto kiegyenlítés" ticked: the 1 350 left is let go
    void financeDocuments() {
        exec("INSERT INTO SZ_UGYNOK (KOD, NEV) VALUES ('7', 'Hetes')");
        customer("V7", "Hetes Kft", "7");
        corrected = invoice("V7", "7", "5", {{"B001", 10, 5000}}, "2026.03.19");
        correction = stored.correct("EBN", corrected, 10, "6", "2026.03.12");
        returnedWhole = invoice("V7", "7", "5", {{"B001", 2, 2000}}, "2026.03.19");
        wholeReturn = stored.returnAll("EBN", returnedWhole, "2026.03.12");
        bankCancelled = invoice("V7", "7", "5", {{"B001", 2, 5000}}, "2026.03.19");
        StoreBankItem(P, "EBN", bankCancelled, 12700, "2026.03.10", "7");
        EXPECT_EQ(StornoBankItem(P, "7"), "");
        discounted = invoice("V7", "7", "5", {{"B001", 1, 5000}}, "2026.03.19");
        StoreBankItem(P, "EBN", discounted, 5000, "2026.03.10", "8", true, true);
    }

    finance::TP P{td};
    StoredDocuments stored{td};
    std::string corrected, correction, returnedWhole, wholeReturn, bankCancelled, discounted;
    std::string paidInFull, overpaid, dueToday, overdue, twoVersions, euro, cash, dash, cancelled,
        cancelling, returned, credit;
};

}  // namespace zerib::test
