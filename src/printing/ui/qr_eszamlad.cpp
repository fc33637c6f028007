/*
 * Supplies the line query, line figures, number mask, discount rule and sign that the currency
 * advance frame asks for.
 */
#include "printing/ui/qr_eszamlad.h"

#include "core/amounts.h"
#include "core/dat.h"
#include "printing/eszamla.h"

namespace zerib::printing {

Tqreszamlad::Tqreszamlad(core::Td& td_)
    : CurrencyAdvanceLayout(td_, ClassName, {.exchangeRateMask = "###,###.###"}, {}) {
    q_forgsor.SQL().Assign(EszamlaLinesSql());
}

void Tqreszamlad::openLines() {
    openByDocKey(q_forgsor);
}

CurrencyAdvanceLayout::LineValues Tqreszamlad::currentLine() const {
    return documentLine();
}

// The header must be open before this is called, as the decimals come from its KEREKINPUT.
std::string Tqreszamlad::lineMask() const {
    return core::NumberFormatMask(15, static_cast<int>(headerNumber("KEREKINPUT")), true, true);
}

// Two zero discounts hide the columns even with ShowDiscount on.
bool Tqreszamlad::showsDiscountColumns() const {
    return ShowDiscount && (headerNumber("ENGEDMENY") > 0 || headerNumber("ENGEDSZAZ2") > 0);
}

std::string Tqreszamlad::signOf(std::string_view stornoMark) const {
    return AdvanceSignOf(stornoMark);
}

}  // namespace zerib::printing
