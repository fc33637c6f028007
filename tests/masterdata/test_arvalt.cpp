#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datfixture.h"
#include "masterdata/artorzs.h"
#include "masterdata/arvalt.h"
#include "masterdata/arvaltnap.h"
#include "masterdata/arvaltspecialis.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::masterdata;

TEST(GroupPriceFactor, ValueAndPerCentFields) {
    struct Case {
        const char* value;
        const char* percent;
        double base;
        double factor;
        const char* message;
        bool atPercent;
    };
    const Case cases[] = {
        {"", "10", 1, 1.1, "", false},
        {"1.2", "", 1, 1.2, "", false},
        {"1,1", "10", 1, 1.1, "", false},  // both given and equal
        {"", "10", 0, 0.1, "", false},     // the supplier discount's base
        {"1.2", "10", 1, 1, "Nem egyforma szorzó értékek", true},
        {"", "", 1, 1, "Nem adott meg szorzó értéket", false},
        {"abc", "", 1, 1, "Nem jó szorzó érték", false},
        {"", "x", 1, 1, "Nem jó szorzó érték", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + "|" + c.percent);
        const FactorReading r = ReadFactor(c.value, c.percent, c.base);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.atPercent, c.atPercent);
        if (r.message.empty()) {
            EXPECT_NEAR(r.factor, c.factor, 1e-12);
        }
    }
}

TEST(GroupPriceFactor, DayRange) {
    EXPECT_EQ(DayRangeMessage("2024.05.01", "2024.04.30"), "Rossz dátum intervallum");
    EXPECT_EQ(DayRangeMessage("2024.05.01", "2024.05.01"), "");
    EXPECT_EQ(DayRangeMessage("2024.05.01", ""), "");
    EXPECT_EQ(ShiftDay("2024.05.31", 1), "2024.06.01");
    EXPECT_EQ(ShiftDay("2024.03.01", -1), "2024.02.29");
}

