#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/doclock.h"
#include "documents/doclist.h"
#include "orders/varajanl.h"
#include "platform/db/query.h"
#include "quotesfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class QuoteListTest : public test::QuotesFixture {
  protected:
    QuoteListTest() { td.LoginUserCode = "KJ"; }

    // The header query as the list opens it with the filters given: the quotes' labels, sorted.
    Lines listed(const VarajanlFilters& filters, int sort = 0) {
        std::vector<std::string> sql = VarajanlHeaderSql();
        ApplyVarajanlFilters(sql, filters);
        documents::ApplyDocListSort(sql, kVarajanlOrderLine, VarajanlSortChoices(), sort);
        db::Query headers(td.db1, "q_forgfej");
        headers.SQL().Assign(sql);
        headers.ParamByName("tipus").SetValue("EBA");
        BindVarajanlFilters(headers, td, filters);
        headers.Open();
        Lines rows;
        for (headers.First(); !headers.Eof(); headers.Next())
            rows.push_back(headers.FieldByName("BIZONYLAT").AsString());
        rows = labelled(rows);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The order's rows: header, lines, header text, end-value items.
    Lines orderRows() {
        Lines rows = column(
            "select TIPUS || ' ' || BIZONYLAT || ' ' || VERZIO from FORGFEJ where TIPUS = 'EBR'");
        for (const char* table : {"FORGSOR", "FORGFEJDUMA", "FORGVEG"})
            for (const std::string& n :
                 column(std::string("select count(*) from ") + table + " where TIPUS = 'EBR'"))
                rows.push_back(std::string(table) + " " + n);
        return rows;
    }
    std::string counter() {
        return column(
                   "select count(*) || ':' || coalesce(max(S.UTOLSO), 0) from SORSZAM S join "
                   "SZ_BIZTIP B on B.SORSZAM = S.FAJTA where B.KOD = 'EBR'")
            .front();
    }
    // "header/lines/text [SORS] RENDELESSZ" of the labelled quote's version.
    std::string quoteState(const std::string& label, int version) {
        const std::string key = "TIPUS = 'EBA' and BIZONYLAT = '" + no(label) +
                                "' and VERZIO = " + std::to_string(version);
        return column(
                   "select F.AKTIV || '/' || (select list(distinct S.AKTIV) from FORGSOR S "
                   "where S." +
                   key + ") || '/' || (select D.AKTIV from FORGFEJDUMA D where D." + key +
                   ") || ' [' || coalesce(F.SORS, '') || '] ' || coalesce(F.RENDELESSZ, '') "
                   "from FORGFEJ F where F." +
                   key)
            .front();
    }
    // Another workstation, its own connection to the database, ADM logged in.
    core::Td& otherDesk() {
        if (!other_) {
            other_ = std::make_unique<core::Td>();
            other_->db1.setSettings(td.db1.settings());
            other_->db1.connect();
            other_->LoginUserCode = "ADM";
            other_->SiteCode = "01";
            other_->WorkingYear = td.WorkingYear;
        }
        return *other_;
    }
    // The lock text the labelled quote's version carries.
    std::string lockOf(const std::string& label, int version) {
        return column(
                   "select coalesce(FOGLALT, '') from FORGFEJ where TIPUS = 'EBA' and "
                   "BIZONYLAT = '" +
                   no(label) + "' and VERZIO = " + std::to_string(version))
            .front();
    }
    std::unique_ptr<core::Td> other_;
};

