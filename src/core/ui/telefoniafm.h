#pragma once

#include <string>

#include "platform/ui/form.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zerib::core {

class Td;

// The call-list analysis: private and official calls of a provider's call list.
class Ttelefoniafm : public ui::Form {
    Q_OBJECT
  public:
    explicit Ttelefoniafm(Td& td);

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void b_talloClick();
    void b_indulClick();
    void b_mentesClick();

    Td& td_;
    QLineEdit* E_fajlnev;
    QPushButton* b_tallo;
    QPushButton* b_indul;
    QPushButton* b_mentes;
    QPushButton* b_telefonszamok;
    QPushButton* b_vissza;
    QPlainTextEdit* m_eredmeny;
};

}  // namespace zerib::core
