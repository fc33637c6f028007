// The customer quote on the demo company: prices in the currency and in forints, the gross
// columns, the customer's fax line and its stand-in, the customer's own article codes by
// date, the long text or the end text, the end-value items in the quote's currency with the
// grand total, and the versioned number, to the
// page model and to PDF; nothing is counted.

#include <gtest/gtest.h>

#include "core/dat.h"
#include "layoutfixture.h"
#include "printing/ui/qr_varajanl.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

class QuoteLayout : public test::LayoutFixture {
  protected:
    // A quote to the demo customer V000001 (group VISZONT) with two lines, 4 000 and 1 000
    // forints net, each listed in the quote's currency at that price (at the rate given).
    void quote(const std::string& number, const std::string& currency = "HUF", double rate = 0,
               int version = 1) {
        const double listed = rate > 0 ? rate : 1;
        test::insertDocument(
            td, {.type = "EBA", .number = number, .version = version, .printCount = 0},
            {{.article = "A001", .quantity = 2, .netPrice = 4000, .inputPrice = 4000 / listed},
             {.article = "A002", .quantity = 1, .netPrice = 1000, .inputPrice = 1000 / listed}});
        exec(
            "UPDATE FORGFEJ SET UGYFELKOD = 'V000001', UGYFELNEV = 'Alfa Építő Kft.', "
            "AFAS = 'I', DEVIZANEM = '" +
            currency + "', ARFOLYAM = " + std::to_string(rate) +
            " WHERE TIPUS = 'EBA' AND BIZONYLAT = '" + number + "'");
    }
    Tqrvarajanl& layout(const std::string& number, bool forint = false, int version = 1) {
        l.DocTypeCode = "EBA";
        l.DocNumber = number;
        l.DocVersion = version;
        l.ShowForintPrices = forint;
        l.ShowDiscount = true;
        return l;
    }

    Tqrvarajanl l{td};
};

TEST_F(QuoteLayout, PricesInTheCurrencyAndInForints) {
    quote("A000001", "EUR", 400);
    quote("A000002");
    struct Case {
        const char* number;
        bool forint;
        Strings forints;
        Strings prices;
        Strings caption;
    };
    const Case cases[] = {
        {"A000001", true, {"4 000", "1 000"}, {"10", "2.5"}, {"Devizanem:"}},
        {"A000001", false, {}, {"10", "2.5"}, {"Devizanem:"}},
        {"A000002", true, {}, {"4 000", "1 000"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + (c.forint ? " forint" : ""));
        const report::PreparedReport pages = layout(c.number, c.forint).prepare();
        EXPECT_EQ(textsOf(pages, "qrdb_nettoarft"), c.forints);
        EXPECT_EQ(textsOf(pages, "qrdb_nettoar"), c.prices);
        EXPECT_EQ(textsOf(pages, "qrl_devizanem"), c.caption);
    }
    // An end-value item with its euro value stored prints it, in the euro columns, and the
    // grand total adds it to the goods: 25.40 + 3.18 (2.5 x 27 % is 0.675) + 6.35.
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, ERTEK, FAKTOR, SZAZALEK, "
        "AFASZORZO) VALUES ('EBA', 'A000001', 1, 'SZK', 2000, 5, 1, 0, 0.27)");
    const report::PreparedReport euro = layout("A000001", true).prepare();
    EXPECT_EQ(textsOf(euro, "qre_nettoertek"), (Strings{"20", "2.5"}));
    EXPECT_EQ(textsOf(euro, "qre_bruttoertek"), (Strings{"25.4", "3.18"}));
    EXPECT_EQ(textOf(euro, "qre_sumnetto"), "22.5");
    EXPECT_EQ(textOf(euro, "qre_sumbrutto"), "28.58");
    EXPECT_EQ(textsOf(euro, "m_nev"), (Strings{"Szállítási költség", "Végösszesen"}));
    EXPECT_EQ(textsOf(euro, "m_netto"), (Strings{"5", "27.5"}));
    EXPECT_EQ(textsOf(euro, "m_brutto"), (Strings{"6.35", "34.93"}));
    EXPECT_EQ(textOf(euro, "qrl_nettoarft"), "Nettó ár Ft.-ban");

    const std::string text = squeezed(printToPdf(layout("A000001", true), "quote"));
    EXPECT_NE(text.find("Árajánlat"), std::string::npos) << text;
    EXPECT_NE(text.find(" 10 "), std::string::npos) << text;
    EXPECT_NE(text.find("4 000"), std::string::npos) << text;
    EXPECT_EQ(printCounts("EBA", "A000001"), std::vector<int>{0});
}

