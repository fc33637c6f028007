/*
 * Prints a stock movement together with the article of its paired movement. The constructor sets
 * the queries' SQL and places the bands once, with the style deciding captions, numbering and the
 * second pair text. Before each print the queries are opened for the current document; the
 * document type's row names the paired type, under which the paired line is looked up by the same
 * document number. The header texts are then filled from that line, while the detail band runs
 * over the document's own lines.
 */
#include "printing/ui/pairedmovement.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

PairedMovementLayout::PairedMovementLayout(core::Td& td_, std::string className, Style style)
    : DocumentLayout(td_, std::move(className), {}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_forgsorpar(td.db1, "q_forgsorpar"),
      style_(std::move(style)),
      companyRows_(td.q_ceg) {
    // The SQL texts stay fixed for the life of the layout; only the parameters change from print
    // to print.
    q_forgfej.SQL().Assign(EgyebHeaderSql());
    q_forgsor.SQL().Assign(EgyebLinesSql());
    q_sz_biztip.SQL().Assign(DocTypeRowSql());
    q_forgsorpar.SQL().Assign(PairedLinesSql());
    // The detail band prints once for each row of this dataset.
    setDataSource(q_forgsor);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 172);
    header_ = addStockHeader(td, header, headerRows_, companyRows_, 10);
    header.addLabel("qrl_parcim", {0, 124, 200, 16}, style_.caption);
    // Both pair texts start empty and are filled before printing. With the caption they take three
    // rows of 16 from 124, which ends exactly at the band's height of 172.
    qrl_par1 = &header.addLabel("qrl_par1", {0, 140, kPageWidth, 16}, "");
    qrl_par2 = &header.addLabel("qrl_par2", {0, 156, kPageWidth, 16}, "");

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.top = columns.frame.bottom = true;
    if (style_.numberColumn) columns.addLabel("qrl_no", {0, 3, 28, 16}, "No.");
    columns.addLabel("qrl_arukod", {30, 3, 95, 16}, "Árukód");
    columns.addLabel("qrl_megnevezes", {130, 3, 300, 16}, "Megnevezés");
    columns.addLabel("qrl_raktar", {440, 3, 50, 16}, "Raktár");
    rightAligned(columns.addLabel("qrl_mennyiseg", {495, 3, 80, 16}, "Mennyiség"));
    rightAligned(columns.addLabel("qrl_nettoar", {620, 3, 98, 16}, "Nettó ár"));

    // Holds two text rows of 14, at 2 and 16, so the second part of the name fits under the first.
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    // The running number stands either in the first row at the left edge, or in italics under the
    // article code.
    auto& number = detail.addSystemData(
        "qrs_sorszam",
        style_.numberInFirstRow ? report::Box{0, 2, 28, 14} : report::Box{30, 16, 40, 14},
        report::SystemData::Kind::DetailNumber);
    number.font().italic = !style_.numberInFirstRow;
    detail.addDataField("qrdb_arukod", {30, 2, 95, 14}, "ARUKOD");
    detail.addDataField("qrdb_nev", {130, 2, 300, 14}, "NEV");
    detail.addDataField("qrdb_nev2", {130, 16, 300, 14}, "NEV2");
    detail.addDataField("qrdb_raktar", {440, 2, 50, 14}, "RAKTAR");
    rightAligned(detail.addDataField("qrdb_mennyiseg", {495, 2, 80, 14}, "MENNYISEG"));
    detail.addDataField("qrdb_m_egyseg", {580, 2, 38, 14}, "M_EGYSEG");
    rightAligned(detail.addDataField("qrdb_nettoar", {620, 2, 98, 14}, "NETTOAR")).mask =
        "##,###,###.##";

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.frame.top = true;
    summary.addLabel("qrl_osszesen", {380, 4, 200, 16}, "Nettó áruérték összesen");
    // Adds up quantity times net price over the lines: 3 at 100 and 2 at 50 give 400. The box ends
    // at 718, in line with the price column above.
    rightAligned(
        summary.addExpression("qre_osszesen", {590, 4, 128, 16}, "Sum(MENNYISEG * NETTOAR)"))
        .mask = "##,###,###";

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, style_.footer);
}

void PairedMovementLayout::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    // The type row has to be open before the paired lines, because its KODPARJA value is their
    // type parameter.
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    // Trimmed so that padding around the code does not get into the query parameter.
    const std::string pairType = text::trim(q_sz_biztip.FieldByName("KODPARJA").AsString());
    core::Td::OpenQueryParams(q_forgsorpar, {"tipus", "bizonylat"}, false, {pairType, DocNumber});

    loadLogo(*header_.i_logo, FixedHeightLogoSize(td.LogoAspectRatio));
    title = q_sz_biztip.FieldByName("NEV").AsString();
    header_.showStorno(ShowsStorno(q_forgfej.FieldByName("STORNOJEL").AsString()));

    // The captions keep their text between prints, so they are cleared before the early return;
    // otherwise a document without a pair would show the previous one's article.
    qrl_par1->caption.clear();
    qrl_par2->caption.clear();
    if (q_forgsorpar.IsEmpty()) return;
    // Only the first paired row is read, even if the query finds more.
    const PairedLine line{q_forgsorpar.FieldByName("RAKTAR").AsString(),
                          q_forgsorpar.FieldByName("ARUKOD").AsString(),
                          q_forgsorpar.FieldByName("ARUNEV").AsString(),
                          q_forgsorpar.FieldByName("ARUNEV2").AsString(),
                          q_forgsorpar.FieldByName("MENNYISEG").AsFloat(),
                          q_forgsorpar.FieldByName("NETTOAR").AsFloat(),
                          q_forgsorpar.FieldByName("NETTO").AsFloat()};
    qrl_par1->caption = PairedArticleText(line);
    qrl_par2->caption = style_.text(line);
}

// Closes the four queries opened for the print; their SQL stays, so the next print can open them
// again.
void PairedMovementLayout::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_forgsorpar.Close();
    q_sz_biztip.Close();
}

}  // namespace zerib::printing
