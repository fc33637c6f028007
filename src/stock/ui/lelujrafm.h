#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/db/memdataset.h"
#include "platform/ui/form.h"
#include "stock/lelujra.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class RadioGroup;
}

namespace zerib::stock {

class Tqrlelkiert;

// "Leltár eredmény lista újra nyomtatása zárás után": a warehouse's count compared again with
// the book stock as it stood before the posting, previewed or saved; nothing is written.
class TLelujrafm : public ui::Form {
    Q_OBJECT
  public:
    explicit TLelujrafm(core::Td& td);
    ~TLelujrafm() override;

    // The rows of the last run.
    db::MemDataset q_lelujra;
    Tqrlelkiert& EvaluationList();

    void b_raktarClick();
    void b_listaClick(QObject* sender);

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void selectWarehouse(const std::string& code, const std::string& name);
    void setRunEnabled(bool enabled);

    core::Td& td_;
    std::optional<ComparedCount> count_;
    std::unique_ptr<Tqrlelkiert> list_;
    QLineEdit* E_RAKTAR;
    QPushButton* b_raktar;
    QLabel* L_RAKTARNEV;
    ui::RadioGroup* rg_ar;
    QCheckBox* cb_elteres;
    QProgressBar* pb_folyamat;
    QPushButton* b_lista;
    QPushButton* b_tarol;
    QPushButton* b_vissza;
};

}  // namespace zerib::stock
