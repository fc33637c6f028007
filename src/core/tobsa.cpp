/*
 * Lays an open dataset out as fixed-width text and works out the name to save it under. Header and
 * rows go through the same padding, which keeps the columns aligned as long as no value is wider
 * than its field. Walking the rows moves the dataset's own cursor, so its position is noted first
 * and restored at the end.
 */
#include "tobsa.h"

#include <algorithm>

#include "core/altproc.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

bool isTextType(db::FieldType type) {
    return type == db::FieldType::String || type == db::FieldType::FixedChar ||
           type == db::FieldType::WideString;
}

// Padded to the field's width as its type wants; never cut.
std::string padded(const db::Field& field, std::string_view text) {
    const int width = field.DisplayWidth();
    return isTextType(field.DataType()) ? PadRight(text, ' ', width) : PadLeft(text, ' ', width);
}

// Cuts by characters, so a multi-byte letter is never split; a negative width leaves the label
// whole.
std::string cutToWidth(std::string_view label, int width) {
    const std::u32string chars = text::decodeUtf8(label);
    if (width < 0 || chars.size() <= static_cast<std::size_t>(width)) return std::string(label);
    return text::encodeUtf8(chars.substr(0, static_cast<std::size_t>(width)));
}

}  // namespace

std::string LayOutColumns(db::Dataset& DataSet, const ColumnValueText& valueText) {
    if (!DataSet.Active()) return {};
    std::string out;
    for (const db::Field* field : DataSet.fieldList())
        out += padded(*field, cutToWidth(field->DisplayLabel(), field->DisplayWidth())) + " ";
    out += "\n\n";

    // The rows are walked without waking the controls bound to the dataset.
    const int recNo = DataSet.RecNo();
    DataSet.DisableControls();
    try {
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
            for (const db::Field* field : DataSet.fieldList())
                out += padded(*field, valueText(*field)) + " ";
            out += "\n";
        }
        if (recNo > 0) DataSet.SetRecNo(recNo);
    } catch (...) {
        // Reading a row or valueText may throw, and the controls must not stay disabled when that
        // happens.
        DataSet.EnableControls();
        throw;
    }
    DataSet.EnableControls();
    return out;
}

std::string FillFromDataSet(db::Dataset& DataSet, std::string_view Title) {
    // Tested before the title is written, so a closed dataset does not give a lone title.
    if (!DataSet.Active()) return {};
    std::string out;
    if (!Title.empty()) out += std::string(Title) + "\n\n";
    return out + LayOutColumns(DataSet,
                               [](const db::Field& field) { return VariantToText(field.value()); });
}

std::string FilterLinePattern(std::string_view filter, int line) {
    int part = 0;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = std::min(filter.find('|', start), filter.size());
        if (part == 2 * line - 1) return std::string(filter.substr(start, bar - start));
        ++part;
        start = bar + 1;
    }
    return {};
}

std::string SavedTextFileName(std::string_view fileName, std::string_view filterPattern) {
    const std::size_t star = filterPattern.rfind('*');
    const std::string extension = text::toUpper(
        star == std::string_view::npos ? filterPattern : filterPattern.substr(star + 1));
    const std::size_t dot = fileName.rfind('.');
    // Only the start of the name's ending is compared. With "*.RTF", "note.rtf" and "note.rtfd"
    // stay as they are, while "note.txt" becomes "note.txt.RTF".
    const bool hasIt =
        dot != std::string_view::npos && text::toUpper(fileName.substr(dot)).starts_with(extension);
    return hasIt ? std::string(fileName) : std::string(fileName) + extension;
}

}  // namespace zerib::core
