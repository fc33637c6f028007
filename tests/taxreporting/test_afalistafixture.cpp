/*
 * Seeds a demo database with three document types and a session year, writes invoices straight
 * into the header and line tables, and reads the VAT listing's work table back as plain structs. A
 * test calls insert first, then computes the listing with the result of choices, and passes the
 * work table to rows. The year 2031 ties these steps together: the session, the inserted headers
 * and kMonth all use it, so it has to change in all of them at once.
 */
#include "test_afalistafixture.h"

#include "platform/db/statement.h"

namespace zerib::test {

AfalistaTest::AfalistaTest() {
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, TARTOZIK, AFAS)"
        " VALUES ('XVS', 'Kimenő számla', 'I', 'N', 'I', 'I')");
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, TARTOZIK, AFAS)"
        " VALUES ('XVV', 'Vevői visszáru', 'I', 'N', 'N', 'I')");
    // The side flags are the reverse of the two types above: VEVOI is 'N' and SZALLITOI is 'I'.
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, TARTOZIK, AFAS)"
        " VALUES ('XSZ', 'Bejövő számla', 'N', 'I', 'N', 'I')");
    td.LoginUserName = "ADM";
    td.WorkingYear = "2031";
}

void AfalistaTest::insert(const Document& doc) {
    // Old data: the entry store, storno, return and correction all give a VAT month.
    db::Statement head(
        td.db1,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, AFAKELT, TELJKELT,"
        " SZAMLAKELT, EV, NETTOFT, BRUTTOFT, AFAS, ARFOLYAM, ELOLEG, FIZMOD, UGYFELNEV,"
        " UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZAMLASZAM, KEREKNETTO)"
        " VALUES (:tipus, :bizonylat, 1, 'I', 'N', :afakelt, :afakelt, :afakelt, '2031',"
        " :nettoft, :bruttoft, 'I', 0, 0, '2', 'Minta Kft.', '1111', 'Budapest', 'Fő utca 1.',"
        " :bizonylat, 0)");
    head.setParam("tipus", db::Value(doc.type));
    head.setParam("bizonylat", db::Value(doc.number));
    // One value fills all three date columns: "2031.05" becomes "2031.05.10", inside the month
    // that choices selects.
    head.setParam("afakelt", db::Value(std::string(kMonth) + ".10"));
    // Net and gross go in as given and are not summed from the lines, so a document that leaves
    // them out is stored with 0.
    head.setParam("nettoft", db::Value(doc.net));
    head.setParam("bruttoft", db::Value(doc.gross));
    head.execute();
    int lineNumber = 0;
    for (const Line& line : doc.lines) {
        // The lines of that old invoice, written with its header.
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, MENNYISEG,"
                        " NETTOAR, AFAKULCS, AFASZORZO) VALUES (:tipus, :bizonylat, 1,"
                        " :tetelsor, :mennyiseg, :nettoar, :afakulcs, :afaszorzo)");
        s.setParam("tipus", db::Value(doc.type));
        s.setParam("bizonylat", db::Value(doc.number));
        // The assignment yields the increased value, so lines are numbered 10, 20, 30.
        s.setParam("tetelsor", db::Value(lineNumber += 10));
        s.setParam("mennyiseg", db::Value(line.quantity));
        s.setParam("nettoar", db::Value(line.net));
        s.setParam("afakulcs", db::Value(line.code));
        s.setParam("afaszorzo", db::Value(line.rate));
        s.execute();
    }
}

std::vector<AfalistaTest::Row> AfalistaTest::rows(const taxreporting::AfalistaWorkTable& work) {
    db::Query q(td.db1, "q_afalistateszt");
    work.Open(q);
    std::vector<Row> out;
    // The braces fill Row by position. Swapping two of the amounts would still compile, so keep
    // this order in step with the struct.
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByName("TIPUS").AsString(), q.FieldByName("BIZONYLAT").AsString(),
                       q.FieldByName("AFAKULCS").AsString(), q.FieldByName("UGYFELNEV").AsString(),
                       q.FieldByName("ALAP").AsFloat(), q.FieldByName("AFA").AsFloat(),
                       q.FieldByName("BRUTTO").AsFloat()});
    return out;
}

taxreporting::AfalistaChoices AfalistaTest::choices(std::vector<std::string> types) const {
    taxreporting::AfalistaChoices c;
    c.From = kMonth;
    c.To = kMonth;
    c.Types = std::move(types);
    return c;
}

}  // namespace zerib::test
