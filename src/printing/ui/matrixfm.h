#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/ui/form.h"
#include "printing/matrixtext.h"

class QAction;
class QCheckBox;
class QMenuBar;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace zerib::core {
class Td;
}

namespace zerib::printing {

// Documents printed as text on a dot-matrix printer: the screen text and the printer text of
// one document, printed, saved or looked at. Made at start-up and kept for the session.
class Tmatrixfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tmatrixfm(core::Td& td);

    // The text model the builders write into.
    MatrixText Text;
    // The document builders by kind; a kind without one builds no text and prints nothing.
    std::map<MatrixBuilder, std::function<void(Tmatrixfm&)>> Builders;

    // Builds the document's text and prints it at once, or shows it with Preview.
    void PrintMatrixDocument(const std::string& Tipus, const std::string& Bizonylat, int Verzio,
                             bool Preview, const std::string& DocDate);
    void TranslateMarkup();
    void BreakPageIfFull();
    // Sender cb_lapdob prints labels: the last line stays out.
    void NyomtatClick(QObject* Sender);
    void TarolClick();
    void VisszaClick();

    QAction* Nyomtat;
    QCheckBox* cb_lapdob;
    QPlainTextEdit* Memo2;

  protected:
    void FormCreate() override;

  private:
    void showText();

    core::Td& td_;
    QMenuBar* almenu;
    QAction* Tarol;
    QAction* Vissza;
    QToolButton* sb_print;
    QToolButton* sb_save;
    QToolButton* SpeedButton2;
    QTabWidget* paco;
    QPlainTextEdit* Memo_view;
    QPlainTextEdit* Memo_print;
};

}  // namespace zerib::printing
