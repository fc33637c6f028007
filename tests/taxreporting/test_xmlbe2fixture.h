#pragma once
// The VAT return's data file over a fresh demo database: the working year's ANYK_DEF and
// SZ_ADOASZLA, a company whose name holds "&", invoices (EBN), delivery notes (EBS) and
// supplier invoices (BBK) stored by the entry store in the working year, and the written files
// read back sheet by sheet after libxml2 validated them against the form-filling program's
// schema.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datfixture.h"
#include "storedhistory.h"
#include "taxreporting/xmlbe2.h"
#include "tempdir.h"

namespace zerib::test {

// The schema of the form-filling program's data files, copied into the test fixtures.
std::filesystem::path formImportSchema();

// One sheet of a written file: its information lines by element name and its fields by
// identifier.
struct ReturnSheet {
    std::map<std::string, std::string> info;
    std::map<std::string, std::string> fields;
    std::vector<std::string> order;  // the identifiers in file order
};

class Xmlbe2Test : public TdFixture {
  protected:
    Xmlbe2Test();

    static constexpr const char* kCompanyName = "Minta & Társa Kft.";

    struct Line {
        std::string code;  // the VAT code: 27, 18 at their rates, AM exempt
        double net;
    };
    struct Document {
        std::string type;   // "EBN" invoice, "BBK" supplier invoice, "EBS" delivery note
        std::string month;  // "MM" of the working year: the VAT month
        std::vector<Line> lines;
        std::string partnerTax = {};     // a supplier's tax number typed in the header
        std::string partnerName = {};    // and its name
        std::string invoiceNumber = {};  // the supplier's invoice number
        std::string day = "15";          // the day of the month
    };
    // Stored by the entry store; its number.
    std::string store(const Document& doc);
    // The year's documents the tables of amounts read.
    void yearOfDocuments();
    // The working year's form: "yy65A" and the like.
    std::string formCode(const char* suffix) const;
    // "yyyy" + monthDay of the working year without dots, as the file writes a date.
    std::string fileDate(const std::string& monthDay) const;
    // "yyyy." + monthDay of the working year.
    std::string day(const std::string& monthDay) const;
    // One identifier of ANYK_DEF in the working year; the fixture gives each field
    // "page:name", on the partner pages "XXXX:name".
    void defineField(const std::string& form, const std::string& page, const std::string& name,
                     const std::string& eazon);

    taxreporting::ReturnRequest request(const std::string& from, const std::string& to) const;
    // Runs the writer, expecting a file; the file is validated and read back.
    std::vector<ReturnSheet> write(const taxreporting::ReturnRequest& request);
    std::vector<ReturnSheet> readBack(const std::filesystem::path& file);
    // The file's text in UTF-8.
    static std::string fileText(const std::filesystem::path& file);
    std::vector<std::filesystem::path> filesInFolder() const;

    TempDir dir;
    std::string folder;
    StoredDocuments docs{td};
    std::string gammaInvoice;  // the January supplier invoice of Gamma Bt.
};

}  // namespace zerib::test
