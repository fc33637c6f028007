#include "schemapatch.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/dat.h"
#include "core/queryuser.h"
#include "core/textfile.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/db/sqlbounds.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace fs = std::filesystem;

namespace {

// The statement goes to the engine exactly as written: a patch may hold procedure and
// trigger bodies whose ":var" a parameter parser would take for its own. A line beyond the
// bounds of a text from outside (db::SqlTextBoundRefusal) never reaches it: the engine could
// die on it, and every later start with it at the same line.
bool executeAsWritten(Td& td, const std::string& sql) {
    if (!db::SqlTextBoundRefusal(sql).empty()) return false;
    try {
        td.db1.executeImmediate(sql);
        return true;
    } catch (const db::DatabaseError&) {
        return false;
    }
}

// How far the run of a patch file got: "<patch file>.progress" beside it holds the digest of
// the file's content and the number of its lines done. The record has one length whatever the
// count, so each line overwrites it in place through the file kept open: one write to the
// system a line, which outlives the program's death (a crash, a kill). It is not forced to the
// disk: a machine that loses power may lose the last few records, and those lines then run
// again, as every line did before.
//
// The line commits in the engine before its record is written, so a death in between (most
// likely while the engine flushes the commit) runs that one line again at the next start. That
// is accepted rather than keeping the record in the line's own transaction: the record would
// need a table of its own in every database, shared by the workstations that run their own
// copies of a patch file, for the one line a crash can repeat.
class PatchProgress {
  public:
    PatchProgress(const fs::path& patchFile, std::string_view content)
        : file_(patchFile.string() + ".progress"), digest_(contentDigest(content)) {
        linesDone_ = recordedLines();
        // A record that holds this file's progress is overwritten in place, never truncated
        // first: a death in between would lose it.
        if (linesDone_ > 0) out_.open(file_, std::ios::in | std::ios::out | std::ios::binary);
        if (!out_.is_open()) out_.open(file_, std::ios::out | std::ios::trunc | std::ios::binary);
        record(linesDone_);
    }

    std::size_t linesDone() const { return linesDone_; }

    void record(std::size_t linesDone) {
        linesDone_ = linesDone;
        out_.seekp(0);
        out_ << recordText(linesDone);
        out_.flush();
    }

    // The file is done: nothing is left to go on with.
    void remove() {
        out_.close();
        std::error_code ec;
        fs::remove(file_, ec);
    }

  private:
    static constexpr std::string_view kHeader = "zerib patch progress\nsha256 ";
    static constexpr int kCountWidth = 10;

    static std::string contentDigest(std::string_view content) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!EVP_Digest(content.data(), content.size(), digest, &length, EVP_sha256(), nullptr))
            throw std::runtime_error("SHA-256 hiba");
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        for (unsigned int i = 0; i < length; ++i) {
            hex += kHex[digest[i] >> 4];
            hex += kHex[digest[i] & 0xF];
        }
        return hex;
    }

    std::string recordText(std::size_t linesDone) const {
        std::string count = std::to_string(linesDone);
        count.insert(0, kCountWidth - std::min<std::size_t>(count.size(), kCountWidth), '0');
        return std::string(kHeader) + digest_ + "\ndone " + count + "\n";
    }

    // The lines done by an earlier run of this content; 0 without a record, with a record of
    // another content or one that does not read as written.
    std::size_t recordedLines() const {
        std::ifstream in(file_, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const std::string prefix = std::string(kHeader) + digest_ + "\ndone ";
        if (!text.starts_with(prefix) || text.size() != prefix.size() + kCountWidth + 1 ||
            text.back() != '\n')
            return 0;
        std::size_t count = 0;
        const char* digits = text.data() + prefix.size();
        const auto [end, error] = std::from_chars(digits, digits + kCountWidth, count);
        if (error != std::errc() || end != digits + kCountWidth) return 0;
        return count;
    }

    fs::path file_;
    std::string digest_;
    std::size_t linesDone_ = 0;
    std::fstream out_;
};

