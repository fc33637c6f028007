#include "printing/ui/qr_eszamlad.h"

#include "core/amounts.h"
#include "core/dat.h"

namespace zerib::printing {

Tqreszamlad::Tqreszamlad(core::Td& td_)
    : CurrencyAdvanceLayout(td_, ClassName, {.exchangeRateMask = "###,###.###"}, {}) {
    q_forgsor.SQL().Assign(EszamladLinesSql());
}

void Tqreszamlad::openLines() {
    openByDocKey(q_forgsor, {"kerek"}, {static_cast<int>(headerNumber("KEREKINPUT"))});
}

CurrencyAdvanceLayout::LineValues Tqreszamlad::currentLine() const {
    return {RowNumber(q_forgsor, "INPUTAR"),  RowNumber(q_forgsor, "NETTOAR"),
            RowNumber(q_forgsor, "BRUTTOAR"), RowNumber(q_forgsor, "NETTOERT"),
            RowNumber(q_forgsor, "AFAERT"),   RowNumber(q_forgsor, "BRUTTOERT")};
}

std::string Tqreszamlad::lineMask() const {
    return core::NumberFormatMask(15, static_cast<int>(headerNumber("KEREKINPUT")), true, true);
}

bool Tqreszamlad::showsDiscountColumns() const {
    return ShowDiscount && (headerNumber("ENGEDMENY") > 0 || headerNumber("ENGEDSZAZ2") > 0);
}

std::string Tqreszamlad::signOf(std::string_view stornoMark) const {
    return AdvanceSignOf(stornoMark);
}

}  // namespace zerib::printing
