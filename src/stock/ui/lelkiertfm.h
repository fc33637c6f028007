#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/modefields.h"
#include "platform/db/memdataset.h"
#include "platform/ui/form.h"
#include "stock/lelkiert.h"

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

class Tqrlelell;
class Tqrlelkiert;

// "Leltár eredmény lista" (PostMode off) and "Leltár eredmény átvezetése a készletbe"
// (PostMode on): a warehouse's count evaluated and listed or saved, or posted and closed.
class TLelkiertfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit TLelkiertfm(core::Td& td);
    ~TLelkiertfm() override;

    bool PostMode = false;
    // The rows of the last run, as the list and the export see them.
    db::MemDataset q_lelkiert;
    Tqrlelkiert& EvaluationList();

    void b_raktarClick();
    void b_listaClick(QObject* sender);

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void checkWarehouse(const std::string& code);
    void setRunEnabled(bool enabled);
    PriceChoice priceChoice() const;
    Tqrlelell& CheckList();

    core::Td& td_;
    std::optional<EvaluatedCount> count_;
    std::unique_ptr<Tqrlelkiert> list_;
    std::unique_ptr<Tqrlelell> checkList_;
    QLineEdit* E_RAKTAR;
    QPushButton* b_raktar;
    QLabel* L_RAKTARNEV;
    ui::RadioGroup* rg_ar;
    QCheckBox* cb_elteres;
    QPushButton* b_lista;
    QPushButton* b_tarol;
    QPushButton* b_vissza;
    QProgressBar* pb_nulla;
    QProgressBar* pb_sorok;
};

}  // namespace zerib::stock
