#include "dataexport.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "core/tobsa.h"
#include "core/usermessage.h"
#include "platform/db/dataset.h"

namespace zerib::core {

DataExportServices& dataExportServices() {
    static DataExportServices services;
    return services;
}

DataExportServicesInstallation::DataExportServicesInstallation(DataExportServices services)
    : previous_(std::exchange(dataExportServices(), std::move(services))) {}

DataExportServicesInstallation::~DataExportServicesInstallation() {
    dataExportServices() = std::move(previous_);
}

ExportFileNameAsker& exportFileNameAsker() {
    static ExportFileNameAsker asker;
    return asker;
}

void WriteDataSetAsText(db::Dataset& DataSet, const std::string& FileName) {
    const std::string content =
        LayOutColumns(DataSet, [](const db::Field& field) { return field.DisplayText(); });
    std::ofstream out(std::filesystem::path(FileName), std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) throw std::runtime_error("A fájl nem írható: " + FileName);
}

namespace {

void exportAsText(db::Dataset& DataSet, const std::string& FileName, bool AskName,
                  std::string& SavedName) {
    SavedName.clear();
    if (!DataSet.Active() || DataSet.IsEmpty()) {
        showUserMessage(NoDataToExportText);
        return;
    }
    std::string name = FileName;
    if (AskName || name.empty()) {
        const ExportFileNameAsker& ask = exportFileNameAsker();
        const std::optional<std::string> chosen = ask ? ask(FileName) : std::nullopt;
        if (!chosen) return;
        name = *chosen;
    }
    WriteDataSetAsText(DataSet, name);
    SavedName = name;
}

}  // namespace

void ExportDataSet(db::Dataset& DataSet, const std::string& FileName, bool AskName, bool Progress,
                   bool OpenAfter, std::string& SavedName) {
    if (const ExportDataSetRoutine& routine = dataExportServices().ExportDataSet) {
        routine(DataSet, FileName, AskName, Progress, OpenAfter, SavedName);
        return;
    }
    exportAsText(DataSet, FileName, AskName, SavedName);
}

void ExportDataSetToExcel(db::Dataset& DataSet, const std::string& FileName, int RowsPerFile,
                          bool ReplaceExisting, bool Progress, const std::string& PictureColumn) {
    if (const ExportDataSetToExcelRoutine& routine = dataExportServices().ExportDataSetToExcel) {
        routine(DataSet, FileName, RowsPerFile, ReplaceExisting, Progress, PictureColumn);
        return;
    }
    // A spreadsheet's name would promise what the text file is not.
    std::string textName;
    if (!FileName.empty())
        textName = std::filesystem::path(FileName).replace_extension(".txt").string();
    std::string saved;
    exportAsText(DataSet, textName, textName.empty(), saved);
}

}  // namespace zerib::core
