#pragma once

#include "platform/ui/form.h"

namespace zerib::core {
class Td;
}

namespace zerib::stock {

// The stock-rebuild module: made at start-up as the owner of the book-stock rebuild, never
// shown. The rebuild itself is the plain routine RebuildBookStock, registered with the core.
class Trkeszgenfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Trkeszgenfm(core::Td& td);
};

}  // namespace zerib::stock
