/*
 * Turns the rows of a dataset into a file: an insert script, fixed-width text, a dBase or Paradox
 * table, or a workbook. The three characters or so after the last dot of the name decide the
 * route: WriteExportFile reads them through KindOfName and hands over to the script, text or table
 * writer. The workbook functions only fill a workbook in memory, and saving it is left to the
 * caller. The save dialog's helpers share one convention, filter positions counted from 1 over the
 * upper-cased patterns of FilterPatternsOf, where 0 means no match. Each writer walks the fields
 * in fieldList order and fetches a value by row number and field index, converting it with the
 * helper of its own format.
 */
#include "exchange/qexport.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "core/altproc.h"
#include "platform/db/dataset.h"
#include "platform/dbf/dbf.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::exchange {

namespace {

namespace fs = std::filesystem;
using db::FieldType;

// Decides both the quoting in the script and the left alignment in the text file. Memo counts as
// text here, Blob does not, so the text writer has to name Blob on its own.
bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::FixedChar ||
           type == FieldType::WideString || type == FieldType::Memo;
}

// The bytes under a temporary name beside the target, renamed over it when complete: a failed
// write leaves neither a half file nor a damaged earlier one.
void writeReplacing(const std::string& path, const std::string& bytes) {
    text::WriteWholeFile(text::utf8Path(path), bytes);
}

// Integers take their own path because a double holds whole numbers exactly only up to 2^53. Other
// numbers get 15 significant digits, so 0.1 + 0.2 is written as 0.3 and not with its binary
// remainder.
std::string numberText(const db::Value& value) {
    if (value.kind() == db::Value::Kind::Integer) return std::to_string(value.asInteger());
    char buffer[64];
    // std::to_chars ignores the locale, which keeps the decimal sign a point even where the system
    // writes a comma. A script with commas would split one number into two values.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble(),
                                      std::chars_format::general, 15);
    // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// The fraction is counted in ten-thousandths of a second and written only when it is not zero: 5
// becomes ".0005", hence the four-digit padding. The closing quote is added last so that the
// fraction stays inside the literal.
std::string dateTimeLiteral(const db::DateTime& d) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                  d.hour, d.minute, d.second);
    std::string text = buffer;
    if (d.fraction) {
        std::snprintf(buffer, sizeof buffer, ".%04d", d.fraction);
        text += buffer;
    }
    return text + "'";
}

// Doubling the apostrophe keeps it from ending the literal early: O'Neil becomes 'O''Neil'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// Expects a value that is not NULL, since WriteSqlInsertScript leaves NULL columns out before it
// calls this. Texts and truth values go out in their display form, numbers and dates from the raw
// value.
std::string scriptValue(const db::Field& field, const db::Value& value) {
    const FieldType type = field.DataType();
    if (isTextType(type) || type == FieldType::Boolean) return quoted(field.DisplayText(value));
    if (type == FieldType::DateTime) return dateTimeLiteral(value.asDateTime());
    return numberText(value);
}

std::string padded(const std::string& text, std::size_t width, bool right) {
    // Width is counted in characters, not bytes, because accented letters take more than one byte
    // in UTF-8 and would shift the columns after them. The comparison below also keeps the
    // unsigned subtraction from wrapping when the text is longer than the width.
    const std::size_t length = text::charCount(text);
    const std::string fill(length < width ? width - length : 0, ' ');
    return right ? fill + text : text + fill;
}

// With nullRule a NULL becomes the kind's own empty value, 0 for a number; without it every NULL
// is an empty table value.
dbf::Value tableValue(const db::Field& field, const db::Value& value, bool nullRule) {
    const FieldType type = field.DataType();
    if (value.isNull()) {
        if (!nullRule) return {};
        if (db::isNumericType(type)) return dbf::numberValue(0);
        // A blank date or truth field is what an empty text gives there.
        if (type == FieldType::DateTime || type == FieldType::Boolean) return {};
        return dbf::textValue("");
    }
    if (db::isNumericType(type)) return dbf::numberValue(value.asDouble());
    if (type == FieldType::DateTime) {
        // A table's date field takes the day alone, so the time of day is dropped.
        const db::DateTime d = value.asDateTime();
        return dbf::dateValue(d.year, d.month, d.day);
    }
    if (type == FieldType::Boolean) {
        // Upper-casing first lets "i" or "t" count as true as well. A text outside these four is
        // stored as false, not as blank.
        const std::string t = text::toUpper(value.asString());
        return dbf::logicalValue(t == "I" || t == "T" || t == "Y" || t == "1");
    }
    return dbf::textValue(value.asString());
}

