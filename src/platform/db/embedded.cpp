/*
 * Prepares a private configuration folder for the embedded Firebird engine and points the process
 * environment at it. prepareEmbeddedEnvironment picks the folder, has fillFolder complete it, and
 * only then sets FIREBIRD and FIREBIRD_LOCK, so a failed fill leaves both variables as they were.
 * Files are put in place by a rename, since another program may be filling or reading the same
 * folder.
 */
#include "embedded.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "errors.h"

namespace fs = std::filesystem;

namespace zerib::db {

namespace {

const char* kConfig =
    "# Written by zerib: the engine embedded in the program.\n"
    "# SuperClassic lets several programs on this machine open one database file.\n"
    "ServerMode = SuperClassic\n"
    "# No table may be made over a file of this machine.\n"
    "ExternalFileAccess = None\n";

// Writes through a temporary name, so a second program starting at the same time never
// reads half a file.
void writeFileAtomically(const fs::path& target, const std::string& content) {
    // The process id keeps two programs off each other's temporary file: firebird.conf is first
    // written as, say, firebird.conf.tmp4711. The name stays in the target's folder because a
    // rename cannot cross file systems.
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw DatabaseError("Nem írható: " + tmp.string());
    }
    fs::rename(tmp, target);
}

void copyFileAtomically(const fs::path& source, const fs::path& target) {
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid());
    fs::copy_file(source, tmp, fs::copy_options::overwrite_existing);
    fs::rename(tmp, target);
}

bool sameContent(const fs::path& a, const std::string& content) {
    std::ifstream in(a, std::ios::binary);
    // A file that cannot be opened counts as different, so a missing one gets written.
    if (!in) return false;
    std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return current == content;
}

void fillFolder(const fs::path& dir) {
    const fs::path engine = ZERIB_FIREBIRD_ROOT;
    fs::create_directories(dir / "intl");
    fs::create_directories(dir / "lock");
    // Rewritten whenever the text differs, so a hand edit of firebird.conf is lost at the next
    // preparation. The two files below are copied only when missing and keep local changes.
    if (!sameContent(dir / "firebird.conf", kConfig))
        writeFileAtomically(dir / "firebird.conf", kConfig);
    for (const char* name : {"firebird.msg", "plugins.conf"}) {
        if (!fs::exists(dir / name)) copyFileAtomically(engine / name, dir / name);
    }
    // The character-set module must be a real file here: the engine refuses a link.
    for (const char* name : {"intl/libfbintl.so", "intl/fbintl.conf"}) {
        // Existence is tested first because file_size throws for a missing file. Beyond that only
        // the sizes are compared, not the contents.
        if (!fs::exists(dir / name) || fs::file_size(dir / name) != fs::file_size(engine / name)) {
            copyFileAtomically(engine / name, dir / name);
        }
    }
    std::error_code ec;
    if (!fs::exists(dir / "plugins")) {
        // Another program may create the link between the test and this call, so an error counts
        // only if plugins is still absent afterwards.
        fs::create_directory_symlink(engine / "plugins", dir / "plugins", ec);
        if (ec && !fs::exists(dir / "plugins"))
            throw DatabaseError("Nem hozható létre: " + (dir / "plugins").string());
    }
}

}  // namespace

fs::path embeddedConfigFolder() {
    // An empty variable counts as unset. This one is taken as the whole path, while the others are
    // bases: HOME=/home/u gives /home/u/.cache/zerib/firebird.
    if (const char* own = std::getenv("ZERIB_FIREBIRD_DIR"); own && *own) return own;
    fs::path base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        base = cache;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".cache";
    else
        base = fs::temp_directory_path();
    return base / "zerib" / "firebird";
}

void prepareEmbeddedEnvironment() {
    static std::once_flag once;
    // If the preparation throws, call_once does not mark the flag as done, so the next call tries
    // again.
    std::call_once(once, [] {
        if (const char* set = std::getenv("FIREBIRD"); set && *set) return;
        fs::path dir = embeddedConfigFolder();
        fillFolder(dir);
        ::setenv("FIREBIRD", dir.c_str(), 1);
        ::setenv("FIREBIRD_LOCK", (dir / "lock").c_str(), 1);
    });
}

}  // namespace zerib::db
