#pragma once

#include "printing/ui/pairedmovement.h"

namespace zerib::printing {

// Assembly and production (MG+, MG-): the parts, and under "Összeszerelve" the product made
// of them.
class Tqrgyartas : public PairedMovementLayout {
  public:
    static constexpr const char* ClassName = "Tqrgyartas";
    explicit Tqrgyartas(core::Td& td);
};

}  // namespace zerib::printing
