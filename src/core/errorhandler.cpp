#include "errorhandler.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "core/altproccodes.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/inifile.h"
#include "platform/db/errors.h"
#include "platform/report/errors.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kRefusedLogin = "Belépés megtagadva!";

// One entry of a database error: the access layer's code, the server's SQLCODE, the text.
struct StackEntry {
    int code;
    int native;
    std::string message;
};

// What the handler learns of a failure.
struct Failure {
    enum class Kind { Engine, Conversion, Database, Configuration, Report, Silent, Other, Unknown };
    Kind kind = Kind::Unknown;
    std::string className = "Unknown";
    std::string message;
    std::vector<StackEntry> stack;  // database engine errors only
    bool connectionLost = false;    // as the database layer tells it
    bool network = false;           // the server could not be reached or dropped the line
};

// The class name without its namespaces: "EngineError", "runtime_error".
std::string className(const std::type_info* type) {
    if (!type) return "Unknown";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type->name();
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

std::string joinedWithBlanks(const std::vector<std::string>& parts, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) out += (i > from ? " " : "") + parts[i];
    return out;
}

// The error as the handler's table knows it: a key, required-field or master-record error
// leads with its own code and the server's first line, the server's remaining lines follow
// as its own entry (13059); any other error is one server entry.
std::vector<StackEntry> stackOf(const db::EngineError& e) {
    const std::vector<std::string> text = lines(e.serverMessage());
    if (e.engineCode() == db::ServerSqlError)
        return {{db::ServerSqlError, e.sqlCode(), joinedWithBlanks(text, 0)}};
    std::vector<StackEntry> stack = {{e.engineCode(), e.sqlCode(), text.front()}};
    if (text.size() > 1)
        stack.push_back({db::ServerSqlError, e.sqlCode(), joinedWithBlanks(text, 1)});
    return stack;
}

Failure classify(std::exception_ptr error) {
    Failure f;
    if (!error) return f;
    try {
        std::rethrow_exception(error);
    } catch (const db::EngineError& e) {
        f = {Failure::Kind::Engine, className(&typeid(e)), e.what(), stackOf(e),
             e.isConnectionLost()};
        f.network = e.category() == db::ErrorCategory::ConnectionLost;
    } catch (const IniFileError& e) {
        f = {Failure::Kind::Configuration, className(&typeid(e)), e.what(), {}};
    } catch (const text::ConversionError& e) {
        f = {Failure::Kind::Conversion, className(&typeid(e)), e.what(), {}};
    } catch (const db::ConversionError& e) {
        f = {Failure::Kind::Conversion, className(&typeid(e)), e.what(), {}};
    } catch (const db::DatabaseError& e) {
        f = {Failure::Kind::Database, className(&typeid(e)), e.what(), {}};
    } catch (const report::ReportError& e) {
        f = {Failure::Kind::Report, className(&typeid(e)), e.what(), {}};
    } catch (const SilentAbort& e) {
        f = {Failure::Kind::Silent, className(&typeid(e)), e.what(), {}};
    } catch (const std::exception& e) {
        f = {Failure::Kind::Other, className(&typeid(e)), e.what(), {}};
    } catch (...) {
        // Something thrown that is no exception carries no message.
        f.className = className(abi::__cxa_current_exception_type());
    }
    return f;
}

// The server's -902 covers a database file that is not there as well as a server that cannot
// be reached; only the second is a network fault.
std::string explanation(const StackEntry& entry, bool network) {
    switch (entry.code) {
        case db::KeyViolation:
            return "Kulcs hiba.";
        case db::RequiredField:
            return "Rossz, vagy hiányzó adat.";
        case db::MasterRecord:
            return "Adat nincs a törzsben.";
        case db::ServerSqlError:
            break;
        default:
            return "Egyéb hiba.";
    }
    switch (entry.native) {
        case 0:
            return "Általános SQL hiba.";
        case -104:
            return "Hibás kifejezés.";
        case -204:
            return "Nincs ilyen tábla.";
        case -206:
            return "Nincs ilyen mező.";
        case -303:
            return "Számítási hiba vagy túlcsordulás.";
        case -413:
            return "Konverziós hiba.";
        case -625:
            return "Tiltott null érték";
        case -803:
            return "Dupla kulcs";
        case -902:
            return network ? "Hálózati hiba: az adatbázis-kiszolgáló nem érhető el, vagy "
                             "megszakadt vele a kapcsolat."
                           : "Nincs ilyen file.";
        default:
            return "SQL hiba";
    }
}

std::string explanation(const Failure& f) {
    switch (f.kind) {
        case Failure::Kind::Conversion:
            return "Konvertálási hiba.";
        case Failure::Kind::Database:
            return "Egyéb adatbázis hiba.";
        case Failure::Kind::Configuration:
            return "Hibás a konfigurációs fájl.";
        case Failure::Kind::Report:
            return "Lista- vagy nyomtatási hiba.";
        case Failure::Kind::Silent:
            return "A műveletet megszakítottuk";
        case Failure::Kind::Unknown:
            return "Ismeretlen hiba történt.";
        default:
            return "Egyéb matematikai, memória vagy Win32 hiba.";
    }
}

struct SessionSecrets {
    std::mutex lock;
    std::vector<std::string> texts;
};
SessionSecrets& sessionSecrets() {
    static SessionSecrets secrets;
    return secrets;
}

