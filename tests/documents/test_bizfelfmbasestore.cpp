#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "basedocfixture.h"
#include "core/financeservices.h"
#include "core/orderrework.h"
#include "core/stockposting.h"
#include "core/stockservices.h"
#include "documents/dat2.h"
#include "documents/ui/bizfelfm.h"
#include "stock/stockregistration.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// Documents made from others and new versions, stored: what becomes of the bases, read back
// from Firebird with its stock triggers as the count of the goods on hand.
class BaseDocStoreTest : public test::BaseDocFixture {
  protected:
    BaseDocStoreTest() {
        answers = {0, 1};                // store: yes; print: no
        stock::RegisterStockServices();  // as at the program's start
    }
    // The header fields as typed.
    static void typeHeader(Tbizfelfm& form,
                           const std::vector<std::pair<const char*, std::string>>& fields) {
        for (const auto& [name, value] : fields)
            form.q_forgfej.FieldByName(name).SetAsString(value);
    }
    // A new line of the article, confirmed with its button.
    static void addLine(Tbizfelfm& form, const std::string& article, double quantity) {
        form.UjtetelClick(nullptr);
        form.q_forgsor.FieldByName("ARUKOD").SetAsString(article);
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(quantity);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
    }
    // A cash sale's store offers the change calculator.
    static void closeChangeWindow() {
        test::whenModalShown<QWidget>([](QWidget* window) { window->close(); });
    }
    core::StockServicesInstallation keepServices_{core::StockServices{}};
};

}  // namespace

TEST_F(BaseDocStoreTest, AnInvoiceFromTwoNotesRetiresBothWithItsNumber) {
    header("EBS", "SZ1");
    line("EBS", "SZ1", 1, 10, "A001", 2, 3900);
    header("EBS", "SZ2");
    line("EBS", "SZ2", 1, 10, "B001", 1, 750);
    const std::string stock = onHand("A001");
    const std::string number =
        openFrom("EBN", "VNAGYKER", "EBS", "SZ1,SZ2", [&](Tbizfelfm& form) { store(form); });
    ASSERT_NE(number, "-") << told();
    EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"),
              Lines{"0"});
    EXPECT_EQ(column("select ARUKOD from FORGSOR where TIPUS = 'EBN' and BIZONYLAT = '" + number +
                     "' and AKTIV = 'I' order by ARUKOD"),
              (Lines{"A001", "B001"}));
    EXPECT_EQ(column("select BIZONYLAT || ' ' || AKTIV || ' ' || coalesce(FOGLALT, '') || '|' || "
                     "SZAMLASZAM || '|' || SORS from FORGFEJ where TIPUS = 'EBS' order by 1"),
              (Lines{"SZ1 N |" + number + "|-> EBN " + number,
                     "SZ2 N |" + number + "|-> EBN " + number}));
    // The notes' goods went out once: on the invoice.
    EXPECT_EQ(onHand("A001"), stock);
}

TEST_F(BaseDocStoreTest, AModificationKeepsItsNumberAsTheNextVersionWithItsLongText) {
    header("EBN", "N100");
    line("EBN", "N100", 1, 10, "A001", 2, 3900);
    exec(
        "insert into FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA, AKTIV) values ('EBN', 'N100', "
        "1, 'Hosszú szöveg', 'I')");
    documents::Td2(td).PostStoredDocumentToStock("EBN", "N100", 1);  // as its store posted it
    const std::string number = openFrom(
        "EBN", "VNAGYKER", "EBN", "N100",
        [&](Tbizfelfm& form) {
            EXPECT_EQ(form.q_forgfej.FieldByName("VERZIO").AsInteger(), 2);
            EXPECT_EQ(versions("EBN", "N100"), Lines{"1 N lock"});
            store(form);
        },
        false);
    EXPECT_EQ(number, "N100") << told();
    EXPECT_EQ(versions("EBN", "N100"), (Lines{"1 N free", "2 I free"}));
    EXPECT_EQ(lineFlags("EBN", "N100"), (Lines{"1 10 N", "2 10 I"}));
    EXPECT_EQ(column("select VERZIO || ' ' || DUMA from FORGFEJDUMA where BIZONYLAT = 'N100' "
                     "order by VERZIO"),
              (Lines{"1 Hosszú szöveg", "2 Hosszú szöveg"}));
    // The sale counts once in the book stock: the first version's posting went with it.
    EXPECT_EQ(column("select cast(ELADMENNY as integer) from KESZLET where ARUKOD = 'A001' and "
                     "RAKTAR = '1'"),
              Lines{"2"});
}

