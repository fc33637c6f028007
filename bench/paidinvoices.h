#pragma once

// Forint customer invoices ("EBN") with cash receipts ("PP+") against them: the seeding the
// finance-letter and account-statement benches share. Each bench says how many invoices, whose
// they are, what they are worth and how they are paid.

#include <cstdio>
#include <functional>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/statement.h"

namespace zerib::bench {

// "B000042": a seeded number or code.
inline std::string Numbered(char prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%06d", prefix, i);
    return text;
}

struct PaidInvoices {
    int count = 0;
    std::function<std::string(int)> customer;      // UGYFELKOD of invoice i (1-based)
    std::function<std::string(int)> customerName;  // UGYFELNEV of invoice i
    std::function<double(int)> gross;              // BRUTTO and BRUTTOERT of invoice i
    int receiptsEach = 1;
    std::function<double(int)> receipt;  // the value of each receipt of invoice i
    bool paidOnDueDate = false;          // receipts dated on the due date, else on the invoice's
    std::string mark = "E";              // SZAMLAJEL
};

// Invoice i is "B" + i, dated 2026.(1 + i % 6).(1 + i % 28), due a month later; its receipts
// are numbered "P" + (receiptsEach * i - k). One transaction.
inline void SeedPaidInvoices(db::Connection& c, const PaidInvoices& p) {
    db::Transaction tx(c);
    db::Statement header(
        c,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, SZAMLASZAM, "
        "BIZKELT, TELJKELT, SZAMLAKELT, FIZHATIDO, FIZMOD, DEVIZANEM, BRUTTO, BRUTTOERT, "
        "ARFOLYAM, ELOLEG, SCONTO, UGYFELKOD, UGYFELNEV, SZAMLAJEL) VALUES ('EBN', :bizonylat, "
        "1, 'I', 'N', '2026', :bizonylat, :kelt, :kelt, :kelt, :hatido, '2', 'HUF', :brutto, "
        ":brutto, 1, 0, 0, :ugyfelkod, :ugyfelnev, :szamlajel)");
    db::Statement item(c,
                       "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                       "SZAMLASZAM, BANKKOD, PENZTARKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, "
                       "PERTEK, SCONTO, STORNOJEL, PZAR, ATAD, EV) VALUES ('PP+', :pbizonylat, "
                       "'EBN', :bizonylat, 1, :bizonylat, '', '1', :kelt, :kelt, 'HUF', :ertek, "
                       ":ertek, 0, 'N', 0, 0, '2026')");
    for (int i = 1; i <= p.count; ++i) {
        char date[16], due[16];
        std::snprintf(date, sizeof date, "2026.%02d.%02d", 1 + i % 6, 1 + i % 28);
        std::snprintf(due, sizeof due, "2026.%02d.%02d", 2 + i % 6, 1 + i % 28);
        const std::string number = Numbered('B', i);
        header.setParam("bizonylat", number);
        header.setParam("kelt", std::string(date));
        header.setParam("hatido", std::string(due));
        header.setParam("brutto", p.gross(i));
        header.setParam("ugyfelkod", p.customer(i));
        header.setParam("ugyfelnev", p.customerName(i));
        header.setParam("szamlajel", p.mark);
        header.execute();
        for (int k = 0; k < p.receiptsEach; ++k) {
            item.setParam("pbizonylat", Numbered('P', p.receiptsEach * i - k));
            item.setParam("bizonylat", number);
            item.setParam("kelt", std::string(p.paidOnDueDate ? due : date));
            item.setParam("ertek", p.receipt(i));
            item.execute();
        }
    }
    tx.commit();
}

}  // namespace zerib::bench
