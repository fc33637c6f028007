#pragma once
// What the Kontír export tests share: the demo customer with full partner data, the period of
// March 2026, a clock that moves on a second at every reading, the comparison of a written file
// with its golden file (ZERIB_WRITE_GOLDEN=1 rewrites the golden file) and libxml2's reading.

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/dat.h"
#include "datfixture.h"
#include "exchange/kontir.h"
#include "platform/db/statement.h"
#include "tempdir.h"

namespace zerib::test {

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class KontirFixture : public TdFixture {
  protected:
    KontirFixture() {
        core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
        exec(
            "UPDATE UGYFEL SET NEV = 'Alfa Építő Kft.', ADOSZAM = '12345678-2-41', PFJSZ = "
            "'11700000-12345678', IRSZAM = '9021', VAROS = 'Győr', UTCA = 'Baross út 5.' "
            "WHERE KOD = 'V000001'");
        filters.issuedFrom = "2026.03.01";
        filters.issuedTo = "2026.03.31";
    }

    void partnerName(const std::string& name) {
        db::Statement s(td.db1, "UPDATE UGYFEL SET NEV = :n WHERE KOD = 'V000001'");
        s.setParam("n", db::Value(name));
        s.execute();
    }

    // A clock that moves on a second at every reading.
    static exchange::KontirClock clock() {
        using namespace std::chrono;
        return [at = local_days{2026y / April / 2} + 10h + 15min + 30s]() mutable { return at++; };
    }

    static void expectGolden(const std::string& path, const std::string& golden) {
        const std::filesystem::path goldenPath =
            std::filesystem::path(ZERIB_EXCHANGE_TESTS) / "kontir" / golden;
        if (std::getenv("ZERIB_WRITE_GOLDEN"))
            std::filesystem::copy_file(path, goldenPath,
                                       std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(readBytes(path), readBytes(goldenPath)) << golden;
    }

    // The XML file read by libxml2 in the encoding it declares.
    static bool wellFormed(const std::string& xml) {
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "kontir.xml",
                                      nullptr, XML_PARSE_NONET);
        if (!doc) return false;
        xmlFreeDoc(doc);
        return true;
    }

    exchange::NtaxFilters filters;
    TempDir folder;
};

}  // namespace zerib::test
