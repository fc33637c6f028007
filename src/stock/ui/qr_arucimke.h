#pragma once

#include "stock/ui/qr_arulistashared.h"

// Shelf labels of the selected articles, as many page columns and rows per page as the list
// form asks for.
namespace zerib::stock {

class Tqrarucimke : public ArticleListLayout {
  public:
    explicit Tqrarucimke(core::Td& td);

  private:
    void beforeRun() override;
    bool printsWhenEmpty() const override { return true; }
};

// The label band's height: the page's usable height shared by the rows, rounded down so the
// last row still fits on the page.
double LabelBandHeight(const report::PageSetup& page, int rowsPerPage);

}  // namespace zerib::stock
