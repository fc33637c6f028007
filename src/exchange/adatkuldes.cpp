#include "exchange/adatkuldes.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/replication.h"
#include "exchange/ntax.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::exchange {

namespace {

constexpr int kKeys = 6;
constexpr int kTriples = 83;
constexpr int kLastSerial = 9999;

// The warehouses whose lines go to a database of their own. A blank name takes no part.
constexpr const char* adatkuldes_q_targets =
    "SELECT KOD, ADATFILE FROM SZ_RAKTAR WHERE ADATFILE <> '' ORDER BY KOD";
constexpr const char* adatkuldes_u_queue =
    "update TEXPORT set KULDID = :KULDID, DATUM = :DATUM where REKNO = :REKNO";
constexpr const char* adatkuldes_q_queue_unsent =
    "select * from TEXPORT where TIPUS = :TIPUS and (KULDID is null or KULDID = '') order by "
    "REKNO";
constexpr const char* adatkuldes_q_queue =
    "select * from TEXPORT where TIPUS = :TIPUS and KULDID = :KULDID order by REKNO";
// Finished versions of the types handed over: no temporary number, no edit lock.
const std::string adatkuldes_q_documents =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO FROM FORGFEJ F, SZ_BIZTIP T WHERE " +
    core::StoredNumberCondition("F.BIZONYLAT") +
    " AND (F.FOGLALT = '' OR F.FOGLALT IS NULL) AND T.KOD = F.TIPUS AND T.KONYVATAD = 'I'";
constexpr const char* adatkuldes_documents_unsent = " AND (F.KULDID IS NULL OR F.KULDID = '')";
constexpr const char* adatkuldes_documents_of_send = " AND F.KULDID = :KULDID";
constexpr const char* adatkuldes_documents_in_targets =
    " AND EXISTS (SELECT RAKTAR FROM FORGSOR S, SZ_RAKTAR R WHERE S.TIPUS = F.TIPUS AND "
    "S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO AND R.KOD = S.RAKTAR AND "
    "R.ADATFILE <> '')";
constexpr const char* adatkuldes_documents_order = " ORDER BY F.TIPUS, F.BIZONYLAT, F.VERZIO";
constexpr const char* adatkuldes_q_header =
    "SELECT * FROM FORGFEJ WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and VERZIO = :VERZIO";
constexpr const char* adatkuldes_q_lines =
    "SELECT * FROM FORGSOR WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and VERZIO = :VERZIO";
constexpr const char* adatkuldes_q_lines_of_warehouse =
    "SELECT * FROM FORGSOR WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and VERZIO = :VERZIO "
    "AND RAKTAR = :RAKTAR";
// What else a document version owns: its end-value items and its long text go with its
// header, its line comments with their lines.
constexpr const char* adatkuldes_q_endvalues =
    "SELECT * FROM FORGVEG WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and VERZIO = :VERZIO "
    "ORDER BY KOD";
constexpr const char* adatkuldes_q_longtext =
    "SELECT * FROM FORGFEJDUMA WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and VERZIO = "
    ":VERZIO";
constexpr const char* adatkuldes_q_line_comments =
    "SELECT * FROM FORGSORDUMA WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and VERZIO = "
    ":VERZIO ORDER BY TETELSOR";
constexpr const char* adatkuldes_q_line_comments_of_warehouse =
    "SELECT * FROM FORGSORDUMA D WHERE D.TIPUS = :TIPUS and D.BIZONYLAT = :BIZONYLAT and "
    "D.VERZIO = :VERZIO AND EXISTS (SELECT 1 FROM FORGSOR S WHERE S.TIPUS = D.TIPUS AND "
    "S.BIZONYLAT = D.BIZONYLAT AND S.VERZIO = D.VERZIO AND S.TETELSOR = D.TETELSOR AND "
    "S.RAKTAR = :RAKTAR) ORDER BY D.TETELSOR";
constexpr const char* adatkuldes_u_header =
    "UPDATE FORGFEJ SET KULDID = :KULDID WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and "
    "VERZIO = :VERZIO";
constexpr const char* adatkuldes_u_lines =
    "UPDATE FORGSOR SET KULDID = :KULDID WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and "
    "VERZIO = :VERZIO";
// The versions sent before whose state a new version or a storno changed: the other versions
// of the number, and the cancelled document whose storno this is.
constexpr const char* adatkuldes_q_changed_versions =
    "SELECT TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, STORNOBIZ, KULDID FROM FORGFEJ WHERE "
    "TIPUS = "
    ":TIPUS AND ((BIZONYLAT = :BIZONYLAT AND VERZIO <> :VERZIO) OR STORNOBIZ = :BIZONYLAT) AND "
    "KULDID > '' ORDER BY BIZONYLAT, VERZIO";
constexpr const char* adatkuldes_q_line_states =
    "SELECT TETELSOR, AKTIV FROM FORGSOR WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and "
    "VERZIO = :VERZIO ORDER BY TETELSOR";
constexpr const char* adatkuldes_q_sent_version =
    "SELECT 1 FROM FORGFEJ WHERE TIPUS = :TIPUS and BIZONYLAT = :BIZONYLAT and VERZIO = "
    ":VERZIO AND KULDID > ''";
constexpr const char* adatkuldes_i_log =
    "INSERT INTO EXPORT2LOG (TIPUS, DATUM, IDO, KULDID, FILENAME) VALUES ('E', :DATUM, :IDO, "
    ":KULDID, :FILENAME)";
constexpr const char* adatkuldes_q_logdate =
    "SELECT DATUM FROM EXPORT2LOG WHERE TIPUS = 'E' AND KULDID = :KULDID";
constexpr const char* adatkuldes_q_versions =
    "Select VERZIO, KULDID From FORGFEJ Where TIPUS = :TIPUS And BIZONYLAT = :BIZONYLAT ORDER BY 1";

std::optional<std::string> optionalText(const db::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.asString();
}

bool isPlainNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// A number as the receiver must store it: every digit the value holds, in plain notation with
// a point, so that the received value equals the sent one to the bit.
std::string exactNumberText(double value) {
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc()) throw std::runtime_error("A szám nem írható ki.");
    return std::string(buffer, written.ptr);
}

