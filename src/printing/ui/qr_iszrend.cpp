/*
 * Lays out and fills the order report. The constructor assigns the SQL and builds the bands once,
 * with handlers that do nothing until a print runs. QuickRepBeforePrint then opens the header, the
 * lines and the supplier of the chosen document and sets what is visible, after which the handlers
 * read the current rows while the bands print. The line query drives the detail band; header,
 * supplier and company fields come through dataset sources of their own. The summary is worked out
 * last from the sum expression over the lines, so it depends on the detail rows having run.
 */
#include "printing/ui/qr_iszrend.h"

#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/iszrend.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Columns: number, code, description, quantity, discount, unit price, total.
constexpr double kCodeQrIszrend = 30, kNameQrIszrend = 150, kQtyQrIszrend = 380, kDiscount = 460,
                 kPriceQrIszrend = 530, kTotal = 624;
// The columns are fitted by hand so that each ends short of the next on the first row: the price
// runs from 530 to 620 and the total, 4 wider, from 624 to 718. Moving one start means checking
// the neighbours' widths in both the heading and the detail band.
constexpr double kPriceWQrIszrend = 90;
constexpr double kRightHalf = 370;
// The comment label starts at 32 and is 14 high, hence 46 for a line with room for it. Without
// comments the band stops where that label would begin.
constexpr double kLineRows = 32, kLineRowsWithComment = 46;

// Both helpers read the row the query stands on at the moment of the call, so handlers that use
// them during the print get the values of the line being printed.
std::string field(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

double number(db::Query& query, const char* name) {
    return query.FieldByName(name).AsFloat();
}

}  // namespace

// headerRows_ and supplierRows_ are bound to the queries by the class's default initialisers, so
// keep the queries declared ahead of them. The line SQL gets order 0 as a start value;
// QuickRepBeforePrint assigns it again with the chosen LineOrder.
Tqriszrend::Tqriszrend(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_forgsorduma(td.db1, "q_forgsorduma"),
      companyRows_(td.q_ceg) {
    title = "List of ordered goods";
    q_forgfej.SQL().Assign(ImportOrderHeaderSql(docKey()));
    q_forgsor.SQL().Assign(ImportOrderLinesSql(docKey(), 0));
    q_ugyfel.SQL().Assign(ImportOrderSupplierSql());
    q_forgsorduma.SQL().Assign(LineCommentSql(docKey()));
    // The lines are the report's main data, which addDataField reads. Header, supplier and company
    // values have to go through addFieldOf with their own source.
    setDataSource(q_forgsor);
    buildHeader();
    buildTitle();
    buildLines();
    buildSummary();
}

void Tqriszrend::buildHeader() {
    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 76);
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(
        header.addSystemData("qrs_title", {220, 0, 300, 20}, report::SystemData::Kind::ReportTitle),
        12, true);
    header.addLabel("qrl_no", {220, 24, 40, 18}, "No:");
    // DocVersion is read when the number prints, not when the band is built, so a version set
    // after construction still counts.
    sized(addFieldOf(header, "qrdb_bizonylat", {262, 24, 250, 18}, "BIZONYLAT", headerRows_), 12)
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = ImportOrderNumberText(text, DocVersion);
    };
    header.addLabel("qrl_date", {220, 44, 40, 16}, "Date:");
    addFieldOf(header, "qrdb_teljkelt", {262, 44, 120, 16}, "TELJKELT", headerRows_);
    header.addSystemData("qrs_oldal", {620, 0, 98, 16}, report::SystemData::Kind::PageNumber)
        .prefix = "Page ";
    header.addLabel("qrl_supplier", {kRightHalf, 60, 200, 16}, "Supplier:");
}

