#include "exchange/torzsimport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/lockwait.h"
#include "core/sqlname.h"
#include "core/stockposting.h"
#include "core/tableaccess.h"
#include "exchange/adatkuldes.h"
#include "exchange/receivedyear.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"

namespace zerib::exchange {

namespace {

namespace fs = std::filesystem;

// The master tables whose changes the change queue carries to the other sites.
constexpr const char* kReplicatedTables[] = {"ARU",       "AR",     "UGYFEL",   "SZ_JELLEG",
                                             "SZ_KSHNEV", "SZ_ADO", "SZ_ACSOP1"};
// The tables a received document arrives in, by plain inserts: the header, the lines and
// what else the version owns.
constexpr const char* kDocumentTables[] = {"FORGFEJ", "FORGSOR", "FORGVEG", "FORGFEJDUMA",
                                           "FORGSORDUMA"};
// What a later send may change of a document version it sent before: its state, by key.
constexpr const char* kHeaderStateColumns[] = {"AKTIV", "STORNOJEL", "STORNOBIZ"};
constexpr const char* kLineStateColumns[] = {"AKTIV"};

bool isDocumentTable(std::string_view table) {
    return std::find(std::begin(kDocumentTables), std::end(kDocumentTables), table) !=
           std::end(kDocumentTables);
}

constexpr const char* torzsimport_q_lastreceipt =
    "select first 1 FILENAME from EXPORT2LOG where TIPUS='I' order by DATUM desc, IDO desc";
constexpr const char* torzsimport_i_log =
    "INSERT INTO EXPORT2LOG (TIPUS, DATUM, IDO, KULDID, FILENAME) VALUES ('I', :DATUM, :IDO, '', "
    ":FILENAME)";
constexpr const char* torzsimport_d_queue = "DELETE FROM TEXPORT";

// ---- the tokens of a line

struct Token {
    enum class Kind { Word, Text, Number, Symbol, End };
    Kind kind = Kind::End;
    std::string text;  // a word upper-cased; a text unquoted; a symbol as written
};

// Splits a line into tokens; nothing when a character belongs to no token (a comment, an
// unclosed quote, a parameter mark...).
std::optional<std::vector<Token>> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    const auto isWordStart = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    };
    const auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (isWordStart(c)) {
            std::size_t j = i;
            while (j < s.size() && isWordChar(s[j])) ++j;
            out.push_back({Token::Kind::Word, text::toUpper(s.substr(i, j - i))});
            i = j;
        } else if (c == '\'' || c == '"') {
            // Dialect 1 takes either quote around a text; a doubled quote stands for itself.
            std::string value;
            std::size_t j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s[j++];
            }
            if (!closed) return std::nullopt;
            out.push_back({Token::Kind::Text, std::move(value)});
            i = j;
        } else if (isDigit(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < s.size() &&
                                  (isDigit(s[i + 1]) || s[i + 1] == '.'))) {
            std::size_t j = i;
            if (s[j] == '-' || s[j] == '+') ++j;
            bool digits = false, point = false;
            while (j < s.size() && (isDigit(s[j]) || (s[j] == '.' && !point))) {
                if (s[j] == '.')
                    point = true;
                else
                    digits = true;
                ++j;
            }
            if (!digits || (j < s.size() && isWordChar(s[j]))) return std::nullopt;
            out.push_back({Token::Kind::Number, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '|' && i + 1 < s.size() && s[i + 1] == '|') {
            out.push_back({Token::Kind::Symbol, "||"});
            i += 2;
        } else if (c == '(' || c == ')' || c == ',' || c == ';' || c == '=') {
            out.push_back({Token::Kind::Symbol, std::string(1, c)});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    out.push_back({Token::Kind::End, {}});
    return out;
}

// A recursive-descent reader of the accepted shapes; every method answers false on anything
// else.
class LineParser {
  public:
    explicit LineParser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    bool word(std::string_view w) {
        if (peek().kind != Token::Kind::Word || peek().text != w) return false;
        ++at_;
        return true;
    }
    bool symbol(std::string_view s) {
        if (peek().kind != Token::Kind::Symbol || peek().text != s) return false;
        ++at_;
        return true;
    }
    bool identifier(std::string& name) {
        if (peek().kind != Token::Kind::Word || reserved(peek().text)) return false;
        name = t_[at_++].text;
        return true;
    }
    // NULL, a number, or texts and the export's line-break characters joined by "||".
    bool value(ScriptValue& v, bool nullAllowed) {
        if (peek().kind == Token::Kind::Word && peek().text == "NULL") {
            if (!nullAllowed) return false;
            ++at_;
            v = {ScriptValue::Kind::Null, {}};
            return true;
        }
        if (peek().kind == Token::Kind::Number) {
            v = {ScriptValue::Kind::Number, t_[at_++].text};
            return true;
        }
        v = {ScriptValue::Kind::Text, {}};
        do {
            if (peek().kind == Token::Kind::Text) {
                v.text += t_[at_++].text;
            } else if (word("ASCII_CHAR")) {
                if (!symbol("(") || peek().kind != Token::Kind::Number) return false;
                const std::string code = t_[at_++].text;
                if (code != "10" && code != "13") return false;
                if (!symbol(")")) return false;
                v.text += code == "10" ? '\n' : '\r';
            } else {
                return false;
            }
        } while (symbol("||"));
        return true;
    }
    bool identifierList(std::vector<std::string>& names) {
        if (!symbol("(")) return false;
        do {
            std::string name;
            if (!identifier(name)) return false;
            names.push_back(std::move(name));
        } while (symbol(","));
        return symbol(")");
    }
    bool valueList(std::vector<ScriptValue>& values) {
        if (!symbol("(")) return false;
        do {
            ScriptValue v;
            if (!value(v, true)) return false;
            values.push_back(std::move(v));
        } while (symbol(","));
        return symbol(")");
    }
    bool assignments(std::vector<std::pair<std::string, ScriptValue>>& out, bool nullAllowed,
                     std::string_view separator) {
        do {
            std::string name;
            ScriptValue v;
            if (!identifier(name) || !symbol("=") || !value(v, nullAllowed)) return false;
            out.emplace_back(std::move(name), std::move(v));
        } while (separator == "," ? symbol(",") : word(separator));
        return true;
    }
    // The closing ";" and nothing after it.
    bool end() {
        if (!symbol(";")) return false;
        return peek().kind == Token::Kind::End;
    }

  private:
    static bool reserved(std::string_view w) {
        for (std::string_view r : {"SELECT", "NULL", "AND", "OR", "NOT", "WHERE", "SET", "VALUES",
                                   "FROM", "INTO", "ASCII_CHAR"})
            if (w == r) return true;
        return false;
    }
    const Token& peek() const { return t_[at_]; }
    std::vector<Token> t_;
    std::size_t at_ = 0;
};

bool hasDuplicates(const std::vector<std::pair<std::string, ScriptValue>>& columns) {
    std::set<std::string> seen;
    for (const auto& [name, value] : columns)
        if (!seen.insert(name).second) return true;
    return false;
}

bool listed(const std::vector<std::string>& tables, std::string_view table) {
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

db::Value bound(const ScriptValue& v, bool floating) {
    if (v.kind == ScriptValue::Kind::Null) return db::Value();
    // A floating column gets the double nearest to the digits written, which is the sender's
    // value to the bit; the engine's own reading of a long text can miss it by one unit.
    if (v.kind == ScriptValue::Kind::Number && floating) {
        const char* first = v.text.data() + (v.text.starts_with('+') ? 1 : 0);
        double number = 0;
        const auto read = std::from_chars(first, v.text.data() + v.text.size(), number);
        if (read.ec == std::errc() && read.ptr == v.text.data() + v.text.size())
            return db::Value(number);
    }
    // Any other number goes as written: Firebird converts it to the column's type as it would
    // the literal, exactly for a decimal column.
    return db::Value(v.text);
}

std::string fileNameOnly(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream file(fs::path(path), std::ios::binary);
    if (!file) throw std::runtime_error("A fájl nem nyitható meg: " + path);
    std::stringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) throw std::runtime_error("A fájl nem olvasható: " + path);
    const std::string content = text::toUtf8(bytes.str(), text::CodePage::Windows1250);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t eol = content.find('\n', start);
        if (eol == std::string::npos) eol = content.size();
        std::string line = content.substr(start, eol - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = eol + 1;
    }
    return lines;
}

std::string withoutDoubleQuotes(std::string_view line) {
    std::string out;
    for (char c : line)
        if (c != '"') out += c;
    return out;
}

// Runs accepted lines: the columns checked against the schema once per table and column, one
// prepared statement per shape.
class LineRunner {
  public:
    LineRunner(core::Td& td, std::vector<std::string> tables)
        : td_(td), tables_(std::move(tables)) {}

    // The statement of an accepted line; nothing else, with the reason in `why` when the line
    // had an accepted shape.
    std::optional<ScriptCommand> parse(std::string_view line, std::string* why = nullptr) {
        std::optional<ScriptCommand> command = ParseScriptLine(line, tables_);
        if (!command) return command;
        for (const auto* list : {&command->values, &command->where})
            for (const auto& [column, value] : *list)
                if (!columnExists(command->table, column)) return std::nullopt;
        if (!command->where.empty()) {
            // A sent change names one row by its whole primary key: any other condition could
            // reach many rows.
            const std::vector<std::string>& keys = primaryKeyOf(command->table);
            std::set<std::string> named;
            for (const auto& [column, value] : command->where) named.insert(column);
            if (keys.empty() || named != std::set<std::string>(keys.begin(), keys.end())) {
                if (why) {
                    std::string list;
                    for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + key;
                    *why = "A(z) " + command->table +
                           " sorát csak a teljes elsődleges kulcsa nevezheti meg (" + list + ").";
                }
                return std::nullopt;
            }
        }
        return command;
    }

    // Runs the statement with its literals bound; database errors reach the caller.
    void execute(const ScriptCommand& command) {
        const std::string sql = command.sql();
        auto& statement = statements_[sql];
        if (!statement) statement = std::make_unique<db::Statement>(td_.db1, sql);
        std::size_t n = 0;
        for (const auto* list : {&command.values, &command.where})
            for (const auto& [column, value] : *list)
                statement->setParam("P" + std::to_string(++n),
                                    bound(value, isFloating(command.table, column)));
        statement->execute();
    }

    const std::vector<std::string>& primaryKeyOf(const std::string& table) {
        const auto found = keys_.find(table);
        if (found != keys_.end()) return found->second;
        int count = 0;
        std::string fields;
        td_.PrimaryKeyFields(table, count, fields);
        std::vector<std::string> keys;
        std::string item;
        for (char c : fields + ",") {
            if (c != ',') {
                item += c;
                continue;
            }
            if (!text::trim(item).empty()) keys.push_back(text::toUpper(text::trim(item)));
            item.clear();
        }
        return keys_[table] = std::move(keys);
    }

  private:
    // The column's type as the schema names it; empty when the table has no such column.
    const std::string& columnType(const std::string& table, const std::string& column) {
        const std::string key = table + "." + column;
        const auto found = columns_.find(key);
        if (found != columns_.end()) return found->second;
        int length = 0;
        bool notNull = false;
        std::string type;
        if (!td_.ColumnInfo(table, column, length, notNull, type)) type.clear();
        return columns_[key] = type.empty() ? std::string() : text::toUpper(text::trim(type));
    }
    bool columnExists(const std::string& table, const std::string& column) {
        return !columnType(table, column).empty();
    }
    bool isFloating(const std::string& table, const std::string& column) {
        const std::string& type = columnType(table, column);
        return type == "DOUBLE" || type == "FLOAT" || type == "D_FLOAT";
    }

    core::Td& td_;
    std::vector<std::string> tables_;
    std::map<std::string, std::string> columns_;
    std::map<std::string, std::vector<std::string>> keys_;
    std::map<std::string, std::unique_ptr<db::Statement>> statements_;
};

}  // namespace

std::string ScriptCommand::sql() const {
    std::string out;
    std::size_t n = 0;
    const auto param = [&] { return ":P" + std::to_string(++n); };
    const auto whereClause = [&] {
        std::string w;
        for (const auto& [column, value] : where)
            w += (w.empty() ? " WHERE " : " AND ") + column + " = " + param();
        return w;
    };
    if (kind == Kind::UpdateOrInsert || kind == Kind::Insert) {
        std::string columns, params;
        for (const auto& [column, value] : values) {
            if (!columns.empty()) {
                columns += ", ";
                params += ", ";
            }
            columns += column;
            params += param();
        }
        out = (kind == Kind::Insert ? "INSERT INTO " : "UPDATE OR INSERT INTO ") + table + " (" +
              columns + ") VALUES (" + params + ")";
    } else if (kind == Kind::Update) {
        std::string set;
        for (const auto& [column, value] : values)
            set += (set.empty() ? "" : ", ") + column + " = " + param();
        out = "UPDATE " + table + " SET " + set + whereClause();
    } else {
        out = "DELETE FROM " + table + whereClause();
    }
    return out;
}

std::string ScriptCommand::valueOf(std::string_view column) const {
    for (const auto& [name, value] : values)
        if (name == column) return value.text;
    return {};
}

std::vector<std::string> ReceivableTables(std::string_view configured) {
    std::vector<std::string> tables(std::begin(kReplicatedTables), std::end(kReplicatedTables));
    std::string item;
    const std::string list = text::toUpper(configured) + ",";
    for (char c : list) {
        if (c != ',') {
            item += c;
            continue;
        }
        item = text::trim(item);
        // Documents arrive only as inserts; a configured name cannot widen that.
        if (!item.empty() && !listed(tables, item) && !isDocumentTable(item))
            tables.push_back(item);
        item.clear();
    }
    return tables;
}

std::optional<ScriptCommand> ParseScriptLine(std::string_view line,
                                             const std::vector<std::string>& tables) {
    std::optional<std::vector<Token>> tokens = tokenize(line);
    if (!tokens) return std::nullopt;
    LineParser p(std::move(*tokens));
    ScriptCommand c;
    const auto insertBody = [&] {
        std::vector<std::string> columns;
        std::vector<ScriptValue> values;
        if (!p.identifier(c.table) || !p.identifierList(columns) || !p.word("VALUES") ||
            !p.valueList(values) || columns.size() != values.size())
            return false;
        for (std::size_t i = 0; i < columns.size(); ++i)
            c.values.emplace_back(std::move(columns[i]), std::move(values[i]));
        return true;
    };
    bool shaped = false;
    if (p.word("UPDATE")) {
        if (p.word("OR")) {
            c.kind = ScriptCommand::Kind::UpdateOrInsert;
            shaped = p.word("INSERT") && p.word("INTO") && insertBody();
        } else {
            c.kind = ScriptCommand::Kind::Update;
            shaped = p.identifier(c.table) && p.word("SET") && p.assignments(c.values, true, ",") &&
                     p.word("WHERE") && p.assignments(c.where, false, "AND");
        }
    } else if (p.word("DELETE")) {
        c.kind = ScriptCommand::Kind::Delete;
        shaped = p.word("FROM") && p.identifier(c.table) && p.word("WHERE") &&
                 p.assignments(c.where, false, "AND");
    } else if (p.word("INSERT")) {
        c.kind = ScriptCommand::Kind::Insert;
        shaped = p.word("INTO") && insertBody();
    }
    if (!shaped || !p.end() || hasDuplicates(c.values) || hasDuplicates(c.where))
        return std::nullopt;
    const bool document = isDocumentTable(c.table);
    if (document && c.kind == ScriptCommand::Kind::Update) {
        // Only the header's and the lines' state changes after the send.
        const auto stateColumn = [&](const std::string& column) {
            const auto has = [&](const auto& list) {
                return std::find_if(std::begin(list), std::end(list), [&](const char* name) {
                           return column == name;
                       }) != std::end(list);
            };
            return c.table == "FORGFEJ"   ? has(kHeaderStateColumns)
                   : c.table == "FORGSOR" ? has(kLineStateColumns)
                                          : false;
        };
        for (const auto& [column, value] : c.values)
            if (!stateColumn(column)) return std::nullopt;
        // The send named beside the key is checked against the version held here.
        for (auto it = c.where.begin(); it != c.where.end(); ++it) {
            if (it->first != "KULDID") continue;
            if (it->second.kind != ScriptValue::Kind::Text || text::trim(it->second.text).empty())
                return std::nullopt;
            c.sentWith = text::trim(it->second.text);
            c.where.erase(it);
            break;
        }
        return c;
    }
    // A header may also arrive as update-or-insert: the version sent again after a change.
    const bool resent = c.kind == ScriptCommand::Kind::UpdateOrInsert && c.table == "FORGFEJ";
    if (c.kind == ScriptCommand::Kind::Insert || resent ? !document : !listed(tables, c.table))
        return std::nullopt;
    return c;
}

bool SameCompanyTaxNumber(std::string_view sent, std::string_view own) {
    const auto digits = [](std::string_view text) {
        std::string out;
        for (char c : text)
            if (c >= '0' && c <= '9') out += c;
        return out;
    };
    const std::string a = digits(sent), b = digits(own);
    // A file of an earlier version names no company; a company with no tax number here has
    // nothing to compare.
    if (a.empty() || b.empty()) return true;
    // The first eight digits name the taxpayer; the rest is its VAT code and county, which
    // may change.
    if (a.size() >= 8 && b.size() >= 8) return a.substr(0, 8) == b.substr(0, 8);
    return a == b;
}

int FileSerial(std::string_view fileName) {
    const std::string name = fileNameOnly(fileName);
    if (name.size() < 7) return 0;
    const std::string serial = name.substr(3, 4);
    // Four digits, no sign: "-001" is no serial of a send.
    if (!core::IsNumberText(serial, true) ||
        !std::all_of(serial.begin(), serial.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(serial);
}

namespace {

// What a sent document version arrives as: its header, lines and what else the version owns,
// and before them the state of its earlier versions. All of it goes in, or none of it.
constexpr const char* torzsimport_q_held_header =
    "SELECT KULDID FROM FORGFEJ WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = "
    ":VERZIO";
// A version sent again after a change in place replaces what the receiver holds of it.
constexpr const char* torzsimport_d_owned[] = {
    "DELETE FROM FORGSORDUMA WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = "
    ":VERZIO",
    "DELETE FROM FORGSOR WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = :VERZIO",
    "DELETE FROM FORGVEG WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = :VERZIO",
    "DELETE FROM FORGFEJDUMA WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = "
    ":VERZIO"};

// What a received line may not move back of a version held here: its cancellation, and its
// retirement by a later version held here (with the lines it switched off).
constexpr const char* torzsimport_q_held_state =
    "SELECT F.AKTIV, F.STORNOJEL, F.STORNOBIZ, (SELECT COUNT(*) FROM FORGFEJ L WHERE L.TIPUS = "
    "F.TIPUS AND L.BIZONYLAT = F.BIZONYLAT AND L.VERZIO > F.VERZIO) FROM FORGFEJ F WHERE "
    "F.TIPUS = :TIPUS AND F.BIZONYLAT = :BIZONYLAT AND F.VERZIO = :VERZIO";
constexpr const char* torzsimport_q_held_lines_off =
    "SELECT TETELSOR FROM FORGSOR WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = "
    ":VERZIO AND AKTIV = 'N'";
constexpr const char* torzsimport_u_keep_cancelled =
    "UPDATE FORGFEJ SET STORNOJEL = :STORNOJEL, STORNOBIZ = :STORNOBIZ WHERE TIPUS = :TIPUS AND "
    "BIZONYLAT = :BIZONYLAT AND VERZIO = :VERZIO";
constexpr const char* torzsimport_u_keep_retired =
    "UPDATE FORGFEJ SET AKTIV = 'N' WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = "
    ":VERZIO";
constexpr const char* torzsimport_u_keep_line_off =
    "UPDATE FORGSOR SET AKTIV = 'N' WHERE TIPUS = :TIPUS AND BIZONYLAT = :BIZONYLAT AND VERZIO = "
    ":VERZIO AND TETELSOR = :TETELSOR";

// A line of the file with its statement, when it has an accepted shape.
struct ScriptLine {
    std::string text;
    std::optional<ScriptCommand> command;
    std::string why;  // why it has none, when known
    std::string table;
    bool insert = false;  // an insert or update-or-insert
};

// The table a line names and whether it inserts, read from its first words whatever the rest.
void classify(ScriptLine& line) {
    if (line.command) {
        line.table = line.command->table;
        line.insert = line.command->kind == ScriptCommand::Kind::Insert ||
                      line.command->kind == ScriptCommand::Kind::UpdateOrInsert;
        return;
    }
    const std::optional<std::vector<Token>> tokens = tokenize(withoutDoubleQuotes(line.text));
    if (!tokens) return;
    std::vector<std::string> words;
    for (const Token& t : *tokens) {
        if (t.kind != Token::Kind::Word || words.size() == 5) break;
        words.push_back(t.text);
    }
    const auto at = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    if (at(0) == "INSERT" && at(1) == "INTO") {
        line.table = at(2);
        line.insert = true;
    } else if (at(0) == "UPDATE" && at(1) == "OR") {
        line.table = at(4);
        line.insert = true;
    } else if (at(0) == "UPDATE" || (at(0) == "DELETE" && at(1) == "FROM")) {
        line.table = at(0) == "UPDATE" ? at(1) : at(2);
    }
}

// The file's lines in units: each document with everything the sender wrote of it, each other
// line alone. A document begins at its first line after a line of another kind, or at a header
// line after the inserts of the one before.
std::vector<std::vector<std::size_t>> unitsOf(const std::vector<ScriptLine>& lines) {
    std::vector<std::vector<std::size_t>> units;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool document = isDocumentTable(lines[i].table);
        const bool continues = i > 0 && document && isDocumentTable(lines[i - 1].table) &&
                               !(lines[i].table == "FORGFEJ" && lines[i - 1].insert);
        if (continues)
            units.back().push_back(i);
        else
            units.push_back({i});
    }
    return units;
}

// A unit that cannot go in, with the reason the rejected-lines file gives (none for a line of
// no accepted shape).
struct UnitRefused {
    std::string why;
};

std::string documentName(const ReceivedHeader& h) {
    return "A(z) " + h.type + " " + h.number + " bizonylat " + std::to_string(h.version) +
           ". verziója";
}

ReceivedHeader headerNamedBy(const ScriptCommand& command) {
    // A new version posts as itself; a changed state posts the version it names.
    const auto& named =
        command.kind == ScriptCommand::Kind::Update ? command.where : command.values;
    ReceivedHeader header;
    for (const auto& [column, value] : named) {
        if (column == "TIPUS") header.type = value.text;
        if (column == "BIZONYLAT") header.number = value.text;
        if (column == "VERZIO")
            header.version = static_cast<int>(core::ParseNumberDef(value.text, 1));
    }
    return header;
}

void bindVersion(db::Statement& s, const ReceivedHeader& h) {
    s.setParam("TIPUS", db::Value(h.type));
    s.setParam("BIZONYLAT", db::Value(h.number));
    s.setParam("VERZIO", db::Value(static_cast<long long>(h.version)));
}

enum class UnitOutcome { Applied, AlreadyHere };

// This site's own queued edits of the master rows of a table that the sender had not seen when
// it wrote the file: the latest value queued of each column, read once per table and receipt
// (the queue has no index to look a row up by). The queue keeps what went long ago too: an
// edit the sender had received before it wrote the file is no edit at both sites, whatever it
// changed since.
constexpr const char* torzsimport_q_own_edits =
    "SELECT * FROM TEXPORT WHERE TIPUS = 'T' AND UTASITAS = 'U' AND TABLANEV = :TABLANEV ORDER "
    "BY REKNO";

class OwnQueuedEdits {
  public:
    using Values = std::map<std::string, std::optional<std::string>>;
    // `received`: the last sends the sender names as received (see ScriptSender); a file that
    // does not say is taken to have seen everything this site sent, only the edits not sent
    // yet count.
    OwnQueuedEdits(core::Td& td, const std::optional<std::string>& received) : td_(td) {
        if (!received) {
            unseenAfter_ = std::nullopt;
            return;
        }
        const std::string letter = core::OwnSiteLetter(td);
        unseenAfter_ = std::string();
        std::istringstream ids(*received);
        for (std::string id; ids >> id;)
            if (id.size() == 7 && letter.size() == 1 && id[2] == letter[0]) unseenAfter_ = id;
    }

    // The values this site queued of the row the key values name; none when it queued none.
    const Values* of(const std::string& table, const std::vector<std::string>& key) {
        if (!loaded_.contains(table)) load(table);
        const auto found = rows_.find(rowKey(table, key));
        return found == rows_.end() ? nullptr : &found->second;
    }

  private:
    static std::string rowKey(const std::string& table, const std::vector<std::string>& key) {
        std::string out = table;
        for (const std::string& k : key) out += '\x1f' + text::trim(k);
        return out;
    }
    void load(const std::string& table) {
        loaded_.insert(table);
        db::Statement s(td_.db1, torzsimport_q_own_edits);
        s.setParam("TABLANEV", db::Value(table));
        s.open();
        const int sentWith = s.fieldIndex("KULDID");
        while (s.fetch()) {
            const std::string sent =
                sentWith < 0 ? std::string() : text::trim(s.value(sentWith).asString());
            if (!sent.empty() && (!unseenAfter_ || sent <= *unseenAfter_)) continue;
            std::vector<std::string> key;
            for (int k = 1;; ++k) {
                const int field = s.fieldIndex("KULCSMEZO" + std::to_string(k));
                if (field < 0 || text::trim(s.value(field).asString()).empty()) break;
                key.push_back(s.value(s.fieldIndex("KULCSERT" + std::to_string(k))).asString());
            }
            if (key.empty()) continue;
            Values& values = rows_[rowKey(table, key)];
            for (int n = 1;; ++n) {
                const int name = s.fieldIndex("MEZONEV" + std::to_string(n));
                if (name < 0) break;
                const std::string column = text::toUpper(text::trim(s.value(name).asString()));
                if (column.empty()) continue;
                const db::Value& v = s.value(s.fieldIndex("MEZOERT" + std::to_string(n)));
                values[column] = v.isNull() ? std::nullopt : std::optional(v.asString());
            }
        }
    }

    core::Td& td_;
    // This site's last send the sender had received; nothing when only unsent edits count.
    std::optional<std::string> unseenAfter_;
    std::set<std::string> loaded_;
    std::map<std::string, Values> rows_;
};

// A received edit of a master row, watched for the columns this site changed too: where the
// value here is the one this site queued and the received one replaces it, both sites changed
// the column and the later arrival wins; the receipt names it.
class MasterEditWatch {
  public:
    MasterEditWatch(core::Td& td, LineRunner& runner, OwnQueuedEdits& own, const ScriptCommand& c)
        : td_(td), c_(c) {
        if (c.kind != ScriptCommand::Kind::UpdateOrInsert && c.kind != ScriptCommand::Kind::Update)
            return;
        keys_ = runner.primaryKeyOf(c.table);
        if (keys_.empty()) return;
        const auto valueIn = [](const auto& list,
                                const std::string& column) -> std::optional<std::string> {
            for (const auto& [name, value] : list)
                if (name == column) return value.text;
            return std::nullopt;
        };
        for (const std::string& key : keys_) {
            std::optional<std::string> old =
                valueIn(c.kind == ScriptCommand::Kind::Update ? c.where : c.values, key);
            if (!old) return;
            oldKey_.push_back(*old);
            newKey_.push_back(valueIn(c.values, key).value_or(*old));
        }
        const OwnQueuedEdits::Values* queued = own.of(c.table, oldKey_);
        if (!queued) return;
        // Who changed the row and when (JUZER, MIKOR) is the stamp of each site's own edit,
        // not a value both sites set: it differs whenever the edits fall in different seconds.
        const auto stamp = [](const std::string& column) {
            return column == "JUZER" || column == "MIKOR";
        };
        for (const auto& [name, value] : c.values)
            if (std::find(keys_.begin(), keys_.end(), name) == keys_.end() && !stamp(name) &&
                queued->contains(name)) {
                columns_.push_back(name);
                queued_[name] = queued->at(name);
            }
        if (columns_.empty()) return;
        before_ = current(oldKey_);
    }

    // After the line ran: the columns this site's own value of which the line replaced.
    void report(std::vector<std::string>& overwritten) {
        if (before_.empty()) return;
        const std::vector<std::optional<std::string>> after = current(newKey_);
        if (after.size() != before_.size()) return;
        std::string key;
        for (const std::string& k : oldKey_) key += (key.empty() ? "" : ", ") + text::trim(k);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (before_[i] == after[i] || before_[i] != queued_.at(columns_[i])) continue;
            overwritten.push_back(c_.table + " " + key + " " + columns_[i] + ": itt " +
                                  before_[i].value_or("üres") + ", érkezett " +
                                  after[i].value_or("üres"));
        }
    }

  private:
    std::vector<std::optional<std::string>> current(const std::vector<std::string>& key) {
        std::string list, where;
        for (const std::string& column : columns_)
            list += (list.empty() ? "" : ", ") + core::checkedSqlName(column);
        for (std::size_t k = 0; k < keys_.size(); ++k)
            where += (where.empty() ? " WHERE " : " AND ") + core::checkedSqlName(keys_[k]) +
                     " = :K" + std::to_string(k);
        db::Statement s(td_.db1,
                        "SELECT " + list + " FROM " + core::checkedSqlName(c_.table) + where);
        for (std::size_t k = 0; k < key.size(); ++k)
            s.setParam("K" + std::to_string(k), db::Value(key[k]));
        s.open();
        std::vector<std::optional<std::string>> row;
        if (s.fetch())
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                const db::Value& v = s.value(i);
                row.push_back(v.isNull() ? std::nullopt : std::optional(v.asString()));
            }
        return row;
    }

    core::Td& td_;
    const ScriptCommand& c_;
    std::vector<std::string> keys_, oldKey_, newKey_, columns_;
    std::map<std::string, std::optional<std::string>> queued_;
    std::vector<std::optional<std::string>> before_;
};

bool sameVersion(const ReceivedHeader& a, const ReceivedHeader& b) {
    return text::trim(a.type) == text::trim(b.type) &&
           text::trim(a.number) == text::trim(b.number) && a.version == b.version;
}

// The state of a version held here as a received line found it.
struct HeldState {
    ReceivedHeader version;
    std::string stornojel;
    db::Value stornobiz;
    bool cancelled = false;
    bool retiredByLaterVersion = false;
    std::vector<db::Value> linesOff;
};

std::optional<HeldState> heldState(core::Td& td, const ReceivedHeader& version) {
    db::Statement s(td.db1, torzsimport_q_held_state);
    bindVersion(s, version);
    s.open();
    if (!s.fetch()) return std::nullopt;
    HeldState held{version, text::trim(s.value(1).asString()), s.value(2), false, false, {}};
    held.cancelled = held.stornojel == "X";
    held.retiredByLaterVersion =
        text::trim(s.value(0).asString()) == "N" && s.value(3).asInteger() > 0;
    s.close();
    if (held.retiredByLaterVersion) {
        db::Statement lines(td.db1, torzsimport_q_held_lines_off);
        bindVersion(lines, version);
        lines.open();
        while (lines.fetch()) held.linesOff.push_back(lines.value(0));
    }
    return held;
}

// A version's state moves only forward: what a received line moved back is put back.
void keepHeldState(core::Td& td, const HeldState& held) {
    if (held.cancelled) {
        db::Statement keep(td.db1, torzsimport_u_keep_cancelled);
        bindVersion(keep, held.version);
        keep.setParam("STORNOJEL", db::Value(held.stornojel));
        keep.setParam("STORNOBIZ", held.stornobiz);
        keep.execute();
    }
    if (!held.retiredByLaterVersion) return;
    db::Statement keep(td.db1, torzsimport_u_keep_retired);
    bindVersion(keep, held.version);
    keep.execute();
    db::Statement line(td.db1, torzsimport_u_keep_line_off);
    for (const db::Value& tetelsor : held.linesOff) {
        bindVersion(line, held.version);
        line.setParam("TETELSOR", tetelsor);
        line.execute();
    }
}

// Why a unit's document lines may not run, empty when they may: every row of a document comes
// with its header, and a state line changes only a version the sender sent, held here with
// the send it names (an earlier program version named none: the version must then have come
// from the sending site). A state line of a version not held here has nothing to change and
// is left out (`skipped`).
std::string documentLinesRefusal(core::Td& td, const std::vector<ScriptLine>& lines,
                                 const std::vector<std::size_t>& unit,
                                 const std::string& senderSend, std::set<std::size_t>& skipped) {
    std::vector<ReceivedHeader> headers;
    bool anyDocument = false;
    for (std::size_t i : unit) {
        const ScriptCommand& c = *lines[i].command;
        if (!isDocumentTable(c.table)) continue;
        anyDocument = true;
        if (c.table == "FORGFEJ" && c.kind != ScriptCommand::Kind::Update)
            headers.push_back(headerNamedBy(c));
    }
    if (!anyDocument) return {};
    if (headers.empty())
        return "A bizonylat sorai és állapota csak a bizonylat fejsorával együtt érkezhetnek: a "
               "fájlban nincs mellettük fejsor, egyik sem került be.";
    for (std::size_t i : unit) {
        const ScriptCommand& c = *lines[i].command;
        if (!isDocumentTable(c.table)) continue;
        const ReceivedHeader named = headerNamedBy(c);
        if (c.kind != ScriptCommand::Kind::Update) {
            if (std::none_of(headers.begin(), headers.end(),
                             [&](const ReceivedHeader& h) { return sameVersion(h, named); }))
                return documentName(named) +
                       " sora a saját fejsora nélkül érkezett: a bizonylat sorai csak a "
                       "fejsorukkal "
                       "együtt kerülhetnek be, ebből a bizonylatból egy sor sem került be.";
            continue;
        }
        db::Statement held(td.db1, torzsimport_q_held_header);
        bindVersion(held, named);
        held.open();
        if (!held.fetch()) {
            skipped.insert(i);
            continue;
        }
        const std::string here = text::trim(held.value(0).asString());
        held.close();
        const bool sameSend = c.sentWith.empty() ? here.size() == 7 && senderSend.size() == 7 &&
                                                       here[2] == senderSend[2]
                                                 : here == c.sentWith;
        if (!sameSend)
            return documentName(named) +
                   " állapotát a fájl egy másik bizonylatén változtatná (itt " +
                   (here.empty() ? std::string("el nem küldött saját bizonylat")
                                 : "küldés: " + here) +
                   ", a fájl szerint " +
                   (c.sentWith.empty() ? std::string("nincs megnevezve") : c.sentWith) +
                   "): a bizonylat egyik sora sem került be.";
    }
    return {};
}

// Why a received line may not delete a code of a code table, or change its code: rows here still
// name it, and would name a code no longer there, as the code-table editor refuses it here (read
// under the code row's lock in the unit's transaction). Empty when it may.
std::string receivedCodeChangeRefusal(core::Td& td, const ScriptCommand& c) {
    if (c.kind != ScriptCommand::Kind::Delete && c.kind != ScriptCommand::Kind::Update) return {};
    if (!core::IsGuardedCodeTable(c.table)) return {};
    const auto code = std::find_if(c.where.begin(), c.where.end(),
                                   [](const auto& term) { return term.first == "KOD"; });
    if (code == c.where.end()) return {};
    std::optional<std::string> newCode;
    if (c.kind == ScriptCommand::Kind::Update) {
        newCode = code->second.text;
        for (const auto& [column, value] : c.values)
            if (column == "KOD") newCode = value.text;
    }
    const std::string why =
        core::CodeChangeRefusal(td.db1, c.table, code->second.text, newCode, true);
    if (why.empty()) return {};
    return "A(z) " + c.table + " tábla " + text::trim(code->second.text) + " kódja itt " +
           (newCode ? "nem kapott új kódot" : "nem törlődött") + ": " + why;
}

// Runs one unit inside the caller's transaction: its lines, and the stock of every document
// version it names. A lock conflict reaches the caller, who repeats the unit; any other failure
// refuses the whole unit.
UnitOutcome applyUnit(core::Td& td, LineRunner& runner, ReceivedDocumentYears& years,
                      const std::vector<ScriptLine>& lines, const std::vector<std::size_t>& unit,
                      const std::string& senderSend, OwnQueuedEdits& own,
                      std::vector<ReceivedHeader>& headers, std::vector<std::string>& overwritten) {
    std::vector<ReceivedHeader> named;
    for (std::size_t i : unit) {
        const ScriptLine& line = lines[i];
        // A line of no accepted shape is only named; a shape refused has its reason.
        if (!line.command) throw UnitRefused{line.why};
        // A document of a year this site has closed comes in nowhere, with its year named.
        if (std::string why = years.refusal(*line.command); !why.empty()) throw UnitRefused{why};
    }
    std::set<std::size_t> skipped;
    if (std::string why = documentLinesRefusal(td, lines, unit, senderSend, skipped); !why.empty())
        throw UnitRefused{why};
    // The versions whose state the unit's lines set, as they stand here before them.
    std::vector<HeldState> held;
    for (std::size_t i : unit) {
        const ScriptCommand& c = *lines[i].command;
        const bool lineState = c.table == "FORGSOR" && c.kind == ScriptCommand::Kind::Update;
        if ((c.table != "FORGFEJ" && !lineState) || skipped.contains(i)) continue;
        const ReceivedHeader version = headerNamedBy(c);
        if (std::any_of(named.begin(), named.end(),
                        [&](const ReceivedHeader& h) { return sameVersion(h, version); }))
            continue;
        named.push_back(version);
        if (std::optional<HeldState> state = heldState(td, version))
            held.push_back(std::move(*state));
    }
    for (std::size_t i : unit) {
        const ScriptCommand& command = *lines[i].command;
        if (command.table != "FORGFEJ" || command.kind == ScriptCommand::Kind::Update) continue;
        // The version itself: new here, already received from this send, or sent again.
        const ReceivedHeader header = headerNamedBy(command);
        const std::string sent = text::trim(command.valueOf("KULDID"));
        db::Statement held(td.db1, torzsimport_q_held_header);
        bindVersion(held, header);
        held.open();
        if (!held.fetch()) break;
        const std::string here = text::trim(held.value(0).asString());
        held.close();
        const bool again = command.kind == ScriptCommand::Kind::UpdateOrInsert;
        if (!sent.empty() && here == sent) {
            if (!again) return UnitOutcome::AlreadyHere;
            for (const char* sql : torzsimport_d_owned) {
                db::Statement remove(td.db1, sql);
                bindVersion(remove, header);
                remove.execute();
            }
            break;
        }
        throw UnitRefused{documentName(header) + " ebben az adatbázisban egy másik bizonylaté (" +
                          (here.empty() ? std::string("el nem küldött") : "küldés: " + here) +
                          "): a bizonylat egyik sora sem került be."};
    }
    std::vector<std::string> replaced;
    for (std::size_t i : unit) {
        if (skipped.contains(i)) continue;
        try {
            const bool master = !isDocumentTable(lines[i].table);
            std::optional<MasterEditWatch> watch;
            if (master) {
                if (std::string why = receivedCodeChangeRefusal(td, *lines[i].command);
                    !why.empty())
                    throw UnitRefused{why};
                watch.emplace(td, runner, own, *lines[i].command);
            }
            runner.execute(*lines[i].command);
            if (watch) watch->report(replaced);
        } catch (const db::EngineError& e) {
            if (e.category() == db::ErrorCategory::LockConflict) throw;
            throw UnitRefused{e.what()};
        } catch (const db::DatabaseError& e) {
            throw UnitRefused{e.what()};
        }
    }
    for (const HeldState& state : held) keepHeldState(td, state);
    for (const ReceivedHeader& header : named)
        core::PostDocumentToStock(td, header.type, header.number, header.version);
    headers.insert(headers.end(), named.begin(), named.end());
    overwritten.insert(overwritten.end(), replaced.begin(), replaced.end());
    return UnitOutcome::Applied;
}

// A received change writes this site's rows as the user's own edit of them would: why the
// user may not run the file, empty when he may. Every table it writes needs the user's write
// right there, every table it deletes from his delete right, each read where the row is written.
std::string rightsRefusal(core::Td& td, const std::vector<ScriptLine>& lines) {
    std::set<std::pair<std::string, bool>> asked;  // table, deletes
    for (const ScriptLine& line : lines) {
        if (!line.command) continue;
        const bool deletes = line.command->kind == ScriptCommand::Kind::Delete;
        if (!asked.emplace(line.command->table, deletes).second) continue;
        std::string refusal = deletes ? core::TableDeleteRefusal(td, line.command->table)
                                      : core::TableWriteRefusal(td, line.command->table);
        if (!refusal.empty()) return refusal;
    }
    return {};
}

// The statement lines of a file as its sender closed them. A file that opens with the opening
// line is whole only when its last line is the closing line and counts the lines between them;
// otherwise nothing, with the reason in `why`. A file without the opening line was written by
// an earlier program version, which closed none: it is read as it stands.
std::optional<std::vector<std::string>> statementLines(std::vector<std::string> lines,
                                                       const std::string& file, std::string& why,
                                                       ScriptSender& sender) {
    std::erase_if(lines, [](const std::string& l) { return text::trim(l).empty(); });
    const std::optional<ScriptSender> opening =
        lines.empty() ? std::nullopt : ScriptOpeningSender(lines.front());
    if (!opening) {
        // Only an earlier program version wrote files without the opening line, and it closed
        // none: a file whose first line is a damaged opening line, or that ends with the
        // closing line, lost the line that names its company and site.
        if (!lines.empty() && (text::trim(lines.front()).starts_with(ScriptOpeningLine) ||
                               ScriptClosingCount(lines.back()))) {
            why = "A(z) " + file +
                  " fájl első sora hiányzik vagy sérült, így nem derül ki, melyik cég melyik "
                  "telephelye küldte. A fájlból semmi nem került beolvasásra; kérje a küldés "
                  "megismétlését.";
            return std::nullopt;
        }
        return lines;
    }
    sender = *opening;
    // Every send of this version names itself and its company's tax number: an opening line
    // that names the send but no tax number cannot show that the file is this company's.
    if (!sender.kuldid.empty() && text::trim(sender.taxNumber).empty()) {
        why = "A(z) " + file +
              " fájl első sora nem nevezi meg a küldő cég adószámát, így nem derül ki, hogy "
              "ennek a cégnek a fájlja. A fájlból semmi nem került beolvasásra; a küldő "
              "adatbázisban adja meg a cég adószámát, és küldje újra.";
        return std::nullopt;
    }
    const std::optional<int> closing = ScriptClosingCount(lines.back());
    const int between = static_cast<int>(lines.size()) - 2;
    if (lines.size() < 2 || !closing) {
        why = "A(z) " + file +
              " fájl csonka: hiányzik a záró sora, a küldés nem ért el teljesen. A fájlból "
              "semmi nem került beolvasásra; kérje a küldés megismétlését.";
        return std::nullopt;
    }
    if (*closing != between) {
        why = "A(z) " + file + " fájl hiányos: a záró sora szerint " + std::to_string(*closing) +
              " sorból áll, de " + std::to_string(between) +
              " sort tartalmaz. A fájlból semmi nem került beolvasásra; kérje a küldés "
              "megismétlését.";
        return std::nullopt;
    }
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
}

// The refused lines appear whole or not at all: a list cut short would pass for all of them.
// An earlier run's list goes first, so that it is never taken for this run's.
void writeRejected(const std::string& badName, const std::string& rejected) {
    std::error_code error;
    fs::remove(text::utf8Path(badName), error);
    if (rejected.empty()) return;
    text::WriteWholeFile(text::utf8Path(badName),
                         text::fromUtf8(rejected, text::CodePage::Windows1250));
}

}  // namespace

