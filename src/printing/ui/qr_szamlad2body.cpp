#include "printing/ui/qr_szamlad2body.h"

#include "core/altproc.h"
#include "platform/text/floatformat.h"
#include "printing/szamla.h"
#include "printing/ui/currencytitleparts.h"
#include "printing/ui/layoutparts.h"

// The newer foreign-currency invoices' own elements; the run is in qr_szamlad2run.cpp.
namespace zerib::printing {

using namespace currency_columns;

namespace {

const CurrencyInvoiceStyle kStyleQrSzamlad2body{
    .copiesTop = 52,
    .wwwCaption = false,
    .buyer = CurrencyBuyerStyle::BracketedCode,
    .nameWidth = 130,
    .ownCodeWidth = 48,
    .supplierCode = {kName, 34, 98, 14},
    .supplierNameWidth = 130,
    .articleNameWidth = 400,
    .quantityMask = "#,###,##0.###",
    .breakdownCaption =
        "ÁFA kulcsok szerinti bontás:    Adó alap dev.     Kulcs   Adó értéke devizában",
    .breakdownWidth = 440,
    .spareMemo = false,
};

}  // namespace

CurrencyInvoiceBody::CurrencyInvoiceBody(core::Td& td_, const char* className)
    : CurrencyInvoiceLayout(td_, className, kStyleQrSzamlad2body) {

    // The list price and the discount on the third row.
    qrl_listaar = &rightAligned(ColumnHeaderBand1->addLabel(
        "qrl_listaar", {kUnitNet, 34, currency_columns::kW, 14}, "Lista ár:"));
    qrl_eng = &rightAligned(
        ColumnHeaderBand1->addLabel("qrl_eng", {kNet, 34, currency_columns::kW, 14}, "Eng.%"));
    auto& listPrice = addAmount(*QRBand3, "qre_listaar", kUnitNet, 34, "INPUTAR", Value::Plain);
    listPrice.mask = "##,###.##";
    qre_listaar = &listPrice;
    auto& discount = rightAligned(
        QRBand3->addDataField("qrdb_eng", {kNet, 34, currency_columns::kW, 14}, "ENGEDMENY"));
    qrdb_eng = &discount;
    discount.onPrint = [this](report::TextElement&, std::string& text) {
        const double line = q_forgsor.FieldByName("ENGEDMENY").AsFloat();
        const double second = headerNumber("ENGEDSZAZ2");
        const std::string printed = line != 0 ? text::formatFloat("#0.##%", line) : std::string();
        text = second != 0 ? InvoiceDiscountText(printed, line, second) : printed;
    };

    totals_.qre_sumafa->onPrint = [this](report::TextElement&, std::string& text) {
        text = text::formatFloat(AmountMask, GoodsVat);
    };
    totals_.QRExpr11->onPrint = [this](report::TextElement&, std::string& text) {
        // What the invoice asks starts from the goods' total as printed (each rate's net and
        // VAT at the currency's decimals, as the amounts routine states them), not from the
        // lines' unrounded products, so the payable is the sum of the printed figures.
        // The table's figures carry the credit sign as printed; the payable is kept without it.
        const double sign = CreditSign == "-" ? -1 : 1;
        Payable = core::ParseNumber(text::formatFloat(AmountMask, sign * GoodsGross));
        text = text::formatFloat(AmountMask, GoodsGross);
    };
}

}  // namespace zerib::printing
