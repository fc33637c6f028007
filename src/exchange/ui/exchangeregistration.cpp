/*
 * Connects the core's export entry points to one export form. Each service is a lambda that passes
 * its arguments on to the form's method of the same name; only the picture column is converted on
 * the way, from text to a number. The lambdas hold the form by reference, so they must not be
 * called once it is gone, which is why the form itself receives the installation to keep.
 */
#include "exchange/ui/exchangeregistration.h"

#include <charconv>
#include <memory>

#include "core/dataexport.h"
#include "exchange/ui/qexportfm.h"

namespace zerib::exchange {

namespace {

// The callers name the picture column by its position written out; empty or no number: none.
int pictureColumnOf(const std::string& text) {
    // The value from_chars leaves untouched when it finds no number. "12" gives 12; an empty text
    // or " 3" gives -1, since from_chars skips no leading blanks. A number too large for int also
    // ends as -1.
    int column = -1;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), column);
    return result.ec == std::errc{} ? column : -1;
}

}  // namespace

void InstallDataExport(Tqexportfm& form) {
    core::DataExportServices services;
    services.ExportDataSet = [&form](db::Dataset& DataSet, const std::string& FileName,
                                     bool AskName, bool Progress, bool OpenAfter,
                                     std::string& SavedName) {
        form.ExportDataSet(DataSet, FileName, AskName, Progress, OpenAfter, SavedName);
    };
    services.ExportDataSetToExcel = [&form](db::Dataset& DataSet, const std::string& FileName,
                                            int RowsPerFile, bool ReplaceExisting, bool Progress,
                                            const std::string& PictureColumn) {
        form.ExportDataSetToExcel(DataSet, FileName, RowsPerFile, ReplaceExisting, Progress,
                                  pictureColumnOf(PictureColumn));
    };
    services.AskExportFileName = [&form](const std::string& DefaultName, int FilterIndex,
                                         std::string& FileName) {
        form.AskExportFileName(DefaultName, FilterIndex, FileName);
    };
    services.ExportQueriesToExcel = [&form](const std::vector<db::Dataset*>& Queries,
                                            const std::vector<std::string>& SheetNames,
                                            const std::string& FileName, bool Overwrite,
                                            bool Progress, bool AskOpen, std::string& ResultName) {
        form.ExportQueriesToExcel(Queries, SheetNames, FileName, Overwrite, Progress, AskOpen,
                                  ResultName);
    };
    services.OpenInExcel = [&form](const std::string& FileName) { form.OpenInExcel(FileName); };
    // Ownership moves to the form, so the installation is not destroyed when this function
    // returns.
    form.keepInstallation(std::make_unique<core::DataExportServicesInstallation>(services));
}

}  // namespace zerib::exchange
