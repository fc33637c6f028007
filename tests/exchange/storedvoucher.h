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
#include "finance/cashdesks.h"
#include "finance/pdat.h"
#include "finance/ptfel.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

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

// The desk "1" as the entry offers it.
inline finance::CashDesk DemoCashDesk(core::Td& td) {
    for (const finance::CashDesk& desk : finance::OfferedCashDesks(td))
        if (desk.Kod == "1") return desk;
    ADD_FAILURE() << "the demo's desk 1 is not offered";
    return {};
}

// The column V of a statement's first row as text (empty without a row).
inline std::string StoredText(core::Td& td, const std::string& sql, const std::string& value) {
    db::Query q(td.db1);
    q.SQL().Assign({sql});
    q.ParamByName("v").SetAsString(value);
    q.Open();
    return q.Eof() ? std::string() : text::trim(q.FieldByName("V").AsString());
}

// The line stored through the cash entry's store; the voucher's number.
inline std::string StoreCashPayment(finance::TP& P, const CashPayment& c) {
    core::Td& td = P.td();
    finance::CashEntry e;
    e.Direction = c.payment ? finance::CashDirection::Payment : finance::CashDirection::Receipt;
    e.Pbizonylat = c.voucher;
    e.Ftipus = "EBN";
    e.Fbizonylat = c.invoice;
    e.Szamlaszam = StoredText(td,
                              "SELECT SZAMLASZAM AS V FROM FORGFEJ WHERE TIPUS = 'EBN' AND AKTIV = "
                              "'I' AND BIZONYLAT = :v",
                              c.invoice);
    e.UgyfelKod = c.customer;
    if (!c.customer.empty())
        e.UgyfelNev = StoredText(td, "SELECT NEV AS V FROM UGYFEL WHERE KOD = :v", c.customer);
    e.Teljkelt = c.date;
    e.Bizkelt = core::TodayText();
    e.Szoveg = c.text;
    e.Cimzett = c.addressee;
    e.Ertek = std::to_string(static_cast<long long>(c.value));
    const core::EditMode mode = c.voucher.empty() ? core::EditMode::Insert : core::EditMode::New;
    std::string refusal;
    const auto key = finance::StoreCashLine(P, DemoCashDesk(td), e, mode, nullptr, &refusal);
    EXPECT_TRUE(key.has_value()) << refusal;
    return key ? key->Pbizonylat : std::string();
}

// The whole voucher cancelled by the cash entry's storno; the cancelling voucher's number.
inline std::string StornoCashPayment(finance::TP& P, const std::string& type,
                                     const std::string& voucher) {
    db::Query q(P.td().db1);
    q.SQL().Assign({"SELECT * FROM PENZUGY WHERE PTIPUS = :t AND PBIZONYLAT = :n"});
    q.ParamByName("t").SetAsString(type);
    q.ParamByName("n").SetAsString(voucher);
    q.Open();
    EXPECT_FALSE(q.Eof()) << type << " " << voucher;
    if (q.Eof()) return {};
    const auto number =
        finance::StornoCashVoucher(P, DemoCashDesk(P.td()), finance::ReadCashLine(q));
    EXPECT_TRUE(number.has_value());
    return number.value_or(std::string());
}

}  // namespace zerib::test
