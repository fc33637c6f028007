#pragma once
// Trade-card requests and the Intrastat list over a fresh demo database: a company whose name
// holds "&", customers and suppliers of three member states, articles with and without weights
// and tariff numbers, and a short tariff list; the documents are delivery notes (EBS), import
// invoices and their returns (BIK, SIK) and domestic supplier invoices (BBK) stored by the
// entry store in the working year. Every stored request is validated by libxml2 against the
// authority's schema copied into fixtures/ekaer-1.0.

#include <QDateTime>

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
#include "storedhistory.h"
#include "taxreporting/ekaer.h"
#include "tempdir.h"

namespace zerib::test {

std::filesystem::path ekaerSchema();

// The XML file validated against the trade-card schema; a schema that cannot be loaded fails.
void expectValidRequest(const std::filesystem::path& file);

// A moment of Budapest's local time.
QDateTime budapest(int year, int month, int day, int hour, int minute, int second);

class EkaerTest : public TdFixture {
  protected:
    EkaerTest();

    static constexpr const char* kCompanyName = "Minta & Társa Kft.";
    static constexpr const char* kKey = "titkoskulcs1";

  public:
    struct Line {
        std::string article;
        double quantity;
        double price = 1000;  // in the document's currency
        std::string warehouse = "1";
        double discount = 0;  // percent
    };
    // A document as typed in the entry form: the header's customer name and address typed over
    // the customer's own, so that what the request takes from the header shows.
    struct Document {
        std::string type;
        std::string customer;
        std::vector<Line> lines;
        std::string date = "02.10";  // "MM.DD" in the working year
        std::string currency = "HUF";
        double rate = 1;
        std::string site = "01";
    };

  protected:
    // Stored by the entry store; its number.
    std::string storeDocument(const Document& doc);
    // The stored document's next version typed anew with the lines of doc.
    std::string storeVersion(const Document& doc, const std::string& number, int version);
    // The document left in entry at another desk: its header and lines written under the
    // entry's temporary number as the entry form writes them, never stored.
    void writeDraft(EntryStore& draft, const Document& doc);
    // "yyyy." + monthDay in the working year.
    std::string day(const std::string& monthDay) const { return td.WorkingYear + "." + monthDay; }

    // What the form would hand over for the documents: valid credentials and plates.
    taxreporting::EkaerInput input(const std::vector<std::string>& numbers) const;
    // The prepared request stored into the test folder and validated there.
    std::filesystem::path store(const taxreporting::EkaerPreparation& prepared,
                                const std::string& name = "EKAER.XML");
    static std::string fileText(const std::filesystem::path& file);

    TempDir dir;
    StoredDocuments docs{td};
};

}  // namespace zerib::test
