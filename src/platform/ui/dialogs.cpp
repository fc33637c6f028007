/*
 * Routes each dialog request through one replaceable service and decides whether it may still
 * appear. The public DialogService methods are gates: they check for the program's end, then hand
 * over to the virtual do... method of the concrete service. Callers get that service from
 * dialogs(), which prefers a temporarily installed one over the program's own. UnattendedDialogs
 * answers without waiting and logs what it was asked. The filter translation at the end stands
 * apart and shares only the small string helpers.
 */
#include "dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "application.h"
#include "platform/db/errors.h"
#include "qtdialogs.h"

namespace zerib::ui {

namespace {

// With no Application object the program counts as running, so dialogs work before one exists.
bool ended() {
    const Application* app = Application::instance();
    return app && app->terminated();
}

// The Qt service is created on first use. The owning pointer is returned by reference so that
// setDialogService can replace it in place.
std::unique_ptr<DialogService>& ownService() {
    static std::unique_ptr<DialogService> service = std::make_unique<QtDialogService>();
    return service;
}

// The temporary override, not owned; null means none is installed and the program's own service
// answers.
DialogService*& current() {
    static DialogService* service = nullptr;
    return service;
}

// Strips spaces only, not tabs. For "  *.XLS " b is 2 and the last non-space is at 6, so 5
// characters are kept. A text of nothing but spaces gives an empty string.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Keeps empty parts, so positions stay meaningful: "a||b" gives three parts, and an empty text
// gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

std::string withCase(std::string s, int (*convert)(int)) {
    // toupper and tolower are undefined for negative values, which a plain char can hold for
    // accented text, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void DialogService::showMessage(const std::string& text) {
    // The call is dropped only when both hold: the program has ended and the service waits for a
    // user. The other gates apply the same test.
    if (!ended() || !waitsForUser()) doShowMessage(text);
}

void DialogService::showError(const std::string& text) {
    if (!ended() || !waitsForUser()) doShowError(text);
}

void DialogService::showWarning(const std::string& text) {
    if (!ended() || !waitsForUser()) doShowWarning(text);
}

bool DialogService::confirm(const std::string& text) {
    // The short circuit makes false, the answer for no, the result when the dialog may not show.
    return (!ended() || !waitsForUser()) && doConfirm(text);
}

// Every int from 0 up can be a real button, so no return value is left to mean "not answered";
// that case leaves by exception instead.
int DialogService::askChoice(const std::string& message, int kind,
                             const std::vector<std::string>& buttons) {
    // Any button taken for the user could be the one that deletes or loops.
    if (ended() && waitsForUser()) throw SilentAbort();
    const int answer = doAskChoice(
        message, kind, buttons.empty() ? std::vector<std::string>{"Igen", "Nem"} : buttons);
    // Told to end while the question was open: it closed without an answer.
    if (ended() && waitsForUser()) throw SilentAbort();
    return answer;
}

std::optional<std::string> DialogService::pickDate(const std::string& dateText) {
    // The caller sees the same empty result as when the user cancels, so one branch handles both.
    if (ended() && waitsForUser()) return std::nullopt;
    return doPickDate(dateText);
}

std::optional<FileChoice> DialogService::openFile(const FileDialogOptions& options) {
    if (ended() && waitsForUser()) return std::nullopt;
    return doOpenFile(options);
}

std::optional<FileChoice> DialogService::saveFile(const FileDialogOptions& options) {
    if (ended() && waitsForUser()) return std::nullopt;
    return doSaveFile(options);
}

std::optional<std::string> DialogService::chooseFolder(const std::string& title,
                                                       const std::string& start) {
    if (ended() && waitsForUser()) return std::nullopt;
    return doChooseFolder(title, start);
}

bool DialogService::chooseFont(QFont& font) {
    return (!ended() || !waitsForUser()) && doChooseFont(font);
}

bool DialogService::choosePrinter(QPrinter& printer) {
    return (!ended() || !waitsForUser()) && doChoosePrinter(printer);
}

bool DialogService::printerSetup(QPrinter& printer) {
    return (!ended() || !waitsForUser()) && doPrinterSetup(printer);
}

UnattendedDialogs::UnattendedDialogs(Recorder recorder) : recorder_(std::move(recorder)) {}

// Writes to standard error first and then calls the recorder, which may be empty.
void UnattendedDialogs::record(const std::string& box, const std::string& text,
                               const std::string& answer) {
    std::string lines = text;
    // Only the printed copy gets line feeds; the recorder receives the text with its "\r"
    // separators intact.
    std::replace(lines.begin(), lines.end(), '\r', '\n');
    std::fprintf(stderr, "*** %s: %s\n*** Válasz: %s\n", box.c_str(), lines.c_str(),
                 answer.c_str());
    // Flushed at once so the entry is out even if the run stops right after it.
    std::fflush(stderr);
    if (recorder_) recorder_({box, text, answer});
}

void UnattendedDialogs::doShowMessage(const std::string& text) {
    record("Üzenet", text, "OK");
}

void UnattendedDialogs::doShowError(const std::string& text) {
    record("Hiba", text, "OK");
}

void UnattendedDialogs::doShowWarning(const std::string& text) {
    record("Figyelmeztetés", text, "OK");
}

bool UnattendedDialogs::doConfirm(const std::string& text) {
    record("Kérdés", text, "Nem");
    return false;
}

// Records before throwing, so the log shows which question stopped the action. Buttons "Igen" and
// "Nem" appear as "(Igen, Nem)" on a line of their own. It has no normal return.
int UnattendedDialogs::doAskChoice(const std::string& message, int,
                                   const std::vector<std::string>& buttons) {
    std::string offered;
    for (const std::string& caption : buttons) offered += (offered.empty() ? "" : ", ") + caption;
    record("Kérdés", message + "\r(" + offered + ")", "Nincs válasz: a művelet megszakadt.");
    throw SilentAbort();
}

std::optional<std::string> UnattendedDialogs::doPickDate(const std::string& dateText) {
    record("Párbeszéd", "Dátum kiválasztása: " + dateText, "Mégse");
    return std::nullopt;
}

std::optional<FileChoice> UnattendedDialogs::doOpenFile(const FileDialogOptions& options) {
    record("Párbeszéd", "Fájl megnyitása: " + options.title, "Mégse");
    return std::nullopt;
}

std::optional<FileChoice> UnattendedDialogs::doSaveFile(const FileDialogOptions& options) {
    record("Párbeszéd", "Fájl mentése: " + options.title, "Mégse");
    return std::nullopt;
}

std::optional<std::string> UnattendedDialogs::doChooseFolder(const std::string& title,
                                                             const std::string&) {
    record("Párbeszéd", "Mappa választása: " + title, "Mégse");
    return std::nullopt;
}

bool UnattendedDialogs::doChooseFont(QFont&) {
    record("Párbeszéd", "Betűtípus választása", "Mégse");
    return false;
}

bool UnattendedDialogs::doChoosePrinter(QPrinter&) {
    record("Párbeszéd", "Nyomtatás", "Mégse");
    return false;
}

bool UnattendedDialogs::doPrinterSetup(QPrinter&) {
    record("Párbeszéd", "Nyomtató beállítás", "Mégse");
    return false;
}

// An installed service hides the program's own, even one set by setDialogService in the meantime.
DialogService& dialogs() {
    DialogService* installed = current();
    return installed ? *installed : *ownService();
}

// Keeps only the address, so the service must outlive the guard. Nested guards must end in reverse
// order, because each puts back the pointer it found.
DialogServiceInstallation::DialogServiceInstallation(DialogService& service)
    : previous_(current()) {
    current() = &service;
}

DialogServiceInstallation::~DialogServiceInstallation() {
    current() = previous_;
}

// Destroys the former own service, so a reference taken earlier from dialogs() must not be used
// afterwards. The new one must not be null, as dialogs() dereferences it unchecked.
void setDialogService(std::unique_ptr<DialogService> service) {
    ownService() = std::move(service);
}

// "Excel fájl|*.XLSX" becomes "Excel fájl (*.XLSX *.xlsx)", and further pairs follow after ";;".
std::string qtFileFilter(const std::string& filter) {
    const std::vector<std::string> parts = split(filter, '|');
    std::string out;
    // Steps by pairs; a last description without a pattern is dropped, and an empty filter gives
    // an empty result.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::vector<std::string> masks;
        for (const std::string& raw : split(parts[i + 1], ';')) {
            const std::string mask = trimmed(raw);
            if (mask.empty()) continue;
            // As a wildcard "*.*" asks for a dot in the name; "*" also takes files without an
            // extension.
            if (mask == "*.*") {
                masks.push_back("*");
                continue;
            }
            // The mask as written comes first, then its upper and lower case forms unless already
            // listed: "*.Xls" gives three masks, "*.XLS" two.
            for (const std::string& m :
                 {mask, withCase(mask, ::toupper), withCase(mask, ::tolower)})
                if (std::find(masks.begin(), masks.end(), m) == masks.end()) masks.push_back(m);
        }
        if (!out.empty()) out += ";;";
        out += trimmed(parts[i]) + " (";
        for (std::size_t m = 0; m < masks.size(); ++m) out += (m ? " " : "") + masks[m];
        out += ")";
    }
    return out;
}

}  // namespace zerib::ui
