#pragma once

#include <string>

#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// What the two book-stock layouts share: the page header, the column header, the two-line row
// of figures and the figures themselves with the margins computed from them.
namespace zerib::stock {

// The texts the form hands to a layout before each run.
struct BookListTexts {
    std::string title;   // the form's caption
    std::string period;  // "Időszak: ..."
    std::string filter;  // the caption of the chosen filters
    std::string user;    // shown after "Készítette:"
};

// The book figures of one row, or the sum of several.
// A row's values are in whole forints as it prints them (its margins worked from those), so
// the group and list totals add up the printed figures.
struct BookFigures {
    double openQty = 0, openValue = 0, buyQty = 0, buyValue = 0, sellQty = 0, sellValue = 0;
    double cost = 0, oversold = 0, average = 0, otherQty = 0, otherValue = 0, closeQty = 0,
           closeValue = 0;
    // Margins are counted for stock-kept articles only.
    double margin = 0, expectedCost = 0, oversoldValue = 0;
    // opening + purchases - cost of sales + other - closing of the book's own values, before
    // they are rounded to print: 0 when the book stock agrees.
    double bookCheck = 0;

    void add(const BookFigures& row);
    double expectedMargin() const { return margin - oversoldValue; }
    double check() const { return bookCheck; }
};
BookFigures FiguresOfRow(const report::DataSource& rows);

// part / base × 100 as "####.##" and "%"; "---" when the base is 0.
std::string PercentText(double part, double base);

class BookListFrame {
  public:
    // withYear: the working year in the page header; withMonth: the "Hónap" column.
    BookListFrame(report::Report& report, core::Td& td, bool withYear, bool withMonth);

    // Before each run: the texts, the company, the logo.
    void fill(const BookListTexts& texts);
    // Two lines of figures into a band made by addFigureLabels (prefix names its labels).
    void addFigureLabels(report::Band& band, const std::string& prefix) const;
    void showFigures(report::Band& band, const std::string& prefix, const BookFigures& f,
                     bool withMargins) const;

    bool withMonth() const { return withMonth_; }
    // The x of a column: 0 code, 1 name, 2 unit, 3.. the eight figure columns; -1 the month.
    double x(int column) const;
    double width(int column) const;

  private:
    report::Report& report_;
    core::Td& td_;
    bool withYear_, withMonth_;
};

}  // namespace zerib::stock
