#pragma once

#include "expression.h"

namespace zerib::report {

class DataSource;
class Report;

// Field names of expressions, resolved for a band. "NAME.FIELD" reads the report's rows or a
// sub-detail's rows when NAME is that source's name; any other qualifier is a table name of
// the statement and is dropped ("ARU.KSHKOD" reads KSHKOD). An unqualified field comes from
// the band's own rows, then from the report's. A field found nowhere raises ReportError.
class RowFields : public FieldLookup {
  public:
    RowFields(const Report& report, DataSource* bandRows) : report_(report), rows_(bandRows) {}
    db::Value field(std::string_view name) const override;

  private:
    const Report& report_;
    DataSource* rows_;
};

}  // namespace zerib::report