std::string exactNumberText(const db::Value& value) {
    if (value.kind() == db::Value::Kind::Integer) return std::to_string(value.asInteger());
    return exactNumberText(value.asDouble());
}

// The column name of key i: MEZONEV of the triple its KULCSMEZO numbers.
const QueueRow::Triple& keyTriple(const QueueRow& row, std::size_t i) {
    const std::string number = text::trim(row.keyFields[i]);
    const double n = core::ParseNumberDef(number, 0);
    if (n < 1 || n > static_cast<double>(row.triples.size()) || n != static_cast<int>(n))
        throw std::runtime_error("A(z) " + row.table + " tábla változásának " +
                                 std::to_string(i + 1) +
                                 ". kulcsa hibás mezőt nevez meg: " + number);
    return row.triples[static_cast<std::size_t>(n) - 1];
}

std::string keyValue(const QueueRow& row, const QueueRow::Triple& key,
                     const std::optional<std::string>& value) {
    const std::string text = value.value_or("");
    const bool documentKey = (row.table == "FORGFEJ" || row.table == "FORGSOR") &&
                             (key.name == "TIPUS" || key.name == "BIZONYLAT");
    // Only a plain number goes unquoted: anything else could change the statement.
    if (key.type == "N" && !documentKey && isPlainNumber(text::trim(text))) return text::trim(text);
    return ScriptTextLiteral(text);
}

QueueRow readQueueRow(const db::Statement& s, const std::map<std::string, int>& at) {
    const auto get = [&](const std::string& column) -> const db::Value& {
        return s.value(at.at(column));
    };
    QueueRow row;
    row.statement = text::trim(get("UTASITAS").asString());
    row.table = text::trim(get("TABLANEV").asString());
    for (int i = 1; i <= kKeys; ++i) {
        row.keyFields.push_back(get("KULCSMEZO" + std::to_string(i)).asString());
        row.keyValues.push_back(optionalText(get("KULCSERT" + std::to_string(i))));
    }
    for (int i = 1; i <= kTriples; ++i) {
        const std::string n = std::to_string(i);
        row.triples.push_back({text::trim(get("MEZONEV" + n).asString()),
                               optionalText(get("MEZOERT" + n)),
                               text::trim(get("MEZOTIP" + n).asString())});
    }
    return row;
}

bool isTextColumn(const db::FieldInfo& field) {
    using T = db::FieldInfo::Type;
    return field.type == T::Text || field.type == T::FixedText || field.type == T::TextBlob ||
           field.type == T::Boolean || field.type == T::Blob;
}

// One send in progress: its identifier, the targets and what each target's file receives.
class SendWriter {
  public:
    SendWriter(core::Td& td, std::string kuldid, std::string date, bool repeat)
        : td_(td),
          kuldid_(std::move(kuldid)),
          date_(std::move(date)),
          repeat_(repeat),
          targets_(ReadTargetList(td)),
          documents_(targets_.size()) {}

