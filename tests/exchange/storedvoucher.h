#pragma once
// Cash vouchers paying stored invoices, stored through the cash voucher entry's routines as its
// form stores them: at the demo's forint desk "1", each line settling one invoice, a new voucher
// under the number its counter gives, a further line under the voucher's own number, and the
// cancelling of a whole voucher by its storno. The entry records a voucher on the day it is
// entered (BIZKELT today); the day of the payment (TELJKELT) is typed.

#include <gtest/gtest.h>

#include <string>

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/pdat.h"
#include "finance/ptfel.h"
#include "platform/db/statement.h"
#include "storedcash.h"

namespace zerib::test {

struct CashPayment {
    std::string invoice;  // the sales invoice (EBN) settled
    double value = 0;     // whole forints, as typed
    std::string date = "2026.03.05";
    bool payment = false;  // money out of the desk (PP-) instead of a receipt (PP+)
    std::string text = "Számla kiegyenlítése";
    std::string addressee{};
    std::string customer = "V000001";  // empty: a voucher without customer
    std::string voucher{};             // empty: a new voucher; else a further line of this one
};

// The line stored through the cash entry's store; the voucher's number.
inline std::string StoreCashPayment(finance::TP& P, const CashPayment& c) {
    core::Td& td = P.td();
    finance::CashEntry e = CashLineSettling(td, "EBN", c.invoice);
    e.Direction = c.payment ? finance::CashDirection::Payment : finance::CashDirection::Receipt;
    e.Pbizonylat = c.voucher;
    if (e.UgyfelKod != c.customer) {
        e.UgyfelKod = c.customer;
        e.UgyfelNev.clear();
        if (!c.customer.empty()) {
            db::Statement name(td.db1, "SELECT NEV FROM UGYFEL WHERE KOD = :kod");
            name.setParam("kod", c.customer);
            name.open();
            if (name.fetch()) e.UgyfelNev = name.value(0).asString();
        }
    }
    e.Teljkelt = c.date;
    e.Bizkelt = core::TodayText();
    e.Szoveg = c.text;
    e.Cimzett = c.addressee;
    e.Ertek = std::to_string(static_cast<long long>(c.value));
    const core::EditMode mode = c.voucher.empty() ? core::EditMode::Insert : core::EditMode::New;
    std::string refusal;
    const auto key =
        finance::StoreCashLine(P, OfferedCashDesk(td, "1"), e, mode, nullptr, &refusal);
    EXPECT_TRUE(key.has_value()) << refusal;
    return key ? key->Pbizonylat : std::string();
}

// The whole voucher cancelled by the cash entry's storno; the cancelling voucher's number.
inline std::string StornoCashPayment(finance::TP& P, const std::string& type,
                                     const std::string& voucher) {
    return StornoCashVoucherOf(P, OfferedCashDesk(P.td(), "1"), type, voucher);
}

}  // namespace zerib::test
