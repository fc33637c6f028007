#pragma once

namespace zerib::printing {

class Tprintpldfm;

// Puts the print dialog and the print routine behind the printing interface the documents
// declare, so the store's print offer and the document lists print through them. The
// registration lives as long as the dialog.
void InstallDocumentPrinting(Tprintpldfm& form);

}  // namespace zerib::printing
