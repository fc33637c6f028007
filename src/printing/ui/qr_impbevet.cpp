/*
 * Lays out a receipt in foreign currency with forint figures beside it. The constructor gives the
 * line query its SQL and builds the bands once; the base class's QuickRepBeforePrint then opens
 * the queries for each run and ends in arrange, which sets what depends on the document. While the
 * detail lines print, their forint values gather in ForintTotal_, and the summary band prints that
 * total after them. The elements listed in priced_ share one visibility, ShowPrices.
 */
#include "printing/ui/qr_impbevet.h"

#include "core/altproc.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "printing/bevet.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// Columns: number, code, name, quantity, currency price, currency value, forint price and
// value.
constexpr double kCodeQrImpbevet = 26, kNameQrImpbevet = 108, kQtyQrImpbevet = 280,
                 kPriceQrImpbevet = 352, kValueQrImpbevet = 420, kNet = 514, kNetValue = 608;
// Each column ends before the next begins: the currency price runs from 352 to 416 and its value
// starts at 420, so widening one means moving those after it.
constexpr double kCodeW = 80, kNameW = 170, kQtyW = 70, kPriceW = 64, kValueW = 90, kNetW = 92,
                 kNetValueW = 110;

}  // namespace

// buildLines must come before buildSummary: it assigns priced_ as a whole, and buildSummary
// appends the two sums to it.
Tqrimpbevet::Tqrimpbevet(core::Td& td_) : CurrencyReceiptLayout(td_, ClassName, 102) {
    q_forgsor.SQL().Assign(ReceiptLinesSql(docKey()));
    buildTitle(false);
    buildLines();
    buildSummary();
}

void Tqrimpbevet::buildLines() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.top = columns.frame.bottom = true;
    columns.font().size = 8;
    columns.addLabel("qrl_no", {0, 2, 24, 14}, "No.");
    columns.addLabel("qrl_arukod", {kCodeQrImpbevet, 2, kCodeW, 14}, "Árukód");
    columns.addLabel("qrl_megnevezes", {kNameQrImpbevet, 2, kNameW, 14}, "Megnevezés");
    rightAligned(columns.addLabel("qrl_mennyiseg", {kQtyQrImpbevet, 2, kQtyW, 14}, "Mennyiség"));
    auto& priceCaption = rightAligned(
        columns.addLabel("qrl_devizaar", {kPriceQrImpbevet, 2, kPriceW, 14}, "Deviza ár"));
    auto& valueCaption = rightAligned(
        columns.addLabel("qrl_devizaertek", {kValueQrImpbevet, 2, kValueW, 14}, "Deviza érték"));
    auto& netCaption =
        rightAligned(columns.addLabel("qrl_nettoar", {kNet, 2, kNetW, 14}, "Ft. Nettó ár"));
    auto& netValueCaption = rightAligned(
        columns.addLabel("qrl_nettoertek", {kNetValue, 2, kNetValueW, 14}, "Nettó érték"));
    columns.addLabel("qrl_szkod", {kCodeQrImpbevet, 18, kCodeW, 14}, "Szállítói kód");
    // This caption and the field under it are only defaults: arrange replaces both by document
    // type in each run.
    qrl_raktar = &columns.addLabel("qrl_raktar", {kQtyQrImpbevet, 18, kQtyW, 14}, "Raktár");
    auto& discountCaption =
        rightAligned(columns.addLabel("qrl_eng", {kPriceQrImpbevet, 18, kPriceW, 14}, "Eng.%"));
    auto& discountedCaption = rightAligned(columns.addLabel(
        "qrl_engdevizaertek", {kValueQrImpbevet, 18, kValueW, 14}, "Eng.cs.dev.érték"));

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    detail.frame.bottom = true;
    detail.addSystemData("qrs_sorszam", {0, 2, 24, 14}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kCodeQrImpbevet, 2, kCodeW, 14}, "ARUKOD");
    detail.addDataField("qrdb_nev", {kNameQrImpbevet, 2, kNameW, 14}, "NEV");
    // Narrower than its column to leave room for the unit of measure: the quantity ends at 320 and
    // the unit starts at 322.
    rightAligned(
        detail.addDataField("qrdb_mennyiseg", {kQtyQrImpbevet, 2, kQtyW - 30, 14}, "MENNYISEG"));
    detail.addDataField("qrdb_m_egyseg", {kQtyQrImpbevet + kQtyW - 28, 2, 28, 14}, "M_EGYSEG");
    auto& price = rightAligned(
        detail.addDataField("qrdb_inputar", {kPriceQrImpbevet, 2, kPriceW, 14}, "INPUTAR"));
    price.mask = "#,###,##0.000";
    auto& value = rightAligned(detail.addExpression(
        "qre_devizaertek", {kValueQrImpbevet, 2, kValueW, 14}, "INPUTAR * MENNYISEG"));
    value.mask = kCurrencyValueMask;
    auto& net = rightAligned(detail.addDataField("qrdb_nettoar", {kNet, 2, kNetW, 14}, "NETTOAR"));
    net.mask = "##,###,###.##";
    auto& netValue = rightAligned(detail.addExpression(
        "qre_nettoertek", {kNetValue, 2, kNetValueW, 14}, "NETTOAR * MENNYISEG"));
    // Whole forints, which also decides what the total adds: two lines worth 10.4 print as 10 each
    // and add up to 20, not 21.
    netValue.mask = "#,###,###";
    // The forint sum adds the values as they print; a hidden value prints nothing and adds
    // nothing.
    netValue.onPrint = [this](report::TextElement&, std::string& text) {
        ForintTotal_ += core::ParseNumber(text);
    };
    detail.addDataField("qrdb_szkod", {kCodeQrImpbevet, 16, kCodeW, 14}, "SZKOD");
    detail.addDataField("qrdb_nev2", {kNameQrImpbevet, 16, kNameW, 14}, "NEV2");
    qrdb_raktar = &detail.addDataField("qrdb_raktar", {kQtyQrImpbevet, 16, kQtyW, 14}, "RAKTAR");
    auto& discount = rightAligned(
        detail.addDataField("qrdb_engedmeny", {kPriceQrImpbevet, 16, kPriceW, 14}, "ENGEDMENY"));
    discount.mask = kLineDiscountMask;
    secondDiscountCell(discount, false);
    // The line's own discount is in the expression, while the header's second one is applied to
    // the result as it prints: 5 pieces at 10 with ENGEDMENY 10 give 45 before the second
    // discount.
    auto& discounted = secondDiscountValue(
        rightAligned(detail.addExpression("qre_engdevizaertek", {kValueQrImpbevet, 16, kValueW, 14},
                                          "INPUTAR * MENNYISEG * (1 - ENGEDMENY / 100)")),
        kCurrencyValueMask);
    priced_ = {&priceCaption,    &valueCaption,    &netCaption,
               &netValueCaption, &discountCaption, &discountedCaption,
               &price,           &value,           &net,
               &netValue,        &discount,        &discounted};
}

