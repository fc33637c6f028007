#pragma once

#include <string>

#include "platform/report/report.h"

namespace zerib::db {
class Query;
}

// Address labels of the selected partners on A4: the labels fill the page columns in turn,
// as many rows a page as the list form asks for.
namespace zerib::masterdata {

// The height of one label: the page height divided by the rows, rounded down, so that the
// rows asked for always fit one page.
double LabelBandHeight(double pageHeight, int rows);

class Tqrugyfelcimke : public report::Report {
  public:
    explicit Tqrugyfelcimke(db::Query& partners);

    // The texts of the list form's column and row entries, read before each run; without
    // digits they count as 2 columns and 8 rows.
    std::string ColumnsText;
    std::string RowsText;

    report::Band* DetailBand1;

  private:
    void beforeReportPrint();
};

}  // namespace zerib::masterdata
