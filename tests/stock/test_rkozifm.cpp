// The movement-document list offscreen, opened from its main-menu items: each kind listed, the
// menu of each kind, the activation with the user's answer, the pair storno refused on a locked
// counter document, the requalification panel, the export that is not there yet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/dat.h"
#include "core/docentry.h"
#include "core/modefields.h"
#include "core/stockservices.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/bizfelbase.h"
#include "platform/db/errors.h"
#include "platform/report/preview.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printpldfm.h"
#include "stock/stockregistration.h"
#include "stock/ui/rkozifm.h"
#include "stockfixture.h"
#include "storedentry.h"
#include "uitest.h"

namespace zerib::test {

namespace {

using Lines = std::vector<std::string>;

// The fixture drives the list the way a user would: store() puts documents in the database, open()
// clicks the main menu's item, and the test then calls the form's own click handlers. Modal
// windows are met by handlers set up before the click, and questions by the answers queued
// beforehand.
class RkoziFormTest : public StockTest {
  protected:
    // The order counts: widgets need the application first, and the form registry outlives a
    // single test, so it is emptied before the classes are registered. The main form comes last,
    // when td already carries the session, site, warehouse and user.
    RkoziFormTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<stock::Trkozifm>("Trkozifm");
        // The entry form stands in as a placeholder: each test says what it stores.
        core::RegisterFormClass("Tbizfelfm", [](core::Td&) -> ui::Form& {
            // The factory hands its placeholder over to the registry, which is why a plain
            // reference can be returned here.
            return ui::forms().getByName(
                "bizfelfm", [] { return std::make_unique<core::PlaceholderForm>("bizfelfm"); });
        });
        settleNumberingSession(td, "ADMIN");
        td.SiteCode = "01";
        td.UserWarehouse = "1";
        // The requalification test finds this code at the start of the lock mark on the request.
        td.LoginUserCode = "ADM";
        mainForm = std::make_unique<core::Tzeribmainfm>(td);
    }
    // Windows are hidden before the registry lets go of them. The main form is a member, so it
    // goes only after this body has run, and td, belonging to a base class, outlives them both.
    ~RkoziFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // A document of the movement type stored by the entry store: a transfer's or a
    // consignment's from warehouse 3 into 1 (its pair made with it), a request of warehouse 2, a
    // production or a dismantling of one A002 in warehouse 1.
    std::string store(const std::string& type,
                      std::vector<std::pair<std::string, std::string>> columns = {}) {
        if (type == "MRI")
            return StoreMovement(td, type, "2", day("03.01"), {{"2", "A001", 3, 10}}, columns);
        // The made or dismantled product stands in the header columns SZALLEVSZ and SCONTO, here
        // one A002, while the line is its component: two A001 of warehouse 1.
        if (type == "MG-" || type == "MS+") {
            columns.insert(columns.end(), {{"SZALLEVSZ", "A002"}, {"SCONTO", "1"}});
            return StoreMovement(td, type, "1", day("03.01"), {{"1", "A001", 2, 10}}, columns);
        }
        // The line names the source warehouse 3 and the header the target 1, with a quantity of 2.
        // The activation test relies on that 2 for the growth of stock in warehouse 1.
        return StoreMovement(td, type, "1", day("03.01"), {{"3", "A001", 2, 10}}, columns);
    }
    stock::Trkozifm& open(const char* item) {
        mainForm->MenuItemClick(item);
        // A form that is absent or of another class gives null here, and the exception then fails
        // the test with a reason instead of letting it run on through a null pointer.
        auto* form = dynamic_cast<stock::Trkozifm*>(core::ExistingFormOfClass("Trkozifm"));
        if (!form) throw std::runtime_error("the list did not open");
        return *form;
    }
    // Gives each listed row as type and number joined without a separator, in the list's order.
    // Rows are read by their index, not by stepping through the dataset.
    static Lines shown(stock::Trkozifm& form) {
        Lines rows;
        for (int row = 0; row < form.Headers().rowCount(); ++row)
            rows.push_back(form.Headers()
                               .valueAt(row, form.Headers().FieldByName("TIPUS").Index())
                               .asString() +
                           form.Headers()
                               .valueAt(row, form.Headers().FieldByName("BIZONYLAT").Index())
                               .asString());
        return rows;
    }
    // The entry form stands in storing the invoice it was opened for at the desk through the
    // entry store: its bases taken as the entry takes them, one A001 at 1 000 typed, and what the
    // list handed over consumed in the store's transaction. The invoice's number; "-" when the
    // store was refused (the user told why and the entry left).
    static std::string storeInvoiceAt(core::Td& desk, core::PlaceholderForm& opened) {
        EntryStore entry(desk);
        entry.begin(core::ModeText(opened, "DocTypeCode"));
        entry.takeBases(core::ModeText(opened, "BaseDocTypeCode"),
                        documents::DocNumberList(core::ModeText(opened, "BaseDocNumbers")));
        entry.line("A001", 1, 1000);
        // The consumption is taken from the desk that stores, not from the fixture's td, because
        // two desks can each have something handed over. It has to be in the document before
        // store() runs.
        entry.doc.consumption = desk.EntryConsumption;
        try {
            return entry.store().key.bizonylat;
        } catch (const SilentAbort&) {
            // A refused entry still has to be left, as the user would do: the placement test
            // expects the lock mark to be empty afterwards.
            entry.leave();
            return "-";
        }
    }
    // The consignment list's invoice of the rows chosen in it as a retail invoice (EBK), the
    // entry form storing it at the desk; the invoice's number, "-" for none.
    std::string invoiceChosen(stock::Trkozifm& form, core::Td& desk) {
        std::string invoice = "-";
        // The handler must be in place before the click below, since the click does not return
        // while the entry window is open. If no entry window opens, the result stays "-".
        whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
            invoice = storeInvoiceAt(desk, *entry);
            entry->SetModeField("CreatedDocNumber", invoice);
            entry->close();
        });
        // The answer 1 goes to the question about the kind of invoice and leads to EBK, as the
        // consignment test checks.
        answers = {1};
        // Whatever fails is told by the store itself: nothing reaches the window's handler.
        EXPECT_NO_THROW(form.Szmlaksztseakivlasztottbizonylatokrl1Click());
        return invoice;
    }
    // The action's own flag is read, so the menu need not be popped up. The item must exist under
    // this object name, as the found pointer is not checked.
    static bool visible(stock::Trkozifm& form, const char* item) {
        return form.findChild<QAction*>(item)->isVisible();
    }
    // A warehouse with no stock row for A001 counts as holding 0, so tests can compare before and
    // after without a special case.
    double onHand(const std::string& warehouse) {
        const auto r = row("A001", warehouse);
        return r ? r->at("RAKTARON") : 0;
    }

    // Tests start with an empty set of stock services. One that needs real posting registers the
    // stock module's services itself, as the activation test does.
    core::StockServicesInstallation services_{core::StockServices{}};
    std::unique_ptr<core::Tzeribmainfm> mainForm;
};

