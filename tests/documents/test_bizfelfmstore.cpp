#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/onlineinvoice.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "documents/docprinting.h"
#include "core/recordeditorservices.h"
#include "documents/ui/bizfelfm.h"
#include "documents/ui/forgvegfm.h"
#include "documents/ui/recordeditor.h"
#include "entryformfixture.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// A document entered through its opener and stored with "Bizonylat befejezése"; the dialogs
// are answered in order and every figure is read back from Firebird.
class StoreTest : public test::EntryFormFixture {
  protected:
    // Opens a fresh document, lets work fill and store it; the number the opener reads back.
    std::string enter(const std::string& type, const std::string& module,
                      const std::function<void(Tbizfelfm&)>& work, bool leave = true) {
        return openEntry(type, module, work, leave);
    }
    Tbizfelfm& entry() { return entryForm(); }

    static void line(Tbizfelfm& form, const std::string& article, double quantity,
                     double price = -1) {
        form.UjtetelClick(nullptr);
        form.q_forgsor.FieldByName("ARUKOD").SetAsString(article);
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(quantity);
        if (price >= 0) form.q_forgsor.FieldByName("INPUTAR").SetAsFloat(price);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
    }
    static void set(Tbizfelfm& form, const char* name, const std::string& value) {
        form.q_forgfej.FieldByName(name).SetAsString(value);
    }
    // A customer who may be invoiced online.
    static void customer(Tbizfelfm& form) {
        set(form, "UGYFELKOD", "V000001");
        set(form, "UGYFELNEV", "Alfa Építő Kft.");
        set(form, "UGYFELADO", "23456787-2-41");
        set(form, "UGYFELADOALANY", "I");
        set(form, "FIZMOD", "2");
        set(form, "FIZHATIDO", core::TodayText());
    }
    static void store(Tbizfelfm& form) {
        ui::runGuarded([&] { form.BizonylatbefejezeseClick(); });
    }
    static void closeChangeWindow() {
        test::whenModalShown<QWidget>([](QWidget* window) { window->close(); });
    }
    Lines rows(const std::string& sql) { return column(sql); }
    // Online reporting in use with its folders ready, recording each file written ("file N")
    // and each invoice left to report ("pending N").
    static core::OnlineInvoiceServices recordedReporting(Lines& reported) {
        core::OnlineInvoiceServices online;
        online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) {
            return true;
        };
        online.CheckOnlineInvoiceFolders = [](core::Td&, int& status) {
            status = 0;
            return true;
        };
        online.WriteOnlineInvoiceXml = [&reported](core::Td&, std::string_view,
                                                   std::string_view number, int, bool) {
            reported.push_back("file " + std::string(number));
        };
        online.MarkOnlineReportPending =
            [&reported](core::Td&, std::string_view, std::string_view number, int,
                        std::string_view) { reported.push_back("pending " + std::string(number)); };
        return online;
    }
    Lines documents() {
        return rows("select TIPUS || ' ' || BIZONYLAT || ' ' || AKTIV from FORGFEJ order by 1");
    }
};

}  // namespace

TEST_F(StoreTest, AnInvoiceIsStoredUnderItsNumberWithItsTotals) {
    const Lines before = documents();
    answers = {0, 1};  // "Befejezzük a bizonylatot ?" Igen, then no print
    const std::string number = enter(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            customer(form);
            line(form, "A001", 2);
            line(form, "B001", 1);
            store(form);
        },
        false);
    EXPECT_EQ(questions, (Lines{"Befejezzük a bizonylatot ?",
                                "Nyomtatjuk a bizonylatot?\nBizonylatszám = " + number}));
    ASSERT_NE(number, "-");
    EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"), Lines{"0"});
    // A001 at 3900 less the customer group's 5 %, twice, and B001 at 750.
    EXPECT_EQ(rows("select cast(NETTOERT as integer) || ' ' || cast(BRUTTO as integer) || ' ' || "
                   "coalesce(FOGLALT, '') || '|' || BIZKELT || ' ' || VERSION from FORGFEJ where "
                   "TIPUS = 'EBN' and BIZONYLAT = '" +
                   number + "'"),
              Lines{"8160 10364 |" + core::TodayText() + " " + td.ProgramVersion});
    EXPECT_EQ(rows("select TETELSOR || ' ' || ARUKOD from FORGSOR where BIZONYLAT = '" + number +
                   "' order by TETELSOR"),
              (Lines{"10 A001", "20 B001"}));
    EXPECT_EQ(documents().size(), before.size() + 1);
    EXPECT_FALSE(entry().isVisible());
}

