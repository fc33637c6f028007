#pragma once
// The invoices the journal tests list, stored on the demo database. Customer invoices (EBN,
// KKESZLET -1, stock direction -1) of March 2026, values computed by hand as BRUTTOFT - ELOLEG:
//   A-001 site 01, transfer, 10 000 less 1 000 advance   9 000
//   B-002 site 02, cash, 100 EUR = 40 000 forints       40 000
//   C-003 no site, card, version 2 of 5 000 (version 1 of 7 000 retired)  5 000
//   D-004 cancelled 3 000 and D-005 cancelling it, with the same direction as the storno
//   writes it                                                3 000 and -3 000
// a supplier invoice a-006 (BBK) of 8 000 and an April invoice E-007 outside the period.

#include <string>

#include "financefixture.h"

namespace zerib::test {

class JournalDocuments : public FinanceFixture {
  protected:
    JournalDocuments() {
        doc("EBN", "2600001", "A-001", 10000, 10000, 1000, "01", "2");
        doc("EBN", "2600002", "B-002", 40000, 100, 0, "02", "1", "EUR");
        doc("EBN", "2600003", "C-003", 7000, 7000, 0, "", "3", "HUF", 1, "N");
        doc("EBN", "2600003", "C-003", 5000, 5000, 0, "", "3", "HUF", 2);
        doc("EBN", "2600004", "D-004", 3000, 3000, 0, "01", "2", "HUF", 1, "I", "X");
        doc("EBN", "2600005", "D-005", 3000, 3000, 0, "01", "2", "HUF", 1, "I", "S");
        doc("BBK", "2600006", "a-006", 8000, 8000, 0, "01", "2", "HUF", 1, "I", "N", 1);
        doc("EBN", "2600007", "E-007", 1000, 1000, 0, "01", "2", "HUF", 1, "I", "N", -1,
            "2026.04.01");
    }
    void doc(const std::string& tipus, const std::string& number, const std::string& szamlaszam,
             double bruttoft, double bruttoert, double eloleg, const std::string& site,
             const std::string& fizmod, const std::string& currency = "HUF", int verzio = 1,
             const std::string& aktiv = "I", const std::string& storno = "N", int direction = -1,
             const std::string& bizkelt = "2026.03.05") {
        FinDoc d;
        d.tipus = tipus;
        d.bizonylat = number;
        d.szamlaszam = szamlaszam;
        d.verzio = verzio;
        d.aktiv = aktiv;
        d.stornojel = storno;
        d.devizanem = currency;
        d.brutto = bruttoft;
        d.bruttoert = bruttoert;
        d.eloleg = eloleg;
        d.fizmod = fizmod;
        d.bizkelt = bizkelt;
        addDocument(d);
        exec("UPDATE FORGFEJ SET BRUTTOFT = " + std::to_string(bruttoft) +
             ", KESZLIRANY = " + std::to_string(direction) +
             ", TELEPHELY = " + (site.empty() ? std::string("NULL") : "'" + site + "'") +
             ", SZAMLAKELT = BIZKELT WHERE TIPUS = '" + tipus + "' AND BIZONYLAT = '" + number +
             "' AND VERZIO = " + std::to_string(verzio));
    }
};

}  // namespace zerib::test
