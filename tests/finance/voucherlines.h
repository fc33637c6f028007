#pragma once
// Cash vouchers stored through the cash entry of a desk as the user of the central site "ADM"
// records them in 2026: the first line opens the voucher, each further one joins it, every line
// paying a document the entry store stored first (an invoice of the demo partner for a receipt,
// a supplier invoice for a payment; in euro on the euro desk "E"). The lines' texts are
// "Tétel 1", "Tétel 2"..., the payee "Minta Kft.", the fulfilment day typed 2026.03.10.

#include <string>
#include <vector>

#include "core/dat.h"
#include "documents/biztip.h"
#include "finance/pdat.h"
#include "finance/ptfel.h"
#include "financefixture.h"
#include "platform/text/floatformat.h"
#include "storedcash.h"
#include "storedhistory.h"

namespace zerib::test {

struct VoucherSpec {
    std::string ptipus = "PP+";
    std::string penztarkod = "1";  // "E": the euro desk
    int lines = 1;
    double ertek = 100;  // each line's amount in the desk's currency
    bool cancelled = false;  // then cancelled by the cash storno
};

struct StoredVoucher {
    std::string number;
    std::vector<std::string> documents;  // the paid documents' numbers, line by line
    std::string storno;                  // the cancelling voucher's number
};

inline StoredVoucher addVoucher(core::Td& td, const VoucherSpec& v) {
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.LoginUserCode = "ADM";
    const bool euro = v.penztarkod == "E";
    const bool receipt = v.ptipus == "PP+";
    // The desks are master data: the forint desk holds enough for every payment, the euro desk
    // is the company's second one.
    SetCashDesk(td, "1", "2026.01.01", 1000000);
    SetCashDesk(td, "E", "2026.01.01", 10000, "EUR");
    finance::TP P{td};
    EntryStore entry(td);
    const finance::CashDesk desk = OfferedCashDesk(td, v.penztarkod);
    const std::string type = receipt ? (euro ? "EBD" : "EBN") : (euro ? "BBD" : "BBK");
    const double rate = euro ? 400 : 1;
    StoredVoucher stored;
    for (int i = 1; i <= v.lines; ++i) {
        entry.begin(type);
        entry.set("DEVIZANEM", documents::DefaultCurrency(entry.doc.type, false));
        if (euro) entry.set("ARFOLYAM", "400");
        if (!receipt) entry.set("SZAMLASZAM", "SZ-" + std::to_string(i));
        entry.line(receipt ? "A001" : "B001", 1, v.ertek, rate);
        const std::string document = entry.store(rate).key.bizonylat;
        stored.documents.push_back(document);

        finance::CashEntry e = CashLineSettling(td, type, document);
        e.Pbizonylat = stored.number;
        e.Teljkelt = "2026.03.10";
        e.Szoveg = "Tétel " + std::to_string(i);
        e.Cimzett = "Minta Kft.";
        e.Ertek = text::formatFloat("0.##", v.ertek);
        const auto line = finance::StoreCashLine(
            P, desk, e, i == 1 ? core::EditMode::Insert : core::EditMode::New, nullptr);
        EXPECT_TRUE(line) << "line " << i;
        if (line) stored.number = line->Pbizonylat;
    }
    if (v.cancelled) stored.storno = StornoCashVoucherOf(P, desk, v.ptipus, stored.number);
    return stored;
}

}  // namespace zerib::test
