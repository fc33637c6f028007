#pragma once
// The bonus settlement's documents on the demo database, stored through the entry store, the
// return, the storno and the bank entry, March 2026: customer V001 "Alfa Kft", group A
// "Csavarok" (article XA) and B "Szerszámok" (article XB). Every line at 27 % VAT.

#include <string>
#include <vector>

#include "datfixture.h"
#include "finance/pdat.h"
#include "platform/db/statement.h"
#include "reports/bonusz.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {

class BonuszDocuments : public TdFixture {
  protected:
    BonuszDocuments() {
        customer("V001", "Alfa Kft");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('A', 'Csavarok')");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV) VALUES ('B', 'Szerszámok')");
        exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('XA', 'Csavar', 'A', 'I')");
        exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, AKTIV) VALUES ('XB', 'Kulcs', 'B', 'I')");
    }
    // A customer as the master data's form stores it.
    void customer(const std::string& code, const std::string& name) {
        db::Statement s(td.db1,
                        "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV, CSOPORT) VALUES (:k, :n, 'I', "
                        "'I', 'AKÁRKI')");
        s.setParam("k", code);
        s.setParam("n", name);
        s.execute();
    }
    void rates(const std::string& code, const char* group, double b1, double b2, double b3) {
        db::Statement s(td.db1,
                        "INSERT INTO BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1, BONUSZ2, BONUSZ3) "
                        "VALUES (:u, :g, :b1, :b2, :b3)");
        s.setParam("u", code);
        s.setParam("g", std::string(group));
        s.setParam("b1", b1);
        s.setParam("b2", b2);
        s.setParam("b3", b3);
        s.execute();
    }
    // An invoice of the month: its net value earns the bonus. 100 of it paid by bank, so that it
    // is no open invoice to offset against.
    std::string sale(const std::string& customer, const std::vector<EntryLine>& lines,
                     const std::string& date = "2026.03.05") {
        const std::string number = stored.store({.customer = customer, .date = date}, lines);
        StoreBankItem(P, "EBN", number, 100, date);
        return number;
    }
    std::string sale(const std::string& customer, const char* article, double value) {
        return sale(customer, {{article, 1, value}});
    }
    // An open invoice of January, nothing paid: net XA lines of the value, gross 1.27 times it.
    std::string open(const std::string& customer, double net, const std::string& due) {
        return stored.store(
            {.customer = customer, .date = "2026.01.20", .columns = {{"FIZHATIDO", due}}},
            {{"XA", 1, net}});
    }
    // The worked month (rates A: 2, 3, 0 and B: 0, 1, 1):
    //   sold: version 2 of an invoice (version 1: A 8 x 1 000, no longer active), partly paid:
    //         A 10 x 1 000, B 5 x 2 000; a February invoice of A 1 x 1 000, paid, given back in
    //         March (a return, TARTOZIK "N": negative, not written)
    //   A: 10 000 -> 200 + 300 + 0;  B: 10 000 -> 0 (BONUSZ1 0) + 100 + 100;  total 700
    //   open: o3 gross 508 due 03.10; o7 gross 1 270 due 03.20 holding 150 of February's bonus
    //         (3 000 of A sold in February at 2 + 3 %); o9 gross 508 due 03.25 in versions 1
    //         and 2
    //   -> o3 508; o7 keeps 150 of 2026.02; o9 192 in both versions.
    void workedExample() {
        rates("V001", "A", 2, 3, 0);
        rates("V001", "B", 0, 1, 1);
        o7 = open("V001", 1000, "2026.03.20");
        sale("V001", {{"XA", 3, 1000}}, "2026.02.12");
        reports::BonuszRun(td).Run({"2026.02", folder.path().string(), ""});
        o3 = open("V001", 400, "2026.03.10");
        o9 = open("V001", 400, "2026.03.25");
        stored.storeVersion(
            {.customer = "V001", .date = "2026.01.20", .columns = {{"FIZHATIDO", "2026.03.25"}}},
            o9, 2, {{"XA", 2, 200}});
        worked = stored.store({.customer = "V001", .date = "2026.03.05"}, {{"XA", 8, 1000}});
        stored.storeVersion({.customer = "V001", .date = "2026.03.05"}, worked, 2,
                            {{"XA", 10, 1000}, {"XB", 5, 2000}});
        StoreBankItem(P, "EBN", worked, 100, "2026.03.05");
        const std::string returned =
            stored.store({.customer = "V001", .date = "2026.02.20"}, {{"XA", 1, 1000}});
        StoreBankItem(P, "EBN", returned, 1270, "2026.02.25");
        stored.returnAll("EBN", returned, "2026.03.08");
    }
    // "number/version sconto month" of every EBN version carrying an amount or a month (of the
    // customer given, else of all). The offsets as the invoices' cash discounts give them:
    // SCONTO percent of what each asks.
    std::vector<std::string> offsets(const std::string& customer = "") {
        return column(
            "SELECT TRIM(BIZONYLAT) || '/' || VERZIO || ' ' || CAST(ROUND((BRUTTOFT - "
            "COALESCE(ELOLEG, 0)) * SCONTO / 100, 0) AS INTEGER) || ' ' || "
            "COALESCE(BONUSZHO, '') FROM FORGFEJ WHERE TIPUS = 'EBN' AND (SCONTO <> 0 OR "
            "BONUSZHO <> '')" +
            (customer.empty() ? std::string() : " AND UGYFELKOD = '" + customer + "'") +
            " ORDER BY BIZONYLAT, VERZIO");
    }
    // What finance states the customer owes on his invoices (EBN), in forints.
    double owed(const std::string& customer) {
        double sum = 0;
        for (const std::string& number :
             column("SELECT DISTINCT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'EBN' AND UGYFELKOD = '" +
                    customer + "'"))
            sum += P.OpenBalance("EBN", number, false, true);
        return sum;
    }
    // What finance states the customer owes on all his documents, in forints: his invoices'
    // open balances less those of the returns owed back to him.
    double owedOnEveryDocument(const std::string& customer) {
        double sum = 0;
        for (const std::string& row :
             column("SELECT DISTINCT F.TIPUS || '|' || TRIM(F.BIZONYLAT) || '|' || B.TARTOZIK "
                    "FROM FORGFEJ F JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS WHERE F.UGYFELKOD = '" +
                    customer + "'")) {
            const std::size_t bar = row.find('|'), last = row.rfind('|');
            sum +=
                (row.substr(last + 1) == "I" ? 1 : -1) *
                P.OpenBalance(row.substr(0, bar), row.substr(bar + 1, last - bar - 1), false, true);
        }
        return sum;
    }
    reports::BonuszResult run(const std::string& customer = "",
                              reports::BonuszRun* runner = nullptr) {
        reports::BonuszRun own(td);
        reports::BonuszRun& r = runner ? *runner : own;
        return r.Run({" 2026.03 ", folder.path().string(), customer});
    }

    TempDir folder;
    finance::TP P{td};
    StoredDocuments stored{td};
    std::string o3, o7, o9, worked;
};

}  // namespace zerib::test
