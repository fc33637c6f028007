#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QLabel;

// "Kép nézegetése": shows the picture file of an article (or of a code-table row). Made at
// start-up and kept; the openers set ImageFile and show it.
namespace zerib::masterdata {

class Tkepnezfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    Tkepnezfm();

    std::string ImageFile;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;

  private:
    void showImage();

    std::string shownFile_;
    QLabel* Image1;
    QLabel* l_nincskep;
};

}  // namespace zerib::masterdata
