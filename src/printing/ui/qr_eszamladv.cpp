#include "printing/ui/qr_eszamladv.h"

#include "printing/eszamla.h"
#include "printing/eszamlav.h"

namespace zerib::printing {

Tqreszamladv::Tqreszamladv(core::Td& td_)
    : CurrencyAdvanceLayout(td_, ClassName,
                            {.title = "Előleg visszafizetése",
                             .numberField = "BIZONYLAT",
                             .supplierCaption = "Szállító adatai:",
                             .buyerCaption = "Vevő adatai:",
                             .buyerSecondName = false,
                             .buyerDetails = false,
                             .exchangeRateMask = "### ###.###",
                             .copyMarking = CopyMarking::Always,
                             .headerBankAccount = false},
                            {.grossCaption = "Visszafizetendő előleg:", .readsVatMode = false}) {
    q_forgsor.SQL().Assign(EszamlaLinesSql());
}

void Tqreszamladv::openLines() {
    openByDocKey(q_forgsor);
}

CurrencyAdvanceLayout::LineValues Tqreszamladv::currentLine() const {
    const double input = RowNumber(q_forgsor, "INPUTAR");
    const RefundLineValues v =
        RefundLineOf(input, RowNumber(q_forgsor, "ENGEDMENY"), RowNumber(q_forgsor, "MENNYISEG"),
                     RowNumber(q_forgsor, "AFASZORZO"));
    return {input, v.netPrice, v.grossPrice, v.net, v.vat, v.gross};
}

std::string Tqreszamladv::lineMask() const {
    return "##,###,##0.000";
}

bool Tqreszamladv::showsDiscountColumns() const {
    return true;
}

std::string Tqreszamladv::signOf(std::string_view stornoMark) const {
    return RefundSignOf(stornoMark);
}

}  // namespace zerib::printing
