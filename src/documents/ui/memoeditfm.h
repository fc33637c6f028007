#pragma once

#include <string>

#include "core/modefields.h"
#include "documents/bizfeltexts.h"
#include "platform/ui/form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zerib::core {
class Td;
}

// "Hosszú szövegek bevitele": the long text of one document version. Made at start-up; the
// entry form sets the fields at its set-up and shows it from the header's memo button.
namespace zerib::documents {

class Tmemoeditfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tmemoeditfm(core::Td& td);

    std::string BaseDocTypeCode;
    std::string BaseDocNumber;
    std::string BaseDocVersion;
    std::string DocTypeCode;
    std::string DocNumber;
    std::string DocVersion;
    bool IsNewDocument = true;
    bool Confirmed = false;

    QPlainTextEdit* Memo1;

    // The entry form's set-up: the memo emptied, the fields set, not yet confirmed.
    void Prepare(const LongTextKey& base, const LongTextKey& edited, const std::string& caption,
                 bool isNewDocument);

    void FormShow() override;
    void b_okeClick();
    void b_megsemClick();

  private:
    core::Td& td_;
    bool stored_ = false;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* b_oke;
    QPushButton* b_megsem;
};

}  // namespace zerib::documents