namespace {

// Group PV (margins 20 and 40 %, VAT 27 %): PVA with rows on 2024.01.01 and 2024.04.01, PVB
// with a row on 2024.04.01 and one already on 2024.05.01, PVC with a row only after the
// start day. Group PS for the bulk changes: PSA (list price 1000, discount 10), PSI inactive,
// PSN without a row before the day.
class PriceRunTest : public test::TdFixture {
  protected:
    PriceRunTest() {
        td.LoginUserCode = "TST";
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK) VALUES ('PV', 'Teszt', 20, 40)");
        exec("INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK) VALUES ('PS', 'Spec', 20, 40)");
        article("PVA", "PV", "I");
        article("PVB", "PV", "I");
        article("PVC", "PV", "I");
        article("PSA", "PS", "I");
        article("PSI", "PS", "N");
        article("PSN", "PS", "I");
        price("PVA", "2024.01.01", 1000, 0);
        price("PVA", "2024.04.01", 2000, 0);
        price("PVB", "2024.04.01", 3000, 0);
        price("PVB", "2024.05.01", 3500, 0);
        price("PVC", "2024.06.15", 100, 0);
        price("PSA", "2024.01.01", 1000, 10);
        price("PSI", "2024.01.01", 1000, 10);
        price("PSN", "2024.06.15", 1000, 10);
        q.SetUpdateObject(&u);
    }
    void article(const std::string& code, const std::string& group, const std::string& active) {
        exec("INSERT INTO ARU (KOD, NEV, NEV2, AKTIV, CSOPORT1, AFAKULCS) VALUES ('" + code +
             "', 'Áru " + code + "', 'második', '" + active + "', '" + group + "', '27')");
    }
    // A consistent row: purchase price from the list price and the discount, selling prices
    // from the group margins, gross prices with 27 %.
    void price(const std::string& code, const std::string& day, double list, double discount,
               const std::string& group = "AKÁRKI") {
        const double purchase = list * (1 - discount / 100);
        const double sale = purchase * 1.2, retail = purchase * 1.4;
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, DEVBESZAR, BESZLISTA, "
            "ENGEDMENY, BESZAR, ELADAR, ELADARB, ELADAR2, ELADARK, ELADARKB, EDEVIZANEM, "
            "ELADARDEV) VALUES ('" +
            code + "', '" + day + "', '" + group + "', 'HUF', 0, " + std::to_string(list) + ", " +
            std::to_string(discount) + ", " + std::to_string(purchase) + ", " +
            std::to_string(sale) + ", " + std::to_string(sale * 1.27) + ", 0, " +
            std::to_string(retail) + ", " + std::to_string(retail * 1.27) + ", 'HUF', 0)");
    }
    double value(const std::string& code, const std::string& day, const std::string& column) {
        db::Statement s(td.db1,
                        "Select " + column + " From AR Where ARUKOD = :k and MIKORTOL = :d");
        s.setParam("k", code);
        s.setParam("d", day);
        s.open();
        const double v = s.fetch() ? s.value(0).asDouble() : -1;
        s.close();
        return v;
    }
    // The price columns of a row as one text, for comparing whole rows.
    std::string row(const std::string& code, const std::string& day) {
        const std::vector<std::string> r = column(
            "Select UGYFEL || '|' || DEVIZANEM || '|' || BESZLISTA || '|' || ENGEDMENY || '|' || "
            "BESZAR || '|' || ELADAR || '|' || ELADARB || '|' || ELADARK || '|' || ELADARKB || "
            "'|' || ELADARDEV From AR Where ARUKOD = '" +
            code + "' and MIKORTOL = '" + day + "'");
        return r.empty() ? "" : r.front();
    }
    int rowsOn(const std::string& day) {
        return std::stoi(column("Select Count(*) From AR Where MIKORTOL = '" + day + "'")[0]);
    }
    // The price rows of the day in the master-data target database, read on a connection of
    // its own (the program's own to it closed first).
    long long targetRowsOn(test::TestDatabase& target, const std::string& day) {
        td.ttorzs.disconnect();
        const auto check = target.connect("check");
        db::Statement read(*check, "SELECT COUNT(*) FROM AR WHERE MIKORTOL = :day");
        read.setParam("day", day);
        read.open();
        read.fetch();
        return read.value(0).asInteger();
    }
    GroupPriceChange listPriceChange() {
        GroupPriceChange c;
        c.Selection.Groups = "PV,";
        c.StartDay = "2024.05.01";
        c.Line = PriceChangeLine::PurchaseList;
        c.Factor = 1.1;
        c.Changes = DefaultChangedColumns(c.Line);
        return c;
    }
    BulkPriceChange bulk(BulkPriceKind kind, double number) {
        BulkPriceChange c;
        c.Selection.Groups = "PS";
        c.Day = "2024.05.01";
        c.Kind = kind;
        c.Number = number;
        return c;
    }

    db::Query q{td.db1, "q_arak"};
    db::UpdateSql u;
};

}  // namespace

TEST_F(PriceRunTest, GroupChangeWithEndDayWritesTheRestoreRow) {
    GroupPriceChange c = listPriceChange();
    c.EndDay = "2024.05.31";
    c.Overwrite = true;
    const GroupPriceResult r = RunGroupPriceChange(td, q, c);
    // PVA: new row and restore row; PVB: its day row overwritten and a restore row; PVC none.
    EXPECT_EQ(r.Inserted, 3);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "BESZLISTA"), 2200);
    EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "BESZAR"), 2200);
    EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "ELADAR"), 2640);
    EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "ELADARB"), 3353);
    EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "ELADARK"), 3080);
    // The day row of PVB is the source: its own 3500 is raised.
    EXPECT_DOUBLE_EQ(value("PVB", "2024.05.01", "BESZLISTA"), 3850);
    EXPECT_EQ(row("PVA", "2024.06.01"), row("PVA", "2024.04.01"));
    EXPECT_EQ(row("PVB", "2024.06.01"), row("PVB", "2024.04.01"));
    EXPECT_EQ(column("Select JUZER From AR Where ARUKOD = 'PVA' and MIKORTOL = '2024.06.01'"),
              std::vector<std::string>{"TST"});
    EXPECT_EQ(value("PVC", "2024.05.01", "BESZAR"), -1);
}

