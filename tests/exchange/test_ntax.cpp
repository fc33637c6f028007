// The bookkeeping export's rules on the demo database: the proposed period, the target and
// what the form shows for it, the filters with every typed value bound, the journal-code list,
// the counters and hand-over numbers, and the hand-over run's all-or-nothing files and marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/dat.h"
#include "core/docroutines.h"
#include "datfixture.h"
#include "exchange/ntax.h"
#include "finance/bankfel.h"
#include "finance/pdat.h"
#include "platform/db/statement.h"
#include "storedhistory.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
using exchange::NtaxSelection;
using exchange::NtaxTarget;
namespace fs = std::filesystem;

// The helpers store real documents through the entry routines and read results back by SQL. docs
// and P are both bound to the base class's td, which is built before them and outlives them.
class NtaxTest : public TdFixture {
  protected:
    // An invoice of 1 000 + 270 VAT issued on the day given, stored through the entry store;
    // its number.
    std::string document(const std::string& issued, const std::string& customer = "V000001") {
        return docs.store({.customer = customer, .date = issued}, {{"A001", 1, 1000}});
    }
    // An item of the bank statement given paying 1 000 of the invoice, stored by the bank
    // entry's store on the demo's forint account "1".
    void bankItem(const std::string& statement, const std::string& invoice) {
        // The invoice has to be stored before its bank item, because the item copies the account
        // number from the invoice's row.
        finance::BankEntry e;
        e.Receipt = true;
        e.PBizonylat = statement;
        e.FTipus = "EBN";
        e.FBizonylat = invoice;
        const std::string where = "TIPUS = 'EBN' AND BIZONYLAT = '" + invoice + "'";
        // at(0) throws when no such invoice exists, so a wrong number ends the test here instead
        // of storing an item without an account.
        e.SzamlaSzam = column("SELECT SZAMLASZAM FROM FORGFEJ WHERE " + where).at(0);
        e.BankKod = "1";
        e.BankDevizanem = "HUF";
        e.TeljKelt = "2026.11.10";
        e.Devizanem = "HUF";
        // A part payment: the invoice's gross is 1 270, so 270 stays open.
        e.Ertek = "1000";
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        // The store comes only after the check has run on the same entry. A complaint is reported
        // but does not stop the store, as this is an EXPECT.
        EXPECT_EQ(finance::CheckBankItem(P, e).lines(), std::vector<std::string>{});
        finance::StoreBankItem(P, e, std::nullopt);
    }
    // The condition's text is simply appended, so the SELECT passed in must already have a WHERE
    // clause for the leading "and" to join. The values travel as named parameters, which is why
    // O'Brien needs no doubled apostrophe here.
    std::vector<std::string> selected(const std::string& sql, const exchange::NtaxCondition& c) {
        db::Statement s(td.db1, sql + c.sql);
        for (const auto& [name, value] : c.params) s.setParam(name, db::Value(value));
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) out.push_back(s.value(0).asString());
        // The SELECT has no ORDER BY, so the numbers are sorted and expected lists must be given
        // in ascending order.
        std::sort(out.begin(), out.end());
        return out;
    }
    // An empty string means that the counter has no row at all, which differs from a row standing
    // at 0. Year and site are not filtered, so a test should keep one row per kind.
    std::string counterValue(const std::string& kind) {
        const std::vector<std::string> values =
            column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = '" + kind + "'");
        return values.empty() ? "" : values.front();
    }

    StoredDocuments docs{td};
    finance::TP P{td};
};

