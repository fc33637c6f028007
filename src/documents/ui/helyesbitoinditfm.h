#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/modefields.h"
#include "documents/helyesbitoindit.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

// "Helyesbítő számla" / "Visszáru bizonylat": the stored document a correction or a return is
// made from, named by type and number; the editor opens modally and the dialog stays for the
// next document.
namespace zerib::documents {

class Thelyesbitoinditfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Thelyesbitoinditfm(core::Td& td);

    // Set by the opener: the one type offered (empty: every one), "1" for a return.
    std::string DocTypeCode, ReturnMode = "0";

    void cb_tipusChange();
    void IndulClick();
    void VisszaClick();

  protected:
    void FormShow() override;

  private:
    bool returning() const { return ReturnMode == "1"; }
    void showDocument(const std::optional<StartDocument>& doc);

    core::Td& td_;
    std::vector<std::pair<std::string, std::string>> types_;
    QComboBox* cb_tipus;
    QLabel* l_tipus;
    QLineEdit* e_bizonylat;
    QPushButton* b_indul;
    QPushButton* b_vissza;
    QLabel *l_ugyfel, *l_cim, *l_szamlakelt, *l_brutto, *l_jelleg;
};

}  // namespace zerib::documents
