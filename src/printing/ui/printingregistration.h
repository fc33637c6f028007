#pragma once

namespace zerib::core {
class Td;
}

namespace zerib::printing {

class Tprintpldfm;

// Puts the print dialog and the print routine behind the printing interface the documents
// declare, so the store's print offer and the document lists print through them. The
// registration lives as long as the dialog.
void InstallDocumentPrinting(Tprintpldfm& form);

// Gives the article lists the dot-matrix form for their labels: the printer codes of the
// control words, and the screen text shown in the form or printed at once (without a form feed).
void InstallArticleListPrinting(core::Td& td);

}  // namespace zerib::printing