TEST_F(StoreTest, AReceiptsLinesCountInStockOnceStoredAndItsEndItemsRaiseItsPrices) {
    const Lines onHand = rows(
        "select cast(RAKTARON as integer) from KESZLET where ARUKOD = "
        "'A001' and RAKTAR = '1'");
    answers = {0, 1};
    const std::string number = enter(
        "BBS", "BEVSZLEV",
        [&](Tbizfelfm& form) {
            set(form, "UGYFELKOD", "S000001");
            set(form, "SZALLEVSZ", "SZL-1");
            line(form, "A001", 5, 1000);
            line(form, "B001", 10, 500);
            exec(
                "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, AFASZORZO) "
                "values ('BBS', 'TR00123', 1, 'FUV', 1000, 1, 0.27)");
            form.RecalcTotals();
            store(form);
        },
        false);
    ASSERT_NE(number, "-");
    EXPECT_EQ(rows("select TETELSOR || ' ' || cast(NETTOAR as decimal(9,2)) || ' ' || AKTIV from "
                   "FORGSOR where TIPUS = 'BBS' and BIZONYLAT = '" +
                   number + "' order by 1"),
              (Lines{"10 1100.00 I", "20 550.00 I"}));
    EXPECT_EQ(rows("select cast(RAKTARON as integer) from KESZLET where ARUKOD = 'A001' and "
                   "RAKTAR = '1'"),
              Lines{std::to_string(std::stoi(onHand[0]) + 5)});
}

TEST_F(StoreTest, AFailureAtAnyWriteLeavesNothingAndTheNumberComesBack) {
    // A cash sale writes its voucher; the voucher's table refuses once.
    ddl("create exception E_FAULT 'Injected fault'");
    ddl("create trigger T_FAULT for PENZUGY before insert as begin exception E_FAULT; end");
    answers = {0, 1};
    std::string number = enter(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            const Lines counters = rows("select FAJTA || ' ' || UTOLSO from SORSZAM order by 1");
            customer(form);
            set(form, "FIZMOD", "1");
            line(form, "A001", 1);
            // Every stock row of the article as the draft left it: the failed store changes none.
            const std::string stockSql =
                "select RAKTAR || ' ' || cast(coalesce(RAKTARON, 0) as integer) || ' ' || "
                "cast(coalesce(ZAROMENNY, 0) as integer) || ' ' || cast(coalesce(ELADMENNY, 0) as "
                "integer) from KESZLET where ARUKOD = 'A001' order by RAKTAR";
            const Lines stock = rows(stockSql);
            // A cash sale shows the payable panel, and the store offers the change calculator.
            closeChangeWindow();
            store(form);
            EXPECT_EQ(form.EntryPhase, "EDIT");
            EXPECT_EQ(form.q_forgfej.FieldByName("BIZONYLAT").AsString(), "TR00123");
            EXPECT_EQ(form.q_forgfej.State(), db::DatasetState::Edit);
            EXPECT_FALSE(form.DocumentStored);
            EXPECT_EQ(rows("select count(*) from FORGSOR where BIZONYLAT = 'TR00123'"), Lines{"1"});
            EXPECT_EQ(rows("select FAJTA || ' ' || UTOLSO from SORSZAM order by 1"), counters);
            EXPECT_EQ(rows(stockSql), stock);

            // Stored again once the fault is gone, under the number the failure gave back.
            ddl("drop trigger T_FAULT");
            answers = {0, 1};
            closeChangeWindow();
            store(form);
        },
        false);
    ASSERT_NE(number, "-");
    EXPECT_EQ(rows("select count(*) from PENZUGY where FBIZONYLAT = '" + number + "'"), Lines{"1"});
    EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"), Lines{"0"});
}

