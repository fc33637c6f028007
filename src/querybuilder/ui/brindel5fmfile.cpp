// The builder form's query files: "&Mentés" and "Meg&nyitás".

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <filesystem>
#include <sstream>

#include "brindel5fm.h"
#include "core/dat.h"
#include "core/textfile.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "querybuilder/brindelfile.h"

namespace zerib::querybuilder {

namespace {

inline constexpr const char* kQueryFileFilter = "Lekérdezés (*.SQL)|*.SQL";

std::string folderOf(const std::string& file) {
    return file.empty() ? std::string() : std::filesystem::path(file).parent_path().string();
}

}  // namespace

std::string Tbrindel5fm::queryFolder() const {
    const std::string folder = folderOf(queryFile_);
    return folder.empty() ? td_.ProgramPath : folder;
}

void Tbrindel5fm::sb_saveClick() {
    if (pc_brindi->count() > 0) pc_brindi->setCurrentIndex(0);
    pc_fo->setCurrentWidget(ts_osszeallitas);
    if (m_sql->toPlainText().trimmed().isEmpty() && !b_keszClick(false)) return;
    ui::FileDialogOptions options;
    options.title = "Lekérdezés paramétereinek mentése .SQL file-ba";
    options.filter = kQueryFileFilter;
    options.overwritePrompt = true;
    options.initialFolder = queryFolder();
    const std::optional<ui::FileChoice> choice = ui::dialogs().saveFile(options);
    if (!choice) return;
    queryFile_ = QueryFileName(choice->path);
    // Written whole or not at all: a failed save leaves an earlier query of the name as it was.
    std::string out;
    // A generated script is saved with its composition, so that opening it generates the
    // script anew with the opening user's work objects; a typed script is saved as it is.
    if (!workTable_.empty()) {
        SavedBoxes boxes{CB_NULLAS->isChecked(),        cb_kilepettek->isChecked(),
                         CB_CSAK_OSSZESEN->isChecked(), CB_BERIDO->isChecked(),
                         cb_outer->isChecked(),         cb_lapdob->isChecked()};
        for (const std::string& line :
             QueryFileHeaderLines(ui::utf8(e_cim->text()), boxes, defs_.fields))
            out += line + "\r\n";
    }
    for (const QString& line : m_sql->toPlainText().split('\n')) out += ui::utf8(line) + "\r\n";
    text::WriteWholeFile(text::utf8Path(queryFile_), out);
}

void Tbrindel5fm::sb_openClick() {
    if (pc_brindi->count() > 0) pc_brindi->setCurrentIndex(0);
    pc_fo->setCurrentWidget(ts_osszeallitas);
    M_MOSTFUT->hide();
    ui::FileDialogOptions options;
    options.filter = kQueryFileFilter;
    options.initialFolder = queryFolder();
    const std::optional<ui::FileChoice> choice = ui::dialogs().openFile(options);
    if (!choice) return;
    b_newClick();
    queryFile_ = choice->path;
    const std::optional<std::string> content = core::ReadLocalText(queryFile_);
    if (!content) throw std::runtime_error("A fájl nem olvasható: " + queryFile_);
    std::vector<std::string> lines;
    std::istringstream in(*content);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    m_result->clear();
    workTable_.clear();
    views_.clear();
    q_brindel.Close();
    const QueryFileHeader header = ReadQueryFileHeader(lines);
    if (const std::string refusal = QueryFileConditionRefusal(header); !refusal.empty()) {
        queryFile_.clear();
        core::showUserMessage(refusal);
        return;
    }
    e_cim->setText(ui::qs(header.title));
    CB_NULLAS->setChecked(header.boxes.nullas);
    cb_kilepettek->setChecked(header.boxes.kilepettek);
    CB_CSAK_OSSZESEN->setChecked(header.boxes.csakOsszesen);
    CB_BERIDO->setChecked(header.boxes.berido);
    cb_outer->setChecked(header.boxes.outer);
    cb_lapdob->setChecked(header.boxes.lapdob);
    if (ApplyQueryFileHeader(td_, header, probe_.hasAliasConversion, defs_.fields, counters_)) {
        // The composition comes back; its script is generated anew for this user.
        b_keszClick(false);
    } else if (mayWriteSql()) {
        m_sql->clear();
        for (const std::string& line : lines) m_sql->appendPlainText(ui::qs(line));
        plainScriptOpened_ = true;
    } else {
        // Free SQL is not run for this user: the file is shown to be read.
        m_sql->clear();
        if (!scriptView_) {
            scriptView_ = std::make_unique<QPlainTextEdit>();
            scriptView_->setObjectName("m_scriptview");
            scriptView_->setReadOnly(true);
        }
        scriptView_->setWindowTitle(
            ui::qs(std::filesystem::path(queryFile_).filename().string() + " (csak olvasható)"));
        scriptView_->setPlainText(ui::qs(*content));
        scriptView_->show();
    }
    fillGrid(0);
}

}  // namespace zerib::querybuilder