    const std::vector<TAraktarfile>& targets() const { return targets_; }

    // The lines of the queue rows of the kind in REKNO order: the unsent ones of a new send,
    // each marked as it is written, or the carried ones of a repeat. A row no line can be
    // written of stays unsent and is named in `unsent`. The number of rows the send carries.
    int WriteQueueStatements(std::string& file, std::string_view kind,
                             std::vector<std::string>& unsent) {
        db::Statement rows(td_.db1, repeat_ ? adatkuldes_q_queue : adatkuldes_q_queue_unsent);
        rows.setParam("TIPUS", db::Value(kind));
        if (repeat_) rows.setParam("KULDID", db::Value(kuldid_));
        rows.open();
        std::map<std::string, int> at;
        for (std::size_t i = 0; i < rows.fields().size(); ++i)
            at[rows.fields()[i].name] = static_cast<int>(i);
        std::vector<long long> carried;
        while (rows.fetch()) {
            const QueueRow row = readQueueRow(rows, at);
            const long long rekno = rows.value(at.at("REKNO")).asInteger();
            std::string line, why;
            try {
                line = QueueStatementLine(row);
                if (line.empty()) why = "ismeretlen utasítás: '" + row.statement + "'";
            } catch (const std::runtime_error& e) {
                why = e.what();
            }
            if (!why.empty()) {
                unsent.push_back(std::string(kind) + " " + std::to_string(rekno) + " (" +
                                 row.table + "): " + why);
                continue;
            }
            file += line + "\r\n";
            carried.push_back(rekno);
        }
        rows.close();
        if (!repeat_) {
            db::Statement mark(td_.db1, adatkuldes_u_queue);
            for (long long rekno : carried) {
                mark.setParam("KULDID", db::Value(kuldid_));
                mark.setParam("DATUM", db::Value(date_));
                mark.setParam("REKNO", db::Value(rekno));
                mark.execute();
            }
        }
        return static_cast<int>(carried.size());
    }

    // The versions changed in place after they were sent (the queue rows of kind "B"), each
    // written again whole: the unsent rows of a new send, each marked, or the carried ones of
    // a repeat. The number of versions the send carries again.
    int WriteChangedSentVersions() {
        db::Statement rows(td_.db1, repeat_ ? adatkuldes_q_queue : adatkuldes_q_queue_unsent);
        rows.setParam("TIPUS", db::Value(core::SentVersionQueueKind));
        if (repeat_) rows.setParam("KULDID", db::Value(kuldid_));
        rows.open();
        const int rekno = rows.fieldIndex("REKNO");
        const int type = rows.fieldIndex("KULCSERT1"), number = rows.fieldIndex("KULCSERT2"),
                  version = rows.fieldIndex("KULCSERT3");
        std::vector<std::pair<long long, std::tuple<std::string, std::string, long long>>> queued;
        while (rows.fetch())
            queued.push_back({rows.value(rekno).asInteger(),
                              {text::trim(rows.value(type).asString()),
                               text::trim(rows.value(number).asString()),
                               static_cast<long long>(
                                   core::ParseNumberDef(rows.value(version).asString(), 0))}});
        rows.close();
        int carried = 0;
        db::Statement mark(td_.db1, adatkuldes_u_queue);
        for (const auto& [row, version] : queued) {
            const auto& [type, number, verzio] = version;
            db::Statement exists(td_.db1, adatkuldes_q_sent_version);
            exists.setParam("TIPUS", db::Value(type));
            exists.setParam("BIZONYLAT", db::Value(number));
            exists.setParam("VERZIO", db::Value(verzio));
            exists.open();
            const bool sent = exists.fetch();
            exists.close();
            // A version deleted since, or never sent, has nothing to send again.
            if (sent) {
                ExportDocument(type, number, verzio, true);
                ++carried;
            }
            if (repeat_) continue;
            mark.setParam("KULDID", db::Value(kuldid_));
            mark.setParam("DATUM", db::Value(date_));
            mark.setParam("REKNO", db::Value(row));
            mark.execute();
        }
        return carried;
    }