// A change from a day between two rows of PVA (2024.01.01: list 1000; 2024.04.01: list 2000)
// starts from the row in force on that day, whatever the line: the row dated later is no
// source, neither for the column the line changes nor for the columns it keeps. PVB and PVC
// have no row yet on the day.
TEST_F(PriceRunTest, GroupChangeStartsFromTheRowInForceNotALaterOne) {
    struct Case {
        PriceChangeLine line;
        // BESZLISTA, BESZAR, ELADAR, ELADARB, ELADARK, ELADARKB of the new row
        double list, purchase, sale, saleGross, retail, retailGross;
    };
    const Case cases[] = {
        {PriceChangeLine::PurchaseList, 1100, 1100, 1320, 1676, 1540, 1956},
        {PriceChangeLine::Purchase, 1000, 1100, 1320, 1676, 1540, 1956},
        {PriceChangeLine::Wholesale, 1000, 1000, 1320, 1676, 1400, 1778},
        {PriceChangeLine::Retail, 1000, 1000, 1200, 1524, 1540, 1956},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PriceChangeLineName(c.line));
        exec("Delete From AR Where MIKORTOL = '2024.03.01'");
        GroupPriceChange change = listPriceChange();
        change.StartDay = "2024.03.01";
        change.Line = c.line;
        change.Changes = DefaultChangedColumns(c.line);
        const GroupPriceResult r = RunGroupPriceChange(td, q, change);
        EXPECT_EQ(r.Inserted, 1);
        EXPECT_EQ(r.Skipped, 2);
        const double expected[] = {c.list,      c.purchase, c.sale,
                                   c.saleGross, c.retail,   c.retailGross};
        const char* columns[] = {"BESZLISTA", "BESZAR", "ELADAR", "ELADARB", "ELADARK", "ELADARKB"};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(value("PVA", "2024.03.01", columns[i]), expected[i], 1e-9) << columns[i];
    }
    // The later row stays as it was.
    EXPECT_DOUBLE_EQ(value("PVA", "2024.04.01", "BESZLISTA"), 2000);
    EXPECT_DOUBLE_EQ(value("PVA", "2024.04.01", "ELADAR"), 2400);
}

// A customer group's prices are its own: a change of the general prices on a day on which PVA
// has only the group's row writes the general row of the day, from the general row in force, and
// leaves the group's row as it was. With an end day the general prices in force before come back
// the day after it, the group's row of that day untouched too.
TEST_F(PriceRunTest, GroupChangeOnADayWithOnlyACustomerGroupsRowWritesTheGeneralRow) {
    exec("INSERT INTO SZ_UGYCSOP (KOD, NEV) VALUES ('ALFA', 'Alfa')");
    price("PVA", "2024.05.01", 500, 0, "ALFA");
    price("PVA", "2024.06.01", 600, 0, "ALFA");
    const std::string groupsRows = column(
        "Select List(BESZLISTA || '/' || ELADAR) From AR Where ARUKOD = 'PVA' and UGYFEL = "
        "'ALFA'")[0];
    GroupPriceChange c = listPriceChange();
    c.EndDay = "2024.05.31";
    const GroupPriceResult r = RunGroupPriceChange(td, q, c);
    EXPECT_EQ(
        column(
            "Select UGYFEL || ' ' || CAST(BESZLISTA AS INTEGER) From AR Where ARUKOD = 'PVA' and "
            "MIKORTOL = '2024.05.01' Order By UGYFEL"),
        (std::vector<std::string>{"AKÁRKI 2200", "ALFA 500"}));
    EXPECT_EQ(
        column(
            "Select UGYFEL || ' ' || CAST(BESZLISTA AS INTEGER) From AR Where ARUKOD = 'PVA' and "
            "MIKORTOL = '2024.06.01' Order By UGYFEL"),
        (std::vector<std::string>{"AKÁRKI 2000", "ALFA 600"}));
    EXPECT_EQ(column("Select List(BESZLISTA || '/' || ELADAR) From AR Where ARUKOD = 'PVA' and "
                     "UGYFEL = 'ALFA'")[0],
              groupsRows);
    // PVA: the new general row and its restore row; PVB: its day row and a restore row.
    EXPECT_EQ(r.Inserted, 3);
    EXPECT_EQ(r.Updated, 1);
}

