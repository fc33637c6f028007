#pragma once

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the online invoice monitor reads and moves in the exchange folder: the invoices of each
// state, the data files and the authority's answers the sender service leaves beside them, and
// the moves a user decides. No database here: the folder is the whole state.
namespace zerib::taxreporting {

// The states of the monitor's rows, each a folder of the exchange folder.
enum class MonitorList { BadTax, Waiting, Sent, Accepted, Rejected };

// The folder of the list below the exchange folder, with a trailing separator ("" for the root).
std::string ListFolder(MonitorList list);

// The companion files the sender service leaves beside a data file.
inline constexpr const char* kQueryAnswerSuffix = "__queryInvoiceresponse.XML";
inline constexpr const char* kSentQuerySuffix = "__manageInvoiceQuery.XML";
inline constexpr const char* kManageSuffix = "__manageInvoice.xml";
inline constexpr const char* kManageAnswerSuffix = "__manageInvoiceresponse.xml";

// The invoices of a folder: its "*.XML" files that are no companions, without ".XML", sorted.
// A missing folder holds none.
std::vector<std::string> InvoiceNames(const std::string& folder);

// A data file this system writes: "CREATE_", "MODIFY_", "STORNO_" or "ANNUL_" and ".XML", in
// any letter case. Other XML files of the work folder (an audit export, an EKAER request) are
// not for the sender service.
bool IsOnlineDataFileName(std::string_view fileName);

// Whether the folder (blank: the current one) holds a data file this system writes.
bool HoldsOnlineDataFiles(const std::string& folder);

// Moves the data files of the work folder into the exchange folder root (copied whole over a
// file of the name, then deleted); a file that fails stays. Nothing when both name the same folder.
// The number of files moved; the names of those moved added to movedNames when given.
int MoveWorkFolderFiles(const std::string& workFolder, const std::string& exchangeFolder,
                        std::vector<std::string>* movedNames = nullptr);

// The lines of a text file as they are (UTF-8), without their line ends; none when missing.
std::vector<std::string> ReadLines(const std::string& file);

struct ValidationError {
    std::string code;  // empty when the answer holds none
    std::string message;
};
// The first validation error of an answer: the line of "<ns2:validationErrorCode>" and the
// message on the line after it.
ValidationError ReadValidationError(const std::vector<std::string>& lines);
// The invoice status of an answer ("DONE", "ABORTED"...); "?" when it holds none.
std::string ReadInvoiceStatus(const std::vector<std::string>& lines);

// What the monitor needs of a data file, read by parsing it.
struct DataFileFacts {
    std::string invoiceNumber;
    std::string customerName;
    std::string taxNumber;  // nnnnnnnn-n-nn, empty when the file names no customer tax number
};
// Nothing when the file is missing or is no XML.
std::optional<DataFileFacts> ReadDataFile(const std::string& file);

// Copies through CopyFileReport (which tells the user of a failure) and deletes the source
// once copied; true when moved. A missing source does nothing (another workstation moved it).
bool MoveFileChecked(const std::string& source, const std::string& dest);

// Moves the data file name + ".XML" and its companions from one state's folder to another's
// (folders as ListFolder gives them). A data file whose target exists already is parked
// instead: in BAD/SOLVED when it comes from BAD into DONE, in TEMP when it comes from
// elsewhere into DONE; a move into BAD overwrites. The companions always overwrite.
void MoveWithResponses(const std::string& exchange, const std::string& name,
                       const std::string& fromSub, const std::string& toSub);

// The three pages of one selected entry and what its answer said.
struct EntryDetails {
    std::vector<std::string> message;
    std::vector<std::string> answer;
    std::vector<std::string> data;
    // Accepted and rejected entries set the last code (and rejected ones the last status).
    std::optional<std::string> lastErrorCode;
    std::optional<std::string> lastStatus;
};
EntryDetails DetailsOf(const std::string& exchange, MonitorList list, const std::string& name);

// The short date of a file's last change ("yyyy.mm.dd"), empty when missing.
std::string FileDateText(const std::string& file);
// The file's last change; invalid when missing.
QDateTime FileModified(const std::string& file);

}  // namespace zerib::taxreporting
