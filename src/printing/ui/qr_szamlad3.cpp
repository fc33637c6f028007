/*
 * Adds two labels for the cancelled invoice's number to the shared currency body and fills its
 * hooks for titles, remarks and copy marks. The body calls them on every run after opening the
 * header and the parties, so they set visibility and captions afresh each time.
 */
#include "printing/ui/qr_szamlad3.h"

#include "core/dat.h"
#include "printing/szamla3.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

Tqrszamlad3::Tqrszamlad3(core::Td& td_) : CurrencyInvoiceBody(td_, ClassName) {
    // The caption ends just before the number, which keeps to its own box.
    qrl_stornozott = &rightAligned(
        PageHeaderBand1->addLabel("qrl_stornozott", {504, 36, 128, 16}, "Stornózott számla:"));
    qrl_stornozottszam =
        &fitted(PageHeaderBand1->addLabel("qrl_stornozottszam", {636, 36, 82, 16}, ""));
}

void Tqrszamlad3::setUpTitles() {
    const bool storno = header("STORNOJEL") == "S";
    const bool correction = header("HELYESBITO") == "H";
    setTitles(InvoiceTitles3Of(DocTypeCode, header("MEGJELENES"), correction, storno));

    const bool cancelled = ShowsCancelledInvoice(correction, storno);
    qrl_stornozottszam->caption.clear();
    if (cancelled) {
        // The query belongs to the shared td object, so it is opened for this one lookup by type
        // and number and closed straight after.
        core::Td::OpenQueryParams(td.q_forgfejeredeti, {"tipus", "stornobiz"}, false,
                                  {DocTypeCode, DocNumber});
        // With no row found the number stays empty, though the caption still shows.
        if (!td.q_forgfejeredeti.IsEmpty())
            qrl_stornozottszam->caption = td.q_forgfejeredeti.FieldByName("SZAMLASZAM").AsString();
        td.q_forgfejeredeti.Close();
    }
    qrl_stornozott->visible = qrl_stornozottszam->visible = cancelled;
}

std::vector<std::string> Tqrszamlad3::remarkLines(const InvoiceNotes& notes) {
    std::string name;
    // The buyer query may be closed or without a row; the note lines then get an empty name
    // instead of a field read.
    if (q_ugyfel.Active() && !q_ugyfel.IsEmpty()) name = q_ugyfel.FieldByName("SZNEV").AsString();
    return CurrencyNoteLines3(name, notes);
}

void Tqrszamlad3::setUpCopies() {
    // Hides the elements whatever the print count is, so their captions needn't be set.
    show({page_.qrl_masolat, page_.qrl_peldany, page_.qrdb_nyomtpeld, page_.qrl_per,
          page_.qrl_printpld, qrl_sumpld},
         false);
}

}  // namespace zerib::printing