// A modification left without a store gives the version back into the book stock, also when
// the article was replayed while the version stood aside.
TEST_F(BaseDocStoreTest, AModificationLeftWithoutAStoreCountsInTheBookStockAgain) {
    td.SettleWorkingYear();
    header("EBN", "N200", 1, "I", "EV", "'" + td.WorkingYear + "'");
    line("EBN", "N200", 1, 10, "A001", 2, 3900);
    documents::Td2(td).PostStoredDocumentToStock("EBN", "N200", 1);
    const auto sold = [this] {
        return column(
            "select cast(ELADMENNY as integer) from KESZLET where ARUKOD = 'A001' "
            "and RAKTAR = '1'");
    };
    ASSERT_EQ(sold(), Lines{"2"});
    openFrom(
        "EBN", "VNAGYKER", "EBN", "N200",
        [&](Tbizfelfm& form) {
            form.q_forgsor.First();
            form.q_forgsor.Edit();
            form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(5);
            ui::runGuarded([&] { form.b_okeClick(nullptr); });
            // Another workstation's storno or back-dated document replays the article now,
            // while the stored version stands aside for the draft.
            core::RebuildBookStock(td, "A001", "A001", "", "", "KESZLET", "", "");
        },
        false);
    EXPECT_EQ(versions("EBN", "N200"), Lines{"1 I free"});
    EXPECT_EQ(sold(), Lines{"2"});
}

// A cash invoice stored at the desk, then modified: each new version's voucher settles only
// the difference from the version it replaces (none when equal), so the cash book holds what
// the invoice in force asks; the book stock counts the version in force and nothing is open.
TEST_F(BaseDocStoreTest, AModifiedCashInvoiceSettlesOnlyTheDifferenceAtTheDesk) {
    exec("update SZ_FIZMOD set PENZTAR = 'I' where KOD = '1'");
    exec("update CEG set PENZTARAUT = 'I'");
    core::Td::ReopenQuery(td.q_ceg);
    const std::string number = openEntry(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            typeHeader(form, {{"UGYFELKOD", "V000001"},
                              {"UGYFELNEV", "Alfa Építő Kft."},
                              {"UGYFELADO", "23456787-2-41"},
                              {"UGYFELADOALANY", "I"},
                              {"FIZMOD", "1"},
                              {"FIZHATIDO", core::TodayText()}});
            addLine(form, "A001", 4);
            closeChangeWindow();
            store(form);
        },
        false);
    ASSERT_NE(number, "-") << told();
    const auto gross = [&](int version) {
        return column(
                   "select cast(BRUTTO as integer) from FORGFEJ where TIPUS = 'EBN' and "
                   "BIZONYLAT = '" +
                   number + "' and VERZIO = " + std::to_string(version))
            .at(0);
    };
    const auto vouchers = [&] {
        return column(
            "select cast(ERTEK as integer) from PENZUGY where FTIPUS = 'EBN' and "
            "FBIZONYLAT = '" +
            number + "' order by PBIZONYLAT");
    };
    const std::string first = gross(1);
    ASSERT_EQ(vouchers(), Lines{first});

    const auto modify = [&](double quantity) {
        answers = {0, 1};
        EXPECT_EQ(openFrom(
                      "EBN", "VNAGYKER", "EBN", number,
                      [&](Tbizfelfm& form) {
                          form.q_forgsor.First();
                          form.q_forgsor.Edit();
                          form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(quantity);
                          ui::runGuarded([&] { form.b_okeClick(nullptr); });
                          closeChangeWindow();
                          store(form);
                      },
                      false),
                  number)
            << told();
    };
    modify(2);
    const std::string second = gross(2);
    EXPECT_EQ(vouchers(), (Lines{first, std::to_string(std::stoi(second) - std::stoi(first))}));
    modify(2);
    EXPECT_EQ(vouchers().size(), 2u) << "an unchanged amount settles nothing";
    int cash = 0;
    for (const std::string& v : vouchers()) cash += std::stoi(v);
    EXPECT_EQ(std::to_string(cash), gross(3));
    EXPECT_EQ(core::OpenBalance(td, "EBN", number, false, true), 0);
    EXPECT_EQ(column("select cast(ELADMENNY as integer) from KESZLET where ARUKOD = 'A001' and "
                     "RAKTAR = '1'"),
              Lines{"2"});
}