// The columns follow fieldList, the same order in which fillTable collects a row's values. The two
// must stay in step, or values land under the wrong column.
std::vector<dbf::SourceColumn> sourceColumnsOf(const db::Dataset& DataSet) {
    std::vector<dbf::SourceColumn> columns;
    for (const db::Field* field : DataSet.fieldList())
        columns.push_back({field->FieldName(), field->DataType(), field->Size(), -1});
    return columns;
}

// A template, so that the dBase and the Paradox table share one loop; a table type needs only
// append and commit.
template <class Table>
void fillTable(Table& table, const db::Dataset& DataSet, bool nullRule) {
    const std::vector<db::Field*>& fields = DataSet.fieldList();
    for (int row = 0; row < DataSet.rowCount(); ++row) {
        std::vector<dbf::Value> values;
        values.reserve(fields.size());
        for (const db::Field* field : fields)
            values.push_back(tableValue(*field, DataSet.valueAt(row, field->Index()), nullRule));
        table.append(values);
    }
    // Committed once after the last row, and also when the dataset has no rows.
    table.commit();
}

// The caller chooses the decimals for floats: FillQueriesWorkbook passes 5, DataSetWorkbook 3.
// Whole numbers are not rounded.
sheet::Value cellOf(const db::Field& field, const db::Value& value, int decimals) {
    if (value.isNull()) return {};
    switch (field.DataType()) {
        case FieldType::Float:
            return sheet::numberValue(core::RoundDecimals(decimals, value.asDouble()));
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::LargeInt:
            return sheet::numberValue(static_cast<double>(value.asInteger()));
        case FieldType::DateTime: {
            const db::DateTime d = value.asDateTime();
            // The fraction is in ten-thousandths, as in dateTimeLiteral: second 7 with fraction
            // 2500 gives 7.25.
            return sheet::dateValue(d.year, d.month, d.day, d.hour, d.minute,
                                    d.second + d.fraction / 10000.0);
        }
        case FieldType::Blob:
            return {};  // binary content has no cell form
        default:
            // Texts stay text cells, so "007" keeps its zeros.
            return sheet::textValue(value.asString());
    }
}

// Only ever widens: a column already wider than the field's display width keeps its width.
void widenToDisplayWidth(sheet::Sheet& sheet, int column, const db::Field& field) {
    if (sheet.columnWidth(column) <= field.DisplayWidth())
        sheet.setColumnWidth(column, field.DisplayWidth());
}

// Fills row 1, so the records of a sheet start at row 2. Field indexes count from 0 and sheet
// columns from 1, hence the + 1.
void writeSheetHeader(sheet::Sheet& sheet, const db::Dataset& DataSet) {
    std::vector<sheet::Value> labels;
    for (const db::Field* field : DataSet.fieldList())
        labels.push_back(sheet::textValue(field->DisplayLabel()));
    sheet.setRow(1, std::move(labels));
    for (const db::Field* field : DataSet.fieldList())
        widenToDisplayWidth(sheet, field->Index() + 1, *field);
}

}  // namespace

std::vector<std::string> FilterPatternsOf(std::string_view filter) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    // The pieces between bars alternate between description and pattern, so the odd ones are kept.
    // The <= lets a text that ends in a bar yield its last, empty piece: "a|" gives one empty
    // pattern, while an empty filter gives none.
    for (int piece = 0; start <= filter.size(); ++piece) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
        if (piece % 2 == 1) patterns.push_back(text::toUpper(filter.substr(start, end - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return patterns;
}

// The loop goes on after a match, so the last equal pattern wins. With ExportFilter ".txt" gives
// 5.
int FilterIndexOfExtension(const std::vector<std::string>& patterns, std::string_view extension) {
    const std::string wanted = "*" + text::toUpper(extension);
    int found = 0;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i] == wanted) found = static_cast<int>(i) + 1;
    return found;
}

