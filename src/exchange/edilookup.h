#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

// The first row of an EDI look-up statement with its named values bound, or nothing: a
// missing row reads as empty texts and zero numbers.
struct EdiLookup {
    EdiLookup(core::Td& td, const char* sql,
              std::initializer_list<std::pair<const char*, std::string>> values)
        : q(td.db1) {
        q.SQL().Assign({sql});
        for (const auto& [name, value] : values) q.ParamByName(name).SetAsString(value);
        q.Open();
    }
    bool found() const { return !q.Eof(); }
    std::string operator[](const char* name) const {
        const db::Field* f = found() ? q.FindField(name) : nullptr;
        return f ? text::trim(f->AsString()) : std::string();
    }
    double number(const char* name) const {
        const db::Field* f = found() ? q.FindField(name) : nullptr;
        return f ? f->AsFloat() : 0;
    }
    db::Query q;
};

}  // namespace zerib::exchange
