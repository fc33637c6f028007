/*
 * Builds search statements for articles and customers, runs them on a fixture database and
 * compares the KOD values that come back. A statement from one of the three builders goes through
 * keys(), which opens it on a short-lived query and reads the rows in result order. The four
 * articles added here join rows the base fixture already holds, which is why codes such as A001
 * turn up in expected lists. A change to either set of rows therefore changes the expectations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datfixture.h"
#include "masterdata/keres.h"
#include "platform/db/errors.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

class KeresTest : public test::TdFixture {
  protected:
    // The names differ in what the modes and the case flag look at: capitals at the start (X001),
    // lower case (X002), the word at the end (X003) and an apostrophe (X004).
    KeresTest() {
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG) VALUES ('X001', 'CSAVAR NAGY', 'SZE', "
            "'E')");
        exec("INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG) VALUES ('X002', 'csapágy', 'KON', 'E')");
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG) VALUES ('X003', 'Kis csavar', 'VEG', "
            "'E')");
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG) VALUES ('X004', 'O''Brien ék', 'VEG', "
            "'E')");
    }

    // The query dies on return, so its column count is kept in fieldCount for tests that check the
    // select list.
    std::vector<std::string> keys(const SearchStatement& statement) {
        db::Query q(td.db1, "q_keres");
        OpenSearch(q, statement);
        fieldCount = q.FieldCount();
        std::vector<std::string> result;
        for (q.First(); !q.Eof(); q.Next()) result.push_back(q.FieldByName("KOD").AsString());
        return result;
    }
    std::vector<std::string> textKeys(TextSearch search) {
        return keys(TextSearchStatement(td, search));
    }
    // Searches NEV, because columnIndex counts into columnFields from 0. With order "K" the rows
    // come back by KOD, so expected lists can be written in code order.
    static TextSearch articles(std::string text, std::string mode, bool caseMatters = false) {
        TextSearch s;
        s.table = "ARU";
        s.columnFields = {"KOD", "NEV"};
        s.columnIndex = 1;
        s.text = std::move(text);
        s.mode = std::move(mode);
        s.order = "K";
        s.caseMatters = caseMatters;
        return s;
    }

    int fieldCount = 0;
};

using Keys = std::vector<std::string>;

TEST_F(KeresTest, TextSearchByModeAndCase) {
    struct Case {
        const char* text;
        const char* mode;
        bool caseMatters;
        Keys expected;
    };
    // Mode "E" matches the beginning, "K" any place and "V" the end: "csavar" with "V" finds 'Kis
    // csavar' but not 'CSAVAR NAGY'. The last text is longer than the names and must give an empty
    // result, not an error.
    const Case cases[] = {
        // Typed in capitals, case not significant: the lower-case column matches too.
        {"CSA", "E", false, {"A001", "X001", "X002"}},
        {"CSA", "E", true, {"X001"}},
        {"csavar", "K", false, {"A001", "X001", "X003"}},
        {"csavar", "V", false, {"X003"}},
        // A quote is a character of the text, not the end of a literal.
        {"O'Br", "E", true, {"X004"}},
        {"'", "K", false, {"X004"}},
        {"csavar nagy, hosszabb, mint a megnevezés oszlop bármely értéke", "K", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textKeys(articles(c.text, c.mode, c.caseMatters)), c.expected)
            << c.text << " " << c.mode << " " << c.caseMatters;
}

TEST_F(KeresTest, KeyColumnIsSelectedOnce) {
    TextSearch search = articles("01", "V");
    // Searching KOD itself leaves a single column in the result; searching NEV adds it beside KOD,
    // giving two.
    search.columnIndex = 0;
    search.order = "O";
    EXPECT_EQ(textKeys(search), (Keys{"A001", "B001", "K001", "S001", "X001"}));
    EXPECT_EQ(fieldCount, 1);
    search.columnIndex = 1;
    search.text = "nagy";
    EXPECT_EQ(textKeys(search), Keys{"X001"});
    EXPECT_EQ(fieldCount, 2);
}

TEST_F(KeresTest, GroupsNarrowTheWholeTextCondition) {
    // An empty text matches every row through either half of the text condition; only
    // when both halves stand in parentheses does the group list narrow the result.
    TextSearch search = articles("", "K");
    EXPECT_EQ(textKeys(search).size(), 10u);
    // The trailing comma must not count as an empty group. The text is still empty here, so the
    // group list alone cuts the ten rows to five.
    search.groups = "SZE,KON,";
    EXPECT_EQ(textKeys(search), (Keys{"A001", "A002", "K001", "X001", "X002"}));
    // X002 drops out twice over: its group KON is not listed and 'csapágy' does not contain the
    // text.
    search.groups = "SZE,VEG";
    search.text = "CSAV";
    EXPECT_EQ(textKeys(search), (Keys{"A001", "X001", "X003"}));
    // The quote has to remain part of a group code. No article has such a code, so nothing is
    // found; spliced in raw, the text would change the condition instead.
    search.groups = "KON' or ''='";
    EXPECT_TRUE(textKeys(search).empty());
}

TEST_F(KeresTest, CustomerTableAndOrder) {
    TextSearch search;
    search.table = "UGYFEL";
    search.columnFields = {"KOD", "NEV", "VAROS"};
    search.columnIndex = 1;
    search.text = "kft";
    search.mode = "K";
    // Without an order set, V000001 comes before S000002; order "K" below turns the two round.
    EXPECT_EQ(textKeys(search), (Keys{"V000001", "S000002"}));
    search.order = "K";
    EXPECT_EQ(textKeys(search), (Keys{"S000002", "V000001"}));
}

TEST_F(KeresTest, OnlyColumnsOfTheTableAreSearched) {
    // VAROS is a real column, but of UGYFEL and not of ARU, so the check must go by the searched
    // table. The exception comes while the statement is built, before a query is opened.
    for (const char* column : {"NINCSILYEN", "NEV) or (1=1", "VAROS"}) {
        TextSearch search = articles("x", "K");
        search.columnFields = {"KOD", column};
        EXPECT_THROW(TextSearchStatement(td, search), db::DatabaseError) << column;
    }
    TextSearch search = articles("x", "K");
    // Only two columns are given, so index 5 points past the list and must be refused.
    search.columnIndex = 5;
    EXPECT_THROW(TextSearchStatement(td, search), db::DatabaseError);
}

TEST_F(KeresTest, PartnerCode) {
    // A001 gets the same partner code from two dates with different prices, while B001 holds it in
    // the middle of a longer code.
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD, MGBKOD, ELADAR) "
        "VALUES ('A001', 'VISZONT', '2023-01-01', 'AB''1', 'M-7', 90)");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD, MGBKOD, ELADAR) "
        "VALUES ('A001', 'VISZONT', '2024-01-01', 'AB''1', 'M-7', 100)");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD, ELADAR) "
        "VALUES ('B001', 'VISZONT', '2024-01-01', 'XAB''12', 50)");
    struct Case {
        const char* code;
        bool exact;
        bool withPrices;
        bool secondCode;
        Keys expected;
    };
    // The flags are exact, withPrices and secondCode. Inexact "AB'1" also finds B001 through
    // 'XAB''12'; "M-7" is stored in MGBKOD and is found only when secondCode is set. A001 is
    // expected once despite its two rows.
    const Case cases[] = {
        {"AB'1", true, true, false, {"A001"}},
        {"AB'1", true, false, false, {"A001"}},
        {"AB'1", false, false, false, {"A001", "B001"}},
        {"M-7", true, false, false, {}},
        {"M-7", true, true, true, {"A001"}},
        {"-", false, false, true, {"A001"}},
    };
    for (const Case& c : cases) {
        PartnerCodeSearch search{c.code, c.exact, c.withPrices, c.secondCode};
        Keys found = keys(PartnerCodeStatement(search));
        // Sorting takes the row order out of the comparison; only the set of articles counts here.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << c.code << c.exact << c.withPrices << c.secondCode;
    }
    db::Query q(td.db1, "q_keres");
    OpenSearch(q, PartnerCodeStatement({"AB'1", true, true, false}));
    // Of the two A001 rows the one from 2024 supplies the price: 100, not the 90 of 2023.
    EXPECT_EQ(q.FieldByName("ELADAR").AsFloat(), 100.0);
}

TEST_F(KeresTest, Barcode) {
    // Each Ö, capital or small, becomes a zero and letters are raised to capitals, so two of them
    // in the middle give "00".
    EXPECT_EQ(CorrectedBarcode("599123400ÖÖ18"), "5991234000018");
    EXPECT_EQ(CorrectedBarcode("599123400öö18"), "5991234000018");
    EXPECT_EQ(CorrectedBarcode("abc"), "ABC");
    struct Case {
        const char* code;
        BarcodeMatch match;
        Keys expected;
    };
    // Exact needs the whole code: the first twelve digits of A001's barcode find nothing, while
    // twelve digits with Beginning do find B002.
    const Case cases[] = {
        {"5991234000018", BarcodeMatch::Exact, {"A001"}},
        {"599123400001", BarcodeMatch::Exact, {}},
        {"599123400004", BarcodeMatch::Beginning, {"B002"}},
        {"00006", BarcodeMatch::Anywhere, {"B002"}},
        {"'", BarcodeMatch::Anywhere, {}},
        // Longer than the column: no such barcode, not a truncation error.
        {"59912340000180", BarcodeMatch::Exact, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(BarcodeStatement(CorrectedBarcode(c.code), c.match)), c.expected) << c.code;
}

}  // namespace