    // The documents of the send: the unsent ones of a new send, the carried ones of a repeat.
    std::vector<std::tuple<std::string, std::string, long long>> Documents() {
        std::string sql = adatkuldes_q_documents;
        sql += repeat_ ? adatkuldes_documents_of_send : adatkuldes_documents_unsent;
        if (byWarehouse()) sql += adatkuldes_documents_in_targets;
        sql += adatkuldes_documents_order;
        db::Statement s(td_.db1, sql);
        if (repeat_) s.setParam("KULDID", db::Value(kuldid_));
        s.open();
        std::vector<std::tuple<std::string, std::string, long long>> out;
        while (s.fetch())
            out.emplace_back(s.value(0).asString(), s.value(1).asString(), s.value(2).asInteger());
        return out;
    }

    // One document version into the files of the targets that receive lines of it, each with
    // the full header, its end-value items and long text, and its own lines with their
    // comments; then the version is marked sent, lines and all. A version sent `again` after a
    // change in place goes with its header as update-or-insert, which tells the receivers to
    // replace what they hold of it, and keeps the send it first went with.
    void ExportDocument(const std::string& type, const std::string& number, long long version,
                        bool again = false) {
        const auto bind = [&](db::Statement& s) {
            s.setParam("TIPUS", db::Value(type));
            s.setParam("BIZONYLAT", db::Value(number));
            s.setParam("VERZIO", db::Value(version));
        };
        std::string header = ChangedVersionStatements(type, number, version);
        {
            db::Statement h(td_.db1, adatkuldes_q_header);
            bind(h);
            WriteInsertStatements(h, "FORGFEJ", header, true, again);
        }
        for (const auto& [sql, table] : {std::pair{adatkuldes_q_endvalues, "FORGVEG"},
                                         std::pair{adatkuldes_q_longtext, "FORGFEJDUMA"}}) {
            db::Statement owned(td_.db1, sql);
            bind(owned);
            WriteInsertStatements(owned, table, header, false);
        }
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            db::Statement lines(
                td_.db1, byWarehouse() ? adatkuldes_q_lines_of_warehouse : adatkuldes_q_lines);
            bind(lines);
            if (byWarehouse()) lines.setParam("RAKTAR", db::Value(targets_[i].code));
            std::string written;
            // A version of no lines (an advance invoice) goes whole to the one file there is;
            // by warehouse, a file receives the versions with lines of its warehouse.
            if (WriteInsertStatements(lines, "FORGSOR", written, true) == 0 && byWarehouse())
                continue;
            db::Statement comments(td_.db1, byWarehouse() ? adatkuldes_q_line_comments_of_warehouse
                                                          : adatkuldes_q_line_comments);
            bind(comments);
            if (byWarehouse()) comments.setParam("RAKTAR", db::Value(targets_[i].code));
            WriteInsertStatements(comments, "FORGSORDUMA", written, false);
            documents_[i] += header + written;
        }
        if (repeat_ || again) return;
        for (const char* sql : {adatkuldes_u_header, adatkuldes_u_lines}) {
            db::Statement mark(td_.db1, sql);
            bind(mark);
            mark.setParam("KULDID", db::Value(kuldid_));
            mark.execute();
        }
    }

    // The receivers hold the versions sent before as they were then: a later version retired
    // them, a storno cancelled them. Their state goes again, header and lines, by key and by
    // the send that first carried the version, so that a receiver changes only that document
    // and never one of its own that has the same number.
    std::string ChangedVersionStatements(const std::string& type, const std::string& number,
                                         long long version) {
        db::Statement versions(td_.db1, adatkuldes_q_changed_versions);
        versions.setParam("TIPUS", db::Value(type));
        versions.setParam("BIZONYLAT", db::Value(number));
        versions.setParam("VERZIO", db::Value(version));
        versions.open();
        std::string out;
        while (versions.fetch()) {
            const std::string t = text::trim(versions.value(0).asString());
            const std::string where =
                " where TIPUS = " + ScriptTextLiteral(t) +
                " And BIZONYLAT = " + ScriptTextLiteral(versions.value(1).asString()) +
                " And VERZIO = " + exactNumberText(versions.value(2));
            const std::string sentWith =
                " And KULDID = " + ScriptTextLiteral(text::trim(versions.value(6).asString()));
            const bool passive = t == "MR+" || t == "MR-";
            const auto literal = [](const db::Value& v) {
                return v.isNull() ? std::string("Null") : ScriptTextLiteral(v.asString());
            };
            out += "Update FORGFEJ Set AKTIV = " +
                   (passive ? std::string("'N'") : literal(versions.value(3))) +
                   ", STORNOJEL = " + literal(versions.value(4)) +
                   ", STORNOBIZ = " + literal(versions.value(5)) + where + sentWith + ";\r\n";
            db::Statement lines(td_.db1, adatkuldes_q_line_states);
            lines.setParam("TIPUS", versions.value(0));
            lines.setParam("BIZONYLAT", versions.value(1));
            lines.setParam("VERZIO", versions.value(2));
            lines.open();
            while (lines.fetch())
                out += "Update FORGSOR Set AKTIV = " +
                       (passive ? std::string("'N'") : literal(lines.value(1))) + where +
                       " And TETELSOR = " + exactNumberText(lines.value(0)) + sentWith + ";\r\n";
        }
        return out;
    }

    // One insert line per row of the statement (opened here; update-or-insert with replace):
    // every column in the table's order (NULL written as Null), a header's type and number
    // first, KULDID always. With transfer, the AKTIV of a warehouse transfer ("MR+", "MR-") is
    // written as 'N'. The number of rows.
    int WriteInsertStatements(db::Statement& rows, const std::string& table, std::string& file,
                              bool transfer, bool replace = false) {
        rows.open();
        const std::vector<db::FieldInfo>& fields = rows.fields();
        std::vector<std::size_t> order(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) order[i] = i;
        if (table == "FORGFEJ") {
            // The receivers read the type and the number by their position.
            const auto rank = [&](std::size_t i) {
                return fields[i].name == "TIPUS" ? 0 : fields[i].name == "BIZONYLAT" ? 1 : 2;
            };
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
        }
        const int typeAt = rows.fieldIndex("TIPUS");
        int count = 0;
        while (rows.fetch()) {
            ++count;
            const std::string type = typeAt >= 0 ? text::trim(rows.value(typeAt).asString()) : "";
            const bool passive = transfer && (type == "MR+" || type == "MR-");
            std::string columns, values;
            for (std::size_t i : order) {
                const db::FieldInfo& field = fields[i];
                const db::Value& value = rows.value(i);
                std::string written;
                if (field.name == "KULDID") {
                    const std::string held = value.isNull() ? "" : text::trim(value.asString());
                    written = ScriptTextLiteral(held.empty() ? kuldid_ : held);
                } else if (passive && field.name == "AKTIV") {
                    written = "'N'";
                } else if (value.isNull()) {
                    // Named all the same: left out, the column would take its default there.
                    written = "Null";
                } else if (isTextColumn(field) || value.kind() == db::Value::Kind::DateTime) {
                    written = ScriptTextLiteral(value.kind() == db::Value::Kind::DateTime
                                                    ? value.asDateTime().toText()
                                                    : value.asString());
                } else {
                    written = exactNumberText(value);
                }
                if (!columns.empty()) {
                    columns += ",";
                    values += ",";
                }
                columns += field.name;
                values += written;
            }
            file += (replace ? "Update Or Insert Into " : "Insert Into ") + table + " (" + columns +
                    ")" + " Values (" + values + ");\r\n";
        }
        return count;
    }

    const std::string& documentsOf(std::size_t target) const { return documents_[target]; }

  private:
    bool byWarehouse() const { return targets_.front().code != "*"; }

    core::Td& td_;
    std::string kuldid_, date_;
    bool repeat_;
    std::vector<TAraktarfile> targets_;
    std::vector<std::string> documents_;  // per target
};

