#pragma once
// The cash book's vouchers, each stored by the cash entry on a document the entry store stored
// for it: on the demo's forint desk "1" a receipt before March, then in March a receipt, a
// payment and a euro invoice paid in forints (50 euros are 20 000 forints); on the second forint
// desk "2" a receipt in March; on the euro desk "E" a forint invoice paid in euros.

#include <vector>

#include "financefixture.h"

namespace zerib::test {

inline std::vector<FinanceFixture::NewDocumentPaid> CashBookVouchers() {
    return {
        {.amount = 5000, .date = "2026.02.20"},
        {.amount = 30000, .date = "2026.03.02"},
        {.kind = "PP-", .amount = 12000, .date = "2026.03.10"},
        {.kind = "PP-", .amount = 50, .date = "2026.03.12", .currency = "EUR", .deskAmount = 20000},
        {.amount = 8000, .date = "2026.03.05", .desk = "2"},
        {.amount = 40000, .date = "2026.03.06", .desk = "E", .currency = "HUF", .deskAmount = 100},
    };
}

}  // namespace zerib::test
