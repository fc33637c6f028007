/*
 * Constructs a plain form that carries just its name.
 */
#include "rkeszgenfm.h"

namespace zerib::stock {

Trkeszgenfm::Trkeszgenfm(core::Td&) : ui::Form("rkeszgenfm") {}

}  // namespace zerib::stock
