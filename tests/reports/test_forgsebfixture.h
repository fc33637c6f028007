#pragma once
// The turnover speed on the stored quarter (storedhistory), worked by hand from
// storedhistory.cpp:
//   A001 in warehouse 1: opening 40; Gamma's receipt of 10 on 5 January; 5 sold to Alfa on
//     10 January and 4 on its euro invoice of 27 February; 2 back from Alfa on 10 March:
//     43 at the end, 9 sold;
//   A002 in warehouse 1: opening 10; Alfa's invoice of February stored in two versions, the
//     first of 1, the second of 2: 8 at the end, 2 sold;
//   A002 in warehouse 2: 4 received from Gamma on 28 March, none sold;
//   K001 in the shop's warehouse 3: opening 15; 2 sold in January, 3 in March, 1 short at the
//     count of 20 March (no customer's or supplier's document): 9 left.

#include <string>

#include "storedhistory.h"

namespace zerib::test {

class ForgsebFixture : public StoredHistoryTest {
  protected:
    // A document of one line of the article, stored through the entry store on the date.
    std::string move(const std::string& type, const std::string& monthDay, double quantity,
                     const std::string& article = "A001", const std::string& warehouse = "1",
                     double price = 3900) {
        StoredDocuments stored(td);
        return stored.store({.type = type,
                             .customer = type == "BBK" ? "S000001" : "V000001",
                             .date = day(monthDay)},
                            {{article, quantity, price, warehouse}});
    }
};

}  // namespace zerib::test
