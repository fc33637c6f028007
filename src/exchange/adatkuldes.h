#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/qexport.h"
#include "platform/text/datetimeformat.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Statement;
}

// The send of changes to the company's other sites: the queued master-data changes (TEXPORT)
// and the finished documents of the types marked for hand-over (each version with every row it
// owns: header, lines, end-value items, long text and line comments) become SQL change scripts, one
// file per receiving database, one statement per line. The receivers run the lines as they
// are and read the header's type and number by position, so the line shapes here are fixed.
//
// A send is one unit: its identifier is drawn from the "EXPORT2" counter inside one
// transaction, the queue rows and documents are marked and the log row written in it, and
// the files get their final names only after the commit. Two workstations sending at once
// wait for each other at the counter, so they never share an identifier or a row.
namespace zerib::exchange {

inline constexpr const char* AdatkuldesCaption = "Adatok küldése cégen belül másik adatbázisba";
inline constexpr const char* AdatkuldesNoFolderText = "Adja meg az export helyét !";
inline constexpr const char* AdatkuldesNoRepeatText = "Nincs ismételhető adatexport. ";
inline constexpr const char* AdatkuldesStartQuestion = "Indulhat az adatexport ?";
inline constexpr const char* AdatkuldesDoneText = "Az export file(ok) elkészült(ek):";
inline constexpr const char* AdatkuldesNothingText = "Nincs küldendő adat";
inline constexpr const char* AdatkuldesNotSentText = "nincs elküldve";
inline constexpr const char* AdatkuldesUnsentText =
    "Ezek a küldésre váró változások nem írhatók ki, a küldésre várók között maradtak:";
inline constexpr const char* AdatkuldesNoDocumentText = "Nincs ilyen bizonylat";
inline constexpr const char* AdatkuldesCounter = "EXPORT2";
// The edition whose single target file carries its own suffix.
inline constexpr const char* AdatkuldesUlmbEdition = "ULMB";
inline constexpr const char* AdatkuldesUlmbSuffix = "_Tuvaskerba";

// The first line of every file a send writes, and its last: the count of the statement lines
// between them, by which the receiver knows a file cut short. The opening line names the send,
// the sending company by its tax number and name, and the sending site, so that a receiver
// refuses a file of another company whole. (Files written before it named them open with the
// bare words.)
inline constexpr const char* ScriptOpeningLine = "-- ZERIB ADATKULDES";
struct ScriptSender {
    std::string kuldid;     // the send's identifier
    std::string taxNumber;  // CEG.ADOSZAM of the sending company
    std::string site;       // the sending site's code
    std::string company;    // CEG.NEV, for the messages
    // The last send of each other site the sender had received when it wrote the file, by
    // send identifier, separated by spaces; nothing when the opening line does not say.
    // A receiver takes an edit of its own as unseen by the sender when it went later than
    // this (or has not gone yet).
    std::optional<std::string> received;
};
std::string ScriptOpeningLineOf(const ScriptSender& sender);
// The sender an opening line names (every field empty for the bare words of an earlier
// version); nothing for any other line.
std::optional<ScriptSender> ScriptOpeningSender(std::string_view line);
std::string ScriptClosingLine(int lines);
// The count a closing line states; nothing for any other line.
std::optional<int> ScriptClosingCount(std::string_view line);

// The send log of this site's sends, newest first, and the documents one send carried.
inline constexpr const char* adatkuldes_q_log =
    "select KULDID, DATUM, IDO, FILENAME from EXPORT2LOG where TIPUS='E' order by KULDID desc";
inline constexpr const char* adatkuldes_q_logdocs =
    "select TIPUS, BIZONYLAT, TELJKELT, BIZKELT, UGYFELNEV from forgfej where kuldid =:KULDID "
    "order by TIPUS,BIZONYLAT";

// One receiving database: the warehouse whose lines it receives ("*" all lines when no
// warehouse names a database) and the suffix of its file name.
struct TAraktarfile {
    std::string code;
    std::string suffix;
    long long size = 0;  // of the written file; 0 when the send gave it nothing
};

// The targets of a send: one per warehouse with a remote database, in code order; none gives
// the single entry "*" (suffix "_Tuvaskerba" for the "ULMB" edition, else none).
std::vector<TAraktarfile> ReadTargetList(core::Td& td);

// The file of a target: folder (a separator added when missing), identifier, "_", send date,
// the target's suffix and ".SQL".
std::string SendFileName(std::string_view folder, std::string_view kuldid, std::string_view date,
                         std::string_view suffix);

// A text as an SQL literal of one line: apostrophes doubled, every CR and LF written as
// ASCII_CHAR(13) / ASCII_CHAR(10) joined with "||" to the quoted pieces.
std::string ScriptTextLiteral(std::string_view text);

// The value of a queue triple: "Null" for NULL; type "N" the text read as a number and written
// with every digit it holds and a point (the receiver stores what the sender queued, a rate
// of four decimals or a price of three as it is); "S" and any other type a quoted text.
std::string FormatQueueValue(std::string_view type, const std::optional<std::string>& value);

// One row of the change queue as the script needs it.
struct QueueRow {
    struct Triple {
        std::string name;
        std::optional<std::string> value;
        std::string type;  // "S", "N", other; empty: the triple is unused
    };
    std::string statement;                              // UTASITAS
    std::string table;                                  // TABLANEV
    std::vector<std::string> keyFields;                 // KULCSMEZO1..6 as stored
    std::vector<std::optional<std::string>> keyValues;  // KULCSERT1..6
    std::vector<Triple> triples;                        // 1..83
};

// The script line of a queue row, empty for a statement kind that writes nothing. Throws
// std::runtime_error for a key that names no triple.
std::string QueueStatementLine(const QueueRow& row);

// What a run is asked to do.
struct AdatkuldesRequest {
    std::string folder;    // e_hova, trimmed
    std::string repeatId;  // a logged send to write again; empty: a new send
    text::LocalTime at;    // the send's date and the log row's time
};

// How far a run got: the four steps (queue "T", documents, "F", "P") and the documents.
struct AdatkuldesProgress {
    std::function<void(const std::string& kuldid)> identified;
    std::function<void(int step)> stepDone;
    ExportProgress documents;
};

struct AdatkuldesResult {
    // Why the run stopped before anything was drawn, marked or written; empty when it ran.
    std::string refused;
    std::string kuldid;
    int total = 0;  // queue rows and documents the send carried
    std::vector<TAraktarfile> targets;
    std::vector<std::string> files;  // the files written, in target order
    // The queue rows no line could be written of, left unsent: kind, REKNO, table and why.
    std::vector<std::string> unsent;
};

// The run: a new send, or the repeat of a logged one (the same files written again from the
// rows that carry its identifier; nothing marked, drawn or logged). A new send that finds
// nothing rolls back: no counter value used, no log row, no file.
AdatkuldesResult SendChanges(core::Td& td, const AdatkuldesRequest& request,
                             const AdatkuldesProgress& progress = {});

// The closing message of a run that was not refused.
std::string AdatkuldesResultText(const AdatkuldesResult& result);
// The confirmation before a run.
std::string AdatkuldesQuestion(std::string_view repeatId);

// "<VERZIO>: <KULDID>" or "<VERZIO>: nincs elküldve" per version of a document, or the one
// line "Nincs ilyen bizonylat".
std::vector<std::string> DocumentSendInfo(core::Td& td, std::string_view type,
                                          std::string_view number);

// The send log's first identifier that begins with the text, ignoring case (empty text: the
// newest); empty when none.
std::string LocateLoggedSend(core::Td& td, std::string_view prefix);

}  // namespace zerib::exchange