// Of a line too long to run, the beginning that tells the administrator which one it is.
constexpr std::size_t kShownLineChars = 200;

bool isComment(const std::string& line) {
    return line.starts_with("/*") || line.starts_with("--");
}

void runPatchLines(Td& td, const std::vector<std::string>& lines, PatchProgress& progress) {
    for (std::size_t i = progress.linesDone(); i < lines.size(); ++i) {
        if (isComment(lines[i])) continue;
        if (const std::string refused = db::SqlTextBoundRefusal(lines[i]); !refused.empty())
            showUserMessage("UPDATES.SQL : Hibás SQL utasítás: " + refused + "\r" +
                            text::leftChars(lines[i], kShownLineChars) + " ...");
        else if (!executeAsWritten(td, lines[i]))
            showUserMessage("UPDATES.SQL : Hibás SQL utasítás:\r" + lines[i]);
        progress.record(i + 1);
    }
}

// A name already taken keeps its file: the rename would replace it here, and with it the
// record of an earlier patch. The patch file then stays for the next start to rename.
bool keepPatchFile(const fs::path& fileName) {
    const fs::path kept =
        fileName.parent_path() /
        ("updates_" + text::formatDateTime("yyyymmdd_hhnnss", text::now()) + ".sql");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(kept, ec))) return false;
    fs::rename(fileName, kept, ec);
    return !ec;
}

void writeProgramVersion(Td& td) {
    int length = 0;
    bool notNull = false;
    std::string type;
    if (!td.ColumnInfo("CEG", "VERSION", length, notNull, type)) return;
    db::Statement update(td.db1, "UPDATE CEG SET VERSION = :version");
    update.setParam("version", td.ProgramVersion);
    update.execute();
    Td::ReopenQuery(td.q_ceg);
}

}  // namespace

void RunSchemaPatches(Td& td, const fs::path& folder) {
    if (const std::optional<fs::path> found = FindPatchFile(folder)) {
        const fs::path& patchFile = *found;
        const std::optional<std::string> content = ReadLocalText(patchFile);
        if (!content)
            throw std::runtime_error("Az UPDATES.SQL nem olvasható: " + patchFile.string());
        PatchProgress progress(patchFile, *content);
        runPatchLines(td, LinesUntilEmpty(*content), progress);
        if (keepPatchFile(patchFile)) progress.remove();
        writeProgramVersion(td);
        // The patch may have added tables, views or routines: the query users follow it.
        KeepQueryUsers(td);
    }
    for (const std::string& line : td.SchemaPatchLines) executeAsWritten(td, line);
}

std::optional<fs::path> FindPatchFile(const fs::path& folder) {
    std::error_code ec;
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (text::toLower(entry.path().filename().string()) != "updates.sql") continue;
        if (!entry.is_regular_file(ec)) continue;
        if (!found || entry.path() < *found) found = entry.path();
    }
    return found;
}

void CopyDeliveredPatchFile(const fs::path& startFolder, const fs::path& copyFolder) {
    const std::optional<fs::path> delivered = FindPatchFile(startFolder);
    if (!delivered) return;
    // A patch file waiting there under another letter case is the one this replaces: two of
    // them would both run, the older one after the newer.
    const fs::path target = FindPatchFile(copyFolder).value_or(copyFolder / "UPDATES.SQL");
    std::error_code ec;
    if (fs::equivalent(*delivered, target, ec)) return;
    fs::copy_file(*delivered, target, fs::copy_options::overwrite_existing);
}

void AddStocktakingColumns(Td& td) {
    for (const std::string column : {"SZAMOLAS", "SORREND"}) {
        int length = 0;
        bool notNull = false;
        std::string type;
        if (!td.ColumnInfo("LELVEZ", column, length, notNull, type))
            td.db1.executeImmediate("ALTER TABLE LELVEZ ADD " + column + " SMALLINT");
    }
}

}  // namespace zerib::core
