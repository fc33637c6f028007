#pragma once

#include <string>

#include "core/docentry.h"

// Every new document, of whatever type, starts here: one document in entry per workstation,
// a temporary number drawn for it, the entry form ("Tbizfelfm", reached by class name) given
// its options and shown.
namespace zerib::core {

class Td;

// Result: the number of the document the entry form stored (modal use), "-" when nothing was
// stored or the form was opened non-modally or another document is in entry, "-1" when no
// temporary number could be drawn (the form is not opened then).
void StartDocumentEntry(Td& td, const std::string& DocType, const std::string& BaseDocNumbers,
                        const std::string& BaseDocType, const std::string& ControlModule,
                        DocEntryFlags Flags, std::string& Result);

}  // namespace zerib::core
