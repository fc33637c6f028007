#include "navonline.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/taxtypes.h"
#include "core/usermessage.h"
#include "navnaplo.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace fs = std::filesystem;

namespace {

// A log not written for longer than this means the sender service has stopped working.
constexpr int kLogSilenceMinutes = 10;

std::string xmlPathInForce(core::Td& td) {
    if (!td.q_navonline.Active() || td.q_navonline.IsEmpty()) return {};
    return text::trim(td.q_navonline.FieldByName("XML_PATH").AsString());
}

// A data file of an invoice: "*.XML" in any letter case, and no companion file (those add
// "__" and a suffix to the data file's name).
bool isInvoiceFile(const fs::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) return false;
    const std::string name = entry.path().filename().string();
    return name.size() > 4 && text::toUpper(name.substr(name.size() - 4)) == ".XML" &&
           name.find("__") == std::string::npos;
}

std::string modifiedDay(const fs::path& file) {
    const QDateTime modified = QFileInfo(QString::fromStdString(file.string())).lastModified();
    return modified.toString("yyyy.MM.dd").toStdString();
}

// The invoice files of the folder; with before set, only those last written on a day before
// it. A missing folder holds none.
int countInvoiceFiles(const fs::path& folder, std::string_view before = {}) {
    std::error_code ec;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!isInvoiceFile(entry)) continue;
        if (!before.empty() && modifiedDay(entry.path()) >= before) continue;
        ++count;
    }
    return count;
}

void addLine(std::string& text, const char* label, int count) {
    if (count > 0) text += label + std::to_string(count) + " db. számla\r";
}

}  // namespace

bool MustReportOnline(core::Td& td, std::string_view DocType, std::string_view Date) {
    db::Query& type = td.q_sz_biztip;
    if (!type.Active() || type.ParamByName("kod").AsString() != DocType)
        core::Td::OpenQueryParams(type, {"kod"}, false, {DocType});
    if (!td.NavOnlineOn || core::IsDraftType(DocType)) return false;
    db::Query settings(td.db1, "q_navonline_at");
    settings.SQL().Assign({kNavOnlineSql});
    core::Td::OpenQueryParams(settings, {"datumtol"}, false, {Date});
    if (settings.IsEmpty()) return false;
    return !type.IsEmpty() && type.FieldByName("NAVONLINE").AsString() == "I";
}

bool FolderWritable(core::Td& td, std::string_view Path) {
    try {
        const fs::path probe = text::utf8Path(
            folderPrefix(Path) + core::TempTableName(td.LoginUserName, "TMP_") + "_Try.TXT");
        {
            std::ofstream out(probe, std::ios::binary);
            if (!out) return false;
            out << "Can I write here?\r\n";
            out.close();
            if (!out) return false;
        }
        std::error_code ec;
        return fs::remove(probe, ec) && !ec;
    } catch (...) {
        // The answer is the whole result of a probe: whatever went wrong, the folder is
        // not one to write data files into.
        return false;
    }
}

std::string LoadExchangeFolder(core::Td& td) {
    const std::string folder =
        folderPrefix(!td.OnlineInvoiceFolder.empty() ? td.OnlineInvoiceFolder : xmlPathInForce(td));
    // A relative folder lies in the start folder, wherever the current folder has moved
    // since; the messages and the monitor then name the folder the files really go to.
    if (folder.empty() || td.StartFolder.empty() || text::utf8Path(folder).is_absolute())
        return folder;
    return core::AddTrailingBackslash(td.StartFolder) + folder;
}

std::string SenderServiceSymptom(const std::string& logFolder, const QDateTime& now) {
    std::error_code ec;
    if (fs::exists(text::utf8Path(logFolder + "STOPPED.txt"), ec))
        return "a szerviz modul le van állítva";
    const std::string log = logFolder + "log" + now.toString("yyyyMMdd").toStdString() + ".log";
    const QFileInfo logInfo(QString::fromStdString(log));
    if (!logInfo.exists()) return "a napló fájl (" + log + ") nincs meg";
    const int silence =
        core::TimeTextToMinutes(now.toString("hh:mm").toStdString()) -
        core::TimeTextToMinutes(logInfo.lastModified().toString("hh:mm").toStdString());
    if (silence > kLogSilenceMinutes)
        return "a napló fájl (" + log + ") túl régi, " + std::to_string(silence) +
               " perce nem frissült.";
    return {};
}

bool CheckOnlineInvoiceFolders(core::Td& td, int& Status) {
    // With reporting off nothing is reported, so there is nothing to warn about: an entry
    // form of a reported type opens without a message.
    if (!td.NavOnlineOn) {
        Status = -1;
        return false;
    }
    const std::string folder = LoadExchangeFolder(td);
    std::string reason;
    bool result = false;
    if (xmlPathInForce(td).empty()) {
        reason = "a NAV online számla feladás paraméterei nincsenek kitöltve.";
        Status = -1;
    } else {
        const bool workWritable = FolderWritable(td, td.WorkPath);
        if (!workWritable)
            reason = "nem tudok XML fájlt létrehozni a munka mappában: " + td.WorkPath;
        if (FolderWritable(td, folder)) {
            Status = workWritable ? 0 : 2;
            result = true;
        } else if (workWritable) {
            Status = 1;
            reason = "nem tudok XML fájlt létrehoznia NAV mappában : " + folder;
        } else {
            Status = -2;
            reason += "\rés a NAV mappában sem: " + folder;
        }
    }
    if (result) {
        const std::string symptom = SenderServiceSymptom(folder + kLogFolder + core::PathDelimiter,
                                                         QDateTime::currentDateTime());
        if (!symptom.empty())
            core::showUserMessage(
                "FIGYELEM: a NAV online számla feladó program modul (Quelvarin) nem "
                "fut.\rJelenség: " +
                symptom + ".");
    } else {
        core::showUserMessage("A számlát nem lehet bejelenteni, mert:\r" + reason);
    }
    return result;
}

std::string PendingSummary(core::Td& td, std::string_view Date) {
    std::string text;
    const std::string folder = LoadExchangeFolder(td);
    // Without an exchange folder there are no stuck files; the current folder is not one.
    if (!folder.empty()) {
        const fs::path root = text::utf8Path(folder);
        addLine(text, "Elküldésre vár ", countInvoiceFiles(root, Date));
        addLine(text, "Elfogadásra vár ", countInvoiceFiles(root / kSendFolder, Date));
        addLine(text, "Elutasított ", countInvoiceFiles(root / kBadFolder));
        addLine(text, "Hibás vevő adószámú ", countInvoiceFiles(root / kBadTaxFolder));
    }
    addLine(text, "XML fájl nélkül tárolt ", CountUnreportedInvoices(td));
    return text;
}

std::string PendingSummaryForQuestion(core::Td& td, std::string_view Date) {
    std::string text = PendingSummary(td, Date);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

std::string folderPrefix(std::string_view path) {
    const std::string trimmed = text::trim(path);
    return trimmed.empty() ? trimmed : core::AddTrailingBackslash(trimmed);
}

}  // namespace zerib::taxreporting
