#pragma once

#include "stock/ui/qr_arulistashared.h"

// "Cikktörzs lista (saját)": the selected articles with every code, unit, group, price and,
// under a stock filter, the free stock, three lines to an article.
namespace zerib::stock {

class Tqrarulista : public ArticleListLayout {
  public:
    explicit Tqrarulista(core::Td& td);

  private:
    void beforeRun() override;
    void buildHeader();
    void buildDetail();
    void show(const char* name, bool shown);
};

}  // namespace zerib::stock
