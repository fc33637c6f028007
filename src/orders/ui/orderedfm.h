#pragma once

#include <string>

#include "orders/ordered.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
class FormBuilder;
}  // namespace zerib::ui

// "Ordered products": the lines of the open import supplier orders, itemised or summed per
// supplier and article, under date, article, group, condition and supplier filters, shown in
// the grid and saved to a file. Opened from the import-order list, which gives it its caption.
namespace zerib::orders {

class Torderedfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Torderedfm(core::Td& td);
    ~Torderedfm() override;

    // "Összevont lista előállítása": the chosen list under the filters, into the grid.
    void Listaellltsa1Click();
    // "Összevont lista mentése táblázatba": the chosen list (built when not open) handed to
    // the export, which asks for the file.
    void orderedproductsClick();

    OrderedFilters Filters() const;
    // The list the check box chooses.
    db::Query& List();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void buildFilters(ui::FormBuilder& build);
    QWidget* picked(ui::FormBuilder& build, QLineEdit*& edit, const char* name, const char* table,
                    QPushButton*& button, const char* buttonName);
    void askCondition();
    void pickSupplier();

    core::Td& td_;
    db::Query q_teteles;
    db::Query q_osszevont;
    ui::DataSource ds_lista;

    QLineEdit* e_datumtol = nullptr;
    QLineEdit* e_datumig = nullptr;
    QPushButton* b_datumtol = nullptr;
    QPushButton* b_datumig = nullptr;
    QLineEdit* e_cikktol = nullptr;
    QLineEdit* e_cikkig = nullptr;
    QPushButton* b_cikktol = nullptr;
    QPushButton* b_cikkig = nullptr;
    QLineEdit* e_cikkcsop = nullptr;
    QLineEdit* e_cikkcsop2 = nullptr;
    QLineEdit* e_cikkcsop3 = nullptr;
    QPushButton* b_cikkcsop = nullptr;
    QPushButton* b_cikkcsop2 = nullptr;
    QPushButton* b_cikkcsop3 = nullptr;
    QWidget* p_cikkcsop3 = nullptr;
    QLineEdit* e_feltetel = nullptr;
    QPushButton* b_feltetel = nullptr;
    QLineEdit* e_ugyfel = nullptr;
    QLineEdit* e_ugyfelnev = nullptr;
    QPushButton* b_ugyfel = nullptr;
    QCheckBox* cb_teteles = nullptr;
    QAction* Listaellltsa1 = nullptr;
    QAction* orderedproducts = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
};

}  // namespace zerib::orders
