#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

// The document entry form's place until the documents' own form takes it: it holds the entry
// options its opener sets, keeps the one-document rule (in entry from its showing until it
// closes), shows the temporary number with "TR" and, on "Tárolás", stores the new document
// with its header only under its final number.
namespace zerib::core {

class Td;

class DocEntryStandIn : public ui::Form, public ModeFields {
    Q_OBJECT
  public:
    explicit DocEntryStandIn(Td& td);

    std::string DocTypeCode;
    std::string BaseDocNumbers;
    std::string BaseDocTypeCode;
    std::string ControlModule;
    bool IsNewDocument = false;
    bool IncludeDerivedDocs = false;
    std::string TempDocNumber;
    bool EntryInProgress = false;
    std::string CreatedDocNumber = "-";

    void b_tarolClick();

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    Td& td_;
    QLabel* l_info;
    QPushButton* b_tarol;
    QPushButton* b_bezar;
};

}  // namespace zerib::core
