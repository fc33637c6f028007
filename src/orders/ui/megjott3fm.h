#pragma once

#include <memory>

#include "core/modefields.h"
#include "orders/megjott3.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenuBar;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DataSource;
class DBGrid;
}  // namespace zerib::ui

namespace zerib::orders {

class Tqrmegjott4;

// "Kielégíthető vevő megrendelések": the open customer-order lines whose article has free
// stock now, in a grid, on the layout, or saved to a file. The work table is built again only
// when an option changed or the form was shown anew. The customer order list sets the two
// options through the mode fields "OwnDocumentsOnly" and "LocalDocumentsOnly".
class Tmegjott3fm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit Tmegjott3fm(core::Td& td);
    ~Tmegjott3fm() override;

    void SetModeField(std::string_view name, const core::ModeValue& value) override;

    Megjott3Options Options() const;
    FulfillableOrders& Analysis() { return analysis_; }
    Tqrmegjott4& Layout();
    // Builds when due, then sends the result where the sender says.
    void FilebaClick(QObject* sender);

    db::Query q_eredmeny;

    QMenuBar* MainMenu1;
    QAction* Kepernyore_lista;
    QAction* Nyomtatora1;
    QAction* Fileba1;
    QAction* Kepernyore_tablazat;
    QCheckBox* cb_sajat;
    QCheckBox* cb_helyi;
    QLabel* l_folyamat;
    QLabel* l_osszes;
    QLabel* l_kiadhato;
    ui::DBGrid* DBGrid1;
    QPushButton* b_lista;
    QPushButton* b_nyomtato;
    QPushButton* b_file;
    QPushButton* b_tablazat;
    QPushButton* b_vissza;

  protected:
    void FormShow() override;
    void FormClose(ui::CloseAction& action) override;

  private:
    void build();

    core::Td& td_;
    FulfillableOrders analysis_;
    bool ownOnly_ = false;
    bool localOnly_ = true;
    ui::DataSource* ds_eredmeny;
    std::unique_ptr<Tqrmegjott4> layout_;
};

}  // namespace zerib::orders
