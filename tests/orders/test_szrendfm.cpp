#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/bizfelbase.h"
#include "documents/docexchange.h"
#include "exchange/partnerexport.h"
#include "exchange/readzerib.h"
#include "exchange/ui/readzeribfm.h"
#include "orders/szrend.h"
#include "orders/ui/szrendfm.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "scripteddialogs.h"
#include "szrendfixture.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

class SupplierListFormTest : public test::SupplierOrdersFixture {
  protected:
    SupplierListFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tszrendfm>("Tszrendfm");
        // The entry form stands in as a placeholder: each test says what it stores.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
    }
    // "version active quantity-still-ordered" of each version of the supplier order.
    Lines versionsOf(const std::string& order) {
        return column(
            "select VERZIO || ' ' || AKTIV || ' ' || cast(coalesce((select sum(MENNYISEG) from "
            "FORGSOR S where S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = "
            "F.VERZIO and S.AKTIV = 'I'), 0) as integer) from FORGFEJ F where TIPUS = 'BBR' and "
            "BIZONYLAT = '" +
            order + "' order by VERZIO");
    }
    ~SupplierListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        documents::documentExchangeServices() = savedExchange;
    }

    Tszrendfm& list(const std::string& type) {
        auto& form = dynamic_cast<Tszrendfm&>(core::FormOfClass(td, "Tszrendfm"));
        form.hide();
        form.DocTypeCode = type;
        form.OrderDocTypeCode = "BBR";
        form.ControlModule = type == "BIR" ? "IMPSZREND" : "SZREND";
        form.Headers().Close();
        form.showNonModal();
        return form;
    }
    void mark(Tszrendfm& form, const Lines& labels) {
        form.HeaderGrid().clearSelectedRows();
        for (const std::string& label : labels) {
            ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no(label), {}));
            form.HeaderGrid().setCurrentRowSelected(true);
        }
    }
    // The labels of the listed documents (a document the test did not store by its number),
    // sorted.
    Lines shown(Tszrendfm& form) {
        Lines rows;
        for (int row = 0; row < form.Headers().rowCount(); ++row)
            rows.push_back(
                labelled(form.Headers()
                             .valueAt(row, form.Headers().FieldByName("BIZONYLAT").Index())
                             .asString()));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void click(Tszrendfm& form, const char* item) {
        ui::runGuarded([&] { form.findChild<QAction*>(item)->trigger(); });
    }
    static bool visible(Tszrendfm& form, const char* item) {
        return form.findChild<QAction*>(item)->isVisible();
    }
    static bool columnShown(Tszrendfm& form, const char* field) {
        auto* grid = ui::findControl<ui::DBGrid>(&form, "g_fej");
        return grid->column(grid->columnOfField(field)).visible;
    }
    // The entry form opened at the desk stores the receipt it was told to make: the supplier's
    // delivery note of the lines, made of the bases it was given, through the entry store with
    // what the list handed over for it to consume. Its number (kept under the label), "-" when
    // the store refused, is the entry's answer; what it was told is kept. whilePrintAsked runs
    // once the receipt is stored, while the entry asks whether to print it.
    void storeInEntry(core::Td& desk, core::PlaceholderForm* entry, const std::string& label,
                      const std::vector<test::EntryLine>& lines, Lines& told,
                      const std::function<void()>& whilePrintAsked = {}) {
        told.clear();
        for (const char* name :
             {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode", "ControlModule"})
            told.push_back(core::ModeText(*entry, name));
        std::string made = "-";
        try {
            // The entry store's session settings log ADM in: the desk's own user types it.
            const std::string user = desk.LoginUserCode;
            test::StoredDocuments stored(desk);
            desk.LoginUserCode = user;
            made = stored.store({.type = told[0],
                                 .customer = "S000001",
                                 .baseType = told[2],
                                 .baseNumbers = documents::DocNumberList(told[1]),
                                 .consumption = desk.EntryConsumption},
                                lines);
            labelled.add(made, label);
        } catch (const SilentAbort&) {
        }
        if (whilePrintAsked && made != "-") whilePrintAsked();
        entry->SetModeField("CreatedDocNumber", made);
        entry->close();
    }
    // That store at this desk when its entry form is shown.
    void entryReceives(const std::string& label, const std::vector<test::EntryLine>& lines,
                       Lines& told, const std::function<void()>& whilePrintAsked = {}) {
        test::whenModalShown<core::PlaceholderForm>(
            [this, label, lines, &told, whilePrintAsked](core::PlaceholderForm* entry) {
                storeInEntry(td, entry, label, lines, told, whilePrintAsked);
            });
    }
    // The entry form answers with this number when it is shown; what it was told is kept.
    void entryStores(const std::string& number, Lines& told) {
        test::whenModalShown<core::PlaceholderForm>([&told, number](core::PlaceholderForm* entry) {
            for (const char* name :
                 {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode", "ControlModule"})
                told.push_back(core::ModeText(*entry, name));
            entry->SetModeField("CreatedDocNumber", number);
            entry->close();
        });
    }

    documents::DocumentExchangeServices savedExchange = documents::documentExchangeServices();
};

}  // namespace

TEST_F(SupplierListFormTest, EachMenuItemOpensItsListWithItsItemsAndColumns) {
    // One document of each type, all under one label: the types' counters may give them the
    // same number.
    supplierDoc("BBR", "D", "S000001", {{"A001", "1", 1, 10}});
    supplierDoc("BBA", "D", "S000001", {{"A001", "1", 1, 10}});
    supplierDoc("BIR", "D", "S000001", {{"A001", "1", 1, 10}}, "EUR");
    core::Tzeribmainfm mainForm{td};
    const struct {
        const char* item;
        const char* caption;
        const char* modes;
        Lines rows;
        bool orders, quotation, import, home;
    } cases[] = {
        {"szallitomegrendeles",
         "Szállítói megrendelés",
         "BBR  SZREND",
         {"D"},
         true,
         false,
         false,
         true},
        {"arajanlatkerese",
         "Árajánlat kérése szállítótól",
         "BBA BBR SZREND",
         {"D"},
         false,
         true,
         false,
         true},
        {"importszallmegrendeles",
         "Import szállítói megrendelés",
         "BIR  IMPSZREND",
         {"D"},
         true,
         false,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        mainForm.MenuItemClick(c.item);
        auto* form = dynamic_cast<Tszrendfm*>(core::ExistingFormOfClass("Tszrendfm"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->caption(), c.caption);
        EXPECT_EQ(form->DocTypeCode + " " + form->OrderDocTypeCode + " " + form->ControlModule,
                  c.modes);
        EXPECT_EQ(shown(*form), c.rows);
        EXPECT_EQ(form->CurrentDocTypeCode() + " " + labelled(form->CurrentDocNumber()),
                  form->DocTypeCode + " " + c.rows.front());
        EXPECT_EQ(visible(*form, "beszla"), c.orders);
        EXPECT_EQ(visible(*form, "Bizonylatgeneralas"), c.orders);
        EXPECT_EQ(visible(*form, "ajanlatbolrendeles"), c.quotation);
        EXPECT_EQ(visible(*form, "orderedproducts"), c.import);
        EXPECT_EQ(columnShown(*form, "NETTOFT"), c.home);
        EXPECT_EQ(columnShown(*form, "BRUTTO"), c.home);
        EXPECT_EQ(columnShown(*form, "DEVIZANEM"), !c.home);
        EXPECT_EQ(ui::findControl<QLabel>(form, "l_fejdb")->text().toStdString(),
                  "1 db. bizonylat");
        // Lines without their comments are counted as items.
        EXPECT_EQ(ui::findControl<QLabel>(form, "l_sordb")->text().toStdString(),
                  td.HasLineComments ? "1 db. tételsor" : "1 db. tétel");
        form->close();
        // Opened again for another item, the form reads its own type.
        form->OrderDocTypeCode.clear();
    }
}

TEST_F(SupplierListFormTest, MergingTheMarkedOrdersListsTheMergedOne) {
    supplierDoc("BBR", "O1", "S000001", {{"A001", "1", 4, 100}});
    supplierDoc("BBR", "O2", "S000001", {{"A001", "1", 6, 100.5}});
    supplierDoc("BBR", "O3", "S000002", {{"A001", "1", 1, 100}});
    Tszrendfm& form = list("BBR");
    mark(form, {"O1"});
    click(form, "Bizonylatoksszevonsa1");
    EXPECT_EQ(messages, Lines{"1 bizonylaton nincs mit összevonni."});
    messages.clear();
    mark(form, {"O1", "O2"});
    answers = {1};
    click(form, "Bizonylatoksszevonsa1");
    EXPECT_EQ(questions, Lines{"Biztos, hogy össze akarja vonni?"});
    EXPECT_EQ(shown(form), (Lines{"O1", "O2", "O3"}));
    mark(form, {"O1", "O2"});
    answers = {0};
    click(form, "Bizonylatoksszevonsa1");
    EXPECT_TRUE(messages.empty()) << messages.front();
    const Lines rows = shown(form);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.back(), "O3");
    EXPECT_EQ(form.CurrentDocNumber(), rows.front());
    EXPECT_EQ(column("select cast(MENNYISEG as integer) || ' ' || cast(NETTO as integer) from "
                     "FORGSOR where BIZONYLAT = '" +
                     rows.front() + "'"),
              Lines{"10 1000"});
    EXPECT_EQ(orderedQuantity("A001"), "11");
}

TEST_F(SupplierListFormTest, AQuotationIsAcceptedThroughThePanel) {
    Tszrendfm& form = list("BBA");
    click(form, "ajanlatbolrendeles");
    EXPECT_EQ(messages, Lines{"Ez nem lehetséges."});
    messages.clear();
    supplierDoc("BBA", "Q1", "S000001", {{"A001", "1", 3, 200}});
    form.Refresh();
    click(form, "ajanlatbolrendeles");
    auto* panel = form.findChild<QWidget*>("p_atminosit");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(form.findChild<QAction*>("Ttel1")->isEnabled());
    ui::findControl<QPushButton>(&form, "b_indul")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(ui::findControl<QPushButton>(&form, "b_ok")->isVisible());
    const Lines orders = column("select BIZONYLAT from FORGFEJ where TIPUS = 'BBR'");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_NE(
        ui::findControl<QLabel>(&form, "l_rendelesszam")->text().toStdString().find(orders.front()),
        std::string::npos);
    ui::findControl<QPushButton>(&form, "b_ok")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(form.findChild<QAction*>("Ttel1")->isEnabled());
    EXPECT_TRUE(shown(form).empty());
    EXPECT_EQ(states("BBA"),
              Lines{"Q1 1 N/N [] " + orders.front() + " Átmin:ADM:" + core::TodayText()});
}

TEST_F(SupplierListFormTest, TheArrivalOfGoodsMakesAReceiptAndKeepsTheRemainder) {
    supplierDoc("BBR", "O1", "S000001", {{"A001", "1", 10, 100}});
    supplierDoc("BBR", "O2", "S000002", {{"A001", "1", 5, 100}});
    Tszrendfm& form = list("BBR");
    // Two customers: refused whichever is marked first.
    for (const Lines& marked : {Lines{"O1", "O2"}, Lines{"O2", "O1"}}) {
        mark(form, marked);
        messages.clear();
        click(form, "beszlev");
        EXPECT_EQ(messages, Lines{"Több bizonylatot választott ki, különböző ügyfelekkel!"});
    }
    form.HeaderGrid().clearSelectedRows();
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("O1"), {}));
    // A cancelled entry leaves the orders as they were.
    Lines told;
    entryStores("-", told);
    click(form, "beszlev");
    EXPECT_EQ(told, (Lines{"BBS", no("O1") + ",", "BBR", "BEVSZLEV"}));
    EXPECT_EQ(states("BBR"), (Lines{"O1 1 I/I []  ", "O2 1 I/I []  "}));
    // A receipt of 4 stored by the entry: the order lives on with 6.
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("O1"), {}));
    entryReceives("D1", {{.article = "A001", .quantity = 4, .price = 100}}, told);
    click(form, "beszlev");
    EXPECT_EQ(told, (Lines{"BBS", no("O1") + ",", "BBR", "BEVSZLEV"}));
    EXPECT_EQ(column("select VERZIO || ' ' || AKTIV from FORGFEJ where TIPUS = 'BBR' and "
                     "BIZONYLAT = '" +
                     no("O1") + "' order by VERZIO"),
              (Lines{"1 N", "2 I"}));
    EXPECT_EQ(orderedQuantity("A001"), "11");
    EXPECT_EQ(shown(form), (Lines{"O1", "O2"}));
}

