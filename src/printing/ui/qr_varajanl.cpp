/*
 * Builds and prints a customer quote as a banded report. The constructor only assigns the SQL
 * texts and lays out the bands; no row of the quote has been read by then, so what depends on data
 * is left to print handlers or to element groups kept in members. QuickRepBeforePrint then opens
 * the queries and settles currency, masks, rate and visible columns for the whole document. While
 * the lines print, the detail band works out each line's amounts and adds them to running sums,
 * which the summary and end-value bands read afterwards. The handlers read current rows, so they
 * need the queries open.
 */
#include "printing/ui/qr_varajanl.h"

#include "core/dat.h"
#include "printing/stockmovements.h"
#include "printing/ui/layoutparts.h"
#include "printing/varajanl.h"
#include "printing/varajanlp.h"

namespace zerib::printing {

namespace {

// Detail columns: number, code, name, quantity, unit price, discount, net price, gross price.
constexpr double kCode = 30, kNameQrVarajanl = 130, kQtyQrVarajanl = 330, kInput = 410, kDisc = 480,
                 kNetQrVarajanl = 530, kGrossQrVarajanl = 625;
// With these widths a column ends before the next one starts: the unit price at 410 + 68 = 478,
// the discount at 480 + 48 = 528, the net price at 530 + 92 = 622 and the gross price at 625 + 93
// = 718.
constexpr double kInputW = 68, kDiscW = 48, kNetW = 92, kGrossW = 93;

// Reads the query's current row, so the query has to be open and, for line data, standing on the
// line being printed.
std::string fieldQrVarajanl(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

// The mask is set through DataField or ExpressionField, so the casts find out which of them the
// element is. A pointer cast to the wrong type gives null, and an element of another type is left
// as it was.
void setMask(report::TextElement* element, const std::string& mask) {
    if (auto* data = dynamic_cast<report::DataField*>(element)) data->mask = mask;
    if (auto* expression = dynamic_cast<report::ExpressionField*>(element)) expression->mask = mask;
}

}  // namespace

// The layout is built once and bound to column names; the rows come later. The five queries are
// members of this layout, while companyRows_ reads td.q_ceg, which belongs to td.
Tqrvarajanl::Tqrvarajanl(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_forgveg(td.db1, "q_forgveg"),
      q_ugyfel(td.db1, "q_ugyfel"),
      companyRows_(td.q_ceg) {
    title = "Árajánlat";
    q_forgfej.SQL().Assign(HeaderRowSql(docKey()));
    q_forgsor.SQL().Assign(QuoteLinesSql(docKey()));
    q_forgfejduma.SQL().Assign(LongTextSql(docKey()));
    q_forgveg.SQL().Assign(DeliveryNoteEndValueItemsSql(docKey()));
    q_ugyfel.SQL().Assign(QuoteCustomerSql());
    // The lines drive the detail band, which prints once per row of q_forgsor. The detail fields
    // and the volume sum name columns of this query without giving a source.
    setDataSource(q_forgsor);

    buildHeader(addBand(report::BandType::PageHeader, "PageHeaderBand1", 150));
    buildTitle(addBand(report::BandType::Title, "TitleBand1", 92));
    // The lines have to be built before the totals: buildLines assigns gross_ as a whole and
    // buildTotals appends the gross sum to it. In the other order the assignment would drop the
    // sum from the group, and it would no longer be hidden with the gross columns.
    buildLines();
    buildTotals();
}

void Tqrvarajanl::buildHeader(report::Band& header) {
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(header.addLabel("qrl_cim", {260, 0, 200, 20}, "Árajánlat"), 12, true);
    sized(addFieldOf(header, "qrdb_cegnev", {0, 56, 340, 16}, "NEV", companyRows_), 10, true);
    addFieldOf(header, "qrdb_cegirsz", {0, 74, 50, 16}, "IRSZAM", companyRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    // City and street print as one text from two columns: "Pécs" and "Fő utca 1" give "Pécs,Fő
    // utca 1". The handler reads the street at print time because the row is not known while the
    // band is built.
    addFieldOf(header, "qrdb_cegvaros", {52, 74, 290, 16}, "VAROS", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += "," + fieldQrVarajanl(td.q_ceg, "UTCA");
        };
    header.addLabel("qrl_cegado", {0, 92, 60, 16}, "Adószám:");
    addFieldOf(header, "qrdb_cegado", {62, 92, 200, 16}, "ADOSZAM", companyRows_);

    header.addLabel("qrl_megrendelo", {380, 30, 200, 16}, "Megrendelő adatai:").font().underline =
        true;
    sized(addFieldOf(header, "qrdb_ugyfelnev", {380, 48, 338, 16}, "UGYFELNEV", headerRows_), 10,
          true);
    addFieldOf(header, "qrdb_ugyfelirsz", {380, 66, 50, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(header, "qrdb_ugyfelvaro", {432, 66, 286, 16}, "UGYFELVARO", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += "," + fieldQrVarajanl(q_forgfej, "UGYFELUTCA");
        };
    // The label is 200 wide although the fax field starts only 30 to its right. The extra width is
    // for the e-mail address that can take the caption's place, and the field is then hidden.
    qrl_ugyfelfax = &header.addLabel("qrl_ugyfelfax", {380, 84, 200, 16}, "Fax:");
    qrdb_ugyfelfax =
        &addFieldOf(header, "qrdb_ugyfelfax", {410, 84, 200, 16}, "FAX", customerRows_);
    header.addLabel("qrl_ugyfelado", {380, 102, 60, 16}, "Adószám:");
    addFieldOf(header, "qrdb_ugyfelado", {442, 102, 200, 16}, "UGYFELADO", headerRows_);
    header.addLabel("qrl_bizonylat", {0, 126, 110, 18}, "Árajánlat száma:");
    sized(addFieldOf(header, "qrdb_bizonylat", {112, 126, 220, 18}, "BIZONYLAT", headerRows_), 10,
          true)
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = VersionedDocNumberText(text, q_forgfej.FieldByName("VERZIO").AsInteger());
    };
    header.addSystemData("qrs_oldal", {600, 126, 118, 16}, report::SystemData::Kind::PageNumber)
        .onPrint = [](report::TextElement&, std::string& text) { text += ". oldal"; };
    // Decided when the band prints, since the customer row is opened only in QuickRepBeforePrint.
    // FaxLineOf settles caption text, caption visibility and number visibility together, so the
    // three must be taken from the same result.
    header.beforePrint = [this](report::Band&, bool&) {
        const FaxLine fax =
            FaxLineOf(fieldQrVarajanl(q_ugyfel, "FAX"), fieldQrVarajanl(q_ugyfel, "EMAIL"));
        qrl_ugyfelfax->visible = fax.captionShown;
        qrl_ugyfelfax->caption = fax.caption;
        qrdb_ugyfelfax->visible = fax.faxShown;
    };
}

void Tqrvarajanl::buildTitle(report::Band& band) {
    addFieldOf(band, "qrdb_szerzodes", {0, 2, 718, 16}, "SZERZODES", headerRows_);
    addFieldOf(band, "qrdb_komment", {0, 20, 718, 16}, "KOMMENT", headerRows_);
    band.addLabel("qrl_tel", {0, 38, 30, 16}, "Tel:");
    addFieldOf(band, "qrdb_telefon", {32, 38, 150, 16}, "TELEFON", companyRows_);
    qrl_cegfax = &band.addLabel("qrl_cegfax", {0, 56, 200, 16}, "Fax:");
    qrdb_cegfax = &addFieldOf(band, "qrdb_cegfax", {32, 56, 150, 16}, "FAX", companyRows_);
    qrl_email = &band.addLabel("qrl_email", {0, 74, 40, 16}, "e-mail:");
    // The company's own address is only the input here; CompanyEmailText gives the printed text
    // from it and the header's TELEPHELY.
    addFieldOf(band, "qrdb_email", {42, 74, 240, 16}, "EMAIL", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, fieldQrVarajanl(q_forgfej, "TELEPHELY"), text);
        };
    band.addLabel("qrl_kelte", {380, 2, 110, 16}, "Árajánlat kelte:");
    addFieldOf(band, "qrdb_teljkelt", {492, 2, 120, 16}, "TELJKELT", headerRows_);
    band.addLabel("qrl_keszitette", {380, 20, 110, 16}, "Készítette:");
    // Both user labels start empty and get their captions in this band's beforePrint, from one
    // QuoteUserOf result.
    qrl_juzer = &band.addLabel("qrl_juzer", {492, 20, 226, 16}, "");
    qrl_juzeremail = &band.addLabel("qrl_juzeremail", {492, 38, 226, 16}, "");
    auto& currencyCaption = band.addLabel("qrl_devizanem", {380, 56, 110, 16}, "Devizanem:");
    auto& currency =
        addFieldOf(band, "qrdb_devizanem", {492, 56, 60, 16}, "DEVIZANEM", headerRows_);
    auto& rateCaption = band.addLabel("qrl_arfolyam", {380, 74, 110, 16}, "Árfolyam:");
    auto& rate = addFieldOf(band, "qrdb_arfolyam", {492, 74, 100, 16}, "ARFOLYAM", headerRows_);
    // Captions and values of currency and rate form one group, so that QuickRepBeforePrint can
    // show or hide the four elements together.
    currency_ = {&currencyCaption, &currency, &rateCaption, &rate};
    band.beforePrint = [this](report::Band&, bool&) {
        // Same rule as for the customer's fax in the page header, with the company's WWW value
        // standing in instead of an e-mail address.
        const FaxLine fax =
            FaxLineOf(fieldQrVarajanl(td.q_ceg, "FAX"), fieldQrVarajanl(td.q_ceg, "WWW"));
        qrl_cegfax->visible = fax.captionShown;
        qrl_cegfax->caption = fax.caption;
        qrdb_cegfax->visible = fax.faxShown;
        const QuoteUser user = QuoteUserOf(td, fieldQrVarajanl(q_forgfej, "JUZER"));
        qrl_juzer->caption = user.name;
        qrl_juzeremail->caption = user.emailLine;
    };
}

// Adds the column headings and the detail band. The first two detail rows follow the two heading
// rows, price above value; a third row, at 30, holds the customer's own article code. It ends at
// 30 + 14 = 44, inside the band's height of 46.
void Tqrvarajanl::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    columns.addLabel("qrl_no", {0, 2, 28, 14}, "No.");
    columns.addLabel("qrl_arukod", {kCode, 2, 98, 14}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kNameQrVarajanl, 2, 195, 14}, "Megnevezés");
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQtyQrVarajanl, 2, 76, 14}, "Mennyiség"));
    auto& inputCaption =
        rightAligned(columns.addLabel("qrl_inputar", {kInput, 2, kInputW, 14}, "Nettó egységár"));
    auto& discountCaption =
        rightAligned(columns.addLabel("qrl_eng", {kDisc, 2, kDiscW, 14}, "Eng.%"));
    rightAligned(columns.addLabel("qrl_nettoar", {kNetQrVarajanl, 2, kNetW, 14}, "Nettó ár"));
    auto& grossCaption = rightAligned(
        columns.addLabel("qrl_bruttoar", {kGrossQrVarajanl, 2, kGrossW, 14}, "ÁFÁS ár"));
    columns.addLabel("qrl_enb", {0, 18, 28, 14}, "En.b");
    columns.addLabel("qrl_gyarikod", {kCode, 18, 98, 14}, "Gyári kód");
    columns.addLabel("qrl_rendkod", {kNameQrVarajanl, 18, 195, 14}, "Rend. kód");
    // The forint price sits on the second row under both quantity and unit price: 330 + 146 = 476,
    // still left of the discount column at 480.
    auto& forintCaption = rightAligned(
        columns.addLabel("qrl_nettoarft", {kQtyQrVarajanl, 18, 146, 14}, "Nettó ár Ft.-ban"));
    rightAligned(columns.addLabel("qrl_nettoertek", {kNetQrVarajanl, 18, kNetW, 14}, "érték"));
    auto& grossValueCaption = rightAligned(
        columns.addLabel("qrl_bruttoertek", {kGrossQrVarajanl, 18, kGrossW, 14}, "érték"));

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 46);
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addSystemData("qrs_sorszam", {0, 2, 28, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kCode, 2, 98, 14}, "ARUKOD");
    detail.addDataField("qrdb_arunev", {kNameQrVarajanl, 2, 195, 14}, "ARUNEV");
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQtyQrVarajanl, 2, 50, 14}, "MENNYISEG"));
    // Quantity and unit share one heading: the number ends at 330 + 50 = 380 and the unit starts
    // at 384.
    detail.addDataField("qrdb_m_egyseg", {kQtyQrVarajanl + 54, 2, 26, 14}, "M_EGYSEG");
    // The entered unit price takes the amount mask but is printed as entered.
    auto& input =
        rightAligned(detail.addDataField("qrdb_inputar", {kInput, 2, kInputW, 14}, "INPUTAR"));
    // Registered by hand instead of through amount(), which would also install the handler that
    // replaces the text with the line's net price in a currency.
    amounts_.push_back(&input);
    auto& discount =
        rightAligned(detail.addDataField("qrdb_engedmeny", {kDisc, 2, kDiscW, 14}, "ENGEDMENY"));
    discount.mask = "#0.##";
    // The header's ENGEDSZAZ2 goes into the text along with the line's own discount, which is why
    // a line handler reads q_forgfej.
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        text = ConsignmentDiscountText(text, q_forgfej.FieldByName("ENGEDSZAZ2").AsFloat());
    };
    amount(rightAligned(
        detail.addDataField("qrdb_nettoar", {kNetQrVarajanl, 2, kNetW, 14}, "NETTOAR")),
           false);
    // AFASZORZO is a fraction, not a percentage: a net price of 1000 with 0.27 gives 1000 * 1.27 =
    // 1270. In a foreign currency the handler set by amount() replaces this result.
    auto& gross = amount(rightAligned(detail.addExpression(
        "qre_bruttoar", {kGrossQrVarajanl, 2, kGrossW, 14}, "NETTOAR * (1 + AFASZORZO)")),
        true);
    detail.addDataField("qrdb_energoszt", {0, 16, 28, 14}, "ENERGOSZT");
    detail.addDataField("qrdb_szkod", {kCode, 16, 98, 14}, "SZKOD");
    detail.addDataField("qrdb_arunev2", {kNameQrVarajanl, 16, 195, 14}, "ARUNEV2");
    auto& forint = rightAligned(
        detail.addDataField("qrdb_nettoarft", {kQtyQrVarajanl, 16, 146, 14}, "NETTOAR"));
    // This mask is fixed and the field stays out of amounts_; otherwise QuickRepBeforePrint would
    // overwrite it with the mask of the document's currency.
    forint.mask = "##,###,###";
    // The line's values are its stored amounts, worked out once per line so that the sums
    // under the lines add up what the lines print.
    detail.beforePrint = [this](report::Band&, bool&) {
        // The net price comes first because LineAmountsOf multiplies from it and the unit price
        // handlers print it. Everything in this band that shows LineNetPrice or Line relies on
        // this having run for the current row.
        LineNetPrice =
            PrintedNetPrice(q_forgsor, q_forgfej.FieldByName("ENGEDSZAZ2").AsFloat(), Printing);
        Line = LineAmountsOf(q_forgsor.FieldByName("MENNYISEG").AsFloat(), LineNetPrice,
                             q_forgsor.FieldByName("AFASZORZO").AsFloat(),
                             static_cast<int>(q_forgfej.FieldByName("KEREKNETTO").AsInteger()),
                             Printing);
        // Adds the line once per run of the handler; running it twice for the same row would count
        // that line twice in the totals.
        Goods += Line;
    };
    // A label with an empty caption, not a data field, because the value is computed here in code
    // and has no column of its own. The handler supplies the whole text.
    rightAligned(detail.addLabel("qre_nettoertek", {kNetQrVarajanl, 16, kNetW, 14}, "")).onPrint =
        [this](report::TextElement&, std::string& text) { text = Printing.text(Line.net); };
    auto& grossValue =
        rightAligned(detail.addLabel("qre_bruttoertek", {kGrossQrVarajanl, 16, kGrossW, 14}, ""));
    grossValue.onPrint = [this](report::TextElement&, std::string& text) {
        text = Printing.text(Line.gross);
    };
    detail.addLabel("qrl_parukod", {kNameQrVarajanl, 30, 195, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = partnerCode(); };

    // The entered unit price and the discount go together: without a discount to show, both
    // columns disappear with their captions and the net price remains.
    discount_ = {&inputCaption, &discountCaption, &input, &discount};
    forint_ = {&forintCaption, &forint};
    gross_ = {&grossCaption, &grossValueCaption, &gross, &grossValue};
}

