// The two lists of the bookkeeping hand-over, made with the export form: the documents handed
// over with their rounding differences and total, and the partners without bookkeeping
// number; on the page model and printed into a PDF read back with pdftotext.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>

#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "exchange/ui/ntaxfm.h"
#include "exchange/ui/qr_ntaxlista.h"
#include "exchange/ui/qr_ntaxugyfel.h"
#include "pdftext.h"
#include "platform/report/pages.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using exchange::TNtaxFm;

// Prepares the two lists of the bookkeeping export form from a work table filled by hand and from
// the form's own partner query, then compares what they would print. A test reads the result in
// two ways: texts() collects the texts of a named element from the prepared pages, and printed()
// sends the list through the form's printer into a PDF and returns its text. The form comes from
// the form registry, so its class is registered in the constructor before the first call of
// form(), and later calls return the same form with the same lists.
class NtaxListTest : public TdFixture {
  protected:
    NtaxListTest() {
        uiApplication();
        exchange::RegisterBookkeepingExportForm();
        // Printed on the document list after "Készítette:", where the PDF test looks for it.
        td.LoginUserName = "Kiss Adminisztrátor";
        // The amounts are floats so that a document can carry fractions of a forint, which the
        // rounding cases need.
        ddl("create table TMP_KONTIR (UGYFELKOD varchar(7), TIPUS varchar(3), BIZONYLAT "
            "varchar(7), NAPLOKOD char(2), BRUTTOFT float, BRUTTO float)");
    }
    // This destructor runs before the base fixture's, so the registry is emptied while the td its
    // forms were made with still exists.
    ~NtaxListTest() override { ui::forms().clear(); }

    // Casting to a reference throws if the registry returns a form of another class, so no null
    // can get through.
    TNtaxFm& form() { return dynamic_cast<TNtaxFm&>(core::FormOfClass(td, "TNtaxFm")); }
    struct Row {
        std::string customer, number;
        double forint, gross;
    };
    void handedOver(const std::vector<Row>& rows) {
        for (const Row& r : rows)
            exec("insert into TMP_KONTIR values ('" + r.customer + "', 'SZ', '" + r.number +
                 "', 'VE', " + std::to_string(r.forint) + ", " + std::to_string(r.gross) + ")");
    }
    // Collected page by page, so the expected vectors follow the printed order. An element that
    // was not printed gives an empty vector, not an error.
    static std::vector<std::string> texts(const report::PreparedReport& pages, const char* name) {
        std::vector<std::string> out;
        for (const report::PreparedPage& page : pages.pages)
            for (const report::TextItem* item : page.textsOf(name)) out.push_back(item->text);
        return out;
    }
    std::string printed(report::Report& list, const std::string& name) {
        const std::string pdf = (dir / name).string();
        report::ReportPrinter& printer = form().Printer(list);
        // An output name ending in .pdf makes QPrinter write a PDF instead of using a printer, so
        // it must be set before print().
        printer.printer().setOutputFileName(QString::fromStdString(pdf));
        printer.print();
        return pdfText(pdf);
    }

    TempDir dir;
};

TEST_F(NtaxListTest, EachLineShowsItsRoundingDifferenceAndTheTotalCollectsThem) {
    // Both amounts are rounded to whole forints before they are subtracted, forint less gross:
    // 500.4 and 499.6 both become 500 and differ by 0, while 1234.6 and 1233.6 give 1235 - 1234 =
    // 1. The first total is 1000 + 500 + 1235 = 2735, without the 7000 of NINCS01. Adding the raw
    // amounts of the second case would give 1501.2 instead of the 1500 expected. A half rounds up:
    // 1500.5 counts as 1501, which makes 21501 with the 20000.
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::string> differences;
        std::string total, sumDifference;
    };
    const std::vector<Case> cases{
        {"invoices",
         {{"V000001", "SZ00001", 1000, 1002},
          {"V000002", "SZ00002", 500.4, 499.6},
          {"V000003", "SZ00003", 1234.6, 1233.6},
          {"NINCS01", "SZ00004", 7000, 7000}},
         {"-2", "0", "1"},
         "2 735",
         "-1"},
        // The total is the sum of the figures printed: three of 500.4 printed as 500 each.
        {"documents of forint fractions",
         {{"V000001", "SZ00001", 500.4, 500.4},
          {"V000002", "SZ00002", 500.4, 500.4},
          {"V000003", "SZ00003", 500.4, 500.4}},
         {"0", "0", "0"},
         "1 500",
         "0"},
        {"Kontír cash run",
         {{"V000001", "SZ00001", 1500.5, 1500.5}, {"V000002", "SZ00002", 20000, 20000}},
         {"0", "0"},
         "21 501",
         "0"},
    };
    for (const Case& c : cases) {
        // All cases share one table, so the previous rows must go or they would be counted in this
        // total.
        exec("delete from TMP_KONTIR");
        handedOver(c.rows);
        exchange::Tqr_ntaxlista& list = form().qr_ntaxlista();
        list.ListWorkTable("TMP_KONTIR");
        const report::PreparedReport pages = list.prepare();
        EXPECT_EQ(texts(pages, "L_kerek"), c.differences) << c.what;
        EXPECT_EQ(texts(pages, "qre_bruttoft"), std::vector<std::string>{c.total}) << c.what;
        EXPECT_EQ(texts(pages, "L_sumkerek"), std::vector<std::string>{c.sumDifference}) << c.what;
        // The customer without a partner row is not listed.
        for (const std::string& customer : texts(pages, "qrdb_ugyfelkod"))
            EXPECT_NE(customer, "NINCS01") << c.what;
    }
    // Listed by document, with the partner's name.
    const report::PreparedReport pages = form().qr_ntaxlista().prepare();
    // The work table still holds the last case, and the list still reads it without another
    // ListWorkTable. The document's type is printed in front of its number.
    EXPECT_EQ(texts(pages, "qrdb_bizonylat"),
              (std::vector<std::string>{"SZ SZ00001", "SZ SZ00002"}));
    EXPECT_EQ(texts(pages, "qrdb_nev").at(0), "Alfa Építő Kft.");
    EXPECT_EQ(texts(pages, "qrdb_bruttoft"), (std::vector<std::string>{"1 501", "20 000"}));
}

