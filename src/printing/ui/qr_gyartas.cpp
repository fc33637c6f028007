/*
 * Hands the assembly caption, text and settings to the paired-movement layout it derives from.
 */
#include "printing/ui/qr_gyartas.h"

namespace zerib::printing {

Tqrgyartas::Tqrgyartas(core::Td& td)
    : PairedMovementLayout(td, ClassName,
                           {"Összeszerelve", AssembledText, "egyeb, qr_gyartas", true, true}) {}

}  // namespace zerib::printing