// The invoice counter is held by another workstation: the store gives up with its message and
// the document, the stock on hand and the counter stay as they were; once the counter is free
// the same document is stored under its next number.
TEST_F(StoreTest, ABusyCounterStopsTheStoreUntilItIsFree) {
    const auto keszlet = [this] {
        return rows(
            "select ARUKOD || ' ' || RAKTAR || ' ' || cast(coalesce(RAKTARON, 0) as "
            "integer) || ' ' || cast(coalesce(ZAROMENNY, 0) as integer) from KESZLET "
            "where ARUKOD = 'A001' order by RAKTAR");
    };
    const Lines stock = keszlet();
    // Reported online: a store that goes back records nothing as still to report.
    Lines reported;
    core::OnlineInvoiceServicesInstallation installed(recordedReporting(reported));
    setCounter("VNAGYKER", 0, "MÁS");
    answers = {0, 1};  // store: yes; the busy counter: "Megszakít"
    const std::string number = enter(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            customer(form);
            line(form, "A001", 2);
            const Lines draft = keszlet();
            store(form);
            EXPECT_EQ(messages.back(),
                      "Nem tudok most sorszámot adni.\nProbálja kicsit később, vagy lépjen "
                      "vissza tárolás nélkül.");
            EXPECT_EQ(form.EntryPhase, "EDIT");
            EXPECT_FALSE(form.DocumentStored);
            EXPECT_EQ(keszlet(), draft);
            EXPECT_EQ(counter("VNAGYKER").last, 0);
            EXPECT_TRUE(reported.empty());

            setCounter("VNAGYKER", 0, "");
            answers = {0, 1};
            store(form);
        },
        false);
    ASSERT_NE(number, "-") << testing::PrintToString(messages);
    EXPECT_EQ(counter("VNAGYKER").last, 1);
    EXPECT_EQ(reported, Lines{"file " + number});
    EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"), Lines{"0"});
    // The two pieces left the stock once.
    const auto onHand = [this] {
        return std::stoi(rows("select cast(coalesce(RAKTARON, 0) as integer) from KESZLET where "
                              "ARUKOD = 'A001' and RAKTAR = '1'")
                             .at(0));
    };
    EXPECT_EQ(onHand(), std::stoi(stock.at(0).substr(7, stock.at(0).find(' ', 7) - 7)) - 2);
}

// The advance's deduction cannot be written: the invoice is not stored, the advance keeps what
// it had and the number goes back.
TEST_F(StoreTest, AnInvoiceWhoseAdvanceUpdateFailsIsNotStored) {
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, UGYFELKOD, "
        "BRUTTO, BRUTTOFT, ELOLEGBESZ, SZAMLASZAM, DEVIZANEM) values ('EBE', 'E1', 1, 'I', 'N', "
        "'1', 'V000001', 5000, 5000, 0, 'E1', 'HUF')");
    ddl("create exception E_ADVANCE 'advance refused'");
    ddl("create trigger T_ADVANCE for FORGFEJ before update as begin if (new.TIPUS = 'EBE' and "
        "new.ELOLEGBESZ <> old.ELOLEGBESZ) then exception E_ADVANCE; end");
    // Reported online: the store rolled back records nothing as still to report.
    Lines reported;
    core::OnlineInvoiceServicesInstallation installed(recordedReporting(reported));
    answers = {0, 1};
    const std::string number = enter(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            customer(form);
            line(form, "A001", 2);
            set(form, "MOZGASKOD", "EBE");
            set(form, "ELOLEGEK", "E1,");
            set(form, "ELOLEGSZLA", "E1");
            form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(1000);
            const Lines counters = rows("select FAJTA || ' ' || UTOLSO from SORSZAM order by 1");
            store(form);
            EXPECT_FALSE(form.DocumentStored);
            EXPECT_EQ(form.EntryPhase, "EDIT");
            EXPECT_EQ(rows("select FAJTA || ' ' || UTOLSO from SORSZAM order by 1"), counters);
        },
        true);
    EXPECT_EQ(number, "-");
    EXPECT_EQ(rows("select cast(ELOLEGBESZ as integer) from FORGFEJ where TIPUS = 'EBE'"),
              Lines{"0"});
    EXPECT_EQ(rows("select count(*) from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT not starting "
                   "with 'TR'"),
              Lines{"0"});
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Hiba történt, próbálja újra! Nyomkövető status: van eloleg");
    EXPECT_TRUE(reported.empty());
}

