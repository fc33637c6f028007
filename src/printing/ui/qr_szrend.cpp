/*
 * Lays out a purchase order once and refills it on each run. The constructor assigns the query
 * texts and builds the bands; QuickRepBeforePrint then opens the queries, fills the closing memo
 * and sets the masks and visibility that depend on the document. The build steps leave behind
 * lists of element and mask pointers, through which a run switches the prices, the currency fields
 * or a set of number formats together. Print handlers convert some values, such as user names and
 * the document number, only when they are printed.
 */
#include "printing/ui/qr_szrend.h"

#include "core/amounts.h"
#include "core/dat.h"
#include "printing/expszamla.h"
#include "printing/szrend.h"
#include "printing/ui/layoutparts.h"
#include "printing/ui/qr_szrendparts.h"

namespace zerib::printing {

namespace {

// Columns: number and code, name, quantity, list price, net, VAT, gross.
constexpr double kName = 96, kQty = 300, kList = 380, kNet = 460, kVat = 550, kGross = 628;
// The columns have to fit side by side: net ends at 460 + 86 = 546, before VAT at 550, and gross,
// 4 wider, ends at 628 + 90 = 718, where the right-hand fields of the page header end too. Moving
// one position means checking its neighbours.
constexpr double kAmountW = 86;

std::string field(db::Query& query, const char* name) {
    return query.FieldByName(name).AsString();
}

double number(db::Query& query, const char* name) {
    return query.FieldByName(name).AsFloat();
}

// A right-aligned amount whose mask is set at every print.
template <typename T>
T& masked(T& element, std::vector<std::string*>& masks) {
    // The list keeps the address of the element's own mask, so the elements must stay where they
    // are for as long as the report can run.
    masks.push_back(&element.mask);
    return rightAligned(element);
}

}  // namespace

// companyRows_ is bound to the q_ceg that td holds; the other sources are bound to this class's
// own queries, which the class declares ahead of them so that they are constructed first.
Tqrszrend::Tqrszrend(core::Td& td_)
    : DocumentLayout(td_, ClassName, {.selectsByVersion = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_szallmod(td.db1, "q_szallmod"),
      q_ugyfel(td.db1, "q_ugyfel"),
      companyRows_(td.q_ceg) {
    title = "MEGRENDELÉS";
    q_forgfej.SQL().Assign(SupplierOrderHeaderSql(docKey()));
    q_forgsor.SQL().Assign(SupplierOrderLinesSql(docKey()));
    q_forgfejduma.SQL().Assign(LongTextSql(docKey()));
    q_szallmod.SQL().Assign(ShippingMethodSql());
    q_ugyfel.SQL().Assign(SupplierContactSql());
    setDataSource(q_forgsor);
    buildHeader();
    buildTitle();
    // Must run before buildSummary: it assigns prices_ as a whole, while the summary inserts its
    // three sums at the end, so the reverse order would lose them.
    buildLines();
    buildSummary();
}

void Tqrszrend::buildHeader() {
    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 98);
    header.frame.bottom = true;
    i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(
        header.addSystemData("qrs_title", {220, 0, 300, 20}, report::SystemData::Kind::ReportTitle),
        12, true);
    qrl_nemvegleges =
        &sized(header.addLabel("qrl_nemvegleges", {220, 22, 400, 22}, kUnfinishedDocText), 16);
    header.addLabel("qrl_bizonylat", {380, 0, 100, 18}, "Bizonylatszám:");
    // The version is added when the field prints, because q_forgfej has not been opened yet while
    // the bands are being built.
    sized(addFieldOf(header, "qrdb_bizonylat", {482, 0, 236, 18}, "BIZONYLAT", headerRows_), 12,
          true)
        .onPrint = [this](report::TextElement&, std::string& text) {
        text = VersionedDocNumberText(text, q_forgfej.FieldByName("VERZIO").AsInteger());
    };
    addMadeByLines(td, header, headerRows_, 46);
    // Page 3 prints as "3. oldal".
    header.addSystemData("qrs_oldal", {620, 82, 98, 14}, report::SystemData::Kind::PageNumber)
        .onPrint = [](report::TextElement&, std::string& text) { text += ". oldal"; };
}

void Tqrszrend::buildTitle() {
    report::Band& band = addBand(report::BandType::Title, "TitleBand1", 172);
    band.frame.bottom = true;
    // The helper returns the first free height under the company's rows. That is 128, so the
    // clerk's line ends at 144, inside the 172 high band.
    const double companyBottom = addOrderingCompany(band, companyRows_);
    band.addLabel("qrl_ugyintezo", {0, companyBottom, 70, 16}, "ügyintéző:");
    addFieldOf(band, "qrdb_ugyintezo", {72, companyBottom, 288, 16}, "JUZER", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
    const double bottom = addSupplierBlock(band, headerRows_, supplierRows_, 172);
    band.addShape("qrs_vizszintes", {kRightHalf, bottom, 348, 4},
                  report::Shape::Kind::HorizontalLine);
    // The supplier block returns 92, so y is 98; the fourth row below starts at 98 + 54 = 152 and
    // ends at 168, just inside the band's 172. One more row needs a higher band, and the same new
    // height passed to addSupplierBlock for its vertical line.
    const double y = bottom + 6;
    band.addLabel("qrl_teljkelt", {kRightHalf, y, 120, 16}, "Megrendelés kelte:");
    addFieldOf(band, "qrdb_teljkelt", {kRightHalf + 122, y, 100, 16}, "TELJKELT", headerRows_);
    band.addLabel("qrl_szallmod", {kRightHalf, y + 18, 120, 16}, "Szállítás módja:");
    addFieldOf(band, "qrdb_szallmod", {kRightHalf + 122, y + 18, 226, 16}, "NEV", shippingRows_);
    band.addLabel("qrl_szallitani", {kRightHalf, y + 36, 120, 16}, "Szállítandó:");
    addFieldOf(band, "qrdb_szallitani", {kRightHalf + 122, y + 36, 100, 16}, "SZALLITANI",
               headerRows_);
    auto& currencyCaption =
        band.addLabel("qrl_devizanem", {kRightHalf, y + 54, 70, 16}, "Devizanem:");
    auto& currency = addFieldOf(band, "qrdb_devizanem", {kRightHalf + 72, y + 54, 40, 16},
                                "DEVIZANEM", headerRows_);
    auto& rateCaption =
        band.addLabel("qrl_arfolyam", {kRightHalf + 120, y + 54, 60, 16}, "Árfolyam:");
    auto& rate = addFieldOf(band, "qrdb_arfolyam", {kRightHalf + 182, y + 54, 100, 16}, "ARFOLYAM",
                            headerRows_);
    rate.mask = "####.###";
    currency_ = {&currencyCaption, &currency, &rateCaption, &rate};

    report::Band& comment = band.addChild("ChildBand1", 40);
    comment.frame.bottom = true;
    addFieldOf(comment, "qrdb_komment", {0, 2, kPageWidth, 16}, "KOMMENT", headerRows_);
    comment.addLabel("qrl_megrendeljuk", {0, 20, kPageWidth, 16},
                     "Megrendeljük Önöktől az alábbi termékeket ");
}

void Tqrszrend::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    columns.addLabel("qrl_no", {0, 2, 90, 14}, "No.");
    columns.addLabel("qrl_arukod", {0, 18, 90, 14}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kName, 2, 200, 14}, "Megnevezés");
    columns.addLabel("qrl_gyarikod", {kName, 18, 100, 14}, "Gyártói kód");
    columns.addLabel("qrl_szkod", {kName + 100, 18, 100, 14}, "Szállítói kód");
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQty, 2, 76, 14}, "Mennyiség"));
    rightAligned(columns.addLabel("qrl_listaar", {kList, 2, 76, 14}, "Lista ár"));
    qrl_eng = &rightAligned(columns.addLabel("qrl_eng", {kList, 18, 76, 14}, "Eng.%"));
    rightAligned(columns.addLabel("qrl_nettoar", {kNet, 2, kAmountW, 14}, "Nettó ár"));
    rightAligned(columns.addLabel("qrl_nettoertek", {kNet, 18, kAmountW, 14}, "Nettó érték"));
    rightAligned(columns.addLabel("qrl_afakulcs", {kVat, 2, 74, 14}, "ÁFA %"));
    rightAligned(columns.addLabel("qrl_afaertek", {kVat, 18, 74, 14}, "ÁFA érték"));
    rightAligned(columns.addLabel("qrl_bruttoar", {kGross, 2, kAmountW + 4, 14}, "ÁFÁS ár"));
    rightAligned(columns.addLabel("qrl_bruttoertek", {kGross, 18, kAmountW + 4, 14}, "ÁFÁs érték"));

    // Each order line takes three rows, at 2, about 17 and 32. The last ends at 46, within the
    // band's 48.
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 48);
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addSystemData("qrs_sorszam", {0, 2, 90, 14}, report::SystemData::Kind::DetailNumber);
    sized(detail.addDataField("qrdb_nev", {kName, 2, 200, 14}, "NEV"), 9, true);
    auto& quantity =
        sized(detail.addDataField("qrdb_mennyiseg", {kQty, 2, 46, 14}, "MENNYISEG"), 9, true);
    rightAligned(quantity).mask = "#,###,###.##";
    detail.addDataField("qrdb_m_egyseg", {kQty + 48, 2, 30, 14}, "M_EGYSEG");
    // The list price is the one amount whose mask goes into listPrices_, as it can need a
    // different number of decimals from the forint amounts.
    auto& list =
        masked(detail.addDataField("qrdb_inputar", {kList, 2, 76, 14}, "INPUTAR"), listPrices_);
    auto& net = masked(detail.addDataField("qrdb_nettoar", {kNet, 2, kAmountW, 14}, "NETTOAR"),
                       forintAmounts_);
    rightAligned(detail.addDataField("qrdb_afakulcs", {kVat, 2, 74, 14}, "AFAKULCS"));
    // Worked out from the net price and the VAT factor, which is a fraction: 1000 and 0.27 give
    // 1270. The line values in the row below are columns of the query.
    auto& gross = masked(detail.addExpression("qre_bruttoar", {kGross, 2, kAmountW + 4, 14},
                                              "NETTOAR * (1 + AFASZORZO)"),
                         forintAmounts_);

    detail.addDataField("qrdb_mubizkotel", {0, 17, 20, 14}, "MUBIZKOTEL").onPrint =
        [](report::TextElement&, std::string& text) { text = CertificateMarkText(text); };
    sized(detail.addDataField("qrdb_nev2", {kName, 17, 200, 14}, "NEV2"), 9, true);
    auto& discount =
        rightAligned(detail.addDataField("qrdb_engedmeny", {kList, 17, 76, 14}, "ENGEDMENY"));
    discount.mask = "##.##";
    auto& netValue = masked(detail.addDataField("qrdb_netto", {kNet, 17, kAmountW, 14}, "NETTO"),
                            forintAmounts_);
    auto& vat = masked(detail.addDataField("qrdb_afa", {kVat, 17, 74, 14}, "AFA"), forintAmounts_);
    auto& grossValue =
        masked(detail.addDataField("qrdb_brutto", {kGross, 17, kAmountW + 4, 14}, "BRUTTO"),
               forintAmounts_);

    detail.addDataField("qrdb_arukod", {0, 32, 90, 14}, "ARUKOD");
    sized(detail.addDataField("qrdb_gyarikod", {kName, 32, 100, 14}, "GYARIKOD"), 9, true);
    sized(detail.addDataField("qrdb_szkod", {kName + 100, 32, 100, 14}, "SZKOD"), 9, true);
    // The elements of a line that ShowPrices hides. The discount belongs here although its mask is
    // fixed; its caption qrl_eng is left out because ShowsDiscountCaption decides on it
    // separately.
    prices_ = {&list, &net, &gross, &discount, &netValue, &vat, &grossValue};
}

