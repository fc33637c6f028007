/*
 * Builds and fills the order confirmation. The constructor gives the queries their SQL and builds
 * the bands once; QuickRepBeforePrint then opens the document's queries and sets what depends on
 * the document: visibility, band height, texts, currency and masks. While the report runs, the
 * detail band's beforePrint works out one line's amounts into Line and adds them to Goods. The
 * labels of the line, of the group footer and of the end-value block read these shared members in
 * their handlers and do not calculate again. So Printing must be set and the sums reset before the
 * first line prints, and the totals may only be read after the last one.
 */
#include "printing/ui/qr_vrend.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "printing/ui/layoutparts.h"
#include "printing/varajanl.h"
#include "printing/vrend.h"

namespace zerib::printing {

namespace {

// Detail columns: code, name, quantity, unit price, net price, gross price.
constexpr double kNameQrVrend = 110, kQtyQrVrend = 330, kInput = 420, kNet = 510, kGross = 620;
// The value columns leave a gap of 4 between them: 420 + 86 = 506 before 510, and 510 + 106 = 616
// before 620. The gross column ends at 620 + 98 = 718, the right edge of the header's fields.
// Changing one width or start means checking its neighbour.
constexpr double kInputW = 86, kNetW = 106, kGrossW = 98;
// Two caption rows end at 18 + 14 = 32 and fit into 34. The notice starts at 34 and is 20 high, so
// with it the band needs 54 and gets 56.
constexpr double kColumns = 34, kColumnsWithNotice = 56;

std::string field(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

// Reads the current row at the moment of the call. The print handlers rely on that: on q_forgsor
// they get the line being printed, on q_forgfej the document's header.
double numberQrVrend(db::Query& query, const char* name) {
    return query.FieldByName(name).AsFloat();
}

}  // namespace

// The header, line, long text and end-value SQL is built from docKey() as it stands during
// construction. companyRows_ wraps td.q_ceg, a query this class neither opens nor closes.
Tqrvrend::Tqrvrend(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_forgveg(td.db1, "q_forgveg"),
      q_ugyfelth(td.db1, "q_ugyfelth"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_vezerlo(td.db1, "q_vezerlo"),
      companyRows_(td.q_ceg) {
    title = "Megrendelés visszaigazolás";
    q_forgfej.SQL().Assign(OrderHeaderSql(docKey()));
    q_forgsor.SQL().Assign(OrderLinesSql(docKey()));
    q_forgfejduma.SQL().Assign(LongTextSql(docKey()));
    q_forgveg.SQL().Assign(DeliveryNoteEndValueItemsSql(docKey()));
    q_ugyfelth.SQL().Assign(CustomerSiteSql());
    q_ugyfel.SQL().Assign(OrderCustomerSql());
    // Only the SQL is set here. fillEndValues opens this query, and only for a document with a
    // cash discount.
    q_vezerlo.SQL().Assign(OrderCashDiscountCaptionSql());
    // The detail band prints once for each row of q_forgsor, and fields added with addDataField
    // name columns of that query. Fields of other queries go through addFieldOf, which names its
    // own source.
    setDataSource(q_forgsor);

    buildHeader(addBand(report::BandType::PageHeader, "PageHeaderBand1", 156));
    buildTitle(addBand(report::BandType::Title, "TitleBand1", 114));
    buildLines();
    buildTotals();
}

// Seller on the left from x = 0, customer on the right from x = 380, both sharing the same rows.
// No query is open yet at this point, so whatever depends on the data sits in onPrint handlers,
// which read the rows when the element prints.
void Tqrvrend::buildHeader(report::Band& header) {
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(
        header.addSystemData("qrs_title", {220, 0, 498, 20}, report::SystemData::Kind::ReportTitle),
        12, true);
    header.addLabel("qrl_bizonylat", {220, 24, 130, 18}, "Megrendelés száma:");
    sized(addFieldOf(header, "qrdb_bizonylat", {352, 24, 220, 18}, "BIZONYLAT", headerRows_), 10,
          true)
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = VersionedDocNumberText(text, q_forgfej.FieldByName("VERZIO").AsInteger());
    };
    header.addLabel("qrl_kelte", {220, 44, 130, 16}, "Megrendelés kelte:");
    addFieldOf(header, "qrdb_teljkelt", {352, 44, 120, 16}, "TELJKELT", headerRows_);
    header.addSystemData("qrs_oldal", {600, 44, 118, 16}, report::SystemData::Kind::PageNumber)
        .prefix = "Oldal: ";

    header.addLabel("qrl_szallito", {0, 64, 200, 16}, "Szállító adatai:").font().underline = true;
    sized(addFieldOf(header, "qrdb_cegnev", {0, 82, 340, 16}, "NEV", companyRows_), 10, true);
    addFieldOf(header, "qrdb_cegirsz", {0, 100, 50, 16}, "IRSZAM", companyRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    // City and street share one field: the bound column gives the city and the handler adds the
    // street from the same company row, so "Szeged" and "Fő u. 1." print as "Szeged,Fő u. 1.".
    addFieldOf(header, "qrdb_cegvaros", {52, 100, 290, 16}, "VAROS", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) { text += "," + field(td.q_ceg, "UTCA"); };

    header.addLabel("qrl_megrendelo", {380, 64, 200, 16}, "Megrendelő adatai:").font().underline =
        true;
    addFieldOf(header, "qrdb_ugyfelkod", {380, 82, 70, 16}, "UGYFELKOD", headerRows_);
    sized(addFieldOf(header, "qrdb_ugyfelnev", {452, 82, 266, 16}, "UGYFELNEV", headerRows_), 10,
          true);
    addFieldOf(header, "qrdb_ugyfelirsz", {380, 100, 50, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(header, "qrdb_ugyfelvaro", {432, 100, 286, 16}, "UGYFELVARO", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += "," + field(q_forgfej, "UGYFELUTCA");
        };
    // Comes from the customer's own record in q_ugyfel, while the name, code and address above it
    // come from the order header.
    sized(addFieldOf(header, "qrdb_sznev", {380, 118, 338, 16}, "SZNEV", customerRows_), 10, true);
    // Each party's tax number in its own block.
    header.addLabel("qrl_cegado", {0, 118, 70, 16}, "Adószám:");
    addFieldOf(header, "qrdb_cegado", {72, 118, 268, 16}, "ADOSZAM", companyRows_);
    header.addLabel("qrl_ugyfelado", {380, 136, 70, 16}, "Adószám:").onPrint =
        [this](report::TextElement&, std::string& text) {
            // The caption goes when the customer has no tax number, so it does not stand in front
            // of an empty field. The test has to wait until printing, when the header row can be
            // read.
            if (field(q_forgfej, "UGYFELADO").empty()) text.clear();
        };
    addFieldOf(header, "qrdb_ugyfelado", {452, 136, 266, 16}, "UGYFELADO", headerRows_);
}

// Elements whose visibility or caption changes with the document are kept in members, since
// QuickRepBeforePrint or the band's own handler sets them later. The rest are bound once and need
// no pointer.
void Tqrvrend::buildTitle(report::Band& band) {
    band.addLabel("qrl_tel", {0, 2, 30, 16}, "Tel:");
    addFieldOf(band, "qrdb_telefon", {32, 2, 150, 16}, "TELEFON", companyRows_);
    // Wider than its caption and laid over the fax field, which starts at x = 32: without a fax
    // the web address takes the whole row and the field is hidden.
    qrl_cegfax = &band.addLabel("qrl_cegfax", {0, 20, 200, 16}, "Fax:");
    qrdb_cegfax = &addFieldOf(band, "qrdb_cegfax", {32, 20, 150, 16}, "FAX", companyRows_);
    band.addLabel("qrl_email", {0, 38, 40, 16}, "e-mail:");
    addFieldOf(band, "qrdb_email", {42, 38, 240, 16}, "EMAIL", companyRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = CompanyEmailText(td, field(q_forgfej, "TELEPHELY"), text);
        };
    band.addLabel("qrl_keszitette", {0, 56, 70, 16}, "Készítette:");
    addFieldOf(band, "qrdb_juzer", {72, 56, 210, 16}, "JUZER", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
    qrl_szallcim = &band.addLabel("qrl_szallcim", {380, 2, 120, 16}, "Szállítási cím");
    qrl_szallcim->font().underline = true;
    qrl_szallcimszoveg = &band.addLabel("qrl_szallcimszoveg", {380, 20, 338, 32}, "");
    auto& currencyCaption = band.addLabel("qrl_devizanem", {380, 56, 80, 16}, "Devizanem:");
    auto& currency =
        addFieldOf(band, "qrdb_devizanem", {462, 56, 50, 16}, "DEVIZANEM", headerRows_);
    auto& rateCaption = band.addLabel("qrl_arfolyam", {520, 56, 70, 16}, "Árfolyam:");
    auto& rate = addFieldOf(band, "qrdb_arfolyam", {592, 56, 100, 16}, "ARFOLYAM", headerRows_);
    // Currency and rate appear or vanish together, so QuickRepBeforePrint sets these four elements
    // in one loop over foreign_.
    currency_ = {&currencyCaption, &currency, &rateCaption, &rate};
    qrl_ajanlat = &band.addLabel("qrl_ajanlat", {380, 74, 110, 16}, "Árajánlat száma:");
    qrdb_ajanlatsz =
        &addFieldOf(band, "qrdb_ajanlatsz", {492, 74, 200, 16}, "AJANLATSZ", headerRows_);
    auto& notes = band.addMemo("m_megjegyzes", {0, 94, kPageWidth, 16});
    notes.stretch = notes.wordWrap = true;
    // The handler runs long after this method has returned. It may still use notes, because that
    // name is a reference to the memo in the band and not a local object.
    band.beforePrint = [this, &notes](report::Band&, bool&) {
        const FaxLine fax = FaxLineOf(field(td.q_ceg, "FAX"), field(td.q_ceg, "WWW"));
        qrl_cegfax->visible = fax.captionShown;
        qrl_cegfax->caption = fax.caption;
        qrdb_cegfax->visible = fax.faxShown;
        // Assigning the whole list replaces what an earlier run left. Each field takes one line,
        // also when it is empty.
        notes.lines = {field(q_forgfej, "EREDET"), field(q_forgfej, "SZERZODES"),
                       field(q_forgfej, "KOMMENT")};
    };
}

// Captions and values both stand in two rows per line: unit price over discount, net price over
// net value, gross price over gross value. A column moved here has to move in the caption band and
// in the detail band alike.
void Tqrvrend::buildLines() {
    ColumnHeaderBand1 =
        &addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", kColumnsWithNotice);
    report::Band& columns = *ColumnHeaderBand1;
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    columns.addLabel("qrl_arukod", {0, 2, 100, 14}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kNameQrVrend, 2, 215, 14}, "Megnevezés").font().family =
        "Arial Narrow";
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQtyQrVrend, 2, 86, 14}, "Mennyiség"));
    auto& inputCaption =
        rightAligned(columns.addLabel("qrl_inputar", {kInput, 2, kInputW, 14}, "Nettó egys.ár"));
    rightAligned(columns.addLabel("qrl_nettoar", {kNet, 2, kNetW, 14}, "Nettó ár"));
    rightAligned(columns.addLabel("qrl_bruttoar", {kGross, 2, kGrossW, 14}, "ÁFÁS ár"));
    columns.addLabel("qrl_no", {0, 18, 100, 14}, "No.");
    auto& discountCaption =
        rightAligned(columns.addLabel("qrl_eng", {kInput, 18, kInputW, 14}, "Eng. %"));
    rightAligned(columns.addLabel("qrl_nettoertek", {kNet, 18, kNetW, 14}, "érték"));
    rightAligned(columns.addLabel("qrl_bruttoertek", {kGross, 18, kGrossW, 14}, "érték"));
    // Built in any case; QuickRepBeforePrint shows it only for an unfinished document number and
    // sets the band height to match.
    qrl_nemvegleges = &sized(
        columns.addLabel("qrl_nemvegleges", {0, 34, kPageWidth, 20}, kUnfinishedDocText), 16, true);
    qrl_nemvegleges->align = report::Align::Center;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addDataField("qrdb_arukod", {0, 2, 108, 14}, "ARUKOD");
    detail.addSystemData("qrs_sorszam", {0, 16, 24, 14}, report::SystemData::Kind::DetailNumber)
        .font()
        .italic = true;
    detail.addDataField("qrdb_szkod", {26, 16, 82, 14}, "SZKOD").font().family = "Arial Narrow";
    detail.addDataField("qrdb_arunev", {kNameQrVrend, 2, 215, 14}, "ARUNEV").font().family =
        "Arial Narrow";
    detail.addDataField("qrdb_arunev2", {kNameQrVrend, 16, 215, 14}, "ARUNEV2").font().family =
        "Arial Narrow";
    rightAligned(detail.addDataField("qrdb_mennyiseg", {kQtyQrVrend, 2, 56, 14}, "MENNYISEG"))
        .mask = "#,###,###.##";
    // Quantity and unit share the quantity column: the unit starts at 330 + 58 = 388 and ends at
    // 416, the right edge of the caption above it.
    detail.addDataField("qrdb_m_egyseg", {kQtyQrVrend + 58, 2, 28, 14}, "M_EGYSEG");
    auto& input =
        rightAligned(detail.addDataField("qrdb_inputar", {kInput, 2, kInputW, 14}, "INPUTAR"));
    input.mask = "#,###,###.##";
    auto& discount =
        rightAligned(detail.addDataField("qrdb_engedmeny", {kInput, 16, kInputW, 14}, "ENGEDMENY"));
    // The line's own discount arrives as the text; the header's ENGEDSZAZ2 is passed beside it,
    // since the printed discount depends on both.
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        text = OrderDiscountText(text, numberQrVrend(q_forgfej, "ENGEDSZAZ2"));
    };
    auto& net = rightAligned(detail.addDataField("qrdb_nettoar", {kNet, 2, kNetW, 14}, "NETTOAR"));
    net.mask = "##,###,##0.00";
    amount(net, false);
    // Worked out from the stored net price: 1000 with an AFASZORZO of 0.27 gives 1270. This is the
    // forint value; for a currency document the handler set by amount() replaces it.
    auto& gross = rightAligned(detail.addExpression("qre_bruttoar", {kGross, 2, kGrossW, 14},
                                                    "NETTOAR * (1 + AFASZORZO)"));
    gross.mask = "#,###,###";
    amount(gross, true);
    // The line's values are its stored amounts, worked out once per line so that the sums
    // under the lines add up what the lines print.
    detail.beforePrint = [this](report::Band&, bool&) {
        // The order matters: LineAmountsOf needs the net price found here, and Goods needs the
        // finished Line. The band's handler comes before its elements, so the labels below already
        // find this line's values.
        LineNetPrice = PrintedNetPrice(q_forgsor, numberQrVrend(q_forgfej, "ENGEDSZAZ2"), Printing);
        Line = LineAmountsOf(numberQrVrend(q_forgsor, "MENNYISEG"), LineNetPrice,
                             numberQrVrend(q_forgsor, "AFASZORZO"),
                             static_cast<int>(numberQrVrend(q_forgfej, "KEREKNETTO")), Printing);
        Goods += Line;
    };
    rightAligned(detail.addLabel("qre_nettoertek", {kNet, 16, kNetW, 14}, "")).onPrint =
        [this](report::TextElement&, std::string& text) { text = Printing.text(Line.net); };
    rightAligned(detail.addLabel("qre_bruttoertek", {kGross, 16, kGrossW, 14}, "")).onPrint =
        [this](report::TextElement&, std::string& text) { text = Printing.grossText(Line.gross); };
    // The entered unit price is only of interest beside a discount, so it is shown and hidden
    // together with the discount and both captions. The net price column stays in either case.
    discount_ = {&inputCaption, &discountCaption, &input, &discount};
}

void Tqrvrend::buildTotals() {
    // The totals close the one group of the document's lines, so the texts after them print
    // whether the end-value block between them does or not.
    report::Band& totals = addGroup("QRGroup1", "BIZONYLAT", 0).addFooter("GroupFooterBand1", 22);
    totals.frame.top = true;
    sized(totals.addLabel("qrl_osszesen", {0, 4, 200, 16}, "Áru érték összesen:"), 10, true);
    // Summed by the report's own expression, apart from Goods: 10 pieces of 0.05 add 0.5 m3. The
    // box ends at 230 + 186 = 416, under the quantity column.
    auto& volume = rightAligned(totals.addExpression(
        "qre_terfogat", {kQtyQrVrend - 100, 4, 186, 16}, "Sum(MENNYISEG * TERFOGAT)"));
    volume.mask = "#,###.###";
    volume.onPrint = [](report::TextElement&, std::string& text) { text += " m3"; };
    rightAligned(totals.addLabel("qre_sumnetto", {kNet, 4, kNetW, 16}, "")).onPrint =
        [this](report::TextElement&, std::string& text) { text = Printing.text(Goods.net); };
    rightAligned(totals.addLabel("qre_sumbrutto", {kGross, 4, kGrossW, 16}, "")).onPrint =
        [this](report::TextElement&, std::string& text) {
            text = Printing.grossText(Goods.gross);
            // Set as a side effect of printing the gross sum, so GrossTotal stays 0 from the start
            // of a run until this footer prints.
            GrossTotal = Goods.gross;
        };

    ChildBand1 = &totals.addChild("ChildBand1", 18);
    m_nev = &ChildBand1->addMemo("m_nev", {0, 1, 400, 16});
    m_netto = &rightAligned(ChildBand1->addMemo("m_netto", {kNet, 1, kNetW, 16}));
    m_brutto = &rightAligned(ChildBand1->addMemo("m_brutto", {kGross, 1, kGrossW, 16}));
    // The memos stand side by side and grow with their lines, one line for each end value. They
    // have to hold equally many lines in the same order, or names and amounts no longer face each
    // other.
    for (report::Memo* memo : {m_nev, m_netto, m_brutto}) memo->stretch = true;
    ChildBand1->beforePrint = [this](report::Band&, bool&) { fillEndValues(); };

    report::Band& texts = addBand(report::BandType::Summary, "SummaryBand1", 20);
    texts.frame.top = true;
    QRMemo1 = &texts.addMemo("QRMemo1", {0, 2, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;

    report::Band& credit = texts.addChild("ChildBand3", 18);
    credit.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

// The handler reads foreign_ when it prints, not when it is installed, so one layout serves both
// kinds of document. In forints it leaves the text alone and the field's own value and mask stand.
// For the net price the VAT factor passed is 0.
report::TextElement& Tqrvrend::amount(report::TextElement& element, bool withVat) {
    element.onPrint = [this, withVat](report::TextElement&, std::string& text) {
        if (foreign_)
            text = UnitPriceText(LineNetPrice, withVat ? numberQrVrend(q_forgsor, "AFASZORZO") : 0,
                                 kCurrencyMask);
    };
    return element;
}

// Called from the block's beforePrint, after the lines, because Goods is complete only then.
// Without a cash discount, or when the lookup finds no row, the caption stays empty.
void Tqrvrend::fillEndValues() {
    const double cashDiscount = numberQrVrend(q_forgfej, "SCONTO");
    std::string caption;
    if (cashDiscount > 0) {
        core::Td::OpenQueryParams(q_vezerlo, {"tipus"}, false, {DocTypeCode});
        if (!q_vezerlo.IsEmpty()) caption = field(q_vezerlo, "MEGNEVEZES");
        q_vezerlo.Close();
    }
    const EndValueBlock block =
        TotalsBlockOf(Goods, EndValueItemRows(q_forgveg), cashDiscount, caption, Printing).rows;
    m_nev->lines = block.names;
    m_netto->lines = block.nets;
    m_brutto->lines = block.grosses;
}

// Order matters here: the header is opened first, since the customer and site lookups take their
// keys from it and nearly every setting below reads it. All state kept from an earlier run is set
// anew, so the same object can print again.
void Tqrvrend::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgfejduma);
    openByDocKey(q_forgveg);
    const std::string customer = field(q_forgfej, "UGYFELKOD");
    core::Td::OpenQueryParams(q_ugyfelth, {"ugyfelkod", "kod"}, false,
                              {customer, field(q_forgfej, "UGYFELTH")});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {customer});

    // Serves as the gross mask of forint documents that have decimals; the other cases choose
    // their own mask below.
    EndValueMask = core::NumberFormatMask(
        15, static_cast<int>(q_forgfej.FieldByName("KEREKNETTO").AsInteger()), true, true);
    const std::optional<std::string> shipTo =
        ShipToTextOf(!q_ugyfelth.IsEmpty(), field(q_ugyfel, "SZIRSZAM"), field(q_ugyfel, "SZVAROS"),
                     field(q_ugyfel, "SZUTCA"));
    // No ship-to text means neither caption nor address. value_or then empties the caption too, so
    // that no address of an earlier document is kept.
    qrl_szallcim->visible = qrl_szallcimszoveg->visible = shipTo.has_value();
    qrl_szallcimszoveg->caption = shipTo.value_or("");
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway));