TEST_F(PriceRunTest, GroupChangeEdgeCases) {
    struct Case {
        const char* name;
        bool overwrite;
        bool wholesale;
        double pvaEladar;  // PVA's new ELADAR
        double pvbList;    // PVB's list price on the day afterwards
        int skipped;
    };
    const Case cases[] = {
        // Overwriting off: PVB keeps its day row and counts as skipped, as PVC does.
        {"overwriting off", false, true, 2640, 3500, 2},
        // The wholesale box unticked: ELADAR stays the source's, and its gross price with it.
        {"wholesale unticked", true, false, 2400, 3850, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("Delete From AR Where MIKORTOL = '2024.05.01' and ARUKOD = 'PVA'");
        exec("Update AR Set BESZLISTA = 3500 Where MIKORTOL = '2024.05.01' and ARUKOD = 'PVB'");
        GroupPriceChange change = listPriceChange();
        change.Overwrite = c.overwrite;
        change.Changes.Wholesale = c.wholesale;
        const GroupPriceResult r = RunGroupPriceChange(td, q, change);
        EXPECT_EQ(r.Skipped, c.skipped);
        EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "ELADAR"), c.pvaEladar);
        EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "ELADARB"), std::round(c.pvaEladar * 1.27));
        EXPECT_DOUBLE_EQ(value("PVB", "2024.05.01", "BESZLISTA"), c.pvbList);
    }
}

// The prices a user may not see are not his to change: the run reads the price panel's row of
// its line itself, whatever let the form choose it (its view letter; the own multiplier and
// margin are everybody's, a line without a row nobody's). Refused, nothing is written.
TEST_F(PriceRunTest, AGroupChangeNeedsTheRightToSeeItsPrices) {
    struct Case {
        const char* name;
        const char* viewRight;  // the list price row's NEZHETI_JOG
        const char* rights;
        PriceChangeLine line;
        bool changed;
    };
    const Case cases[] = {
        {"the row's letter missing", "B", "A", PriceChangeLine::PurchaseList, false},
        {"the row's letter held", "B", "AB", PriceChangeLine::PurchaseList, true},
        {"W holds every letter", "B", "W", PriceChangeLine::PurchaseList, true},
        {"a line without a row", nullptr, "A", PriceChangeLine::GroupWholesale, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("Delete From AR Where MIKORTOL = '2024.05.01' and ARUKOD = 'PVA'");
        exec(std::string("Update VEZERLO Set NEZHETI_JOG = ") +
             (c.viewRight ? "'" + std::string(c.viewRight) + "'" : std::string("NULL")) +
             " Where MODUL = 'AR' and MEZO = 'BESZLISTA'");
        td.UserRights = c.rights;
        GroupPriceChange change = listPriceChange();
        change.Line = c.line;
        change.Changes = DefaultChangedColumns(c.line);
        if (c.changed) {
            RunGroupPriceChange(td, q, change);
            EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "BESZLISTA"), 2200);
        } else {
            try {
                RunGroupPriceChange(td, q, change);
                ADD_FAILURE() << "changed";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), kPriceLineNoRightText);
            }
            EXPECT_EQ(value("PVA", "2024.05.01", "BESZLISTA"), -1);
        }
    }
}

