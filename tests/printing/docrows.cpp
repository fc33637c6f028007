/*
 * Writes document rows straight into the tables with SQL, so printing tests get their data without
 * running a store. insertDocument puts in one header and then its lines, tied together by type,
 * number and version. setAdvanceTotals is a later step that works out the gross amounts from lines
 * already written, so it must follow insertDocument.
 */
#include "docrows.h"

#include "core/dat.h"
#include "platform/db/statement.h"

namespace zerib::test {

void insertDocument(core::Td& td, const DocHeader& h, const std::vector<DocLine>& lines) {
    // The time and TELEPHELY are fixed in the text, the same for every document. :datum appears
    // twice, so one parameter fills both BIZKELT and TELJKELT.
    db::Statement header(
        td.db1,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, ALAPBIZSZ, KOMMENT, "
        "NYOMTPELD, RAKTAR, ENGEDSZAZ2, JUZER, EREDET, BIZKELT, BIZTIME, TELJKELT, TELEPHELY) "
        "VALUES (:tipus, :bizonylat, :verzio, :aktiv, :storno, :alap, :komment, :pld, :raktar, "
        ":eng2, :juzer, :eredet, :datum, '10:15', :datum, '01')");
    header.setParam("tipus", h.type);
    header.setParam("bizonylat", h.number);
    header.setParam("verzio", h.version);
    header.setParam("aktiv", h.active);
    header.setParam("storno", h.stornoMark);
    header.setParam("alap", h.baseNumber);
    header.setParam("komment", h.comment);
    header.setParam("pld", h.printCount);
    header.setParam("raktar", h.warehouse);
    header.setParam("eng2", h.secondDiscount);
    header.setParam("juzer", h.user);
    header.setParam("eredet", h.origin);
    header.setParam("datum", h.date);
    header.execute();

    int lineNumber = 0;
    for (const DocLine& l : lines) {
        db::Statement line(
            td.db1,
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, ARUNEV, "
            "ARUNEV2, MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AKTIV) "
            "VALUES (:tipus, :bizonylat, :verzio, :tetelsor, :raktar, :arukod, :arunev, :arunev2, "
            ":mennyiseg, :inputar, :engedmeny, :nettoar, :afakulcs, :afaszorzo, :netto, :aktiv)");
        line.setParam("tipus", h.type);
        // Type, number and version come from the header, which is what joins the line to it; the
        // warehouse is the line's own and may differ from the header's.
        line.setParam("bizonylat", h.number);
        line.setParam("verzio", h.version);
        // Raised before use, so the first line gets 10, the second 20.
        line.setParam("tetelsor", lineNumber += 10);
        line.setParam("raktar", l.warehouse);
        line.setParam("arukod", l.article);
        line.setParam("arunev", l.name);
        line.setParam("arunev2", l.name2);
        line.setParam("mennyiseg", l.quantity);
        line.setParam("inputar", l.inputPrice);
        line.setParam("engedmeny", l.discount);
        line.setParam("nettoar", l.netPrice);
        line.setParam("afakulcs", l.vatCode);
        line.setParam("afaszorzo", l.vatRate);
        // Neither discount nor input price enters here: quantity 3 at net price 100 gives 300
        // whatever the discount says. A test that wants a discounted line must pass the reduced
        // net price itself.
        line.setParam("netto", l.quantity * l.netPrice);
        line.setParam("aktiv", l.active);
        line.execute();
    }
}

void setAdvanceTotals(core::Td& td, const std::string& type, const std::string& number) {
    // Summed per header row through the alias F, so with several versions of a document each gets
    // the gross of its own lines. Two pieces at 1000 with rate 0.27 give 2540. Without lines the
    // sum, and so both amounts, is NULL.
    const std::string gross =
        "(SELECT SUM(S.MENNYISEG * S.NETTOAR * (1 + S.AFASZORZO)) FROM FORGSOR S WHERE S.TIPUS "
        "= F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO)";
    // A rate of 0 or NULL counts as 1, which avoids dividing by zero. With ARFOLYAM 400 a BRUTTOFT
    // of 2540 gives a BRUTTO of 6.35.
    db::Statement s(td.db1, "UPDATE FORGFEJ F SET AFAS = 'I', BRUTTOFT = " + gross +
                                ", BRUTTO = " + gross +
                                " / COALESCE(NULLIF(F.ARFOLYAM, 0), 1) WHERE F.TIPUS = :tipus "
                                "AND F.BIZONYLAT = :bizonylat");
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.execute();
}

}  // namespace zerib::test
