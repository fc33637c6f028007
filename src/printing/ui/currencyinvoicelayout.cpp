/*
 * Builds the bands of the foreign-currency invoice and fills in their figures while the report
 * prints. The constructor gives the queries their statements and lays out the bands; the steps of
 * a run then load one document and reset the sums. QRBand3BeforePrint works out a line's rounded
 * amounts, which the field hooks print and pass on to the VAT entries. The chb_vege band then
 * brings in the items, the advance and the cash discount, and the summary band prints the VAT
 * table and the payable. These hooks share Line, VatEntry, Payable and the sums, so they depend on
 * that print order.
 */
#include "printing/ui/currencyinvoicelayout.h"
#include "printing/layoutframe.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/szamla.h"
#include "printing/szamlad2.h"
#include "printing/szamlatotals.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

using namespace currency_columns;

namespace {

// Ends the line even when the text is empty, so a blank entry still takes up a row and the label
// columns stay level.
void addLine(report::Label& label, const std::string& text) {
    label.caption += text + kCaptionLineEnd;
}

}  // namespace

// Statements are assigned here but nothing is opened, as no document is chosen yet. The build
// calls have an order to keep: buildDetailBand creates QRGroup1, and buildTotalBands hangs the
// goods total on it as a footer.
CurrencyInvoiceLayout::CurrencyInvoiceLayout(core::Td& td_, const char* className,
                                             const CurrencyInvoiceStyle& style)
    : DocumentLayout(td_, className, {.selectsByVersion = false, .countsCopies = true}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgfejduma(td.db1, "q_forgfejduma"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgveg(td.db1, "q_forgveg"),
      q_fizmod(td.db1, "q_fizmod"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_penzugy(td.db1, "q_penzugy"),
      q_ugyfel(td.db1, "q_ugyfel"),
      q_sz_banksz(td.db1, "q_sz_banksz"),
      q_ceg(td.db1, "q_ceg"),
      q_ean(td.db1, "q_ean"),
      q_parukod(td.db1, "q_parukod"),
      q_sz_ado(td.db1, "q_sz_ado") {
    q_forgfej.SQL().Assign(SzamlaHeaderSql());
    q_forgfejduma.SQL().Assign(SzamlaLongTextSql());
    q_forgsor.SQL().Assign(SzamladLinesSql(false));
    q_forgveg.SQL().Assign(SzamladEndValueItemsSql());
    q_fizmod.SQL().Assign(PaymentMethodSql());
    q_sz_biztip.SQL().Assign(DocTypeSql());
    q_penzugy.SQL().Assign(CashVoucherSql());
    q_ugyfel.SQL().Assign(CustomerSql());
    q_sz_banksz.SQL().Assign(BankAccountSql());
    q_ean.SQL().Assign({kSzamladBarcodeSql});
    q_parukod.SQL().Assign(PartnerCodeSql());
    q_sz_ado.SQL().Assign({kSzamladVatCodesSql});
    title = "SZÁMLA";
    setDataSource(q_forgsor);

    buildPageHeader(style);
    buildTitleBand(style);
    buildColumnHeader(style);
    buildDetailBand(style);
    buildTotalBands(style);
}

void CurrencyInvoiceLayout::buildPageHeader(const CurrencyInvoiceStyle& style) {
    report::Band& h =
        *(PageHeaderBand1 = &addBand(report::BandType::PageHeader, "PageHeaderBand1", 96));
    // The returned elements are kept in page_ because setTitles and setUpSignAndColumns change
    // them for each document.
    page_ = AddCurrencyPageHeader(h, headerRows_, style.copiesTop);
}

void CurrencyInvoiceLayout::buildTitleBand(const CurrencyInvoiceStyle& style) {
    report::Band& t = addBand(report::BandType::Title, "QRBand6", 250);
    // TELEPHELY is passed as a callback, since the header row is not open while the bands are
    // being built; reading it here would be too early.
    seller_ = AddCurrencySellerBlock(
        t, td, companyRows_, bankRows_, q_sz_banksz, [this] { return header("TELEPHELY"); },
        style.wwwCaption);
    qrl_adoszam = AddCurrencyBuyerBlock(t, headerRows_, style.buyer);
    dates_ = AddCurrencyDatesBlock(t, td, headerRows_, payModeRows_, voucherRows_);
    qrl_sumpld = dates_.qrl_sumpld;
}

void CurrencyInvoiceLayout::buildColumnHeader(const CurrencyInvoiceStyle& style) {
    report::Band& c =
        *(ColumnHeaderBand1 = &addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34));
    c.frame.top = c.frame.bottom = true;
    c.font().size = 8;
    columns_ = AddCurrencyColumnHeader(c, headerRows_, style.nameWidth, style.ownCodeWidth);
    qrl_szkod = &c.addLabel("qrl_szkod", style.supplierCode, "Szállítói  kód");
    qrl_name = &c.addLabel("qrl_name", {kName + 100, 34, style.supplierNameWidth, 14}, "Name");
}

// The hook gets the text the expression produced and may replace it. It captures value by copy, so
// each field remembers which of the line's amounts it stands for. The field is returned so that
// the caller can still set its mask.
report::ExpressionField& CurrencyInvoiceLayout::addAmount(report::Band& band, const char* name,
                                                          double x, double y,
                                                          const char* expression, Value value) {
    auto& e = rightAligned(band.addExpression(name, {x, y, kW, 14}, expression));
    e.onPrint = [this, value](report::TextElement&, std::string& text) {
        QRDBT_mennyisegPrint(text, value);
    };
    return e;
}

void CurrencyInvoiceLayout::buildDetailBand(const CurrencyInvoiceStyle& style) {
    // The goods total encloses the whole document: one group on the type of every line.
    QRGroup1 = &addGroup("QRGroup1", "TIPUS", 0);

    report::Band& d = *(QRBand3 = &addBand(report::BandType::Detail, "QRBand3", 36));
    d.font().size = 8;
    d.frame.bottom = true;
    // Runs before the fields of the row print, which is why the hooks below can rely on Line and
    // VatEntry belonging to the current row.
    d.beforePrint = [this](report::Band&, bool& print) { QRBand3BeforePrint(print); };
    d.addDataField("qrdb_arukod", {kCode, 2, 70, 14}, "ARUKOD");
    d.addDataField("QRDBText16", {kName, 2, style.articleNameWidth, 14}, "ARUNEV").onPrint =
        [this](report::TextElement&, std::string& text) {
            // The second name is appended for all editions but one, which prints the first name
            // alone.
            if (edition() != "DROVIK")
                text = text::trim(text) + " " + q_forgsor.FieldByName("ARUNEV2").AsString();
        };
    auto& weight =
        rightAligned(d.addExpression("QRExpr8", {kGross, 2, kW, 14}, "BSULY * MENNYISEG"));
    weight.mask = "#,###.##";
    // Adds up the document's weight as a side effect of printing the field. It multiplies the
    // query's values again rather than reading the text, which the mask has already cut to two
    // decimals; QRBand5BeforePrint uses the sum.
    weight.onPrint = [this](report::TextElement&, std::string&) {
        Weight +=
            q_forgsor.FieldByName("BSULY").AsFloat() * q_forgsor.FieldByName("MENNYISEG").AsFloat();
    };
    d.addSystemData("qrs_sorszam", {0, 18, 22, 14}, report::SystemData::Kind::DetailNumber);
    d.addDataField("qrdb_kshkod", {kCode, 18, 70, 14}, "KSHKOD");
    auto& ean = d.addDataField("QRDBT_EAN", {kEan, 18, 80, 14}, "EAN");
    QRDBT_EAN = &ean;
    // A code stored on the line wins. Only a blank one costs a lookup by article, and when that
    // finds no row the field prints empty.
    ean.onPrint = [this](report::TextElement&, std::string& text) {
        if (!text::trim(text).empty()) return;
        core::Td::OpenQueryParams(q_ean, {"arukod"}, false,
                                  {q_forgsor.FieldByName("ARUKOD").AsString()});
        text = q_ean.IsEmpty() ? std::string() : q_ean.FieldByName("VONALKOD").AsString();
    };
    auto& partner = d.addDataField("QRDBT_parukod", {kOwn, 18, style.ownCodeWidth, 14}, "PARUKOD");
    QRDBT_parukod = &partner;
    // Same rule as for the EAN: the line's own code first, then a lookup. The lookup also depends
    // on the customer's CSOPORT and the header's TELJKELT, so both rows must be open before the
    // lines print; without a customer row it runs with an empty CSOPORT.
    partner.onPrint = [this](report::TextElement&, std::string& text) {
        if (!text::trim(text).empty()) return;
        core::Td::OpenQueryParams(
            q_parukod, {"arukod", "ugyfel", "mikortol"}, false,
            {q_forgsor.FieldByName("ARUKOD").AsString(),
             q_ugyfel.IsEmpty() ? std::string() : q_ugyfel.FieldByName("CSOPORT").AsString(),
             header("TELJKELT")});
        text = q_parukod.IsEmpty() ? std::string() : q_parukod.FieldByName("PARUKOD").AsString();
    };
    addAmount(d, "QRDBT_mennyiseg", kQty - 20, 18, "MENNYISEG", Value::Plain).mask =
        style.quantityMask;
    d.addDataField("qrdb_m_egyseg", {kQty + kW - 18, 18, 24, 14}, "M_EGYSEG");
    addAmount(d, "qre_nettoar", kUnitNet, 18, "NETEGYAR", Value::Plain);
    addAmount(d, "qre_netto", kNet, 18, "NETEGYAR * MENNYISEG", Value::Net);
    rightAligned(d.addDataField("QRDBText30", {kVat, 18, 36, 14}, "AFAKULCS")).onPrint =
        [](report::TextElement&, std::string& text) { text += "%"; };
    // Has no amount hook, so the gross unit price prints as the expression gives it, without the
    // credit sign, and adds nothing to the VAT entries.
    rightAligned(
        d.addExpression("qre_bruttoar", {kUnitGross, 18, kW, 14}, "NETEGYAR * (1 + AFASZORZO)"));
    addAmount(d, "qre_afa", kVatValue, 18, "NETEGYAR * MENNYISEG * AFASZORZO", Value::Vat);
    addAmount(d, "qre_brutto", kGross, 18, "NETEGYAR * MENNYISEG * (1 + AFASZORZO)", Value::Gross);
    d.addDataField("qrdb_energoszt", {kCode, 34, 70, 14}, "ENERGOSZT");
    qrdb_szkod = &d.addDataField("qrdb_szkod", {kName, 34, 98, 14}, "SZKOD");
    qrdb_name =
        &d.addDataField("qrdb_name", {kName + 100, 34, style.supplierNameWidth, 14}, "NAME");
}

void CurrencyInvoiceLayout::buildTotalBands(const CurrencyInvoiceStyle& style) {
    // As the footer of a group that encloses all lines, this band prints after the last detail
    // row, when LinesNet and Weight are complete.
    report::Band& g = *(QRBand5 = &QRGroup1->addFooter("QRBand5", 36));
    g.frame.top = true;
    g.beforePrint = [this](report::Band&, bool& print) { QRBand5BeforePrint(print); };
    totals_ = AddCurrencyGoodsTotal(g);
    // Replaces the element's own text with the sum of the rounded line amounts, so the total
    // equals what the printed column adds up to. Three lines printed as 3.33 give 9.99, even if
    // the unrounded values would come to 10.
    totals_.qre_sumnetto->onPrint = [this](report::TextElement&, std::string& text) {
        text = CreditSign + text::formatFloat(AmountMask, LinesNet);
    };
    totals_.chb_vege->beforePrint = [this](report::Band&, bool& print) {
        chb_vegeBeforePrint(print);
    };

    report::Band& s = *(QRBand4 = &addBand(report::BandType::Summary, "QRBand4", 150));
    s.frame.top = true;
    s.beforePrint = [this](report::Band&, bool& print) { QRBand4BeforePrint(print); };
    summary_ = AddCurrencySummary(s, headerRows_, style.breakdownCaption, style.breakdownWidth,
                                  style.spareMemo);
}

// ---- steps of a run

std::string CurrencyInvoiceLayout::header(std::string_view field) const {
    return RowText(q_forgfej, field);
}

double CurrencyInvoiceLayout::headerNumber(std::string_view field) const {
    return RowNumber(q_forgfej, field);
}

CurrencyTitleRows CurrencyInvoiceLayout::titleRows() const {
    return {q_forgfej, q_ugyfel, q_fizmod, q_ceg, q_sz_banksz};
}

void CurrencyInvoiceLayout::show(std::initializer_list<report::Element*> elements, bool visible) {
    for (report::Element* e : elements) e->visible = visible;
}

void CurrencyInvoiceLayout::closeQueries() {
    for (db::Query* q : {&q_ceg, &q_forgfej, &q_forgsor, &q_fizmod, &q_sz_biztip}) q->Close();
}

// Changes stored rows, not just the print. The statement is bound to the document's type and
// number alone, with no version.
void CurrencyInvoiceLayout::zeroNullDiscounts() {
    db::Statement zero(td.db1, ZeroNullDiscountsSql());
    zero.setParam("tipus", DocTypeCode);
    zero.setParam("bizonylat", DocNumber);
    zero.execute();
}

// The header row must be open already, because the payment method is looked up by its FIZMOD. The
// lines statement is assigned anew on each run, since its text depends on the edition; the query
// is closed before its text changes.
void CurrencyInvoiceLayout::openLines() {
    openByDocKey(q_forgfejduma);
    q_forgsor.Close();
    q_forgsor.SQL().Assign(SzamladLinesSql(edition() == "DROVIK"));
    openByDocKey(q_forgsor);
    openByDocKey(q_forgveg);
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {header("FIZMOD")});
}

// The customer is looked up by the header's UGYFELKOD, so the header row has to be open first.
void CurrencyInvoiceLayout::openParties() {
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    core::Td::OpenQueryParams(q_penzugy, {"ftipus", "fbizonylat"}, false, {DocTypeCode, DocNumber});
    core::Td::OpenQueryParams(q_ugyfel, {"kod"}, false, {header("UGYFELKOD")});
}

// The account named on the document goes before the company's. The trim makes a value of blanks
// count as none, so the fallback still applies. Both q_forgfej and q_ceg must be open by now.
void CurrencyInvoiceLayout::openBankAccount() {
    std::string bank = text::trim(header("BANKSZAMLA"));
    if (bank.empty()) bank = RowText(q_ceg, "BANKSZAMLA");
    core::Td::OpenQueryParams(q_sz_banksz, {"bankszamla"}, false, {bank});
}

// Keeps the advance twice: by rate in AdvanceRates and summed in Advance. The version comes from
// the header row, so that row must be open. For a deposit without rates, an ELOLEG of 100 gives a
// net of 100 and a VAT of 0.
void CurrencyInvoiceLayout::findAdvance() {
    AdvanceRates = DeductedAdvanceRates(td, DocTypeCode, DocNumber,
                                        static_cast<int>(headerNumber("VERZIO")), true);
    Advance = AdvanceTotal(AdvanceRates);
    // A deposit paid on another document (no advance invoice named) carries no VAT of its own.
    if (AdvanceRates.empty()) Advance = {{}, 0, headerNumber("ELOLEG"), 0};
}

// The codes are trimmed here just as QRBand3BeforePrint trims the line's AFAKULCS; otherwise
// padding could keep equal codes from matching.
std::vector<std::string> CurrencyInvoiceLayout::vatCodes() {
    std::vector<std::string> codes;
    for (q_sz_ado.Open(), q_sz_ado.First(); !q_sz_ado.Eof(); q_sz_ado.Next())
        codes.push_back(text::trim(q_sz_ado.FieldByName("KOD").AsString()));
    q_sz_ado.Close();
    return codes;
}

void CurrencyInvoiceLayout::setUpSignAndColumns() {
    // The EAN and partner code columns go on and off together with their headings, so that no
    // heading stands over an empty column.
    show({columns_.qrl_ean, columns_.qrl_kulsokod, QRDBT_EAN, QRDBT_parukod},
         edition() == "DROVIK");
    const std::string storno = header("STORNOJEL");
    const bool correction = header("HELYESBITO") == "H";
    // The sign depends on the document type row as well as on the header, so both must be open
    // before this step; the amounts printed later all take it from CreditSign.
    CreditSign = CreditSignOf(static_cast<int>(RowNumber(q_sz_biztip, "KKESZLET")), storno);
    // The reference to the original document shows for a cancellation marked "S", for type VBD and
    // for a correction marked "H"; one of the three is enough.
    show({page_.qrl_eredetibiz, page_.qrdb_alapbizsz},
         storno == "S" || DocTypeCode == "VBD" || correction);
}

// Must run before the first line prints and after the header and the end-value items are open. The
// later hooks add to the sums and append to the captions, so leftovers of an earlier run would be
// counted and printed again.
void CurrencyInvoiceLayout::resetTotals() {
    // The band is needed only when it has a row to show: an advance, a cash discount or at least
    // one end-value item.
    totals_.chb_vege->enabled =
        headerNumber("ELOLEG") > 0 || headerNumber("SCONTO") > 0 || !q_forgveg.IsEmpty();
    for (report::Label* l : {totals_.qrl_forgveg, totals_.qrl_forgvegnetto, totals_.qrl_forgvegafa,
                             totals_.qrl_forgvegbrutto})
        l->caption.clear();
    InvoiceNet = InvoiceVat = ItemsNet = ItemsVat = Payable = 0;
    Weight = LinesNet = LinesVat = LinesGross = 0;
    Line = {};
    // -1 means that no VAT entry is chosen; QRDBT_mennyisegPrint then adds nothing.
    VatEntry = -1;
    // The mask varies with the document, so it is set here and not when the fields are built;
    // AmountMask must be ready by now. The cast is unchecked: each name listed has to be a field
    // made with addExpression, and renaming one there means changing it here too.
    for (const char* name : {"qre_nettoar", "qre_netto", "qre_bruttoar", "qre_afa", "qre_brutto"})
        static_cast<report::ExpressionField*>(findElement(name))->mask = AmountMask;
}

// The tax line is put together from the header, customer, payment method, company and bank rows,
// so those queries have to be open before this call.
void CurrencyInvoiceLayout::setUpBuyerAndBreakdown() {
    qrl_adoszam->caption = CurrencyBuyerTaxLine(td, titleRows());
    for (report::Label* l : {summary_.qrl_alap, summary_.qrl_kulcs, summary_.qrl_ado,
                             summary_.qrl_alapft, summary_.qrl_adoft})
        l->caption.clear();
}

void CurrencyInvoiceLayout::setTitles(const InvoiceTitles& titles) {
    page_.qrl_cim1->caption = titles.line1;
    page_.qrl_cim2->caption = titles.line2;
    page_.qrl_alcim->caption = titles.subtitle;
}

// ---- band and field events

void CurrencyInvoiceLayout::QRBand3BeforePrint(bool&) {
    // Chosen once per row, as the net and VAT fields both add to this entry when they print.
    VatEntry = vatEntryOf(text::trim(RowText(q_forgsor, "AFAKULCS")));
    // The net price is worked out again from the typed price and its two discounts, and the
    // rounding comes only with the line's amounts below.
    const double netPrice =
        core::CurrencyNetPrice(RowNumber(q_forgsor, "INPUTAR"), RowNumber(q_forgsor, "ENGEDMENY"),
                               RowNumber(q_forgsor, "ENGEDSZAZ2"));
    Line = PrintedLineAmounts(RowNumber(q_forgsor, "MENNYISEG"), netPrice,
                              RowNumber(q_forgsor, "AFASZORZO"), AmountDecimals);
    // The sums take the rounded amounts, so the totals agree with the printed lines and not with
    // the unrounded products.
    LinesNet += Line.net;
    LinesVat += Line.vat;
    LinesGross += Line.gross;
}

// Prints one amount field of a line and collects the VAT entries on the way. A Plain field keeps
// its own text and gets only the sign. The net and VAT fields add their part as they print, so
// each has to print exactly once per line for the entry to be right; the gross adds nothing, since
// it is the sum of the two.
void CurrencyInvoiceLayout::QRDBT_mennyisegPrint(std::string& text, Value value) {
    // A line's amounts print as the store rounds them, not as the fields' own products.
    if (value == Value::Net) text = text::formatFloat(AmountMask, Line.net);
    if (value == Value::Vat) text = text::formatFloat(AmountMask, Line.vat);
    if (value == Value::Gross) text = text::formatFloat(AmountMask, Line.gross);
    text = SignedText(text, CreditSign);
    if (value == Value::Plain || value == Value::Gross || VatEntry == -1) return;
    // The number is read back from the finished text, so the entry receives what the invoice
    // shows, sign included: a net of 50 on a document with the sign "-" counts as -50.
    const double number = core::ParseNumber(text);
    if (value == Value::Net)
        addToVat(VatEntry, number, 0);
    else
        addToVat(VatEntry, 0, number);
}

void CurrencyInvoiceLayout::QRBand5BeforePrint(bool&) {
    // The header's BRUTTOSULY can switch the row on too, but the figure printed is the sum
    // gathered from the lines.
    const bool weight = headerNumber("BRUTTOSULY") > 0 || Weight > 0;
    show({totals_.qrl_bruttosulycim, totals_.qre_bruttosuly}, weight);
    totals_.qre_bruttosuly->caption = text::formatFloat("##,###.##", Weight);
}

// Fills the rows between the goods total and the payable, in an order that matters: the items, the
// advance, the invoice value, then the discount, each working on what the steps before it left.
// Payable is a running amount that is changed and not set, so a second pass without resetTotals
// would count everything twice.
void CurrencyInvoiceLayout::chb_vegeBeforePrint(bool&) {
    // Every row's amounts with the credit sign, as the lines' print: a credit document turns
    // each of them.
    const auto amount = [this](double value) {
        return SignedText(text::formatFloat(AmountMask, value), CreditSign);
    };
    // Writes to all four labels in one go, which keeps a name beside its own amounts.
    const auto row = [this, &amount](const std::string& name, double net, double vat,
                                     double gross) {
        addLine(*totals_.qrl_forgveg, name);
        addLine(*totals_.qrl_forgvegnetto, amount(net));
        addLine(*totals_.qrl_forgvegafa, amount(vat));
        addLine(*totals_.qrl_forgvegbrutto, amount(gross));
    };
    for (q_forgveg.First(); !q_forgveg.Eof(); q_forgveg.Next()) {
        // An item counts as a line of its factor at its value typed in the currency.
        const LineAmounts item = PrintedLineAmounts(
            q_forgveg.FieldByName("FAKTOR").AsFloat(), q_forgveg.FieldByName("ERTEK").AsFloat(),
            q_forgveg.FieldByName("AFASZORZO").AsFloat(), AmountDecimals);
        const double percent = q_forgveg.FieldByName("SZAZALEK").AsFloat();
        std::string name = q_forgveg.FieldByName("NEV").AsString();
        // An item entered as a plain amount has a percent of 0 and prints its name alone.
        if (percent != 0) name += " " + text::formatFloat("###.##%", percent);
        row(name, item.net, item.vat, item.gross);
        ItemsNet += item.net;
        ItemsVat += item.vat;
    }
    // The invoice value is the printed goods, items and advance together.
    InvoiceNet = LinesNet + ItemsNet;
    InvoiceVat = LinesVat + ItemsVat;
    // InvoiceNet and InvoiceVat were just set from complete sums, whereas Payable moves on by the
    // items' part only.
    Payable += ItemsNet + ItemsVat;

    const double advance = headerNumber("ELOLEG");
    if (advance > 0) {
        takeAdvance();
        // With goods and items of 110 net and 29.70 VAT, an advance of 50 and 13.50 leaves 60 and
        // 16.20, while Payable drops by the header's full 63.50. A deposit without VAT lowers the
        // net alone.
        InvoiceNet -= Advance.net;
        InvoiceVat -= Advance.vat;
        Payable -= advance;
        // The advance is taken off: its row prints it with the minus, so the column comes to
        // the invoice value below it as the forint invoice's does.
        row("Előlegként befizetve a " + header("ELOLEGEK") + " számú számlán.", -Advance.net,
            -Advance.vat, -advance);
    }

    if (!q_forgveg.IsEmpty()) {
        row("Számla érték", InvoiceNet, InvoiceVat, InvoiceNet + InvoiceVat);
    }

    const double sconto = headerNumber("SCONTO");
    if (sconto > 0) {
        // The discount off what the invoice asks is the one finance takes off; the VAT share
        // follows the percent and the net share is the rest.
        const double discountVat = -sconto * InvoiceVat / 100;
        // With an invoice VAT of 16.20 and 2 percent the VAT share is -0.324. If the whole
        // discount is 1.52, the net share is -1.52 + 0.324 = -1.196, so the two shares add up to
        // exactly the discount finance takes.
        const double discountNet = -core::CashDiscountAmount(Payable, sconto, false) - discountVat;
        InvoiceNet += discountNet;
        InvoiceVat += discountVat;
        addLine(*totals_.qrl_forgveg, CashDiscountRowCaption(td, DocTypeCode, sconto));
        // The discount prints its gross only; the two empty lines hold its place in the net and
        // VAT columns.
        addLine(*totals_.qrl_forgvegnetto, "");
        addLine(*totals_.qrl_forgvegafa, "");
        addLine(*totals_.qrl_forgvegbrutto, amount(discountNet + discountVat));
        // Both shares are negative, so adding them lowers the payable.
        Payable += discountNet + discountVat;
    }
}

// Prints after the lines and the chb_vege band, so the VAT entries and Payable are final here. The
// captions are assigned and not appended, and the table is built once so that its five columns
// come from the same state.
void CurrencyInvoiceLayout::QRBand4BeforePrint(bool&) {
    const CurrencyVatTable table = vatTable();
    summary_.qrl_alap->caption = table.bases;
    summary_.qrl_kulcs->caption = table.codes;
    summary_.qrl_ado->caption = table.taxes;
    summary_.qrl_alapft->caption = table.forintBases;
    summary_.qrl_adoft->caption = table.forintTaxes;
    summary_.qrl_fizetendo->caption = CurrencyPayableText(Payable, CreditSign, AmountMask);
    summary_.qrl_szambetu->caption = payableWords();
}

}  // namespace zerib::printing