// Prices are written only by a user who may change AR, read where each writes, whatever let a
// menu or form offer it: the price editor's write, the group change and the bulk change.
TEST_F(PriceRunTest, PricesAreWrittenOnlyWithTheRightToChangeThem) {
    exec("Update TABLAK Set IRHATJA_JOG = 'P' Where TABLANEV = 'AR'");
    const std::string refusal = "Önnek nincs joga módosítani az alábbi táblát:\nÁrak";
    for (const auto& [rights, allowed] : {std::pair{"A", false}, std::pair{"AP", true}}) {
        SCOPED_TRACE(rights);
        td.UserRights = rights;
        messages.clear();
        exec("Delete From AR Where MIKORTOL = '2024.05.01' and ARUKOD in ('PVA', 'PSA')");
        exec("Update AR Set BESZLISTA = 1000 Where ARUKOD = 'PVA' and MIKORTOL = '2024.01.01'");

        test::EditableList editor{td, "AR", 3};
        editor.q.BeforePost = [this](db::Dataset& rows) { WritePriceRow(td, rows, 3); };
        core::Td::ReopenQuery(editor.q);
        ASSERT_TRUE(editor.q.Locate("ARUKOD;MIKORTOL",
                                    {db::Value("PVA"), db::Value("2024.01.01")}, {}));
        editor.q.Edit();
        editor.f("BESZLISTA").SetAsFloat(1234.5);
        if (allowed) {
            editor.q.Post();
        } else {
            EXPECT_THROW(editor.q.Post(), SilentAbort);
            editor.q.Cancel();
            EXPECT_EQ(messages, std::vector<std::string>{refusal});
        }
        EXPECT_EQ(value("PVA", "2024.01.01", "BESZLISTA"), allowed ? 1234.5 : 1000);

        for (const bool group : {true, false}) {
            try {
                if (group)
                    RunGroupPriceChange(td, q, listPriceChange());
                else
                    RunBulkPriceChange(td, q, bulk(BulkPriceKind::SellingPrice, 1.1));
                EXPECT_TRUE(allowed);
            } catch (const std::runtime_error& e) {
                EXPECT_FALSE(allowed);
                EXPECT_EQ(e.what(), refusal);
            }
        }
        EXPECT_EQ(value("PVA", "2024.05.01", "BESZLISTA") > 0, allowed);
        EXPECT_EQ(value("PSA", "2024.05.01", "ELADAR") > 0, allowed);
    }
}

TEST_F(PriceRunTest, AFailedWriteLeavesNoRowOfTheRun) {
    for (const char* code : {"PVC", "PSN"})
        exec(std::string("Insert Into AR (ARUKOD, MIKORTOL, UGYFEL, BESZLISTA) Values ('") + code +
             "', '2024.04.01', 'AKÁRKI', 10)");
    ddl("CREATE EXCEPTION E_ARTESZT 'Tiltott ár.'");
    ddl("CREATE TRIGGER AR_TESZT_BI FOR AR BEFORE INSERT AS BEGIN "
        "IF (NEW.ARUKOD = 'PVC' OR NEW.ARUKOD = 'PSN') THEN EXCEPTION E_ARTESZT; END");
    // PVA and PVB are written before PVC fails.
    GroupPriceChange change = listPriceChange();
    change.EndDay = "2024.05.31";
    EXPECT_THROW(RunGroupPriceChange(td, q, change), std::exception);
    EXPECT_DOUBLE_EQ(value("PVB", "2024.05.01", "BESZLISTA"), 3500);
    EXPECT_EQ(rowsOn("2024.06.01"), 0);
    EXPECT_EQ(value("PVA", "2024.05.01", "BESZLISTA"), -1);
    // A bulk change as well: PSA is written before PSN fails.
    EXPECT_THROW(RunBulkPriceChange(td, q, bulk(BulkPriceKind::SellingPrice, 1.1)), std::exception);
    EXPECT_EQ(value("PSA", "2024.05.01", "ELADAR"), -1);
    // The dataset is usable again afterwards.
    ddl("DROP TRIGGER AR_TESZT_BI");
    // PVA new; PVC's row of 2024.04.01 is now its source too.
    EXPECT_EQ(RunGroupPriceChange(td, q, listPriceChange()).Inserted, 2);
}

