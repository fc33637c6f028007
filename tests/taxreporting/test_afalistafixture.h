#pragma once
// The VAT listing over a fresh demo database: customer-side invoice and return types and a
// supplier invoice type of our own, documents in a VAT month the demo data does not use, and
// the work table read back row by row.

#include <string>
#include <vector>

#include "datfixture.h"
#include "taxreporting/afalista.h"

namespace zerib::test {

class AfalistaTest : public TdFixture {
  public:
    static constexpr const char* kMonth = "2031.05";

    struct Line {
        std::string code;
        double net;  // the net unit price
        double rate;
        double quantity = 1;
    };
    struct Document {
        std::string type;
        std::string number;
        std::vector<Line> lines;
        double net = 0;
        double gross = 0;
        std::string storno = "N";
        std::string month = kMonth;
        std::string vatDate = "2031.05.10";
        int version = 1;
        std::string active = "I";
        std::string vatMark = "I";
        double advance = 0;
        std::string advanceType = {};
        std::string advanceNumbers = {};
        std::string site = {};
        std::string paymentMode = "2";
        std::string street = "Fő utca 1.";
        int decimals = 0;  // KEREKNETTO
    };
    struct Row {
        std::string type, number, code, customer;
        double net, vat, gross;
    };

  protected:
    AfalistaTest();

    void insert(const Document& doc);
    std::vector<Row> rows(const taxreporting::AfalistaWorkTable& work);

    taxreporting::AfalistaChoices choices(std::vector<std::string> types) const;
};

}  // namespace zerib::test
