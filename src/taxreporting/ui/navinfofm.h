#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "taxreporting/navinfo.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}

namespace zerib::taxreporting {

// "Adóhatósági ellenőrzési adatszolgáltatás": the working year's invoices selected by date or
// serial ranges, written into the authority's audit data file. Made at start-up and kept; the
// type rows are built again at every showing from the current counters.
class Tnavinfofm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tnavinfofm(core::Td& td);

    // The last search's result, as the writing uses it.
    const NavinfoSearch& LastSearch() const { return search_; }

    bool keressClick();
    void mentesgombClick();
    void FillSerialNumbers();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    struct TypeRow {
        QCheckBox* check;
        QLineEdit* from;
        QLineEdit* to;
        std::string code;
    };

    QWidget* buildDatePanel();
    QWidget* buildPreparationPanel();
    void buildTypeRows();
    NavinfoRequest readRequest() const;
    void focusAfterRefusal();
    NavinfoFillProgress fillProgress();

    core::Td& td_;
    NavinfoSearch search_;
    std::vector<TypeRow> rows_;
    QPushButton* b_mentes;
    QPushButton* b_vissza;
    QPushButton* b_keres;
    QCheckBox* cb_idoszak;
    QWidget* p_datum;
    QLineEdit* E_tol;
    QLineEdit* E_ig;
    QPushButton* b_datum1;
    QPushButton* b_datum2;
    QCheckBox* cb_sorszam;
    QLabel* l_sorszamhint;
    QWidget* p_sorszam;
    QWidget* p_elokeszit;
    QLabel* l_tipus;
    QProgressBar* pb_tipus;
    QProgressBar* pb_szamok;
    QLabel* l_bizonylatok;
    QProgressBar* pb_bizonylatok;
    QLabel* l_tetelsorok;
    QProgressBar* pb_tetelsorok;
    QLabel* l_talalat;
};

}  // namespace zerib::taxreporting
