#pragma once

#include "masterdata/ui/torzsfm.h"

// The code-table editor of the prices (AR) in the DROVIK edition: the price rows with the
// article's names, the group's margins and the VAT rate, and the dependent prices recomputed
// as the user types.
namespace zerib::masterdata {

class Ttorzs_arfm : public Ttorzsfm {
    Q_OBJECT
  public:
    explicit Ttorzs_arfm(core::Td& td);

    // Sorts by the field the sort box names; only the statement's order line changes.
    void SortPrices();

  protected:
    void FormCreate() override;
    void FormShow() override;

  private:
    void attachFieldRules();
    void fieldChanged(db::Field& field);

    core::Td& td_;
    bool applying_ = false;
};

// Registers the price editor as the maintenance window of AR in the DROVIK edition.
void RegisterPriceTableEditor();

}  // namespace zerib::masterdata
