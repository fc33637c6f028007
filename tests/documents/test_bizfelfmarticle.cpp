/*
 * Drives the document entry form through its handlers and checks the lines that come out. Each
 * test prepares the database with SQL, then passes openEntry a lambda that works on the open form.
 * Replies come before the command that needs them: a pick helper arms a callback for the modal
 * picker, and answers holds the choices for the questions. Results are read either from the form's
 * current line or from FORGSOR, while messages and questions show what the user was told.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include <string>
#include <vector>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/bizfelfm.h"
#include "entryformfixture.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "masterdata/ui/torzsfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

// The article of a line found by barcode, partner code and picker, and the commands that append
// many lines at once, on a sales invoice of the demo company (the article groups' minimum
// margin lifted, so that any price passes).
class ArticleLookupTest : public test::EntryFormFixture {
  protected:
    ArticleLookupTest() {
        // Done in the constructor because gtest builds a new fixture for each test, so the
        // registrations and the settings are in place before the test body opens a form.
        core::RegisterFormClass<masterdata::Tcikktorzsfm>("Tcikktorzsfm");
        masterdata::RegisterCodeTableEditor();
        td.ArticleTableAccess = "FULL";
        exec("update SZ_ACSOP1 set MINARRES = -100");
    }
    template <class T = ui::DBEdit>
    static T* control(Tbizfelfm& form, const char* name) {
        return ui::findControl<T>(&form, name);
    }
    // Types the text into the line edit and leaves it towards the quantity.
    template <class Exit>
    static void leave(Tbizfelfm& form, const char* name, const std::string& typed, Exit exit) {
        // Setting the text from code moves no focus, so the exit handler is called by hand through
        // the member pointer. The quantity control passed to it stands for the field being
        // entered.
        control(form, name)->setText(QString::fromStdString(typed));
        ui::runGuarded([&] { (form.*exit)(control(form, "dbe_mennyiseg")); });
    }
    // Reads the dataset's current row, so values of a line still in edit are seen before it is
    // confirmed.
    static std::string line(Tbizfelfm& form, const char* column) {
        return text::trim(form.q_forgsor.FieldByName(column).AsString());
    }
    // Reads the table instead of the dataset, limited to the number the open header carries.
    // Callers join several values into one SQL expression, so that a document line comes back as
    // one string; TETELSOR keeps the strings in line order.
    Lines lines(Tbizfelfm& form, const std::string& columns) {
        return column("select " + columns + " from FORGSOR where BIZONYLAT = '" +
                      text::trim(form.q_forgfej.FieldByName("BIZONYLAT").AsString()) +
                      "' order by TETELSOR");
    }
    // The article picker answers with the one article, or with several collected.
    static void pickOne(const std::string& code) {
        // The code is captured by value because the callback runs when the picker opens, after
        // this helper has returned and the caller's temporary string is gone. The same holds for
        // the two helpers below.
        test::whenModalShown<masterdata::Tcikktorzsfm>([code](masterdata::Tcikktorzsfm* picker) {
            ASSERT_TRUE(picker->Articles().Locate("KOD", code));
            picker->Choose();
        });
    }
    static void pickMany(const Lines& codes) {
        // Sets the picker's result fields directly instead of marking rows, so the order of the
        // codes is exactly the one given. The CollectMany check proves that the command opened the
        // picker for several articles.
        test::whenModalShown<masterdata::Tcikktorzsfm>([codes](masterdata::Tcikktorzsfm* picker) {
            EXPECT_TRUE(picker->CollectMany);
            picker->WasSelected = true;
            picker->SelectedCodes = codes;
            picker->close();
        });
    }
    static void pickOnPicker(const std::string& code) {
        test::whenModalShown<masterdata::Ttorzsfm>([code](masterdata::Ttorzsfm* picker) {
            ASSERT_TRUE(picker->ChosenRow().Locate("KOD", code));
            picker->findChild<QAction*>("Kivlaszt1")->trigger();
        });
    }
};

}  // namespace

TEST_F(ArticleLookupTest, ABarcodeTypedWithTheLetterOForEveryZeroFindsItsArticle) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        // Two of the four zeros are typed as Ö, so the text has to be read as 5991234000025.
        leave(form, "DBE_EAN", "599123400ÖÖ25", &Tbizfelfm::DBE_EANExit);
        EXPECT_EQ(line(form, "ARUKOD"), "A002");
        EXPECT_EQ(line(form, "ARUNEV"), "Fúrógép 750 W");
        EXPECT_GT(form.q_forgsor.FieldByName("INPUTAR").AsFloat(), 0);
        EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);

        // An unknown barcode gives one message and leaves the article found before on the line.
        leave(form, "DBE_EAN", "5990000000000", &Tbizfelfm::DBE_EANExit);
        EXPECT_EQ(messages, Lines{"Nincs ilyen vonalkód"});
        EXPECT_EQ(line(form, "ARUKOD"), "A002");
        answers = {0};
        form.Mgsemtroljuk1Click();
    });
}

TEST_F(ArticleLookupTest, APartnerCodeOfSeveralGroupsTakesTheDocumentsGroupElseTheNewest) {
    // One partner code stands for three articles. GRP2 has the oldest row, so B001 can come only
    // from the group match; a group without a row falls back to the latest MIKORTOL, 2024, which
    // is B002.
    for (const char* row :
         {"('A001', 'GRP1', '2021.01.01', 'P-1')", "('B001', 'GRP2', '2019.01.01', 'P-1')",
          "('B002', 'GRP3', '2024.01.01', 'P-1')"})
        exec(std::string("insert into ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) values ") + row);
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        struct Case {
            const char* group;
            const char* article;
        };
        for (const Case& c : {Case{"GRP2", "B001"}, Case{"GRP1", "A001"}, Case{"NONE", "B002"}}) {
            SCOPED_TRACE(c.group);
            form.CustomerGroup = c.group;
            form.UjtetelClick(nullptr);
            leave(form, "dbe_partnerkod", "P-1", &Tbizfelfm::dbe_partnerkodExit);
            EXPECT_EQ(line(form, "ARUKOD"), c.article);
            answers = {0};
            form.Mgsemtroljuk1Click();
        }
        // A new line is opened so that the empty ARUKOD shows that an unknown code fills in
        // nothing.
        form.UjtetelClick(nullptr);
        leave(form, "dbe_partnerkod", "P-9", &Tbizfelfm::dbe_partnerkodExit);
        EXPECT_EQ(messages, Lines{"Nincs ilyen partnerkód"});
        EXPECT_EQ(line(form, "ARUKOD"), "");
        answers = {0};
        form.Mgsemtroljuk1Click();
    });
}

TEST_F(ArticleLookupTest, TheSameArticlePickedAgainAfterAWarehouseChangeRefillsTheLine) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        form.UjtetelClick(nullptr);
        pickOne("A001");
        ui::runGuarded([&] { form.b_aruvalClick(); });
        ASSERT_EQ(line(form, "ARUKOD"), "A001");
        form.q_forgsor.FieldByName("MENNYISEG").SetAsFloat(1);
        ui::runGuarded([&] { form.b_okeClick(nullptr); });
        // The line must be confirmed before it can be modified below. A failed ASSERT leaves just
        // this lambda, skipping the remaining steps on the form.
        ASSERT_EQ(form.q_forgsor.State(), db::DatasetState::Browse)
            << testing::PrintToString(messages);

        form.ModositasClick();
        form.q_forgsor.FieldByName("RAKTAR").SetAsString("3");
        // The overwritten name is the marker: it disappears if the pick refills the line from the
        // article and survives if it does not.
        form.q_forgsor.FieldByName("ARUNEV").SetAsString("átírt név");
        pickOne("A001");
        ui::runGuarded([&] { form.b_aruvalClick(); });
        EXPECT_EQ(line(form, "ARUNEV"), "Csavarhúzó készlet");

        // Unchanged article and warehouse: what the user wrote stays.
        form.q_forgsor.FieldByName("ARUNEV").SetAsString("átírt név");
        // Makes the starting warehouse equal to the line's present one, so the pick no longer
        // counts as a warehouse change.
        form.LineStartWarehouse = "3";
        pickOne("A001");
        ui::runGuarded([&] { form.b_aruvalClick(); });
        EXPECT_EQ(line(form, "ARUNEV"), "átírt név");
        answers = {0};
        form.Mgsemtroljuk1Click();
    });
}

TEST_F(ArticleLookupTest, ManyPickedArticlesAppendALineEachButTheInactiveOne) {
    exec("update ARU set AKTIV = 'N' where KOD = 'B001'");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        pickMany({"A001", "A002", "B001", "B002", "K001"});
        ui::runGuarded([&] { form.tobbtetelClick(); });
        // Five codes are picked and four lines expected: B001 is skipped without stopping the
        // articles after it, and the others get quantity 1 in warehouse 1.
        EXPECT_EQ(lines(form, "ARUKOD || ' ' || cast(MENNYISEG as integer) || ' ' || RAKTAR"),
                  (Lines{"A001 1 1", "A002 1 1", "B002 1 1", "K001 1 1"}));
        EXPECT_TRUE(form.AutoFocusNewLine);

        // While a line is in edit nothing is picked.
        form.UjtetelClick(nullptr);
        answers = {0};
        ui::runGuarded([&] { form.tobbtetelClick(); });
        // The refusal arrives as a question, not in messages, which is why an answer is set before
        // the command. No picker callback is armed for this call.
        EXPECT_EQ(questions.back(), "Előbb fejezze be az aktuális sort!");
        answers = {0};
        form.Mgsemtroljuk1Click();
    });
}

// Articles picked at once on a euro invoice at a four-decimal rate with a document discount of
// 10 % are priced as a line filled from its article: the list price in euros (3900 and 750
// forints are 9.75 and 1.87 euros), the net price less the discount at the rate in whole
// forints.
TEST_F(ArticleLookupTest, BulkLinesOnACurrencyInvoiceArePricedInItsCurrencyLessTheDiscount) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        if (form.q_forgfej.State() == db::DatasetState::Browse) form.q_forgfej.Edit();
        form.q_forgfej.FieldByName("DEVIZANEM").SetAsString("EUR");
        form.q_forgfej.FieldByName("ARFOLYAM").SetAsFloat(400.1234);
        form.q_forgfej.FieldByName("ENGEDSZAZ2").SetAsFloat(10);
        // Fields set through the dataset do not run the edit's exit handler, so it is called here,
        // after the currency and rate are in place and before lines are priced.
        form.ExchangeRateExit();
        pickMany({"A001", "B001"});
        ui::runGuarded([&] { form.tobbtetelClick(); });
        // The net price starts from the rounded euro price: 9.75 x 400.1234 x 0.9 = 3511.08, so
        // 3511, where 3900 less 10 % would be 3510. Likewise 1.87 gives 673.41, so 673 and not
        // 675. The document discount stays out of the line's own discount columns, which remain 0.
        EXPECT_EQ(lines(form,
                        "ARUKOD || ' ' || cast(INPUTAR as decimal(9,2)) || ' ' || "
                        "cast(ENGEDMENY as integer) || ' ' || cast(ENGERT as "
                        "decimal(9,2)) || ' ' || cast(NETTOAR as decimal(9,2))"),
                  (Lines{"A001 9.75 0 0.00 3511.00", "B001 1.87 0 0.00 673.00"}))
            << testing::PrintToString(messages);
    });
}

TEST_F(ArticleLookupTest, ADocumentWithoutVatMarkedFGetsFAOnEveryBulkLine) {
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // Set before the pick, since the appended lines take their VAT key from the header.
        form.q_forgfej.FieldByName("AFAS").SetAsString("F");
        pickMany({"A001", "B002"});
        ui::runGuarded([&] { form.tobbtetelClick(); });
        EXPECT_EQ(lines(form, "AFAKULCS || ' ' || cast(AFASZORZO as integer)"),
                  (Lines{"FA 0", "FA 0"}));
    });
}

TEST_F(ArticleLookupTest, TheNegativeStockOfAWarehouseBecomesPositiveQuantities) {
    // Gives the article a shortage of 3 in warehouse 1, which must come back as a line of quantity
    // 3.
    exec("update KESZLET set RAKTARON = -3 where ARUKOD = 'A002' and RAKTAR = '1'");
    openEntry("BBS", "BEVSZLEV", [&](Tbizfelfm& form) {
        form.q_forgfej.FieldByName("DEFAULT_AR").SetAsString("");
        pickOnPicker("1");
        // Average price, the warehouse, then "Csak a negatív készlet".
        answers = {0, 0, 0};
        // The picker callback and all three answers must be ready by now, because the command asks
        // for everything within this one call.
        ui::runGuarded([&] { form.teljesraktarkeszletClick(); });
        EXPECT_EQ(lines(form, "ARUKOD || ' ' || cast(MENNYISEG as integer) || ' ' || RAKTAR"),
                  Lines{"A002 3 1"})
            << testing::PrintToString(questions);
    });
}

TEST_F(ArticleLookupTest, TheComponentsOfTheSameProductAreAppendedOnce) {
    exec("insert into KOMPONENS (ARUKOD, ALK_KOD, MENNYISEG) values ('A002', 'A001', 2)");
    exec("insert into KOMPONENS (ARUKOD, ALK_KOD, MENNYISEG) values ('A002', 'B001', 0.5)");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // For this command SZALLEVSZ names the product and SCONTO its quantity: 4 pieces of A002
        // need 4 x 2 = 8 of A001 and 4 x 0.5 = 2 of B001.
        form.q_forgfej.FieldByName("SZALLEVSZ").SetAsString("A002");
        form.q_forgfej.FieldByName("SCONTO").SetAsFloat(4);
        form.q_forgfej.FieldByName("SORRAKTAR").SetAsString("1");
        // The second press must neither append the components again nor raise their quantities to
        // 16 and 4, and it gives no message.
        for (int press = 0; press < 2; ++press)
            ui::runGuarded([&] { form.ComponentsButtonClick(); });
        EXPECT_EQ(lines(form, "ARUKOD || ' ' || cast(MENNYISEG as integer)"),
                  (Lines{"A001 8", "B001 2"}));
        EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
    });
}
