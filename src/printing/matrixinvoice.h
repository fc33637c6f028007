#pragma once

#include <string>
#include <vector>

namespace zerib::core {
class Td;
}

// The dot-matrix texts of invoices and receipts: the document named in the text model (type,
// number, preview) written into its screen text, 79 columns in normal print with the item
// table condensed, two text lines per document line with the page breaks of the model.
namespace zerib::printing {

class MatrixText;

// The invoice text (invoices, customer returns, and retail invoices from 2012.11.19 on).
// endText receives the document type's end text as it was loaded.
void BuildMatrixInvoice(core::Td& td, MatrixText& text, std::vector<std::string>& endText);

// The receipt text (receipts and their returns, and retail invoices before 2012.11.19).
void BuildMatrixReceipt(core::Td& td, MatrixText& text, std::vector<std::string>& endText);

}  // namespace zerib::printing
