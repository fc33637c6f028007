/*
 * Exports datasets to files through replaceable routines, falling back to plain text for most of
 * them. Each public export call first looks in one shared service record; a routine found there
 * takes the whole job with the caller's arguments. Otherwise the rows are laid out as text columns
 * and written under a name that is given or asked for. An empty result name tells the caller that
 * nothing was saved, and the offer to open a workbook relies on that.
 */
#include "dataexport.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "core/apphooks.h"
#include "core/tobsa.h"
#include "core/usermessage.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::core {

DataExportServices& dataExportServices() {
    static DataExportServices services;
    return services;
}

// The exchange puts the new services in force and keeps the old ones for the destructor, so nested
// installations must end in reverse order to restore the right set.
DataExportServicesInstallation::DataExportServicesInstallation(DataExportServices services)
    : previous_(std::exchange(dataExportServices(), std::move(services))) {}

DataExportServicesInstallation::~DataExportServicesInstallation() {
    dataExportServices() = std::move(previous_);
}

ExportFileNameAsker& exportFileNameAsker() {
    static ExportFileNameAsker asker;
    return asker;
}

namespace {

std::string shownColumns(db::Dataset& DataSet) {
    return LayOutColumns(DataSet, [](const db::Field& field) { return field.DisplayText(); });
}

void writeText(const std::string& FileName, const std::string& content) {
    text::WriteWholeFile(text::utf8Path(FileName), content);
}

}  // namespace

void WriteDataSetAsText(db::Dataset& DataSet, const std::string& FileName) {
    writeText(FileName, shownColumns(DataSet));
}

namespace {

// With no asker set the answer is the same as a cancelled question, so the callers write nothing.
std::optional<std::string> askTextName(const std::string& suggested) {
    const ExportFileNameAsker& ask = exportFileNameAsker();
    return ask ? ask(suggested) : std::nullopt;
}

// A spreadsheet's name would promise what the text file is not.
std::string textNameOf(const std::string& FileName) {
    // Empty must stay empty, since callers take it as a request to ask; replace_extension would
    // turn it into ".txt". Otherwise "lista.xlsx" becomes "lista.txt".
    if (FileName.empty()) return {};
    return std::filesystem::path(FileName).replace_extension(".txt").string();
}

void exportAsText(db::Dataset& DataSet, const std::string& FileName, bool AskName,
                  std::string& SavedName) {
    // Cleared first and set only after the write has returned, so a cancel, an empty dataset or an
    // exception leaves no name behind.
    SavedName.clear();
    // A closed dataset counts as having no data; it is not opened here.
    if (!DataSet.Active() || DataSet.IsEmpty()) {
        showUserMessage(NoDataToExportText);
        return;
    }
    std::string name = FileName;
    // An empty name forces the question even when AskName is false.
    if (AskName || name.empty()) {
        const std::optional<std::string> chosen = askTextName(FileName);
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
    const std::string textName = textNameOf(FileName);
    std::string saved;
    // The saved name is dropped because this call has no way to return it.
    exportAsText(DataSet, textName, textName.empty(), saved);
}

void AskExportFileName(const std::string& DefaultName, int FilterIndex, std::string& FileName) {
    if (const AskExportFileNameRoutine& routine = dataExportServices().AskExportFileName) {
        routine(DefaultName, FilterIndex, FileName);
        return;
    }
    // A cancelled question gives an empty file name.
    FileName = askTextName(DefaultName).value_or("");
}

void ExportQueriesToExcel(const std::vector<db::Dataset*>& Queries,
                          const std::vector<std::string>& SheetNames, const std::string& FileName,
                          bool Overwrite, bool Progress, bool AskOpen, std::string& ResultName) {
    if (const ExportQueriesToExcelRoutine& routine = dataExportServices().ExportQueriesToExcel) {
        routine(Queries, SheetNames, FileName, Overwrite, Progress, AskOpen, ResultName);
        return;
    }
    ResultName.clear();
    std::string name = textNameOf(FileName);
    if (name.empty()) {
        const std::optional<std::string> chosen = askTextName({});
        if (!chosen) return;
        name = *chosen;
    }
    std::string content;
    for (db::Dataset* query : Queries) {
        // Closed queries are opened here and stay open afterwards.
        if (!query->Active()) query->Open();
        // Tests the text so far, so no newline precedes the first block.
        if (!content.empty()) content += "\n";
        content += shownColumns(*query);
    }
    // Written once, after every query is laid out, so a query that fails to open leaves the file
    // untouched.
    writeText(name, content);
    ResultName = name;
}

void OpenInExcel(const std::string& FileName) {
    if (const OpenInExcelRoutine& routine = dataExportServices().OpenInExcel) {
        routine(FileName);
        return;
    }
    // Opening a workbook has no text substitute, so without a routine it fails with a message.
    throw std::runtime_error("A munkafüzet nem nyitható meg: " + FileName);
}

std::string ExportAndOfferToOpen(db::Dataset& DataSet) {
    std::string saved;
    // OpenAfter is false because the question about opening follows separately.
    ExportDataSet(DataSet, "", true, true, false, saved);
    OfferToOpenWorkbook(saved);
    return saved;
}

void OfferToOpenWorkbook(const std::string& SavedName) {
    const std::string upper = text::toUpper(SavedName);
    // Text files and the empty name of an unsaved export end here without a question; upper-casing
    // lets "lista.xlsx" match too.
    if (!upper.ends_with(".XLS") && !upper.ends_with(".XLSX")) return;
    if (AskChoice("A fájl : " + SavedName + " elkészült.\rKívánja megnyitni?", 0,
                  {"Igen", "Nem"}) == 0)
        OpenInExcel(SavedName);
}

}  // namespace zerib::core
