#pragma once

#include <string>

#include "finance/szamlavalaszt.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;

namespace zerib::core {
class Td;
}
namespace zerib::ui {
class DBGrid;
}

// The open-invoice picker of the cash and bank entries, created at start-up and reused.
namespace zerib::finance {

class Tszamlavalasztfm : public ui::Form {
    Q_OBJECT
  public:
    explicit Tszamlavalasztfm(core::Td& td);

    // Searches the type's documents (of the customer when one is given); SearchOnly runs the
    // search without showing the form and answers whether anything was found, else the form
    // is shown modally and answers whether a document was chosen. q_szamla stays on the
    // first or the chosen row for the caller.
    bool PickOpenInvoice(const std::string& Tipus, const std::string& UgyfelKod, bool HideSettled,
                         bool SearchOnly);

    std::string ExcludedPaymentModes;
    std::string SelectedInvoiceNumber;
    std::string SelectedBizonylat;
    db::Query q_szamla;

    QCheckBox* cb_szamlajel;
    QPushButton* b_keres;
    QPushButton* b_kivalaszt;
    QPushButton* b_vissza;
    ui::DBGrid* DBGrid1;

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void Search();
    void b_kivalasztClick();
    void b_visszaClick();

    OpenInvoiceSearch search_;
    ui::DataSource ds_szamla;
};

}  // namespace zerib::finance