// A script file in the workstations' code page.
void writeScript(const std::string& path, const std::string& utf8) {
    text::WriteWholeFile(text::utf8Path(path), text::fromUtf8(utf8, text::CodePage::Windows1250));
}

// The statements between the opening line and the closing line that counts them.
std::string closedScript(const std::string& opening, const std::string& statements) {
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t eol; (eol = statements.find('\n', start)) != std::string::npos;
         start = eol + 1)
        if (!text::trim(statements.substr(start, eol - start)).empty()) ++lines;
    if (!text::trim(statements.substr(start)).empty()) ++lines;
    return opening + "\r\n" + statements + (statements.ends_with("\n") ? "" : "\r\n") +
           ScriptClosingLine(lines) + "\r\n";
}

std::string fileNameOnly(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace {

// A value of the opening line on one line, without the characters that part its fields.
std::string openingField(std::string_view value, bool last) {
    std::string out;
    for (char c : value) out += (c == '\r' || c == '\n' || (!last && c == ';')) ? ' ' : c;
    return text::trim(out);
}

constexpr const char* adatkuldes_q_received_files =
    "SELECT FILENAME FROM EXPORT2LOG WHERE TIPUS = 'I'";

// The last send of each site received here, by the send identifiers that open the received
// files' names (two year digits, the site's letter, four digits), separated by spaces.
std::string lastReceivedSends(core::Td& td) {
    std::map<char, std::string> last;
    db::Statement files(td.db1, adatkuldes_q_received_files);
    files.open();
    while (files.fetch()) {
        const std::string id = text::leftChars(text::trim(files.value(0).asString()), 7);
        const auto digit = [&](std::size_t i) { return id[i] >= '0' && id[i] <= '9'; };
        if (id.size() != 7 || !digit(0) || !digit(1) || !digit(3) || !digit(4) || !digit(5) ||
            !digit(6))
            continue;
        std::string& seen = last[id[2]];
        if (id > seen) seen = id;
    }
    std::string out;
    for (const auto& [letter, id] : last) out += (out.empty() ? "" : " ") + id;
    return out;
}

}  // namespace

std::string ScriptOpeningLineOf(const ScriptSender& sender) {
    // The company's name goes last: it alone may hold a ";".
    return std::string(ScriptOpeningLine) + " KULDID=" + openingField(sender.kuldid, false) +
           "; ADOSZAM=" + openingField(sender.taxNumber, false) +
           "; TELEPHELY=" + openingField(sender.site, false) +
           (sender.received ? "; FOGADOTT=" + openingField(*sender.received, false) : "") +
           "; CEG=" + openingField(sender.company, true);
}

std::optional<ScriptSender> ScriptOpeningSender(std::string_view line) {
    const std::string trimmed = text::trim(line);
    if (trimmed == ScriptOpeningLine) return ScriptSender{};
    const std::string head = std::string(ScriptOpeningLine) + " ";
    if (!trimmed.starts_with(head)) return std::nullopt;
    ScriptSender sender;
    std::string_view rest = std::string_view(trimmed).substr(head.size());
    while (!rest.empty()) {
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string name = text::trim(rest.substr(0, equals));
        rest = rest.substr(equals + 1);
        const std::size_t end = name == "CEG" ? rest.size() : rest.find(';');
        const std::string value =
            text::trim(rest.substr(0, end == std::string_view::npos ? rest.size() : end));
        rest = end == std::string_view::npos || end == rest.size() ? std::string_view()
                                                                   : rest.substr(end + 1);
        if (name == "KULDID")
            sender.kuldid = value;
        else if (name == "ADOSZAM")
            sender.taxNumber = value;
        else if (name == "TELEPHELY")
            sender.site = value;
        else if (name == "CEG")
            sender.company = value;
        else if (name == "FOGADOTT")
            sender.received = value;
    }
    return sender;
}

std::string ScriptClosingLine(int lines) {
    return "-- VEGE: " + std::to_string(lines) + " SOR";
}

std::optional<int> ScriptClosingCount(std::string_view line) {
    const std::string trimmed = text::trim(line);
    constexpr std::string_view prefix = "-- VEGE: ", suffix = " SOR";
    if (!trimmed.starts_with(prefix) || !trimmed.ends_with(suffix)) return std::nullopt;
    const std::string digits =
        trimmed.substr(prefix.size(), trimmed.size() - prefix.size() - suffix.size());
    int count = 0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || read.ec != std::errc() || read.ptr != digits.data() + digits.size() ||
        count < 0)
        return std::nullopt;
    return count;
}

