#pragma once

#include <string>
#include <vector>

#include "printing/matrixinvoicedata.h"

namespace zerib::core {
class Td;
}

// The lines of a delivery note for a retail chain, in the order of the chain's own article
// codes: copied into a new work table of the session, given the chain's codes and the
// articles' barcodes there, and read back by code and line number.
namespace zerib::printing {

// The chains whose notes list their lines by their own article codes.
bool IsChainGroup(const std::string& group);

// The work table's statements; the table name is spliced in, checked.
std::string ChainTableCreateSql(const std::string& table);
std::string ChainTableInsertSql(const std::string& table);   // :tipus, :bizonylat, :verzio
std::string ChainTablePartnerSql(const std::string& table);  // :ugyfel, :mikortol
std::string ChainTableBarcodeSql(const std::string& table);
std::string ChainTableReadSql(const std::string& table);

// Makes the note's work table (kept in the session's list, dropped when the program ends),
// fills it and returns its rows. group: the customer group; date: the completion date.
std::vector<MatrixRow> ReadChainLines(core::Td& td, const std::string& type,
                                      const std::string& number, int version,
                                      const std::string& group, const std::string& date);

}  // namespace zerib::printing
