#include "reports/bizorakt.h"

#include <utility>

namespace zerib::reports {

namespace {

FifoLayer startLayer(double quantity, double value) {
    return {0, quantity != 0 ? value / quantity : 0, quantity};
}

}  // namespace

double FifoUnitPrice(double inputPrice, double lineDiscount, double headerDiscount) {
    return inputPrice * (100 - lineDiscount) / 100 * (100 - headerDiscount) / 100;
}

void ApplyFifoMovement(std::vector<FifoLayer>& layers, const FifoMovement& m,
                       double& decreaseQuantity, double& decreaseValue) {
    if (layers.empty()) layers.push_back({});
    if (!m.Incoming) {
        decreaseQuantity += m.Quantity;
        decreaseValue += m.Quantity * m.UnitPrice;
        double left = m.Quantity;
        for (std::size_t i = 0; i < layers.size() && left != 0; ++i) {
            FifoLayer& l = layers[i];
            // The newest layer gives whatever is left, going below 0 when it has too little.
            if (l.Remaining >= left || i + 1 == layers.size()) {
                l.Remaining -= left;
                left = 0;
            } else {
                left -= l.Remaining;
                l.Remaining = 0;
            }
        }
        return;
    }
    double left = m.Quantity;
    FifoLayer& last = layers.back();
    // Goods taken before they arrived: the receipt first makes up for them.
    if (last.Remaining < 0) {
        const double shortfall = -last.Remaining;
        if (shortfall > left) {
            last.Remaining += left;
            left = 0;
        } else {
            left -= shortfall;
            last.Remaining = 0;
        }
    }
    const bool unused = last.Price == 0 && last.Received == 0 && last.Remaining == 0;
    if (last.Price == m.UnitPrice || unused) {
        last.Received += m.Quantity;
        last.Remaining += left;
        last.Price = m.UnitPrice;
    } else {
        layers.push_back({m.Quantity, m.UnitPrice, left});
    }
}

FifoResult ValueFifo(double yearOpeningQuantity, double yearOpeningValue,
                     const std::vector<FifoMovement>& movements, const std::string& dateFrom) {
    FifoResult r;
    std::vector<FifoLayer> layers{startLayer(yearOpeningQuantity, yearOpeningValue)};
    double ignoredQuantity = 0, ignoredValue = 0;
    std::size_t i = 0;
    for (; i < movements.size() && movements[i].Date < dateFrom; ++i)
        ApplyFifoMovement(layers, movements[i], ignoredQuantity, ignoredValue);
    for (const FifoLayer& l : layers) {
        r.OpeningQuantity += l.Remaining;
        r.OpeningValue += l.Remaining * l.Price;
    }
    layers = {startLayer(r.OpeningQuantity, r.OpeningValue)};
    for (; i < movements.size(); ++i)
        ApplyFifoMovement(layers, movements[i], r.DecreaseQuantity, r.DecreaseValue);
    for (const FifoLayer& l : layers) {
        r.IncreaseQuantity += l.Received;
        r.IncreaseValue += l.Received * l.Price;
        r.ClosingValue += l.Remaining * l.Price;
    }
    r.ClosingQuantity = r.OpeningQuantity + r.IncreaseQuantity - r.DecreaseQuantity;
    r.Layers = std::move(layers);
    return r;
}

}  // namespace zerib::reports
