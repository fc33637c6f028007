/*
 * Supplies cash desks, cash lines and voucher stornos to tests from stored rows and the finance
 * routines. A desk obtained here also narrows the search for the voucher to cancel. A missing
 * desk, document or voucher, or a refused storno, ends in std::runtime_error, so a returned value
 * can be used without a further check.
 */
#include "storedcash.h"

#include <stdexcept>

#include "finance/financeitems.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace zerib::test {

finance::CashDesk OfferedCashDesk(core::Td& td, const std::string& code) {
    for (const finance::CashDesk& desk : finance::OfferedCashDesks(td))
        if (desk.Kod == code) return desk;
    throw std::runtime_error("the cash desk " + code + " is not offered");
}

finance::CashEntry CashLineSettling(core::Td& td, const std::string& type,
                                    const std::string& number) {
    // The LEFT JOIN keeps a document whose customer code has no UGYFEL row. Versions come highest
    // first and one row is fetched: of versions 1 and 2, version 2 is read.
    db::Statement doc(td.db1,
                      "SELECT F.SZAMLASZAM, F.DEVIZANEM, F.UGYFELKOD, U.NEV FROM FORGFEJ F LEFT "
                      "JOIN UGYFEL U ON U.KOD = F.UGYFELKOD WHERE F.TIPUS = :tipus AND "
                      "F.BIZONYLAT = :bizonylat ORDER BY F.VERZIO DESC");
    doc.setParam("tipus", type);
    doc.setParam("bizonylat", number);
    doc.open();
    if (!doc.fetch()) throw std::runtime_error("no stored document " + type + " " + number);
    // A null column becomes an empty string, so a header without a customer still gives a line.
    const auto text = [&doc](int i) {
        return doc.value(i).isNull() ? std::string() : doc.value(i).asString();
    };
    finance::CashEntry e;
    e.Direction = finance::OffsettingKindFor(td, type, 1) == finance::kOffsetReceivable
                      ? finance::CashDirection::Receipt
                      : finance::CashDirection::Payment;
    e.Ftipus = type;
    e.Fbizonylat = number;
    e.Szamlaszam = text(0);
    e.DocCurrency = text(1);
    e.UgyfelKod = text(2);
    e.UgyfelNev = text(3);
    doc.close();
    return e;
}

std::string StornoCashVoucherOf(finance::TP& P, const finance::CashDesk& desk,
                                const std::string& kind, const std::string& voucher) {
    db::Query first(P.td().db1);
    first.SQL().Assign({finance::kq_egybizonylat});
    core::Td::OpenQueryParams(first, {"ptipus", "pbizonylat", "penztarkod"}, false,
                              {kind, voucher, desk.Kod});
    // This must come before ReadCashLine, which needs a current row to read.
    if (first.Eof()) throw std::runtime_error("no voucher " + kind + " " + voucher);
    const auto number = finance::StornoCashVoucher(P, desk, finance::ReadCashLine(first));
    if (!number) throw std::runtime_error("the storno of " + voucher + " refused");
    return *number;
}

}  // namespace zerib::test