// Stores one document of each kind and opens the list from all seven items. Since every kind is in
// the database at once, a single listed row also proves that the other kinds are filtered out.
TEST_F(RkoziFormTest, EachMenuItemListsItsKindWithItsMenu) {
    // The transfer and the consignment are stored with their receiving sides.
    std::map<std::string, std::string> numbers;
    for (const char* type : {"MR-", "MRI", "MB-", "MG-", "MS+"}) numbers[type] = store(type);
    // A receiving side carries the number of the sending side it was made with, so the MR+ list is
    // expected to show the number that store("MR-") gave.
    numbers["MR+"] = numbers["MR-"];
    numbers["MB+"] = numbers["MB-"];
    struct Case {
        const char* item;
        const char* caption;
        const char* type;
        bool counter, activation, requalification, consignment, product;
    };
    // The flags follow the order of the struct: new document, activation, requalification,
    // invoicing of consignments, product column.
    const Case cases[] = {
        {"raktarkozi", "Raktárközi átadás-átvétel", "MR-", true, false, false, false, false},
        {"Raktarkoziatvetel", "Raktárközi átvételek", "MR+", false, true, false, false, false},
        // The demo company has a site code: requests are made here.
        {"keszletigenyles", "Raktárközi készlet igénylés", "MRI", true, false, true, false, false},
        {"bizomanyba", "Bizományosi áru kihelyezése", "MB-", true, false, false, false, false},
        {"Bizomnyosiraktrkzitvtelek1", "Bizományosi áruk átvétele", "MB+", false, true, false, true,
         false},
        {"Gyartas", "Gyártás, összeszerelés", "MG-", true, false, false, false, true},
        {"Bontas", "Bontás, szétszerelés", "MS+", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        stock::Trkozifm& form = open(c.item);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(shown(form), Lines{c.type + numbers[c.type]});
        EXPECT_EQ(visible(form, "Ujbizonylat"), c.counter);
        EXPECT_EQ(visible(form, "Bizonylataktivalas"), c.activation);
        EXPECT_EQ(visible(form, "atminositesrendelesse"), c.requalification);
        EXPECT_EQ(visible(form, "Szmlaksztseakivlasztottbizonylatokrl1"), c.consignment);
        // A negative column index means the grid has no such column; only production and
        // dismantling show the product.
        EXPECT_EQ(form.HeaderGrid().columnOfField("SZALLEVSZ") >= 0, c.product);
        // Only the received consignments allow several rows to be chosen, because one invoice can
        // cover more than one of them.
        EXPECT_EQ(form.HeaderGrid().multiSelect(), std::string(c.type) == "MB+");
        form.close();
    }
}

// The list is opened once without and once with a site code for the company, so the two menu items
// are seen both hidden and shown again.
TEST_F(RkoziFormTest, TheRequestListWithoutOwnSiteHidesNewAndStorno) {
    for (const char* site : {"", "01"}) {
        SCOPED_TRACE(site);
        exec(std::string("UPDATE CEG SET TELEPHELY = '") + site + "'");
        // The module keeps the company row it read earlier, so the query is reopened after the
        // update and before the list opens; otherwise the form would judge by the old site code.
        core::Td::ReopenQuery(td.q_ceg);
        stock::Trkozifm& form = open("keszletigenyles");
        EXPECT_EQ(visible(form, "Ujbizonylat"), *site != 0);
        EXPECT_EQ(visible(form, "Bizonylatstorno"), *site != 0);
        form.close();
    }
}

// Clicks activation three times: refused with 1, accepted with 0, and once more when nothing is
// left to activate. Only the accepted click may change the stock.
TEST_F(RkoziFormTest, ActivationAsksThenPostsTheReceivedStock) {
    stock::RegisterStockServices();
    // The company's setting has transfers arrive inactive.
    td.TransfersInactive = true;
    const std::string p1 = store("MR-");
    stock::Trkozifm& form = open("Raktarkoziatvetel");
    // Measured after the transfer is stored, so the difference checked below comes from the
    // activation alone.
    const double before = onHand("1");
    answers = {1};
    ui::runGuarded([&] { form.BizonylataktivalasClick(); });
    EXPECT_EQ(questions,
              Lines{"Biztos, hogy aktiválja a" + p1 + " sz. raktárközi átvétel bizonylatot?"});
    EXPECT_DOUBLE_EQ(onHand("1"), before);
    answers = {0};
    ui::runGuarded([&] { form.BizonylataktivalasClick(); });
    // The 2 is the quantity that store() gives a transfer's line.
    EXPECT_DOUBLE_EQ(onHand("1"), before + 2);
    EXPECT_EQ(column("SELECT AKTIV FROM FORGFEJ WHERE TIPUS = 'MR+'"), Lines{"I"});
    ui::runGuarded([&] { form.BizonylataktivalasClick(); });
    EXPECT_EQ(messages.back(),
              "A " + p1 + " sz. raktárközi átvétel bizonylat minden sora már aktív");
}

// Only the receiving side is locked, by another user, while the storno is asked for on the sending
// side. The refusal therefore has to come from looking at the pair.
TEST_F(RkoziFormTest, APairWhoseCounterDocumentIsLockedIsNotCancelled) {
    store("MR-");
    exec("UPDATE FORGFEJ SET FOGLALT = 'XY 2026.01.01 10:00' WHERE TIPUS = 'MR+'");
    stock::Trkozifm& form = open("raktarkozi");
    Lines cancelled;
    // The routine that would cancel the transfer is replaced by a recorder, so an empty list
    // proves the storno was stopped before it was reached. The returned number is made up.
    form.TransferStorno = [&](core::Td&, const std::string& type, const std::string&, int,
                              const std::string&) {
        cancelled.push_back(type);
        return std::string("S1");
    };
    ui::runGuarded([&] { form.BizonylatstornoClick(); });
    EXPECT_TRUE(cancelled.empty());
    EXPECT_FALSE(messages.empty());
    // Each line joins type, storno mark and lock. Both documents stay uncancelled with N, the
    // foreign lock is untouched, and "MR-N" ending there shows that the attempt left no lock on
    // the sending side.
    EXPECT_EQ(column("SELECT TIPUS || STORNOJEL || COALESCE(FOGLALT, '') FROM FORGFEJ ORDER BY 1"),
              (Lines{"MR+NXY 2026.01.01 10:00", "MR-N"}));
}

// Follows the panel through its three clicks: opening it locks the request and disables the menu,
// b_indul makes the order, and b_ok closes the panel and frees the request.
TEST_F(RkoziFormTest, TheRequalificationPanelMakesTheOrderAndReleasesTheRequest) {
    const std::string q1 = store("MRI");
    stock::Trkozifm& form = open("keszletigenyles");
    ui::runGuarded([&] { form.atminositesrendelesseClick(); });
    auto* panel = form.findChild<QWidget*>("p_atminosit");
    // Visibility is asked relative to the form, so the answer depends on the panel and what lies
    // between the two, not on the form's own window state.
    EXPECT_TRUE(panel->isVisibleTo(&form));
    EXPECT_FALSE(form.findChild<QWidget*>("almenu")->isEnabled());
    // Only the first three characters are compared, since the user code is followed in the lock by
    // a time that changes from run to run.
    EXPECT_EQ(column("SELECT FOGLALT FROM FORGFEJ WHERE TIPUS = 'MRI' AND BIZONYLAT = '" + q1 + "'")
                  .front()
                  .substr(0, 3),
              "ADM");
    ui::runGuarded([&] { form.findChild<QPushButton*>("b_indul")->click(); });
    const Lines orders =
        column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'EBR' AND EREDET = '" + q1 + "'");
    // This must stop the test when it fails, as orders.front() is read right after it.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(form.findChild<QLabel*>("l_rendelesszam")->text().toStdString(),
              "Az elkészült rendelés száma:" + orders.front());
    EXPECT_TRUE(form.findChild<QPushButton*>("b_ok")->isVisibleTo(&form));
    ui::runGuarded([&] { form.findChild<QPushButton*>("b_ok")->click(); });
    EXPECT_FALSE(panel->isVisibleTo(&form));
    // The single "N" stands for an empty lock followed by AKTIV = N: the request is released and
    // no longer active, and the list checked below has dropped it.
    EXPECT_EQ(column("SELECT COALESCE(FOGLALT, '') || AKTIV FROM FORGFEJ WHERE TIPUS = 'MRI' AND "
                     "BIZONYLAT = '" +
                     q1 + "'"),
              Lines{"N"});
    EXPECT_TRUE(shown(form).empty());
}

