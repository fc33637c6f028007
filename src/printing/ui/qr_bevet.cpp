/*
 * Prints a goods receipt in forints, line by line, with totals made of the rounded figures on the
 * paper. The constructor only sets the query texts and builds the bands; QuickRepBeforePrint then
 * opens the queries for the document asked for, fills the captions and decides what is visible.
 * While the lines print, the net cell works out the line's figures in Values, the VAT and gross
 * cells read them, and the group footer prints the totals gathered there. Values is thus shared by
 * the handlers and depends on the order in which the cells print.
 */
#include "printing/ui/qr_bevet.h"

#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Detail columns: number, code, name, quantity, list price, net price, VAT rate, gross.
constexpr double kCodeQrBevet = 26, kNameQrBevet = 118, kQtyQrBevet = 290, kList = 372, kNet = 444,
                 kVat = 526, kGross = 588;
// A column ends 2 before the next one starts: the code at 26 + 90 = 116 before the name at 118,
// the VAT at 526 + 60 = 586 before the gross at 588. The last ends at 718. Widening one means
// moving those to its right.
constexpr double kCodeWQrBevet = 90, kNameWQrBevet = 170, kQtyWQrBevet = 80, kListW = 70,
                 kNetW = 80, kVatW = 60, kGrossW = 130;

// Reads the row the query stands on, so the query must be open; in a line handler that is the line
// being printed.
std::string field(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

// Also used for whole-number settings such as KEREKNETTO, which the caller casts to int.
double number(db::Query& query, const char* name) {
    return query.FieldByName(name).AsFloat();
}

}  // namespace

