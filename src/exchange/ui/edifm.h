#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zerib::core {
class Td;
}

// The EDI form: where the e-invoice files go and whether they are test messages. Its pages of
// the order import come later; the invoice lists open it on a row to write the row's file again.
namespace zerib::exchange {

class TEDIfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit TEDIfm(core::Td& td);

    // Writes the invoice's e-invoice file into the folder of e_hova (else the EDI output
    // folder), a test message when cb_teszt is ticked; shows the file's name, the document
    // and the message. The path written, empty when none was.
    std::string WriteEInvoiceXml(const std::string& DocTypeCode, const std::string& DocNumber,
                                 int Version);

    // Set by the opener.
    std::string DocTypeCode;
    std::string DocNumber;
    std::string DocVersion;
    bool ImportMode = false;

    QLineEdit* e_hova;
    QCheckBox* cb_teszt;
    QLabel* l_filename;
    QLabel* l_szla;

  private:
    core::Td& td_;
};

// Makes the form known to the catalogue under its class name.
void RegisterEdiForm();

}  // namespace zerib::exchange
