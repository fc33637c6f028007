/*
 * Supplies the line query, line figures and forint payable that the payment request frame asks
 * for.
 */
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
    return documentLine();
}

// The sums arrive parsed from the printed summary labels, so the payable follows what the page
// shows.
std::string Tqrdijbeker::payableText(double printedNet, double printedVat,
                                     double printedGross) const {
    return RequestPayableText(headerText("DEVIZANEM"), printedNet, printedVat, printedGross);
}

}  // namespace zerib::printing