void Tqrszrend::buildSummary() {
    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 40);
    summary.frame.top = true;
    sized(summary.addLabel("qrl_osszesen", {kName, 2, 200, 16}, "Összesen"), 10, true);
    auto& net = masked(summary.addExpression("qre_sumnetto", {kNet, 2, kAmountW, 16}, "Sum(NETTO)"),
                       forintAmounts_);
    auto& vat =
        masked(summary.addExpression("qre_sumafa", {kVat, 2, 74, 16}, "Sum(AFA)"), forintAmounts_);
    auto& gross =
        masked(summary.addExpression("qre_sumbrutto", {kGross, 2, kAmountW + 4, 16}, "Sum(BRUTTO)"),
               forintAmounts_);
    prices_.insert(prices_.end(), {&net, &vat, &gross});
    QRMemo1 = &summary.addMemo("QRMemo1", {0, 22, kPageWidth, 16});
    // The memo starts 22 down a 40 high band, which holds a single row of text, so longer texts
    // depend on both wrapping and stretching.
    QRMemo1->stretch = QRMemo1->wordWrap = true;

    report::Band& footer = addBand(report::BandType::PageFooter, "PageFooterBand1", 18);
    footer.addLabel("qrl_program", {0, 2, 300, 14}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = CreditLine(td); };
}

