#pragma once
// A main data module on a fresh demo database with document types of known stock flags, for
// the stock repairs. Each type moves the quantity on hand (RKESZLET) as its book direction
// (KKESZLET), so the triggers and the book stock see the same movements:
//   XS- sale (customer, out)     XB+ purchase (supplier, in)
//   XR- / XR+ a transfer pair (other movements, the receiving side made with the sending one)
//   XV  a customer order, not booked: counts in V_RENDELT
//   XF  a reservation, not booked: counts in FOGLALVA

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datfixture.h"

namespace zerib::test {

struct StockLine {
    std::string article = "A001";
    std::string warehouse = "1";
    double quantity = 0;
    double netPrice = 0;
    double cost = 0;  // ATLAGAR as stored before any posting
};

struct StockDoc {
    std::string type;
    std::string number;
    std::string date;  // TELJKELT and BIZKELT; "mm.dd" is completed with the working year
    std::vector<StockLine> lines;
    std::string time = "08:00:00";
    std::string stornojel = "N";
    std::string year{};  // EV; the working year when empty
    int version = 1;
    std::string base{};       // ALAPBIZSZ: the document a return names
    std::string warehouse{};  // the header's RAKTAR: a transfer's receiving warehouse
};

using StockRow = std::map<std::string, double>;

class StockTest : public TdFixture {
  protected:
    StockTest();

    // The working year's date of "mm.dd".
    std::string day(const std::string& monthDay) const { return td.WorkingYear + "." + monthDay; }
    void store(const StockDoc& doc);
    // Replaces the article's row in the warehouse with one holding only opening figures (the
    // closing ones equal to them) and the average; RAKTARON is the opening quantity.
    void setOpening(const std::string& article, const std::string& warehouse, double qty,
                    double value, double average);
    // Every numeric column of the row; nullopt when there is none.
    std::optional<StockRow> row(const std::string& article, const std::string& warehouse);
    double lineAverage(const std::string& type, const std::string& number, int lineNo);
};

}  // namespace zerib::test