// Nothing is opened here. The header and payment sources are bound to this object's own queries,
// which the class declares before them so that they exist first; the company source reads the
// q_ceg of td, which this class does not open.
Tqrbevet::Tqrbevet(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgveg(td.db1, "q_forgveg"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_fizmod(td.db1, "q_fizmod"),
      companyRows_(td.q_ceg) {
    q_forgfej.SQL().Assign(ReceiptHeaderSql(docKey()));
    q_forgsor.SQL().Assign(ReceiptLinesSql(docKey()));
    q_forgveg.SQL().Assign(ReceiptEndValueItemsSql(docKey()));
    q_sz_biztip.SQL().Assign(ReceiptDocTypeSql());
    q_fizmod.SQL().Assign(PaymentMethodSql());
    // The lines drive the report: the detail band prints once for a row of q_forgsor, while header
    // fields are tied to their own sources.
    setDataSource(q_forgsor);

    Header = addReceiptPageHeader(td, addBand(report::BandType::PageHeader, "PageHeaderBand1", 102),
                                  headerRows_, companyRows_);
    buildTitle(addBand(report::BandType::Title, "TitleBand1", 112));
    buildLines();
    buildTotals();
}

// Elements whose text or visibility depends on the document are kept in members or lists, since
// their values are known only in QuickRepBeforePrint.
void Tqrbevet::buildTitle(report::Band& band) {
    band.addLabel("qrl_szallito", {0, 2, 80, 16}, "Szállító:").font().underline = true;
    sized(addFieldOf(band, "qrdb_ugyfelnev", {82, 2, 350, 16}, "UGYFELNEV", headerRows_), 10, true);
    qrl_ugyfelcim = &band.addLabel("qrl_ugyfelcim", {82, 20, 350, 16}, "");
    band.addLabel("qrl_szallevsz", {0, 38, 130, 16}, "Szállítólevél száma:");
    sized(addFieldOf(band, "qrdb_szallevsz", {132, 38, 300, 16}, "SZALLEVSZ", headerRows_), 10,
          true);
    // This assignment replaces the whole list, so the invoice number's caption and value have to
    // be added after it.
    invoiceData_ = addInvoiceDates(band, headerRows_, payModeRows_);
    invoiceData_.push_back(&band.addLabel("qrl_szamlaszam", {0, 56, 130, 16}, "Számla száma:"));
    invoiceData_.push_back(
        &sized(addFieldOf(band, "qrdb_szamlaszam", {132, 56, 300, 16}, "SZAMLASZAM", headerRows_),
               10, true));
    auto& rate = addFieldOf(band, "qrdb_arfolyam", {202, 74, 90, 16}, "ARFOLYAM", headerRows_);
    rate.mask = "####.###";
    // Caption and value of both the currency and the rate, switched together so that no caption
    // stands alone.
    currency_ = {&band.addLabel("qrl_devizanem", {0, 74, 70, 16}, "Devizanem:"),
                 &addFieldOf(band, "qrdb_devizanem", {72, 74, 50, 16}, "DEVIZANEM", headerRows_),
                 &band.addLabel("qrl_arfolyam", {130, 74, 70, 16}, "Árfolyam:"), &rate};
    qrl_szallcim = &band.addLabel("qrl_szallcim", {0, 92, 100, 16}, "Szállítási cím:");
    qrl_szallcimszoveg = &band.addLabel("qrl_szallcimszoveg", {102, 92, 400, 16}, "");

    ChildBand1 = &band.addChild("ChildBand1", 20);
    auto& comment = ChildBand1->addMemo("m_komment", {0, 2, kPageWidth, 16});
    comment.stretch = comment.wordWrap = true;
    // The comment is read when the band is about to print, by which time the header query is open.
    // One made of spaces only counts as empty, and the band then takes no room.
    ChildBand1->beforePrint = [this, &comment](report::Band&, bool& print) {
        comment.setText(field(q_forgfej, "KOMMENT"));
        print = !text::trim(field(q_forgfej, "KOMMENT")).empty();
    };
}

void Tqrbevet::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    columns.addLabel("qrl_no", {0, 2, 24, 14}, "No.");
    columns.addLabel("qrl_arukod", {kCodeQrBevet, 2, kCodeWQrBevet, 14}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kNameQrBevet, 2, kNameWQrBevet, 14}, "Megnevezés");
    rightAligned(
        columns.addLabel("qrl_mennyiseg", {kQtyQrBevet, 2, kQtyWQrBevet, 14}, "Mennyiség"));
    rightAligned(columns.addLabel("qrl_listaar", {kList, 2, kListW, 14}, "Lista ár"));
    rightAligned(columns.addLabel("qrl_nettoar", {kNet, 2, kNetW, 14}, "Nettó ár"));
    rightAligned(columns.addLabel("qrl_afakulcs", {kVat, 2, kVatW, 14}, "ÁFA %"));
    rightAligned(columns.addLabel("qrl_bruttoar", {kGross, 2, kGrossW, 14}, "ÁFÁS ár"));
    // Left empty here: the caption, and the field of the cell under it, depend on the company code
    // and are set before printing.
    qrl_szkod = &columns.addLabel("qrl_szkod", {kCodeQrBevet, 18, kCodeWQrBevet, 14}, "");
    columns.addLabel("qrl_raktar", {kQtyQrBevet, 18, kQtyWQrBevet, 14}, "Raktár, rakhely");
    rightAligned(columns.addLabel("qrl_eng", {kList, 18, kListW, 14}, "Eng.%"));
    rightAligned(columns.addLabel("qrl_nettoertek", {kNet, 18, kNetW, 14}, "Nettó érték"));
    rightAligned(columns.addLabel("qrl_afaertek", {kVat, 18, kVatW, 14}, "ÁFA érték"));
    rightAligned(columns.addLabel("qrl_bruttoertek", {kGross, 18, kGrossW, 14}, "ÁFÁs érték"));

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    // Runs before the cells of the line, so that linePrinted works on a line already started.
    detail.beforePrint = [this](report::Band&, bool&) { Values.startLine(); };
    detail.addSystemData("qrs_sorszam", {0, 2, 24, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kCodeQrBevet, 2, kCodeWQrBevet, 14}, "ARUKOD");
    detail.addDataField("qrdb_nev", {kNameQrBevet, 2, kNameWQrBevet, 14}, "NEV");
    // The quantity leaves the last 30 of its column to the unit of measure, which starts 2 after
    // it.
    rightAligned(
        detail.addDataField("qrdb_mennyiseg", {kQtyQrBevet, 2, kQtyWQrBevet - 30, 14}, "MENNYISEG"))
        .mask = "#,###,###.##";
    detail.addDataField("qrdb_m_egyseg", {kQtyQrBevet + kQtyWQrBevet - 28, 2, 28, 14}, "M_EGYSEG");
    auto& list =
        rightAligned(detail.addDataField("qrdb_inputar", {kList, 2, kListW, 14}, "INPUTAR"));
    list.mask = "#,###,###.##";
    // The lines are valued at their stock price, the later costs spread onto them included:
    // the "Ebből" block under the totals names those costs.
    auto& net =
        rightAligned(detail.addDataField("qrdb_nettoar", {kNet, 2, kNetW, 14}, "NETTOAR"));
    net.mask = "##,###,###.##";
    rightAligned(detail.addDataField("qrdb_afakulcs", {kVat, 2, kVatW, 14}, "AFAKULCS"));
    // The unit price with VAT in whole forints: 33.4 net with a factor of 0.27 is 42.418 and
    // prints as 42. The gross value in the second row does not build on this figure but comes from
    // Values.
    auto& gross = rightAligned(detail.addExpression("qre_bruttoar", {kGross, 2, kGrossW, 14},
                                                    "NETTOAR * (1 + AFASZORZO)"));
    gross.mask = "#,###,###";

    // SZKOD is only the starting field; QuickRepBeforePrint replaces it to match the caption.
    qrdb_szkod = &detail.addDataField("qrdb_szkod", {kCodeQrBevet, 16, kCodeWQrBevet, 14}, "SZKOD");
    detail.addDataField("qrdb_nev2", {kNameQrBevet, 16, kNameWQrBevet, 14}, "NEV2");
    // Store, then the two place fields of the same line, in one cell.
    detail.addDataField("qrdb_raktar", {kQtyQrBevet, 16, kQtyWQrBevet, 14}, "RAKTAR").onPrint =
        [this](report::TextElement&, std::string& text) {
            text += " " + field(q_forgsor, "RAKFOHELY") + " " + field(q_forgsor, "RAKHELY");
        };
    auto& discount =
        rightAligned(detail.addDataField("qrdb_engedmeny", {kList, 16, kListW, 14}, "ENGEDMENY"));
    discount.mask = "##.##";
    // The net prints first: it works out the line's figures the VAT and the gross print and
    // the totals add up.
    auto& netValue =
        rightAligned(detail.addLabel("qre_nettoertek", {kNet, 16, kNetW, 14}, ""));
    // linePrinted returns the net text and leaves the line's VAT and gross in Values. How the net
    // is rounded is a matter of the document, so KEREKNETTO comes from the header query while the
    // other three figures come from the line.
    netValue.onPrint = [this](report::TextElement&, std::string& text) {
        text = Values.linePrinted(number(q_forgsor, "MENNYISEG"), number(q_forgsor, "NETTOAR"),
                                  number(q_forgsor, "AFASZORZO"),
                                  static_cast<int>(number(q_forgfej, "KEREKNETTO")));
    };
    auto& vat = rightAligned(detail.addLabel("qre_afaertek", {kVat, 16, kVatW, 14}, ""));
    // Only reads what the net cell has left in Values. Added to the band before that cell, it
    // would print a figure not yet worked out for this line.
    vat.onPrint = [this](report::TextElement&, std::string& text) {
        text = ReceiptValueText(Values.lineVat);
    };
    auto& grossValue =
        rightAligned(detail.addLabel("qrl_sorbrutto", {kGross, 16, kGrossW, 14}, ""));
    grossValue.onPrint = [this](report::TextElement&, std::string& text) {
        text = ReceiptValueText(Values.lineGross);
    };
    // The price cells of both rows; the quantity and the VAT rate are left out and print in either
    // case.
    priced_ = {&list, &discount, &net, &netValue, &vat, &gross, &grossValue};
}

