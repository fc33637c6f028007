#pragma once

#include <string>

#include "core/apphooks.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QWidget;

// The question dialog: a message with its answer buttons stacked on the right. AskChoice
// (apphooks.h) asks through the dialog service, which shows this dialog in the program and
// answers from the script in tests.
namespace zerib::core {

// A question shown once: made for it, shown modally, then thrown away. The answer is the
// index of the button pressed; the user cannot leave it without pressing one.
class Tmsgfm : public ui::Form {
    Q_OBJECT
  public:
    Tmsgfm();

    // Set before showing.
    std::string MsgText;
    int MsgKind = 0;  // the window caption: 0 decide, 1 warning, 2 error, others a dialog
    TmsgButtons ButtonCaptions;
    // The index of the pressed button; 0 when the dialog closed otherwise (the program was
    // ended while it showed).
    int ChosenIndex = 0;

    // "   Kérem, döntsön!", "   Figyelmeztetés", "   Hiba történt", "   Párbeszéd ablak".
    static std::string captionOfKind(int kind);

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void layOut();
    void buttonClick(QObject* sender);

    QWidget* p_buttons;
    QLabel* l_msg;
    QLabel* l_minta;
    bool answered_ = false;
};

// Shows the question in a new Tmsgfm and returns the index of the button pressed. The
// captions must not be empty (the dialog service puts "Igen" and "Nem" in their place).
int showQuestion(const std::string& message, int kind, const TmsgButtons& buttons);

}  // namespace zerib::core