std::string KindOfName(std::string_view name) {
    const int dot = core::LastPos(".", name);
    // LastPos counts from 1 and gives 0 for no dot, so the position is lowered by one for substr.
    if (dot == 0) return {};
    // Five characters are enough for ".XLSX". A longer ending is cut, not refused: "a.dbf_old"
    // gives ".DBF_", which matches no known kind.
    return text::toUpper(name.substr(static_cast<std::size_t>(dot) - 1, 5));
}

ExportDialogStart ExportDialogStartOf(const std::vector<std::string>& patterns,
                                      const std::string& defaultName, int filterIndex,
                                      const std::string& lastName, int lastFilterIndex) {
    if (!defaultName.empty()) {
        if (defaultName.find('.') != std::string::npos)
            filterIndex = FilterIndexOfExtension(patterns, KindOfName(defaultName));
        // With ExportFilter "lista.dbf" opens on 4. "lista.abc" matches nothing and falls back to
        // 1, as does a name without a dot when the caller passed 0.
        return {defaultName, filterIndex == 0 ? 1 : filterIndex};
    }
    // The folder part may hold dots of its own; only the file's name is cut.
    const std::size_t slash = lastName.find_last_of("/\\");
    // "/tmp/v1.2/list.xls" becomes "/tmp/v1.2/list": the search starts after the last slash, so
    // the dot in the folder is passed over. The extension is left to WithFilterExtension, which
    // adds it for the filter chosen.
    const std::size_t dot = lastName.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos) return {lastName, filterIndex};
    return {lastName.substr(0, dot), lastFilterIndex};
}

std::string WithFilterExtension(const std::string& chosen, const std::vector<std::string>& patterns,
                                int filterIndex) {
    // An index outside the list leaves the name as the user gave it, and also guards the lookup
    // below.
    if (filterIndex < 1 || filterIndex > static_cast<int>(patterns.size())) return chosen;
    std::string extension = patterns[filterIndex - 1];
    if (extension.starts_with('*')) extension.erase(0, 1);
    // KindOfName upper-cases, so "list.xls" is accepted under "*.XLS" and keeps its spelling. This
    // needs the patterns upper-cased too, as FilterPatternsOf returns them.
    if (chosen.find('.') == std::string::npos || KindOfName(chosen) != extension)
        return chosen + extension;
    return chosen;
}

int MaxRowsForExcelVersion(std::string_view versionText) {
    const std::string_view major = versionText.substr(0, versionText.find('.'));
    int version = 0;
    // from_chars leaves version at 0 when there is no number to read, so an empty or odd text gets
    // the smallest limit. "8.0" is cut to "8" first and gives 65536.
    std::from_chars(major.data(), major.data() + major.size(), version);
    if (version <= 7) return 16384;
    if (version <= 11) return 65536;
    return 1048576;
}

// Feeds MaxRowsForExcelVersion, so .xls ends up with 65536 rows and .xlsx with 1048576.
std::string ExcelVersionText(sheet::Format format) {
    return format == sheet::Format::Xls ? "8" : "12";
}

void WriteSqlInsertScript(db::Dataset& DataSet, const std::string& FileName,
                          const std::string& TableName) {
    const std::string table = TableName.empty() ? DataSet.Name() : TableName;
    std::string script;
    for (int row = 0; row < DataSet.rowCount(); ++row) {
        // Both lists grow together, so the n-th value belongs to the n-th column. A row with A =
        // 1, B NULL and C = x becomes "(A,C)" and "(1,'x')".
        std::string columns, values;
        for (const db::Field* field : DataSet.fieldList()) {
            const db::Value& value = DataSet.valueAt(row, field->Index());
            if (value.isNull()) continue;
            if (!columns.empty()) {
                columns += ',';
                values += ',';
            }
            columns += field->FieldName();
            values += scriptValue(*field, value);
        }
        // A row of NULLs alone would give empty parentheses, which is not valid SQL.
        if (columns.empty()) continue;
        script += "Insert Into " + table + " (" + columns + ")\r\n";
        script += "Values (" + values + ");\r\n";
    }
    // The script is built in UTF-8 and converted once as a whole, then written in one go.
    writeReplacing(FileName.empty() ? DefaultScriptName : FileName,
                   text::fromUtf8(script, text::CodePage::Windows1250));
}

