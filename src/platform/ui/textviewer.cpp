/*
 * Shows plain text and sends it out in two ways: to a printer the viewer owns, or to a file as RTF
 * built character by character from the current text and font. Font and printer are chosen through
 * the dialog service, and the choices hold for later output.
 */
#include "textviewer.h"

#include <QPrinter>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "controls.h"
#include "dialogs.h"
#include "platform/text/utf8.h"
#include "platform/text/wholefile.h"
#include "qtext.h"

namespace zerib::ui {

namespace {

// RTF carries characters beyond ASCII as signed 16-bit \u escapes.
std::string rtfDocument(const QString& text, const QFont& font) {
    // The \fs size counts half points, hence the doubling: a 10 point font gives \fs20.
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern " + utf8(font.family()) +
                      ";}}\n\\f0\\fs" + std::to_string(std::max(1, font.pointSize()) * 2) + " ";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += "\\par\n";
        else if (u == '\\' || u == '{' || u == '}')
            out += {'\\', static_cast<char>(u)};
        else if (u < 0x80)
            out += static_cast<char>(u);
        else
            out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?";
    }
    return out + "}\n";
}

}  // namespace

RichTextViewer::RichTextViewer(QWidget* parent)
    : QPlainTextEdit(parent), printer_(std::make_unique<QPrinter>()) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFixedWidthFont(this);
}

RichTextViewer::~RichTextViewer() = default;

void RichTextViewer::setText(std::string_view text) {
    setPlainText(qs(text));
}

std::string RichTextViewer::text() const {
    return utf8(toPlainText());
}

void RichTextViewer::appendLine(std::string_view line) {
    appendPlainText(qs(line));
}

bool RichTextViewer::chooseFont() {
    // The dialog gets a copy, so the viewer's font changes only when the choice is accepted.
    QFont f = font();
    if (!dialogs().chooseFont(f)) return false;
    setFont(f);
    return true;
}

bool RichTextViewer::printerSetup() {
    // The same printer object serves every call, so print uses what was set here.
    return dialogs().choosePrinter(*printer_);
}

void RichTextViewer::print(std::string_view documentName) {
    printer_->setDocName(qs(documentName));
    // The base class is named because this class's own print hides the inherited one.
    QPlainTextEdit::print(printer_.get());
}

void RichTextViewer::saveToFile(const std::string& path) const {
    // Another program opens the saved text: it appears whole, or an earlier file stays.
    std::error_code error;
    // The text is built anew from the viewer on each save, in its present font.
    if (!text::WriteWholeFile(text::utf8Path(path), rtfDocument(toPlainText(), font()), error))
        throw std::runtime_error("Nem sikerült a fájlt írni: " + path);
}

}  // namespace zerib::ui
