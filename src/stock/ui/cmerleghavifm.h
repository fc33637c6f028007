#pragma once

#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "stock/cmerleg.h"
#include "stock/ui/qr_cmerlegframe.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zerib::core {
class Td;
}

namespace zerib::ui {
class FormBuilder;
class RadioGroup;
}  // namespace zerib::ui

namespace zerib::stock {

class Tqrcmerleg;
class Tqrcmerlegh;

// "Könyv készlet listák": the book stock per article and warehouse as it stands, for a period
// or by months, on the screen, on the printer or saved into a file.
class Tcmerleghavifm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tcmerleghavifm(core::Td& td);
    ~Tcmerleghavifm() override;

    // The rows of the last list, as the layouts print them.
    db::Query q_lista;
    Tqrcmerleg& PeriodLayout();
    Tqrcmerlegh& MonthlyLayout();
    // The work table and what it was last computed for.
    const BookStockState& State() const { return state_; }

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    enum class Output { Screen, Printer };
    void buildFilters(ui::FormBuilder& build);
    void buildChoices(ui::FormBuilder& build);
    void buildMenu();
    QWidget* withButton(QLineEdit* edit, QPushButton* button);
    void pickInto(QLineEdit* edit);
    void kindChanged();
    void clearFilters();
    BookStockRequest readRequest();
    void computeWhenNeeded(const BookStockRequest& request);
    BookListTexts textsFor(const BookStockRequest& request) const;
    void list(Output output);
    void store();

    core::Td& td_;
    BookStockState state_;
    bool hasMainGroups_ = false;
    std::unique_ptr<Tqrcmerleg> periodLayout_;
    std::unique_ptr<Tqrcmerlegh> monthlyLayout_;
    QLineEdit *E_ARUKODTOL, *E_ARUKODIG, *E_FOCSOPORT, *E_CSOPORT, *E_CSOPORT2, *E_RAKTAR;
    QPushButton *b_arukodtol, *b_arukodig, *b_focsoport, *b_csoport, *b_csoport2, *b_raktar;
    QLineEdit *E_DATUMTOL, *E_DATUMIG;
    QPushButton *b_datumtol, *b_datumig;
    ui::RadioGroup* rg_tipus;
    QCheckBox* cb_havonta;
    QComboBox *cb_sorrend1, *cb_sorrend2;
    QLabel* l_sorrend2;
    ui::RadioGroup* rg_reszletezettseg;
    QLabel *L_FAZIS, *L_TETELSZAM, *L_PLUSZ;
    QProgressBar *pb_tetel, *pb_plusz;
    QAction *Nyomtatasbeallitas1, *Feltetelektorlese1, *Kepernyore1, *Nyomtatora1, *Tarolastablaba1;
    QToolButton *sb_kepernyo, *sb_nyomtato, *sb_tarolas;
    QPushButton* b_vissza;
};

}  // namespace zerib::stock
