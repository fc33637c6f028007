/*
 * Only passes its class name and fixed texts to the paired movement layout.
 */
#include "printing/ui/qr_bontas.h"

namespace zerib::printing {

Tqrbontas::Tqrbontas(core::Td& td)
    : PairedMovementLayout(td, ClassName,
                           {"Szétbontva:", DisassembledText, "egyeb, qr_bontas", false, false}) {}

}  // namespace zerib::printing
