#pragma once
// The consignment warehouse settlement list values a warehouse first in, first out: the
// goods received sit in layers (oldest first, each with its unit price), a decrease takes the
// oldest layers first at the line's own price, and what remains in the layers is the stock's
// value. Every value is in forints, whatever the currency of a document. The valuation itself is a plain function over the movements of one article.

#include <functional>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "reports/reportrun.h"

namespace zerib::core {
class Td;
}  // namespace zerib::core

namespace zerib::reports {

// One layer of received goods: the quantity received into it, its unit price and what is
// left of it. The last layer of a list is the newest; its remaining may go below 0 when more
// was taken than there was.
struct FifoLayer {
    double Received = 0;
    double Price = 0;
    double Remaining = 0;
    bool operator==(const FifoLayer&) const = default;
};

// One stock line of the article, in date order.
struct FifoMovement {
    std::string Date;       // the performance date, "yyyy.mm.dd"
    bool Incoming = false;  // the document's stock direction is 1 or more
    double Quantity = 0;
    double UnitPrice = 0;  // the line's forint net unit price, after its discounts
};

// Applies one line to the layers.
void ApplyFifoMovement(std::vector<FifoLayer>& layers, const FifoMovement& m,
                       double& decreaseQuantity, double& decreaseValue);

// The valuation of one article over a period.
struct FifoResult {
    double OpeningQuantity = 0, OpeningValue = 0;
    double IncreaseQuantity = 0, IncreaseValue = 0;
    double DecreaseQuantity = 0, DecreaseValue = 0;
    double ClosingQuantity = 0, ClosingValue = 0;
    std::vector<FifoLayer> Layers;  // as the period left them
};

// From the year's opening (quantity and value) and the movements since 1 January to the
// period's end: the lines before dateFrom collapse into one opening layer at their average
// price, then the period's lines are applied.
FifoResult ValueFifo(double yearOpeningQuantity, double yearOpeningValue,
                     const std::vector<FifoMovement>& movements, const std::string& dateFrom);

// The list's filters: the consignment warehouse and the period ("yyyy.mm.dd").
struct BizoraktFilter {
    std::string Warehouse;
    std::string DateFrom, DateTo;
};

inline constexpr const char* kBizoraktTitle = "Bizományosi elszámoltató lista";

// The period the form offers: the whole of the month before today's.
BizoraktFilter BizoraktDefaultPeriod(const std::string& today);

// Whether both dates are dates; the first bad one shows the date message.
bool BizoraktDatesValid(const BizoraktFilter& filter);

// The list is valued again only when the warehouse or a date changed.
ReportRunValues BizoraktRunValues(const BizoraktFilter& filter);

// The work table: a row per stock row of the warehouse.
std::vector<core::WorkTableColumn> BizoraktColumns(core::Td& td);
// Keyed by the article, which the valuation updates a row by.
core::WorkTableOptions BizoraktTableOptions();

// Fills the prepared work table with the warehouse's stock rows and values every article over
// the movements of the working year up to the period's end. progress runs once an article with
// its code. Returns the number of articles.
int ComputeBizorakt(core::Td& td, core::ReportWorkTable& table, const BizoraktFilter& filter,
                    const std::function<void(const std::string& article)>& progress = {});

// The result statement over the work table.
std::vector<std::string> BizoraktResultLines(const std::string& table);

}  // namespace zerib::reports
