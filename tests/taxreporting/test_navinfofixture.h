#pragma once
// The audit data export over a fresh demo database: the year 2024 at the central site (letter
// "K") with the mask "yytbn5", counters of three sequences, customers, articles and invoices of
// every invoice kind, and the written files validated by libxml2 against the authority's 2013
// schema before they are read back.

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "taxreporting/navinfo.h"
#include "tempdir.h"

namespace zerib::test {

// The authority's 2013 invoice data schema, copied into the test fixtures.
std::filesystem::path auditExportSchema();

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

    struct Line {
        std::string article;
        double quantity;
        double net;
        std::string rate;
        double vat;
        double discount = 0;
    };
    struct Invoice {
        std::string type;
        int serial;  // the number the invoice number is formatted from
        std::string date;
        std::vector<Line> lines;
        std::string customer = "NI00001";
        int version = 1;
        std::string active = "I";
        std::string storno = "N";
        std::string correcting = {};
        std::string base = {};
        std::string payment = "3";
        std::string taxNumber = "11111111-2-41";
        std::string postcode = "1051";
        std::string settlement = "Budapest";
        std::string street = "Nádor";
        std::string streetText = {};
    };
    // Stores the invoice with SORSZAM left empty; returns its invoice number.
    std::string insert(const Invoice& invoice);
    // The fixture year: every invoice kind, an invoice in two versions, buyers of every kind.
    void yearOfInvoices();

    // The number as the own site numbers the type in 2024: the mask asks for five digits, the
    // document number's seven characters leave three.
    static std::string numberOf(const std::string& typeLetter, int serial);

    taxreporting::NavinfoRequest byDate(const std::string& from, const std::string& to) const;
    taxreporting::NavinfoRequest bySerial(std::vector<taxreporting::NavinfoSerialRow> rows) const;

    // Searches and writes into export.xml, expecting a file; it is validated, its invoices'
    // figures checked and it is loaded.
    pugi::xml_document exportOf(taxreporting::NavinfoRequest request);
    void validates(const std::filesystem::path& file, bool expected = true);
    std::vector<std::filesystem::path> filesInFolder() const;

    TempDir dir;
    std::filesystem::path file;
};

}  // namespace zerib::test
