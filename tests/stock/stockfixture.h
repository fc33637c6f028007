#pragma once
// A main data module on a fresh demo database for the stock repairs and lists: the working year
// settled, the stock rows set and read back. The documents the tests need are stored through
// the program's routines (storedentry.h, storedhistory.h).

#include <map>
#include <optional>
#include <string>

#include "datfixture.h"

namespace zerib::test {

using StockRow = std::map<std::string, double>;

class StockTest : public TdFixture {
  protected:
    StockTest();

    // The working year's date of "mm.dd".
    std::string day(const std::string& monthDay) const { return td.WorkingYear + "." + monthDay; }
    // Replaces the article's row in the warehouse with one holding only opening figures (the
    // closing ones equal to them) and the average; RAKTARON is the opening quantity.
    void setOpening(const std::string& article, const std::string& warehouse, double qty,
                    double value, double average);
    // Every numeric column of the row; nullopt when there is none.
    std::optional<StockRow> row(const std::string& article, const std::string& warehouse);
    double lineAverage(const std::string& type, const std::string& number, int lineNo);
};

}  // namespace zerib::test
