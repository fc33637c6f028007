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
#include "core/dat.h"
#include "core/lockwait.h"
#include "core/stockposting.h"
#include "exchange/adatkuldes.h"
#include "exchange/receivedyear.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"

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

  private:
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
        return c;
    }
    // A header may also arrive as update-or-insert: the version sent again after a change.
    const bool resent = c.kind == ScriptCommand::Kind::UpdateOrInsert && c.table == "FORGFEJ";
    if (c.kind == ScriptCommand::Kind::Insert || resent ? !document : !listed(tables, c.table))
        return std::nullopt;
    return c;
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

// Runs one unit inside the caller's transaction: its lines, and the stock of every document
// version it names. A lock conflict reaches the caller, who repeats the unit; any other failure
// refuses the whole unit.
UnitOutcome applyUnit(core::Td& td, LineRunner& runner, ReceivedDocumentYears& years,
                      const std::vector<ScriptLine>& lines, const std::vector<std::size_t>& unit,
                      std::vector<ReceivedHeader>& headers) {
    std::vector<ReceivedHeader> named;
    for (std::size_t i : unit) {
        const ScriptLine& line = lines[i];
        // A line of no accepted shape is only named; a shape refused has its reason.
        if (!line.command) throw UnitRefused{line.why};
        // A document of a year this site has closed comes in nowhere, with its year named.
        if (std::string why = years.refusal(*line.command); !why.empty()) throw UnitRefused{why};
        if (line.table == "FORGFEJ") named.push_back(headerNamedBy(*line.command));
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
    for (std::size_t i : unit) {
        try {
            runner.execute(*lines[i].command);
        } catch (const db::EngineError& e) {
            if (e.category() == db::ErrorCategory::LockConflict) throw;
            throw UnitRefused{e.what()};
        } catch (const db::DatabaseError& e) {
            throw UnitRefused{e.what()};
        }
    }
    for (const ReceivedHeader& header : named)
        core::PostDocumentToStock(td, header.type, header.number, header.version);
    headers.insert(headers.end(), named.begin(), named.end());
    return UnitOutcome::Applied;
}

// The statement lines of a file as its sender closed them. A file that opens with the opening
// line is whole only when its last line is the closing line and counts the lines between them;
// otherwise nothing, with the reason in `why`. A file without the opening line was written by
// an earlier program version, which closed none: it is read as it stands.
std::optional<std::vector<std::string>> statementLines(std::vector<std::string> lines,
                                                       const std::string& file, std::string& why) {
    std::erase_if(lines, [](const std::string& l) { return text::trim(l).empty(); });
    if (lines.empty() || text::trim(lines.front()) != ScriptOpeningLine) return lines;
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

void writeRejected(const std::string& badName, const std::string& rejected) {
    std::error_code error;
    fs::remove(fs::path(badName), error);
    if (rejected.empty()) return;
    std::ofstream bad(fs::path(badName), std::ios::binary | std::ios::trunc);
    const std::string bytes = text::fromUtf8(rejected, text::CodePage::Windows1250);
    bad.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bad.close();
    if (!bad) throw std::runtime_error("A fájl nem írható: " + badName);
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
    // Checked before anything runs: a file cut short is refused whole.
    std::string incomplete;
    const std::optional<std::vector<std::string>> statements =
        statementLines(readLines(file), file, incomplete);
    if (!statements) {
        result.refused = incomplete;
        return result;
    }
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
    const std::string badName = file + TorzsimportBadSuffix;
    std::string rejected;
    ReceivedDocumentYears years(td);
    if (progress.begin) progress.begin(static_cast<int>(lines.size()));
    result.ran = true;
    result.lines = static_cast<int>(lines.size());
    for (const std::vector<std::size_t>& unit : unitsOf(lines)) {
        try {
            // A row another workstation holds is waited for, and the unit run again once it is
            // free; only a wait that runs out stops the receipt.
            core::RepeatAfterLockConflicts(td.db1, [&] {
                std::vector<ReceivedHeader> headers;
                db::Transaction transaction(td.db1);
                if (applyUnit(td, runner, years, lines, unit, headers) == UnitOutcome::Applied) {
                    transaction.commit();
                    result.headers.insert(result.headers.end(), headers.begin(), headers.end());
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
    std::string text = "Az adatimport elkészült.\nÖsszes tétel: " + std::to_string(result.lines) +
                       "\nBeolvasott tétel: " + std::to_string(result.lines - result.rejected) +
                       "\nNem beolvasott tétel: " + std::to_string(result.rejected) +
                       "\nKészlet generálás: " + std::to_string(result.headers.size()) +
                       " Bizonylat";
    if (!result.stopped.empty()) text += "\n" + result.stopped;
    return text;
}

}  // namespace zerib::exchange
