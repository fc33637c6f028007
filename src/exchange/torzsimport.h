#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/datetimeformat.h"

namespace zerib::core {
class Td;
}

// The receipt of a change script sent by another site of the company. A file that opens with
// the sender's opening line must end with its closing line, which counts the lines between
// them: a file cut short is refused before anything of it runs. (A file without the opening
// line was written by an earlier program version, which wrote no closing line; it is read as
// it stands; one that ends with the closing line, or opens with a damaged opening line, lost
// its opening line and is refused whole.) A file whose opening line names another company's
// tax number, or names its send but no tax number, is refused whole.
//
// The file is received in units: each document version with every line the sender wrote of it
// (the state of its earlier versions, its header, end-value items, long text, lines and line
// comments) and the stock of the versions it names, in one transaction; each other line alone.
// A unit that fails in any of its lines goes in with none of them, and its lines are kept in
// "<file>.BAD" beside the file with the reason, so that they can be run again by hand. A row
// another workstation holds is waited for and the unit run again; a wait that runs out stops
// the receipt, which can then be repeated. A header whose version is here already is told
// apart by the send it came with: from the same send it is skipped (a file read twice changes
// nothing), sent again as update-or-insert it replaces what is here, and anything else is
// another document under the same number, refused with its lines. A version sent again, or a
// state line, never moves a version's state back: a version retired here by a later version,
// or cancelled here, stays so. A state line changes only the version the sender sent (the
// send it names is the one this site holds the version with) and a document's rows come only
// with their header; anything else is refused with its reason.
//
// A received change writes this site's rows as the user's own edit of them would: a file that
// writes a table the user may not change, or deletes from one he may not delete from (the
// table's rights in the catalogue TABLAK), is refused whole before anything of it runs, and
// stays to be read by a user who may.
//
// A received file is data, not a program: a line runs only when it is one of the statements
// the sending side writes (update-or-insert, update and delete on a replicated master table,
// insert or update-or-insert of a document header, insert of a line, end-value item, long text
// or line comment), with literal values only; it is then run with those values bound as
// parameters. Anything else is rejected like a failing line.
namespace zerib::exchange {

inline constexpr const char* TorzsimportCaption = "Adatok fogadása";
inline constexpr const char* TorzsimportNoFileText = " Adja meg a beolvasandó fájl nevét! ";
inline constexpr const char* TorzsimportStartQuestion = "Indulhat az adatimport? ";
inline constexpr const char* TorzsimportBadSuffix = ".BAD";
// The edition whose own change queue is emptied after a receipt.
inline constexpr const char* TorzsimportSumpikEdition = "SUMPIK";

// The receipt log, newest first by date and time or by file name, and the documents a
// received file carried (their KULDID is the file name's first 7 characters).
inline constexpr const char* torzsimport_q_log =
    "select KULDID,DATUM,IDO,FILENAME from EXPORT2LOG where TIPUS='I'";
inline constexpr const char* torzsimport_order_time = " order by DATUM desc, IDO desc";
inline constexpr const char* torzsimport_order_name = " order by FILENAME desc";
inline constexpr const char* torzsimport_q_docs =
    "select KULDID,TIPUS,BIZONYLAT,TELJKELT,UGYFELNEV from forgfej where kuldid =:KULDID "
    "order by TIPUS,BIZONYLAT";

// One literal of a script line: NULL, a number as written, or a text.
struct ScriptValue {
    enum class Kind { Null, Number, Text };
    Kind kind = Kind::Null;
    std::string text;
};

// A script line accepted for running.
struct ScriptCommand {
    enum class Kind { UpdateOrInsert, Insert, Update, Delete };
    Kind kind = Kind::Insert;
    std::string table;
    std::vector<std::pair<std::string, ScriptValue>> values;  // the columns set, in order
    std::vector<std::pair<std::string, ScriptValue>> where;   // column = literal, joined by AND
    // The send that first carried the document version whose state the line changes (its
    // "KULDID = " beside the key); empty when the line names none.
    std::string sentWith;
    // The statement with a bound parameter in place of each literal.
    std::string sql() const;
    // The text value of a column set by the line; empty when none.
    std::string valueOf(std::string_view column) const;
};

// The tables that a received script may change besides the document headers and lines: the
// replicated master tables and those named by the configuration (upper-cased, comma list).
std::vector<std::string> ReceivableTables(std::string_view configured);

// The statement of one line, or nothing when the line is not one of the accepted shapes or
// names a table outside `tables` (a document insert always may run). Column names are checked
// by the caller against the schema.
std::optional<ScriptCommand> ParseScriptLine(std::string_view line,
                                             const std::vector<std::string>& tables);

// Whether a file's sending company (its tax number) is this one: the first eight digits, the
// taxpayer's own number, agree. A side that names none cannot be compared and passes.
bool SameCompanyTaxNumber(std::string_view sent, std::string_view own);

// Characters 4 to 7 of the file name (without its folder) as a serial; 0 when they are not a
// plain integer.
int FileSerial(std::string_view fileName);

struct ReceivedHeader {
    std::string type, number;
    int version = 1;
};

struct TorzsimportProgress {
    std::function<void(int count)> begin;
    std::function<void()> step;
};

struct TorzsimportResult {
    // Whether the file was run; when not, the message to show (empty after the user's no).
    bool ran = false;
    std::string refused;
    int lines = 0;
    int rejected = 0;
    std::vector<ReceivedHeader> headers;  // of the units that went in, in file order
    std::string badFile;                  // left beside the input when a line was rejected
    // Why the receipt stopped before the end of the file (a row held too long); empty when
    // it read the whole file. A stopped receipt is not logged.
    std::string stopped;
    // The master-data columns this site had changed too and the received value replaced (the
    // later arrival wins), one line each.
    std::vector<std::string> overwritten;
};

// The whole receipt: the name check, the confirmation, the sequence check against the last
// receipt (questions through core::AskChoice), the run, the stock, the receipt row, the queue
// of the "SUMPIK" edition. `at` stamps the receipt row; `configuredTables` is the site's list
// of further receivable tables (see ReceivableTables).
TorzsimportResult ImportChangeScript(core::Td& td, std::string_view fileName, text::LocalTime at,
                                     const TorzsimportProgress& progress = {},
                                     std::string_view configuredTables = {});

// The closing message of a run that was not refused.
std::string TorzsimportResultText(const TorzsimportResult& result);

}  // namespace zerib::exchange
