#pragma once
// The documents the document summary's tests select from, on the demo database.

#include <string>

#include "datfixture.h"
#include "platform/db/query.h"
#include "reports/bizossz2.h"

namespace zerib::test {

// Documents of March 2026:
//   EBN S000001 V000001 site 01, pay 2: version 1 inactive (1 x 100), version 2 active (2 x 100)
//   EBN S000002 V000002 cancelled (X), 1 x 50;  EBN S000003 V000002 cancelling (S), 1 x 50
//   VBN S000004 V000001 site 02, a credit type (summary sign -1), 1 x 30
//   EBD S000005 O'K euro at 400: 3 x 10 EUR, 10 % line and 5 % header discount
//       -> 8.55 EUR a unit, 3420 Ft a unit net
//   EBN S000006 V000002: only an inactive version, 1 x 70
class Bizossz2Documents : public TdFixture {
  protected:
    Bizossz2Documents() {
        exec(
            "INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV, CSOPORT) VALUES"
            " ('O''K', 'Aposztróf Kft.', 'I', 'I', 'AKÁRKI')");
        header("EBN", "S000001", 1, "N", "N", "V000001", "01", "2026.03.05", "2", "HUF", 1, 0);
        line("EBN", "S000001", 1, "A001", 1, 100, 0, 100);
        header("EBN", "S000001", 2, "I", "N", "V000001", "01", "2026.03.05", "2", "HUF", 1, 0);
        line("EBN", "S000001", 2, "A001", 2, 100, 0, 100);
        header("EBN", "S000002", 1, "I", "X", "V000002", "01", "2026.03.11", "1", "HUF", 1, 0);
        line("EBN", "S000002", 1, "B001", 1, 50, 0, 50);
        header("EBN", "S000003", 1, "I", "S", "V000002", "01", "2026.03.11", "1", "HUF", 1, 0);
        line("EBN", "S000003", 1, "B001", 1, 50, 0, 50);
        header("VBN", "S000004", 1, "I", "N", "V000001", "02", "2026.03.12", "1", "HUF", 1, 0);
        line("VBN", "S000004", 1, "B001", 1, 30, 0, 30);
        header("EBD", "S000005", 1, "I", "N", "O'K", "01", "2026.03.20", "1", "EUR", 400, 5);
        line("EBD", "S000005", 1, "A001", 3, 10, 10, 3420);
        header("EBN", "S000006", 1, "N", "N", "V000002", "01", "2026.03.25", "1", "HUF", 1, 0);
        line("EBN", "S000006", 1, "B001", 1, 70, 0, 70);
    }

    void header(const char* type, const char* number, int version, const char* active,
                const char* storno, const std::string& customer, const char* site, const char* date,
                const char* pay, const char* currency, double rate, double headerDiscount) {
        db::Query q(td.db1);
        q.SQL().Add(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, UGYFELKOD,"
            " UGYFELNEV, TELEPHELY, TELJKELT, SZAMLAKELT, BIZKELT, FIZMOD, DEVIZANEM,"
            " ARFOLYAM, ENGEDSZAZ2) VALUES (:T, :B, :V, :A, :S, '2026', :U, :U, :TE, :D, :D,"
            " :D, :F, :DN, :AR, :E2)");
        q.ParamByName("T").SetAsString(type);
        q.ParamByName("B").SetAsString(number);
        q.ParamByName("V").SetAsInteger(version);
        q.ParamByName("A").SetAsString(active);
        q.ParamByName("S").SetAsString(storno);
        q.ParamByName("U").SetAsString(customer);
        q.ParamByName("TE").SetAsString(site);
        q.ParamByName("D").SetAsString(date);
        q.ParamByName("F").SetAsString(pay);
        q.ParamByName("DN").SetAsString(currency);
        q.ParamByName("AR").SetAsFloat(rate);
        q.ParamByName("E2").SetAsFloat(headerDiscount);
        q.ExecSQL();
    }

    void line(const char* type, const char* number, int version, const char* article,
              double quantity, double price, double discount, double netHuf, int lineNo = 1) {
        db::Query q(td.db1);
        q.SQL().Add(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV,"
            " MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFASZORZO) VALUES (:T, :B, :V, :L, '1',"
            " :K, :K, :M, :I, :E, :N, 0.27)");
        q.ParamByName("T").SetAsString(type);
        q.ParamByName("B").SetAsString(number);
        q.ParamByName("V").SetAsInteger(version);
        q.ParamByName("K").SetAsString(article);
        q.ParamByName("M").SetAsFloat(quantity);
        q.ParamByName("I").SetAsFloat(price);
        q.ParamByName("E").SetAsFloat(discount);
        q.ParamByName("N").SetAsFloat(netHuf);
        q.ParamByName("L").SetAsInteger(lineNo);
        q.ExecSQL();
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
};

}  // namespace zerib::test
