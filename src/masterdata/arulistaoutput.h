#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The outputs of an article list: the statement that reads the filled work table for each
// kind of list and the dot-matrix label text.
namespace zerib::db {
class Dataset;
}

namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

inline constexpr const char* kNoMatchingRowsMessage = "Nincs megfelelő tétel";
inline constexpr const char* kBadLabelColumnsMessage = "Rossz oszlopszám";

enum class ListKind { Own = 0, Partner = 1, Labels = 2 };
enum class ListOutput { Printer, Screen, Table, PictureSheet };

// The rows of the work table as the kind of list shows them: the partner's list carries no
// purchase data and no extra columns, and its picture column only for the spreadsheet.
std::vector<std::string> ResultQueryLines(const std::string& workTable, ListKind kind,
                                          ListOutput output, int freeStock, int order);

// The labels across as typed: its whole number, nothing when it is no whole number of at
// least 1.
std::optional<int> LabelsAcross(const std::string& text);

// One label's values.
struct LabelRow {
    std::string name, name2, code, barcodes, shortCode;
    double net = 0, gross = 0;
};
// The dot-matrix text of the labels, across labels side by side, nine lines per row of
// labels after one empty line; code gives the printer code of a control word.
std::vector<std::string> MatrixLabelLines(const std::vector<LabelRow>& rows, int across,
                                          const std::function<std::string(const char*)>& code);
// The label values of every row of a result.
std::vector<LabelRow> LabelRows(db::Dataset& result);

// True when the work table holds no row (a list run that found nothing).
bool WorkTableIsEmpty(core::Td& td, const std::string& workTable);

}  // namespace zerib::masterdata
