#pragma once
// Trade-card requests and the Intrastat list over a fresh demo database: a company whose name
// holds "&", a delivery-note type and the supplier-side types of the Intrastat list, customers
// and suppliers of three member states, articles with and without weights and tariff numbers,
// and a short tariff list. Every stored request is validated by libxml2 against the
// authority's schema copied into fixtures/ekaer-1.0.

#include <QDateTime>

#include <filesystem>
#include <string>
#include <vector>

#include "datfixture.h"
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

    struct Line {
        std::string article;
        double quantity;
        double price = 1000;
        std::string warehouse = "1";
        double discount = 0;
    };
    struct Document {
        std::string type;
        std::string number;
        std::string customer;
        std::vector<Line> lines;
        int version = 1;
        std::string active = "I";
        double net = 0;
        std::string date = "2024.02.10";
        std::string currency = "HUF";
        double rate = 1;
        std::string site = "01";
    };
    void insert(const Document& doc);

    // What the form would hand over for the documents: valid credentials and plates.
    taxreporting::EkaerInput input(const std::vector<std::string>& numbers) const;
    // The prepared request stored into the test folder and validated there.
    std::filesystem::path store(const taxreporting::EkaerPreparation& prepared,
                                const std::string& name = "EKAER.XML");
    static std::string fileText(const std::filesystem::path& file);

    TempDir dir;
};

}  // namespace zerib::test