void WriteTextFile(db::Dataset& DataSet, const std::string& FileName) {
    const std::vector<db::Field*>& fields = DataSet.fieldList();
    std::vector<std::size_t> widths;
    // Widths are settled before the first row and hold for every line. A negative display width is
    // raised to 0, since as an unsigned size it would become enormous.
    for (const db::Field* field : fields)
        widths.push_back(std::max(text::charCount(field->DisplayLabel()),
                                  static_cast<std::size_t>(std::max(field->DisplayWidth(), 0))));
    std::string content;
    for (int row = 0; row < DataSet.rowCount(); ++row) {
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const db::Field& field = *fields[i];
            const std::string shown = field.DisplayText(DataSet.valueAt(row, field.Index()));
            const FieldType type = field.DataType();
            // Both branches take the width plus two characters. At width 6 "abc" is followed by
            // five blanks, and 42 gets four blanks before and two after, eight characters each. A
            // longer value pushes the rest of its line to the right.
            if (isTextType(type) || type == FieldType::Blob)
                line += padded(shown, widths[i] + 2, false);
            else
                line += padded(shown, widths[i], true) + "  ";
        }
        content += line + "\r\n";
    }
    writeReplacing(FileName, text::fromUtf8(content, text::CodePage::Windows1250));
}

void CopyToTable(db::Dataset& DataSet, const std::string& FileName) {
    // The trim makes a name with a blank after its extension, such as "a.db ", still count as
    // ".DB".
    const std::string kind = text::trim(KindOfName(FileName));
    const std::vector<dbf::SourceColumn> columns = sourceColumnsOf(DataSet);
    if (kind == ".DB") {
        dbf::ParadoxTable table =
            dbf::ParadoxTable::create(FileName, dbf::paradoxColumnsFor(columns));
        // A Paradox table always gets the NULL rule; the dBase route below gets it only for a real
        // ".DBF" name.
        fillTable(table, DataSet, true);
        return;
    }
    dbf::DbfTable table = dbf::DbfTable::create(FileName, dbf::dbaseColumnsFor(columns));
    fillTable(table, DataSet, kind == ".DBF");
}

bool IsWorkbookKind(std::string_view kind) {
    return kind == ".XLS" || kind == ".XLSX";
}

// Workbook names are not caught here and would end up as dBase tables, so the caller has to sort
// them out with IsWorkbookKind first.
void WriteExportFile(db::Dataset& DataSet, const std::string& FileName) {
    const std::string kind = KindOfName(FileName);
    if (kind == ".SQL")
        WriteSqlInsertScript(DataSet, FileName, {});
    else if (kind == ".TXT")
        WriteTextFile(DataSet, FileName);
    else
        CopyToTable(DataSet, FileName);
}