// A cash final invoice holds the advances it deducts before its desk: a cashier paying or
// refunding the advance at the same moment holds the advance first and then waits for the desk,
// so the two take them in one order and neither waits for the other in a circle. The desk's
// voucher is written only once the advance was settled in the store's transaction (a trigger
// on the vouchers tells, as no routine can show the order of two locks otherwise).
TEST_F(StoreTest, ACashFinalInvoiceHoldsItsAdvanceBeforeItsDesk) {
    // The advance by hand, as the test above makes it.
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, UGYFELKOD, "
        "BRUTTO, BRUTTOFT, ELOLEGBESZ, SZAMLASZAM, DEVIZANEM) values ('EBE', 'E1', 1, 'I', 'N', "
        "'1', 'V000001', 5000, 5000, 0, 'E1', 'HUF')");
    ddl("create exception E_DESK_FIRST 'the desk before the advance'");
    ddl("create trigger T_DESK_FIRST for PENZUGY before insert as begin if ((select ELOLEGBESZ "
        "from FORGFEJ where TIPUS = 'EBE' and BIZONYLAT = 'E1') = 0) then exception "
        "E_DESK_FIRST; end");
    answers = {0, 1};
    const std::string number = enter(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            customer(form);
            set(form, "FIZMOD", "1");
            line(form, "A001", 2);
            set(form, "MOZGASKOD", "EBE");
            set(form, "ELOLEGEK", "E1,");
            set(form, "ELOLEGSZLA", "E1");
            form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(1000);
            closeChangeWindow();
            store(form);
        },
        false);
    ASSERT_NE(number, "-") << testing::PrintToString(messages);
    EXPECT_EQ(rows("select cast(ELOLEGBESZ as integer) from FORGFEJ where TIPUS = 'EBE'"),
              Lines{"1000"});
    EXPECT_EQ(rows("select count(*) from PENZUGY where FBIZONYLAT = '" + number + "'"), Lines{"1"});
}

