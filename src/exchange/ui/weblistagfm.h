#pragma once

#include <memory>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zerib::core {
class Td;
}

namespace zerib::exchange {

class WebListWorkTable;
struct WebListFilter;

// "Cikk lista a WEB-re": the web shop's product and category files, as a workbook or as the
// shop's text file, of the active articles of the chosen groups.
class TweblistaGFm : public ui::Form {
    Q_OBJECT
  public:
    explicit TweblistaGFm(core::Td& td);
    ~TweblistaGFm() override;

    void b_indulClick();
    // The count of the selected articles, after a pick and on show.
    void b_dbClick();

    QCheckBox* cb_product;
    QLineEdit* e_product;
    QPushButton* b_product;
    QCheckBox* cb_category;
    QLineEdit* e_category;
    QPushButton* b_category;
    QLineEdit* e_cikkcsop;
    QPushButton* b_arucsop;
    QLineEdit* e_focsop;
    QPushButton* b_focsop;
    QLineEdit* e_nagykepeloke;
    QLineEdit* e_kiskepeloke;
    QLabel* l_arudb;
    QProgressBar* pb_product;
    QPushButton* b_indul;
    QPushButton* b_vissza;
    QPushButton* b_db;

  protected:
    void FormShow() override;

  private:
    void browse(QLineEdit* edit);
    void pick(QLineEdit* edit);
    WebListFilter filter() const;
    core::Td& td_;
    // Kept for the session: later runs empty the same work table.
    std::unique_ptr<WebListWorkTable> table_;
};

// Registers "TweblistaGFm" for the main menu's "WEB-es listák".
void RegisterWebListForm();

}  // namespace zerib::exchange
