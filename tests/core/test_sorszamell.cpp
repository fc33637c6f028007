#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sorszamell.h"
#include "numberingfixture.h"

using namespace zerib;
using Lines = std::vector<std::string>;

namespace {

class GapCheckTest : public test::NumberingFixture {
  protected:
    // The numbers below are written under a mask without the site's letter.
    GapCheckTest() { setMask("yybn4"); }

    void document(const std::string& type, const std::string& number) {
        exec("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT) VALUES ('" + type + "', '" + number + "')");
    }
    Lines check() {
        Lines out;
        core::CheckCounterGaps(td, [&](const std::string& line) { out.push_back(line); });
        return out;
    }
};

TEST_F(GapCheckTest, RunsOfMissingNumbersAreListedPerCounter) {
    // One type numbers from VARAJANLAT, four from VNAGYKER (under one letter, N).
    setCounter("VARAJANLAT", 2);
    document("EBA", "26A0001");
    document("EBA", "26A0002");
    setCounter("VNAGYKER", 9);
    for (const char* n : {"26N0001", "26N0002", "26N0005"}) document("EBN", n);
    document("VBN", "26N0003");
    document("EDI", "26N0008");
    document("VBN", "26N0009");
    document("EBN", "26D0004");  // a number of another letter's form does not count
    setCounter("VKISKER", 2);
    setCounter("VSZALLITO", 3);
    document("EBS", "26S0001");
    // Not checked: temporary numbers, a cash desk's counter, another year's, the waste.
    setCounter("TRANZ", 40);
    setCounter("1PP+", 5);
    exec(
        "INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) VALUES ('VTECH', '2025', "
        "'01', 1, 5)");
    setCounter("SZEMETKE1", 5);

    EXPECT_EQ(check(),
              (Lines{"   Nincs hiányzó bizonylat", "   Nincs hiányzó bizonylat",
                     "01 VARAJANLAT EBA 1 -> 2", "   Nincs hiányzó bizonylat",
                     "01 VKISKER EBK,VBK, 1 -> 2", "...hiányzik:1 -> 2",
                     "01 VNAGYKER EBN,EDI,VBN,VBV, 1 -> 9", "...hiányzik:4", "...hiányzik:6 -> 7",
                     "01 VSZALLITO EBS,VBS, 1 -> 3", "...hiányzik:2 -> 3"}));
}

// The mask's "t" is the site's letter: a counter of the Győr site ("02", letter G) expects
// its documents under G.
TEST_F(GapCheckTest, ACountersDocumentsAreExpectedUnderItsSitesLetter) {
    setMask("yytbn4");
    setCounter("VTECH", 3, "", "02");
    document("EBT", "26GT001");
    document("VBT", "26GT002");
    document("EBT", "26GT003");
    EXPECT_EQ(check(), (Lines{"02 VTECH EBT,VBT, 1 -> 3", "   Nincs hiányzó bizonylat"}));
}

}  // namespace
