#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datfixture.h"
#include "docrows.h"
#include "platform/db/value.h"
#include "printing/matrixtext.h"
#include "tempdir.h"

namespace zerib::test {

// Invoices and receipts on the demo company as a store leaves them, and their dot-matrix
// texts built into a text model, compared with golden printer files.
class MatrixInvoiceFixture : public TdFixture {
  public:
    using Columns = std::map<std::string, db::Value>;

  protected:
    MatrixInvoiceFixture();

    // An invoice of twenty lines, the first with a long accented name and a line discount
    // under the header's, printed once before.
    void longInvoice(const std::string& type, const std::string& number,
                     const Columns& columns = {});
    // The documents of the golden files: the long invoice E000201 with agent, contract and
    // comment; the return R000301 stored by 5.5.28.17 and R000302 by 5.5.28.16; the receipt
    // Y000401; the retail invoice K000501 of 2012.11.18 and K000502 of 2012.11.19.
    void goldenDocuments();
    // A document of customer V000001 stored by 5.6.0.0, payable by transfer in forints, the
    // header columns given set over those.
    void document(const DocHeader& header, const std::vector<DocLine>& lines,
                  const Columns& columns = {});
    // Sets columns of every line of the document with that line number.
    void setLine(const std::string& type, const std::string& number, int lineNumber,
                 const Columns& columns);
    // The text of the type's builder for the document's date, translated for the printer.
    printing::MatrixText built(const std::string& type, const std::string& number,
                               bool preview = false);
    // The bytes a printer gets, with the form feed.
    static std::string printed(const printing::MatrixText& text);
    // The golden file of that name in the invoice fixtures.
    static std::string golden(const std::string& name);
    // The bytes of a file; empty when there is none.
    static std::string bytesOf(const std::filesystem::path& file);

    TempDir dir;
};

}  // namespace zerib::test
