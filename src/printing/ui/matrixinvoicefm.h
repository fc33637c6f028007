#pragma once

namespace zerib::core {
class Td;
}

namespace zerib::printing {

class Tmatrixfm;

// Gives the dot-matrix form its invoice and receipt texts; a builder already set for either
// kind stays. The end text a builder loads is kept in the form's Memo2.
void InstallMatrixInvoiceBuilders(Tmatrixfm& form, core::Td& td);

}  // namespace zerib::printing
