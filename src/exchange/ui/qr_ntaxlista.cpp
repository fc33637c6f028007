/*
 * Lays out the list of handed-over documents and adds up its totals while it prints. The
 * constructor hangs functions on the bands: the start of a run clears the sums, each detail line
 * adds to them and the summary band prints them. A caller sets the statement with ListWorkTable or
 * ListStatement before each run, and the query is closed when printing ends.
 */
#include "exchange/ui/qr_ntaxlista.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "exchange/ntax.h"
#include "platform/text/floatformat.h"

namespace zerib::exchange {

namespace {

// The final 0 keeps a digit, so a line without a difference shows 0 and not a blank.
constexpr const char* kDifferenceMask = "##0";
constexpr const char* kTotalMask = "###,###,###,###,##0";

}  // namespace

Tqr_ntaxlista::Tqr_ntaxlista(core::Td& td)
    : report::Report("Lista a könyvelésre átadott bizonylatokról"),
      q_lista(td.db1, "q_lista"),
      header(*this, td),
      td_(td) {
    page = report::PageSetup::a4();
    options.printIfEmpty = true;
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.size = 8;
    // This statement is replaced by ListWorkTable or ListStatement before a run.
    q_lista.SQL().Assign({NtaxListPlaceholderSql});
    setDataSource(q_lista);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.frame.bottom = true;
    columns.addLabel("qrl_naplokod", {0, 2, 60, 14}, "Naplótipus");
    columns.addLabel("qrl_bizonylat", {64, 2, 116, 14}, "Bizonylat");
    columns.addLabel("qrl_bruttoft", {184, 2, 110, 14}, "Brutto Ft").align = report::Align::Right;
    columns.addLabel("qrl_ugyfelkod", {344, 2, 70, 14}, "Ügyfél kódja");
    columns.addLabel("qrl_ugyfelnev", {418, 2, 300, 14}, "Ügyfél neve");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_naplokod", {0, 1, 60, 14}, "NAPLOKOD");
    report::DataField& document = detail.addDataField("qrdb_bizonylat", {64, 1, 116, 14}, "TIPUS");
    // One column shows two fields: TIPUS "A" and BIZONYLAT "12" print as "A 12".
    document.onPrint = [this](report::TextElement&, std::string& text) {
        text += " " + q_lista.FieldByName("BIZONYLAT").AsString();
    };
    report::DataField& gross = detail.addDataField("qrdb_bruttoft", {184, 1, 110, 14}, "BRUTTOFT");
    gross.align = report::Align::Right;
    gross.mask = "###,###,###,##0";
    L_kerek = &detail.addLabel("L_kerek", {298, 1, 40, 14}, "");
    L_kerek->align = report::Align::Right;
    detail.addDataField("qrdb_ugyfelkod", {344, 1, 70, 14}, "UGYFELKOD");
    detail.addDataField("qrdb_nev", {418, 1, 300, 14}, "NEV");
    detail.beforePrint = [this](report::Band&, bool&) {
        // Both amounts are rounded before they are subtracted, so the difference is in whole
        // forints: BRUTTOFT 1235 against BRUTTO 1233.60 gives 1235 - 1234 = 1. The sums grow only
        // here, line by line.
        const double printed = core::RoundDecimals(0, q_lista.FieldByName("BRUTTOFT").AsFloat());
        const double difference =
            printed - core::RoundDecimals(0, q_lista.FieldByName("BRUTTO").AsFloat());
        L_kerek->caption = text::formatFloat(kDifferenceMask, difference);
        SumKerek += difference;
        SumBrutto += printed;
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    summary.frame.top = true;
    summary.addLabel("qrl_osszesen", {64, 3, 116, 14}, "Összesen:");
    // The total of the whole forints the lines show, so that it is the sum of the printed
    // figures.
    L_sumbrutto = &summary.addLabel("qre_bruttoft", {184, 3, 110, 14}, "");
    L_sumbrutto->align = report::Align::Right;
    L_sumkerek = &summary.addLabel("L_sumkerek", {298, 3, 40, 14}, "");
    L_sumkerek->align = report::Align::Right;
    summary.beforePrint = [this](report::Band&, bool&) {
        L_sumbrutto->caption = text::formatFloat(kTotalMask, SumBrutto);
        L_sumkerek->caption = text::formatFloat(kDifferenceMask, SumKerek);
    };

    // Without the reset a second run of the same report would start from the totals of the first.
    beforePrint = [this](report::Report&) {
        SumKerek = 0;
        SumBrutto = 0;
        header.BeforePrint(td_.LoginUserName);
    };
    // The list holds the handed-over rows only for the printing.
    afterPrint = [this](report::Report&) { q_lista.Close(); };
}

void Tqr_ntaxlista::ListWorkTable(const std::string& table) {
    ListStatement(NtaxListLines(table));
}

void Tqr_ntaxlista::ListStatement(const std::vector<std::string>& lines) {
    // Closed before the text changes and left closed; the rows of the former statement are gone
    // from here on.
    q_lista.Close();
    q_lista.SQL().Assign(lines);
}

}  // namespace zerib::exchange
