#include "printing/ui/qr_dijbeker.h"

#include "printing/dijbeker.h"
#include "printing/eszamla.h"

namespace zerib::printing {

Tqrdijbeker::Tqrdijbeker(core::Td& td_) : DijbekerLayout(td_, ClassName) {
    q_forgsor.SQL().Assign(EszamlaLinesSql());
}

void Tqrdijbeker::openLines() {
    openByDocKey(q_forgsor);
}

CurrencyAdvanceLayout::LineValues Tqrdijbeker::currentLine() const {
    const ForintLineValues v =
        ForintLineOf(RowNumber(q_forgsor, "NETTOAR"), RowNumber(q_forgsor, "AFASZORZO"),
                     RowNumber(q_forgsor, "MENNYISEG"));
    const std::string mask = lineMask();
    const std::string currency = headerText("DEVIZANEM");
    const double rate = headerNumber("ARFOLYAM");
    auto printed = [&](double x) { return RequestLineAmount(x, mask, currency, rate).value; };
    return {RowNumber(q_forgsor, "INPUTAR"),
            printed(v.netPrice),
            printed(v.grossPrice),
            printed(v.net),
            printed(v.vat),
            printed(v.gross)};
}

std::string Tqrdijbeker::payableText(double printedNet, double printedVat,
                                     double printedGross) const {
    return RequestPayableText(headerText("DEVIZANEM"), printedNet, printedVat, printedGross);
}

}  // namespace zerib::printing
