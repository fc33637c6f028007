/*
 * Supplies the line query, line figures and payable text for a request kept in a currency.
 */
#include "printing/ui/qr_dijbeker2.h"

#include "printing/dijbeker.h"
#include "printing/eszamla.h"

namespace zerib::printing {

Tqrdijbeker2::Tqrdijbeker2(core::Td& td_) : DijbekerLayout(td_, ClassName) {
    q_forgsor.SQL().Assign(EszamlaLinesSql());
}

void Tqrdijbeker2::openLines() {
    openByDocKey(q_forgsor);
}

CurrencyAdvanceLayout::LineValues Tqrdijbeker2::currentLine() const {
    return documentLine();
}

// The printed gross is left out because this payable is built from net and VAT separately.
std::string Tqrdijbeker2::payableText(double printedNet, double printedVat, double) const {
    return Request2PayableText(headerText("DEVIZANEM"), printedNet, printedVat);
}

}  // namespace zerib::printing
