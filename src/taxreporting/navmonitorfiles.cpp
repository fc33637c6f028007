/*
 * Lists, reads and moves the files of an exchange folder in which a file's subfolder stands for
 * its state. ListFolder maps a state to its subfolder, InvoiceNames gives the bare names found in
 * a folder, and DetailsOf rebuilds the paths from state and name to fill the pages of one entry.
 * Data files are parsed as XML for their facts, while answers are searched line by line for their
 * tags. Nothing is kept between calls, so a listed file may be gone by the time it is read or
 * moved. Folders are joined to names as plain text, so a folder that is not empty must end in a
 * separator.
 */
#include "navmonitorfiles.h"

#include <QFileInfo>
#include <QString>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "navonline.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::taxreporting {

namespace fs = std::filesystem;

namespace {

// Goes through u8string so that the name is UTF-8 whatever narrow encoding the platform uses for
// paths.
std::string nameOf(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// A failed query counts as absent: the error code keeps it from throwing, and a directory of that
// name gives false too.
bool exists(const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(text::utf8Path(file), ec);
}

// The length must exceed four, so a file called just ".XML" has no name left and is refused.
bool hasXmlEnding(std::string_view name) {
    return name.size() > 4 && text::toUpper(name.substr(name.size() - 4)) == ".XML";
}

std::string sub(const char* folder) {
    return std::string(folder) + core::PathDelimiter;
}

// The value of a line with its tags taken out, trimmed.
std::string between(const std::string& line, const std::string& open, const std::string& close) {
    // The trim comes before the tags go, so blanks just inside the tags stay. A tag that is not on
    // the line is skipped: "<ns2:invoiceStatus>DONE</ns2:invoiceStatus>" gives "DONE", and a line
    // without either tag comes back whole.
    std::string value = text::trim(line);
    for (const std::string& tag : {open, close})
        if (const auto at = value.find(tag); at != std::string::npos) value.erase(at, tag.size());
    return value;
}

// Takes the first match in the document and only its direct text; no match and an element without
// text both give "".
std::string textAt(const pugi::xml_document& doc, const char* xpath) {
    const pugi::xpath_node found = doc.select_node(xpath);
    return found ? found.node().child_value() : std::string();
}

constexpr const char* kNoAnswer = "Nincs meg a válasz fájl.";

void fillAccepted(const std::string& folder, const std::string& name, EntryDetails& details) {
    const std::string answer = folder + name + kQueryAnswerSuffix;
    if (exists(folder + name + ".XML")) details.data = ReadLines(folder + name + ".XML");
    if (!exists(answer)) {
        // lastErrorCode stays unset here, unlike for a rejected entry without an answer, which
        // gets a code of its own.
        details.answer = {kNoAnswer};
        return;
    }
    details.answer = ReadLines(answer);
    details.message = {"Elfogadott számla"};
    const ValidationError error = ReadValidationError(details.answer);
    details.lastErrorCode = error.code;
    // An accepted invoice can still carry a validation code, shown as a warning below the
    // acceptance. The code decides, because ReadValidationError fills the message even when it
    // finds none.
    if (!error.code.empty())
        details.message.insert(details.message.end(),
                               {"FIGYELMEZTETÉS!", "Hibakód: " + error.code, error.message});
}

void fillRejected(const std::string& folder, const std::string& name, EntryDetails& details) {
    const std::string answer = folder + name + kQueryAnswerSuffix;
    const std::string data = folder + name + ".XML";
    // Another workstation may have moved the data file a moment ago: say so on its page.
    details.data =
        exists(data) ? ReadLines(data) : std::vector<std::string>{"Nincs meg az XML fájl."};
    if (!exists(answer)) {
        details.answer = {kNoAnswer};
        // A marker set here rather than read from an answer, so a missing answer can be told from
        // one without an error code, which leaves "" at first.
        details.lastErrorCode = "NO_XML_FILE";
        return;
    }
    details.answer = ReadLines(answer);
    const ValidationError error = ReadValidationError(details.answer);
    const std::string status = ReadInvoiceStatus(details.answer);
    details.lastErrorCode = error.code;
    details.lastStatus = status;
    // The error code outranks the status. Without a code, any status but "DONE" is reported as it
    // stands, including the "?" of an answer that names none; "DONE" without a code means the file
    // lies in the wrong folder.
    if (!error.code.empty()) {
        details.message = {"Elutasított számla!", "Hibakód: " + error.code, error.message};
    } else if (status != "DONE") {
        details.message = {"A számla állapota: " + status, "Kérem, értesítse a programozót!"};
    } else {
        details.message = {"Elfogadott számla!",
                           "Valószínűleg véletlenül keveredett ide az XML fájl."};
        // Replaces the empty code, so the caller can recognise an accepted invoice among the
        // rejected ones.
        details.lastErrorCode = "DONE";
    }
}

}  // namespace

std::string ListFolder(MonitorList list) {
    switch (list) {
        case MonitorList::BadTax:
            return sub(kBadTaxFolder);
        case MonitorList::Waiting:
            // Waiting files lie in the exchange folder itself, so nothing is added to its path.
            return {};
        case MonitorList::Sent:
            return sub(kSendFolder);
        case MonitorList::Accepted:
            return sub(kDoneFolder);
        case MonitorList::Rejected:
            return sub(kBadFolder);
    }
    // Reached only by a value outside the enumerators; it would then read as the root.
    return {};
}

std::vector<std::string> InvoiceNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception. Subfolders are not entered, so listing the root does not bring in the other
    // states.
    for (const auto& entry : fs::directory_iterator(text::utf8Path(folder), ec)) {
        const std::string name = nameOf(entry.path());
        // The ending is compared without regard to case, so companions such as
        // "A__manageInvoice.xml" pass it too; the "__" test is what keeps them out. An invoice
        // name holding "__" would be left out as well.
        if (!entry.is_regular_file(ec) || !hasXmlEnding(name) ||
            name.find("__") != std::string::npos)
            continue;
        names.push_back(name.substr(0, name.size() - 4));
    }
    // Directory iteration has no defined order, so the sort keeps the list steady from one call to
    // the next.
    std::sort(names.begin(), names.end());
    return names;
}