// The order carries the quote's header, lines, text and first end-value item. The quote as
// stored: in euros at 400; its lines 2 A001 at 2.50 (1 000 Ft), 1 K001 at 1.00 (400 Ft) and
// 5 B001 at 0.50 (200 Ft); its end-value items SZK +5.00 (2 000 Ft) and ENG -1.00 (400 Ft).
// The order's totals are those of what it carries, its lines and ENG: by hand, net 2 000 + 400
// + 1 000 - 400 = 3 000 Ft; gross in euros 5.00 + 1.35, 1.00 + 0.05 (5 %), 2.50 + 0.68 (0.675)
// and -1.00 - 0.27 = 9.31 (the quote's 15.66 counts SZK's 5.00 + 1.35 besides).
TEST_F(QuoteListTest, AQuoteBecomesOneOrderWithItsLinesTextAndFirstEndValueItem) {
    quote("A1");
    std::vector<std::pair<int, int>> progress;
    const QuoteConversionResult made =
        ConvertQuoteToOrder(td, {"EBA", no("A1"), 1}, "EBR",
                            [&](int done, int total) { progress.emplace_back(done, total); });
    ASSERT_EQ(made.outcome, QuoteConversion::Done);
    ASSERT_FALSE(made.orderNumber.empty());
    EXPECT_EQ(QuoteConversionMessage(made, "EBR"), "");
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    const std::string today = core::TodayText();
    const std::string order = "TIPUS = 'EBR' and BIZONYLAT = '" + made.orderNumber + "'";
    EXPECT_EQ(
        labelled(column(
            "select VERZIO || '|' || UGYFELKOD || '|' || UGYFELNEV || '|' || DEVIZANEM "
            "|| '|' || cast(ARFOLYAM as integer) || '|' || cast(NETTOFT as integer) || '|' || "
            "cast(BRUTTOERT * 1000 as integer) || '|' || "
            "AJANLATSZ || '|' || NYOMTPELD || '|' || coalesce(FOGLALT, '') || '|' || "
            "BIZKELT || '|' || TELJKELT || '|' || EV || '|' || JUZER || '|' || AKTIV "
            "|| '|' || KOMMENT from FORGFEJ where " +
            order)),
        Lines{"1|V000001|Alfa Építő Kft.|EUR|400|3000|9310|A1|1||" + today + "|" + today + "|" +
              year + "|KJ|I|Ajánlat A1"});
    EXPECT_EQ(
        column("select TETELSOR || ' ' || ARUKOD || ' ' || cast(MENNYISEG as integer) || ' ' || "
               "cast(NETTOAR as integer) || "
               "' ' || AKTIV || ' ' || VERZIO from FORGSOR where " +
               order + " order by TETELSOR"),
        (Lines{"10 A001 2 1000 I 1", "20 K001 1 400 I 1", "30 B001 5 200 I 1"}));
    EXPECT_EQ(column("select AKTIV || ' ' || DUMA from FORGFEJDUMA where " + order),
              Lines{"I Szállítás két héten belül\r\n"});
    EXPECT_EQ(column("select KOD || ' ' || cast(ERTEK as integer) || ' ' || cast(FTERTEK as "
                     "integer) || ' ' || "
                     "ELOJEL from FORGVEG "
                     "where " +
                     order),
              Lines{"ENG 1 400 -"});
    EXPECT_EQ(quoteState("A1", 1), "N/N/N [Átmin:KJ:" + today + "] " + made.orderNumber);
    EXPECT_EQ(listed({}), Lines{});
}

// A quote carries two end-value items (a charge of +5.00 and a discount of -1.00), the order
// made of it only the first: the order's header states what the order holds, its lines and that
// one item, as the amounts every tax list and bookkeeping file reads of it, in forints and in
// the order's currency, at a whole rate and at a four-decimal one.
TEST_F(QuoteListTest, AnOrdersTotalsAreThoseOfWhatItCarriesNotOfTheQuote) {
    for (const double rate : {400.0, 387.4567}) {
        SCOPED_TRACE(rate);
        const std::string label = rate == 400 ? "T1" : "T2";
        quote(Quote{.label = label, .rate = rate});
        const QuoteConversionResult made = ConvertQuoteToOrder(td, {"EBA", no(label), 1}, "EBR");
        ASSERT_EQ(made.outcome, QuoteConversion::Done);
        const core::DocumentAmounts amounts =
            core::ReadDocumentAmounts(td, "EBR", made.orderNumber, 1);
        ASSERT_TRUE(amounts.found);
        const std::string order = "TIPUS = 'EBR' and BIZONYLAT = '" + made.orderNumber + "'";
        // The header's totals in hundredths.
        const auto cents = [](double v) { return std::to_string(std::llround(v * 100)); };
        EXPECT_EQ(column("select cast(round(NETTOFT * 100, 0) as integer) || ' ' || "
                         "cast(round(BRUTTOFT * 100, 0) as integer) || ' ' || "
                         "cast(round(NETTOERT * 100, 0) as integer) || ' ' || "
                         "cast(round(BRUTTOERT * 100, 0) as integer) from FORGFEJ where " +
                         order),
                  Lines{cents(amounts.net) + " " + cents(amounts.gross()) + " " +
                        cents(amounts.netCurrency) + " " + cents(amounts.grossCurrency())});
        // By hand: 2 x 2.50 + 1.00 + 5 x 0.50 less the discount of 1.00 is 7.50 euros net.
        EXPECT_EQ(cents(amounts.netCurrency), "750");
    }
}