// A transfer entered and stored: its receiving side is written under the same number and both
// sides reach the book stock, the goods leaving warehouse 1 for warehouse 2 at their cost.
TEST_F(BaseDocStoreTest, ATransferStoredThroughTheFormPostsBothSides) {
    td.SettleWorkingYear();
    const auto book = [this](const char* warehouse) {
        const Lines rows = column(
            "select cast(coalesce(ZAROMENNY, 0) as integer) from KESZLET "
            "where ARUKOD = 'A001' and RAKTAR = '" +
            std::string(warehouse) + "'");
        return rows.empty() ? 0 : std::stoi(rows.front());
    };
    core::RebuildBookStock(td, "A001", "A001", "", "", "KESZLET", "", "");
    const int one = book("1"), two = book("2");
    const std::string number = openEntry(
        "MR-", "RKOZI",
        [&](Tbizfelfm& form) {
            typeHeader(form, {{"RAKTAR", "2"}, {"SORRAKTAR", "1"}});
            addLine(form, "A001", 3);
            store(form);
        },
        false);
    ASSERT_NE(number, "-") << told();
    EXPECT_EQ(column("select TIPUS || ' ' || RAKTAR || ' ' || cast(MENNYISEG as integer) from "
                     "FORGSOR where BIZONYLAT = '" +
                     number + "' order by TIPUS"),
              (Lines{"MR+ 2 3", "MR- 1 3"}));
    EXPECT_EQ(book("1"), one - 3);
    EXPECT_EQ(book("2"), two + 3);
    EXPECT_EQ(counter("RKOZI-").last, 1);
}

// The receiving side's lines cannot be written: neither side is stored, the number goes back
// and the book stock stays; once the fault is gone the transfer is stored.
TEST_F(BaseDocStoreTest, ATransferWhosePairedLinesFailStoresNeitherSide) {
    td.SettleWorkingYear();
    core::RebuildBookStock(td, "A001", "A001", "", "", "KESZLET", "", "");
    const std::string stockSql =
        "select RAKTAR || ' ' || cast(coalesce(RAKTARON, 0) as integer) || ' ' || "
        "cast(coalesce(ZAROMENNY, 0) as integer) from KESZLET where ARUKOD = 'A001' order by "
        "RAKTAR";
    const Lines stock = column(stockSql);
    ddl("create exception E_PAIR 'paired line refused'");
    ddl("create trigger T_PAIR for FORGSOR before insert as begin if (new.TIPUS = 'MR+') then "
        "exception E_PAIR; end");
    const std::string number = openEntry(
        "MR-", "RKOZI",
        [&](Tbizfelfm& form) {
            typeHeader(form, {{"RAKTAR", "2"}, {"SORRAKTAR", "1"}});
            addLine(form, "A001", 3);
            const Lines draft = column(stockSql);
            store(form);
            EXPECT_FALSE(form.DocumentStored);
            EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS starting with 'MR' and "
                             "BIZONYLAT not starting with 'TR'"),
                      Lines{"0"});
            EXPECT_EQ(counter("RKOZI-").last, 0);
            EXPECT_EQ(column(stockSql), draft);

            ddl("drop trigger T_PAIR");
            answers = {0, 1};
            store(form);
        },
        false);
    ASSERT_NE(number, "-") << told();
    EXPECT_EQ(column("select TIPUS from FORGFEJ where BIZONYLAT = '" + number + "' order by 1"),
              (Lines{"MR+", "MR-"}));
    EXPECT_NE(column(stockSql), stock);
}

