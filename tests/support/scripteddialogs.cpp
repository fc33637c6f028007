/*
 * Plays a prepared script of dialog answers to code under test, so that no real window has to be
 * clicked. A test queues answers through the chained builder methods, all of which end in `add`.
 * When the code then shows a dialog, the matching `do...` override packs what was shown and passes
 * it to `take`, which records it, compares its kind with the front of the queue and hands back the
 * answer or null. Each override turns null into its own form of cancelling. Answers must therefore
 * be queued in the order the dialogs will appear.
 */
#include "scripteddialogs.h"

#include <gtest/gtest.h>

namespace zerib::test {

namespace {

const char* kindName(ScriptedDialogs::Kind k) {
    using K = ScriptedDialogs::Kind;
    switch (k) {
        case K::Message:
            return "message box";
        case K::Error:
            return "error box";
        case K::Warning:
            return "warning box";
        case K::Confirm:
            return "yes/no confirmation";
        case K::Choice:
            return "question dialog";
        case K::Date:
            return "date picker";
        case K::OpenFile:
            return "open dialog";
        case K::SaveFile:
            return "save dialog";
        case K::Folder:
            return "folder dialog";
        case K::Font:
            return "font dialog";
        case K::Printer:
            return "print dialog";
        case K::PrinterSetup:
            return "printer set-up";
    }
    // Reached only by a value that is none of the enumerators; without a `default`, compilers can
    // warn when a new kind has no name here.
    return "dialog";
}

}  // namespace

// `installation_` is declared last, so the queue and the records exist before the service is
// installed and outlive its removal.
ScriptedDialogs::ScriptedDialogs() : installation_(*this) {}

// Each leftover answer gives its own non-fatal failure, in script order.
ScriptedDialogs::~ScriptedDialogs() {
    for (const Answer& a : script_)
        ADD_FAILURE() << "The scripted " << kindName(a.kind) << " was never shown";
}

ScriptedDialogs& ScriptedDialogs::message(std::optional<std::string> expectedText) {
    return add({Kind::Message, std::move(expectedText)});
}

ScriptedDialogs& ScriptedDialogs::error(std::optional<std::string> expectedText) {
    return add({Kind::Error, std::move(expectedText)});
}

ScriptedDialogs& ScriptedDialogs::warning(std::optional<std::string> expectedText) {
    return add({Kind::Warning, std::move(expectedText)});
}

// No expected text can be given here, so a test that cares about the question reads it from
// `shown()` or `texts()`.
ScriptedDialogs& ScriptedDialogs::confirm(bool yes) {
    Answer a{Kind::Confirm};
    a.yes = yes;
    return add(std::move(a));
}

// The index counts from 0 and is checked only when the dialog appears, because the buttons are not
// known before.
ScriptedDialogs& ScriptedDialogs::choice(int index) {
    Answer a{Kind::Choice};
    a.index = index;
    return add(std::move(a));
}

ScriptedDialogs& ScriptedDialogs::date(std::optional<std::string> chosen) {
    Answer a{Kind::Date};
    a.text = std::move(chosen);
    return add(std::move(a));
}

// `nullopt` as the path scripts a cancelled dialog, and `filterIndex` is then ignored.
ScriptedDialogs& ScriptedDialogs::openFile(std::optional<std::string> path, int filterIndex) {
    Answer a{Kind::OpenFile};
    a.text = std::move(path);
    a.index = filterIndex;
    return add(std::move(a));
}

ScriptedDialogs& ScriptedDialogs::saveFile(std::optional<std::string> path, int filterIndex) {
    Answer a{Kind::SaveFile};
    a.text = std::move(path);
    a.index = filterIndex;
    return add(std::move(a));
}

ScriptedDialogs& ScriptedDialogs::folder(std::optional<std::string> path) {
    Answer a{Kind::Folder};
    a.text = std::move(path);
    return add(std::move(a));
}

// An empty function scripts a cancelled dialog.
ScriptedDialogs& ScriptedDialogs::font(std::function<void(QFont&)> choose) {
    Answer a{Kind::Font};
    a.font = std::move(choose);
    return add(std::move(a));
}

ScriptedDialogs& ScriptedDialogs::printer(std::function<void(QPrinter&)> choose) {
    Answer a{Kind::Printer};
    a.printer = std::move(choose);
    return add(std::move(a));
}

ScriptedDialogs& ScriptedDialogs::printerSetup(std::function<void(QPrinter&)> choose) {
    Answer a{Kind::PrinterSetup};
    a.printer = std::move(choose);
    return add(std::move(a));
}

std::vector<std::string> ScriptedDialogs::texts() const {
    std::vector<std::string> out;
    for (const Shown& s : shown_) out.push_back(s.text);
    return out;
}

ScriptedDialogs& ScriptedDialogs::add(Answer answer) {
    script_.push_back(std::move(answer));
    return *this;
}

// The returned pointer refers to `current_`, so it holds only until a later call takes another
// answer.
const ScriptedDialogs::Answer* ScriptedDialogs::take(Shown shown) {
    // Copied before `shown` is moved into the record, since the checks below still need both.
    const Kind kind = shown.kind;
    const std::string text = shown.text;
    shown_.push_back(std::move(shown));
    if (script_.empty()) {
        ADD_FAILURE() << "Unexpected " << kindName(kind) << ": \"" << text << "\"";
        return nullptr;
    }
    // With `confirm(true)` and then `message()` queued, an error box fails the test and uses up
    // the confirmation, so a message box after it still matches.
    if (script_.front().kind != kind) {
        ADD_FAILURE() << "Expected a " << kindName(script_.front().kind) << ", the code showed a "
                      << kindName(kind) << ": \"" << text << "\"";
        // The answer meant for it is spent, so one mistake fails the test once.
        script_.pop_front();
        return nullptr;
    }
    // Moved out first because `pop_front` destroys the element.
    current_ = std::move(script_.front());
    script_.pop_front();
    // A differing text fails the test, but the scripted answer is still given and the code runs
    // on.
    if (current_->expectedText) {
        EXPECT_EQ(text, *current_->expectedText) << "in the " << kindName(kind);
    }
    return &*current_;
}

void ScriptedDialogs::doShowMessage(const std::string& text) {
    take({Kind::Message, text});
}

void ScriptedDialogs::doShowError(const std::string& text) {
    take({Kind::Error, text});
}

void ScriptedDialogs::doShowWarning(const std::string& text) {
    take({Kind::Warning, text});
}

bool ScriptedDialogs::doConfirm(const std::string& text) {
    const Answer* a = take({Kind::Confirm, text});
    return a && a->yes;
}

int ScriptedDialogs::doAskChoice(const std::string& message, int kind,
                                 const std::vector<std::string>& buttons) {
    const Answer* a = take({Kind::Choice, message, buttons, kind});
    if (!a) return 0;
    // With two buttons, 0 and 1 pass; 2 fails the test but is still returned, as these checks do
    // not stop it.
    EXPECT_GE(a->index, 0);
    EXPECT_LT(a->index, static_cast<int>(buttons.size()))
        << "no such button in \"" << message << "\"";
    return a->index;
}

std::optional<std::string> ScriptedDialogs::doPickDate(const std::string& dateText) {
    const Answer* a = take({Kind::Date, dateText});
    // Both a failed match and a scripted cancel come out as `nullopt`.
    return a ? a->text : std::nullopt;
}

// The title is recorded as the dialog's text, so an expected text or `texts()` would see it, while
// the full options stay in `Shown::file`.
std::optional<ui::FileChoice> ScriptedDialogs::file(Kind kind,
                                                    const ui::FileDialogOptions& options) {
    Shown shown{kind, options.title};
    shown.file = options;
    const Answer* a = take(std::move(shown));
    if (!a || !a->text) return std::nullopt;
    return ui::FileChoice{*a->text, a->index};
}

std::optional<ui::FileChoice> ScriptedDialogs::doOpenFile(const ui::FileDialogOptions& options) {
    return file(Kind::OpenFile, options);
}

std::optional<ui::FileChoice> ScriptedDialogs::doSaveFile(const ui::FileDialogOptions& options) {
    return file(Kind::SaveFile, options);
}

// The start folder is left out of the record.
std::optional<std::string> ScriptedDialogs::doChooseFolder(const std::string& title,
                                                           const std::string&) {
    const Answer* a = take({Kind::Folder, title});
    return a ? a->text : std::nullopt;
}

// The scripted function edits the caller's font in place; on `false` the font is untouched.
bool ScriptedDialogs::doChooseFont(QFont& font) {
    const Answer* a = take({Kind::Font, {}});
    if (!a || !a->font) return false;
    a->font(font);
    return true;
}

bool ScriptedDialogs::doChoosePrinter(QPrinter& printer) {
    const Answer* a = take({Kind::Printer, {}});
    if (!a || !a->printer) return false;
    a->printer(printer);
    return true;
}

bool ScriptedDialogs::doPrinterSetup(QPrinter& printer) {
    const Answer* a = take({Kind::PrinterSetup, {}});
    if (!a || !a->printer) return false;
    a->printer(printer);
    return true;
}

}  // namespace zerib::test