void Tqriszrend::buildTitle() {
    report::Band& band = addBand(report::BandType::Title, "TitleBand1", 152);
    band.addLabel("qrl_costumer", {0, 2, 70, 16}, "Costumer:");
    sized(addFieldOf(band, "qrdb_cegnev", {72, 2, 290, 16}, "NEV", companyRows_), 10, true);
    addFieldOf(band, "qrdb_cegirsz", {0, 20, 50, 16}, "IRSZAM", companyRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(band, "qrdb_cegvaros", {52, 20, 300, 16}, "VAROS", companyRows_);
    addFieldOf(band, "qrdb_cegutca", {0, 38, 360, 16}, "UTCA", companyRows_);
    band.addLabel("qrl_telephone", {0, 56, 70, 16}, "Telephone:");
    addFieldOf(band, "qrdb_telefon", {72, 56, 288, 16}, "TELEFON", companyRows_);
    band.addLabel("qrl_cegfax", {0, 74, 70, 16}, "Fax:");
    addFieldOf(band, "qrdb_cegfax", {72, 74, 288, 16}, "FAX", companyRows_);
    band.addLabel("qrl_email", {0, 92, 70, 16}, "e-mail:");
    addFieldOf(band, "qrdb_email", {72, 92, 288, 16}, "EMAIL", companyRows_);

    // The divider stands at 364, between the company's column, which ends at 362, and the
    // supplier's, which starts at 370.
    band.addShape("qrs_fuggoleges", {kRightHalf - 6, 0, 2, 112}, report::Shape::Kind::VerticalLine);
    sized(addFieldOf(band, "qrdb_ugyfelnev", {kRightHalf, 2, 348, 16}, "UGYFELNEV", headerRows_),
          10, true);
    addFieldOf(band, "qrdb_ugyfelirsz", {kRightHalf, 20, 50, 16}, "UGYFELIRSZ", headerRows_)
        .onPrint = [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(band, "qrdb_ugyfelvaro", {kRightHalf + 52, 20, 296, 16}, "UGYFELVARO", headerRows_);
    addFieldOf(band, "qrdb_ugyfelutca", {kRightHalf, 38, 348, 16}, "UGYFELUTCA", headerRows_);
    addFieldOf(band, "qrdb_ugyfelemail", {kRightHalf, 56, 348, 16}, "EMAIL", supplierRows_);
    auto& faxCaption = band.addLabel("qrl_ugyfelfax", {kRightHalf, 74, 40, 16}, "Fax:");
    addFieldOf(band, "qrdb_ugyfelfax", {kRightHalf + 42, 74, 306, 16}, "FAX", supplierRows_);
    // The caption is hidden when FAX is empty or holds just blanks, so no bare "Fax:" is left on
    // the page. The capture refers to the label itself, not to this local name, so it works after
    // buildTitle returns for as long as the band keeps the label.
    band.beforePrint = [this, &faxCaption](report::Band&, bool&) {
        faxCaption.visible = !text::trim(field(q_ugyfel, "FAX")).empty();
    };
    band.addShape("qrs_vizszintes", {0, 112, kPageWidth, 4}, report::Shape::Kind::HorizontalLine);
    sized(band.addLabel("qrl_orderno", {0, 122, 80, 18}, "Order No:"), 10, true);
    sized(addFieldOf(band, "qrdb_szerzodes", {82, 120, 400, 20}, "SZERZODES", headerRows_), 12,
          true);
}

// A line prints on two rows: the upper one has the price before the discount and its product with
// the quantity, the lower one the price and the value after it. These four elements are gathered
// in prices_ so that QuickRepBeforePrint can hide them together; a new value column has to be
// added there too.
void Tqriszrend::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 9;
    columns.addLabel("qrl_sorszam", {0, 2, 28, 14}, "No.");
    columns.addLabel("qrl_artno", {kCodeQrIszrend, 2, 118, 14}, "Art. no.");
    columns.addLabel("qrl_factorycode", {kCodeQrIszrend, 17, 118, 14}, "Factory code");
    columns.addLabel("qrl_description", {kNameQrIszrend, 2, 228, 14}, "Description");
    rightAligned(columns.addLabel("qrl_quantity", {kQtyQrIszrend, 2, 78, 14}, "Quantity"));
    // The supplier code starts 40 to the left of the quantity but is 40 wider, so both end at 458
    // and line up on the right.
    rightAligned(
        columns.addLabel("qrl_suppliercode", {kQtyQrIszrend - 40, 17, 118, 14}, "Supplier code"));
    rightAligned(columns.addLabel("qrl_rabatfej", {kDiscount, 2, 66, 14}, "Rabat%"));
    rightAligned(
        columns.addLabel("qrl_price", {kPriceQrIszrend, 2, kPriceWQrIszrend, 14}, "Price / piece"));
    rightAligned(
        columns.addLabel("qrl_total", {kTotal, 2, kPriceWQrIszrend + 4, 14}, "Total Price"));
    rightAligned(addFieldOf(columns, "qrdb_devizanem1", {kPriceQrIszrend, 17, kPriceWQrIszrend, 14},
                            "DEVIZANEM", headerRows_));
    rightAligned(addFieldOf(columns, "qrdb_devizanem2", {kTotal, 17, kPriceWQrIszrend + 4, 14},
                            "DEVIZANEM", headerRows_));

    DetailBand1 = &addBand(report::BandType::Detail, "DetailBand1", kLineRows);
    report::Band& detail = *DetailBand1;
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addSystemData("qrs_tetel", {0, 2, 28, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kCodeQrIszrend, 2, 118, 14}, "ARUKOD");
    // Two rows high, so it is 188 wide and stops at 338, short of the supplier code that starts at
    // 340 on the second row. The heading can be 228 wide because the next thing on its own row is
    // the quantity at 380.
    detail.addDataField("qrdb_leiras", {kNameQrIszrend, 2, 188, 28}, "NAME").onPrint =
        [this](report::TextElement&, std::string& text) {
            text = ImportOrderDescription(text, field(q_forgsor, "ARUNEV"),
                                          field(q_forgsor, "ARUNEV2"));
        };
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQtyQrIszrend, 2, 78, 14}, "MENNYISEG"))
        .mask = "#,###,###.##";
    rightAligned(detail.addDataField("qrdb_engedmeny", {kDiscount, 2, 66, 14}, "ENGEDMENY"))
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = ImportOrderDiscountText(number(q_forgsor, "ENGEDMENY"));
    };
    auto& price = rightAligned(
        detail.addDataField("qrdb_inputar", {kPriceQrIszrend, 2, kPriceWQrIszrend, 14}, "INPUTAR"));
    price.mask = kImportOrderPriceMask;
    // This is the value before the discount: INPUTAR 10 and MENNYISEG 4 give 40, whatever
    // ENGEDMENY holds.
    auto& value = rightAligned(detail.addExpression(
        "qre_ertek", {kTotal, 2, kPriceWQrIszrend + 4, 14}, "INPUTAR * MENNYISEG"));
    value.mask = kImportOrderPriceMask;
    detail.addDataField("qrdb_gyarikod", {kCodeQrIszrend, 17, 118, 14}, "GYARIKOD");
    rightAligned(detail.addDataField("qrdb_szkod", {kQtyQrIszrend - 40, 17, 118, 14}, "SZKOD"));
    // The net price is worked out from the line's price and discount while it prints. The line
    // value below multiplies the unformatted net price by the quantity, so the rounding done by
    // the mask doesn't enter it.
    auto& netPrice = rightAligned(
        detail.addLabel("qrl_nettoar", {kPriceQrIszrend, 17, kPriceWQrIszrend, 14}, ""));
    netPrice.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(
            kImportOrderPriceMask,
            ImportOrderNetPrice(number(q_forgsor, "INPUTAR"), number(q_forgsor, "ENGEDMENY")));
    };
    auto& lineTotal =
        rightAligned(detail.addLabel("qrl_sorertek", {kTotal, 17, kPriceWQrIszrend + 4, 14}, ""));
    lineTotal.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(
            kImportOrderPriceMask,
            ImportOrderNetPrice(number(q_forgsor, "INPUTAR"), number(q_forgsor, "ENGEDMENY")) *
                number(q_forgsor, "MENNYISEG"));
    };
    qrl_komment =
        &detail.addLabel("qrl_komment", {kNameQrIszrend, 32, kPageWidth - kNameQrIszrend, 14}, "");
    // The comment is fetched before the elements of the band print, so the label already holds
    // this line's text. With comments off, no extra query runs per line.
    detail.beforePrint = [this](report::Band&, bool&) {
        if (ShowLineComments) readLineComment();
    };
    prices_ = {&price, &value, &netPrice, &lineTotal};
}

