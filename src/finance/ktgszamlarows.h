#pragma once

#include <string>
#include <string_view>

#include "core/dat.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

// Reading the one-row look-ups of the invoices not tied to goods.
namespace zerib::finance::ktgrows {

// The query on the one row of the statement whose :kod is code; false when there is none.
inline bool openRow(db::Query& q, const char* sql, std::string_view code) {
    q.Close();
    q.SQL().Assign({sql});
    core::Td::OpenQueryParams(q, {"kod"}, false, {std::string(code)});
    return !q.IsEmpty();
}

inline std::string text(const db::Dataset& row, const char* field) {
    const db::Field* f = row.FindField(field);
    return f ? text::trim(f->AsString()) : std::string();
}

inline double number(const db::Dataset& row, const char* field) {
    const db::Field* f = row.FindField(field);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

}  // namespace zerib::finance::ktgrows
