#pragma once

#include "platform/ui/form.h"

class QLabel;

// The splash form: it shows while the program starts, until the database is open.
namespace zerib::core {

class TjovokmarFM : public ui::Form {
    Q_OBJECT
  public:
    TjovokmarFM();

    // Centred on the screen and painted at once, before the long work of the start-up keeps
    // the message loop from running.
    void showNow();

  private:
    QLabel* Image1;
    QLabel* Label1;
};

}  // namespace zerib::core
