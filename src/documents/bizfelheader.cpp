/*
 * Turns the administrator's pick filters into parameterised SQL, edits the comma-separated key
 * lists of multi-picks, and carries a picked row into the document header. HeaderPickFilter
 * rewrites the filter text and gathers the values to bind side by side, so the names in the two
 * must agree. CopyPickedRow reads the panel's copy map and either writes plain text or lets the
 * map's operations combine old and new values. Nothing is kept between calls; the header dataset
 * is changed in place and not posted here.
 */
#include "bizfelheader.h"

#include <cctype>

#include "core/dat.h"
#include "masterdata/vezerlo.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The cast matters: std::isalnum is undefined for a negative char, which a byte of an accented
// UTF-8 letter can be.
bool nameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The position of the double quote that opened the string literal standing at `at`; npos
// when `at` is outside any literal. Both quote characters open a literal in dialect 1; a
// doubled quote closes and reopens it.
std::size_t openingQuote(std::string_view text, std::size_t at) {
    char open = 0;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < at; ++i) {
        const char c = text[i];
        // Inside a literal the other quote character is plain text: in "it's #KOD" the apostrophe
        // opens nothing.
        if (open == 0 && (c == '"' || c == '\'')) {
            open = c;
            start = i;
        } else if (open != 0 && c == open) {
            open = 0;
        }
    }
    return open == '"' ? start : std::string_view::npos;
}

}  // namespace

core::PickFilter HeaderPickFilter(std::string_view filter, const HeaderValue& headerValue) {
    core::PickFilter result;
    std::string f(filter);
    std::size_t from = 0;
    for (std::size_t hash = f.find('#'); hash != std::string::npos; hash = f.find('#', from)) {
        std::size_t end = hash + 1;
        while (end < f.size() && nameChar(f[end])) ++end;
        const std::string name = f.substr(hash + 1, end - hash - 1);
        if (name.empty()) {
            from = hash + 1;
            continue;
        }
        bool bound = false;
        // A name used twice is bound once: both places refer to the same parameter, and
        // headerValue is asked a single time.
        for (const auto& value : result.values) bound = bound || value.first == name;
        if (!bound) result.values.emplace_back(name, text::trim(headerValue(name)));
        const std::string parameter = ":" + name;
        const std::size_t open = openingQuote(f, hash);
        if (open == std::string::npos) {
            f.replace(hash, end - hash, parameter);
            from = hash + parameter.size();
            continue;
        }
        // The literal is split round the value: its text before and after stays literal.
        const std::size_t close = f.find('"', end);
        // A literal that is never closed is taken to run to the end of the filter; text left after
        // the placeholder then gets its closing quote below.
        const std::size_t last = close == std::string::npos ? f.size() : close + 1;
        const std::string before = f.substr(open + 1, hash - open - 1);
        const std::string after =
            f.substr(end, (close == std::string::npos ? f.size() : close) - end);
        std::string joined = before.empty() ? parameter : "\"" + before + "\" || " + parameter;
        // Scanning resumes right behind the parameter, so a second placeholder in the tail is
        // still found, now within the tail's own literal: "#A-#B" becomes :A || "-#B" and then :A
        // || "-" || :B.
        const std::size_t resume = open + joined.size();
        if (!after.empty()) joined += " || \"" + after + "\"";
        f.replace(open, last - open, joined);
        from = resume;
    }
    result.where = f;
    return result;
}

std::string MultiPickSearchText(std::string_view value) {
    const std::size_t comma = value.find(',');
    return comma == std::string_view::npos ? text::trim(value)
                                           : std::string(value.substr(0, comma));
}

// Compares whole trimmed items, so A1 is not taken as present in "A10,". The loop also visits the
// empty item after a last comma, hence an empty key leaves "A," unchanged. "A,B" with key C gives
// "A,B,C,".
std::string AppendListKey(std::string_view list, std::string_view key) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        if (text::trim(list.substr(start, comma - start)) == text::trim(key))
            return std::string(list);
        start = comma + 1;
    }
    std::string result(list);
    // A list typed without its last comma still gets its keys apart.
    if (!text::trim(result).empty() && text::trim(result).back() != ',')
        result = text::trim(result) + ",";
    return result + std::string(key) + ",";
}

void CopyPickedRow(core::Td& td, std::string_view panel, db::Dataset& header,
                   const db::Dataset& picked, bool accumulate) {
    // A map shared with other forms may name columns this header or the picked list lacks;
    // those rows are passed over, as the masters do.
    const std::vector<masterdata::CopyMapRow> map = masterdata::ReadCopyMap(td, panel);
    if (!accumulate) {
        for (const masterdata::CopyMapRow& row : map) {
            db::Field* target = header.FindField(row.targetField);
            const db::Field* source = picked.FindField(row.sourceColumn);
            if (target && source) target->SetAsString(source->AsString());
        }
        return;
    }
    const auto valueOf = [](const db::Dataset& rows) {
        return [&rows](const std::string& column) {
            const db::Field* field = rows.FindField(column);
            return field ? field->value() : db::Value();
        };
    };
    for (const auto& [target, value] :
         masterdata::CopyMapValues(td, map, "FORGFEJ", valueOf(picked), valueOf(header)))
        if (db::Field* field = header.FindField(target)) field->SetValue(value);
}

double LineQuantitySum(core::Td& td, std::string_view docType, std::string_view docNumber,
                       int version) {
    // An aggregate without grouping returns one row even when the document has no lines, and
    // coalesce makes that row 0 instead of null.
    db::Statement q(td.db1, kSelectLineQuantitySum);
    q.setParam("tipus", std::string(docType));
    q.setParam("bizonylat", std::string(docNumber));
    q.setParam("verzio", version);
    q.open();
    const double sum = q.fetch() ? q.value(0).asDouble() : 0;
    q.close();
    return sum;
}

}  // namespace zerib::documents
