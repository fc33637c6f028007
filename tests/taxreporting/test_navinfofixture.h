#pragma once
// The audit data export over a fresh demo database: a year of invoices of every kind stored by
// the entry store, the storno, the correction and the return on the built-in types and counters
// of the working year at the central site (letter "K") with the mask "yytbn5", and the written
// files validated by libxml2 against the authority's 2013 schema before they are read back.

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "storedhistory.h"
#include "taxreporting/navinfo.h"
#include "tempdir.h"

namespace zerib::test {

// The authority's 2013 invoice data schema, copied into the test fixtures.
std::filesystem::path auditExportSchema();

// The buyer's data of an invoice as typed in the header panel.
struct InvoiceBuyer {
    std::string customer = "NI00001";
    std::string taxNumber = "11111111-2-41";
    std::string postcode = "1051";
    std::string settlement = "Budapest";
    std::string street = "Nádor";
    std::string streetText = {};
};

class NavinfoTest : public TdFixture {
  public:
    // Searches and writes into the file, expecting a file; it is validated and loaded. The
    // messages are the session's, to tell why a run stopped.
    static pugi::xml_document writtenExport(core::Td& td, taxreporting::NavinfoRequest request,
                                            const std::filesystem::path& file,
                                            const std::vector<std::string>& messages);

    // An invoice's figures read as an inspector reads them: each VAT row the sum of the items
    // at its rate, each item's gross its net and VAT, the totals the sum of the rows to the
    // whole forint the stored header was printed with. The disagreements, one per line.
    static std::string figureDisagreements(const pugi::xml_node& szamla);

    // The szamla element of an invoice number.
    static pugi::xml_node invoiceOf(const pugi::xml_document& doc, const std::string& number);

  protected:
    NavinfoTest();

    // The header of a document of the type dated on the day ("MM.DD") of the working year for
    // the buyer.
    EntryHeader headerFor(const std::string& type, const std::string& monthDay,
                          const InvoiceBuyer& buyer = {}, const std::string& payMode = "2") const;
    // A document of the type dated on the day ("MM.DD") of the working year for the buyer,
    // stored by the entry store; its document number.
    std::string store(const std::string& type, const std::string& monthDay,
                      const std::vector<EntryLine>& lines, const InvoiceBuyer& buyer = {},
                      const std::string& payMode = "2");
    // The invoice number of the active version of a stored document.
    std::string invoiceNumber(const std::string& type, const std::string& number);

    // The invoice numbers of the fixture year, each stored by the program's routines.
    struct Year {
        std::string twoRates;        // EBN at 27 % and 5 %, a fractional quantity, by card
        std::string foreign;         // EBN to a foreign buyer, then cancelled
        std::string storno;          // its storno
        std::string toPrivate;       // EBN to a private person without tax number, on delivery
        std::string correction;      // its correcting invoice
        std::string toRepresented;   // EBN to a buyer with a representative, then given back
        std::string customerReturn;  // VBN of it
        std::string late;            // EBN numbered 150 after the counter was set forward
        std::string receipt;         // EBY to a settlement the postcode table lacks
        std::string twoVersions;     // EBK stored in two versions
        std::string streetText;      // EBK to a buyer with the street in one text, exempt
        std::string may, june;       // EBK
    };
    // The fixture year, stored in the order of its dates; the storno, the correction and the
    // return are made on the day the test runs.
    void yearOfInvoices();

    // "yyyy." + monthDay in the working year.
    std::string day(const std::string& monthDay) const { return td.WorkingYear + "." + monthDay; }
    // The number the own site formats for the type letter and serial in the working year: the
    // mask asks for five digits, the document number's seven characters leave three.
    std::string numberOf(const std::string& typeLetter, int serial) const;
    // The last day an export of the year reaches: the year's end, or today when the documents
    // made today fall after it.
    std::string yearEnd() const;

    taxreporting::NavinfoRequest byDate(const std::string& from, const std::string& to) const;
    taxreporting::NavinfoRequest bySerial(std::vector<taxreporting::NavinfoSerialRow> rows) const;

    // Searches and writes into export.xml, expecting a file; it is validated, its invoices'
    // figures checked and it is loaded.
    pugi::xml_document exportOf(taxreporting::NavinfoRequest request);
    void validates(const std::filesystem::path& file, bool expected = true);
    std::vector<std::filesystem::path> filesInFolder() const;

    StoredDocuments docs{td};
    Year year;
    TempDir dir;
    std::filesystem::path file;
};

}  // namespace zerib::test
