#pragma once

#include "printing/ui/pairedmovement.h"

namespace zerib::printing {

// Disassembly (MS+, MS-): the parts, and under "Szétbontva:" the kit they came from.
class Tqrbontas : public PairedMovementLayout {
  public:
    static constexpr const char* ClassName = "Tqrbontas";
    explicit Tqrbontas(core::Td& td);
};

}  // namespace zerib::printing
