#pragma once

#include <string>

#include "financefixture.h"
#include "platform/db/statement.h"

namespace zerib::test {

// A cash voucher written as the cash entry leaves it: the given number of lines of one kind,
// number and desk, each with its text, payee and the recording user.
struct VoucherSpec {
    std::string ptipus = "PP+";
    std::string pbizonylat = "2600001";
    std::string penztarkod = "1";
    std::string devizanem = "HUF";
    std::string stornojel = "N";
    int lines = 1;
    double ertek = 100;              // each line's amount
    std::string fprefix = "26B000";  // the settled documents' numbers, followed by the line's
};

inline void addVoucher(core::Td& td, const VoucherSpec& v) {
    for (int i = 1; i <= v.lines; ++i) {
        db::Statement s(td.db1,
                        "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                        "PENZTARKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, PERTEK, SCONTO, "
                        "STORNOJEL, PZAR, ATAD, EV, SZOVEG, CIMZETT, JUZER) VALUES (:ptipus, "
                        ":pbizonylat, 'EBN', :fbizonylat, :szemetke, :penztarkod, '2026.03.10', "
                        "'2026.03.10', :devizanem, :ertek, :ertek, 0, :stornojel, 0, 0, '2026', "
                        ":szoveg, 'Minta Kft.', 'ADM')");
        s.setParam("ptipus", v.ptipus);
        s.setParam("pbizonylat", v.pbizonylat);
        s.setParam("fbizonylat", v.fprefix + std::to_string(i));
        s.setParam("szemetke", i);
        s.setParam("penztarkod", v.penztarkod);
        s.setParam("devizanem", v.devizanem);
        s.setParam("ertek", v.ertek);
        s.setParam("stornojel", v.stornojel);
        s.setParam("szoveg", "Tétel " + std::to_string(i));
        s.execute();
    }
}

}  // namespace zerib::test