// A bulk change reads the right of its menu item where it writes, whatever let the form open
// its panel: without it nothing is written.
TEST_F(PriceRunTest, ABulkChangeNeedsItsItemsRight) {
    exec("Insert Into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) Values ('artorzsfm', "
         "'Beszlistaratszorzas1', 'Besz.listaár átszorzás', 'P')");
    for (const auto& [rights, written] : {std::pair{"A", false}, std::pair{"AP", true}}) {
        SCOPED_TRACE(rights);
        td.UserRights = rights;
        if (written) {
            EXPECT_EQ(RunBulkPriceChange(td, q, bulk(BulkPriceKind::PurchaseList, 1.1)).Written, 1);
        } else {
            try {
                RunBulkPriceChange(td, q, bulk(BulkPriceKind::PurchaseList, 1.1));
                ADD_FAILURE() << "written";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Önnek nincs joga ezeket az árakat változtatni.");
            }
            EXPECT_EQ(value("PSA", "2024.05.01", "BESZLISTA"), -1);
        }
    }
}

TEST_F(PriceRunTest, BulkListPriceMultiplier) {
    const BulkPriceResult r = RunBulkPriceChange(td, q, bulk(BulkPriceKind::PurchaseList, 1.1));
    EXPECT_EQ(r.Written, 1);  // PSI inactive, PSN without a row before the day
    EXPECT_NEAR(value("PSA", "2024.05.01", "BESZLISTA"), 1100, 1e-9);
    EXPECT_DOUBLE_EQ(value("PSA", "2024.05.01", "BESZAR"), 990.00);
    EXPECT_DOUBLE_EQ(value("PSA", "2024.05.01", "ELADAR"), 1188);
    EXPECT_EQ(value("PSI", "2024.05.01", "BESZAR"), -1);
    EXPECT_EQ(value("PSN", "2024.05.01", "BESZAR"), -1);
    EXPECT_EQ(column("Select UGYFEL || EDEVIZANEM From AR Where ARUKOD = 'PSA' and "
                     "MIKORTOL = '2024.05.01'"),
              std::vector<std::string>{"AKÁRKIHUF"});
    // The day's row is rebuilt from the row before it, not multiplied again.
    exec("Update AR Set BESZLISTA = 5000 Where ARUKOD = 'PSA' and MIKORTOL = '2024.05.01'");
    RunBulkPriceChange(td, q, bulk(BulkPriceKind::PurchaseList, 1.1));
    EXPECT_NEAR(value("PSA", "2024.05.01", "BESZLISTA"), 1100, 1e-9);
}

// PSA still has the VAT code "25", replaced by "27" from 2012: the day's new row is priced at
// the rate in force on the day.
TEST_F(PriceRunTest, ABulkChangePricesTheGrossAtTheRateOfItsDay) {
    exec("Update ARU Set AFAKULCS = '25' Where KOD = 'PSA'");
    RunBulkPriceChange(td, q, bulk(BulkPriceKind::PurchaseList, 1.1));
    EXPECT_DOUBLE_EQ(value("PSA", "2024.05.01", "ELADAR"), 1188);
    EXPECT_DOUBLE_EQ(value("PSA", "2024.05.01", "ELADARB"), 1509);
}

