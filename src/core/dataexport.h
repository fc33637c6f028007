#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zerib::db {
class Dataset;
}

// Saving the rows of a list into a file: the export routines of the exchange subsystem, which
// sits above the core, registered at start-up. Until they are, a stand-in writes the rows as
// a text file of their displayed values.
namespace zerib::core {

// Saves the rows into FileName, or into a file the user names (AskName, or no FileName);
// SavedName gets the file written, empty when nothing was.
using ExportDataSetRoutine =
    std::function<void(db::Dataset& DataSet, const std::string& FileName, bool AskName,
                       bool Progress, bool OpenAfter, std::string& SavedName)>;
// Saves the rows as a spreadsheet, RowsPerFile rows a file (0: one file), with the pictures
// named by PictureColumn (empty: none).
using ExportDataSetToExcelRoutine =
    std::function<void(db::Dataset& DataSet, const std::string& FileName, int RowsPerFile,
                       bool ReplaceExisting, bool Progress, const std::string& PictureColumn)>;

// Asks for the name of a file to store rows into, the dialog opening on DefaultName (or its
// last name) with filter FilterIndex; FileName gets the chosen name, empty when none was chosen.
using AskExportFileNameRoutine =
    std::function<void(const std::string& DefaultName, int FilterIndex, std::string& FileName)>;
// Stores every dataset into its own sheet of one workbook saved as FileName (asked for when
// empty); ResultName gets the file saved, empty when no valid name was given. AskOpen offers to
// open the finished workbook, else its name is told.
using ExportQueriesToExcelRoutine =
    std::function<void(const std::vector<db::Dataset*>& Queries,
                       const std::vector<std::string>& SheetNames, const std::string& FileName,
                       bool Overwrite, bool Progress, bool AskOpen, std::string& ResultName)>;
// Opens a finished workbook for the user.
using OpenInExcelRoutine = std::function<void(const std::string& FileName)>;

struct DataExportServices {
    ExportDataSetRoutine ExportDataSet;
    ExportDataSetToExcelRoutine ExportDataSetToExcel;
    // Initialised here, so a registration that names only the routines above stays complete.
    AskExportFileNameRoutine AskExportFileName = {};
    ExportQueriesToExcelRoutine ExportQueriesToExcel = {};
    OpenInExcelRoutine OpenInExcel = {};
};

// What was registered at start-up.
DataExportServices& dataExportServices();

// Registers routines for as long as the guard lives; the previous ones come back afterwards.
class DataExportServicesInstallation {
  public:
    explicit DataExportServicesInstallation(DataExportServices services);
    ~DataExportServicesInstallation();
    DataExportServicesInstallation(const DataExportServicesInstallation&) = delete;
    DataExportServicesInstallation& operator=(const DataExportServicesInstallation&) = delete;

  private:
    DataExportServices previous_;
};

// How the stand-in asks the user for the file: the suggested name in, the chosen one out
// (nothing when the user cancelled). The forms' library sets it; without it the stand-in
// writes only to a name it was given.
using ExportFileNameAsker = std::function<std::optional<std::string>(const std::string& suggested)>;
ExportFileNameAsker& exportFileNameAsker();

inline constexpr const char* NoDataToExportText = "Nincs adat, amit tárolni lehetne.";
inline constexpr const char* ExportSaveDialogTitle = "Eredmény mentése más táblába";
inline constexpr const char* ExportTextFilter = "Szöveges állomány|*.TXT";

// The rows' displayed values in columns (as the text viewer lays them out, without a title)
// written into the file as UTF-8. Throws std::runtime_error with a Hungarian message when the
// file cannot be written.
void WriteDataSetAsText(db::Dataset& DataSet, const std::string& FileName);

// The calls: the registered routine, else the stand-in. The stand-in says
// NoDataToExportText for a dataset without rows (SavedName empty); otherwise it asks for the
// name when told to or when it has none, and writes the text file. The spreadsheet call falls
// back to the same text file (a given name gets the extension ".txt").
void ExportDataSet(db::Dataset& DataSet, const std::string& FileName, bool AskName, bool Progress,
                   bool OpenAfter, std::string& SavedName);
void ExportDataSetToExcel(db::Dataset& DataSet, const std::string& FileName, int RowsPerFile,
                          bool ReplaceExisting, bool Progress, const std::string& PictureColumn);
// The stand-in asks through exportFileNameAsker (FileName empty without one).
void AskExportFileName(const std::string& DefaultName, int FilterIndex, std::string& FileName);
// The stand-in writes the datasets one after the other into one text file (a given name gets
// the extension ".txt"); ResultName is that file, empty when none was written.
void ExportQueriesToExcel(const std::vector<db::Dataset*>& Queries,
                          const std::vector<std::string>& SheetNames, const std::string& FileName,
                          bool Overwrite, bool Progress, bool AskOpen, std::string& ResultName);
// Without a registered routine there is nothing to open a workbook with: std::runtime_error.
void OpenInExcel(const std::string& FileName);

// The result tables of the entry forms: the rows saved under a name the user chooses, with the
// progress bar; a spreadsheet (".XLS", ".XLSX" in any case) is then offered to be opened
// ("A fájl : " name " elkészült." and "Kívánja megnyitni?"). The saved name, empty when none.
std::string ExportAndOfferToOpen(db::Dataset& DataSet);
// The offer alone, for a file already saved: a spreadsheet (".XLS", ".XLSX" in any case) is
// offered to be opened, other files are left as they are.
void OfferToOpenWorkbook(const std::string& SavedName);

}  // namespace zerib::core