// Two placements are chosen for one invoice, and a third document that returns the first is not
// chosen. All three must end up marked with the invoice, on both of their sides.
TEST_F(RkoziFormTest, ConsignmentInvoiceMarksTheChosenDocumentsAndTheirReturns) {
    const std::vector<std::pair<std::string, std::string>> alfa = {
        {"UGYFELKOD", "V000001"}, {"UGYFELNEV", "Alfa Építő Kft."}};
    const std::string b1 = store("MB-", alfa), b2 = store("MB-", alfa);
    // V1 returns B1.
    auto returning = alfa;
    // ALAPBIZSZ naming b1 is what ties the return to its placement; the marking is expected to
    // follow it.
    returning.emplace_back("ALAPBIZSZ", b1);
    const std::string v1 = store("MB-", returning);
    stock::Trkozifm& form = open("Bizomnyosiraktrkzitvtelek1");
    for (const std::string& number : {b1, b2}) {
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", number, {}));
        // Locating moves the current row and selecting adds it to the choice, so after the loop
        // both placements are chosen.
        form.HeaderGrid().setCurrentRowSelected(true);
    }
    std::string invoice = "-";
    Lines given;
    whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
        for (const char* name : {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode"})
            given.push_back(core::ModeText(*entry, name));
        invoice = storeInvoiceAt(td, *entry);
        entry->SetModeField("CreatedDocNumber", invoice);
        entry->close();
    });
    answers = {1};
    ui::runGuarded([&] { form.Szmlaksztseakivlasztottbizonylatokrl1Click(); });
    EXPECT_EQ(questions, Lines{"Válassza ki a számlafajtát!"});
    // The base numbers arrive as a list with a comma after each number, the last one included,
    // which DocNumberList takes apart in storeInvoiceAt.
    EXPECT_EQ(given, (Lines{"EBK", b1 + "," + b2 + ",", "MB+"}));
    // The leading blank comes from the query below, which puts one between number and mark. The
    // stored mark itself begins with the arrow, as the next test's expectation shows.
    const std::string sors = " -> EBK " + invoice;
    EXPECT_EQ(column("SELECT TIPUS || BIZONYLAT || ' ' || COALESCE(SORS, '') FROM FORGFEJ WHERE "
                     "TIPUS STARTING WITH 'MB' ORDER BY BIZONYLAT, TIPUS"),
              (Lines{"MB+" + b1 + sors, "MB-" + b1 + sors, "MB+" + b2 + sors, "MB-" + b2 + sors,
                     "MB+" + v1 + sors, "MB-" + v1 + sors}));
}

