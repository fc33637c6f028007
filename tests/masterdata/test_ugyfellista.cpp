/*
 * Checks the partner list from request to paper. The first tests cover the pure pieces: the SQL
 * text with its bound values, the splitting of typed lists, and the label and envelope geometry.
 * The form tests then fill the controls, call PrepareRun to open the query, and read the outcome
 * from Layout, either as prepared pages or as text taken from an exported PDF. PrepareRun comes
 * first in each of them, since Layout prints the list it opened.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datfixture.h"
#include "hostileconditions.h"
#include "masterdata/ugyfellista.h"
#include "masterdata/ui/qr_ugyfelboritek.h"
#include "masterdata/ui/qr_ugyfelcimke.h"
#include "masterdata/ui/ugyfellistafm.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/pdfexport.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::masterdata;

using CustomerListStatementTest = test::TdFixture;

TEST_F(CustomerListStatementTest, BoundsAndListItemsAreBoundValues) {
    CustomerListRequest request;
    request.From = "A";
    request.To = "C";
    // The outer blanks go first, leaving "A, B,"; the empty tail after the last comma is dropped,
    // while the blank before B stays in the bound value.
    request.Markings = " A, B, ";
    request.Suppliers = true;
    request.FreeCondition = "  ugyfel.VAROS = 'Pécs' ";
    const CustomerListStatement statement = BuildCustomerListStatement(td, request);
    ASSERT_EQ(statement.Lines.size(), 4u);
    EXPECT_EQ(statement.Lines[0], "Select * FROM UGYFEL");
    EXPECT_EQ(statement.Lines[1], "Where AKTIV='I'");
    // The typed condition sits alone inside a subselect on the row key, in its own brackets, so an
    // "or" in it cannot loosen the range and marking tests before it.
    EXPECT_EQ(statement.Lines[2],
              " and ugyfel.Nev>=:tol and ugyfel.Nev<=:ig and ugyfel.Jeloles in (:jeloles1,"
              ":jeloles2) and (UGYFEL.RDB$DB_KEY in (select UGYFEL.RDB$DB_KEY from UGYFEL where "
              "(ugyfel.VAROS = 'Pécs')))");
    EXPECT_EQ(statement.Lines[3], "Order By Nev");
    using Values = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(statement.Values,
              (Values{{"tol", "A"}, {"ig", "C"}, {"jeloles1", "A"}, {"jeloles2", " B"}}));

    // The same request is reused to look at the column list alone. Shipping columns are aliased to
    // the plain names, so a reader of the result finds NEV, VAROS, UTCA and IRSZAM either way.
    request.Kind = CustomerListKind::Labels;
    EXPECT_EQ(BuildCustomerListStatement(td, request).Lines[0],
              "Select NEV, VAROS, UTCA, IRSZAM, SZEMELY FROM UGYFEL");
    request.ShippingAddress = true;
    EXPECT_EQ(BuildCustomerListStatement(td, request).Lines[0],
              "Select SZNEV NEV, SZVAROS VAROS, SZUTCA UTCA, SZIRSZAM IRSZAM, SZEMELY FROM UGYFEL");
}

TEST(CustomerListStatement, ListItemsSplitAsTheyWereTyped) {
    using Items = std::vector<std::string>;
    EXPECT_EQ(CustomerListItems(""), Items{});
    EXPECT_EQ(CustomerListItems("  "), Items{});
    EXPECT_EQ(CustomerListItems("A,B"), (Items{"A", "B"}));
    // An empty item between two commas stays; only the one after the last comma goes. In the next
    // line the outer blanks are cut before splitting, which gives "A " and " B".
    EXPECT_EQ(CustomerListItems("A,,B,"), (Items{"A", "", "B"}));
    EXPECT_EQ(CustomerListItems(" A , B "), (Items{"A ", " B"}));
}

TEST(CustomerLabelLayout, TheRowsAskedForFitOnePage) {
    const double a4 = report::PageSetup::a4().height();
    for (int rows : {1, 7, 8, 9, 10, 13}) {
        // The two checks pin the height from both sides: not above an equal share of the page, and
        // less than one unit below it. A height rounded up would no longer fit the rows.
        const double height = LabelBandHeight(a4, rows);
        EXPECT_LE(height * rows, a4) << rows;
        EXPECT_GT((height + 1) * rows, a4) << rows;
    }
    // A short name starts at 264. From there a width of 300 would reach 564, past 536, so the name
    // moves left to 226 and ends at 526, ten units before the edge.
    EXPECT_EQ(EnvelopeNameLeft(536, 100), 264);
    EXPECT_EQ(EnvelopeNameLeft(536, 300), 226);
}

namespace {

// Demo partners set inactive; P01..P05 active with their roles, marks and addresses, P06
// inactive.
class CustomerListTest : public test::TdFixture {
  protected:
    CustomerListTest() {
        td.LoginUserName = "LISTAZO";
        exec("update UGYFEL set AKTIV = 'N'");
        partner("P01", "Alfa Kft", "I", "N", "I", "A", "T1", "K", "Budapest", "Fő utca 1");
        exec(
            "update UGYFEL set SZNEV = 'Alfa Raktár', SZVAROS = 'Vác', SZUTCA = 'Raktár út 2', "
            "SZIRSZAM = '2600', SZEMELY = 'Kovács Anna' where KOD = 'P01'");
        partner("P02", "Béta Bt", "N", "I", "I", "B", "T2", "A", "Szeged", "Tisza u. 3");
        partner("P03", "C", "N", "N", "I", "C", "", "", "Győr", "Kút u. 4");
        partner("P04", "Delta", "I", "N", "I", "A", "", "", "Pécs", "Mecsek u. 5");
        partner("P05", "O'Neil Bt", "I", "N", "I", "B", "", "", "Eger", "Vár u. 6");
        partner("P06", "Inaktív Kft", "I", "I", "N", "A", "T1", "K", "Budapest", "Fő utca 9");
    }
    void partner(const std::string& kod, const std::string& nev, const char* vevo,
                 const char* szallito, const char* aktiv, const char* jeloles, const char* engtip,
                 const char* fizmod, const char* varos, const char* utca) {
        db::Statement insert(td.db1,
                             "insert into UGYFEL (KOD, NEV, VEVO, SZALLITO, AKTIV, JELOLES, "
                             "ENG_TIPUS, FIZMOD, VAROS, UTCA, IRSZAM) values (:kod, :nev, :vevo, "
                             ":szallito, :aktiv, :jeloles, :engtip, :fizmod, :varos, :utca, "
                             "'1000')");
        insert.setParam("kod", kod);
        insert.setParam("nev", nev);
        insert.setParam("vevo", std::string(vevo));
        insert.setParam("szallito", std::string(szallito));
        insert.setParam("aktiv", std::string(aktiv));
        insert.setParam("jeloles", std::string(jeloles));
        insert.setParam("engtip", std::string(engtip));
        insert.setParam("fizmod", std::string(fizmod));
        insert.setParam("varos", std::string(varos));
        insert.setParam("utca", std::string(utca));
        insert.execute();
    }
    // Collects the codes in the order the query yields them, so a comparison checks the sorting as
    // well as the selection. ASSERT may not stand in a function that returns a value, hence
    // EXPECT.
    std::vector<std::string> codes(const CustomerListRequest& request) {
        db::Query query(td.db1);
        EXPECT_TRUE(OpenCustomerList(td, query, request));
        std::vector<std::string> found;
        for (query.First(); !query.Eof(); query.Next())
            found.push_back(query.FieldByName("KOD").AsString());
        return found;
    }
    void set(const char* name, const std::string& text) {
        ui::findControl<QLineEdit>(&form, name)->setText(ui::qs(text));
    }
    // Calls the click handler itself after setting the index, for the address group too, so the
    // dependent fields are up to date before a test looks at them.
    void choose(const char* group, int index) {
        ui::findControl<ui::RadioGroup>(&form, group)->setItemIndex(index);
        form.rg_fajtaClick();
    }
    // Runs the whole path from the controls to the text of the exported file. The name becomes the
    // file name, so two calls in one test need different names to keep both files.
    std::string pdf(const std::string& name) {
        const std::filesystem::path file = dir / (name + ".pdf");
        EXPECT_TRUE(form.PrepareRun());
        EXPECT_EQ(report::exportPdf(form.Layout(), file), report::RunResult::Completed);
        return test::pdfText(file);
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // Order matters here: Qt needs its application object before any widget exists, and members
    // are built from top to bottom. The form, declared last, is also destroyed first.
    ui::Application& app = test::uiApplication();
    test::TempDir dir;
    Tugyfellistafm form{td};
};

}  // namespace

TEST_F(CustomerListTest, EntriesSelectActivePartnersOnly) {
    using Codes = std::vector<std::string>;
    struct Case {
        const char* name;
        CustomerListRequest request;
        Codes expected;
    };
    // Each case starts with both roles on and states only its difference. Without a change P03 is
    // listed too, though it has neither role.
    const auto request = [](auto change) {
        CustomerListRequest r;
        r.Customers = r.Suppliers = true;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"both roles: every active partner, neither role too",
         request([](CustomerListRequest&) {}),
         {"P01", "P02", "P03", "P04", "P05"}},
        {"customers",
         request([](CustomerListRequest& r) { r.Suppliers = false; }),
         {"P01", "P04", "P05"}},
        {"suppliers", request([](CustomerListRequest& r) { r.Customers = false; }), {"P02"}},
        {"names A to C",
         request([](CustomerListRequest& r) {
             // The upper bound is inclusive: P03 is named just "C" and is listed, while a longer
             // name beginning with C would sort after the bound.
             r.From = "A";
             r.To = "C";
         }),
         {"P01", "P02", "P03"}},
        {"an apostrophe in a bound",
         request([](CustomerListRequest& r) { r.From = "O'Neil"; }),
         {"P05"}},
        {"codes P02 to P04 in code order",
         request([](CustomerListRequest& r) {
             // With the code order chosen, the same two bounds apply to KOD instead of the name.
             r.Order = CustomerListOrder::Code;
             r.From = "P02";
             r.To = "P04";
         }),
         {"P02", "P03", "P04"}},
        {"marking codes A,B",
         request([](CustomerListRequest& r) { r.Markings = "A,B"; }),
         {"P01", "P02", "P04", "P05"}},
        {"a blank after the comma stays in the code",
         request([](CustomerListRequest& r) { r.Markings = "A, B"; }),
         {"P01", "P04"}},
        {"discount type and payment method",
         request([](CustomerListRequest& r) {
             r.DiscountTypes = "T1,T2";
             r.PaymentMethods = "A";
         }),
         {"P02"}},
        {"free condition",
         request([](CustomerListRequest& r) { r.FreeCondition = "ugyfel.VAROS = 'Szeged'"; }),
         {"P02"}},
        {"marking order",
         request([](CustomerListRequest& r) {
             // The order comes from the stored marks, not from the typed list: the B partners
             // precede the C partner although C was typed first.
             r.Order = CustomerListOrder::Marking;
             r.Markings = "C,B";
         }),
         {"P02", "P05", "P03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Codes found = codes(c.request);
        // P02 and P05 share the mark B, so their mutual order is open. Sorting just those two
        // settles it and still requires P03 to come last.
        if (std::string(c.name) == "marking order")
            std::stable_sort(found.begin(), found.begin() + 2);
        EXPECT_EQ(found, c.expected);
    }
    // Suppliers is off by default, so clearing Customers leaves no role at all, and
    // OpenCustomerList answers false.
    CustomerListRequest none;
    none.Customers = false;
    db::Query query(td.db1);
    EXPECT_FALSE(OpenCustomerList(td, query, none));
}

// The free condition is the user's: it runs first as his query user and only as one
// condition, so one that escapes its brackets, reads a secret or steps a counter opens no
// list, while one his letters allow still selects.
TEST_F(CustomerListTest, TheFreeConditionIsRefusedBeyondTheUsersLetters) {
    CustomerListRequest request;
    request.Customers = request.Suppliers = true;
    db::Query query(td.db1);
    test::ExpectHostileConditionsRefused(td, "ugyfel.KOD", [&](const std::string& condition) {
        request.FreeCondition = condition;
        OpenCustomerList(td, query, request);
    });
    EXPECT_FALSE(query.Active());
    request.FreeCondition = "ugyfel.VAROS = 'Szeged' or ugyfel.VAROS = 'Eger'";
    EXPECT_EQ(codes(request), (std::vector<std::string>{"P02", "P05"}));
}

TEST_F(CustomerListTest, MasterListPrintsBothLinesOfThePartnersInRange) {
    form.create();
    // Alfa Kft is only a customer and Béta Bt only a supplier, so finding both in the print shows
    // that the two roles add up.
    ui::findControl<QCheckBox>(&form, "cb_szallito")->setChecked(true);
    set("e_tol", "A");
    set("e_ig", "C");
    const std::string text = pdf("lista");
    for (const char* part :
         {"Ügyfél törzslista", "Készítette:", "LISTAZO", "Kapcsolat tartó személy",
          "Szállítási cím", "Alfa Kft", "Budapest, Fő utca 1", "Kovács Anna", "Vác, Raktár út 2",
          "Béta Bt", "Szeged, Tisza u. 3"})
        EXPECT_TRUE(has(text, part)) << part << "\n" << text;
    for (const char* part : {"Delta", "O'Neil", "Inaktív"}) EXPECT_FALSE(has(text, part)) << part;

    // Nobody to list: the headers still print; the export says there is nothing.
    set("e_jelolo", "X");
    ASSERT_TRUE(form.PrepareRun());
    const report::PreparedReport pages = form.Layout().prepare();
    ASSERT_EQ(pages.pages.size(), 1u);
    // textOf gives null for an item that is not on the page: the two labels show that the headers
    // printed, the missing qrdb_kod that no row did.
    EXPECT_NE(pages.pages[0].textOf("qrl_cim"), nullptr);
    EXPECT_NE(pages.pages[0].textOf("qrl_kod"), nullptr);
    EXPECT_EQ(pages.pages[0].textOf("qrdb_kod"), nullptr);
    form.TarolastablabaClick();
    EXPECT_EQ(messages, std::vector<std::string>{"Nincs adat, amit tárolni lehetne."});

    // Neither role asked for.
    ui::findControl<QCheckBox>(&form, "cb_vevo")->setChecked(false);
    ui::findControl<QCheckBox>(&form, "cb_szallito")->setChecked(false);
    EXPECT_FALSE(form.PrepareRun());
    EXPECT_EQ(messages.back(), "Se vevő, se szállító ?");
}

TEST_F(CustomerListTest, LabelsTakeTheShippingNameAndFillTheirGrid) {
    form.create();
    const auto enabled = [this](const char* name) {
        return ui::findControl<QWidget>(&form, name)->isEnabled();
    };
    EXPECT_FALSE(enabled("rg_cim") || enabled("e_cimkesor") || enabled("e_bx"));
    choose("rg_fajta", 2);
    EXPECT_TRUE(enabled("rg_cim") && enabled("e_bx") && enabled("e_by"));
    EXPECT_FALSE(enabled("e_cimkeoszlop") || enabled("e_cimkesor"));
    choose("rg_fajta", 1);
    EXPECT_TRUE(enabled("rg_cim") && enabled("e_cimkeoszlop") && enabled("e_cimkesor"));
    EXPECT_FALSE(enabled("e_bx") || enabled("e_by"));
    // The range still tests NEV, so "A" to "B" picks Alfa Kft alone ("Béta Bt" sorts after "B"),
    // while the label prints the shipping name.
    choose("rg_cim", 1);
    set("e_tol", "A");
    set("e_ig", "B");
    const std::string text = pdf("cimke");
    EXPECT_TRUE(has(text, "Alfa Raktár")) << text;
    EXPECT_TRUE(has(text, "Vác")) << text;
    EXPECT_FALSE(has(text, "Alfa Kft")) << text;

    // From here on only the 31 new addressees are active. That number overfills a 3 by 10 page by
    // one and fills a 1 by 31 page exactly.
    exec("update UGYFEL set AKTIV = 'N'");
    for (int i = 1; i <= 31; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "L%02d", i);
        partner(code, std::string("Címzett ") + code, "I", "N", "I", "L", "", "", "Eger", "Fő u.");
    }
    choose("rg_cim", 0);
    set("e_tol", "");
    set("e_ig", "");
    struct Case {
        const char* columns;
        const char* rows;
        std::vector<std::size_t> perPage;
    };
    // A page fills up before the next begins. With the 2 by 8 fallback 16 labels go on the first
    // and 31 - 16 = 15 on the second; with 2 by 9 it is 18 and 13.
    const Case cases[] = {
        {"3", "10", {30, 1}},
        {"x", "nincs", {16, 15}},  // no digits: 2 columns, 8 rows
        {"2", "9", {18, 13}},      // 9 rows fit one A4 page
        {"1", "31", {31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " x " + c.rows);
        set("e_cimkeoszlop", c.columns);
        set("e_cimkesor", c.rows);
        ASSERT_TRUE(form.PrepareRun());
        const report::PreparedReport pages = form.Layout().prepare();
        std::vector<std::size_t> perPage;
        for (const report::PreparedPage& page : pages.pages)
            perPage.push_back(page.textsOf("qrdb_NEV").size());
        EXPECT_EQ(perPage, c.perPage);
    }
    set("e_cimkeoszlop", "2");
    set("e_cimkesor", "9");
    const std::string nine = pdf("kilenc");
    // The extracted text has one form feed per page, so the exported file agrees with the two
    // prepared pages of the 2 by 9 case.
    EXPECT_EQ(std::count(nine.begin(), nine.end(), '\f'), 2) << nine;
}

TEST_F(CustomerListTest, EnvelopesCarryTheSenderAndKeepLongNamesInside) {
    form.create();
    choose("rg_fajta", 2);
    // The mark A selects P01 and P04. The new name sorts after Alfa Kft, which puts the short name
    // on the first page and the long one on the second.
    exec(
        "update UGYFEL set NEV = 'Nagyon Hosszú Nevű Kereskedelmi és Szolgáltató Társaság' "
        "where KOD = 'P04'");
    set("e_jelolo", "A");
    ui::findControl<QCheckBox>(&form, "cb_vevo")->setChecked(true);
    const std::string text = pdf("boritek");
    const std::vector<std::string> company = column("select first 1 NEV from CEG");
    ASSERT_FALSE(company.empty());
    EXPECT_TRUE(has(text, company.front())) << text;
    EXPECT_TRUE(has(text, "Alfa Kft")) << text;
    EXPECT_TRUE(has(text, "Kovács Anna")) << text;

    // The list opened inside pdf() still serves here, without a second PrepareRun. Two partners
    // make two pages, one envelope each.
    const report::PreparedReport pages = form.Layout().prepare();
    ASSERT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(pages.setup.orientation, report::Orientation::Landscape);
    const report::TextItem* shortName = pages.pages[0].textOf("qrdb_nev");
    const report::TextItem* longName = pages.pages[1].textOf("qrdb_nev");
    ASSERT_TRUE(shortName && longName);
    EXPECT_EQ(longName->text, "Nagyon Hosszú Nevű Kereskedelmi és Szolgáltató Társaság");
    // Positions on the page include the 10 mm margin. 264 beyond it is the start EnvelopeNameLeft
    // gives a short name; the long one must begin further left.
    const double left = report::fromMm(10);
    EXPECT_NEAR(shortName->box.left, left + 264, 0.01);
    EXPECT_LT(longName->box.left, left + 264);
}

TEST_F(CustomerListTest, ClearingKeepsTheFreeConditionAndReopeningBlanksItsIndicator) {
    form.create();
    form.showNonModal();
    auto* indicator = ui::findControl<QLabel>(&form, "l_felt");
    EXPECT_EQ(indicator->text(), "       ");
    ui::findControl<QCheckBox>(&form, "cb_szallito")->setChecked(true);
    set("E_brindiwhere", "ugyfel.VAROS = 'Szeged'");
    set("e_tol", "Z");
    set("e_jelolo", "A");
    // Clearing empties the bound and the mark, either of which would shut out P02 ("Béta Bt", mark
    // B). The typed condition and the supplier tick stay in force, otherwise P02, a supplier only,
    // would not be the one row left.
    form.FeltetelektorleseClick();
    EXPECT_TRUE(form.Request().From.empty());
    EXPECT_TRUE(form.Request().Markings.empty());
    ASSERT_TRUE(form.PrepareRun());
    EXPECT_EQ(form.q_ugyfel.RecordCount(), 1);
    EXPECT_EQ(form.q_ugyfel.FieldByName("KOD").AsString(), "P02");

    // Set by hand, so that a real reset can be told from a label that was never changed. Reopening
    // blanks the indicator only: the condition still holds the list to one row.
    indicator->setText("Vannak");
    form.close();
    form.showNonModal();
    EXPECT_EQ(indicator->text(), "       ");
    ASSERT_TRUE(form.PrepareRun());
    EXPECT_EQ(form.q_ugyfel.RecordCount(), 1);
    form.close();
}