    // Both texts print, the type's end text first.
    QRMemo1->clear();
    core::LoadDocTypeEndText(td, DocTypeCode, QRMemo1->lines, true);
    const std::string longText = q_forgfejduma.IsEmpty() ? "" : field(q_forgfejduma, "DUMA");
    if (!longText.empty()) {
        // SummaryTexts needs a list to write to as its last argument; this layout does not print
        // what ends up there.
        std::vector<std::string> unused;
        for (std::string& line : SummaryTexts(td, DocTypeCode, longText, {}, unused))
            QRMemo1->add(std::move(line));
    }

    // These are the two sources of the end-value block. With neither a cash discount nor an
    // end-value item the band is switched off and takes no space.
    ChildBand1->enabled = numberQrVrend(q_forgfej, "SCONTO") > 0 || !q_forgveg.IsEmpty();
    for (report::Memo* memo : {m_nev, m_netto, m_brutto}) memo->clear();
    const bool unfinished = IsUnfinishedDocNumber(DocNumber);
    qrl_nemvegleges->visible = unfinished;
    // The notice has a row of its own under the captions; a stored document needs none.
    ColumnHeaderBand1->height = unfinished ? kColumnsWithNotice : kColumns;
    qrl_ajanlat->visible = qrdb_ajanlatsz->visible = !field(q_forgfej, "AJANLATSZ").empty();

