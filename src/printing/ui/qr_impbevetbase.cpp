/*
 * Prepares a currency receipt in two stages. The constructor, with buildTitle and buildEndValues
 * for derived classes to call, creates the bands and keeps pointers to the elements that change
 * from run to run. QuickRepBeforePrint then opens the document's queries, sets captions and
 * visibility from them and hands over to arrange. Print handlers installed during building read
 * the header query only when their element prints, so they follow the document of the current run.
 */
#include "printing/ui/qr_impbevetbase.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "printing/bevet.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

CurrencyReceiptLayout::CurrencyReceiptLayout(core::Td& td_, const char* className,
                                             double headerHeight)
    : DocumentLayout(td_, className, {}),
      q_forgfej(td.db1, "q_forgfej"),
      q_forgsor(td.db1, "q_forgsor"),
      q_forgveg(td.db1, "q_forgveg"),
      q_sz_biztip(td.db1, "q_sz_biztip"),
      q_fizmod(td.db1, "q_fizmod"),
      companyRows_(td.q_ceg) {
    q_forgfej.SQL().Assign(CurrencyReceiptHeaderSql(docKey()));
    q_forgveg.SQL().Assign(CurrencyReceiptEndValueItemsSql(docKey()));
    q_sz_biztip.SQL().Assign(CurrencyReceiptDocTypeSql());
    q_fizmod.SQL().Assign(PaymentMethodSql());
    // The lines are the layout's main data; header, payment and company fields are bound to their
    // own sources instead.
    setDataSource(q_forgsor);
    Header = addReceiptPageHeader(
        td, addBand(report::BandType::PageHeader, "PageHeaderBand1", headerHeight), headerRows_,
        companyRows_);
    // Neither a correction mark nor a version: these receipts print the version in force.
    Header.qrl_helyesbites->visible = Header.qrl_verzio->visible = false;
}

std::string CurrencyReceiptLayout::field(db::Query& query, const char* name) const {
    return query.FieldByName(name).AsString();
}

double CurrencyReceiptLayout::number(db::Query& query, const char* name) const {
    return query.FieldByName(name).AsFloat();
}

// Has to be called before the first run, because QuickRepBeforePrint uses qrl_sconto, which is
// created here. The flag is only stored now and applied in each run.
void CurrencyReceiptLayout::buildTitle(bool alwaysCashDiscount) {
    alwaysCashDiscount_ = alwaysCashDiscount;
    report::Band& band = addBand(report::BandType::Title, "TitleBand1", 130);
    band.addLabel("qrl_szallito", {0, 2, 80, 16}, "Szállító:").font().underline = true;
    sized(addFieldOf(band, "qrdb_ugyfelnev", {82, 2, 350, 16}, "UGYFELNEV", headerRows_), 10, true);
    // The town is appended to the postcode as it prints: "1011" with "Budapest" becomes
    // "1011,Budapest".
    addFieldOf(band, "qrdb_ugyfelirsz", {82, 20, 350, 16}, "UGYFELIRSZ", headerRows_).onPrint =
        [this](report::TextElement&, std::string& text) {
            text += "," + field(q_forgfej, "UGYFELVARO");
        };
    addFieldOf(band, "qrdb_ugyfelutca", {82, 38, 350, 16}, "UGYFELUTCA", headerRows_);
    band.addLabel("qrl_szallevsz", {0, 56, 130, 16}, "Szállítólevél száma:");
    sized(addFieldOf(band, "qrdb_szallevsz", {132, 56, 300, 16}, "SZALLEVSZ", headerRows_), 10,
          true);
    // Assigned first and then extended with the invoice number's caption and value, so that they
    // are all shown or hidden together in QuickRepBeforePrint.
    invoiceData_ = addInvoiceDates(band, headerRows_, payModeRows_);
    invoiceData_.push_back(&band.addLabel("qrl_szamlaszam", {0, 74, 130, 16}, "Számla száma:"));
    invoiceData_.push_back(
        &sized(addFieldOf(band, "qrdb_szamlaszam", {132, 74, 300, 16}, "SZAMLASZAM", headerRows_),
               10, true));
    band.addLabel("qrl_devizanem", {0, 92, 70, 16}, "Devizanem:");
    sized(addFieldOf(band, "qrdb_devizanem", {72, 92, 50, 16}, "DEVIZANEM", headerRows_), 10, true);
    band.addLabel("qrl_arfolyam", {130, 92, 70, 16}, "Árfolyam:");
    sized(addFieldOf(band, "qrdb_arfolyam", {202, 92, 90, 16}, "ARFOLYAM", headerRows_), 10, true)
        .mask = "####.###";
    qrl_sconto = &band.addLabel("qrl_sconto", {440, 92, 120, 16}, "Sconto:");
    addFieldOf(band, "qrdb_sconto", {562, 92, 80, 16}, "SCONTO", headerRows_).mask = "####.###";
    addFieldOf(band, "qrdb_komment", {0, 110, kPageWidth, 16}, "KOMMENT", headerRows_);
}

