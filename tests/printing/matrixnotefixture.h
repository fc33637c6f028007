#pragma once

#include <string>
#include <vector>

#include "matrixinvoicefixture.h"
#include "printing/matrixnoteparts.h"
#include "printing/matrixpicking.h"

namespace zerib::test {

// Delivery notes, reservations and transfers on the demo company with storage places,
// packing units, a retail chain's article codes and closing texts, and their dot-matrix texts
// built into a text model, compared with golden printer files.
class MatrixNoteFixture : public MatrixInvoiceFixture {
  protected:
    MatrixNoteFixture();

    // The documents of the golden files:
    // - S000101, a note for customer V000002 of the chain METRO, with a header discount;
    // - S000102, a note for V000001 over three storage places with a sample-goods comment;
    // - S000103, a note in euro for V000003 of the chain AUCHAN;
    // - F000201, a reservation of V000001 over the places A1, A1 and B2, with an agent;
    // - F000301 to F000303, three reservations of V000001 of twelve lines each;
    // - M000401, a transfer between warehouses, with no customer.
    void goldenNotes();
    // A document of the given customer (V000001 when empty) with the header columns given.
    void note(const DocHeader& header, const std::vector<DocLine>& lines,
              const std::string& customer = {}, const Columns& columns = {});

    // The delivery note's text, translated for the printer.
    printing::MatrixText deliveryNote(const std::string& type, const std::string& number,
                                      bool preview = false,
                                      printing::MatrixPrintChoices choices = {});
    // The picking list of the documents, translated for the printer.
    printing::MatrixText pickingList(const std::vector<printing::PickingDocKey>& keys,
                                     bool preview = false,
                                     printing::MatrixPrintChoices choices = {});
    // The golden file of that name in the note fixtures.
    static std::string noteGolden(const std::string& name);
};

}  // namespace zerib::test