// A placement is invoiced once, and marked invoiced by its invoice's store or not at all. Another
// desk whose list was read before the first invoice was stored chooses the same placement, its
// list showing it unmarked: its store finds it invoiced under its lock, tells so and writes
// nothing. A marking that fails leaves no invoice. Either way the placement is free again.
TEST_F(RkoziFormTest, APlacementIsInvoicedOnceAndMarkedWithItsInvoice) {
    // Declared before the loop so that it outlives the list windows built on it in each pass. It
    // has a connection of its own to the same database and another user code, so its locks differ
    // from this desk's.
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    settleNumberingSession(other, "ADMIN");
    other.LoginUserCode = "KJ";
    const struct {
        const char* name;
        bool markFails;  // a trigger refuses the placement's mark
        Lines made;      // this desk's invoice, then the other desk's: "invoice" or "-"
        Lines told;
    } cases[] = {
        {"the other desk's list read before the invoice",
         false,
         {"invoice", "-"},
         {"A {placement} bizonylatot időközben feldolgozták."}},
        {"the marking fails",
         true,
         {"-"},
         {"Hiba történt, próbálja újra! Nyomkövető status: alapbiz felhasznalas"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string placed =
            store("MB-", {{"UGYFELKOD", "V000001"}, {"UGYFELNEV", "Alfa Építő Kft."}});
        // The other desk's list, read now (its window activated as it shows) and not again.
        stock::Trkozifm theirs(other);
        // This window is built directly, not through the menu, so the kind it lists has to be set
        // before it is shown.
        theirs.DocTypeCode = "MB+";
        theirs.showNonModal();
        // Lets the pending activation run now. Left waiting, it could run inside a later modal
        // loop and read the list after the first invoice was stored.
        QApplication::processEvents();
        ASSERT_TRUE(theirs.Headers().Locate("BIZONYLAT", placed, {}));
        theirs.HeaderGrid().setCurrentRowSelected(true);
        // The trigger is created after the placement is stored and fires only when SORS changes on
        // an MB row. "Is distinct from" also counts the step from null to a text as a change,
        // which a plain inequality would not.
        if (c.markFails) {
            ddl("create exception E_TEST_MARK 'mark refused'");
            ddl("create trigger T_TEST_MARK for FORGFEJ before update as begin if (new.TIPUS "
                "starting with 'MB' and new.SORS is distinct from old.SORS) then exception "
                "E_TEST_MARK; end");
        }
        // What the storing and the earlier pass recorded is dropped, so the counts below belong to
        // this pass alone.
        messages.clear();
        reports.clear();
        stock::Trkozifm& mine = open("Bizomnyosiraktrkzitvtelek1");
        QApplication::processEvents();
        // A row still selected from an earlier pass would become a second base of the invoice, so
        // the selection starts empty.
        mine.HeaderGrid().clearSelectedRows();
        ASSERT_TRUE(mine.Headers().Locate("BIZONYLAT", placed, {}));
        mine.HeaderGrid().setCurrentRowSelected(true);
        Lines made{invoiceChosen(mine, td)};
        // The other desk tries only after the first invoice is stored, with its list still unread
        // since; when the marking fails there is no first invoice to collide with.
        if (!c.markFails) made.push_back(invoiceChosen(theirs, other));
        if (c.markFails) {
            // The trigger uses the exception, so it has to be dropped before it.
            ddl("drop trigger T_TEST_MARK");
            ddl("drop exception E_TEST_MARK");
        }
        // The real number is kept for the checks below before the loop replaces it with the word
        // "invoice", which lets the table hold results that do not depend on numbering.
        const std::string first = made.front();
        for (std::string& m : made)
            if (m != "-") m = "invoice";
        EXPECT_EQ(made, c.made);
        Lines told;
        for (std::string text : c.told) {
            if (const std::size_t at = text.find("{placement}"); at != std::string::npos)
                text.replace(at, std::string("{placement}").size(), placed);
            told.push_back(text);
        }
        EXPECT_EQ(messages, told);
        // The failing trigger is reported as an error, while a placement already invoiced is an
        // ordinary refusal, told to the user without a report.
        EXPECT_EQ(reports.size(), c.markFails ? 1u : 0u);
        // Only the first invoice stands, and both sides of the placement name it.
        const std::string sors = c.markFails ? "" : "-> EBK " + first;
        EXPECT_EQ(column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'EBK' AND ALAPBIZSZ = '" +
                         placed + "'"),
                  c.markFails ? Lines{} : Lines{first});
        // The bars keep empty parts visible: "MB+|I||" followed by the mark means active, unlocked
        // and marked, and with nothing after the last bar, unmarked.
        EXPECT_EQ(column("SELECT TIPUS || '|' || AKTIV || '|' || COALESCE(FOGLALT, '') || '|' || "
                         "COALESCE(SORS, '') FROM FORGFEJ WHERE TIPUS STARTING WITH 'MB' AND "
                         "BIZONYLAT = '" +
                         placed + "' ORDER BY TIPUS"),
                  (Lines{"MB+|I||" + sors, "MB-|I||" + sors}));
        theirs.close();
        mine.close();
    }
}

// Prints the same picking list twice, first to a preview and then to the dot matrix printer, and
// watches the document's print count after each.
TEST_F(RkoziFormTest, PickingListCountsAConfirmedDotMatrixPrintAndNoPreview) {
    core::RegisterFormClass<printing::Tmatrixfm>("Tmatrixfm");
    core::RegisterFormClass("Tprintpldfm", [](core::Td& data) -> ui::Form& {
        return ui::forms().getByName("printpldfm", [&data] {
            return std::make_unique<printing::Tprintpldfm>(data, [&data]() -> printing::Tmatrixfm& {
                return dynamic_cast<printing::Tmatrixfm&>(core::FormOfClass(data, "Tmatrixfm"));
            });
        });
    });
    store("MR-");
    // Not printed yet.
    exec("UPDATE FORGFEJ SET NYOMTPELD = 0");
    stock::Trkozifm& form = open("raktarkozi");
    // Reads the count from the database at every call, so it shows what was written and not what
    // the open list holds.
    const auto copies = [this] {
        return column("SELECT NYOMTPELD FROM FORGFEJ WHERE TIPUS = 'MR-'").front();
    };
    whenModalShown<report::PreviewWindow>([](report::PreviewWindow* preview) { preview->close(); });
    ui::runGuarded([&] { form.KomissiolistanyomtatasaClick(); });
    EXPECT_EQ(copies(), "0");
    td.MatrixPrinting = true;
    // The 1 makes the question come a second time and the 0 confirms the print. Two questions
    // still raise the count just once, from 0 to 1.
    answers = {1, 0};
    ui::runGuarded([&] { form.KomissiolistanyomtatasaClick(); });
    EXPECT_EQ(questions, (Lines{"Sikeres volt a nyomtatás?", "Sikeres volt a nyomtatás?"}));
    EXPECT_EQ(copies(), "1");
}

// A document is already listed before the new one is made, so standing on the new number shows
// that the list was reread and its cursor moved.
TEST_F(RkoziFormTest, ANewDocumentIsListedAndStoodOn) {
    store("MG-");
    stock::Trkozifm& form = open("Gyartas");
    std::string stored;
    Lines given;
    whenModalShown<core::PlaceholderForm>([&](core::PlaceholderForm* entry) {
        for (const char* name :
             {"DocTypeCode", "BaseDocNumbers", "BaseDocTypeCode", "ControlModule"})
            given.push_back(core::ModeText(*entry, name));
        stored = core::StoreNewDocumentHeader(td, "MG-");
        // The number has to be set before the entry closes, since the list goes on from there as
        // soon as the modal window ends.
        entry->SetModeField("CreatedDocNumber", stored);
        entry->close();
    });
    ui::runGuarded([&] { form.UjbizonylatClick(); });
    // A new document has no bases, yet the base type is filled with its own type, and the
    // production list names its module.
    EXPECT_EQ(given, (Lines{"MG-", "", "MG-", "GYARTAS"}));
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(form.Headers().FieldByName("BIZONYLAT").AsString(), stored);
}

// The button must answer with this one message and nothing else.
TEST_F(RkoziFormTest, TheExportTellsItIsNotThereYet) {
    store("MR-");
    stock::Trkozifm& form = open("raktarkozi");
    ui::runGuarded([&] { form.findChild<QPushButton*>("sb_save")->click(); });
    EXPECT_EQ(messages, Lines{"Ez a funkció még nem érhető el."});
}

}  // namespace

}  // namespace zerib::test