// Creates the elements that fillEndValues writes to in every run, so a derived class has to call
// it while building. Names and amounts are two memos side by side, and both stretch with their
// text.
void CurrencyReceiptLayout::buildEndValues(report::Band& summary) {
    EndValueBand = &summary.addChild("ChildBand1", 40);
    qrl_ktg = &EndValueBand->addLabel(
        "qrl_ktg", {0, 2, kPageWidth, 16},
        "A számlán szereplő költségtételek (már elszámolva a nettó árban):");
    m_ktgnev = &EndValueBand->addMemo("m_ktgnev", {0, 20, 400, 16});
    m_ktgertek = &rightAligned(EndValueBand->addMemo("m_ktgertek", {402, 20, 120, 16}));
    m_ktgnev->stretch = m_ktgertek->stretch = true;
}

void CurrencyReceiptLayout::fillEndValues() {
    std::vector<CurrencyEndValueItem> items;
    for (q_forgveg.First(); !q_forgveg.Eof(); q_forgveg.Next())
        items.push_back({field(q_forgveg, "NEV"), number(q_forgveg, "FORINT")});
    const CurrencyEndValueTexts texts = CurrencyEndValueTextsOf(items);
    m_ktgnev->setText(texts.names);
    m_ktgertek->setText(texts.amounts);
    // The item names stay visible when prices are hidden; only the amounts depend on ShowPrices as
    // well.
    qrl_ktg->visible = m_ktgnev->visible = !items.empty();
    m_ktgertek->visible = !items.empty() && ShowPrices;
    // Without items the band takes no room under the sums.
    EndValueBand->height = items.empty() ? 0 : 40;
}

report::TextElement& CurrencyReceiptLayout::secondDiscountCell(report::TextElement& cell,
                                                               bool withPercent) {
    // ENGEDSZAZ2 is read inside the handler because no document is open yet while the bands are
    // being built.
    cell.onPrint = [this, withPercent](report::TextElement&, std::string& text) {
        text = SecondDiscountText(text, number(q_forgfej, "ENGEDSZAZ2"), withPercent);
    };
    return cell;
}

// The handler keeps the mask pointer, not a copy of the characters, so the mask must outlive the
// layout, as a string constant does.
report::TextElement& CurrencyReceiptLayout::secondDiscountValue(report::TextElement& value,
                                                                const char* mask) {
    if (auto* expression = dynamic_cast<report::ExpressionField*>(&value)) expression->mask = mask;
    value.onPrint = [this, mask](report::TextElement&, std::string& text) {
        text = SecondDiscountValueText(text, number(q_forgfej, "ENGEDSZAZ2"), mask);
    };
    return value;
}

// The header opens before the payment method, which is looked up by the header's FIZMOD, and the
// document type opens before its NEV and KONYVELNI are read.
void CurrencyReceiptLayout::QuickRepBeforePrint() {
    openByDocKey(q_forgfej);
    openByDocKey(q_forgsor);
    openByDocKey(q_forgveg);
    core::Td::OpenQueryParams(q_sz_biztip, {"tipus"}, false, {DocTypeCode});
    core::Td::OpenQueryParams(q_fizmod, {"fizmod"}, false, {field(q_forgfej, "FIZMOD")});

    loadLogo(*Header.i_logo, FixedHeightLogoSize(td.LogoAspectRatio, LogoRounding::HalfAway, 40));
    Header.qrl_storno->visible = field(q_forgfej, "STORNOJEL") == "S";
    const bool base = !field(q_forgfej, "ALAPBIZSZ").empty();
    for (report::Element* element : Header.baseNumber) element->visible = base;
    Header.qrl_tipus->caption = field(q_sz_biztip, "NEV");
    const bool booked = ShowsInvoiceData(field(q_sz_biztip, "KONYVELNI"));
    for (report::Element* element : invoiceData_) element->visible = booked;
    // A SCONTO of 0 hides the caption and 2 shows it, unless buildTitle was told to print it
    // always.
    qrl_sconto->visible = alwaysCashDiscount_ || number(q_forgfej, "SCONTO") != 0;
    fillEndValues();
    // Comes last so that the derived class finds the queries open and can still change the common
    // settings.
    arrange();
}

void CurrencyReceiptLayout::closeQueries() {
    q_forgsor.Close();
    q_forgfej.Close();
    q_forgveg.Close();
}

}  // namespace zerib::printing
