#pragma once

#include <vector>

#include "printing/matrixnoteparts.h"
#include "printing/matrixpicking.h"

namespace zerib::core {
class Td;
}

namespace zerib::printing {

class Tmatrixfm;

// Gives the dot-matrix form its delivery note and picking list texts, built with the print
// dialog's choices given. A builder of either kind set by someone else stays; one set here
// before takes the new choices. The closing texts a builder loads are kept in the form's Memo2.
void InstallMatrixNoteBuilders(Tmatrixfm& form, core::Td& td, const MatrixPrintChoices& choices);

// The picking list of the documents (one, or several at once) written into the form's text:
// the key fields set from them, Memo2 filled. The caller translates and prints or shows it.
void BuildPickingListInto(Tmatrixfm& form, core::Td& td, const std::vector<PickingDocKey>& keys,
                          bool preview, const MatrixPrintChoices& choices);

}  // namespace zerib::printing