bool IsOnlineDataFileName(std::string_view fileName) {
    if (!hasXmlEnding(fileName) || fileName.find("__") != std::string_view::npos) return false;
    const std::string upper = text::toUpper(fileName);
    // Compared with the upper-cased name: "create_12.xml" passes, while
    // "CREATE_12__manageInvoice.xml" has already been refused as a companion.
    for (const char* kind : {"CREATE_", "MODIFY_", "STORNO_", "ANNUL_"})
        if (upper.starts_with(kind)) return true;
    return false;
}

bool HoldsOnlineDataFiles(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(folder.empty() ? fs::path(".") : text::utf8Path(folder), ec))
        if (entry.is_regular_file(ec) && IsOnlineDataFileName(nameOf(entry.path()))) return true;
    return false;
}

int MoveWorkFolderFiles(const std::string& workFolder, const std::string& exchangeFolder,
                        std::vector<std::string>* movedNames) {
    const fs::path work = workFolder.empty() ? fs::path(".") : text::utf8Path(workFolder);
    std::error_code ec;
    // Copying a folder's files onto themselves and deleting the source would lose them.
    if (fs::equivalent(work, text::utf8Path(exchangeFolder), ec)) return 0;
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(work, ec)) {
        // Each file has its own error code, so one that fails does not touch the iterator's and
        // the loop goes on to the next.
        std::error_code fileError;
        const std::string name = nameOf(entry.path());
        if (!entry.is_regular_file(fileError) || !IsOnlineDataFileName(name)) continue;
        // The sender service takes a data file up the moment it has its name there: it is
        // copied whole or not at all.
        if (text::CopyWholeFile(entry.path(), text::utf8Path(exchangeFolder + name), fileError) &&
            fs::remove(entry.path(), fileError)) {
            // Counted only when both copy and delete succeeded. A file copied but not deleted
            // stays in both folders uncounted, and the next call copies it again.
            ++moved;
            if (movedNames != nullptr) movedNames->push_back(name);
        }
    }
    return moved;
}

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(text::utf8Path(file), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The stream is binary, so the '\r' of a Windows line end is still there and is dropped
        // here: "a\r\nb" gives "a" and "b".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

ValidationError ReadValidationError(const std::vector<std::string>& lines) {
    const std::string open = "<ns2:validationErrorCode>";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(open) == std::string::npos) continue;
        ValidationError error;
        error.code = between(lines[i], open, "</ns2:validationErrorCode>");
        // A code on the last line leaves the message empty. If the next line has no message tags,
        // its whole trimmed text becomes the message.
        if (i + 1 < lines.size())
            error.message = between(lines[i + 1], "<ns2:message>", "</ns2:message>");
        return error;
    }
    // The message is set here too, so callers must test the code, not the message, to learn
    // whether there was an error.
    return {"", "Nem találom a hibakódot"};
}

std::string ReadInvoiceStatus(const std::vector<std::string>& lines) {
    const std::string open = "<ns2:invoiceStatus>";
    for (const std::string& line : lines)
        if (line.find(open) != std::string::npos)
            return between(line, open, "</ns2:invoiceStatus>");
    return "?";
}