// An advance deducted is weighed against the invoice's whole gross, its end-value items with
// it: a later discount lowers what may be deducted, freight raises it. The store weighs it
// itself, however the header got its advance (this module's panel has no advance edit).
TEST_F(StoreTest, AnAdvanceDeductedIsWeighedAgainstTheGrossWithItsEndValueItems) {
    core::RegisterFormClass<Tforgvegfm>("Tforgvegfm");
    documents::RegisterRecordEditor();
    core::RecordEditorServicesInstallation services{{}};
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, BUTTON, FUNKCIO) values "
        "('VNAGYKER', 245, 'Végérték', 'X', 5)");
    // The advance by hand, as the test above makes it.
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR, UGYFELKOD, "
        "BRUTTO, BRUTTOFT, ELOLEGBESZ, SZAMLASZAM, DEVIZANEM) values ('EBE', 'E1', 1, 'I', 'N', "
        "'1', 'V000001', 30000, 30000, 0, 'E1', 'HUF')");
    // An end-value item of 2000 forints through its own form: a later discount ("-") or a
    // charge ("+").
    const auto endItem = [](Tbizfelfm& form, int signClicks) {
        test::whenModalShown<Tforgvegfm>([&](Tforgvegfm* items) {
            items->ujfelvitelClick();
            items->findChild<QLineEdit*>("e_kod")->setText("VAM");
            items->findChild<QLineEdit*>("e_ertek")->setText("2000");
            items->e_ertekExit();
            for (int i = 0; i < signClicks; ++i) items->b_modClick();
            items->b_okeClick();
            items->VegeClick();
        });
        auto* button = ui::findControl<ui::TParaButton>(&form, "B_245");
        ASSERT_NE(button, nullptr);
        ui::runGuarded([button] { button->click(); });
    };
    // A001 twice at 3705: 7410 and its VAT, 9411 of lines; the item carries no VAT.
    const auto invoice = [&](int signClicks, double advance, bool refused) {
        answers = {0, 1};
        return enter(
            "EBN", "VNAGYKER",
            [&](Tbizfelfm& form) {
                customer(form);
                line(form, "A001", 2);
                endItem(form, signClicks);
                set(form, "MOZGASKOD", "EBE");
                set(form, "ELOLEGEK", "E1,");
                set(form, "ELOLEGSZLA", "E1");
                form.q_forgfej.FieldByName("ELOLEG").SetAsFloat(advance);
                store(form);
            },
            refused);
    };
    const auto deducted = [&] {
        return rows("select cast(ELOLEGBESZ as integer) from FORGFEJ where TIPUS = 'EBE'");
    };
    messages.clear();
    EXPECT_EQ(invoice(2, 9000, true), "-");
    EXPECT_EQ(deducted(), Lines{"0"});
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "Az előlegként (foglalóként) beszámítandó összeg nagyobb a számla végösszegénél!\n"
              "Beszámítandó összeg:9 000\nSzámla végösszeg:7 411");

    messages.clear();
    const std::string number = invoice(1, 11000, false);
    ASSERT_NE(number, "-") << testing::PrintToString(messages);
    EXPECT_EQ(deducted(), Lines{"11000"});
    EXPECT_EQ(rows("select cast(BRUTTO as integer) from FORGFEJ where TIPUS = 'EBN' and "
                   "BIZONYLAT = '" +
                   number + "'"),
              Lines{"11411"});

    // The form weighs the advance typed into its edit against the same gross.
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) values ('VNAGYKER', 246, "
        "'Előleg összege', 'ELOLEG')");
    messages.clear();
    ASSERT_NE(invoice(1, 11000, false), "-") << testing::PrintToString(messages);
    EXPECT_EQ(deducted(), Lines{"22000"});
}

TEST_F(StoreTest, TheStoreRefusesAnIncompleteDocumentWithItsMessage) {
    enter("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        store(form);
        EXPECT_EQ(messages, Lines{"Nincs tételsor."});
        EXPECT_EQ(form.EntryPhase, "EDIT");
        line(form, "A001", 1);
        customer(form);
        set(form, "UGYFELADO", "");
        messages.clear();
        store(form);
        EXPECT_EQ(messages, Lines{"Az ügyfél adószámát kötelező feltüntetni a számlán.\n"});
        customer(form);
        set(form, "TELJKELT", td.CegValue("ZARAS"));
        messages.clear();
        answers = {1};
        store(form);
        EXPECT_EQ(questions.back(), "A teljesítés kelte a lezárt időszakra esik! Folytatja?");
        EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT not starting with 'TR' and "
                       "TIPUS = 'EBN'"),
                  Lines{"0"});
    });
    // Left after the refusals: the document is gone as abandoned.
    EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT starting with 'TR'"), Lines{"0"});
}