std::vector<TAraktarfile> ReadTargetList(core::Td& td) {
    std::vector<TAraktarfile> targets;
    db::Statement s(td.db1, adatkuldes_q_targets);
    s.open();
    while (s.fetch())
        targets.push_back({text::trim(s.value(0).asString()),
                           text::leftChars("_" + text::trim(s.value(1).asString()), 20)});
    if (targets.empty())
        targets.push_back({"*", text::trim(td.CegValue("KOD")) == AdatkuldesUlmbEdition
                                    ? AdatkuldesUlmbSuffix
                                    : ""});
    return targets;
}

std::string SendFileName(std::string_view folder, std::string_view kuldid, std::string_view date,
                         std::string_view suffix) {
    return core::AddTrailingBackslash(text::trim(folder)) + std::string(kuldid) + "_" +
           std::string(date) + std::string(suffix) + ".SQL";
}

std::string ScriptTextLiteral(std::string_view text) {
    std::string out;
    bool open = false, any = false;
    const auto piece = [&] {
        if (any) out += " || ";
        any = true;
    };
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (open) out += "'";
            open = false;
            piece();
            out += c == '\r' ? "ASCII_CHAR(13)" : "ASCII_CHAR(10)";
            continue;
        }
        if (!open) {
            piece();
            out += "'";
            open = true;
        }
        out += c == '\'' ? std::string("''") : std::string(1, c);
    }
    if (open) out += "'";
    return any ? out : std::string("''");
}

