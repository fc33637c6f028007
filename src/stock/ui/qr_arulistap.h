#pragma once

#include <string>

#include "platform/db/query.h"
#include "stock/ui/qr_arulistashared.h"

// "Árjegyzék lista": the price list of the selected articles for a partner, with the heading
// text, the customer and, in the group orders, a heading for each article group.
namespace zerib::stock {

class Tqrarulistap : public ArticleListLayout {
  public:
    explicit Tqrarulistap(core::Td& td);

    db::Query q_ugyfel;
    db::Query q_csop;

  private:
    void beforeRun() override;
    void buildHeader();
    void buildDetail();
    std::string customerLine();
    std::string groupName();
};

// "(nagyker.)" for the wholesale price, "(kisker.)" for any other.
std::string PriceKindText(int priceKind);

}  // namespace zerib::stock
