#pragma once
// The VAT listing over a fresh demo database: customer-side invoice and return types and a
// supplier invoice type of our own for the type list, and the work table read back row by row.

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
    // An invoice without a VAT month, as data written before the stores gave one; see insert.
    struct Document {
        std::string type;
        std::string number;
        std::vector<Line> lines;
        double net = 0;
        double gross = 0;
    };
    struct Row {
        std::string type, number, code, customer;
        double net, vat, gross;
    };

  protected:
    AfalistaTest();

    // Every store gives a VAT document its VAT month; an invoice without one comes only from data
    // written before the stores did, so no routine makes it and it is written here by hand.
    void insert(const Document& doc);
    std::vector<Row> rows(const taxreporting::AfalistaWorkTable& work);

    taxreporting::AfalistaChoices choices(std::vector<std::string> types) const;
};

}  // namespace zerib::test