namespace {

// A queued number as the double it was stored as. The queue holds a float as its shortest
// text, in exponent form where that is shorter ("1e-04"): read whole, as written, it is the
// stored value to the bit. The loose reading of typed input, which takes a comma for the point
// and a negative exponent for nothing, is only for what was not written that way.
double queuedNumber(std::string_view value) {
    try {
        return text::toFloat(value, '.');
    } catch (const std::exception&) {
        return core::ParseNumberDef(value, 0);
    }
}

}  // namespace

std::string FormatQueueValue(std::string_view type, const std::optional<std::string>& value) {
    if (!value) return "Null";
    if (type == "N") return exactNumberText(queuedNumber(*value));
    // A type the queue does not know is still only a text: a raw value could carry any SQL.
    return ScriptTextLiteral(*value);
}

std::string QueueStatementLine(const QueueRow& row) {
    const std::string& kind = row.statement;
    if (kind != "I" && kind != "U" && kind != "D") return {};
    std::string where, keyColumns, keyValues;
    std::vector<const QueueRow::Triple*> keys;
    bool keyChanged = false;
    if (kind != "I") {
        for (std::size_t i = 0; i < row.keyFields.size(); ++i) {
            if (text::trim(row.keyFields[i]).empty()) continue;
            const QueueRow::Triple& key = keyTriple(row, i);
            const std::string value = keyValue(row, key, row.keyValues[i]);
            where += (keys.empty() ? " where " : " And ") + key.name + " = " + value;
            keyColumns += key.name + ",";
            keyValues += value + ",";
            keys.push_back(&key);
            // A key whose value differs from the row's new value was changed by the edit.
            if (row.keyValues[i].value_or("") != key.value.value_or("")) keyChanged = true;
        }
    }
    if (kind == "D") return "Delete from " + row.table + where + "; ";
    if (kind == "U" && keyChanged) {
        std::string assignments;
        for (const QueueRow::Triple& t : row.triples) {
            if (t.type.empty()) continue;
            if (!assignments.empty()) assignments += ", ";
            assignments += t.name + "=" + FormatQueueValue(t.type, t.value);
        }
        return "Update " + row.table + " Set " + assignments + where + ";";
    }
    std::string columns, values;
    for (const QueueRow::Triple& t : row.triples) {
        if (t.type.empty() || !t.value) continue;
        if (std::find(keys.begin(), keys.end(), &t) != keys.end()) continue;
        if (!columns.empty()) {
            columns += " , ";
            values += ",";
        }
        columns += t.name;
        values += FormatQueueValue(t.type, t.value);
    }
    return "update or insert into " + row.table + " (" + keyColumns + columns + " ) Values ( " +
           keyValues + values + " ); ";
}

