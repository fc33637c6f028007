#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/statement.h"
#include "printing/matrixinvoicedata.h"

namespace zerib::core {
class Td;
}

// What the dot-matrix delivery note and picking list share: the print dialog's two choices,
// reading rows, the seller and delivery address block, the contract and comment block, the
// prices of a row rounded by currency, the partner codes and barcodes, and the closing texts.
namespace zerib::printing {

class MatrixText;

// The print dialog's choices as it holds them: "Árakat írjunk a bizonylatra" and "Kiírjuk az
// engedmény mértékét". A preview shows what the customer allows, whatever they hold.
struct MatrixPrintChoices {
    bool prices = true;
    bool discount = true;
};

using MatrixParams = std::vector<std::pair<std::string, db::Value>>;

// The parts of a statement, one after the other.
std::string SqlOf(std::initializer_list<std::string_view> parts);

// The rows of a statement. When two columns share a name the first one counts, so a line's own
// column stands before the article's of the same name.
std::vector<MatrixRow> ReadMatrixRows(core::Td& td, const std::string& sql,
                                      const MatrixParams& params);
// The first row; an empty row when there is none.
MatrixRow ReadMatrixRow(core::Td& td, const std::string& sql, const MatrixParams& params);

// Whether the document is kept in forints: its amounts round to whole units, else to cents.
bool IsForint(const MatrixRow& header);
double RoundedPrice(const MatrixRow& header, double price);

// The prices of one line as printed and the values they give with its quantity, each value
// rounded as the document's amounts (RoundedPrice), so that the totals are the sums of the
// printed values.
struct MatrixNoteValues {
    double listPrice = 0, netPrice = 0, listValue = 0, netValue = 0;
};
MatrixNoteValues NoteValuesOf(const MatrixRow& header, double quantity, double listPrice,
                              double netPrice);

struct MatrixNoteTotals {
    double list = 0, net = 0, discount = 0, quantity = 0;
    void add(const MatrixNoteValues& v, double quantity);
};

// The customer group's code of an article, from the row of the greatest date not after the
// date given, and the barcode of a line: its own, else the article's latest.
class MatrixCodeLookup {
  public:
    MatrixCodeLookup(core::Td& td, std::string group, std::string date);
    std::string partnerCode(const std::string& article);
    std::string barcode(const MatrixRow& line);

  private:
    db::Statement partner_;
    db::Statement barcode_;
    std::string group_, date_;
};

// "Készítette:" with the author's name, then the print count.
std::string NoteAuthorRow(core::Td& td, const MatrixRow& header);
// The seller's and the delivery address, side by side, down to the document date and the
// customer's code.
void AppendNoteAddress(core::Td& td, const MatrixRow& header, const MatrixRow& customer,
                       std::vector<std::string>& out);
// The contract, the comment (condensed beyond 80 characters, cut at 160) and the extra line
// between two dashed lines; when none of them is there, nothing.
void AppendNoteRemarks(const MatrixRow& header, const std::string& extraLine,
                       std::vector<std::string>& out);

// The closing texts: the type's end text (a missing file is reported) and, for a comment about
// sample goods, the program folder's sample-goods text when there is one.
std::vector<std::string> NoteClosingText(core::Td& td, const std::string& type,
                                         const MatrixRow& header);

// Two empty lines before a line whose storage place differs from the one remembered.
void SeparatePlaces(MatrixText& text, const std::string& place, std::string& remembered);

}  // namespace zerib::printing
