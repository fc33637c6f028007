/*
 * Builds and prints a stock change document from its header row, its lines and its document type
 * row. The constructor assigns the SQL and lays out the bands once; QuickRepBeforePrint then opens
 * the queries for the current document and clears the running total. Each detail line adds its
 * value to PrintedTotal_ as it prints, and the summary prints the sum, so the total is right only
 * after the lines have printed.
 */
#include "printing/ui/qr_egyeb.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "printing/stockmovements.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

Tqregyeb::Tqregyeb(core::Td& td_)
    : DocumentLayout(td_, ClassName, {}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      companyRows_(td.q_ceg) {
    q_forgfej.SQL().Assign(EgyebHeaderSql());
    q_forgsor.SQL().Assign(EgyebLinesSql());
    q_sz_biztip.SQL().Assign(DocTypeRowSql());
    // The lines drive the detail band, while the header and company fields read through their own
    // sources.
    setDataSource(q_forgsor);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 132);
    header_ = addStockHeader(td, header, headerRows_, companyRows_, 12);
    rightAligned(addFieldOf(header, "qrdb_sconto", {0, 112, 150, 16}, "SCONTO", headerRows_));
    addFieldOf(header, "qrdb_szallevsz", {160, 112, 200, 16}, "SZALLEVSZ", headerRows_);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.top = columns.frame.bottom = true;
    columns.addLabel("qrl_no", {0, 3, 28, 16}, "No.");
    columns.addLabel("qrl_arukod", {30, 3, 95, 16}, "Árukód");
    columns.addLabel("qrl_megnevezes", {130, 3, 245, 16}, "Megnevezés");
    columns.addLabel("qrl_raktar", {380, 3, 45, 16}, "Raktár");
    rightAligned(columns.addLabel("qrl_mennyiseg", {430, 3, 62, 16}, "Mennyiség"));
    rightAligned(columns.addLabel("qrl_nettoar", {530, 3, 85, 16}, "Nettó ár"));
    rightAligned(columns.addLabel("qrl_nettoertek", {620, 3, 98, 16}, "Nettó érték"));

    // Each line takes two rows: the second starts at 16 and is 14 high, ending at 30 within the
    // band's 32.
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addDataField("qrdb_arukod", {30, 2, 95, 14}, "ARUKOD");
    detail.addDataField("qrdb_nev", {130, 2, 245, 14}, "NEV");
    detail.addDataField("qrdb_raktar", {380, 2, 45, 14}, "RAKTAR");
    rightAligned(detail.addDataField("qrdb_mennyiseg", {430, 2, 62, 14}, "MENNYISEG"));
    detail.addDataField("qrdb_m_egyseg", {495, 2, 34, 14}, "M_EGYSEG");
    rightAligned(detail.addDataField("qrdb_nettoar", {530, 2, 85, 14}, "NETTOAR")).mask =
        "##,###,##0.00";
    auto& value =
        rightAligned(detail.addExpression("qre_ertek", {620, 2, 98, 14}, "MENNYISEG * NETTOAR"));
    value.mask = "##,###,###.00";
    // The total adds the values as they print.
    value.onPrint = [this](report::TextElement&, std::string& text) {
        // Adds the masked text, not the raw product: three lines worth 10.004 print as 10.00 and
        // total 30.00, where the raw sum 30.012 would print as 30.01 and not match the column.
        PrintedTotal_ += core::ParseNumber(text);
    };
    detail.addSystemData("qrs_sorszam", {30, 16, 40, 14}, report::SystemData::Kind::DetailNumber)
        .font()
        .italic = true;
    detail.addDataField("qrdb_nev2", {130, 16, 245, 14}, "NEV2");
    detail.addDataField("qrdb_rakfohely", {380, 16, 40, 14}, "RAKFOHELY");
    detail.addDataField("qrdb_rakhely", {420, 16, 110, 14}, "RAKHELY");

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.frame.top = true;
    summary.addLabel("qrl_osszesen", {380, 4, 200, 16}, "Nettó áruérték összesen");
    // The caption stays empty and the text is made on printing, because the sum is not known until
    // the lines are out.
    rightAligned(summary.addLabel("qre_osszesen", {590, 4, 128, 16}, "")).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = text::formatFloat("##,###,##0.00", PrintedTotal_);
        };

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "egyeb, qr_egyeb");
}

void Tqregyeb::QuickRepBeforePrint() {
    // Without this a second run of the same layout, such as a print after a preview, would start
    // from the previous total.
    PrintedTotal_ = 0;
    // The company row in force today, read afresh.
    core::Td::ReopenQuery(td.q_ceg);
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});

    // From here on the rows just opened are read: the type's NEV becomes the title and the
    // header's STORNOJEL decides the storno mark.
    loadLogo(*header_.i_logo, FixedHeightLogoSize(td.LogoAspectRatio));
    title = q_sz_biztip.FieldByName("NEV").AsString();
    header_.showStorno(ShowsStorno(q_forgfej.FieldByName("STORNOJEL").AsString()));
}

// Closes the layout's own three queries; td.q_ceg belongs to td, so it is left as it is.
void Tqregyeb::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_sz_biztip.Close();
}

}  // namespace zerib::printing