AdatkuldesResult SendChanges(core::Td& td, const AdatkuldesRequest& request,
                             const AdatkuldesProgress& progress) {
    AdatkuldesResult result;
    const bool repeat = !request.repeatId.empty();
    std::string date = text::formatDateTime("yyyy.mm.dd", request.at);
    std::unique_ptr<HandOverRun> run;
    if (repeat) {
        db::Statement s(td.db1, adatkuldes_q_logdate);
        s.setParam("KULDID", db::Value(request.repeatId));
        s.open();
        if (!s.fetch()) {
            result.refused = AdatkuldesNoRepeatText;
            return result;
        }
        date = text::trim(s.value(0).asString());
        result.kuldid = request.repeatId;
    } else {
        const std::string letter = core::OwnSiteLetter(td);
        if (letter.empty()) {
            result.refused =
                "A saját telephely betűjele (BETU) nincs megadva: betűjel nélkül nem készíthető "
                "adatküldés-azonosító.";
            return result;
        }
        // The counter stays locked by this send until it commits or rolls back.
        run = HandOverRun::begin(td, AdatkuldesCounter);
        if (!run) {
            result.refused = std::string("A(z) ") + AdatkuldesCounter + " sorszám foglalt.";
            return result;
        }
        if (run->number() > kLastSerial) {
            result.refused = std::string("A(z) ") + AdatkuldesCounter +
                             " sorszám betelt: egy évben legfeljebb 9999 adatküldés lehet.";
            return result;  // dropping the run gives the number back
        }
        const std::string year = td.WorkingYear.size() >= 4 ? td.WorkingYear.substr(2, 2) : "";
        result.kuldid = year + letter + core::ZeroPadLeft(std::to_string(run->number()), 4);
    }
    if (progress.identified) progress.identified(result.kuldid);

    SendWriter writer(td, result.kuldid, date, repeat);
    const auto step = [&](int n) {
        if (progress.stepDone) progress.stepDone(n);
    };
    std::string queueT, queueF, queueP;
    result.total += writer.WriteQueueStatements(queueT, "T", result.unsent);
    step(1);
    const auto documents = writer.Documents();
    result.total += static_cast<int>(documents.size());
    if (!documents.empty() && progress.documents.begin)
        progress.documents.begin(static_cast<int>(documents.size()));
    for (const auto& [type, number, version] : documents) {
        writer.ExportDocument(type, number, version);
        if (progress.documents.step) progress.documents.step();
    }
    result.total += writer.WriteChangedSentVersions();
    step(2);
    result.total += writer.WriteQueueStatements(queueF, "F", result.unsent);
    step(3);
    result.total += writer.WriteQueueStatements(queueP, "P", result.unsent);
    step(4);
    result.targets = writer.targets();
    if (result.total == 0) return result;  // a new send rolls back with the run

    const std::string first =
        SendFileName(request.folder, result.kuldid, date, result.targets.front().suffix);
    if (run) {
        db::Statement log(td.db1, adatkuldes_i_log);
        log.setParam("DATUM", db::Value(date));
        log.setParam("IDO", db::Value(text::formatDateTime("hh.nn.ss", request.at)));
        log.setParam("KULDID", db::Value(result.kuldid));
        log.setParam("FILENAME", db::Value(text::leftChars(fileNameOnly(first), 30)));
        log.execute();
    }
    std::vector<std::pair<std::string, std::string>> files;  // final name, content
    for (std::size_t i = 0; i < result.targets.size(); ++i) {
        std::string content = queueT + writer.documentsOf(i);
        if (i == 0) content += queueF + queueP;
        if (!content.empty())
            content = closedScript(
                ScriptOpeningLineOf({result.kuldid, td.CegValue("ADOSZAM"), td.SiteCode,
                                     td.CegValue("NEV"), lastReceivedSends(td)}),
                content);
        result.targets[i].size = static_cast<long long>(content.size());
        if (content.empty()) continue;
        files.emplace_back(
            SendFileName(request.folder, result.kuldid, date, result.targets[i].suffix), content);
    }
    for (const auto& [name, content] : files) {
        writeScript(run ? run->fileFor(name) : name, content);
        result.files.push_back(name);
    }
    if (run) run->commit();
    return result;
}

std::string AdatkuldesResultText(const AdatkuldesResult& result) {
    std::string text = AdatkuldesNothingText;
    if (result.total != 0) {
        text = std::string(AdatkuldesDoneText) + "\n";
        for (const std::string& file : result.files) text += file + "\n";
    }
    if (!result.unsent.empty()) {
        text += std::string(result.total == 0 ? "\n" : "") + AdatkuldesUnsentText + "\n";
        for (const std::string& row : result.unsent) text += row + "\n";
    }
    return text;
}

std::string AdatkuldesQuestion(std::string_view repeatId) {
    if (repeatId.empty()) return AdatkuldesStartQuestion;
    return "Indulhat a " + std::string(repeatId) + " adatexport ismétlése ?";
}

std::vector<std::string> DocumentSendInfo(core::Td& td, std::string_view type,
                                          std::string_view number) {
    db::Statement s(td.db1, adatkuldes_q_versions);
    s.setParam("TIPUS", db::Value(type));
    s.setParam("BIZONYLAT", db::Value(number));
    s.open();
    std::vector<std::string> lines;
    while (s.fetch()) {
        const std::string kuldid = text::trim(s.value(1).asString());
        lines.push_back(s.value(0).asString() + ": " +
                        (kuldid.empty() ? std::string(AdatkuldesNotSentText) : kuldid));
    }
    if (lines.empty()) lines.emplace_back(AdatkuldesNoDocumentText);
    return lines;
}

std::string LocateLoggedSend(core::Td& td, std::string_view prefix) {
    db::Statement s(td.db1, adatkuldes_q_log);
    s.open();
    const std::string wanted = text::toUpper(text::trim(prefix));
    while (s.fetch()) {
        const std::string kuldid = text::trim(s.value(0).asString());
        if (text::toUpper(kuldid).starts_with(wanted)) return kuldid;
    }
    return {};
}

}  // namespace zerib::exchange