std::optional<DataFileFacts> ReadDataFile(const std::string& file) {
    pugi::xml_document doc;
    if (!doc.load_file(text::utf8Path(file).c_str())) return std::nullopt;
    DataFileFacts facts;
    // pugixml does not resolve namespaces: names match as written in the file, so elements with a
    // prefix here would not be found, and the "base:" below is part of the name.
    facts.invoiceNumber = textAt(doc, "//invoiceNumber");
    facts.customerName = textAt(doc, "//customerName");
    const pugi::xpath_node tax = doc.select_node("//customerTaxNumber");
    // Without this test a file that names no tax number would give "--" instead of an empty text.
    // The parts 12345678, 2 and 41 give "12345678-2-41"; a missing part leaves its dashes.
    if (tax) {
        const pugi::xml_node n = tax.node();
        facts.taxNumber = std::string(n.child_value("base:taxpayerId")) + "-" +
                          n.child_value("base:vatCode") + "-" + n.child_value("base:countyCode");
    }
    return facts;
}

bool MoveFileChecked(const std::string& source, const std::string& dest) {
    if (!exists(source)) return false;
    std::error_code ec;
    // Its error is not looked at, as a folder that could not be made shows up in the copy; the
    // delete below sets the code anew.
    fs::create_directories(text::utf8Path(dest).parent_path(), ec);
    if (!core::CopyFileReport(source, dest, false)) return false;
    fs::remove(text::utf8Path(source), ec);
    // False here means the copy exists but the source could not be deleted, so the file is then in
    // both places.
    return !ec;
}

void MoveWithResponses(const std::string& exchange, const std::string& name,
                       const std::string& fromSub, const std::string& toSub) {
    const std::string file = name + ".XML";
    std::string target = exchange + toSub + file;
    // Only a move into the accepted folder protects an existing data file. Coming from the
    // rejected folder, the newcomer goes to the solved folder below it; from anywhere else it goes
    // to the temporary one.
    if (toSub == ListFolder(MonitorList::Accepted) && exists(target))
        target =
            exchange +
            (fromSub == ListFolder(MonitorList::Rejected) ? sub(kBadFolder) + sub(kSolvedFolder)
                                                          : sub(kTempFolder)) +
            file;
    MoveFileChecked(exchange + fromSub + file, target);
    // Companions go to toSub even when the data file was parked elsewhere. Those that do not exist
    // are passed over, since MoveFileChecked returns early for them.
    for (const char* suffix : {kQueryAnswerSuffix, kManageSuffix, kManageAnswerSuffix})
        MoveFileChecked(exchange + fromSub + name + suffix, exchange + toSub + name + suffix);
}

EntryDetails DetailsOf(const std::string& exchange, MonitorList list, const std::string& name) {
    EntryDetails details;
    const std::string folder = exchange + ListFolder(list);
    const std::string data = folder + name + ".XML";
    switch (list) {
        case MonitorList::Waiting:
            if (exists(data)) details.data = ReadLines(data);
            details.message = {"Beküldésre váró számla", "Készítés dátuma: " + FileDateText(data)};
            break;
        case MonitorList::Sent: {
            // A sent entry has its own answer suffix, and its date is taken from that answer, not
            // from the data file.
            const std::string answer = folder + name + kSentQuerySuffix;
            if (exists(data)) details.data = ReadLines(data);
            if (exists(answer)) {
                details.answer = ReadLines(answer);
                details.message = {"Elfogadásra váró számla",
                                   "Készítés dátuma: " + FileDateText(answer)};
            } else {
                details.answer = {kNoAnswer};
            }
            break;
        }
        case MonitorList::Accepted:
            fillAccepted(folder, name, details);
            break;
        case MonitorList::Rejected:
            fillRejected(folder, name, details);
            break;
        case MonitorList::BadTax:
            // A file that is missing or does not parse leaves all pages empty, as the message
            // needs the parsed facts.
            if (const auto facts = ReadDataFile(data)) {
                details.data = ReadLines(data);
                details.message = {"Hibás adószám: " + facts->taxNumber,
                                   "Ügyfél: " + facts->customerName};
            }
            break;
    }
    return details;
}

std::string FileDateText(const std::string& file) {
    // An invalid time stands for a missing file and becomes an empty text. In Qt's format "MM" is
    // the month; "mm" would be minutes.
    const QDateTime modified = FileModified(file);
    return modified.isValid() ? modified.toString("yyyy.MM.dd").toStdString() : std::string();
}

QDateTime FileModified(const std::string& file) {
    const QFileInfo info(QString::fromStdString(file));
    return info.exists() ? info.lastModified() : QDateTime();
}

}  // namespace zerib::taxreporting
