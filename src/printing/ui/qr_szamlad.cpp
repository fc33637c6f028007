/*
 * Sets the fixed dimensions and captions of the shared currency layout and binds the two summary
 * fields that print the lines' VAT and gross. The gross field also sets Payable, which
 * payableWords reads, so it has to print before the words are made.
 */
#include "printing/ui/qr_szamlad.h"

#include "core/altproc.h"
#include "platform/text/floatformat.h"
#include "printing/szamla.h"
#include "printing/szamlad.h"
#include "printing/ui/currencytitleparts.h"

namespace zerib::printing {

using namespace currency_columns;

namespace {

const CurrencyInvoiceStyle kStyle{
    .copiesTop = 36,
    .wwwCaption = true,
    .buyer = CurrencyBuyerStyle::CodeCaption,
    .nameWidth = 150,
    .ownCodeWidth = 68,
    .supplierCode = {kCode, 34, 140, 14},
    .supplierNameWidth = 170,
    .articleNameWidth = 300,
    .quantityMask = "#,###,##0.###",
    .breakdownCaption =
        "ÁFA kulcsok szerinti bontás:          Adó alap      Kulcs   Adó értéke devizában",
    .breakdownWidth = 430,
    .spareMemo = true,
};

}  // namespace

Tqrszamlad::Tqrszamlad(core::Td& td_) : CurrencyInvoiceLayout(td_, ClassName, kStyle) {
    // openDocument just closes and reopens q_ceg, so its statement must be in place from
    // construction.
    q_ceg.SQL().Assign({kSzamladCompanySql});

    totals_.qre_sumafa->onPrint = [this](report::TextElement&, std::string& text) {
        text = CreditSign + text::formatFloat(AmountMask, LinesVat);
    };
    totals_.QRExpr11->onPrint = [this](report::TextElement&, std::string& text) {
        const std::string gross = text::formatFloat(AmountMask, LinesGross);
        // Payable is the rounded figure, without the sign: at two decimals, 99.996 prints as
        // 100.00 and Payable becomes 100.
        Payable = core::ParseNumber(gross);
        text = CreditSign + gross;
    };
}

}  // namespace zerib::printing
