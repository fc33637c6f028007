#pragma once

#include <string>
#include <vector>

#include "core/modefields.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class DBGrid;
}

// "Akármi keresése": searches the article or customer table for the user and positions the
// opener's list on a found row. Made at start-up, shown modally; the opener fills the fields
// below before each showing.
namespace zerib::masterdata {

class Tkeresfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tkeresfm(core::Td& td);

    enum Page { TextPage, PartnerCodePage, BarcodePage };

    // Set by the opener.
    db::Dataset* TargetQuery = nullptr;
    std::vector<std::string> ColumnCaptions;
    std::vector<std::string> ColumnFields;  // entry 0 is the key field used for positioning
    int ColumnIndex = 0;
    std::string BrowseTable;
    int InitialPage = TextPage;
    // Whether "Kiválaszt" is offered (it positions the opener's list and closes).
    bool SelectShown = false;
    // Read back.
    bool WasSelected = false;
    // The table of the previous showing ("-" before the first).
    std::string LastTable = "-";

    // Locates the opener's list on the key of the result's current row.
    bool PositionTarget();

  protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void makeTextPage();
    void makePartnerCodePage();
    void makeBarcodePage();
    void b_keresClick();
    void searchText();
    void searchPartnerCode();
    void searchBarcode();
    void finish(bool selected);

    core::Td& td_;
    db::Query q_keres;
    ui::DataSource q_keresds;

    QLabel* l_db;
    QPushButton* b_tarol;
    QPushButton* b_kivalaszt;
    QPushButton* b_pos;
    QPushButton* b_keres;
    QPushButton* b_vissza;
    QTabWidget* pc_lapok;
    QComboBox* cb_oszlop;
    QLineEdit* e_mit;
    QPushButton* b_mod;
    QLineEdit* e_mod;
    QPushButton* b_sorrend;
    QLineEdit* e_sorrend;
    QPushButton* b_upper;
    QLineEdit* e_upper;
    QLabel* l_csop1;
    QPushButton* b_csop1;
    QLineEdit* e_csop1;
    QLineEdit* e_idegenkod;
    QRadioButton* rb_pontos;
    QRadioButton* rb_like;
    QCheckBox* cb_ar;
    QLineEdit* e_ean;
    QRadioButton* rb_pontos2;
    QRadioButton* rb_like2;
    QRadioButton* rb_like2k;
    ui::DBGrid* DBGrid1;
};

}  // namespace zerib::masterdata