void Tqriszrend::buildSummary() {
    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 116);
    summary.frame.top = true;
    // One row: caption, percent, currency and amount.
    const auto row = [this, &summary](const std::string& name, double y, const char* caption) {
        auto& label =
            summary.addLabel("qrl_" + name + "cim", {kNameQrIszrend, y, 150, 16}, caption);
        // Runs from 400 to 526 and so shares its right edge with the Rabat% column of the lines.
        auto& percent = rightAligned(
            summary.addLabel("qrl_" + name + "szaz", {kDiscount - 60, y, 126, 16}, ""));
        auto& currency = addFieldOf(summary, "qrdb_" + name + "deviza",
                                    {kPriceQrIszrend + 4, y, 40, 16}, "DEVIZANEM", headerRows_);
        auto& amount = rightAligned(
            summary.addLabel("qrl_" + name, {kTotal, y, kPriceWQrIszrend + 4, 16}, ""));
        // The order is a contract with fillSummary, which writes the percent at index 1 and the
        // amount at index 3 through casts to Label. The currency at index 2 is a data field, so
        // shifting the elements would make those casts wrong.
        return std::vector<report::Element*>{&label, &percent, &currency, &amount};
    };
    sized(summary.addLabel("qrl_totalvalue", {kNameQrIszrend, 4, 150, 16}, "Total value"), 10,
          true);
    // Adds up the lines after their own discount: 4 pieces at 10 with 5 percent off count as 10 *
    // 95 / 100 * 4 = 38. The expression is kept in a member because fillSummary takes its value as
    // the base for the rabat, the sconto and the final amount.
    qre_sumertek_ =
        &rightAligned(summary.addExpression("qre_sumertek", {kTotal, 4, kPriceWQrIszrend + 4, 16},
                                            "Sum(INPUTAR * (100 - ENGEDMENY) / 100 * MENNYISEG)"));
    qre_sumertek_->mask = "##,###,##0.000";
    addFieldOf(summary, "qrdb_sumdeviza", {kPriceQrIszrend + 4, 4, 40, 16}, "DEVIZANEM",
               headerRows_);
    rabatRow_ = row("rabat", 22, "Rabat:");
    scontoRow_ = row("sconto", 40, "Sconto:");
    sized(summary.addLabel("qrl_totalamount", {kNameQrIszrend, 58, 150, 16}, "Total amount:"), 10,
          true);
    addFieldOf(summary, "qrdb_fizdeviza", {kPriceQrIszrend + 4, 58, 40, 16}, "DEVIZANEM",
               headerRows_);
    qrl_fizetendo_ = &sized(
        rightAligned(summary.addLabel("qrl_fizetendo", {kTotal, 58, kPriceWQrIszrend + 4, 16}, "")),
        10, true);
    addFieldOf(summary, "qrdb_komment", {0, 78, kPageWidth, 16}, "KOMMENT", headerRows_);
    // The end text is the lowest element of the band, so it can grow with its number of lines
    // without running into another.
    QRMemo1 = &summary.addMemo("QRMemo1", {0, 98, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;
    // The rows are filled just before the band prints, when the lines have been summed; while the
    // layout is built there is no total to work from.
    summary.beforePrint = [this](report::Band&, bool&) { fillSummary(); };

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

// Opens the comment query by the document key plus the current line's TETELSOR, copies the text
// into the label and closes the query, ready for the next line. A line without a comment row sets
// an empty caption; otherwise the comment of an earlier line would print again.
void Tqriszrend::readLineComment() {
    openByDocKey(q_forgsorduma, {"tetelsor"}, {q_forgsor.FieldByName("TETELSOR").AsInteger()});
    qrl_komment->caption = q_forgsorduma.IsEmpty() ? "" : field(q_forgsorduma, "KOMMENT");
    q_forgsorduma.Close();
}

void Tqriszrend::fillSummary() {
    const ImportOrderSummary s =
        ImportOrderSummaryOf(qre_sumertek_->value().asNumber(), number(q_forgfej, "ENGEDSZAZ2"),
                             number(q_forgfej, "SCONTO"));
    const auto show = [this](const std::vector<report::Element*>& row, bool shown,
                             const std::string& percent, const std::string& amount) {
        for (report::Element* element : row) element->visible = shown;
        static_cast<report::Label*>(row[1])->caption = percent;
        static_cast<report::Label*>(row[3])->caption = amount;
        // Must follow the loop, which has just set the whole row: with prices switched off the
        // amount is hidden again while the percent stays.
        row[3]->visible = shown && ShowPrices;
    };
    show(rabatRow_, s.rabatShown, s.rabatPercent, s.rabat);
    show(scontoRow_, s.scontoShown, s.scontoPercent, s.sconto);
    qrl_fizetendo_->caption = s.amount;
}

// Prepares one print. The header has to be opened before the supplier, whose key is the header's
// UGYFELKOD. Visibility and band height are set both ways, so a report printed again with other
// options doesn't keep the old look.
void Tqriszrend::QuickRepBeforePrint() {
    // Has to come first, as the band height, the comment label and the query run for each line
    // depend on this option.
    if (!td.HasLineComments) ShowLineComments = false;
    core::Td::ReopenQuery(td.q_ceg);
    // The query is closed before its SQL is replaced, then opened with the order chosen for this
    // print.
    q_forgsor.Close();
    q_forgsor.SQL().Assign(ImportOrderLinesSql(docKey(), LineOrder));
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {field(q_forgfej, "UGYFELKOD")});
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio));

    qrl_komment->visible = ShowLineComments;
    qrl_komment->caption.clear();
    DetailBand1->height = ShowLineComments ? kLineRowsWithComment : kLineRows;
    for (report::Element* element : prices_) element->visible = ShowPrices;
    // The sum and the final amount are not in prices_, so they are switched here. The rabat and
    // sconto amounts follow in fillSummary.
    qre_sumertek_->visible = qrl_fizetendo_->visible = ShowPrices;

    QRMemo1->clear();
    core::LoadDocTypeEndText(td, DocTypeCode, QRMemo1->lines, true);
}

// The comment query is not listed because readLineComment closes it after each line. The company
// query belongs to td, and other reports read it too.
void Tqriszrend::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_ugyfel.Close();
}

}  // namespace zerib::printing
