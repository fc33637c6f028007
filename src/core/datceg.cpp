// What the own-company row in force tells the rest of the program as soon as it is read.

#include "bizonylatszam.h"
#include "dat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

void Td::q_cegAfterOpen(db::Dataset& dataset) {
    const db::Field* mask = dataset.FindField("BIZSZMASK");
    const bool given = mask && !text::trim(mask->AsString()).empty();
    DocNumberMask = given ? mask->AsString() : std::string(DefaultDocNumberMask);
    CegHasMikortol = dataset.FindField("MIKORTOL") != nullptr;
}

}  // namespace zerib::core
