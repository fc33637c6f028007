#pragma once

#include <QPlainTextEdit>

#include <memory>
#include <string>
#include <string_view>

class QPrinter;

namespace zerib::ui {

// A read-only text viewer without word wrap, in a fixed-width font, that prints, lets the
// user choose its font and printer, and saves its text as an RTF document.
class RichTextViewer : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit RichTextViewer(QWidget* parent = nullptr);
    ~RichTextViewer() override;

    void setText(std::string_view text);
    std::string text() const;
    void appendLine(std::string_view line);

    // Through the dialog service; false when the user kept the old one.
    bool chooseFont();
    bool printerSetup();
    // Prints on the printer chosen last (the default one at first) under the document name.
    void print(std::string_view documentName);
    // Throws std::runtime_error with a Hungarian message when the file cannot be written.
    void saveToFile(const std::string& path) const;

  private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace zerib::ui
