#pragma once
// The sales year the period-split itemised sales tests share, worked by hand in them.

#include "test_periodsalesfixture.h"

namespace zerib::test {

class IocertDocuments : public HandSalesLines {
  protected:
    // A sale (or with stock +1 a return) to Alfa.
    void sale(const char* type, const char* date, const char* article, double quantity, double net,
              double cost, int stock = -1) {
        line({type, date, "V000001", "Alfa Építő Kft.", article, quantity, net, cost, stock});
    }

    // 2024 up to March: A001 sold in January, partly returned in February (the last non-zero
    // cost is the return's 60) and sold again in March at cost 0; K001 to Béta at a cost of
    // three decimals and a price of one; B002 by the litre, never with a cost; B001 after the
    // end date; lines of 2023, of a purchase type, of an inactive and of a cancelled document.
    void yearLines() {
        sale("EBN", "2024.01.15", "A001", 2, 100, 55);
        sale("VBN", "2024.02.10", "A001", 1, 100, 60, +1);
        sale("EBN", "2024.03.04", "A001", 1, 100, 0);
        line({"EBK", "2024.03.31", "V000002", "Béta Barkács Bt.", "K001", 3, 10.3, 123.456});
        sale("EBN", "2024.02.01", "B002", 2.4, 5, 0);
        sale("EBN", "2024.04.02", "B001", 1, 50, 30);
        sale("EBN", "2023.12.31", "A001", 7, 100, 60);
        sale("BBS", "2024.01.20", "A001", 5, 40, 40, +1);
        line({"EBN", "2024.01.20", "V000001", "Alfa Építő Kft.", "A001", 9, 100, 60, -1, "N"});
        line({"EBN", "2024.01.21", "V000001", "Alfa Építő Kft.", "A001", 9, 100, 60, -1, "I", "I"});
    }
};

}  // namespace zerib::test