void FillQueriesWorkbook(sheet::Workbook& book, sheet::Format format,
                         const std::vector<db::Dataset*>& queries,
                         const std::vector<std::string>& sheetNames, const ExportProgress& progress,
                         const std::function<void(const std::string& message)>& failed,
                         int rowLimit) {
    // The limit counts rows of the sheet, its header included, so a sheet takes one record fewer.
    const int limit = rowLimit > 0 ? rowLimit : MaxRowsForExcelVersion(ExcelVersionText(format));
    for (std::size_t i = 0; i < queries.size(); ++i) {
        db::Dataset& DataSet = *queries[i];
        std::string asked = i < sheetNames.size() ? sheetNames[i] : DataSet.Name();
        // The number is the sheet's own position: the third sheet of the book without a name
        // becomes "Munka3".
        if (asked.empty()) asked = "Munka" + std::to_string(book.sheets().size() + 1);
        sheet::Sheet* current = &book.addSheet(asked);
        // Continuations are named after the sheet as the workbook made it, not after the name
        // asked for.
        const std::string base = current->name();
        try {
            if (!DataSet.Active()) DataSet.Open();
            const int rows = DataSet.rowCount();
            // The bar starts anew for each dataset that has rows.
            if (progress.begin && rows > 0) progress.begin(rows);
            writeSheetHeader(*current, DataSet);
            int sheetRow = 2, continuation = 0;
            for (int row = 0; row < rows; ++row) {
                std::vector<sheet::Value> cells;
                for (const db::Field* field : DataSet.fieldList())
                    cells.push_back(cellOf(*field, DataSet.valueAt(row, field->Index()), 5));
                current->setRow(sheetRow++, std::move(cells));
                // sheetRow is already the next free row here. With a limit of 4 and 7 records the
                // sheets take 3, 3 and 1. The second condition avoids a continuation sheet with
                // nothing but a header when the last record just fills the sheet.
                if (sheetRow > limit && row + 1 < rows) {
                    current = &book.addSheet(base + "_" + std::to_string(++continuation));
                    writeSheetHeader(*current, DataSet);
                    sheetRow = 2;
                }
                if (progress.step) progress.step();
            }
        } catch (const std::exception&) {
            // Called without a test, unlike the progress functions, so the caller must supply it.
            // The catch sits inside the loop, which is why the remaining datasets still get their
            // turn.
            failed(DataSet.Name() + CanNotOpenQueryText);
        }
    }
}

sheet::Workbook DataSetWorkbook(db::Dataset& DataSet, int pictureColumn,
                                const std::string& pictureFolder, const ExportProgress& progress,
                                int firstRow, int rowCount) {
    sheet::Workbook book;
    sheet::Sheet& sheet = book.addSheet("Munka1");
    const std::vector<db::Field*>& fields = DataSet.fieldList();
    // A position outside the dataset's columns counts as having no picture column.
    const bool pictures = pictureColumn >= 0 && pictureColumn < DataSet.FieldCount();
    const int shift = pictures ? 2 : 1;  // the sheet column of the first dataset column
    if (pictures) {
        sheet.set(1, 1, sheet::textValue(PictureHeading));
        sheet.setColumnWidth(1, 16.43);
    }
    for (const db::Field* field : fields)
        if (field->Index() != pictureColumn)
            sheet.set(1, field->Index() + shift, sheet::textValue(field->DisplayLabel()));
    // rowCount is cut to what the dataset has: from row 10 with 5 asked and 12 present, rows 10
    // and 11 are written. A firstRow past the end leaves only the header.
    const int lastRow =
        rowCount < 0 ? DataSet.rowCount() : std::min(DataSet.rowCount(), firstRow + rowCount);
    if (progress.begin && lastRow > firstRow) progress.begin(lastRow - firstRow);
    int sheetRow = 2;
    for (int row = firstRow; row < lastRow; ++row, ++sheetRow) {
        if (pictures) {
            sheet.setRowHeight(sheetRow, 90);
            // A fixed-length column pads the file name with blanks.
            const std::string name = text::trim(DataSet.valueAt(row, pictureColumn).asString());
            // Joined as plain text, so pictureFolder must end with its separator.
            const std::string path = pictureFolder + name;
            if (!name.empty() && fs::is_regular_file(fs::path(path))) {
                // A file that is no picture the workbook can hold leaves its cell empty, as a
                // missing one does, rather than the whole list unsaved.
                try {
                    sheet.addPictureInCell(path, sheetRow, 1);
                } catch (const sheet::SheetError&) {
                }
            }
        }
        for (const db::Field* field : fields) {
            if (field->Index() == pictureColumn) continue;
            // Columns keep their dataset position, so the picture column leaves a gap: with
            // pictures, index 0 goes to column B and index 3 to column E.
            sheet.set(sheetRow, field->Index() + shift,
                      cellOf(*field, DataSet.valueAt(row, field->Index()), 3));
        }
        if (progress.step) progress.step();
    }
    for (const db::Field* field : fields)
        if (field->Index() != pictureColumn)
            widenToDisplayWidth(sheet, field->Index() + shift, *field);
    return book;
}

}  // namespace zerib::exchange
