/*
 * Wraps the dialogs, questions and messages of an export around the routines that build and write
 * the files. ExportDataSet settles the name, then either writes a plain file itself or passes
 * workbook names on to ExportQueriesToExcel, while ExportDataSetToExcel is a separate path that
 * can split one dataset over several workbooks. Both dialogs live in the form as option records,
 * so what one call stores in them is the starting point of the next. Errors thrown by the writers
 * are not caught here, and a result name is filled only after its file was saved.
 */
#include "exchange/ui/qexportfm.h"

#include <filesystem>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/usermessage.h"
#include "exchange/qexport.h"
#include "platform/db/dataset.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/progress.h"

namespace zerib::exchange {

namespace {

// The loop progress of an export asked to show it: pending events run every 100 rows.
ExportProgress loopProgress(bool shown, std::optional<ui::LoopProgress>& loop) {
    // loop belongs to the caller and is captured by reference, so it has to outlive the workbook
    // filling that calls these functions.
    if (!shown) return {};
    return {[&loop](int total) { loop.emplace(nullptr, total, 100); },
            [&loop] {
                if (loop) loop->step();
            }};
}

}  // namespace

Tqexportfm::Tqexportfm(core::Td& td) : ui::Form("qexportfm"), td_(td) {
    sd1.title = core::ExportSaveDialogTitle;
    sd1.filter = ExportFilter;
    sd1.overwritePrompt = true;
    // Derived once from the filter: whoever changes sd1.filter later must derive the patterns
    // again, or filter indexes and extensions no longer match.
    FilterPatterns = FilterPatternsOf(sd1.filter);
    od_beo.title = OpenTableTitle;
    od_beo.filter = OpenTableFilter;
    od_beo.defaultExtension = "DBF";
}

Tqexportfm::~Tqexportfm() = default;

void Tqexportfm::keepInstallation(
    std::unique_ptr<core::DataExportServicesInstallation> installation) {
    installation_ = std::move(installation);
}

int Tqexportfm::FilterIndexOfExtension(const std::string& Extension) const {
    return exchange::FilterIndexOfExtension(FilterPatterns, Extension);
}

void Tqexportfm::AskExportFileName(const std::string& DefaultName, int FilterIndex,
                                   std::string& FileName) {
    // The start is worked out from what sd1 still holds of the last call, so this must come before
    // the two assignments.
    const ExportDialogStart start = ExportDialogStartOf(FilterPatterns, DefaultName, FilterIndex,
                                                        sd1.fileName, sd1.filterIndex);
    sd1.fileName = start.fileName;
    sd1.filterIndex = start.filterIndex;
    const std::optional<ui::FileChoice> choice = ui::dialogs().saveFile(sd1);
    if (!choice || choice->path.empty()) {
        FileName.clear();
        return;
    }
    // sd1 keeps the path as chosen, and its folder for next time; only the caller's name gets the
    // enforced extension. A cancelled dialog leaves the folder as it was.
    sd1.fileName = choice->path;
    sd1.filterIndex = choice->filterIndex;
    sd1.initialFolder = std::filesystem::path(choice->path).parent_path().string();
    FileName = WithFilterExtension(choice->path, FilterPatterns, choice->filterIndex);
}

void Tqexportfm::ExportDataSet(db::Dataset& DataSet, const std::string& FileName, bool AskName,
                               bool Progress, bool OpenAfter, std::string& SavedName) {
    if (!DataSet.Active()) DataSet.Open();
    if (DataSet.IsEmpty()) {
        SavedName.clear();
        core::showUserMessage(core::NoDataToExportText);
        return;
    }
    std::string name = FileName;
    if (name.empty() || AskName) AskExportFileName(FileName, 1, name);
    if (name.empty()) return;
    // Named only once the file is complete: a failed write names no file.
    SavedName.clear();
    if (IsWorkbookKind(KindOfName(name))) {
        // Overwrite is true, so no second question follows the dialog, and a name given without
        // AskName replaces an existing file unasked.
        ExportQueriesToExcel({&DataSet}, {DataSet.Name()}, name, true, Progress, OpenAfter,
                             SavedName);
        return;
    }
    WriteExportFile(DataSet, name);
    SavedName = name;
}

void Tqexportfm::ExportQueriesToExcel(const std::vector<db::Dataset*>& Queries,
                                      const std::vector<std::string>& SheetNames,
                                      const std::string& FileName, bool Overwrite, bool Progress,
                                      bool AskOpen, std::string& ResultName) {
    std::string name = FileName;
    if (name.empty()) AskExportFileName({}, 2, name);
    if (!name.empty() && !Overwrite && std::filesystem::exists(name) &&
        !ui::dialogs().confirm("A fájl: " + name + " létezik. Felülírjuk?"))
        name.clear();
    // Reached by a cancelled dialog as well as by a refused overwrite; both give the same message
    // and an empty result.
    if (name.empty()) {
        core::showUserMessage(InvalidFileNameText);
        ResultName.clear();
        return;
    }
    const sheet::Format format = sheet::formatOfName(name);
    std::optional<ui::LoopProgress> loop;
    sheet::Workbook book;
    FillQueriesWorkbook(book, format, Queries, SheetNames, loopProgress(Progress, loop),
                        [](const std::string& message) { core::ShowErrorText(message); });
    book.save(name, format);
    ResultName = name;
    const std::string message = "A fájl: " + name + " elkészült: ";
    if (!AskOpen) {
        core::showUserMessage(message);
        return;
    }
    if (core::AskChoice(message + "\n" + AskOpenText, 0, {"Igen", "Nem"}) == 0) OpenInExcel(name);
}

void Tqexportfm::ExportDataSetToExcel(db::Dataset& DataSet, const std::string& FileName,
                                      int RowsPerFile, bool, bool Progress, int PictureColumn) {
    std::string name = FileName;
    if (name.empty()) AskExportFileName({}, 1, name);
    if (name.empty()) return;
    if (!DataSet.Active()) DataSet.Open();
    const int rows = DataSet.rowCount();
    // With 250 rows and 100 per file the loop starts at 0, 100 and 200 and adds 1, 2 and 3 to the
    // stem. Exactly 100 rows still count as split and give one file numbered 1; an empty dataset
    // gives one file without a number.
    const bool split = RowsPerFile > 0 && rows >= RowsPerFile;
    const std::filesystem::path path(name);
    const sheet::Format format = sheet::formatOfName(name);
    int fileNumber = 1;
    for (int first = 0; first == 0 || (split && first < rows); first += RowsPerFile) {
        std::optional<ui::LoopProgress> loop;
        const sheet::Workbook book =
            DataSetWorkbook(DataSet, PictureColumn, td_.PicturePath, loopProgress(Progress, loop),
                            first, split ? RowsPerFile : -1);
        std::filesystem::path target = path;
        if (split)
            target.replace_filename(path.stem().string() + std::to_string(fileNumber++) +
                                    path.extension().string());
        // The file is written whole under another name and then replaces an earlier one.
        book.save(target.string(), format);
        // Without this a RowsPerFile of 0 would leave first at 0 and the loop would never end.
        if (!split) break;
    }
}

void Tqexportfm::OpenInExcel(const std::string& FileName) {
    sheet::OpenInExcel(FileName);
}

std::optional<std::string> Tqexportfm::OpenTable() {
    const std::optional<ui::FileChoice> choice = ui::dialogs().openFile(od_beo);
    if (!choice) return std::nullopt;
    od_beo.fileName = choice->path;
    return choice->path;
}

}  // namespace zerib::exchange