// An assembly entered and stored: the components leave the stock, the product named in the
// header comes in under the same number at their cost, both in the book stock.
TEST_F(BaseDocStoreTest, AnAssemblyStoredThroughTheFormPostsItsProduct) {
    td.SettleWorkingYear();
    for (const char* article : {"A001", "B001"})
        core::RebuildBookStock(td, article, article, "", "", "KESZLET", "", "");
    const auto book = [this](const char* article) {
        const Lines rows = column(
            "select cast(coalesce(ZAROMENNY, 0) as integer) || ' ' || "
            "cast(coalesce(ZAROERT, 0) as integer) from KESZLET where "
            "ARUKOD = '" +
            std::string(article) + "' and RAKTAR = '1'");
        return rows.empty() ? std::string("0 0") : rows.front();
    };
    const std::string components = book("A001");
    const int componentCount = std::stoi(components.substr(0, components.find(' ')));
    const std::string number = openEntry(
        "MG-", "GYARTAS",
        [&](Tbizfelfm& form) {
            typeHeader(
                form,
                {{"RAKTAR", "1"}, {"SORRAKTAR", "1"}, {"SZALLEVSZ", "B001"}, {"SCONTO", "1"}});
            addLine(form, "A001", 2);
            store(form);
        },
        false);
    ASSERT_NE(number, "-") << told();
    EXPECT_EQ(column("select TIPUS || ' ' || ARUKOD || ' ' || cast(MENNYISEG as integer) from "
                     "FORGSOR where BIZONYLAT = '" +
                     number + "' order by TIPUS"),
              (Lines{"MG+ B001 1", "MG- A001 2"}));
    const std::string after = book("A001");
    EXPECT_EQ(std::stoi(after.substr(0, after.find(' '))), componentCount - 2);
    // The product came in at what its components cost.
    const int componentValue = std::stoi(components.substr(components.find(' ') + 1)) -
                               std::stoi(after.substr(after.find(' ') + 1));
    EXPECT_GT(componentValue, 0);
    const Lines product = column(
        "select cast(NETTOAR * MENNYISEG as integer) from FORGSOR where "
        "TIPUS = 'MG+' and BIZONYLAT = '" +
        number + "'");
    ASSERT_EQ(product.size(), 1u);
    EXPECT_NEAR(std::stoi(product.front()), componentValue, 1);
}

// A disassembly entered and stored: the components come in, the product named in the header
// leaves the stock under the same number, both in the book stock.
TEST_F(BaseDocStoreTest, ADisassemblyStoredThroughTheFormIssuesItsProduct) {
    td.SettleWorkingYear();
    for (const char* article : {"A001", "B001"})
        core::RebuildBookStock(td, article, article, "", "", "KESZLET", "", "");
    const auto quantity = [this](const char* article) {
        const Lines rows = column(
            "select cast(coalesce(ZAROMENNY, 0) as integer) from KESZLET "
            "where ARUKOD = '" +
            std::string(article) + "' and RAKTAR = '1'");
        return rows.empty() ? 0 : std::stoi(rows.front());
    };
    const int components = quantity("A001"), products = quantity("B001");
    const std::string number = openEntry(
        "MS+", "BONTAS",
        [&](Tbizfelfm& form) {
            typeHeader(
                form,
                {{"RAKTAR", "1"}, {"SORRAKTAR", "1"}, {"SZALLEVSZ", "B001"}, {"SCONTO", "1"}});
            addLine(form, "A001", 2);
            store(form);
        },
        false);
    ASSERT_NE(number, "-") << told();
    EXPECT_EQ(column("select TIPUS || ' ' || ARUKOD || ' ' || cast(MENNYISEG as integer) from "
                     "FORGSOR where BIZONYLAT = '" +
                     number + "' order by TIPUS"),
              (Lines{"MS+ A001 2", "MS- B001 1"}));
    EXPECT_EQ(quantity("A001"), components + 2);
    EXPECT_EQ(quantity("B001"), products - 1);
}

