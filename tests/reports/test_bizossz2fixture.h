#pragma once
// The documents the document summary's tests select from, stored on the demo database by the
// program's own routines.

#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/query.h"
#include "reports/bizossz2.h"
#include "storedhistory.h"

namespace zerib::test {

// Documents of March 2026 (TELJKELT; SZAMLAKELT the same but for the storno's, today):
//   first        EBN V000001 site 01, pay 2: stored with 1 x 100 A001, then again as version 2
//                with 2 x 100 A001 (or the lines the test gives)
//   cancelled    EBN V000002 pay 1, 1 x 50 B001 on 03.11, and its storno
//   credit       VBN V000001 site 02 pay 1, invoiced today: the return of a February invoice's
//                1 x 30 B001
//                (the February invoice outside every March filter), a credit type (sign -1)
//   euro         EBD O'K pay 1, euro at 400: 3 x 10 EUR A001, 10 % line and 5 % header
//                discount -> 8.55 EUR a unit, 3420 Ft a unit net
//   inactiveOnly EBN V000002 on 03.25: only an inactive version, 1 x 70 B001
class Bizossz2Documents : public TdFixture {
  protected:
    explicit Bizossz2Documents(const std::vector<EntryLine>& firstLines = {{"A001", 2, 100}}) {
        exec(
            "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV, CSOPORT) VALUES"
            " ('O''K', 'Aposztróf Kft.', 'I', 'I', 'AKÁRKI')");
        StoredDocuments docs(td);
        const EntryHeader firstHeader{.date = "2026.03.05", .payMode = "2"};
        first = docs.store(firstHeader, {{"A001", 1, 100}});
        docs.storeVersion(firstHeader, first, 2, firstLines);
        cancelled = docs.store({.customer = "V000002", .date = "2026.03.11", .payMode = "1"},
                               {{"B001", 1, 50}});
        storno = docs.storno("EBN", cancelled);
        const std::string returned =
            docs.store({.date = "2026.02.12", .payMode = "1", .columns = {{"TELEPHELY", "02"}}},
                       {{"B001", 1, 30}});
        credit = docs.returnAll("EBN", returned, "2026.03.12");
        euro = docs.store(
            {.type = "EBD",
             .customer = "O'K",
             .date = "2026.03.20",
             .payMode = "1",
             .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}, {"ENGEDSZAZ2", "5"}}},
            {{.article = "A001", .quantity = 3, .price = 10, .discount = 10}});
        inactiveOnlyDocument();
        // The stores' own questions (storno, finishing, printing) are none of the tests'.
        questions.clear();
    }

    // Every version of an invoice inactive is what no store leaves on an invoice type (taking a
    // document into another leaves it on notes and orders only), so its rows are written here.
    void inactiveOnlyDocument() {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD,"
            " UGYFELNEV, TELEPHELY, TELJKELT, SZAMLAKELT, BIZKELT, FIZMOD, DEVIZANEM, ARFOLYAM,"
            " ENGEDSZAZ2) VALUES ('EBN', '" +
            inactiveOnly +
            "', 1, 'N', 'N', '2026', 'V000002',"
            " 'V000002', '01', '2026.03.25', '2026.03.25', '2026.03.25', '1', 'HUF', 1, 0)");
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV,"
            " MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFASZORZO) VALUES ('EBN', '" +
            inactiveOnly + "', 1, 1, '1', 'B001', 'B001', 1, 70, 0, 70, 0.27)");
    }

    // "TIPUS BIZONYLAT" of a document, as the summary's rows are keyed.
    static std::string key(const std::string& type, const std::string& number) {
        return type + " " + number;
    }

    static reports::Bizossz2Filter march() {
        reports::Bizossz2Filter f;
        f.Year = "2026";
        f.DateFrom = "2026.03.01";
        f.DateTo = "2026.03.31";
        f.TypeList = "EBN,VBN,EBD,";
        f.DocTypeCode = "EBN";
        f.CustomerTypesOffered = true;
        f.Breakdown = 1;
        return f;
    }

    std::string first, cancelled, storno, credit, euro;
    std::string inactiveOnly = "K000006";  // a number no counter of the demo year gives
};

}  // namespace zerib::test