TEST_F(PriceRunTest, BulkModesAndTheirNumbers) {
    struct Case {
        BulkPriceKind kind;
        double number;
        const char* column;
        double expected;
    };
    const Case cases[] = {
        {BulkPriceKind::Commission, 20, "BESZAR", 800},
        {BulkPriceKind::GroupMargin, 1, "ELADARK", 1260},
        {BulkPriceKind::Purchase, 2, "ELADAR", 2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(BulkMode(c.kind));
        RunBulkPriceChange(td, q, bulk(c.kind, c.number));
        EXPECT_DOUBLE_EQ(value("PSA", "2024.05.01", c.column), c.expected);
    }
    EXPECT_FALSE(ReadBulkNumber(BulkPriceKind::PurchaseList, "0"));
    EXPECT_FALSE(ReadBulkNumber(BulkPriceKind::Purchase, "x"));
    EXPECT_FALSE(ReadBulkNumber(BulkPriceKind::Promotion, ""));
    EXPECT_EQ(ReadBulkNumber(BulkPriceKind::SellingPrice, "1,5"), 1.5);
    EXPECT_EQ(ReadBulkNumber(BulkPriceKind::GroupMargin, ""), 1.0);
}

TEST_F(PriceRunTest, SellingPriceTwiceMultipliesTwicePromotionDoesNot) {
    RunBulkPriceChange(td, q, bulk(BulkPriceKind::SellingPrice, 1.1));
    RunBulkPriceChange(td, q, bulk(BulkPriceKind::SellingPrice, 1.1));
    EXPECT_NEAR(value("PSA", "2024.05.01", "ELADAR"), 1080 * 1.1 * 1.1, 1e-6);
    for (int i = 0; i < 2; ++i) RunBulkPriceChange(td, q, bulk(BulkPriceKind::Promotion, 10));
    // ELADARB's rule sets ELADAR from the gross price, to 2 decimals.
    const double eladar = value("PSA", "2024.05.01", "ELADAR");
    EXPECT_NEAR(value("PSA", "2024.05.01", "ELADAR2"), eladar * 0.9, 1e-6);
}

TEST_F(PriceRunTest, DayPricesListAndDelete) {
    PriceSelection selection;
    selection.Groups = "PV";
    selection.CodeTo = "PVB'";  // a quote is a value, not SQL
    db::Query list(td.db1, "q_lista");
    OpenDayPrices(list, selection, "2024.04.01");
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(DayPricesConditionText(selection), " árukód <= 'PVB''' az áru csoportja: 'PV'");
    EXPECT_EQ(CountPriceArticles(td, selection), 2);
    EXPECT_EQ(DeleteDayPrices(td, selection, "2024.04.01"), 2);
    EXPECT_EQ(rowsOn("2024.04.01"), 0);
    EXPECT_EQ(value("PVA", "2024.01.01", "BESZAR"), 1000);
}

// The day's prices are deleted only with AR's delete right and the item's right, read by the
// delete itself.
TEST_F(PriceRunTest, TheDaysPricesAreDeletedOnlyWithTheRights) {
    exec(
        "Insert Into MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) Values ('arfm', "
        "'Amegadottnapiaraktorlese1', 'A megadott napi árak törlése', 'P')");
    PriceSelection selection;
    selection.Groups = "PV";
    const struct {
        const char* rights;
        const char* tableRight;  // TABLAK's delete right of AR
        const char* refusal;     // nullptr: deleted
    } cases[] = {
        {"A", "", "Önnek nincs joga ezeket az árakat törölni."},
        {"AP", "T", "Önnek nincs joga törölni az alábbi táblából:\n"},
        {"AP", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rights) + "/" + c.tableRight);
        td.UserRights = c.rights;
        exec(std::string("Update TABLAK Set TOROLHET_JOG = '") + c.tableRight +
             "' Where TABLANEV = 'AR'");
        const int before = rowsOn("2024.04.01");
        ASSERT_GT(before, 0);
        try {
            EXPECT_EQ(DeleteDayPrices(td, selection, "2024.04.01"), before);
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const std::runtime_error& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
            EXPECT_EQ(rowsOn("2024.04.01"), before);
        }
    }
    EXPECT_EQ(rowsOn("2024.04.01"), 0);
}

TEST_F(PriceRunTest, RowsReachTheMasterDataTargetOnlyAfterTheCommit) {
    test::TestDatabase target{test::TestDatabase::Content::Schema};
    td.MasterExportDbPath = target.file().string();
    const auto targetRows = [&target, this](const std::string& day) {
        return targetRowsOn(target, day);
    };
    ddl("CREATE EXCEPTION E_ARTESZT 'Tiltott ár.'");
    ddl("CREATE TRIGGER AR_TESZT_BI FOR AR BEFORE INSERT AS BEGIN "
        "IF (NEW.ARUKOD = 'PVB' AND NEW.MIKORTOL = '2024.06.01') THEN EXCEPTION E_ARTESZT; END");
    GroupPriceChange change = listPriceChange();
    change.EndDay = "2024.05.31";
    EXPECT_THROW(RunGroupPriceChange(td, q, change), std::exception);
    EXPECT_EQ(targetRows("2024.05.01"), 0);
    ddl("DROP TRIGGER AR_TESZT_BI");
    RunGroupPriceChange(td, q, change);
    EXPECT_EQ(targetRows("2024.05.01"), 2);
    EXPECT_EQ(targetRows("2024.06.01"), 2);
    EXPECT_TRUE(reports.empty());
}