TEST_F(BaseDocStoreTest, AModifiedReceiptCountsOnlyItsStoredVersion) {
    const int before = std::stoi(onHand("A001"));
    header("BBS", "B100", 1, "I", "SZALLEVSZ", "'SZL-1'");
    line("BBS", "B100", 1, 10, "A001", 5);
    EXPECT_EQ(std::stoi(onHand("A001")), before + 5);
    const std::string number = openFrom(
        "BBS", "BEVSZLEV", "BBS", "B100",
        [&](Tbizfelfm& form) {
            // The stored version counts until the new one is stored.
            EXPECT_EQ(versions("BBS", "B100"), Lines{"1 I lock"});
            EXPECT_EQ(std::stoi(onHand("A001")), before + 5);
            form.q_forgsor.First();
            form.q_forgsor.Edit();
            form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(8);
            ui::runGuarded([&] { form.b_okeClick(nullptr); });
            EXPECT_EQ(std::stoi(onHand("A001")), before + 5);
            store(form);
        },
        false);
    EXPECT_EQ(number, "B100") << told();
    EXPECT_EQ(versions("BBS", "B100"), (Lines{"1 N free", "2 I free"}));
    EXPECT_EQ(lineFlags("BBS", "B100"), (Lines{"1 10 N", "2 10 I"}));
    EXPECT_EQ(std::stoi(onHand("A001")), before + 8);
}

TEST_F(BaseDocStoreTest, AReceivedSupplierOrderStaysActiveWithTheLockItHad) {
    header("BBR", "R1", 1, "I", "FOGLALT", "'XYZ 2020.01.01 10:00'");
    line("BBR", "R1", 1, 10, "A001", 6);
    const std::string number = openFrom("BBS", "BEVSZLEV", "BBR", "R1", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("SZALLEVSZ").SetAsString("SZL-9");
        store(form);
    });
    ASSERT_NE(number, "-") << told();
    EXPECT_EQ(column("select AKTIV || ' ' || FOGLALT from FORGFEJ where BIZONYLAT = 'R1'"),
              Lines{"I XYZ 2020.01.01 10:00"});
    EXPECT_EQ(lineFlags("BBR", "R1"), Lines{"1 10 I"});
}

// A reservation made of an order by hand through the form: the order is reworked in the
// reservation's own store. Made of the version the list showed, the order version leaves the
// list pointing at the reservation; made of a version another reservation took meanwhile (the
// entry opening on the remainder in force since), the store is refused by the order's number,
// the form stays in entry, and leaving it stores nothing and gives the remainder back.
TEST_F(BaseDocStoreTest, AReservationByHandReworksItsOrderInItsOwnStore) {
    const struct {
        const char* name;
        bool stale;
    } cases[] = {{"the version the list showed", false}, {"a version taken meanwhile", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from FORGSOR where TIPUS in ('EBR', 'EBF')");
        exec("delete from FORGFEJ where TIPUS in ('EBR', 'EBF')");
        if (c.stale) {
            header("EBR", "R1", 1, "N", "SORS, KOMISSIO", "'-> EBF F0', 'F0'");
            line("EBR", "R1", 1, 10, "A001", 5, 3900, "N");
            header("EBR", "R1", 2);
            line("EBR", "R1", 2, 10, "A001", 3, 3900);
        } else {
            header("EBR", "R1");
            line("EBR", "R1", 1, 10, "A001", 5, 3900);
        }
        messages.clear();
        answers = {0, 1};
        bool stayed = false;
        const std::string number = openFrom(
            "EBF", "VRENDELES", "EBR", "R1",
            [&](Tbizfelfm& form) {
                store(form);
                stayed = form.isVisible();
            },
            true, false, core::ReservationConsumption("EBR", "R1", 1));
        if (c.stale) {
            EXPECT_EQ(number, "-");
            EXPECT_TRUE(stayed);
            EXPECT_EQ(messages, Lines{"A R1 bizonylatot időközben feldolgozták."}) << told();
            EXPECT_EQ(column("select count(*) from FORGFEJ where TIPUS = 'EBF'"), Lines{"0"});
            EXPECT_EQ(versions("EBR", "R1"), (Lines{"1 N free", "2 I free"}));
            EXPECT_EQ(column("select SORS from FORGFEJ where TIPUS = 'EBR' and VERZIO = 1"),
                      Lines{"-> EBF F0"});
        } else {
            ASSERT_NE(number, "-") << told();
            EXPECT_EQ(column("select AKTIV || ' ' || coalesce(FOGLALT, '') || '|' || KOMISSIO || "
                             "'|' || SORS from FORGFEJ where TIPUS = 'EBR' order by VERZIO"),
                      Lines{"N |" + number + "|-> EBF " + number});
            EXPECT_EQ(lineFlags("EBR", "R1"), Lines{"1 10 N"});
        }
    }
}
