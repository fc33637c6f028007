#pragma once

#include <functional>
#include <string>

#include <vector>

namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

// Rounds to the nearest whole number; an exact half goes to the even neighbour
// (1002.5 -> 1002, 1003.5 -> 1004), as the group re-pricing always has.
double NearestEven(double x);

// How a group's prices follow its new margins.
struct RepricingRules {
    double NewMargin = 0;               // ARRES, per cent
    double NewMargin2 = 0;              // ARRESK, per cent
    double NewPurchaseMultiplier = -1;  // BESZORZO; -1 where the group table has none
    bool Drovik = false;                // the purchase price comes from the list price
    bool FirmPriceMultiplier = false;   // prices carry the SZORZO and CCSZORZO multipliers
    bool KeepPromotional = true;        // rows with SZORZO <= 0.99 keep their sale prices
};

// The values of a price row the re-pricing reads.
struct RepricingSource {
    double BESZAR = 0, BESZLISTA = 0, ELADAR = 0, ELADARK = 0, SZORZO = 0, CCSZORZO = 0;
    double ERTEK = 0;  // VAT rate as a fraction
};

struct RepricedRow {
    double BESZAR = 0, ELADAR = 0, ELADARB = 0, ELADARK = 0, ELADARKB = 0;
    double SZORZO = 0, CCSZORZO = 0;
};

RepricedRow RepriceRow(const RepricingSource& row, const RepricingRules& rules);

// The price rows in force on the day (every row of the newest date not after it, :nap) of the
// group's articles (:kod), with the article's VAT code and its rate, by article; a row dated
// later is a change already planned and is left as it is.
std::vector<std::string> GroupPriceRowsStatement();
int GroupPriceRowCount(core::Td& td, const std::string& groupCode, const std::string& day);

struct RepricingRun {
    std::string GroupCode;
    std::string Day;        // "yyyy.mm.dd", as MIKORTOL holds it
    bool Overwrite = true;  // rows dated on the day are rewritten; off: left as they are
    RepricingRules Rules;
};

struct RepricingResult {
    int Read = 0;
    int Inserted = 0;
    int Updated = 0;
};

// Writes the group's new prices as one unit, from the rows in force on the day and at the VAT
// rate in force on it: a row dated before the day gets a copy dated on the day, a row dated on
// the day is rewritten in place; refused whole (std::runtime_error with the reason, nothing
// written) without the right to write prices (PriceWriteRefusal). Any failure rolls every
// written row back and propagates. progress is called before each row (done, total) and may throw to stop
// the run. The written rows go to the master-data target after the commit.
RepricingResult RepriceGroup(core::Td& td, const RepricingRun& run,
                             const std::function<void(int, int)>& progress = {});

}  // namespace zerib::masterdata