// The summary is a chain of child bands, each hung on the one before, so they print in this order:
// sums, end values, closing text, credit line.
void Tqrvarajanl::buildTotals() {
    report::Band& totals = addBand(report::BandType::Summary, "SummaryBand1", 22);
    totals.frame.top = true;
    sized(totals.addLabel("qrl_osszesen", {0, 4, 200, 16}, "Áru érték összesen"), 10, true);
    // The volume is summed by the report itself over the lines: 10 pieces with TERFOGAT 0.25 add
    // 2.5. The box ends at 230 + 176 = 406, the right edge of the quantity heading, and the unit
    // is appended after the mask has been applied.
    auto& volume = rightAligned(totals.addExpression(
        "qre_terfogat", {kQtyQrVarajanl - 100, 4, 176, 16}, "Sum(MENNYISEG * TERFOGAT)"));
    volume.mask = "#,###.###";
    volume.onPrint = [](report::TextElement&, std::string& text) { text += " m3"; };
    // Starts 20 further left than the net column and is 20 wider, which leaves the right edge at
    // 510 + 112 = 622, in line with the values above, with room for a longer sum.
    rightAligned(totals.addLabel("qre_sumnetto", {kNetQrVarajanl - 20, 4, kNetW + 20, 16}, ""))
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = Printing.text(Goods.net);
    };
    auto& grossSum =
        rightAligned(totals.addLabel("qre_sumbrutto", {kGrossQrVarajanl, 4, kGrossW, 16}, ""));
    grossSum.onPrint = [this](report::TextElement&, std::string& text) {
        text = Printing.text(Goods.gross);
    };
    gross_.push_back(&grossSum);

    report::Band& endValues = totals.addChild("ChildBand1", 18);
    // Names, nets and grosses are three memos side by side with the same top and height, so the
    // nth line of one belongs to the nth line of the others. They stretch because the number of
    // items is known only at print time.
    m_nev = &endValues.addMemo("m_nev", {0, 1, 400, 16});
    m_netto = &rightAligned(endValues.addMemo("m_netto", {kNetQrVarajanl - 20, 1, kNetW + 20, 16}));
    m_brutto = &rightAligned(endValues.addMemo("m_brutto", {kGrossQrVarajanl, 1, kGrossW, 16}));
    for (report::Memo* memo : {m_nev, m_netto, m_brutto}) memo->stretch = true;
    // Filled only when this band prints, after the last line, because the block is computed from
    // the finished Goods.
    endValues.beforePrint = [this](report::Band&, bool&) { fillEndValues(); };

    report::Band& texts = endValues.addChild("ChildBand2", 20);
    QRMemo1 = &texts.addMemo("QRMemo1", {0, 2, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;

    report::Band& credit = texts.addChild("ChildBand3", 18);
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

// The handler looks at foreign_ when it prints, as the currency is still unknown when the element
// is registered. For forints it leaves the masked text alone; in a currency it rebuilds the text
// from LineNetPrice, with a VAT fraction of 0 for the net price. It takes the element's onPrint,
// so another handler set on the element would displace it.
report::TextElement& Tqrvarajanl::amount(report::TextElement& element, bool withVat) {
    amounts_.push_back(&element);
    element.onPrint = [this, withVat](report::TextElement&, std::string& text) {
        if (foreign_)
            text = UnitPriceText(LineNetPrice,
                                 withVat ? q_forgsor.FieldByName("AFASZORZO").AsFloat() : 0,
                                 kCurrencyMask);
    };
    return element;
}

// Depends on the current row of q_forgsor, so it gives the right code only while that line is
// printing. The customer's CSOPORT and the quote's TELJKELT take part in the lookup besides the
// article code.
std::string Tqrvarajanl::partnerCode() {
    return CustomerArticleCode(td, fieldQrVarajanl(q_forgsor, "ARUKOD"),
                               fieldQrVarajanl(q_ugyfel, "CSOPORT"),
                               fieldQrVarajanl(q_forgfej, "TELJKELT"));
}

// Turns the end-value rows and the goods sums into three parallel lists of text. Without any rows
// the memos are hidden, and the goods sums in the band above stand alone.
void Tqrvarajanl::fillEndValues() {
    const std::vector<EndValueItemRow> items = EndValueItemRows(q_forgveg);
    const EndValueBlock block = TotalsBlockOf(Goods, items, 0, {}, Printing).rows;
    m_nev->lines = block.names;
    m_netto->lines = block.nets;
    m_brutto->lines = block.grosses;
    for (report::Memo* memo : {m_nev, m_netto}) memo->visible = !items.empty();
    // The gross values print where the lines have a gross column.
    m_brutto->visible = !items.empty() && gross_shown_;
}

// Prepares one run of the report. The order matters: the header is opened first because the
// customer query and the currency decision read from it, and masks and visibility have to be set
// before any band prints.
void Tqrvarajanl::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgfejduma);
    openByDocKey(q_forgveg);
    // The customer is looked up by the header's UGYFELKOD, so this cannot move above the opening
    // of q_forgfej.
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {fieldQrVarajanl(q_forgfej, "UGYFELKOD")});
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway));

    // A quote may have no long text row; the text then counts as empty and DUMA is not read.
    std::vector<std::string> endText;
    const std::string longText =
        q_forgfejduma.IsEmpty() ? "" : fieldQrVarajanl(q_forgfejduma, "DUMA");
    QRMemo1->lines = SummaryTexts(td, DocTypeCode, longText, {}, endText);

    const std::string currency = fieldQrVarajanl(q_forgfej, "DEVIZANEM");
    // The currency decision comes before the mask, the decimals in Printing and the forint column,
    // since they derive from it. The amount() handlers read the same flag later.
    foreign_ = IsDeliveryNoteCurrency(currency);
    for (report::Element* element : currency_) element->visible = foreign_;
    AmountMask = QuoteAmountMask(foreign_);
    for (report::TextElement* element : amounts_) setMask(element, AmountMask);
    ExchangeRate = DeliveryNoteRate(q_forgfej.FieldByName("ARFOLYAM").AsFloat());
    // Every value in the document's currency: two decimals in a currency, whole forints.
    Printing = {.currency = foreign_,
                .rate = ExchangeRate,
                .decimals = foreign_ ? 2 : 0,
                .mask = AmountMask};
    // Clears the sums of an earlier run; printing the same layout again would otherwise add the
    // lines on top of the old totals.
    Line = Goods = {};

    // Either discount is enough, provided the caller asked for discounts: a header with ENGEDMENY
    // 0 and ENGEDSZAZ2 5 still shows the columns.
    const bool discount = ShowDiscount && (q_forgfej.FieldByName("ENGEDMENY").AsFloat() > 0 ||
                                           q_forgfej.FieldByName("ENGEDSZAZ2").AsFloat() > 0);
    for (report::Element* element : discount_) element->visible = discount;
    qrl_email->visible = !fieldQrVarajanl(td.q_ceg, "EMAIL").empty();
    // A forint quote has no second forint column, whichever code names its forints.
    const bool forint = ShowForintPrices && foreign_;
    for (report::Element* element : forint_) element->visible = forint;
    // Just the value "I" turns the gross columns on. The flag is kept because fillEndValues needs
    // it later, where the gross memo also depends on there being items.
    gross_shown_ = fieldQrVarajanl(q_forgfej, "AFAS") == "I";
    for (report::Element* element : gross_) element->visible = gross_shown_;
}

// Closes the five queries this layout opened. The company query td.q_ceg is left alone, as it was
// not opened here.
void Tqrvarajanl::closeQueries() {
    q_forgsor.Close();
    q_forgfej.Close();
    q_forgfejduma.Close();
    q_forgveg.Close();
    q_ugyfel.Close();
}

}  // namespace zerib::printing
