#pragma once

#include <string>
#include <string_view>

class QDateTime;

namespace zerib::core {
class Td;
}

// The reporting conditions of online invoices and the exchange folder the sender service
// reads: when a document must be reported, whether the folders can be written, whether the
// sender service runs, and how many invoice files are stuck. The monitor form Tnavonlinefm
// only shows what these give; the stores call them without it.
namespace zerib::taxreporting {

// The subfolders of the exchange folder: the sender service moves each data file from the
// root into SEND, then into DONE, BAD or BADTAX; it keeps its daily log and its stop marker in
// LOG; the monitor parks copies in BAD/SOLVED and TEMP.
inline constexpr const char* kSendFolder = "SEND";
inline constexpr const char* kDoneFolder = "DONE";
inline constexpr const char* kBadFolder = "BAD";
inline constexpr const char* kBadTaxFolder = "BADTAX";
inline constexpr const char* kSolvedFolder = "SOLVED";  // below BAD
inline constexpr const char* kTempFolder = "TEMP";
inline constexpr const char* kLogFolder = "LOG";

// The reporting settings in force at a date: the row with the greatest DATUMTOL not after it.
inline constexpr const char* kNavOnlineSql =
    "SELECT * FROM NAVONLINE WHERE DATUMTOL <= :datumtol ORDER BY DATUMTOL DESC";

// Whether a document of the type dated Date ("yyyy.mm.dd") must be reported online: reporting
// is on (NavOnlineOn), a NAVONLINE row was in force at Date, and the type's SZ_BIZTIP.NAVONLINE
// is "I". Leaves the shared Td.q_sz_biztip on the type.
bool MustReportOnline(core::Td& td, std::string_view DocType, std::string_view Date);

// Whether a file can be created and deleted in the folder (trimmed; blank probes the current
// folder). The probe file is named by the user and a millisecond stamp, so workstations
// probing one folder do not collide. Never raises.
bool FolderWritable(core::Td& td, std::string_view Path);

// The exchange folder in use, with a trailing separator: NAVMAPPA of the configuration when
// set, else the trimmed XML_PATH of the settings in force (Td.q_navonline); empty when
// neither names one. A relative folder is taken in the start folder (Td.StartFolder).
std::string LoadExchangeFolder(core::Td& td);

// Checks the work folder and the exchange folder and shows its own messages, each with its
// reason. Status: 0 both writable, 2 only the exchange folder, 1 only the work folder, -1
// reporting off (no message) or not configured, -2 neither. True for 0 and 2; then the sender
// service is checked too, which only warns.
bool CheckOnlineInvoiceFolders(core::Td& td, int& Status);

// What is wrong with the sender service whose log folder (with a trailing separator) is
// given, seen at now: its stop marker, today's missing log, or a log not written for more
// than 10 minutes (times of day compared); empty when it runs.
std::string SenderServiceSymptom(const std::string& logFolder, const QDateTime& now);

// The summary of the invoices stuck before Date ("yyyy.mm.dd"): one line per non-empty count,
// each ending with "\r" (files of the root and SEND last written before Date, every file of
// BAD and BADTAX, the invoices stored without their data file); empty when nothing is stuck.
std::string PendingSummary(core::Td& td, std::string_view Date);

// The summary as the start-up question shows it above its own line: without the last line
// break, since the question joins its line with one.
std::string PendingSummaryForQuestion(core::Td& td, std::string_view Date);

// The folder as the checks and the files join names to it: trimmed, with a trailing separator;
// blank stays blank, which is the current folder.
std::string folderPrefix(std::string_view path);

}  // namespace zerib::taxreporting