TorzsimportResult ImportChangeScript(core::Td& td, std::string_view fileName, text::LocalTime at,
                                     const TorzsimportProgress& progress,
                                     std::string_view configuredTables) {
    TorzsimportResult result;
    const std::string file = text::trim(fileName);
    if (file.empty()) {
        result.refused = TorzsimportNoFileText;
        return result;
    }
    if (core::AskChoice(TorzsimportStartQuestion + file) != 0) return result;
    const std::string unreadable = "A " + file + " -fájl nem beolvasható!";
    std::error_code error;
    if (!fs::is_regular_file(fs::path(file), error)) {
        result.refused = unreadable;
        return result;
    }
    // Checked before anything runs: a file cut short, or one of another company, is refused
    // whole.
    std::string incomplete;
    ScriptSender sender;
    const std::optional<std::vector<std::string>> statements =
        statementLines(readLines(file), file, incomplete, sender);
    if (!statements) {
        result.refused = incomplete;
        return result;
    }
    if (!SameCompanyTaxNumber(sender.taxNumber, td.CegValue("ADOSZAM"))) {
        result.refused = "A(z) " + file + " fájlt egy másik cég küldte: " +
                         (sender.company.empty() ? std::string() : sender.company + ", ") +
                         "adószám: " + sender.taxNumber + ", telephely: " + sender.site +
                         ". Ez az adatbázis a(z) " + text::trim(td.CegValue("NEV")) +
                         " (adószám: " + text::trim(td.CegValue("ADOSZAM")) +
                         ") adatait tartja. A fájlból semmi nem került beolvasásra.";
        return result;
    }
    // The send the file carries: named in its opening line, or by an earlier version's file
    // name.
    std::string senderSend = sender.kuldid;
    if (senderSend.empty()) senderSend = text::leftChars(fileNameOnly(file), 7);
    if (const int current = FileSerial(file); current != 0) {
        int previous = 0;
        db::Statement last(td.db1, torzsimport_q_lastreceipt);
        last.open();
        if (last.fetch()) previous = FileSerial(text::trim(last.value(0).asString()));
        last.close();
        if (previous != 0 && current != previous + 1 &&
            core::AskChoice("Az előző beolvasás sorszáma: " + std::to_string(previous) +
                                "\nAktuális beolvasás sorszáma: " + std::to_string(current) +
                                "\nEnnek ellenére beolvassa a fájlt?",
                            0, {"Igen", "Nem"}) != 0) {
            result.refused = unreadable;
            return result;
        }
    }

    LineRunner runner(td, ReceivableTables(configuredTables));
    std::vector<ScriptLine> lines;
    for (const std::string& text : *statements) {
        ScriptLine line{text, {}, {}, {}, false};
        line.command = runner.parse(text, &line.why);
        if (!line.command) {
            // Identifiers in double quotes are texts in dialect 1: the line runs without them.
            const std::string unquoted = withoutDoubleQuotes(text);
            if (unquoted != text) line.command = runner.parse(unquoted, &line.why);
        }
        classify(line);
        lines.push_back(std::move(line));
    }
    // A file is left whole for a user who may make all of its changes: a part of it read
    // would leave the rest to overtake it.
    if (const std::string refusal = rightsRefusal(td, lines); !refusal.empty()) {
        result.refused = refusal + "\nA(z) " + file + " fájlból semmi nem került beolvasásra.";
        return result;
    }
    const std::string badName = file + TorzsimportBadSuffix;
    std::string rejected;
    ReceivedDocumentYears years(td);
    OwnQueuedEdits own(td, sender.received);
    if (progress.begin) progress.begin(static_cast<int>(lines.size()));
    result.ran = true;
    result.lines = static_cast<int>(lines.size());
    for (const std::vector<std::size_t>& unit : unitsOf(lines)) {
        try {
            // A row another workstation holds is waited for, and the unit run again once it is
            // free; only a wait that runs out stops the receipt.
            core::RepeatAfterLockConflicts(td.db1, [&] {
                std::vector<ReceivedHeader> headers;
                std::vector<std::string> overwritten;
                db::Transaction transaction(td.db1);
                if (applyUnit(td, runner, years, lines, unit, senderSend, own, headers,
                              overwritten) == UnitOutcome::Applied) {
                    transaction.commit();
                    result.headers.insert(result.headers.end(), headers.begin(), headers.end());
                    result.overwritten.insert(result.overwritten.end(), overwritten.begin(),
                                              overwritten.end());
                }
            });
        } catch (const UnitRefused& refusal) {
            result.rejected += static_cast<int>(unit.size());
            for (std::size_t i : unit) rejected += lines[i].text + "\r\n";
            if (!refusal.why.empty()) rejected += "-- " + refusal.why + "\r\n";
        } catch (const db::EngineError& e) {
            if (e.category() != db::ErrorCategory::LockConflict) throw;
            result.stopped = "A beolvasás megállt: " + std::to_string(unit.size()) +
                             " sor egy másik munkahely által zárolt adatot írna (" + e.what() +
                             "). A már beolvasott bizonylatok megmaradtak; a fájl újra "
                             "beolvasható, a beolvasottakat nem veszi fel még egyszer.";
            break;
        }
        if (progress.step)
            for (std::size_t n = 0; n < unit.size(); ++n) progress.step();
    }
    writeRejected(badName, rejected);
    if (!rejected.empty()) result.badFile = badName;
    // A receipt that stopped is not logged: the file is to be read again.
    if (!result.stopped.empty()) return result;

    try {
        db::Statement log(td.db1, torzsimport_i_log);
        log.setParam("DATUM", db::Value(text::formatDateTime("yyyy.mm.dd", at)));
        log.setParam("IDO", db::Value(text::formatDateTime("hh.nn.ss", at)));
        log.setParam("FILENAME", db::Value(text::leftChars(fileNameOnly(file), 30)));
        log.execute();
    } catch (const std::exception&) {
        // The data is in; a missing log row only weakens the next sequence check.
    }
    if (text::trim(td.CegValue("KOD")) == TorzsimportSumpikEdition) {
        db::Statement clear(td.db1, torzsimport_d_queue);
        clear.execute();
    }
    return result;
}

std::string TorzsimportResultText(const TorzsimportResult& result) {
    // A receipt that stopped did not finish: it says so, and why, and nothing else.
    if (!result.stopped.empty()) return result.stopped;
    std::string text = "Az adatimport elkészült.\nÖsszes tétel: " + std::to_string(result.lines) +
                       "\nBeolvasott tétel: " + std::to_string(result.lines - result.rejected) +
                       "\nNem beolvasott tétel: " + std::to_string(result.rejected) +
                       "\nKészlet generálás: " + std::to_string(result.headers.size()) +
                       " Bizonylat";
    if (!result.overwritten.empty()) {
        text += "\nMindkét telephelyen módosított adatok (a később érkezett érték maradt meg):";
        for (const std::string& line : result.overwritten) text += "\n" + line;
    }
    return text;
}

}  // namespace zerib::exchange
