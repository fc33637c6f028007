#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "masterdata/arlista.h"
#include "masterdata/arvaltspecialis.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// The panel of the price maintenance form for its bulk price changes and its price list: the
// selection, the day and the number of the change chosen in the menu, or the list's choice.
namespace zerib::masterdata {

class Tqrarlista;

class PriceSpecPanel : public QWidget {
    Q_OBJECT
  public:
    PriceSpecPanel(core::Td& td, db::Query& rows, QWidget* parent);
    ~PriceSpecPanel() override;

    // Shows the panel for a bulk change, or for the list.
    void ShowChange(BulkPriceKind kind);
    void ShowList();
    // "&Indul": runs the change, or prints the list.
    void Start();
    void ClearConditions();

    // Called when the panel closes ("&Mégsem" or after a run): the form shows its editor again.
    std::function<void()> onClosed;
    // Told before and after a run: the form's controls detach and attach.
    std::function<void(bool running)> onRunning;

  private:
    void build();
    void pickGroup();
    void pickArticle(QLineEdit* edit);
    void runChange();
    void printList();
    void closePanel();
    PriceSelection selection() const;

    core::Td& td_;
    db::Query& rows_;
    BulkPriceKind kind_ = BulkPriceKind::PurchaseList;
    bool list_ = false;
    std::unique_ptr<Tqrarlista> priceList_;

    QLabel* l_keplet;
    QLabel* l_valtozik;
    QLineEdit* e_csoport;
    QPushButton* b_csoport;
    QLineEdit* e_kodtol;
    QPushButton* b_kodtol;
    QLineEdit* e_kodig;
    QPushButton* b_kodig;
    QLabel* l_datum;
    QLineEdit* e_datum;
    QLabel* l_szam;
    QLineEdit* e_szam;
    QLabel* l_most;
    QLineEdit* e_most;
    QRadioButton* rb_aktualis;
    QRadioButton* rb_datumtol;
    QRadioButton* rb_minden;
    QLabel* l_darab;
    QProgressBar* gauge;
    QPushButton* b_indul;
    QPushButton* b_torles;
    QPushButton* b_megsem;
};

}  // namespace zerib::masterdata
