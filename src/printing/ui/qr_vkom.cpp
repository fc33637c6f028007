/*
 * Prints a picking list for one version of a document: customer and document data at the top of
 * each page, the article lines with room for a corrected quantity, and the totals at the end. The
 * constructor builds the bands and their handlers; QuickRepBeforePrint then assigns the SQL, opens
 * the queries and applies the prices choice. During the print the detail handler adds up
 * WeightTotal and the summary handler writes it out, so the weight has to be zeroed before the
 * first line. A finished print that is no preview raises the version's print counter.
 */
#include "printing/ui/qr_vkom.h"

#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/ui/layoutparts.h"
#include "printing/vkom.h"

namespace zerib::printing {

namespace {

// Detail columns: number, code, supplier code, name, warehouse, quantity, corrected quantity.
constexpr double kCodeQrVkom = 34, kSupplier = 140, kNameQrVkom = 230, kStore = 440,
                 kQtyQrVkom = 490, kFix = 620;

// The price caption stands in a second row that begins at 20, so a height of 20 keeps just the
// first row and 40 holds both.
constexpr double kColumnsWithPrices = 40, kColumnsWithoutPrices = 20;

}  // namespace

// The queries get no SQL here; that waits for QuickRepBeforePrint. The handlers set below read the
// queries only while printing, when they are open.
Tqrvkom::Tqrvkom(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor") {
    // Nothing is printed yet: the opener gives the title and the prices choice.
    title.clear();
    ShowPrices = false;
    setDataSource(q_forgsor);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 112);
    header.addLabel("qrl_megrendelo", {0, 0, 200, 16}, "Megrendelő adatai:").font().underline =
        true;
    sized(addFieldOf(header, "qrdb_ugyfelkod", {0, 18, 80, 16}, "UGYFELKOD", headerRows_), 10,
          true);
    sized(addFieldOf(header, "qrdb_ugyfelnev", {84, 18, 300, 16}, "UGYFELNEV", headerRows_), 10,
          true);
    addFieldOf(header, "qrdb_ugyfelirsz", {0, 36, 60, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text += ","; };
    addFieldOf(header, "qrdb_ugyfelvaro", {64, 36, 320, 16}, "UGYFELVARO", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += "," + q_forgfej.FieldByName("UGYFELUTCA").AsString();
        };
    sized(
        header.addSystemData("qrs_title", {400, 0, 318, 20}, report::SystemData::Kind::ReportTitle),
        12, true);
    sized(addFieldOf(header, "qrdb_nyomtpeld", {400, 22, 40, 16}, "NYOMTPELD", headerRows_), 10,
          true)
        .align = report::Align::Right;
    sized(header.addLabel("qrl_nyomtatas", {442, 22, 100, 16}, ". nyomtatás"), 10, true);
    header.addLabel("qrl_bizonylat", {400, 40, 110, 18}, "Bizonylat száma:");
    // The printed number is made from the document number and the VERZIO of the header row, so the
    // paper tells which version it was printed from.
    sized(addFieldOf(header, "qrdb_bizonylat", {512, 40, 206, 18}, "BIZONYLAT", headerRows_), 12)
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = VersionedDocNumberText(text, q_forgfej.FieldByName("VERZIO").AsInteger());
    };
    header.addLabel("qrl_juzer", {400, 60, 110, 16}, "Készítette:");
    addFieldOf(header, "qrdb_juzer", {512, 60, 206, 16}, "JUZER", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
    header.addLabel("qrl_lista", {400, 76, 110, 16}, "Lista készült:");
    header.addSystemData("qrs_datum", {512, 76, 206, 16}, report::SystemData::Kind::DateTime);
    header.addLabel("qrl_lapszam", {400, 92, 110, 16}, "Lapszám:");
    header.addSystemData("qrs_lapszam", {512, 92, 60, 16}, report::SystemData::Kind::PageNumber);
    qrl_szallitani = &header.addLabel("qrl_szallitani", {0, 56, 80, 16}, "Szállítani:");
    qrdb_szallitani =
        &addFieldOf(header, "qrdb_szallitani", {84, 56, 200, 16}, "SZALLITANI", headerRows_);

    ChildBand1 = &header.addChild("ChildBand1", 20);
    m_komment = &sized(ChildBand1->addMemo("m_komment", {0, 2, kPageWidth, 16}), 10, true);
    m_komment->stretch = m_komment->wordWrap = true;
    // The band hangs under the page header, which comes on every page. The handler lets it through
    // on page 1 alone, and only when the memo has lines, so the comment appears once and an empty
    // one takes no space.
    ChildBand1->beforePrint = [this](report::Band&, bool& printBand) {
        printBand = pageNumber() == 1 && !m_komment->lines.empty();
    };

    // Kept in a member because its height is changed before each print.
    ColumnHeaderBand1 =
        &addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", kColumnsWithPrices);
    report::Band& columns = *ColumnHeaderBand1;
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 9;
    columns.addLabel("qrl_no", {0, 2, 30, 16}, "No.");
    columns.addLabel("qrl_arukod", {kCodeQrVkom, 2, 100, 16}, "Árukód");
    columns.addLabel("qrl_szkod", {kSupplier, 2, 86, 16}, "Szállítói kód");
    columns.addLabel("qrl_megnevezes", {kNameQrVkom, 2, 200, 16}, "Megnevezés");
    columns.addLabel("qrl_raktar", {kStore, 2, 46, 16}, "Raktár");
    sized(rightAligned(columns.addLabel("qrl_mennyiseg", {kQtyQrVkom, 2, 120, 16}, "Mennyiség")), 9,
          true);
    columns.addLabel("qrl_javmenny", {kFix, 2, 98, 16}, "Jav. menny.");
    qrl_afasar =
        &rightAligned(columns.addLabel("qrl_afasar", {kQtyQrVkom, 20, 120, 16}, "ÁFÁs ár"));

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 40);
    detail.font().size = 9;
    detail.frame.bottom = true;
    detail.addSystemData("qrs_sorszam", {0, 2, 30, 16}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_tetelsor", {0, 20, 30, 16}, "TETELSOR").font().italic = true;
    sized(detail.addDataField("qrdb_arukod", {kCodeQrVkom, 2, 100, 16}, "ARUKOD"), 10, true);
    detail.addDataField("qrdb_gyarikod", {kCodeQrVkom, 20, 100, 16}, "GYARIKOD");
    detail.addDataField("qrdb_szkod", {kSupplier, 20, 86, 16}, "SZKOD");
    detail.addDataField("qrdb_arunev", {kNameQrVkom, 2, 206, 16}, "ARUNEV");
    detail.addDataField("qrdb_arunev2", {kNameQrVkom, 20, 206, 16}, "ARUNEV2");
    detail.addDataField("qrdb_raktar", {kStore, 20, 46, 16}, "RAKTAR");
    sized(rightAligned(detail.addDataField("qrdb_mennyiseg", {kQtyQrVkom, 0, 80, 18}, "MENNYISEG")),
          12, true);
    detail.addDataField("qrdb_m_egyseg", {kQtyQrVkom + 84, 2, 36, 16}, "M_EGYSEG");
    // The gross unit price: 200 net with a VAT factor of 0.25 prints as 250. It is hidden with its
    // caption and the "Ft" label when prices are not wanted.
    qre_bruttoar = &rightAligned(detail.addExpression("qre_bruttoar", {kQtyQrVkom, 20, 100, 16},
                                                      "NETTOAR * (1 + AFASZORZO)"));
    qre_bruttoar->mask = "###,###,###";
    qrl_ft = &detail.addLabel("qrl_ft", {kQtyQrVkom + 102, 20, 20, 16}, "Ft");
    // The dots under the "Jav. menny." caption leave a place to write in the corrected quantity.
    detail.addLabel("qrl_pontok", {kFix, 20, 98, 16}, ".............");
    // Runs for each line as it is about to print and adds quantity times unit weight: 3 pieces of
    // 2.5 add 7.5.
    detail.beforePrint = [this](report::Band&, bool&) {
        WeightTotal +=
            q_forgsor.FieldByName("MENNYISEG").AsFloat() * q_forgsor.FieldByName("BSULY").AsFloat();
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 60);
    qrl_bruttoertek =
        &summary.addLabel("qrl_bruttoertek", {0, 2, 200, 16}, "Áru bruttó érték összesen:");
    // The gross total is the BRUTTO of the header row, not a sum of the printed lines.
    qrdb_brutto =
        &rightAligned(addFieldOf(summary, "qrdb_brutto", {204, 2, 100, 16}, "BRUTTO", headerRows_));
    qrdb_brutto->mask = "###,###,###";
    qrl_suly = &summary.addLabel("qrl_suly", {0, 20, 200, 16}, "Bruttó súly összesen (kg):");
    qrl_sulyertek = &rightAligned(summary.addLabel("qrl_sulyertek", {204, 20, 100, 16}, ""));
    // The report adds up the volume itself through Sum, unlike the weight, which the detail
    // handler gathers.
    auto& volume = rightAligned(
        summary.addExpression("qre_terfogat", {400, 2, 120, 16}, "Sum(MENNYISEG * TERFOGAT)"));
    volume.mask = "#,###.###";
    volume.onPrint = [](report::TextElement&, std::string& text) { text += " m3"; };
    sized(
        summary.addLabel("qrl_utolso", {0, 40, kPageWidth, 16}, "*** EZ A LISTA UTOLSÓ OLDALA ***"),
        10, true)
        .align = report::Align::Center;
    // The weight is complete only after the last line, so its caption is written here and not
    // before the print. A total of exactly 0 hides both the caption and the figure.
    summary.beforePrint = [this](report::Band&, bool&) {
        qrl_suly->visible = qrl_sulyertek->visible = WeightTotal != 0;
        qrl_sulyertek->caption = text::formatFloat("### ##0.##", WeightTotal);
    };

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "qr_vrkom");
}

