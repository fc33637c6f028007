#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "stock/keszgenrun.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class RadioGroup;
}

namespace zerib::stock {

// "Készlet ellenőrzés és javítás": runs the recount of warehouse quantities and the recompute
// of the book stock over the articles the filters name, and saves the log into the work folder.
class Tkeszgenfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tkeszgenfm(core::Td& td);

  protected:
    void FormCreate() override;

  private:
    void b_indulClick();
    void runLoop(bool recompute, QProgressBar* gauge, std::vector<std::string>& log);
    KeszgenFilter readFilter() const;
    void pickInto(QLineEdit* edit, const char* table);
    void pickGroup();
    QWidget* filterRow(const char* caption, QLineEdit* edit, QPushButton* pick);

    core::Td& td_;
    std::string lastGroup_;  // the search text of the next group pick
    QCheckBox* cb_raktjav;
    QCheckBox* cb_konyvjav;
    QCheckBox* cb_datumell;
    QLineEdit* E_ARUKOD;
    QLineEdit* E_RAKTAR;
    QLineEdit* E_CSOPORT;
    QPushButton* b_aru;
    QPushButton* b_raktar;
    QPushButton* b_csoport;
    ui::RadioGroup* rg_lista;
    QProgressBar* pb_raktar;
    QProgressBar* pb_konyv;
    QProgressBar* pb_datum;
    QPlainTextEdit* m_naplo;
    QPushButton* b_indul;
    QPushButton* b_vissza;
};

}  // namespace zerib::stock
