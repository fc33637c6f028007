#pragma once

#include <map>
#include <string>
#include <vector>

#include "docrows.h"
#include "layoutfixture.h"
#include "printing/ui/layoutregistry.h"
#include "printing/ui/qr_szamla.h"

namespace zerib::test {

// The forint invoice layout on the demo company, with invoices written as a store leaves
// them: the header's further columns and the lines' base documents set after the insert.
class SzamlaFixture : public LayoutFixture {
  public:
    using Columns = std::map<std::string, db::Value>;

  protected:
    SzamlaFixture();

    // An invoice of stored program version 5.6.0.0 with the given header columns.
    void invoice(const DocHeader& header, const std::vector<DocLine>& lines,
                 const Columns& columns = {});
    // Sets columns of one stored version's header.
    void setHeader(const std::string& type, const std::string& number, int version,
                   const Columns& columns);
    // The base document of the line with that line number.
    void setLineOrigin(const std::string& type, const std::string& number, int lineNumber,
                       const std::string& originType, const std::string& originNumber);
    void setCompany(const Columns& columns);

    // A whole-forint invoice whose net prices have decimals, at three rates, with a handling
    // cost of 101.4 at 27 %; in line order A001 7 x 750.4 at 18 %, A002 2 x 1.3 at 27 %,
    // B001 3 x 99.9 at 5 %.
    void decimalPricesInvoice(const DocHeader& header, const Columns& columns = {});

    printing::Tqrszamla& layout(const std::string& type, const std::string& number);

    printing::LayoutRegistry registry{td};
};

}  // namespace zerib::test