TEST_F(QuoteListTest, AConversionThatMakesNoOrderLeavesEverythingAsItWas) {
    quote("A1");
    const std::string before = counter();
    // A real failure of the database after the order's header, lines and text were written.
    ddl("create exception E_NO_ITEM 'no end-value item'");
    ddl("create trigger T_NO_ITEM for FORGVEG before insert as begin if (new.TIPUS = 'EBR') "
        "then exception E_NO_ITEM; end");
    EXPECT_ANY_THROW(ConvertQuoteToOrder(td, {"EBA", no("A1"), 1}, "EBR"));
    const struct {
        const char* orderType;
        QuoteConversion outcome;
        const char* message;
    } refusals[] = {{"EBX", QuoteConversion::NoOrderType, "Nincs ilyen kód: EBX"}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.orderType);
        const QuoteConversionResult made =
            ConvertQuoteToOrder(td, {"EBA", no("A1"), 1}, c.orderType);
        EXPECT_EQ(made.outcome, c.outcome);
        EXPECT_EQ(QuoteConversionMessage(made, c.orderType), c.message);
    }
    EXPECT_EQ(orderRows(), (Lines{"FORGSOR 0", "FORGFEJDUMA 0", "FORGVEG 0"}));
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(quoteState("A1", 1), "I/I/I [] ");
    EXPECT_EQ(listed({}), Lines{"A1"});
}

// Version 2 stored over version 1 retires version 1's header and lines; its header text stays
// as the store leaves it. Withdrawing version 2 touches no row of version 1.
TEST_F(QuoteListTest, WithdrawingRetiresEveryRowOfTheVersionAndDeletesNothing) {
    quote("A1");
    quote(Quote{.label = "A1", .version = 2});
    // No routine leaves an order link on a quote in force: set as older data holds it.
    exec("update FORGFEJ set RENDELESSZ = 'R-régi' where BIZONYLAT = '" + no("A1") + "'");
    const std::string before = quoteState("A1", 1);
    WithdrawQuote(td, {"EBA", no("A1"), 2});
    EXPECT_EQ(quoteState("A1", 2), "N/N/N [Töröl:KJ:" + core::TodayText() + "] ");
    EXPECT_EQ(quoteState("A1", 1), before);
    EXPECT_EQ(before, "N/N/I [] R-régi");
    EXPECT_EQ(column("select count(*) from FORGSOR where BIZONYLAT = '" + no("A1") + "'"),
              Lines{"6"});
    EXPECT_EQ(column("select count(*) from FORGVEG where BIZONYLAT = '" + no("A1") + "'"),
              Lines{"4"});
    EXPECT_EQ(WithdrawQuoteQuestion("A1"), "Törli a A1sz. bizonylatot?");
}

