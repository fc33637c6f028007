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
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, TARTOZIK, AFAS)"
        " VALUES ('XSZ', 'Bejövő számla', 'N', 'I', 'N', 'I')");
    td.LoginUserName = "ADM";
    td.WorkingYear = "2031";
}

void AfalistaTest::insert(const Document& doc) {
    db::Statement head(
        td.db1,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, AFAHONAP, AFAKELT,"
        " TELJKELT, SZAMLAKELT, EV, NETTOFT, BRUTTOFT, AFAS, ARFOLYAM, ELOLEG, MOZGASKOD,"
        " ELOLEGEK, TELEPHELY, FIZMOD, UGYFELNEV, UGYFELIRSZ, UGYFELVARO, UGYFELUTCA, SZAMLASZAM,"
        " KEREKNETTO)"
        " VALUES (:tipus, :bizonylat, :verzio, :aktiv, :stornojel, :afahonap, :afakelt,"
        " :afakelt, :afakelt, '2031', :nettoft, :bruttoft, :afas, 0, :eloleg, :mozgaskod,"
        " :elolegek, :telephely, :fizmod, 'Minta Kft.', '1111', 'Budapest', :utca, :bizonylat,"
        " :kerekneto)");
    head.setParam("tipus", db::Value(doc.type));
    head.setParam("bizonylat", db::Value(doc.number));
    head.setParam("verzio", db::Value(doc.version));
    head.setParam("aktiv", db::Value(doc.active));
    head.setParam("stornojel", db::Value(doc.storno));
    head.setParam("afahonap", doc.month.empty() ? db::Value() : db::Value(doc.month));
    head.setParam("afakelt", db::Value(doc.vatDate));
    head.setParam("nettoft", db::Value(doc.net));
    head.setParam("bruttoft", db::Value(doc.gross));
    head.setParam("afas", db::Value(doc.vatMark));
    head.setParam("eloleg", db::Value(doc.advance));
    head.setParam("mozgaskod", db::Value(doc.advanceType));
    head.setParam("elolegek", db::Value(doc.advanceNumbers));
    head.setParam("telephely", db::Value(doc.site));
    head.setParam("fizmod", db::Value(doc.paymentMode));
    head.setParam("utca", db::Value(doc.street));
    head.setParam("kerekneto", db::Value(doc.decimals));
    head.execute();
    int lineNumber = 0;
    for (const Line& line : doc.lines) {
        db::Statement s(td.db1,
                        "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, MENNYISEG,"
                        " NETTOAR, AFAKULCS, AFASZORZO) VALUES (:tipus, :bizonylat, :verzio,"
                        " :tetelsor, :mennyiseg, :nettoar, :afakulcs, :afaszorzo)");
        s.setParam("tipus", db::Value(doc.type));
        s.setParam("bizonylat", db::Value(doc.number));
        s.setParam("verzio", db::Value(doc.version));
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