void Tqrimpbevet::buildSummary() {
    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 60);
    summary.frame.top = true;
    sized(summary.addLabel("qrl_osszesen", {0, 4, 200, 16}, "Összesen"), 10, true);
    // Line discounts differ, so each is applied inside the sum; the second discount belongs to the
    // document and is applied once to the finished total. Two pieces at 50 with 10 percent off and
    // one at 30 without discount give 90 + 30 = 120 before it.
    auto& currencySum =
        secondDiscountValue(rightAligned(summary.addExpression(
                                "qre_sumdeviza", {kValueQrImpbevet - 40, 4, kValueW + 40, 16},
                                "Sum(MENNYISEG * INPUTAR * (100 - ENGEDMENY) / 100)")),
                            kCurrencyValueMask);
    // A label and not a Sum expression, since the figure is gathered while the lines print; its
    // text is filled in only when the summary prints.
    auto& forintSum =
        rightAligned(summary.addLabel("qre_sumforint", {kNetValue, 4, kNetValueW, 16}, ""));
    forintSum.onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat("##,###,###", ForintTotal_);
    };
    qrl_eloleg_ = &summary.addLabel("qrl_eloleg", {0, 22, 200, 16}, "Előlegként kifizetve:");
    auto& advance = rightAligned(addFieldOf(summary, "qrdb_eloleg",
                                            {kValueQrImpbevet - 40, 22, kValueW + 40, 16}, "ELOLEG",
                                            headerRows_));
    advance.mask = kCurrencyValueMask;
    qrdb_eloleg_ = &advance;
    QRMemo1 = &summary.addMemo("QRMemo1", {0, 40, kPageWidth, 16});
    QRMemo1->stretch = QRMemo1->wordWrap = true;
    priced_.push_back(&currencySum);
    priced_.push_back(&forintSum);
    buildEndValues(summary);
}

void Tqrimpbevet::arrange() {
    // Without this reset a second run of the same layout would add its lines to the previous run's
    // total.
    ForintTotal_ = 0;
    const WarehouseColumn warehouse = ImportWarehouseColumnOf(DocTypeCode);
    qrl_raktar->caption = warehouse.caption;
    qrdb_raktar->field = warehouse.field;
    for (report::Element* element : priced_) element->visible = ShowPrices;
    // The header query is already open when arrange is called. With prices hidden the caption
    // still tells that an advance was paid, but its amount does not print.
    const bool advance = number(q_forgfej, "ELOLEG") > 0;
    qrl_eloleg_->visible = advance;
    qrdb_eloleg_->visible = advance && ShowPrices;
    QRMemo1->clear();
    core::LoadDocTypeEndText(td, DocTypeCode, QRMemo1->lines, true);
}

}  // namespace zerib::printing
