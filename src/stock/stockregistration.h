#pragma once

// Puts the stock subsystem's repairs behind the stock interface the core declares, so that the
// document store, the storno, the article form and the year-end closing reach them.
namespace zerib::stock {

void RegisterStockServices();

}  // namespace zerib::stock
