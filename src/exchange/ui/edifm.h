#pragma once

#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class FormBuilder;
}

// The EDI form: the writing page makes the e-invoice file of one invoice (the invoice lists
// open it on a row), the reading page reads a retail chain's order file into a customer order
// (the customer-order list opens it modally). The openers set the mode fields.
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
    // Reads the file named in e_honnan into an order of DocTypeCode; DocNumber becomes the
    // new order's number (empty when nothing was stored).
    void ReadOrderXml();

    // Set by the opener.
    std::string DocTypeCode;
    std::string DocNumber;
    std::string DocVersion;
    bool ImportMode = false;

    QPushButton* b_indul;
    QPushButton* b_vissza;
    QTabWidget* PageControl1;
    QWidget* ts_iras;
    QWidget* ts_olvasas;
    // The writing page.
    QLineEdit* e_hova;
    QPushButton* b_talloz;
    QCheckBox* cb_teszt;
    QLabel* l_szla;
    QLabel* Label3;
    QLabel* l_filename;
    QLabel* l_vevo;
    QLabel* l_noeszla;
    // The reading page.
    QLineEdit* e_honnan;
    QPushButton* b_tallozbe;
    QLabel* l_rendsz;
    QLabel* l_ugyfel;
    QPlainTextEdit* Memo1;

  protected:
    void FormShow() override;

  private:
    void buildWritingPage(ui::FormBuilder& build);
    void buildReadingPage(ui::FormBuilder& build);
    void b_indulClick();
    void b_tallozClick();
    void b_tallozbeClick();

    core::Td& td_;
};

// Makes the form known to the catalogue under its class name.
void RegisterEdiForm();

}  // namespace zerib::exchange