void Tqrvkom::QuickRepBeforePrint() {
    // The SQL is built from the document key on each run and has to be in place before the queries
    // are opened, so one layout can print another document or version later.
    q_forgfej.SQL().Assign(PickingHeaderSql(docKey()));
    q_forgsor.SQL().Assign(PickingLinesSql(docKey()));
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);

    // A delivery date of blanks only counts as none, and then the caption goes with it.
    const bool deliveryDate = !text::trim(q_forgfej.FieldByName("SZALLITANI").AsString()).empty();
    qrl_szallitani->visible = qrdb_szallitani->visible = deliveryDate;

    m_komment->clear();
    // Three header fields make up the comment; when they yield no lines, the handler of ChildBand1
    // skips the band.
    m_komment->lines = PickingCommentLines(q_forgfej.FieldByName("KOMMENT").AsString(),
                                           q_forgfej.FieldByName("VEGKOMMENT").AsString(),
                                           q_forgfej.FieldByName("EREDET").AsString());

    // The list's type is spelled out because the pointers are of different element types, from
    // which the compiler could not deduce a common one.
    for (report::Element* priced : std::initializer_list<report::Element*>{
             qrl_afasar, qrl_ft, qre_bruttoar, qrl_bruttoertek, qrdb_brutto})
        priced->visible = ShowPrices;
    // Set in both cases, so a run with prices after one without them gets its second caption row
    // back.
    ColumnHeaderBand1->height = ShowPrices ? kColumnsWithPrices : kColumnsWithoutPrices;

    // Without this a second run would go on from the first: a list of 12 kg would show 24.
    WeightTotal = 0;
}

// A preview leaves the counter as it is. The base class handler is called in either case.
void Tqrvkom::QuickRepAfterPrint() {
    if (!IsPreview) RaiseVersionPrintCounter(td, DocTypeCode, DocNumber, DocVersion);
    DocumentLayout::QuickRepAfterPrint();
}

void Tqrvkom::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
}

}  // namespace zerib::printing
