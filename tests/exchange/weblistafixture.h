#pragma once
// The demo articles arranged for the web shop's lists: a second-level group and pictures on
// A001, a newer and a future list price on A002, no list price on B001, B002 inactive; K001
// (no NEV2, 5 % VAT) and S001 (no NEV2) as the demo has them.

#include <filesystem>
#include <string>

#include "core/altproc.h"
#include "datfixture.h"
#include "tempdir.h"

namespace zerib::test {

class WebListFixture : public TdFixture {
  protected:
    WebListFixture() {
        td.LoginUserCode = "ADM";
        const std::string nextYear =
            std::to_string(std::stoi(core::TodayText().substr(0, 4)) + 1) + ".01.01";
        for (const std::string& sql : {
                 std::string("INSERT INTO SZ_ACSOP2 (KOD, NEV) VALUES ('KIS', 'Kéziszerszám')"),
                 std::string("UPDATE ARU SET CSOPORT2 = 'KIS', KEPNEV = 'Csavar_NAGY.JPG', "
                             "KISKEPNEV = 'Csavar_kicsi.jpg', LEIRASNEV = 'Hat darab, műanyag "
                             "nyéllel', CS_EGYSEG = 6 WHERE KOD = 'A001'"),
                 std::string("INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR, ELADARK) VALUES "
                             "('A002', '2024.01.01', 'AKÁRKI', 10, 12.5)"),
                 "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR, ELADARK) VALUES ('A002', '" +
                     nextYear + "', 'AKÁRKI', 90000, 99999)",
                 std::string("DELETE FROM AR WHERE ARUKOD = 'B001'"),
                 std::string("UPDATE ARU SET AKTIV = 'N' WHERE KOD = 'B002'"),
             })
            exec(sql);
    }
    static std::filesystem::path golden(const std::string& name) {
        return std::filesystem::path(ZERIB_EXCHANGE_TESTS) / "weblista" / name;
    }
    static constexpr const char* kLarge = "http://bolt.hu/Kepek/";
    static constexpr const char* kSmall = "http://bolt.hu/kis/";

    TempDir dir;
};

}  // namespace zerib::test
