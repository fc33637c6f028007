#pragma once
// The agents' documents on the demo database, March 2026 (today is 2026.03.20):
//   agents "1" "Első Ügynök" and "12" "Tizenkettes"; customers V1 "Alfa Kft" (agent "1"),
//   V12 "Béta Bt" (agent "12"), V0 "Gamma" (no agent), VM "Delta" (agent "-").
// The documents, all forint sales unless said otherwise:
//   EBN 2600001 V1 gross 10 004, net 10 000, cost 2 x 3 000, due 03.19, transfer; paid 10 000:
//       3 000 in cash, 7 004 and 3 000 by bank, 3 004 of it refunded
//   EBN 2600002 V1 gross 5 000, net 4 000, overpaid with 6 000
//   EBN 2600003 V1 gross 3 000, net 2 500, due today, unpaid
//   EBN 2600004 V1 gross 2 000, net 1 600, due yesterday, unpaid
//   EBN 2600005 V12 two versions: the old one gross 1 000, the active one gross 1 270, net
//       1 000, cost 1 x 600
//   EBN 2600006 V1 in euros
//   EBK 2600007 V0 cash, gross 800, net 630
//   EBN 2600008 VM transfer, gross 900, net 700
//   EBN 2600009 V1 cancelled (X) and EBN 2600010 its cancelling document (S), both positive
//   VBN 2600011 V1 a credit note, gross 500, net 400
// On the documents themselves the agent and rate that the turnover list reads: agent "1" at 5 %
// on every V1 document, "12" at 10 % on 2600005, none on the cash sale to V0.

#include <string>

#include "datfixture.h"
#include "platform/db/statement.h"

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
        exec("INSERT INTO ARU (KOD, NEV, AKTIV) VALUES ('X', 'Csavar', 'I')");
    }
    void customer(const std::string& code, const std::string& name, const std::string& agent) {
        db::Statement s(td.db1,
                        "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV, CSOPORT, UGYNOK) VALUES (:k, "
                        ":n, 'I', 'I', 'AKÁRKI', :u)");
        s.setParam("k", code);
        s.setParam("n", name);
        s.setParam("u", agent.empty() ? db::Value() : db::Value(agent));
        s.execute();
    }
    struct Doc {
        std::string type = "EBN", number, customer = "V1";
        int version = 1;
        std::string active = "I", storno = "N", currency = "HUF", payment = "2";
        std::string date = "2026.03.05", due = "2026.03.31";
        double gross = 0, net = 0;
        std::string agent;  // on the document
        double rate = 0;
    };
    void doc(const Doc& d) {
        db::Statement s(
            td.db1,
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD, "
            "UGYFELNEV, TELJKELT, SZAMLAKELT, BIZKELT, FIZHATIDO, DEVIZANEM, ARFOLYAM, NETTOERT, "
            "BRUTTOERT, NETTOFT, BRUTTOFT, BRUTTO, SCONTO, ELOLEG, FIZMOD, UGYNOK, UGYNOKSZ, "
            "SZAMLASZAM) VALUES (:t, :b, :v, :a, :s, '2026', :u, (SELECT NEV FROM UGYFEL WHERE "
            "KOD = :u), :d, :d, :d, :f, :c, 1, :n, :g, :n, :g, :g, 0, 0, :m, :ag, :r, :b)");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.setParam("v", d.version);
        s.setParam("a", d.active);
        s.setParam("s", d.storno);
        s.setParam("u", d.customer);
        s.setParam("d", d.date);
        s.setParam("f", d.due);
        s.setParam("c", d.currency);
        s.setParam("n", d.net);
        s.setParam("g", d.gross);
        s.setParam("m", d.payment);
        s.setParam("ag", d.agent.empty() ? db::Value() : db::Value(d.agent));
        s.setParam("r", d.rate);
        s.execute();
    }
    void line(const Doc& d, double quantity, double averageCost, int no = 1) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                        "ARUNEV, MENNYISEG, ATLAGAR) VALUES (:t, :b, :v, :l, '1', 'X', 'X', :m, "
                        ":a)");
        s.setParam("t", d.type);
        s.setParam("b", d.number);
        s.setParam("v", d.version);
        s.setParam("l", no);
        s.setParam("m", quantity);
        s.setParam("a", averageCost);
        s.execute();
    }
    // A finance item of kind ptipus ("PP+" cash in, "PB+" bank in, "PB-" bank out) for a
    // document.
    void pay(const std::string& ptipus, const std::string& item, const std::string& docType,
             const std::string& docNumber, double value) {
        db::Statement s(td.db1,
                        "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                        "ERTEK, PERTEK, DEVIZANEM) VALUES (:p, :pb, :t, :b, 1, :e, :e, 'HUF')");
        s.setParam("p", ptipus);
        s.setParam("pb", item);
        s.setParam("t", docType);
        s.setParam("b", docNumber);
        s.setParam("e", value);
        s.execute();
    }
    void documents() {
        Doc d1{.number = "2600001",
               .due = "2026.03.19",
               .gross = 10004,
               .net = 10000,
               .agent = "1",
               .rate = 5};
        doc(d1);
        line(d1, 2, 3000);
        pay("PP+", "P1", "EBN", "2600001", 3000);
        pay("PB+", "B1", "EBN", "2600001", 7004);
        pay("PB-", "B2", "EBN", "2600001", 3004);
        pay("PB+", "B3", "EBN", "2600001", 3000);
        doc({.number = "2600002", .gross = 5000, .net = 4000, .agent = "1", .rate = 5});
        pay("PB+", "B4", "EBN", "2600002", 6000);
        doc({.number = "2600003",
             .due = "2026.03.20",
             .gross = 3000,
             .net = 2500,
             .agent = "1",
             .rate = 5});
        doc({.number = "2600004",
             .due = "2026.03.19",
             .gross = 2000,
             .net = 1600,
             .agent = "1",
             .rate = 5});
        doc({.number = "2600005",
             .customer = "V12",
             .active = "N",
             .gross = 1000,
             .net = 800,
             .agent = "12",
             .rate = 10});
        Doc v2{.number = "2600005",
               .customer = "V12",
               .version = 2,
               .gross = 1270,
               .net = 1000,
               .agent = "12",
               .rate = 10};
        doc(v2);
        line(v2, 1, 600);
        doc({.number = "2600006",
             .currency = "EUR",
             .gross = 100,
             .net = 80,
             .agent = "1",
             .rate = 5});
        doc({.type = "EBK",
             .number = "2600007",
             .customer = "V0",
             .payment = "1",
             .gross = 800,
             .net = 630});
        doc({.number = "2600008",
             .customer = "VM",
             .gross = 900,
             .net = 700,
             .agent = "1",
             .rate = 5});
        doc({.number = "2600009",
             .storno = "X",
             .gross = 4000,
             .net = 3150,
             .agent = "1",
             .rate = 5});
        doc({.number = "2600010",
             .storno = "S",
             .gross = 4000,
             .net = 3150,
             .agent = "1",
             .rate = 5});
        doc({.type = "VBN",
             .number = "2600011",
             .gross = 500,
             .net = 400,
             .agent = "1",
             .rate = 5});
    }
};

}  // namespace zerib::test
