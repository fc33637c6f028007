#pragma once

#include "core/ui/listpageheader.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// "NTAX ügyfélkód nélküli partnerek": the partners that stop a hand-over because they have no
// bookkeeping partner number, with an empty column to write the numbers in.
namespace zerib::exchange {

class Tqr_ntaxugyfel : public report::Report {
  public:
    // rows: the export form's partners without number (UGYFELKOD, NEV).
    Tqr_ntaxugyfel(core::Td& td, db::Query& rows);

    core::ListPageHeader header;
};

}  // namespace zerib::exchange