TEST(NtaxRules, PeriodTargetShapeAndNumbers) {
    struct PeriodCase {
        year_month_day today;
        const char* from;
        const char* to;
    };
    // The period is the whole previous month. The cases take a leap February (29 days), January
    // stepping back into the previous year, and 31 December, where going back a month by the day
    // alone would give the nonexistent 31 November.
    for (const PeriodCase& c : {PeriodCase{2024y / March / 15d, "2024.02.01", "2024.02.29"},
                                PeriodCase{2024y / January / 5d, "2023.12.01", "2023.12.31"},
                                PeriodCase{2026y / December / 31d, "2026.11.01", "2026.11.30"}}) {
        const core::DatePeriod period = exchange::NtaxDefaultPeriod(c.today);
        EXPECT_EQ(period.From, c.from);
        EXPECT_EQ(period.To, c.to);
    }

    struct TargetCase {
        const char* value;
        NtaxTarget target;
        bool cashShown, cashTicked;
    };
    // An empty value and an unfamiliar one are kept apart as None and Unknown, while NTAX and
    // NOVITAX lead to the same target. KONYVELES has the cash option ticked although the form does
    // not show it.
    for (const TargetCase& c : {TargetCase{"", NtaxTarget::None, false, false},
                                TargetCase{"KONTIR", NtaxTarget::Kontir, true, false},
                                TargetCase{"RLB", NtaxTarget::Rlb, false, false},
                                TargetCase{"KONYVELES", NtaxTarget::Konyveles, false, true},
                                TargetCase{"NOVITAX", NtaxTarget::Novitax, false, false},
                                TargetCase{"NTAX", NtaxTarget::Novitax, false, false},
                                TargetCase{"SAP", NtaxTarget::Unknown, false, false}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(exchange::NtaxTargetOf(c.value), c.target);
        const exchange::NtaxShape shape = exchange::NtaxShapeFor(c.target);
        EXPECT_EQ(shape.cashShown, c.cashShown);
        EXPECT_EQ(shape.cashTicked, c.cashTicked);
        EXPECT_EQ(shape.optionsShown, c.cashShown);
    }

    // The last five digits are the number: 2600012 gives 12 and 2699999 gives 99999, the largest
    // that fits.
    EXPECT_EQ(exchange::NtaxHandOverNumber("2600012"), 12);
    EXPECT_EQ(exchange::NtaxHandOverNumber("2699999"), 99999);
    EXPECT_THROW(exchange::NtaxHandOverNumber("-1"), std::invalid_argument);

    // The picker adds a code unless the list holds it as a whole item.
    struct ListCase {
        const char* list;
        const char* code;
        bool held;
    };
    // A plain substring search would find "1" inside "B1,", so items are compared whole. A blank
    // after the comma does not count, and the last item needs no closing comma.
    for (const ListCase& c :
         {ListCase{"V1,", "V1", true}, ListCase{"B1,", "1", false}, ListCase{"B1,1,", "1", true},
          ListCase{"V1, S1", "S1", true}, ListCase{"", "V1", false}})
        EXPECT_EQ(core::ListHoldsItem(c.list, c.code), c.held) << c.list << " " << c.code;
}

TEST_F(NtaxTest, TheTargetComesFromTheCompanyRowAndMayBeMissing) {
    EXPECT_EQ(exchange::CompanyBookkeepingSoftware(td), "");
    exec("UPDATE CEG SET KONYVELO_SZOFTVER = 'KONTIR'");
    // The open query still holds the row as it was before the UPDATE, so it is reopened for the
    // new value to be seen.
    core::Td::ReopenQuery(td.q_ceg);
    EXPECT_EQ(exchange::CompanyBookkeepingSoftware(td), "KONTIR");
    // The query is closed before its table loses the column and opened again afterwards, so its
    // row then really lacks the field.
    td.q_ceg.Close();
    ddl("ALTER TABLE CEG DROP KONYVELO_SZOFTVER");
    td.q_ceg.Open();
    EXPECT_EQ(exchange::CompanyBookkeepingSoftware(td), "");
}

TEST_F(NtaxTest, FiltersBindEveryTypedValue) {
    // A partner code with an apostrophe, as an import may bring one in.
    const std::string obrien = document("2026.11.05", "O'Brien");
    const std::string alfa = document("2026.11.06", "V000001");
    // Its number is not kept, as it must appear in no result: it has the right customer but falls
    // before the period.
    document("2026.10.30", "O'Brien");
    exec("UPDATE FORGFEJ SET ATAD = 4 WHERE BIZONYLAT = '" + alfa + "'");
    exchange::NtaxFilters filters;
    filters.issuedFrom = "2026.11.01";
    filters.issuedTo = "2026.11.30";
    filters.customer = "O'Brien";
    const std::string select = "SELECT BIZONYLAT FROM FORGFEJ WHERE FORGFEJ.TIPUS = 'EBN'";
    EXPECT_EQ(
        selected(select, exchange::NtaxFilterCondition(NtaxSelection::KontirInvoices, filters)),
        std::vector<std::string>{obrien});
    // The handed-over document stays out while the tick says so; the RLB selection ignores it.
    filters.customer.clear();
    // The two numbers are expected in the order they were stored, which is also their sorted
    // order.
    EXPECT_EQ(selected(select, exchange::NtaxFilterCondition(NtaxSelection::Rlb, filters)),
              (std::vector<std::string>{obrien, alfa}));
    EXPECT_EQ(selected(select, exchange::NtaxFilterCondition(NtaxSelection::Novitax, filters)),
              std::vector<std::string>{obrien});
    EXPECT_EQ(
        selected(select, exchange::NtaxFilterCondition(NtaxSelection::KontirInvoices, filters)),
        std::vector<std::string>{obrien});
    // KONYVELES applies its dates as typed, empty ones too: an empty end date selects nothing.
    filters.issuedTo.clear();
    const exchange::NtaxCondition konyveles =
        exchange::NtaxFilterCondition(NtaxSelection::KonyvelesInvoices, filters);
    // Both dates are bound although one is empty, and the cleared customer adds no parameter. The
    // KONTIR selection below leaves the empty date out and keeps just the start date.
    EXPECT_EQ(konyveles.params.size(), 2u);
    EXPECT_TRUE(selected(select, konyveles).empty());
    EXPECT_EQ(exchange::NtaxFilterCondition(NtaxSelection::KontirInvoices, filters).params.size(),
              1u);

    // The journal codes are quoted items: an apostrophe inside one still prepares.
    const std::string codes = exchange::NtaxJournalCodeCondition("V1,O'1,");
    // The trailing comma of the picker's list must not yield an empty item, and the apostrophe is
    // doubled because these codes go into the SQL text itself.
    EXPECT_EQ(codes, " and  SZ_NTAXKOD.KOD in ( 'V1','O''1')");
    EXPECT_EQ(column("SELECT KOD FROM SZ_NTAXKOD WHERE 1 = 1" + codes),
              std::vector<std::string>{"V1"});
    EXPECT_EQ(exchange::NtaxJournalCodeCondition(""), "");
}

TEST_F(NtaxTest, EachTargetDrawsFromItsCounterAndRunsDrawConsecutiveNumbers) {
    EXPECT_EQ(exchange::NtaxHandOverCounter(NtaxSelection::KontirInvoices), "NTAXATAD");
    EXPECT_EQ(exchange::NtaxHandOverCounter(NtaxSelection::Novitax), "NTAXATAD");
    EXPECT_EQ(exchange::NtaxHandOverCounter(NtaxSelection::KontirCash), "PNTAXATAD");
    EXPECT_EQ(exchange::NtaxHandOverCounter(NtaxSelection::KonyvelesBank), "PNTAXATAD");
    EXPECT_EQ(exchange::NtaxHandOverCounter(NtaxSelection::Rlb), "KONYVATAD");
    std::vector<int> numbers;
    // The order is chosen to show the sharing: the first two draw 1 and 2 from PNTAXATAD, then the
    // invoices start at 1 from NTAXATAD.
    for (NtaxSelection s : {NtaxSelection::KontirCash, NtaxSelection::KonyvelesInvoices,
                            NtaxSelection::KontirInvoices}) {
        auto run = exchange::HandOverRun::begin(td, exchange::NtaxHandOverCounter(s));
        ASSERT_NE(run, nullptr);
        numbers.push_back(run->number());
        // Each run commits before the next begins, since a dropped run gives its number back and
        // the following one would draw it again.
        run->commit();
    }
    // A KONTIR cash run and a KONYVELES run share their counter; the invoices have their own.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1}));
}

TEST_F(NtaxTest, ARunMarksAndNamesItsFilesOnlyWhenItCommits) {
    test::TempDir dir;
    const std::string number = document("2026.11.05");
    bankItem("17", number);
    // A second item on the same statement, so that marking voucher 17 once has two rows to reach.
    bankItem("17", document("2026.11.06"));
    const fs::path final = dir / "SZAMLA.TXT";
    {
        auto run = exchange::HandOverRun::begin(td, "NTAXATAD");
        ASSERT_NE(run, nullptr);
        // The stream is a temporary object, so the file is flushed and closed at the end of this
        // statement, before the run ends.
        std::ofstream(run->fileFor(final)) << "1. tétel\r\n";
        run->markDocument("EBN", number, 1);
        run->markFinanceVoucher("PB+", "17");
        // A failure after the files were written: the run is dropped without its commit.
    }
    EXPECT_FALSE(fs::exists(final));
    // The check above would miss a temporary file left behind in the folder; this one does not.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(column("SELECT COALESCE(ATAD, 0) FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE ATAD <> 0"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(counterValue("NTAXATAD"), "");  // not even the counter's row remains

    auto run = exchange::HandOverRun::begin(td, "NTAXATAD");
    ASSERT_NE(run, nullptr);
    // The dropped run used up no number, so this one gets 1 again.
    EXPECT_EQ(run->number(), 1);
    const std::string temporary = run->fileFor(final);
    std::ofstream(temporary) << "1. tétel\r\n";
    run->markDocument("EBN", number, 1);
    run->markFinanceVoucher("PB+", "17");
    EXPECT_FALSE(fs::exists(final));
    run->commit();
    EXPECT_TRUE(fs::exists(final));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(column("SELECT COALESCE(ATAD, 0) FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'"),
              std::vector<std::string>{"1"});
    // One call for the voucher marked both of its items with the run's number.
    EXPECT_EQ(column("SELECT ATAD FROM PENZUGY ORDER BY SZEMETKE"),
              (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(counterValue("NTAXATAD"), "1");
}

TEST_F(NtaxTest, ALockedCounterStopsTheRunBeforeAnything) {
    // The row is written from another connection with a holder's name in FOGLALT. Year and site
    // come from td so that the run meets exactly this row.
    execElsewhere(
        {"INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO, FOGLALT) VALUES "
         "('PNTAXATAD', '" +
         td.WorkingYear + "', '" + td.SiteCode + "', 1, 7, 'Másik Gép')"});
    // The answer must be queued before the run begins, because begin itself asks the question.
    answers = {1};  // "Megszakít"
    EXPECT_EQ(exchange::HandOverRun::begin(td, "PNTAXATAD"), nullptr);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Másik Gép"), std::string::npos);
    // Giving up leaves the counter at 7: the number 8 was not drawn.
    EXPECT_EQ(counterValue("PNTAXATAD"), "7");
}

}  // namespace
}  // namespace zerib::test
