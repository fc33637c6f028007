// Cost-collector accounts on the demo database: the built-in invoice types "EBT" and "EBY"
// serve as fixed-account types (the demo has none of its own), journal types from SZ_NTIP.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "finance/ktgfix.h"
#include "financefixture.h"
#include "masterdata/torzs.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

// The list query is kept open between calls, so a test can fill it with listed() and then search
// it or read the row it stands on.
class KtgfixTest : public test::FinanceFixture {
  protected:
    KtgfixTest() { exec("UPDATE SZ_BIZTIP SET FIX = 'I' WHERE KOD IN ('EBT', 'EBY')"); }
    // The second field stays empty for a new account. A change puts the stored number there, which
    // names the row to update, while the third field carries the number as typed.
    static KtgfixAccount account(const std::string& tipus, const std::string& number,
                                 const std::string& name = "Bérek") {
        return {tipus, "", number, name, "KN", "I", "HUF"};
    }
    void add(const KtgfixAccount& a) { StoreKtgfixAccount(td, core::EditMode::Insert, a); }
    // The list under the filter, a row as "type number name journal active".
    Rows listed(const std::string& filter) {
        OpenKtgfixList(td, list, filter);
        Rows rows;
        for (list.First(); !list.Eof(); list.Next()) {
            std::string row;
            for (const char* f : {"TIPUS", "BIZONYLAT", "UGYFELNEV", "NTIPUS", "AKTIV"})
                row += (row.empty() ? "" : " ") + list.FieldByName(f).AsString();
            rows.push_back(row);
        }
        return rows;
    }
    db::Query list{td.db1, "q_forgfej"};
};

TEST_F(KtgfixTest, CheckCollectsEveryMissingChoice) {
    struct Case {
        KtgfixAccount account;
        std::vector<std::string> lines;
    } cases[] = {
        {account("EBT", "5000"), {}},
        {{"", "", "", "", "", "I", ""},
         {"Számlas típus nincs megadva", "Számlaszám nincs megadva", "Megnevezés nincs megadva",
          "Naplótípus nincs megadva", "Devizanem nincs megadva"}},
        {{"EBT", "", "5000", "Bérek", "", "I", "HUF"}, {"Naplótípus nincs megadva"}},
        {{"EBT", "", "5000", "Bérek", "KN", "I", ""}, {"Devizanem nincs megadva"}},
    };
    // The lines are compared in order, from the type down to the currency; an account without
    // faults must give an empty vector.
    for (const Case& c : cases) EXPECT_EQ(CheckKtgfixAccount(c.account).lines(), c.lines);
}

TEST_F(KtgfixTest, NewAccountIsSettledAndNeverAnOpenItem) {
    add(account("EBT", "5000"));
    // The columns are joined into one text, so a NULL in any of them would make the whole result
    // NULL and fail the comparison. The number typed goes to both BIZONYLAT and SZAMLASZAM.
    EXPECT_EQ(column("SELECT TIPUS || '|' || BIZONYLAT || '|' || VERZIO || '|' || SZAMLASZAM || "
                     "'|' || UGYFELNEV || '|' || NTIPUS || '|' || AKTIV || '|' || SZAMLAJEL || "
                     "'|' || ATAD || '|' || EV || '|' || STORNOJEL || '|' || DEVIZANEM || '|' "
                     "|| PAROSKELT || '|' || BIZKELT FROM FORGFEJ WHERE TIPUS = 'EBT'"),
              Rows{"EBT|5000|1|5000|Bérek|KN|I|T|-1|" + td.WorkingYear + "|N|HUF|" +
                   core::TodayText() + "|" + core::TodayText()});
}

TEST_F(KtgfixTest, FilterListsTheChosenTypeOnly) {
    add(account("EBT", "5100", "Adók"));
    add(account("EBY", "5000"));
    // EBY 5000 stands before EBT 5100, so the list goes neither by type nor by name.
    EXPECT_EQ(listed(""), (Rows{"EBY 5000 Bérek KN I", "EBT 5100 Adók KN I"}));
    EXPECT_EQ(listed("EBT"), (Rows{"EBT 5100 Adók KN I"}));
}

TEST_F(KtgfixTest, ChangeKeepsTheNumberAndAnInactiveAccountStaysListed) {
    add(account("EBT", "5000"));
    KtgfixAccount changed{"EBT", "5000", "5000/A", "Bérköltség", "VN", "N", "EUR"};
    // The store returns the key, still 5000, although the account number typed is now 5000/A: the
    // new text reaches SZAMLASZAM alone.
    EXPECT_EQ(StoreKtgfixAccount(td, core::EditMode::Update, changed), "5000");
    EXPECT_EQ(listed("EBT"), (Rows{"EBT 5000 Bérköltség VN N"}));
    // Works on the list that listed() has just reopened and leaves it on the row whose fields are
    // read next.
    EXPECT_TRUE(LocateKtgfixAccount(list, "EBT", "5000"));
    EXPECT_EQ(list.FieldByName("SZAMLASZAM").AsString(), "5000/A");
    EXPECT_EQ(list.FieldByName("DEVIZANEM").AsString(), "EUR");
}

TEST_F(KtgfixTest, NumberUsedTwiceForATypeFailsOnTheKey) {
    add(account("EBT", "5000"));
    EXPECT_THROW(add(account("EBT", "5000", "Másik")), db::DatabaseError);
    EXPECT_EQ(column("SELECT UGYFELNEV FROM FORGFEJ WHERE TIPUS = 'EBT'"), Rows{"Bérek"});
    add(account("EBY", "5000", "Másik"));  // another type may use the number
}

TEST_F(KtgfixTest, NumberSearchStandsOnTheLongestSharedBeginning) {
    for (const char* number : {"4000", "5000", "5100"}) add(account("EBT", number));
    // Called only to open the list; the rows it returns are not needed.
    listed("");
    // No number begins with 59, so the search falls back to the shared 5 and its first row, 5000.
    // An empty text shares nothing and gives the first row, 4000.
    const std::pair<const char*, const char*> cases[] = {
        {"50", "5000"}, {"59", "5000"}, {"51", "5100"}, {"4", "4000"}, {"", "4000"}};
    for (const auto& [typed, expected] : cases) {
        // Starting from the last row, 5100, shows that the search itself moves the list in the
        // cases that expect another number.
        list.Last();
        masterdata::LocateLongestPrefix(list, "SZAMLASZAM", typed);
        EXPECT_EQ(list.FieldByName("SZAMLASZAM").AsString(), expected) << typed;
    }
}

}  // namespace
}  // namespace zerib::finance