    // Has to come before the visibility loop and the choice of Printing, which both depend on it;
    // the handlers from amount() read it later as well.
    foreign_ = IsDeliveryNoteCurrency(field(q_forgfej, "DEVIZANEM"));
    for (report::Element* element : currency_) element->visible = foreign_;
    ExchangeRate = DeliveryNoteRate(numberQrVrend(q_forgfej, "ARFOLYAM"));
    // Every value in the document's currency: a currency with two decimals, forints with the
    // document's, the gross in whole forints when it has none.
    const int forintDecimals = static_cast<int>(numberQrVrend(q_forgfej, "KEREKNETTO"));
    // The whole structure is replaced in both branches, so members not named here return to their
    // defaults and a rate from an earlier currency document cannot carry over. In forints, 0
    // decimals gives the gross mask "#,###,###", while 2 decimals gives EndValueMask.
    if (foreign_)
        Printing = {.currency = true, .rate = ExchangeRate, .decimals = 2, .mask = kCurrencyMask};
    else
        Printing = {.decimals = forintDecimals,
                    .mask = "##,###,##0.00",
                    .grossMask = forintDecimals == 0 ? "#,###,###" : EndValueMask};
    // The sums only ever grow while lines print, so a second run, such as a print after a preview,
    // would otherwise start from the first run's totals.
    Line = Goods = {};
    // ShowDiscount alone is not enough: one of the header's two discount figures must be above
    // zero. With ENGEDMENY 0 and ENGEDSZAZ2 5 the columns show; with both at 0 they stay hidden.
    const bool discount = ShowDiscount && (numberQrVrend(q_forgfej, "ENGEDMENY") > 0 ||
                                           numberQrVrend(q_forgfej, "ENGEDSZAZ2") > 0);
    for (report::Element* element : discount_) element->visible = discount;
    GrossTotal = 0;
}

// q_vezerlo is missing from the list because fillEndValues closes it as soon as its caption is
// read. The company query belongs to td and stays as it is.
void Tqrvrend::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_forgfejduma.Close();
    q_forgveg.Close();
    q_ugyfelth.Close();
    q_ugyfel.Close();
}

}  // namespace zerib::printing