TEST_F(QuoteLayout, NoGrossColumnsWithoutVat) {
    quote("A000003");
    exec("UPDATE FORGFEJ SET AFAS = 'N' WHERE BIZONYLAT = 'A000003'");
    const report::PreparedReport pages = layout("A000003").prepare();
    for (const char* gross : {"qre_bruttoar", "qre_bruttoertek", "qre_sumbrutto", "qrl_bruttoar"})
        EXPECT_TRUE(textsOf(pages, gross).empty()) << gross;
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "9 000");
    exec("UPDATE FORGFEJ SET AFAS = 'I' WHERE BIZONYLAT = 'A000003'");
    EXPECT_EQ(textOf(layout("A000003").prepare(), "qre_sumbrutto"), "11 430");
}

TEST_F(QuoteLayout, CustomerFaxOrEmailOrNeither) {
    quote("A000004");
    struct Case {
        const char* fax;
        const char* email;
        const char* caption;
        const char* shownFax;
    };
    const Case cases[] = {
        {"06-1-555-0101", "info@alfa.hu", "Fax:", "06-1-555-0101"},
        {" ", "info@alfa.hu", "info@alfa.hu", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        exec(std::string("UPDATE UGYFEL SET FAX = '") + c.fax + "', EMAIL = '" + c.email +
             "' WHERE KOD = 'V000001'");
        const report::PreparedReport pages = layout("A000004").prepare();
        EXPECT_EQ(textOf(pages, "qrl_ugyfelfax"), c.caption);
        EXPECT_EQ(textOf(pages, "qrdb_ugyfelfax"), c.shownFax);
    }
}

TEST_F(QuoteLayout, PartnerCodesOfTheCustomersGroupValidAtTheDate) {
    quote("A000005");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES "
        "('A001', 'VISZONT', '2026.01.01', 'P-RÉGI')");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES "
        "('A001', 'VISZONT', '2026.04.01', 'P-ÚJ')");
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES "
        "('A002', 'AKÁRKI', '2026.01.01', 'MÁSÉ')");
    // The second line's article has a code of another group only: it prints none.
    const report::PreparedReport pages = layout("A000005").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_arukod"), (Strings{"A001", "A002"}));
    EXPECT_EQ(textsOf(pages, "qrl_parukod"), Strings{"P-RÉGI"});
}

TEST_F(QuoteLayout, LongTextOrEndTextItemsAndVersion) {
    writeProgramFile("AJANLAT.TXT", "Az ajánlat 30 napig érvényes.\n");
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'AJANLAT.TXT' WHERE KOD = 'EBA'");
    quote("A000006");
    quote("A000006", "HUF", 0, 2);
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
        "AFASZORZO) VALUES ('EBA', 'A000006', 2, 'KK', 450, 1, 5, 0.27)");
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, SZAZALEK, "
        "AFASZORZO) VALUES ('EBA', 'A000006', 2, 'SZK', 2000, 1, 0, 0.27)");

    report::PreparedReport pages = layout("A000006", false, 2).prepare();
    EXPECT_EQ(textOf(pages, "qrdb_bizonylat"), "A000006  / 2");
    EXPECT_EQ(textsOf(pages, "QRMemo1"), Strings{"Az ajánlat 30 napig érvényes."});
    // The items, then the grand total of the goods (9 000 and 11 430) and the items.
    EXPECT_EQ(textsOf(pages, "m_nev"),
              (Strings{"Kezelési költség 5%", "Szállítási költség", "Végösszesen"}));
    EXPECT_EQ(textsOf(pages, "m_netto"), (Strings{"450", "2 000", "11 450"}));
    EXPECT_EQ(textsOf(pages, "m_brutto"), (Strings{"572", "2 540", "14 542"}));
    EXPECT_EQ(textOf(pages, "qrs_oldal"), "1. oldal");

    exec(
        "INSERT INTO FORGFEJDUMA (TIPUS, BIZONYLAT, VERZIO, DUMA) VALUES "
        "('EBA', 'A000006', 2, 'Szállítás két héten belül.')");
    pages = layout("A000006", false, 2).prepare();
    EXPECT_EQ(textsOf(pages, "QRMemo1"), Strings{"Szállítás két héten belül."});
    // The first version has no items.
    EXPECT_TRUE(textsOf(layout("A000006", false, 1).prepare(), "m_nev").empty());
}

}  // namespace
}  // namespace zerib::printing
