#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace zerib::core {
class Td;
class DataExportServicesInstallation;
}  // namespace zerib::core
namespace zerib::db {
class Dataset;
}

// The export form: made at start-up, never shown, kept for the session. It owns the dialogs of
// storing rows into files (which remember their last folder and name) and asks and answers the
// user around the writers of the export unit.
namespace zerib::exchange {

class Tqexportfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tqexportfm(core::Td& td);
    ~Tqexportfm() override;

    // The save dialog of the export and the open dialog of dBase tables.
    ui::FileDialogOptions sd1;
    ui::FileDialogOptions od_beo;
    // sd1's patterns, upper-cased, in filter order.
    std::vector<std::string> FilterPatterns;

    int FilterIndexOfExtension(const std::string& Extension) const;

    // Shows sd1 and gives the chosen name with the selected filter's extension enforced; empty
    // when the user cancelled.
    void AskExportFileName(const std::string& DefaultName, int FilterIndex, std::string& FileName);
    // Every row of the dataset into a file whose extension chooses its kind; SavedName the file
    // written, emptied when the dataset has no rows or no workbook was saved, unchanged when the
    // user cancelled the dialog. Failures of the writers go on to the caller's error handler.
    void ExportDataSet(db::Dataset& DataSet, const std::string& FileName, bool AskName,
                       bool Progress, bool OpenAfter, std::string& SavedName);
    void ExportQueriesToExcel(const std::vector<db::Dataset*>& Queries,
                              const std::vector<std::string>& SheetNames,
                              const std::string& FileName, bool Overwrite, bool Progress,
                              bool AskOpen, std::string& ResultName);
    // PictureColumn: the position of the column naming the article picture, -1 for none.
    void ExportDataSetToExcel(db::Dataset& DataSet, const std::string& FileName, int RowsPerFile,
                              bool ReplaceExisting, bool Progress, int PictureColumn);
    void OpenInExcel(const std::string& FileName);
    // od_beo: a dBase table to read; nothing when the user cancelled.
    std::optional<std::string> OpenTable();

    // Keeps the registration of the export routines for as long as the form lives.
    void keepInstallation(std::unique_ptr<core::DataExportServicesInstallation> installation);

  private:
    core::Td& td_;
    std::unique_ptr<core::DataExportServicesInstallation> installation_;
};

}  // namespace zerib::exchange
