/*
 * Holds the state of the settling form: two tick lists, their sums and the documents behind the
 * first list. The public handlers take their input from the fields, not from arguments, so they
 * can be called without a real click. Sums and ticks change together through tickAll and
 * clickCheck, and closeLists empties the lists, the documents and the sums in one go.
 */
#pragma once

#include <string>
#include <vector>

#include "finance/szrendez.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class CheckListBox;
}

// A partner's documents not marked paid against the items booked on them, in one currency;
// "2. Összerendezés" settles the ticked documents.
namespace zerib::finance {

class Tszrendezfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tszrendezfm(core::Td& td);

    void b_ugyfelClick();
    void e_ugyfelExit();
    void b_devClick();
    void b_datumClick();
    void b_valogatClick();
    void b_rendezClick();
    void b_visszaClick();
    void clb_tartClickCheck();
    void clb_kovClickCheck();

    QLineEdit* e_ugyfel;
    QPushButton* b_ugyfel;
    QLabel* l_ugyfelnev;
    QLabel* l_ugyfelcim;
    QLineEdit* e_devizanem;
    QPushButton* b_dev;
    QLineEdit* e_kelt;
    QPushButton* b_datum;
    QLabel* l_egyenleg;
    QPushButton* b_valogat;
    QPushButton* b_rendez;
    QPushButton* b_vissza;
    ui::CheckListBox* clb_tart;
    ui::CheckListBox* clb_kov;
    QLabel* l_tartossz;
    QLabel* l_kovossz;
    QLabel* l_tartdb;
    QLabel* l_kovdb;
    QPushButton *b_tall, *b_tsemmi, *b_tfordit;
    QPushButton *b_kall, *b_ksemmi, *b_kfordit;

    // The ticked sums of the two sides.
    double TartSum = 0, KovSum = 0;

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    // Invert depends on each row's present tick; the other two ignore it.
    enum class Ticks { All, None, Invert };
    void takeOver(const SettlePartner& partner);
    void closeLists();
    void showSums();
    void tickAll(ui::CheckListBox* list, Ticks how, double& sum);
    void clickCheck(ui::CheckListBox* list, double& sum);

    core::Td& td_;
    // The code last taken over, empty at first; takeOver drops the lists only when the new code
    // differs.
    std::string lastPartner_;
    // In the row order of clb_tart, whose lines hold only the text.
    std::vector<SettleDocument> documents_;
};

}  // namespace zerib::finance
