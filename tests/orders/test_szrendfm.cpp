#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "core/ui/placeholderform.h"
#include "core/ui/zeribmainfm.h"
#include "documents/docexchange.h"
#include "orders/ui/szrendfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "szrendfixture.h"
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
            rows.push_back(labelled(form.Headers()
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
    // A stored receipt of 4: the order lives on with 6.
    const std::string d1 = supplierDoc("BBS", "D1", "S000001", {{"A001", "1", 4, 100}});
    ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("O1"), {}));
    told.clear();
    entryStores(d1, told);
    click(form, "beszlev");
    EXPECT_EQ(column("select VERZIO || ' ' || AKTIV from FORGFEJ where TIPUS = 'BBR' and "
                     "BIZONYLAT = '" +
                     no("O1") + "' order by VERZIO"),
              (Lines{"1 N", "2 I"}));
    EXPECT_EQ(orderedQuantity("A001"), "11");
    EXPECT_EQ(shown(form), (Lines{"O1", "O2"}));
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