// The connection's password, the mail server's and the FTP storage's passwords and the
// trade-card secrets never reach the screen or a file, whatever text carried them.
std::string withoutSecrets(std::string line, const Td& td) {
    for (const std::string& secret :
         {td.DatabasePassword, td.DbPassword, td.SmtpPassword, SmtpPasswordInEffect(td),
          td.EkaerPasswordHash, td.EkaerSigningKey, UnscrambleText(td.CegValue("FTPUPWDID")),
          UnscrambleText(td.CegValue("FTPPWDID")), UnscrambleText(td.CegValue("FTP_PASSWORD"))})
        line = text::withoutSecret(std::move(line), secret);
    SessionSecrets& learnt = sessionSecrets();
    const std::lock_guard<std::mutex> guard(learnt.lock);
    for (const std::string& secret : learnt.texts)
        line = text::withoutSecret(std::move(line), secret);
    return line;
}

bool writeLines(const std::filesystem::path& file, const std::vector<std::string>& log,
                std::ios::openmode mode) {
    std::ofstream out(file, std::ios::binary | mode);
    for (const std::string& line : log) out << line << '\n';
    out.close();
    return static_cast<bool>(out);
}

// The folders an error file may go to, in order: the work folder (the current folder when
// none is set), the folder the program started in, the system's temporary folder. A report
// that no one can find helps no one.
std::vector<std::filesystem::path> errorFolders(const Td& td) {
    namespace fs = std::filesystem;
    std::vector<fs::path> folders;
    std::error_code ec;
    const fs::path work =
        td.WorkPath.empty() ? fs::current_path(ec) : fs::absolute(td.WorkPath, ec);
    if (!ec) folders.push_back(work);
    if (!td.StartFolder.empty()) {
        const fs::path start = fs::absolute(td.StartFolder, ec);
        if (!ec) folders.push_back(start);
    }
    const fs::path temp = fs::temp_directory_path(ec);
    if (!ec) folders.push_back(temp);
    return folders;
}

// Writes a new error file in the first folder that takes it; its full path, empty when none did.
std::string writeErrorFile(const Td& td, const std::string& name,
                           const std::vector<std::string>& log) {
    for (const std::filesystem::path& folder : errorFolders(td)) {
        const std::filesystem::path file = folder / name;
        if (writeLines(file, log, std::ios::trunc)) return file.string();
    }
    return {};
}

std::string fileTime(const text::LocalTime& time) {
    return text::formatDateTime("yyyy_mm_dd_hh_nn_ss_zzz", time);
}

void reconnect(db::Connection& connection) {
    try {
        connection.disconnect();
        connection.connect();
    } catch (...) {
        // The next access to the database reports the failure again.
    }
}

}  // namespace

void AddSessionSecret(const std::string& secret) {
    if (secret.empty()) return;
    SessionSecrets& learnt = sessionSecrets();
    const std::lock_guard<std::mutex> guard(learnt.lock);
    if (std::find(learnt.texts.begin(), learnt.texts.end(), secret) == learnt.texts.end())
        learnt.texts.push_back(secret);
}

std::string reportFailure(Td& td, std::exception_ptr error) {
    const Failure failure = classify(error);
    if (failure.message == kRefusedLogin) return {};

    std::vector<std::string>& log = td.ErrorLogLines;
    log.clear();
    bool shown = true;
    bool connectionLost = false;
    const text::LocalTime now = text::now();
    auto add = [&](const std::string& line) { log.push_back(withoutSecrets(line, td)); };

    add("*** Hibás utasítás (" + failure.className + ") " +
        text::formatDateTime("yyyy.mm.dd hh:nn:ss", now) + " @ " + td.ProgramVersion);
    if (failure.kind == Failure::Kind::Engine) {
        for (const StackEntry& e : failure.stack)
            add(std::to_string(e.code) + " (" + std::to_string(e.native) + ") " + e.message);
        for (const StackEntry& e : failure.stack) add(explanation(e, failure.network));
        connectionLost = failure.connectionLost && td.db1.isConnected();
    } else {
        add(explanation(failure) + " [" + failure.message + "]");
        shown = failure.kind != Failure::Kind::Silent;
    }
    if (!shown) return {};

    std::string shownText;
    for (const std::string& line : log) shownText += line + "\r";
    log.push_back("*** hibaüzenet vége ***");
    const std::string written = writeErrorFile(
        td, "Error_" + failure.className + "_" + td.LoginUserCode + "_" + fileTime(now) + ".txt",
        log);

    if (!connectionLost || !db::isServerPath(td.db1.settings().database)) {
        ShowErrorText(shownText);
        return written;
    }
    int answer = 1;
    try {
        answer = AskChoice("Az adatbázissal a kapcsolat megszakadt. Folytatjuk?");
    } catch (const SilentAbort&) {
        // No one answered (an unattended run, or the program is ending): not going on.
    }
    if (answer == 0)
        reconnect(td.db1);
    else
        RequestProgramEnd();
    return written;
}

std::string UnattendedRunLog::add(const std::string& box, const std::string& text,
                                  const std::string& answer) {
    ++boxes_;
    const text::LocalTime now = text::now();
    std::vector<std::string> entry = {"*** " + box + " (felügyelet nélküli futás) " +
                                      text::formatDateTime("yyyy.mm.dd hh:nn:ss", now) + " @ " +
                                      td_.ProgramVersion};
    std::size_t from = 0;
    for (std::size_t at; (at = text.find_first_of("\r\n", from)) != std::string::npos;
         from = at + 1)
        entry.push_back(withoutSecrets(text.substr(from, at - from), td_));
    if (from < text.size()) entry.push_back(withoutSecrets(text.substr(from), td_));
    entry.push_back("*** Válasz: " + answer);

    if (!file_.empty() && writeLines(file_, entry, std::ios::app)) return file_.string();
    const std::string name =
        "Error_UnattendedRun_" + td_.LoginUserCode + "_" + fileTime(now) + ".txt";
    const std::string written = writeErrorFile(td_, name, entry);
    file_ = written;
    return written;
}

}  // namespace zerib::core
