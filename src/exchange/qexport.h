#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sheet/workbook.h"

namespace zerib::db {
class Dataset;
}

// Storing the rows of any dataset into a file whose kind its extension chooses: a workbook
// (.XLS, .XLSX), an SQL insert script (.SQL), a text file of fixed columns (.TXT) or a table
// file (.DBF, .DB, and a dBase table for any other extension). The rules and the writers; the
// export form asks the user and shows the results.
namespace zerib::exchange {

// The save dialog's filter list: description and pattern pairs, the position (from 1) is the
// filter index the callers pass.
inline constexpr const char* ExportFilter =
    "Excel tábla (*.xls)|*.XLS|Excel tábla új (*.xlsx)|*.XLSX|SQL(*.sql)|*.SQL|"
    "dBase file (*.dbf)|*.DBF|Szöveges állomány (*.txt)|*.TXT|Paradox (*.db)|*.DB";
inline constexpr const char* OpenTableTitle = "Tábla nyitása";
inline constexpr const char* OpenTableFilter = "dBase file|*.DBF";
inline constexpr const char* CanNotOpenQueryText =
    ": a lekérdezés nem nyitható (can not open query)";
inline constexpr const char* InvalidFileNameText = "Adjon meg egy érvényes fájlnevet";
inline constexpr const char* AskOpenText = "Kívánja megnyitni?";
inline constexpr const char* PictureHeading = "Kép";
// The script's name when none is given (in the current folder).
inline constexpr const char* DefaultScriptName = "LO.SQL";

// The patterns of a filter text ("desc|*.XLS|desc|*.XLSX" -> "*.XLS", "*.XLSX"), upper-cased.
std::vector<std::string> FilterPatternsOf(std::string_view filter);
// The 1-based index of the last pattern equal to "*" + the upper-cased extension (with its
// dot); 0 when none is.
int FilterIndexOfExtension(const std::vector<std::string>& patterns, std::string_view extension);
// The kind of a file name: the text from its last "." (a dot at its very start or end does not
// count), at most five characters, upper-cased; empty without a dot.
std::string KindOfName(std::string_view name);

// The save dialog's start: the file name and the filter index it opens with.
struct ExportDialogStart {
    std::string fileName;
    int filterIndex = 1;
};
// With a default name: that name, the filter its extension matches (FilterIndex when it has no
// dot, the first filter when its extension matches none). Without: the dialog's last name cut
// at the first dot of its file name; a last name without a dot opens on FilterIndex.
ExportDialogStart ExportDialogStartOf(const std::vector<std::string>& patterns,
                                      const std::string& defaultName, int filterIndex,
                                      const std::string& lastName, int lastFilterIndex);
// The chosen name with the selected filter's extension enforced: appended when the name has no
// extension or another one ("x.txt" chosen with "*.XLS" gives "x.txt.XLS").
std::string WithFilterExtension(const std::string& chosen, const std::vector<std::string>& patterns,
                                int filterIndex);

// The rows a sheet holds by the spreadsheet program's version text ("8.0", "12"): 7 or less
// 16384, 8 to 11 65536, 12 or more 1048576.
int MaxRowsForExcelVersion(std::string_view versionText);
// The version text of the program that reads the format: "8" for .xls, "12" for .xlsx.
std::string ExcelVersionText(sheet::Format format);

// Every row as two lines, "Insert Into <table> (<columns>)" and "Values (<values>);", the NULL
// columns left out (an all-NULL row gives no lines). Texts, memos and truth values are quoted
// with an inner apostrophe doubled, dates and times are quoted "yyyy-mm-dd hh:nn:ss" literals,
// numbers are written in their general form with a "." (integers with all their digits). An
// empty FileName is DefaultScriptName, an empty TableName the dataset's name.
void WriteSqlInsertScript(db::Dataset& DataSet, const std::string& FileName,
                          const std::string& TableName);
// One line a row, no header: every column as wide as the longer of its label and its display
// width, numbers and dates right-aligned followed by two blanks, texts left-aligned padded to
// the width plus two; longer values are not cut. Windows-1250 with CR LF.
void WriteTextFile(db::Dataset& DataSet, const std::string& FileName);
// The rows as a table file created anew: ".DBF" a dBase and ".DB" a Paradox table whose NULLs
// are stored as 0 in number columns and as empty texts in the others; any other name a dBase
// table with its NULLs left blank.
void CopyToTable(db::Dataset& DataSet, const std::string& FileName);
// Writes the file of a kind that is no workbook: the script, the text file or a table.
void WriteExportFile(db::Dataset& DataSet, const std::string& FileName);
bool IsWorkbookKind(std::string_view kind);

// Moves a bar along a long export: begin with the row count, then a step per row.
struct ExportProgress {
    std::function<void(int total)> begin;
    std::function<void()> step;
};

// Writes each dataset into its own sheet of the workbook (opened when closed), named by
// sheetNames[i] or the dataset's name: a header row of display labels, columns widened to the
// display widths, a row per record. Texts are text cells, floats rounded to 5 decimals, NULL an
// empty cell. A sheet full at the format's row limit continues on "<name>_<n>" with its own
// header. A dataset that fails to open or read is told to failed with its message; its sheet
// keeps what it got and the next dataset follows. A rowLimit above 0 replaces the format's
// limit (rows a sheet holds, its header included).
void FillQueriesWorkbook(sheet::Workbook& book, sheet::Format format,
                         const std::vector<db::Dataset*>& queries,
                         const std::vector<std::string>& sheetNames, const ExportProgress& progress,
                         const std::function<void(const std::string& message)>& failed,
                         int rowLimit = 0);

// One dataset into the first sheet, cell by cell: texts as text cells, floats rounded to 3
// decimals. With a picture column (its position, -1 none) column A holds the pictures under
// "Kép": every row 90 points high, the picture of pictureFolder + the column's text stretched
// over the cell when that file exists; the data columns start at B and the picture column's own
// place stays empty.
sheet::Workbook DataSetWorkbook(db::Dataset& DataSet, int pictureColumn,
                                const std::string& pictureFolder, const ExportProgress& progress,
                                int firstRow = 0, int rowCount = -1);

}  // namespace zerib::exchange