// The footer belongs to a group on type and number, so it follows the last line of the document.
// Its child band with the end-value items comes directly below, and the end text stands in the
// summary band after them.
void Tqrbevet::buildTotals() {
    report::Band& totals =
        addGroup("QRGroup1", "TIPUS + BIZONYLAT", 0).addFooter("GroupFooterBand1", 40);
    totals.frame.top = true;
    sized(totals.addLabel("qrl_osszesen", {0, 4, 200, 16}, "Mind összesen:"), 10, true);
    // The handler holds a reference to a member of Values, not a copy, and so prints the sum as it
    // stands after the lines. Values therefore has to be cleared by assigning to it; an object put
    // in its place elsewhere would not be seen here.
    const auto total = [&totals](const char* name, double left, double width, double& sum) {
        fitted(rightAligned(totals.addLabel(name, {left, 4, width, 16}, ""))).onPrint =
            [&sum](report::TextElement&, std::string& text) {
                text = ReceiptValueText(sum);
            };
    };
    // Starts 20 further left than the net column to make room for a longer sum, yet ends at the
    // same edge: 424 + 100 = 524.
    total("qrl_sumnetto", kNet - 20, kNetW + 20, Values.netTotal);
    total("qrl_sumafa", kVat, kVatW, Values.vatTotal);
    total("qrl_sumbrutto", kGross, kGrossW, Values.grossTotal);
    auto& advance = rightAligned(
        addFieldOf(totals, "qrdb_eloleg", {kNet - 20, 22, kNetW + 20, 16}, "ELOLEG", headerRows_));
    advance.mask = "###,###,###";
    advance_ = {&totals.addLabel("qrl_eloleg", {0, 22, 200, 16}, "Előlegként kifizetve:"),
                &advance};

    ChildBand2 = &totals.addChild("ChildBand2", 20);
    ChildBand2->addLabel("qrl_ebbol", {0, 2, 50, 16}, "Ebből");
    // The four memos form a table: line n of each belongs to the same item. The names end at 52 +
    // 370 = 422, just before the net amounts at 424; a name wrapping onto a second line would
    // shift the rows against each other.
    m_nev = &ChildBand2->addMemo("m_nev", {52, 2, kNet - 74, 16});
    m_netto = &rightAligned(ChildBand2->addMemo("m_netto", {kNet - 20, 2, kNetW + 20, 16}));
    m_afa = &rightAligned(ChildBand2->addMemo("m_afa", {kVat, 2, kVatW, 16}));
    m_brutto = &rightAligned(ChildBand2->addMemo("m_brutto", {kGross, 2, kGrossW, 16}));
    for (report::Memo* memo : {m_nev, m_netto, m_afa, m_brutto}) memo->stretch = true;

    SummaryBand1 = &addBand(report::BandType::Summary, "SummaryBand1", 20);
    SummaryBand1->frame.top = true;
    QRMemo1 = &SummaryBand1->addMemo("QRMemo1", {0, 2, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;
}

// Reads the end-value items of the document and hands them over as a whole, and the block comes
// back as four lists of lines, one for each memo. The lists replace the old lines, so nothing is
// left from an earlier run.
void Tqrbevet::fillEndValues() {
    std::vector<ReceiptEndValueRow> rows;
    // Starts from the first row wherever the cursor was left.
    for (q_forgveg.First(); !q_forgveg.Eof(); q_forgveg.Next())
        rows.push_back({{field(q_forgveg, "NEV"), number(q_forgveg, "SZAZALEK"),
                         number(q_forgveg, "FORINT"), number(q_forgveg, "AFASZORZO")},
                        field(q_forgveg, "KTGTIPUS"),
                        field(q_forgveg, "KTGBIZ")});
    const EndValueBlock block = ReceiptEndValueBlock(rows, td.HasArticleCostCode);
    m_nev->lines = block.names;
    m_netto->lines = block.nets;
    m_afa->lines = block.vats;
    m_brutto->lines = block.grosses;
    // Without items the band is switched off, so "Ebből" does not stand there alone.
    ChildBand2->enabled = !rows.empty();
}

// Sets the layout anew for a run: a flag or caption that is not set here would keep its state from
// the document printed before.
void Tqrbevet::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgveg);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    // Needs the header row, as the payment method's code is read from it; q_forgfej must be opened
    // first.
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {field(q_forgfej, "FIZMOD")});

    loadLogo(*Header.i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway, 40));
    Header.qrl_storno->visible = field(q_forgfej, "STORNOJEL") == "S";
    const bool base = !field(q_forgfej, "ALAPBIZSZ").empty();
    for (report::Element* element : Header.baseNumber) element->visible = base;
    // The postcode alone decides whether there is a separate delivery address; a town or street
    // without it is not printed.
    const bool shipTo = !field(q_forgfej, "SZIRSZAM").empty();
    qrl_szallcim->visible = qrl_szallcimszoveg->visible = shipTo;
    qrl_szallcimszoveg->caption = field(q_forgfej, "SZIRSZAM") + " " + field(q_forgfej, "SZVAROS") +
                                  ", " + field(q_forgfej, "SZUTCA");
    qrl_ugyfelcim->caption = field(q_forgfej, "UGYFELIRSZ") + " " + field(q_forgfej, "UGYFELVARO") +
                             ", " + field(q_forgfej, "UGYFELUTCA");

    const bool booked = ShowsInvoiceData(field(q_sz_biztip, "KONYVELNI"));
    for (report::Element* element : invoiceData_) element->visible = booked;
    // The code column follows the company: caption and field come from the same result, so they
    // cannot disagree.
    const SupplierCodeColumn code = SupplierCodeColumnOf(text::trim(td.CegValue("KOD")));
    qrl_szkod->caption = code.caption;
    qrdb_szkod->field = code.field;
    const bool advance = number(q_forgfej, "ELOLEG") > 0;
    for (report::Element* element : advance_) element->visible = advance;
    fillEndValues();

    // Printed by the report title element of the page header; it needs the document type row
    // opened above.
    title = ReceiptTitle(DocTypeCode, field(q_sz_biztip, "TARTOZIK"), field(q_sz_biztip, "AFAS"));
    Header.qrl_tipus->caption = "(" + DocTypeCode + ") " + field(q_sz_biztip, "NEV");
    Header.qrl_helyesbites->visible = field(q_forgfej, "HELYESBITO") == "H";
    // The label is hidden when VersionSuffix gives an empty text.
    Header.qrl_verzio->caption = VersionSuffix(DocVersion);
    Header.qrl_verzio->visible = !Header.qrl_verzio->caption.empty();
    // Clears the line figures and the totals, or a second print would go on adding to the first.
    Values = {};
    for (report::Element* element : priced_) element->visible = ShowPrices;
    // The end text stands in this band and so disappears together with the prices.
    SummaryBand1->enabled = ShowPrices;
    QRMemo1->clear();
    core::LoadDocTypeEndText(td, DocTypeCode, QRMemo1->lines, true);
    // Anything but exactly "HUF" counts as foreign, an empty currency too, and then the currency
    // and the rate are shown.
    const bool foreign = field(q_forgfej, "DEVIZANEM") != "HUF";
    for (report::Element* element : currency_) element->visible = foreign;
}

// Closes the queries that were opened by the document key, lines before header.
void Tqrbevet::closeQueries() {
    q_forgsor.Close();
    q_forgfej.Close();
    q_forgveg.Close();
}

}  // namespace zerib::printing
