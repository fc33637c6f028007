#pragma once
// The stored quarter under the period-split itemised sales tests (worked by hand in
// test_periodsalesfixture.h), with the tests' own sales stored beside it.

#include <string>
#include <vector>

#include "storedhistory.h"
#include "test_periodsalesfixture.h"

namespace zerib::test {

class IocertDocuments : public PeriodSalesDocuments {
  protected:
    // One piece of each article sold to Alfa at 10 on the day given ("mm.dd"), stored by the
    // entry store.
    void sellOneEach(const std::vector<std::string>& articles, const std::string& monthDay) {
        StoredDocuments stored(td);
        for (const std::string& article : articles)
            stored.store({.date = day(monthDay)}, {{article, 1, 10}});
    }
    // Two sales of A001 to Alfa at the end of 2012, a leap year beginning on a Sunday, stored
    // by a session of that year: 2 at 10 on 30 December, in week 53, and 1 at 100 on
    // 31 December, in week 54.
    void week54Sales() {
        StoreEarlierSale(td, {"", "2012.12.31", "V000001", "A001", 1, 100});
        StoreEarlierSale(td, {"", "2012.12.30", "V000001", "A001", 2, 10});
    }
};

}  // namespace zerib::test
