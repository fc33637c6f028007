#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace zerib::core {
class Td;
}

// The online invoice data file: every stored reportable invoice writes one into the exchange
// folder of the sender service, which reads it line by line.
namespace zerib::taxreporting {

// The InvoiceData tree as the file holds it: the declaration, the root's start tag over two
// lines, then one element a line, the root's children unindented and one blank deeper per
// level, a value on the line of its element; lines end with CR LF, as the sender service
// reads them.
std::string SerializeInvoiceData(const pugi::xml_document& doc);

// The file's name: kind + "_" + the invoice number made safe + ".XML".
std::string OnlineInvoiceFileName(std::string_view kind, std::string_view invoiceNumber);

// Writes the data file of the stored version (Annul: its technical annulment) and tells the
// user where it went. A file reaches the exchange folder only complete: it is written under
// the final name + ".part" and renamed. When no file can be written (folders not usable,
// required values missing or invalid, a file error) the version is recorded as still to report
// after the user is told why, and SilentAbort ends the calling action; the stored document
// stays stored. A written file settles an open record of the version.
void WriteOnlineInvoiceXml(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                           int Version, bool Annul);

}  // namespace zerib::taxreporting