// The list checked the quote free and active when the user chose to withdraw it; another desk
// took it before the answer came. The withdrawal leaves the quote as the other desk has it and
// says why.
TEST_F(QuoteListTest, AQuoteAnotherDeskTookSinceTheListIsNotWithdrawn) {
    const std::string today = core::TodayText();
    const struct {
        const char* label;
        std::function<std::string(const std::string& number)> meanwhile;  // the order made
        std::function<std::string(const std::string& order)> state;
        bool held;  // the other desk holds it: the refusal names the lock
    } cases[] = {
        {"A1",
         [&](const std::string& number) {
             EXPECT_TRUE(core::SetDocLock(otherDesk(), true, "EBA", number, 1));
             return std::string();
         },
         [](const std::string&) { return std::string("I/I/I [] "); }, true},
        {"A2",
         [&](const std::string& number) {
             core::Td& other = otherDesk();
             EXPECT_TRUE(core::SetDocLock(other, true, "EBA", number, 1));
             const QuoteConversionResult made =
                 ConvertQuoteToOrder(other, {"EBA", number, 1}, "EBR");
             EXPECT_EQ(made.outcome, QuoteConversion::Done);
             core::SetDocLock(other, false, "EBA", number, 1);
             return made.orderNumber;
         },
         [&](const std::string& order) { return "N/N/N [Átmin:ADM:" + today + "] " + order; },
         false},
        {"A3",
         [&](const std::string& number) {
             EXPECT_EQ(WithdrawQuote(otherDesk(), {"EBA", number, 1}), "");
             return std::string();
         },
         [&](const std::string&) { return "N/N/N [Töröl:ADM:" + today + "] "; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string number = quote(c.label);
        // The list's check, as the user is asked.
        ASSERT_FALSE(core::DocLockedOrInactive(td, "EBA", number, 1, false));
        const std::string order = c.meanwhile(number);
        const std::string refusal = WithdrawQuote(td, {"EBA", number, 1});
        EXPECT_EQ(refusal,
                  c.held ? "A bizonylatot: (EBA) " + number + " /1 foglalja: " + lockOf(c.label, 1)
                         : "A bizonylat: (EBA) " + number + " /1 már nem aktív. Frissítsen!");
        EXPECT_EQ(quoteState(c.label, 1), c.state(order));
    }
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBR'"), Lines{"1"});
}

// This desk locked the quote for its conversion; the lock was released from the lock list and
// another desk withdrew the quote or made it into an order before this desk started. No second
// order is made of it and no number drawn; the quote stays as the other desk left it.
TEST_F(QuoteListTest, AQuoteWithdrawnOrConvertedAfterItsLockWasReleasedMakesNoOrder) {
    const std::string today = core::TodayText();
    const struct {
        const char* label;
        bool convert;  // the other desk made an order of it, else withdrew it
    } cases[] = {{"A1", false}, {"A2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string number = quote(c.label);
        ASSERT_TRUE(core::SetDocLock(td, true, "EBA", number, 1));
        // The lock list's release of a lock it took for stuck.
        core::SetDocLock(otherDesk(), false, "EBA", number, 1);
        std::string theirs;
        if (c.convert) {
            ASSERT_TRUE(core::SetDocLock(otherDesk(), true, "EBA", number, 1));
            theirs = ConvertQuoteToOrder(otherDesk(), {"EBA", number, 1}, "EBR").orderNumber;
            core::SetDocLock(otherDesk(), false, "EBA", number, 1);
        } else {
            ASSERT_EQ(WithdrawQuote(otherDesk(), {"EBA", number, 1}), "");
        }
        const std::string before = counter();
        const QuoteConversionResult made = ConvertQuoteToOrder(td, {"EBA", number, 1}, "EBR");
        EXPECT_EQ(made.outcome, QuoteConversion::Taken);
        EXPECT_EQ(labelled(QuoteConversionMessage(made, "EBR", number)),
                  "A " + std::string(c.label) + " bizonylatot időközben feldolgozták.");
        EXPECT_EQ(counter(), before);
        EXPECT_EQ(quoteState(c.label, 1), c.convert ? "N/N/N [Átmin:ADM:" + today + "] " + theirs
                                                    : "N/N/N [Töröl:ADM:" + today + "] ");
        core::SetDocLock(td, false, "EBA", number, 1);
    }
    EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBR'"), Lines{"1"});
}

// The company's number mask puts each site's letter into its numbers, as a company of several
// sites has it.
TEST_F(QuoteListTest, TheSettingsFilterByOwnerAndSite) {
    test::SetNumberMask(td, "yytbn4");
    quote(Quote{.label = "A1", .site = "01", .owner = "KJ"});
    quote(Quote{.label = "A2", .site = "02", .owner = "KJ"});
    quote(Quote{.label = "A3", .site = "", .owner = "ADM"});
    // A header without a site (NULL; the store writes an empty one), as older data holds it.
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, TELEPHELY, JUZER) values "
        "('EBA', 'A4', 1, 'I', null, 'ADM')");
    // A withdrawn quote is listed under no setting.
    quote(Quote{.label = "A5", .site = "01", .owner = "KJ"});
    WithdrawQuote(td, {"EBA", no("A5"), 1});
    const struct {
        VarajanlFilters filters;
        Lines shown;
    } cases[] = {
        {{false, true}, {"A1", "A3", "A4"}},
        {{false, false}, {"A1", "A2", "A3", "A4"}},
        {{true, true}, {"A1"}},
        {{true, false}, {"A1", "A2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.filters.ownOnly) + std::to_string(c.filters.localOnly));
        EXPECT_EQ(listed(c.filters), c.shown);
    }
}

// The company's number mask puts a "/" and an apostrophe into every number drawn.
TEST_F(QuoteListTest, TheCustomersFileListsEveryLineAndNamesTheFileWithoutSlashes) {
    test::SetNumberMask(td, "yy/b'n4");
    const std::string number = quote("A1");
    ASSERT_NE(number.find("/"), std::string::npos) << number;
    ASSERT_NE(number.find("'"), std::string::npos) << number;
    db::Query file(td.db1, "q_varajanlat");
    file.SQL().Assign({kVarajanlCustomerFileSql});
    OpenCustomerFile(file, {"EBA", number, 1});
    Lines rows;
    for (file.First(); !file.Eof(); file.Next())
        rows.push_back(file.FieldByName("SORSZAM").AsString() + " " +
                       file.FieldByName("ARUKOD").AsString() + " " +
                       file.FieldByName("NETTOERTEK").AsString() + " " +
                       file.FieldByName("SZABAD_KESZLET").AsString());
    EXPECT_EQ(rows, (Lines{"1 A001 2000 40", "2 K001 400 0", "3 B001 1000 100"}));
    const struct {
        const char* folder;
        const char* number;
        const char* name;
    } names[] = {{"/srv/kuld/", "25/A'1", "/srv/kuld/SOR_EBA_25_A'1.DBF"},
                 {"/srv/kuld", "2025/0/1", "/srv/kuld/SOR_EBA_2025_0_1.DBF"},
                 {"", "A1", "SOR_EBA_A1.DBF"}};
    for (const auto& c : names) EXPECT_EQ(CustomerFileName(c.folder, "EBA", c.number), c.name);
}

}  // namespace