void Tqrszrend::QuickRepBeforePrint() {
    title = "MEGRENDELÉS";
    core::Td::ReopenQuery(td.q_ceg);
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgfejduma);
    // The shipping method and the supplier are looked up by codes from the header row, so
    // q_forgfej has to be open by now.
    core::Td::OpenQueryParams(q_szallmod, {"kod"}, false, {field(q_forgfej, "SZALL_MOD")});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {field(q_forgfej, "UGYFELKOD")});
    loadLogo(*i_logo, FixedHeightLogoSize(td.LogoAspectRatio));

    // A document without a long text row passes an empty string on to SummaryTexts. The last
    // argument of that call is an output this order has no use for.
    const std::string longText = q_forgfejduma.IsEmpty() ? "" : field(q_forgfejduma, "DUMA");
    std::vector<std::string> unused;
    QRMemo1->clear();
    QRMemo1->lines = SummaryTexts(td, DocTypeCode, longText, {}, unused);

    for (report::Element* element : prices_) element->visible = ShowPrices;
    qrl_eng->visible = ShowsDiscountCaption(ShowPrices, number(q_forgfej, "ENGEDMENY"),
                                            number(q_forgfej, "ENGEDSZAZ2"));
    qrl_nemvegleges->visible = IsUnfinishedDocNumber(DocNumber);

    const std::string currency = field(q_forgfej, "DEVIZANEM");
    // Worked out on each run because the currency can change between documents. An order in HUF
    // asks for the same decimals twice, while another currency may give the list price a format of
    // its own. Writing through the stored pointers changes the elements directly.
    const SupplierOrderMasks masks =
        SupplierOrderMasksOf(core::RoundingDecimals(td, currency, DocTypeCode),
                             core::RoundingDecimals(td, "HUF", DocTypeCode));
    for (std::string* mask : listPrices_) *mask = masks.listPrice;
    for (std::string* mask : forintAmounts_) *mask = masks.forint;
    for (report::Element* element : currency_) element->visible = ShowsCurrencyRate(currency);
}

// The company query is not closed here, since it belongs to td and not to this layout.
void Tqrszrend::closeQueries() {
    q_forgfej.Close();
    q_forgsor.Close();
    q_forgfejduma.Close();
    q_szallmod.Close();
    q_ugyfel.Close();
}

}  // namespace zerib::printing
