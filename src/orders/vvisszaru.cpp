/*
 * Builds what the return-document list needs: its query texts, sort clauses, row colours and the
 * rules tied to document type codes. Apart from ReturnNoteInvoicing and MarkReturnNoteInvoiced
 * these are plain lookups that touch no database. ReturnNoteInvoicing packs the locking and the
 * marking of a note into two callbacks for the invoice's entry to run, and the marking takes the
 * note out of the list, because the header query asks for AKTIV='I'.
 */
#include "orders/vvisszaru.h"

#include "core/dat.h"
#include "documents/vszallevlist.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

const std::vector<std::string>& VvisszaruHeaderSql() {
    // The ORDER BY must stay alone at index 1, where kVvisszaruOrderLine points. The parentheses
    // round the two types matter: AND binds tighter than OR, so without them rows of the first
    // type would come from every year and with any AKTIV.
    static const std::vector<std::string> sql = {
        "Select TIPUS, BIZONYLAT, STORNOJEL, TELJKELT, UGYFELKOD, UGYFELNEV, UGYFELIRSZ, "
        "UGYFELVARO, UGYFELUTCA, NETTOFT, NETTOERT, BRUTTO, ENGEDSZAZ, ENGEDSZAZ2, NYOMTPELD, "
        "ELOLEG, KESZLIRANY, FOGLALT, ALAPBIZSZ, STORNOBIZ, VERZIO, DEVIZANEM From FORGFEJ Where "
        "(TIPUS = :tipus or TIPUS = :tipus2) and EV >= :ev and AKTIV='I'",
        "Order by Bizonylat",
    };
    return sql;
}

const char* const kVvisszaruLineSql =
    "Select RAKTAR, ARUKOD, MENNYISEG, INPUTAR,ENGEDMENY, NETTOAR, TETELSOR, NETTOAR * "
    "(1+AFASZORZO) BRUTTO From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat And VERZIO "
    "= :verzio Order by TETELSOR";

const char* const kVvisszaruMarkNote =
    "Update FORGFEJ Set Aktiv='N', szamlaszam = :qpszamlaszam, sors= :sors Where tipus= :tipus "
    "and bizonylat = :bizonylat";

const std::vector<documents::DocListSortChoice>& VvisszaruSortChoices() {
    static const std::vector<documents::DocListSortChoice> choices = {
        {"Bizonylatszám", "Order by Bizonylat"},
        {"Bizonylat kelte, bizonylatszám", "Order by Teljkelt, Bizonylat"},
        {"Ügyfél neve, bizonylatszám", "Order by UGYFELNEV, Bizonylat"},
        {"Ügyfél város, ügyfél neve, bizonylatszám", "Order by UGYFELVARO, UGYFELNEV, Bizonylat"},
        {"Nettó összeg, ügyfél neve, bizonylatszám", "Order by NETTOFT, UGYFELNEV, Bizonylat"},
        {"Számlaszám", ""},
    };
    return choices;
}

ReturnRowColour ReturnRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                                  const std::string& RowType, const std::string& DocType) {
    // The order of the tests is the priority: a locked row that is also cancelled ("X") comes out
    // as Locked. Trimming makes a Foglalt of blanks count as not locked.
    if (!text::trim(Foglalt).empty()) return ReturnRowColour::Locked;
    if (Stornojel == "S") return ReturnRowColour::Cancelling;
    if (Stornojel == "X") return ReturnRowColour::Cancelled;
    if (RowType != DocType) return ReturnRowColour::SecondType;
    return ReturnRowColour::Normal;
}

const std::vector<ReturnRowColourLegendEntry>& ReturnRowColourLegend() {
    // SecondType has no entry, so a search by colour must allow for finding none.
    static const std::vector<ReturnRowColourLegendEntry> legend = {
        {ReturnRowColour::Locked, "l_foglalt", "Foglalt bizonylat"},
        {ReturnRowColour::Normal, "l_normal", "Normál bizonylat"},
        {ReturnRowColour::Cancelling, "l_storno", "Stornó bizonylat"},
        {ReturnRowColour::Cancelled, "l_stornozott", "Stornózott bizonylat"},
    };
    return legend;
}

bool VvisszaruShowsCurrency(const std::string& DocType) {
    return DocType == "VBD";
}

bool VvisszaruOffersInvoiceBasedReturn(const std::string& InvoiceReturnDocType) {
    return InvoiceReturnDocType == "VBV";
}

ReturnNoteInvoice ReturnNoteInvoiceOf(const std::string& NoteType) {
    if (NoteType == "SIS") return {"SIK", "IMPBEVSZLA"};
    if (NoteType == "SBS") return {"SBK", "BEVSZLA"};
    return {};
}

std::string VvisszaruEdiRefusal(const std::string& RowType,
                                const std::string& InvoiceReturnDocType) {
    // Only a row of the list's second type is refused: "VBV" against "VBV" gives the message, any
    // other row type an empty string.
    if (RowType != InvoiceReturnDocType) return {};
    return "Erről a bizonylatról (" + InvoiceReturnDocType + ") nem készülhet EDI számla";
}

void MarkReturnNoteInvoiced(core::Td& td, const std::string& NoteType,
                            const std::string& NoteNumber, const std::string& InvoiceType,
                            const std::string& InvoiceNumber) {
    db::Statement mark(td.db1, kVvisszaruMarkNote);
    mark.setParam("qpszamlaszam", InvoiceNumber);
    // For type SIK and number 15 this stores "-> SIK 15".
    mark.setParam("sors", "-> " + InvoiceType + " " + InvoiceNumber);
    mark.setParam("tipus", NoteType);
    mark.setParam("bizonylat", NoteNumber);
    mark.execute();
}

core::SourceConsumption ReturnNoteInvoicing(const std::string& NoteType,
                                            const std::string& NoteNumber) {
    core::SourceConsumption consumption;
    // Captured by value, because the callbacks run after this function's reference parameters may
    // be gone.
    consumption.consume = [=](core::Td& td, const core::StoringDocument& invoice) {
        documents::LockConsumedNotes(td, NoteType, {NoteNumber}, invoice.baseLock);
    };
    consumption.link = [=](core::Td& td, const core::StoringDocument& invoice) {
        MarkReturnNoteInvoiced(td, NoteType, NoteNumber, invoice.type, invoice.number);
    };
    return consumption;
}

}  // namespace zerib::orders
