#pragma once

#include <string>

#include "platform/ui/form.h"
#include "taxreporting/xmlbe2.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::taxreporting {

// The VAT return's data file for the form-filling program: the export folder, the form
// version, the period and the correction mark; "Indul" writes the file. Opened by the VAT
// listing with the form code and the period set.
class TXmlbe2Fm : public ui::Form {
    Q_OBJECT
  public:
    explicit TXmlbe2Fm(core::Td& td);

    // Set by the opener before showing.
    std::string FormCode = "65";
    std::string PeriodFrom;  // "yyyy.mm.dd"
    std::string PeriodTo;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void b_indulClick();
    void b_tallozClick();
    void pickDateInto(QLineEdit* edit);
    ReturnRequest readRequest() const;

    core::Td& td_;
    std::string year_;
    std::string storedVersion_;  // the version read at showing
    bool versionTableExists_ = false;
    QLineEdit* E_export;
    QPushButton* b_talloz;
    QLineEdit* E_nyomtatvany;
    QLineEdit* E_verzio;
    QLabel* l_deftabla;
    QLineEdit* E_tol;
    QLineEdit* E_ig;
    QPushButton* b_naptar1;
    QPushButton* b_naptar2;
    QCheckBox* cb_helyesbites;
    QProgressBar* pb_1;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::taxreporting
