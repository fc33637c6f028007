#pragma once

#include <string>

#include "orders/varajanl.h"

// The quote as a workbook the salesman sends to the customer: a title row, a header row, one
// row per line with the article's picture, codes, prices, discount, quantity, a line-total
// formula, customs code, the customer's own code, barcodes and free stock, and a total row.
namespace zerib::core {
class Td;
}
namespace zerib::sheet {
class Workbook;
}

namespace zerib::orders {

// The lines of the quote version with their articles and the free stock of the line's
// warehouse (parameters tipus, bizonylat, verzio). A line whose article has no stock row there
// is written with no free stock.
extern const std::string kVarajanlXlsLinesSql;
// The customer's group (parameter kod).
extern const char* const kVarajanlXlsCustomerGroupSql;
// The article's barcodes (parameter arukod).
extern const char* const kVarajanlXlsBarcodesSql;

// What the workbook takes of the quote list's current row.
struct QuoteWorkbookHeader {
    QuoteKey quote;
    std::string customerCode;  // UGYFELKOD
    std::string customerName;  // UGYFELNEV
    std::string date;          // TELJKELT
    double quoteDiscount = 0;  // ENGEDSZAZ2
};

// The line discount and the quote's discount, each "##.##", joined by "+" when both are
// given; empty when neither is.
std::string QuoteDiscountText(double lineDiscount, double quoteDiscount);

// The name the save dialog opens on: type + "_" + number + ".XLSX", "/" written as "_".
std::string QuoteWorkbookDefaultName(const QuoteKey& quote);
// The workbook is always an .xlsx: a chosen name with another extension gets ".XLSX".
std::string QuoteWorkbookFileName(const std::string& chosen);
// "A file: " + name + " elkészült." and, on the next line, "Kívánja megnyitni?".
std::string QuoteWorkbookDoneQuestion(const std::string& fileName);

// The quote's sheet in a new workbook: pictures only when KEPESAJANLAT is "I" and the
// article's file is in the picture folder.
void BuildQuoteWorkbook(core::Td& td, const QuoteWorkbookHeader& header, sheet::Workbook& book);
// Builds the workbook and saves it under the name, replacing a file of that name.
void WriteQuoteWorkbook(core::Td& td, const QuoteWorkbookHeader& header,
                        const std::string& fileName);

}  // namespace zerib::orders