TEST_F(StoreTest, AnInvoiceReportedByHandIsRecordedAsUnreportedOnceStored) {
    std::vector<std::string> pending;
    core::OnlineInvoiceServices online;
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return true; };
    online.CheckOnlineInvoiceFolders = [](core::Td&, int& status) {
        status = -2;
        return false;
    };
    online.WriteOnlineInvoiceXml = [](core::Td&, std::string_view, std::string_view, int, bool) {
        ADD_FAILURE() << "no data file may be written";
    };
    online.MarkOnlineReportPending = [&](core::Td&, std::string_view type, std::string_view number,
                                         int version, std::string_view) {
        pending.push_back(std::string(type) + " " + std::string(number) + " " +
                          std::to_string(version));
    };
    core::OnlineInvoiceServicesInstallation installed(online);
    // The first try gives up at the folder question, the second stores by hand.
    answers = {0, 1, 0, 1};
    const std::string number = enter(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            customer(form);
            set(form, "DEVIZANEM", "EUR");
            form.q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(400);
            line(form, "A001", 1, 10);
            store(form);
            EXPECT_EQ(form.EntryPhase, "END");
            EXPECT_TRUE(pending.empty());
            store(form);
        },
        false);
    ASSERT_NE(number, "-");
    EXPECT_EQ(pending, Lines{"EBN " + number + " 1"});
    // A domestic invoice priced in euro is stored in forints, naming its list prices.
    EXPECT_EQ(rows("select DEVIZANEM || '|' || KOMMENT from FORGFEJ where TIPUS = 'EBN' and "
                   "BIZONYLAT = '" +
                   number + "'"),
              Lines{"HUF| lista árak:EUR, árfolyam:400"});
}

// A data file that fails to be written after the store (a database error, say) leaves the
// stored invoice recorded as still to report, with the failure's text.
TEST_F(StoreTest, AnInvoiceWhoseFileFailsIsRecordedAsUnreported) {
    std::vector<std::string> pending;
    core::OnlineInvoiceServices online;
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return true; };
    online.WriteOnlineInvoiceXml = [](core::Td&, std::string_view, std::string_view, int, bool) {
        throw std::runtime_error("A fájl nem írható.");
    };
    online.MarkOnlineReportPending = [&](core::Td&, std::string_view type, std::string_view number,
                                         int version, std::string_view reason) {
        pending.push_back(std::string(type) + " " + std::string(number) + " " +
                          std::to_string(version) + " " + std::string(reason));
    };
    core::OnlineInvoiceServicesInstallation installed(online);
    answers = {0, 1};  // store: yes; print: no
    const std::string number = enter(
        "EBN", "VNAGYKER",
        [&](Tbizfelfm& form) {
            customer(form);
            line(form, "A001", 1, 5000);
            store(form);
        },
        false);
    ASSERT_NE(number, "-");
    EXPECT_EQ(pending, Lines{"EBN " + number + " 1 A fájl nem írható."});
    EXPECT_EQ(reports.size(), 1u);
    reports.clear();
}

TEST_F(StoreTest, LeavingRemovesTheDraftWholeOrNotAtAll) {
    ddl("create exception E_FAULT 'Injected fault'");
    ddl("create trigger T_FAULT for FORGSOR before delete as begin exception E_FAULT; end");
    enter("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        line(form, "A001", 1);
        exec(
            "insert into FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA, AKTIV) values ('EBN', "
            "'TR00123', 1, 'Hosszú szöveg', 'I')");
    });
    EXPECT_EQ(messages.back(), "Hiba történt kilépés közben");
    EXPECT_EQ(rows("select count(*) from FORGFEJ where BIZONYLAT = 'TR00123'"), Lines{"1"});
    EXPECT_EQ(rows("select count(*) from FORGSOR where BIZONYLAT = 'TR00123'"), Lines{"1"});
    EXPECT_EQ(rows("select count(*) from FORGFEJDUMA where BIZONYLAT = 'TR00123'"), Lines{"1"});
}
