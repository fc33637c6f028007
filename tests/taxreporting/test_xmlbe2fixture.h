#pragma once
// The VAT return's data file over a fresh demo database: a year's ANYK_DEF and SZ_ADOASZLA,
// a company whose name holds "&", documents of a sales and a supplier type, and the written
// files read back sheet by sheet after libxml2 validated them against the form-filling
// program's schema.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datfixture.h"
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
        std::string code;
        double net;
        double rate;
    };
    struct Document {
        std::string type;  // "XVS" sales, "XSZ" supplier invoice, "XNA" sales without VAT
        std::string number;
        std::string month;  // AFAHONAP
        std::vector<Line> lines;
        std::string partnerTax = {};
        std::string partnerName = {};
        std::string invoiceNumber = {};
        std::string date = {};
        int version = 1;
        std::string active = "I";
    };
    void insert(const Document& doc);
    // The year 2024's documents the tables of amounts read.
    void yearOfDocuments();
    // One identifier of ANYK_DEF; the fixture gives each field "page:name", on the partner
    // pages "XXXX:name".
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
};

}  // namespace zerib::test