TEST_F(NtaxListTest, TheDocumentListPrintsIntoAPdfWithItsHungarianTextsAndClosesItsRows) {
    handedOver({{"V000001", "SZ00001", 1000, 1002}});
    exchange::Tqr_ntaxlista& list = form().qr_ntaxlista();
    list.ListWorkTable("TMP_KONTIR");
    const std::string text = printed(list, "lista.pdf");
    // Each text is looked for on its own, so the order in which pdftotext returns them does not
    // matter.
    for (const char* expected :
         {"Lista a könyvelésre átadott bizonylatokról", "Naplótipus", "Bizonylat", "Brutto Ft",
          "Ügyfél kódja", "Ügyfél neve", "Összesen:", "Alfa Építő Kft.", "Készült:", "Lapszám: 1",
          "Készítette:", "Kiss Adminisztrátor"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Printing must close the list's query again, so that it does not keep the work table's rows
    // open.
    EXPECT_FALSE(list.q_lista.Active());
}

TEST_F(NtaxListTest, ThePartnerListShowsTheFormsPartnersWithAnEmptyNumberColumn) {
    TNtaxFm& export_ = form();
    exchange::Tqr_ntaxugyfel& list = export_.qr_ntaxugyfel();
    // Empty: the page with its header still prints.
    report::PreparedReport pages = list.prepare();
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_EQ(texts(pages, "qrs_cim"),
              std::vector<std::string>{"NTAX ügyfélkód nélküli partnerek"});
    EXPECT_EQ(texts(pages, "qrl_ntaxkod"), std::vector<std::string>{"NTAX ügyfélkód"});
    EXPECT_TRUE(texts(pages, "qrdb_nev").empty());

    // The list has no query of its own to set: it shows what the form's q_ugyfel selects, and the
    // next prepare() picks up the new text. Sorting by name puts Béta before Kovács, which here is
    // also the order of the codes.
    export_.q_ugyfel.SQL().Assign(
        {"select KOD as UGYFELKOD, NEV from UGYFEL where KOD in ('V000002', 'V000003') order by "
         "NEV"});
    pages = list.prepare();
    EXPECT_EQ(texts(pages, "qrdb_nev"),
              (std::vector<std::string>{"Béta Barkács Bt.", "Kovács János"}));
    EXPECT_EQ(texts(pages, "qrdb_ugyfelkod"), (std::vector<std::string>{"V000002", "V000003"}));

    const std::string text = printed(list, "ugyfel.pdf");
    for (const char* expected : {"NTAX ügyfélkód nélküli partnerek", "Ügyfél neve", "Ügyfél kódja",
                                 "NTAX ügyfélkód", "Béta Barkács Bt.", "Készült:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(NtaxListTest, TheListsAreMadeWithTheFormAndKept) {
    TNtaxFm& export_ = form();
    exchange::Tqr_ntaxlista* lista = &export_.qr_ntaxlista();
    exchange::Tqr_ntaxugyfel* ugyfel = &export_.qr_ntaxugyfel();
    export_.showNonModal();
    export_.hide();
    // Showing and hiding must not make a new form: the addresses taken before are compared, since
    // callers may keep references to the form and its lists.
    EXPECT_EQ(&form(), &export_);
    EXPECT_EQ(&form().qr_ntaxlista(), lista);
    EXPECT_EQ(&form().qr_ntaxugyfel(), ugyfel);
    EXPECT_EQ(lista->page, report::PageSetup::a4());
    EXPECT_TRUE(lista->options.printIfEmpty && lista->options.firstPageHeader &&
                lista->options.lastPageFooter);

    // Shown in the report preview.
    export_.ShowList(*ugyfel, false);
    QWidget* preview = nullptr;
    // The preview is a window of its own, not handed back by ShowList, so it is found among the
    // visible top-level widgets by its class name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("zerib::report::PreviewWindow") && w->isVisible()) preview = w;
    // Stops the test here if no preview was found, since the next line uses the pointer.
    ASSERT_NE(preview, nullptr);
    preview->close();
}

}  // namespace
}  // namespace zerib::test
