#pragma once

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zerib::core {
class Td;
}

// The repairs of the online invoice monitor Tnavonlinefm: written again, moved on a user's
// decision, the customer tax number corrected. Each asks and tells through the core's dialogs
// and records the user's decision in the journal NAVNAPLO.
namespace zerib::taxreporting {

// The events of the user's decisions in NAVNAPLO (settled at once: nothing is left to do).
inline constexpr const char* kAcceptedEvent = "ELFOGAD";
inline constexpr const char* kRejectedEvent = "ELUTASIT";
inline constexpr const char* kResendEvent = "UJRAKULD";
inline constexpr const char* kTaxNumberEvent = "ADOSZAM";
inline constexpr const char* kTestFileEvent = "TESZT";

// The invoice headers a printed number may belong to: every version of an invoice-like type
// ("E" or "V") that is booked or carries VAT.
inline constexpr const char* kInvoiceByNumberSql =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO, F.AKTIV, F.UGYFELKOD, F.UGYFELADO FROM FORGFEJ F"
    " JOIN SZ_BIZTIP T ON T.KOD = F.TIPUS"
    " WHERE (F.TIPUS STARTING WITH 'E' OR F.TIPUS STARTING WITH 'V')"
    " AND (T.KONYVELNI = 'I' OR T.AFAS = 'I') AND F.SZAMLASZAM = :szamlaszam";
inline constexpr const char* kCustomerTaxNumberSql = "SELECT ADOSZAM FROM UGYFEL WHERE KOD = :kod";
inline constexpr const char* kInsertDecisionSql =
    "INSERT INTO NAVNAPLO (ID, IDOPONT, JUZER, TIPUS, BIZONYLAT, VERZIO, SZAMLASZAM, ESEMENY,"
    " SZOVEG, RENDEZVE) VALUES (0, :idopont, :juzer, :tipus, :bizonylat, :verzio, :szamlaszam,"
    " :esemeny, :szoveg, 'I')";
inline constexpr const char* kUnfiledInvoicesSql =
    "SELECT DISTINCT TIPUS, BIZONYLAT, VERZIO, SZAMLASZAM FROM NAVNAPLO"
    " WHERE ESEMENY = :esemeny AND RENDEZVE = 'N' ORDER BY SZAMLASZAM, TIPUS, BIZONYLAT, VERZIO";

// The one stored invoice of a printed number, at its version in force.
struct FoundInvoice {
    std::string type;
    std::string number;
    int version = 1;
    std::string customerCode;
    std::string taxNumber;  // UGYFELADO
};
std::optional<FoundInvoice> FindInvoiceByNumber(core::Td& td, std::string_view invoiceNumber);

// A row of NAVNAPLO for a decision about the printed invoice number, with the user and the time;
// the document's keys when the number names exactly one.
void RecordMonitorDecision(core::Td& td, std::string_view event, std::string_view invoiceNumber,
                           std::string_view text);

// Writes the data file of the invoice the file names anew into the exchange folder; the old file
// stays. False when the number cannot be read or names no single invoice (the user is told).
bool ResendFromOriginal(core::Td& td, const std::string& dataFile);

// "Kezel" of the rejected row. True when the folders changed.
bool HandleRejected(core::Td& td, const std::string& exchange, const std::string& name,
                    const std::string& lastErrorCode, const std::string& lastStatus);

// "Kezel" of the row waiting for the answer, at the moment now: a file younger than 10 minutes
// waits; an older one (or one of an earlier day) gets the user's decision. True when changed.
bool HandleWaitingForAnswer(core::Td& td, const std::string& exchange, const std::string& name,
                            const QDateTime& now);

// "Kezel" of the bad tax-number row: chooses the number to send with, rewrites the file with it
// and returns it into the root. The stored document keeps its number. True when changed.
bool FixBadTaxNumber(core::Td& td, const std::string& exchange, const std::string& name);

// Whether a tax number has the form nnnnnnnn-n-nn the data file needs.
bool IsDataFileTaxNumber(std::string_view taxNumber);

// An invoice version stored without its data file, not settled.
struct UnfiledInvoice {
    std::string type;
    std::string number;
    int version = 1;
    std::string invoiceNumber;
};
std::vector<UnfiledInvoice> UnfiledInvoices(core::Td& td);

// Moves the data files left in the work folder into the exchange folder (MoveWorkFolderFiles);
// the invoice of each file moved is handed to the sender service then, and its record of a
// file still to report is settled. The number of files moved.
int MoveWorkFilesIntoExchange(core::Td& td, const std::string& workFolder,
                              const std::string& exchangeFolder);

// The access code of the monitor's test panel: ZERIB_NAVTESZTKOD of the environment, else the
// installation's default.
std::string NavTestAccessCode();

}  // namespace zerib::taxreporting
