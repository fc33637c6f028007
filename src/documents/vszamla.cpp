/*
 * Supplies the invoice list with its SQL text and sort choices, and gives delivery notes back
 * after an invoice is cancelled. DeliveryNotesOfInvoice finds the notes by the invoice number in
 * their SZAMLASZAM, DeliveryNotesQuestion words the question, and ReactivateDeliveryNotes makes
 * the notes active again. The list of notes has to be read first, because reactivating clears the
 * field the search relies on.
 */
#include "documents/vszamla.h"

#include "core/dat.h"
#include "core/replication.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::documents {

namespace {

// The grouping gives one row for each note. MAX looks only at versions that carry this invoice
// number.
constexpr const char* kInvoicedNotes =
    "SELECT TIPUS, BIZONYLAT, MAX(VERZIO) FROM FORGFEJ WHERE (TIPUS = 'EBS' OR TIPUS = 'VBS') "
    "AND SZAMLASZAM = :szamlaszam GROUP BY TIPUS, BIZONYLAT ORDER BY TIPUS, BIZONYLAT";
constexpr const char* kNoteHeaderBack =
    "UPDATE FORGFEJ SET SZAMLASZAM='', AKTIV='I', SORS='Visszaaktiválva' WHERE TIPUS = :tipus "
    "AND BIZONYLAT = :bizonylat AND VERZIO = :verzio";
// Clears the number without touching AKTIV. The SZAMLASZAM condition leaves alone a version that
// names another invoice.
constexpr const char* kNoteOlderVersionsFree =
    "UPDATE FORGFEJ SET SZAMLASZAM='' WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
    "SZAMLASZAM = :szamlaszam";
constexpr const char* kNoteLinesBack =
    "UPDATE FORGSOR SET AKTIV='I' WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = "
    ":verzio";

}  // namespace

const std::vector<std::string>& VszamlaHeaderSql() {
    // The two adjacent literals ending in "ELOLEG," join into one entry. A comma between them
    // would push the ORDER BY line off index 4, where kVszamlaOrderLine expects it.
    static const std::vector<std::string> sql = {
        "Select TIPUS, BIZONYLAT, STORNOJEL, TELJKELT, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, PROJECT,",
        "UGYFELVARO, UGYFELUTCA, NETTOFT, BRUTTO, ALAPBIZSZ, STORNOBIZ, ARFOLYAM, NYOMTPELD, "
        "ELOLEG,",
        "FOGLALT, NETTOERT, DEVIZANEM, VERZIO, HELYESBITO, ELOLEGSZLA, ELOLEGEK, MOZGASKOD",
        "From FORGFEJ Where Tipus = :tipus and ev = :ev and aktiv='I'",
        "Order by Bizonylat",
    };
    return sql;
}

const char* const kVszamlaLineSql =
    "Select RAKTAR, ARUKOD, ARUNEV, MENNYISEG, INPUTAR,ENGEDMENY, NETTOAR, NETTOAR * "
    "(1+AFASZORZO) BRUTTO, TETELSOR From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat";

const std::vector<DocListSortChoice>& VszamlaSortChoices() {
    static const std::vector<DocListSortChoice> choices = {
        {"Bizonylatszám", "Order by Bizonylat"},
        {"Bizonylat kelte, bizonylatszám", "Order by Teljkelt, Bizonylat"},
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, Bizonylat"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, Bizonylat"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by NETTOFT, UGYFELNEV, Bizonylat"},
        {"Számlaszám", ""},
    };
    return choices;
}

std::vector<InvoicedDeliveryNote> DeliveryNotesOfInvoice(core::Td& td,
                                                         const std::string& InvoiceNumber) {
    db::Statement s(td.db1, kInvoicedNotes);
    s.setParam("szamlaszam", InvoiceNumber);
    s.open();
    std::vector<InvoicedDeliveryNote> notes;
    // The values fill InvoicedDeliveryNote by position, so the column order of kInvoicedNotes must
    // match its fields. An invoice without notes gives an empty list.
    while (s.fetch())
        notes.push_back({s.value(0).asString(), s.value(1).asString(),
                         static_cast<int>(s.value(2).asInteger())});
    return notes;
}

std::string DeliveryNotesQuestion(const std::vector<InvoicedDeliveryNote>& Notes) {
    std::string list;
    for (const InvoicedDeliveryNote& n : Notes) list += n.tipus + " " + n.bizonylat + "; ";
    return "Visszaaktiváljuk a számla alapjául szolgáló szállítóleveleket?\n" + list;
}

void ReactivateDeliveryNotes(core::Td& td, const std::string& InvoiceNumber,
                             const std::vector<InvoicedDeliveryNote>& Notes) {
    db::Transaction tr(td.db1);
    // Take a note whose versions 1, 2 and 3 all name the invoice: version 3 becomes active and
    // loses the number, versions 1 and 2 lose only the number, and then the lines of version 3
    // become active.
    for (const InvoicedDeliveryNote& n : Notes) {
        db::Statement header(td.db1, kNoteHeaderBack);
        header.setParam("tipus", n.tipus);
        header.setParam("bizonylat", n.bizonylat);
        header.setParam("verzio", n.verzio);
        header.execute();
        // The current version was already cleared by the header update, so this reaches just the
        // other versions still naming the invoice.
        db::Statement older(td.db1, kNoteOlderVersionsFree);
        older.setParam("tipus", n.tipus);
        older.setParam("bizonylat", n.bizonylat);
        older.setParam("szamlaszam", InvoiceNumber);
        older.execute();
        db::Statement lines(td.db1, kNoteLinesBack);
        lines.setParam("tipus", n.tipus);
        lines.setParam("bizonylat", n.bizonylat);
        lines.setParam("verzio", n.verzio);
        lines.execute();
        core::QueueSentVersionResend(td, n.tipus, n.bizonylat, 0);
    }
    tr.commit();
}


}  // namespace zerib::documents
