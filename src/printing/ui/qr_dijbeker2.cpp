#include "printing/ui/qr_dijbeker2.h"

#include "printing/dijbeker.h"

namespace zerib::printing {

Tqrdijbeker2::Tqrdijbeker2(core::Td& td_) : DijbekerLayout(td_, ClassName) {
    q_forgsor.SQL().Assign(EszamladLinesSql());
}

void Tqrdijbeker2::openLines() {
    openByDocKey(q_forgsor, {"kerek"}, {static_cast<int>(headerNumber("KEREKINPUT"))});
}

CurrencyAdvanceLayout::LineValues Tqrdijbeker2::currentLine() const {
    return {RowNumber(q_forgsor, "INPUTAR"),  RowNumber(q_forgsor, "NETTOAR"),
            RowNumber(q_forgsor, "BRUTTOAR"), RowNumber(q_forgsor, "NETTOERT"),
            RowNumber(q_forgsor, "AFAERT"),   RowNumber(q_forgsor, "BRUTTOERT")};
}

std::string Tqrdijbeker2::payableText(double printedNet, double printedVat, double) const {
    return Request2PayableText(headerText("DEVIZANEM"), printedNet, printedVat);
}

}  // namespace zerib::printing
