// The headings, table copy and insert file of a query-builder result.

#include "brindelresult.h"

#include <algorithm>

#include "exchange/qexport.h"
#include "platform/db/dataset.h"
#include "platform/db/memdataset.h"
#include "platform/db/sqlparams.h"

namespace zerib::querybuilder {

namespace {

// Names the columns of a generated result, works out output file names and writes the rows out
// through the exchange functions. The functions share no state: the extension of the name given to
// CopyResultToTable decides between a direct copy and one with altered text, and SqlInsertTargetOf
// makes the pair of names that WriteResultInserts passes on. The suffix test upper-cases just the
// name, so the extension handed to it must already be in capitals.
bool endsWithNoCase(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && db::upperAscii(s.substr(s.size() - end.size())) == end;
}

std::string withoutAccentedCapitals(std::string s) {
    // The length replaced is that of the listed letter in bytes, so a letter of several bytes goes
    // as a whole.
    for (const auto& [from, to] : {std::pair{"Á", "A"}, {"Ú", "U"}, {"Ó", "O"}})
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string_view(from).size(), to);
    return s;
}

bool isText(db::FieldType t) {
    return t == db::FieldType::String || t == db::FieldType::FixedChar ||
           t == db::FieldType::WideString || t == db::FieldType::Memo;
}

}  // namespace

std::vector<std::string> GeneratedHeadings(const std::vector<FieldEntry>& fields,
                                           int resultColumns) {
    std::vector<const FieldEntry*> outputs;
    for (const FieldEntry& e : fields)
        if (!e.kell.empty()) outputs.push_back(&e);
    // Three output letters need a result of four columns, the last being the total; with any other
    // count the headings could not be matched by position.
    if (static_cast<int>(outputs.size()) + 1 != resultColumns) return {};
    // Pointers are sorted, so the caller's list keeps its order; fields with the same letter stay
    // in list order.
    std::ranges::stable_sort(outputs, [](auto* a, auto* b) { return a->kell < b->kell; });
    std::vector<std::string> headings;
    for (const FieldEntry* e : outputs) headings.push_back(e->fejlec);
    headings.push_back("OSSZESEN");
    return headings;
}

std::string ResultTableFileName(std::string_view chosen, int filterIndex) {
    const std::string ext = filterIndex == 2 ? ".TXT" : filterIndex == 3 ? ".DB" : ".DBF";
    const std::string name(chosen);
    if (endsWithNoCase(name, ext)) return name;
    // With filter 3, "LISTA.TXT" becomes "LISTA.DB".
    if (name.size() >= 4 && name[name.size() - 4] == '.')
        return name.substr(0, name.size() - 4) + ext;
    return name + ext;
}

void CopyResultToTable(db::Dataset& result, const std::string& fileName,
                       const std::function<void(int done, int total)>& progress) {
    if (!endsWithNoCase(fileName, ".DBF")) {
        exchange::CopyToTable(result, fileName);
        return;
    }
    // The altered texts go into a copy in memory, so the result itself keeps its accents.
    db::MemDataset copy(result.Name());
    const std::vector<db::Field*>& fields = result.fieldList();
    for (const db::Field* f : fields) copy.AddField(f->FieldName(), f->DataType(), f->Size());
    copy.CreateDataSet();
    for (int row = 0; row < result.rowCount(); ++row) {
        std::vector<db::Value> values;
        for (const db::Field* f : fields) {
            const db::Value& v = result.valueAt(row, f->Index());
            // A null text is passed on as it is and stays null.
            values.push_back(isText(f->DataType()) && !v.isNull()
                                 ? db::Value(withoutAccentedCapitals(v.asString()))
                                 : v);
        }
        copy.AppendRecord(values);
        if (progress) progress(row + 1, result.rowCount());
    }
    exchange::CopyToTable(copy, fileName);
}

SqlInsertTarget SqlInsertTargetOf(std::string_view box) {
    SqlInsertTarget t;
    t.file = std::string(box);
    // "C:\KI\LISTA" gives the file "C:\KI\LISTA.SQL" and the table "LISTA".
    if (t.file.find('.') == std::string::npos) t.file += ".SQL";
    std::string name = t.file;
    const std::size_t folder = name.find_last_of(":\\/");
    if (folder != std::string::npos) name = name.substr(folder + 1);
    const std::size_t dot = name.rfind('.');
    t.table = dot == std::string::npos ? name : name.substr(0, dot);
    return t;
}

void WriteResultInserts(db::Dataset& result, const SqlInsertTarget& target) {
    exchange::WriteSqlInsertScript(result, target.file, target.table);
}

}  // namespace zerib::querybuilder