// The day's prices deleted here are deleted at the other sites too: at once where the target
// is reached, else queued as deletions by their whole key, after the commit.
TEST_F(PriceRunTest, DeletedDayPricesLeaveTheOtherSitesToo) {
    test::TestDatabase target{test::TestDatabase::Content::Schema};
    td.MasterExportDbPath = target.file().string();
    const auto targetRows = [&target, this](const std::string& day) {
        return targetRowsOn(target, day);
    };
    GroupPriceChange change = listPriceChange();
    change.EndDay = "2024.05.31";
    RunGroupPriceChange(td, q, change);
    ASSERT_EQ(targetRows("2024.05.01"), 2);
    ASSERT_EQ(targetRows("2024.06.01"), 2);
    PriceSelection selection;
    selection.Groups = "PV";
    EXPECT_EQ(DeleteDayPrices(td, selection, "2024.05.01"), 2);
    EXPECT_EQ(targetRows("2024.05.01"), 0);
    EXPECT_EQ(targetRows("2024.06.01"), 2);

    td.MasterExportDbPath = (database.file().parent_path() / "nincs.fdb").string();
    EXPECT_EQ(DeleteDayPrices(td, selection, "2024.06.01"), 2);
    EXPECT_EQ(column("SELECT UTASITAS || ' ' || KULCSMEZO1 || KULCSMEZO2 || KULCSMEZO3 || ' ' || "
                     "KULCSERT1 || ' ' || KULCSERT2 || ' ' || KULCSERT3 || ' ' || MEZONEV1 || ' ' || "
                     "MEZONEV2 || ' ' || MEZONEV3 || ' ' || coalesce(MEZONEV4, '-') FROM TEXPORT "
                     "WHERE TABLANEV = 'AR' ORDER BY KULCSERT1"),
              (std::vector<std::string>{"D 123 PVA 2024.06.01 AKÁRKI ARUKOD MIKORTOL UGYFEL -",
                     "D 123 PVB 2024.06.01 AKÁRKI ARUKOD MIKORTOL UGYFEL -"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(PriceRunTest, LinesWithAWhereNowNumberChangeOnlyTheMatchingRows) {
    struct Case {
        const char* name;
        PriceChangeLine line;
        double factor;
        double whereNow;
        const char* column;
        double expected;  // PVA's value on the day
    };
    const Case cases[] = {
        {"discount 10 % where 0", PriceChangeLine::SupplierDiscount, 0.1, 0, "BESZAR", 1800},
        {"discount where 5: kept", PriceChangeLine::SupplierDiscount, 0.1, 5, "BESZAR", 2000},
        {"own margin 20 % to 1.5", PriceChangeLine::OwnMargin, 1.5, 20, "ELADAR", 3000},
        {"own margin where 25: kept", PriceChangeLine::OwnMargin, 1.5, 25, "ELADAR", 2400},
        {"retail price", PriceChangeLine::Retail, 1.1, 0, "ELADARK", 3080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("Delete From AR Where MIKORTOL = '2024.05.01'");
        GroupPriceChange change = listPriceChange();
        change.Line = c.line;
        change.Factor = c.factor;
        change.WhereNow = c.whereNow;
        change.Changes = DefaultChangedColumns(c.line);
        RunGroupPriceChange(td, q, change);
        EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", c.column), c.expected);
    }
    EXPECT_DOUBLE_EQ(value("PVA", "2024.05.01", "BESZLISTA"), 2000);
}