// The receipt made from the list and the order's reduction are stored together or not at all.
// 10 ordered; the entry opened from the list stores a receipt of 4 from the order's first
// version. While the entry asks about the print, another desk, whose list still shows that
// version, receives 3 from it: its list refuses, the version being no longer in force, and the
// order keeps the one remainder of 6. Or the order's next version cannot be written: the receipt
// is refused with it, and the order stays whole.
TEST_F(SupplierListFormTest, TheReceiptAndTheOrdersReductionAreStoredTogether) {
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    other.LoginUserCode = "KJ";
    other.SiteCode = "01";
    other.WorkingYear = td.WorkingYear;
    // Each desk has an entry form of its own.
    core::RegisterFormClass("Tbizfelfm", [this](core::Td& desk) -> ui::Form& {
        const std::string name = &desk == &td ? "bizfelfm" : "bizfelfm2";
        return ui::forms().getByName(
            name, [name] { return std::make_unique<core::PlaceholderForm>(name); });
    });
    Tszrendfm& mine = list("BBR");
    auto theirs = std::make_unique<Tszrendfm>(other);
    theirs->create();
    theirs->DocTypeCode = "BBR";
    theirs->OrderDocTypeCode = "BBR";
    theirs->ControlModule = "SZREND";
    // Clicked on the other desk's list as it was read, the arrival of goods on the order: the
    // entry it opens, when it opens one, stores a receipt of 3 there.
    const auto otherDeskReceives = [&](const std::string& label, Lines& told) {
        ASSERT_TRUE(theirs->Headers().Locate("BIZONYLAT", no(label), {}));
        QTimer entryShown;
        entryShown.setSingleShot(true);
        QObject::connect(&entryShown, &QTimer::timeout, [&] {
            auto* entry = qobject_cast<core::PlaceholderForm*>(QApplication::activeModalWidget());
            if (entry && entry->objectName() == "bizfelfm2")
                storeInEntry(other, entry, "B" + label,
                             {{.article = "A001", .quantity = 3, .price = 100}}, told);
        });
        entryShown.start(0);
        click(*theirs, "beszlev");
    };
    ddl("create exception E_TEST_CARRIED 'carry-over refused'");
    const struct {
        const char* name;
        bool otherDesk;       // receives while the print is asked
        const char* refusal;  // a trigger's condition refusing what the carry-over writes
        Lines receipts;       // the quantities received against the order
        Lines versions;       // the order's versions: active, quantity on their active lines
        int ordered;          // what is on order of A001 in warehouse 1 beyond the order's
        Lines told;           // what the users are told, the order under its label
    } cases[] = {
        {"another desk receives meanwhile",
         true,
         nullptr,
         {"4"},
         {"1 N 0", "2 I 6"},
         6,
         {"A bizonylat: (BBR) O1 /1 már nem aktív. Frissítsen!"}},
        {"the order's next version cannot be written",
         false,
         "for FORGSOR before insert as begin if (new.TIPUS = 'BBR' and new.VERZIO = 2)",
         {},
         {"1 I 10"},
         10,
         {"Hiba történt, próbálja újra! Nyomkövető status: alapbiz felhasznalas"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string label = "O" + std::to_string(++n);
        const int before = std::stoi(orderedQuantity("A001"));
        const std::string order = supplierDoc("BBR", label, "S000001", {{"A001", "1", 10, 100}});
        if (c.refusal)
            ddl(std::string("create or alter trigger T_TEST_CARRIED ") + c.refusal +
                " then exception E_TEST_CARRIED; end");
        // Both lists show the order's first version.
        for (Tszrendfm* desk : {&mine, theirs.get()}) {
            desk->Refresh();
            ASSERT_TRUE(desk->Headers().Locate("BIZONYLAT", order, {}));
        }
        messages.clear();
        Lines told, toldThere;
        entryReceives("D" + label, {{.article = "A001", .quantity = 4, .price = 100}}, told, [&] {
            if (c.otherDesk) otherDeskReceives(label, toldThere);
        });
        click(mine, "beszlev");
        if (c.refusal) ddl("drop trigger T_TEST_CARRIED");
        EXPECT_EQ(column("select cast(S.MENNYISEG as integer) from FORGFEJ F join FORGSOR S on "
                         "S.TIPUS = F.TIPUS and S.BIZONYLAT = F.BIZONYLAT and S.VERZIO = "
                         "F.VERZIO where F.TIPUS = 'BBS' and F.ALAPBIZSZ = '" +
                         order + "' order by F.BIZONYLAT"),
                  c.receipts);
        EXPECT_EQ(versionsOf(order), c.versions);
        EXPECT_EQ(std::stoi(orderedQuantity("A001")) - before, c.ordered);
        EXPECT_EQ(labelled(messages), c.told);
        // The other desk's list opened no entry.
        EXPECT_EQ(toldThere, Lines{});
    }
}

// A receipt read from the supplier's partner files for the order the list shows, and the order's
// reduction, are stored together or not at all, as a receipt typed in the entry. 10 ordered; the
// supplier's delivery note of 4 comes as the file pair its program writes (our own export of a
// delivery note to the customer who keeps us as its supplier S000001), picked in the receive
// folder and read on the import form, and the entry opened on it stores the receipt. Nothing in
// the way: the order lives on with 6 and the pair is marked read. Another desk receives 3 from
// the order's version while this desk reads the files: the store is refused, the version the list
// showed being no longer in force, no receipt is made and the pair stays to be read. Or the
// order's next version cannot be written: the receipt goes with it, the order stays whole.
TEST_F(SupplierListFormTest, AReceiptFromPartnerFilesAndTheOrdersReductionAreStoredTogether) {
    exchange::RegisterPartnerImport();
    test::TempDir folder;
    exec("update UGYFEL set SAJATKOD = 'S000001' where KOD = 'V000001'");
    // The supplier's delivery note of 4 A001 at 100 as its program stores it for us: a pair in
    // our receive folder; the header file's path.
    const auto supplierPair = [&] {
        const std::string note =
            test::StoredDocuments(td).store({.type = "EBS", .customer = "V000001"},
                                            {{.article = "A001", .quantity = 4, .price = 100}});
        td.SendFolder = td.ReceiveFolder = (folder.path() / "").string();
        core::DataExportServices saveAsOffered;
        saveAsOffered.AskExportFileName = [](const std::string& offered, int, std::string& chosen) {
            chosen = offered;
        };
        const core::DataExportServicesInstallation saving(saveAsOffered);
        answers = {0};
        EXPECT_EQ(exchange::ExportDocumentForPartner(td, "EBS", note, 1, 0, false), 1);
        return exchange::PartnerHeaderFileName(td.ReceiveFolder, "EBS", note);
    };
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    other.SiteCode = "01";
    other.WorkingYear = td.WorkingYear;
    // The other desk, KJ logged in, stores a receipt of 3 typed from the order's first version
    // as its list hands it over.
    const auto otherDeskReceives = [&](const std::string& label) {
        test::StoredDocuments stored(other);
        other.LoginUserCode = "KJ";
        const std::string order = no(label);
        labelled.add(stored.store({.type = "BBS",
                                   .customer = "S000001",
                                   .baseType = "BBR",
                                   .baseNumbers = {order},
                                   .consumption = ReceiptConsumption({{"BBR", order, 1}})},
                                  {{.article = "A001", .quantity = 3, .price = 100}}),
                     "B" + label);
    };
    // The supplier delivery notes stored: their numbers and the quantity on their lines.
    const auto receipts = [this] {
        return column(
            "select F.BIZONYLAT || ' ' || cast(sum(S.MENNYISEG) as integer) from "
            "FORGFEJ F join FORGSOR S on S.TIPUS = F.TIPUS and S.BIZONYLAT = "
            "F.BIZONYLAT and S.VERZIO = F.VERZIO where F.TIPUS = 'BBS' group by "
            "F.BIZONYLAT order by 1");
    };
    ddl("create exception E_TEST_CARRIED 'carry-over refused'");
    const struct {
        const char* name;
        bool otherDesk;       // receives while this desk reads the files
        const char* refusal;  // a trigger's condition refusing what the carry-over writes
        Lines receipts;       // the receipts stored meanwhile and their quantities
        Lines versions;       // the order's versions: active, quantity on their active lines
        int ordered;          // what is on order of A001 in warehouse 1 beyond the order's
        bool read;            // the pair marked read
        Lines told;           // what the user is told, the order under its label
    } cases[] = {
        {"nothing in the way", false, nullptr, {"DO1 4"}, {"1 N 0", "2 I 6"}, 6, true, {}},
        {"another desk receives meanwhile",
         true,
         nullptr,
         {"BO2 3"},
         {"1 N 0", "2 I 7"},
         7,
         false,
         {"A O2 bizonylatot időközben feldolgozták."}},
        {"the order's next version cannot be written",
         false,
         "for FORGSOR before insert as begin if (new.TIPUS = 'BBR' and new.VERZIO = 2)",
         {},
         {"1 I 10"},
         10,
         false,
         {"Hiba történt, próbálja újra! Nyomkövető status: alapbiz felhasznalas"}},
    };
    Tszrendfm& form = list("BBR");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string label = "O" + std::to_string(++n);
        const int before = std::stoi(orderedQuantity("A001"));
        const std::string order = supplierDoc("BBR", label, "S000001", {{"A001", "1", 10, 100}});
        const std::string pair = supplierPair();
        if (c.refusal)
            ddl(std::string("create or alter trigger T_TEST_CARRIED ") + c.refusal +
                " then exception E_TEST_CARRIED; end");
        form.Refresh();
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", order, {}));
        const Lines receiptsBefore = receipts();
        messages.clear();
        test::ScriptedDialogs dialogs;
        dialogs.openFile(pair);
        Lines told;
        test::whenModalShown<exchange::Treadzeribfm>([&](exchange::Treadzeribfm* import) {
            import->e_raktar->setText("1");
            if (c.otherDesk) otherDeskReceives(label);
            entryReceives("D" + label, {{.article = "A001", .quantity = 4, .price = 100}}, told);
            import->b_indul->click();
        });
        click(form, "beszlevemil");
        if (c.refusal) ddl("drop trigger T_TEST_CARRIED");
        // The entry was opened on the files' temporary document, which is gone.
        ASSERT_EQ(told.size(), 4u);
        EXPECT_EQ(told[0] + " " + told[2] + " " + told[3], "BBS BBS BEVSZLEV");
        EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT = '" + told[1] + "'"),
                  Lines{"0"});
        Lines made;
        for (const std::string& receipt : receipts())
            if (std::find(receiptsBefore.begin(), receiptsBefore.end(), receipt) ==
                receiptsBefore.end())
                made.push_back(receipt);
        EXPECT_EQ(labelled(made), c.receipts);
        EXPECT_EQ(versionsOf(order), c.versions);
        EXPECT_EQ(std::stoi(orderedQuantity("A001")) - before, c.ordered);
        EXPECT_EQ(std::filesystem::exists(pair), !c.read);
        EXPECT_EQ(std::filesystem::exists(exchange::PartnerProcessedPath(pair)), c.read);
        EXPECT_EQ(labelled(messages), c.told);
    }
}

TEST_F(SupplierListFormTest, PartnerFilesAndLaterFormsAreStandIns) {
    documents::documentExchangeServices() = {};
    supplierDoc("BIR", "I1", "S000001", {{"A001", "1", 1, 10}}, "EUR");
    Tszrendfm& form = list("BIR");
    click(form, "beszlaemil");
    click(form, "bizsave");
    EXPECT_EQ(messages,
              (Lines{"Ez a funkció még nem érhető el.", "Ez a funkció még nem érhető el."}));
    EXPECT_EQ(states("BIR"), Lines{"I1 1 I/I []  "});
    click(form, "bebizoemil");
    click(form, "orderedproducts");
    EXPECT_EQ(core::ExistingFormOfClass("Torderedfm")->caption(),
              "Összevont lista (Ordered products)");
    click(form, "szrendexcel");
    auto& import = core::ModeFieldsOf(*core::ExistingFormOfClass("Tszrendbeofm"));
    EXPECT_EQ(core::ModeText(import, "DocTypeCode"), "BIR");
    EXPECT_EQ(core::ModeText(import, "CustomerOrderFlag"), "N");
}
