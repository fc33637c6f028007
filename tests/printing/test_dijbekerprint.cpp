// The payment requests and the deposit invoice on the demo company: titles by the request's
// kind, totals of the printed amounts, a currency document's own amounts in the currency, the
// SWIFT row and IBAN of a currency account, the payables and words, the deposit's payment
// rounding, VAT line and storno sign, its closing text file, the signature picture, the print
// counter of a print and of a preview, and the print routine reaching the three layouts.

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include "core/altprocwords.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/dialogs.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_dijbeker.h"
#include "printing/ui/qr_dijbeker2.h"
#include "printing/ui/qr_foglalo.h"
#include "scripteddialogs.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

constexpr const char* kEndFile = "FOGLALÓVÉG.TXT";

// Adds up the picture items of every page, so a picture repeated on two pages counts twice; pages
// without one add nothing.
std::size_t picturesOf(const report::PreparedReport& pages) {
    std::size_t count = 0;
    for (const report::PreparedPage& page : pages.pages)
        for (const report::PageItem& item : page.items)
            count += std::holds_alternative<report::PictureItem>(item) ? 1 : 0;
    return count;
}

// The constructor writes the deposit's closing text before each test body runs, so a deposit
// prints without the missing-file message. The test of that message has to delete the file first.
class RequestLayouts : public test::SzamlaFixture {
  protected:
    RequestLayouts() { writeProgramFile(kEndFile, "A foglaló a szerződés biztosítéka.\n"); }

    // Hands out the registry's one object of the class, so two calls with the same Layout return
    // the same object and a reference from the first call sees the second call's document. The
    // counters and the preview flag are therefore set afresh here, and a test that wants a preview
    // must set IsPreview after this call.
    template <typename Layout>
    Layout& layout(const std::string& type, const std::string& number) {
        Layout& l = registry.get<Layout>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        l.PreviousPrintCount = 0;
        l.CopyCount = 1;
        l.IsPreview = false;
        return l;
    }
    // A deposit invoice of one line of 10 000 net at 27 %.
    void deposit(const test::DocHeader& header, const Columns& columns) {
        invoice(header, {{.quantity = 1, .netPrice = 10000, .vatRate = 0.27}}, columns);
    }
    void execute(const std::string& sql) { db::Statement(td.db1, sql).execute(); }
};

TEST_F(RequestLayouts, ForintRequestPaysItsRoundedGrossTotal) {
    // The gross cells are 800.32 x 1.25 = 1000.40 and 1600.24 x 1.25 = 2000.30, and their printed
    // sum is 3000.70.
    invoice({.type = "EBJ", .number = "J000001"},
            {{.quantity = 1, .netPrice = 800.32, .vatRate = 0.25},
             {.quantity = 1, .netPrice = 1600.24, .vatRate = 0.25}},
            {{"KEREKINPUT", 2}, {"KEREKNETTO", 2}, {"BRUTTO", 3001.0}});
    const report::PreparedReport pages = layout<Tqrdijbeker>("EBJ", "J000001").prepare();
    EXPECT_EQ(textOf(pages, "qrl_cim"), "DÍJBEKÉRŐ előleghez");
    EXPECT_EQ(textsOf(pages, "qrl_bruttoert"), (Strings{"1 000.40", "2 000.30"}));
    EXPECT_EQ(textOf(pages, "qrl_sumbrutto"), "3 000.70");
    // The payable is the printed gross total without decimals, so 3000.70 becomes 3 001. The words
    // are made from the rounded amount, not from 3000.70.
    EXPECT_EQ(textOf(pages, "qrl_aruertek"), "3 001");
    EXPECT_EQ(textOf(pages, "qrl_aruertekbetu"), core::AmountToWords(0, 3001) + " forint");
    EXPECT_EQ(textOf(pages, "qrl_bruttocim"), "Előlegként fizetendő:");
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "3 001");
    EXPECT_EQ(textOf(pages, "qrl_bruttobetu"), core::AmountToWords(0, 3001) + " forint");
    // A forint request has no currency rows and no cash voucher.
    for (const char* hidden : {"qrl_devizanem", "qrl_arfolyam", "qrl_pbiz", "qrl_sumpld"})
        EXPECT_EQ(textOf(pages, hidden), "") << hidden;
    EXPECT_EQ(textOf(pages, "qrl_szamlakelt"), "Bizonylat kelte:");
}

// The movement code decides for EBJ, where F and G give the deposit title and E the advance one.
// EBI gives the deposit title with E as well as with an empty code, so there the type outweighs
// the code.
TEST_F(RequestLayouts, DepositTitleByMovementCodeOrType) {
    struct Case {
        const char* type;
        const char* number;
        const char* movement;
        const char* title;
        const char* caption;
    };
    const Case cases[] = {
        {"EBJ", "J000011", "F", "DÍJBEKÉRŐ foglalóhoz", "Foglalóként fizetendő:"},
        {"EBJ", "J000012", "G", "DÍJBEKÉRŐ foglalóhoz", "Foglalóként fizetendő:"},
        {"EBI", "I000011", "E", "DÍJBEKÉRŐ foglalóhoz", "Foglalóként fizetendő:"},
        {"EBI", "I000012", "", "DÍJBEKÉRŐ foglalóhoz", "Foglalóként fizetendő:"},
        {"EBJ", "J000013", "E", "DÍJBEKÉRŐ előleghez", "Előlegként fizetendő:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        invoice({.type = c.type, .number = c.number}, {{.quantity = 1, .netPrice = 100}},
                {{"MOZGASKOD", c.movement}, {"BRUTTO", 127.0}});
        // Each round gets the same layout object, so the title has to be worked out anew in every
        // prepare(). The last row goes back to the advance title after four deposit ones, and a
        // title kept from the round before would fail there.
        Tqrdijbeker& l = layout<Tqrdijbeker>(c.type, c.number);
        const report::PreparedReport pages = l.prepare();
        EXPECT_EQ(textOf(pages, "qrl_cim"), c.title);
        // The title is held in the layout's own field as well as in the printed label, and the two
        // must agree.
        EXPECT_EQ(l.title, c.title);
        EXPECT_EQ(textOf(pages, "qrl_bruttocim"), c.caption);
    }
}

TEST_F(RequestLayouts, CurrencyAccountPrintsSwiftAndIban) {
    // The account is tied to the request below by its KOD, which the invoice names in BANKSZAMLA.
    // Its plain number is filled in too, so the check on qrdb_bank shows that the IBAN is
    // preferred to it.
    execute(
        "INSERT INTO SZ_BANKSZ (KOD, BANKNEV, SZAMLASZAM, IBAN, BIC, DEVIZANEM, AKTIV) "
        "VALUES ('2', 'Minta Bank Zrt.', '11007702-99999999', 'HU42117730161111101800000000', "
        "'MINTHUHX', 'EUR', 'I')");
    invoice({.type = "EBJ", .number = "J000021"},
            {{.quantity = 2, .inputPrice = 10.004, .vatRate = 0.27}},
            {{"DEVIZANEM", "EUR"},
             {"ARFOLYAM", 400.0},
             {"KEREKINPUT", 2},
             {"BANKSZAMLA", "2"},
             {"BRUTTO", 25.4}});
    const report::PreparedReport pages = layout<Tqrdijbeker2>("EBJ", "J000021").prepare();
    EXPECT_EQ(textOf(pages, "qrl_fax"), "SWIFT (BIC)");
    EXPECT_EQ(textOf(pages, "qrdb_fax"), "MINTHUHX");
    EXPECT_EQ(textOf(pages, "qrdb_bank"), "HU42117730161111101800000000");
    EXPECT_EQ(textOf(pages, "qrl_devizanem"), "Devizanem");
    EXPECT_EQ(textOf(pages, "qrdb_devizanem"), "EUR");
    EXPECT_EQ(textOf(pages, "qrdb_arfolyam"), "400");
    // The lines in the currency at the input decimals as the document counts them (2 x 10.004
    // = 20.008, 20.01; its VAT 5.40), the payable their printed net and VAT.
    EXPECT_EQ(textOf(pages, "qrl_nettoert"), "20.01");
    EXPECT_EQ(textOf(pages, "qrl_afaert"), "5.40");
    // The sum of the two printed cells, 20.01 + 5.40 = 25.41. The stored BRUTTO is a cent lower on
    // purpose, so that a layout taking both figures from one source would fail on this line or on
    // qrl_brutto.
    EXPECT_EQ(textOf(pages, "qrl_aruertek"), "25.41");
    EXPECT_EQ(textOf(pages, "qrl_aruertekbetu"), core::AmountToWords(3, 25.41) + " EUR");
    // Comes from BRUTTO and drops the trailing zero, unlike the line cells, which keep two
    // decimals (5.40).
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "25.4");

    // A forint account shows its number and the company's fax, only when there is one.
    invoice({.type = "EBJ", .number = "J000022"}, {{.quantity = 1, .netPrice = 100}},
            {{"BRUTTO", 127.0}});
    // The reference is kept for two runs of the same document, with the company's fax changed
    // between them. The second prepare() must read the company data again rather than reuse what
    // the first one found.
    Tqrdijbeker& forint = layout<Tqrdijbeker>("EBJ", "J000022");
    const report::PreparedReport noFax = forint.prepare();
    // With no fax number the caption goes as well, so no lone "Fax:" is left on the page.
    EXPECT_EQ(textOf(noFax, "qrl_fax"), "");
    EXPECT_EQ(textOf(noFax, "qrdb_bank"), "11007702-12345678-00000008");
    setCompany({{"FAX", "06-1-234-5678"}});
    const report::PreparedReport withFax = forint.prepare();
    EXPECT_EQ(textOf(withFax, "qrl_fax"), "Fax:");
    EXPECT_EQ(textOf(withFax, "qrdb_fax"), "06-1-234-5678");
}

// A currency document reaching the forint layout prints its own currency figures (its list
// prices in the currency), not its forints divided by the rate.
TEST_F(RequestLayouts, ForintLayoutPrintsACurrencyDocumentsOwnFigures) {
    // The unit gross is 10 x 1.25 = 12.50. The first line is 2 x 10 = 20.00 net with 5.00 VAT, the
    // second 5.00 net with 1.25 VAT, which gives the totals 25.00, 6.25 and 31.25.
    invoice({.type = "EBJ", .number = "J000031"},
            {{.quantity = 2, .netPrice = 4000, .inputPrice = 10, .vatRate = 0.25},
             {.quantity = 1, .netPrice = 2000, .inputPrice = 5, .vatRate = 0.25}},
            {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 400.0}, {"KEREKINPUT", 2}, {"BRUTTO", 31.25}});
    const report::PreparedReport pages = layout<Tqrdijbeker>("EBJ", "J000031").prepare();
    EXPECT_EQ(textsOf(pages, "qrl_nettoarcell"), (Strings{"10.00", "5.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_bruttoarcell"), (Strings{"12.50", "6.25"}));
    EXPECT_EQ(textsOf(pages, "qrl_nettoert"), (Strings{"20.00", "5.00"}));
    EXPECT_EQ(textsOf(pages, "qrl_afaert"), (Strings{"5.00", "1.25"}));
    EXPECT_EQ(textsOf(pages, "qrl_bruttoert"), (Strings{"25.00", "6.25"}));
    EXPECT_EQ((Strings{textOf(pages, "qrl_sumnetto"), textOf(pages, "qrl_sumafa"),
                       textOf(pages, "qrl_sumbrutto")}),
              (Strings{"25.00", "6.25", "31.25"}));
    // Keeps its cents because the document is not in HUF; the same field of a HUF request is
    // rounded to a whole number.
    EXPECT_EQ(textOf(pages, "qrl_aruertek"), "31.25");
    EXPECT_EQ(textOf(pages, "qrl_aruertekbetu"), core::AmountToWords(3, 31.25) + " EUR");
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "31.25");
}

// The code FT counts as forint for the words, which end in "forint" and not in "FT". The payable's
// own rule rounds for HUF but not for FT, so a whole amount of 127 keeps this test to the words.
TEST_F(RequestLayouts, FtWritesItsWordsInForints) {
    invoice({.type = "EBJ", .number = "J000041"}, {{.quantity = 1, .netPrice = 100}},
            {{"DEVIZANEM", "FT"}, {"ARFOLYAM", 1.0}, {"BRUTTO", 127.0}});
    const report::PreparedReport pages = layout<Tqrdijbeker>("EBJ", "J000041").prepare();
    EXPECT_EQ(textOf(pages, "qrl_aruertekbetu"), core::AmountToWords(0, 127) + " forint");
    EXPECT_EQ(textOf(pages, "qrl_bruttobetu"), core::AmountToWords(0, 127) + " forint");
}

TEST_F(RequestLayouts, SignaturePictureOfTheDocumentType) {
    // Checked first, so that a database without this feature stops the test here instead of
    // showing up as a wrong picture count.
    ASSERT_TRUE(td.HasDocTypePicture);
    QImage signature(40, 20, QImage::Format_RGB32);
    signature.fill(Qt::blue);
    ASSERT_TRUE(signature.save(QString::fromStdString((dir / "ALAIRAS.PNG").string())));
    // The type's row holds the bare file name, which the layout has to find in the directory where
    // the picture was just saved. Only the EBJ row is changed, so the EBI request must come out
    // without a signature.
    execute("UPDATE SZ_BIZTIP SET KEPFILE = 'ALAIRAS.PNG' WHERE KOD = 'EBJ'");
    invoice({.type = "EBJ", .number = "J000051"}, {{.quantity = 1, .netPrice = 100}},
            {{"BRUTTO", 127.0}});
    invoice({.type = "EBI", .number = "I000051"}, {{.quantity = 1, .netPrice = 100}},
            {{"BRUTTO", 127.0}});
    EXPECT_EQ(picturesOf(layout<Tqrdijbeker>("EBJ", "J000051").prepare()), 1u);
    // A count of zero here also shows that the one picture of the EBJ request is the signature and
    // not something both requests carry, such as a logo.
    EXPECT_EQ(picturesOf(layout<Tqrdijbeker>("EBI", "I000051").prepare()), 0u);
}

TEST_F(RequestLayouts, EndTextAloneOnAStornoPreview) {
    writeProgramFile("DIJBEKERO.TXT", "Kérjük, a közleménybe írja a bizonylat számát.\n");
    execute("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'DIJBEKERO.TXT' WHERE KOD = 'EBJ'");
    // No document J000070 is stored by this test; the original number is printed from the storno's
    // own header.
    invoice({.type = "EBJ", .number = "J000071", .stornoMark = "S", .baseNumber = "J000070"},
            {{.quantity = 1, .netPrice = 100}}, {{"BRUTTO", -127.0}});
    Tqrdijbeker& l = layout<Tqrdijbeker>("EBJ", "J000071");
    // Set after layout(), which has just cleared it.
    l.IsPreview = true;
    const report::PreparedReport pages = l.prepare();
    // The whole list is compared, so any extra line fails. The frame's preview lines, which go
    // into the same QRMemo1 on other layouts, must stay away from a storno request.
    EXPECT_EQ(textsOf(pages, "QRMemo1"),
              (Strings{"Kérjük, a közleménybe írja a bizonylat számát."}));
    EXPECT_EQ(textOf(pages, "qrl_storno"), "STORNÓ");
    EXPECT_EQ(textOf(pages, "qrl_eredetibiz"), "Eredeti bizonylatszám:");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "J000070");
}

// Only the first row is rounded for payment: 10 002 forints with payment mode 1 print as 10 000,
// while mode 2 keeps 10 002. The words must follow the printed amount and not the stored one.
TEST_F(RequestLayouts, DepositRoundedForPaymentWithItsWords) {
    struct Case {
        const char* number;
        const char* payMode;
        const char* currency;
        double gross;
        const char* printed;
        std::string words;
    };
    const Case cases[] = {
        {"G000001", "1", "HUF", 10002, "10 000", core::AmountToWords(0, 10000) + " forint"},
        {"G000002", "2", "HUF", 10002, "10 002", core::AmountToWords(0, 10002) + " forint"},
        {"G000003", "1", "EUR", 125, "125", core::AmountToWords(0, 125) + " EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        deposit({.type = "EBG", .number = c.number},
                {{"FIZMOD", c.payMode}, {"DEVIZANEM", c.currency}, {"BRUTTO", c.gross}});
        const report::PreparedReport pages = layout<Tqrfoglalo>("EBG", c.number).prepare();
        EXPECT_EQ(textOf(pages, "qrl_brutto"), c.printed);
        EXPECT_EQ(textOf(pages, "qrl_bruttobetu"), c.words);
        // The lines at their forint values, the payable of the rounded sums in forints.
        EXPECT_EQ(textOf(pages, "qrl_sumafa"), "2 700");
        // Worked out from the goods line, 10 000 + 2 700. It stays the same in all three rows
        // although BRUTTO and the currency change, so it may not be derived from either.
        EXPECT_EQ(textOf(pages, "qrl_aruertek"), "12 700");
        EXPECT_EQ(textOf(pages, "qrl_aruertekbetu"), core::AmountToWords(0, 12700) + " forint");
    }
}

TEST_F(RequestLayouts, DepositVatLineAndStornoSign) {
    // The deposit's VAT line is split out of its gross amount: 12 700 / 1.27 = 10 000 base, and
    // the remaining 2 700 is VAT.
    deposit({.type = "EBG", .number = "G000011"}, {{"BRUTTO", 12700.0}});
    // The storno gets the same line as the original, quantity 1 at 10 000, and only its BRUTTO is
    // negative. The minus signs checked on the goods below therefore have to come out although
    // this test passes positive line figures.
    deposit({.type = "EBG", .number = "G000012", .stornoMark = "S", .baseNumber = "G000011"},
            {{"BRUTTO", -12700.0}});
    const report::PreparedReport pages = layout<Tqrfoglalo>("EBG", "G000011").prepare();
    EXPECT_EQ(textOf(pages, "qrl_cim"), "FOGLALÓ / Számla");
    EXPECT_EQ(textOf(pages, "qrl_bruttocim"), "Foglalóként fizetendő:");
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "12 700");
    // The leading space belongs to the text, and textOf returns it untrimmed.
    EXPECT_EQ(textOf(pages, "qrl_afaszoveg"),
              " alap: 10 000 HUF kulcs: 27 % adó értéke: 2 700 HUF");
    EXPECT_EQ(textOf(pages, "qrl_storno"), "");
    EXPECT_EQ(textsOf(pages, "QRMemo1"), (Strings{"A foglaló a szerződés biztosítéka."}));

    const report::PreparedReport storno = layout<Tqrfoglalo>("EBG", "G000012").prepare();
    EXPECT_EQ(textOf(storno, "qrl_storno"), "STORNÓ");
    EXPECT_EQ(textOf(storno, "qrl_eredetibiz"), "Eredeti bizonylatszám:");
    EXPECT_EQ(textOf(storno, "qrdb_alapbizsz"), "G000011");
    EXPECT_EQ(textOf(storno, "qrl_brutto"), "-12 700");
    // The words are those of the positive amount with "mínusz" put in front.
    EXPECT_EQ(textOf(storno, "qrl_bruttobetu"), "mínusz " + core::AmountToWords(0, 12700) + " forint");
    EXPECT_EQ(textOf(storno, "qrl_afaszoveg"),
              " alap: -10 000 HUF kulcs: 27 % adó értéke: -2 700 HUF");
    // The goods it takes back carry the deposit's sign, line by line and in every total.
    EXPECT_EQ(textOf(storno, "qrl_qty"), "-1");
    // The unit price keeps its plain value while the quantity turns negative: -1 x 10 000 = -10
    // 000. A sign on both would make the line amount positive again.
    EXPECT_EQ(textOf(storno, "qrl_nettoarcell"), "10 000");
    EXPECT_EQ(textOf(storno, "qrl_nettoert"), "-10 000");
    EXPECT_EQ(textOf(storno, "qrl_afaert"), "-2 700");
    EXPECT_EQ(textOf(storno, "qrl_bruttoert"), "-12 700");
    EXPECT_EQ(textOf(storno, "qrl_sumnetto"), "-10 000");
    EXPECT_EQ(textOf(storno, "qrl_sumafa"), "-2 700");
    EXPECT_EQ(textOf(storno, "qrl_sumbrutto"), "-12 700");
    EXPECT_EQ(textOf(storno, "qrl_aruertek"), "-12 700");
    EXPECT_EQ(textOf(storno, "qrl_aruertekbetu"), "mínusz " + core::AmountToWords(0, 12700) + " forint");
}

// A deposit in euro on goods valued in forints: each figure names its own currency.
TEST_F(RequestLayouts, EuroDepositNamesTheCurrencyOfEachFigure) {
    // The deposit's 127 EUR splits into 100 base and 27 VAT. The goods stay at 12 700 HUF and are
    // not converted at 400, which would give 31.75.
    deposit({.type = "EBG", .number = "G000013"},
            {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 400.0}, {"BRUTTO", 127.0}});
    const report::PreparedReport pages = layout<Tqrfoglalo>("EBG", "G000013").prepare();
    EXPECT_EQ(textOf(pages, "qrl_aruertek"), "12 700");
    EXPECT_EQ(textOf(pages, "qrl_aruertekdeviza"), "HUF");
    // Spelled out here and in the deposit's words below, so this test also pins the wording of
    // AmountToWords, which the other tests use for their own expected values.
    EXPECT_EQ(textOf(pages, "qrl_aruertekbetu"), "tizenkettőezer-hétszáz forint");
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "127");
    EXPECT_EQ(textOf(pages, "qrl_bruttodeviza"), "EUR");
    EXPECT_EQ(textOf(pages, "qrl_bruttobetu"), "egyszázhuszonhét EUR");
    EXPECT_EQ(textOf(pages, "qrl_afaszoveg"), " alap: 100 EUR kulcs: 27 % adó értéke: 27 EUR");
}

TEST_F(RequestLayouts, AMissingClosingTextIsToldOnceAndTheDepositPrints) {
    // Takes away the file the fixture's constructor wrote, before the deposit is prepared.
    std::filesystem::remove(dir / kEndFile);
    deposit({.type = "EBG", .number = "G000021"}, {{"BRUTTO", 12700.0}});
    test::ScriptedDialogs dialogs;
    dialogs.choice(0);
    // Routes the core's questions to ui::dialogs(), where the scripted dialogs answer with the
    // queued choice and keep the message for the checks below. It has to be in place before
    // prepare(), which is what raises the message.
    core::ChoiceAskerInstallation viaDialogs(
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        });
    const report::PreparedReport pages = layout<Tqrfoglalo>("EBG", "G000021").prepare();
    // Stops the test on any other count, since the next line reads the first element.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, "Nincs ilyen fájl: " + (dir / kEndFile).string());
    // The missing text leaves no memo line at all, and the rest of the page still prints.
    EXPECT_TRUE(textsOf(pages, "QRMemo1").empty());
    EXPECT_EQ(textOf(pages, "qrl_brutto"), "12 700");
}

TEST_F(RequestLayouts, APreviewCountsNothingAPrintCountsEveryVersion) {
    deposit({.type = "EBG", .number = "G000031"}, {{"BRUTTO", 10000.0}});
    // The second version differs in its amount, 10 002 against 10 000, which lets the printed VAT
    // tell which version was used.
    deposit({.type = "EBG", .number = "G000031", .version = 2},
            {{"BRUTTO", 10002.0}, {"FIZMOD", "1"}});
    Tqrfoglalo& l = layout<Tqrfoglalo>("EBG", "G000031");
    // The same layout object is previewed and then printed, so the preview state must not carry
    // over and stop the print from counting. The counters of both versions start at 1 and are
    // still 1 here.
    ASSERT_EQ(l.Preview(false), report::RunResult::Completed);
    EXPECT_EQ(printCounts("EBG", "G000031"), (std::vector<int>{1, 1}));

    const std::string printed = squeezed(printToPdf(l, "deposit"));
    EXPECT_EQ(printCounts("EBG", "G000031"), (std::vector<int>{2, 2}));
    // The cash payment is rounded to 10 000; the VAT is that of the deposit's 10 002, as the
    // tax lists state it.
    for (const char* text : {"FOGLALÓ / Számla", "Foglalóként fizetendő: 10 000 HUF",
                             "alap: 7 876 HUF kulcs: 27 % adó értéke: 2 126 HUF",
                             "A foglaló a szerződés biztosítéka."})
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
}

// Prints through the form's print routine instead of calling a layout directly. The form is
// created first, and the document printing is then installed on it.
class RequestDispatch : public RequestLayouts {
  protected:
    RequestDispatch() {
        form.create();
        InstallDocumentPrinting(form);
    }
    // Must run before PrintDocument. It sets the printer of the layout held by the form's own
    // dispatcher, so that the routine's output lands in a file that can be read back. The class
    // name in the file name keeps the three documents apart.
    std::filesystem::path toPdf(const char* className) {
        DocumentLayout* layout = form.dispatcher().layouts().layout(className);
        EXPECT_NE(layout, nullptr);
        const std::filesystem::path pdf = dir / (std::string(className) + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return pdf;
    }

    // Declared before the form because the form's callback returns a reference to it. Members are
    // destroyed in reverse order, so the form goes first and the callback never outlives the
    // matrix form.
    Tmatrixfm matrix{td};
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(RequestDispatch, PrintDocumentReachesTheThreeLayouts) {
    struct Case {
        const char* type;
        const char* number;
        const char* currency;
        const char* className;
        const char* printed;
    };
    // Each expected text tells the chosen layout: the advance title, the currency row for the euro
    // request and the deposit invoice's title.
    const Case cases[] = {
        {"EBJ", "J000061", "HUF", Tqrdijbeker::ClassName, "DÍJBEKÉRŐ előleghez"},
        {"EUJ", "J000062", "EUR", Tqrdijbeker2::ClassName, "Devizanem EUR"},
        {"EBG", "G000061", "HUF", Tqrfoglalo::ClassName, "FOGLALÓ / Számla"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        for (int version = 1; version <= 2; ++version)
            invoice({.type = c.type, .number = c.number, .version = version},
                    {{.quantity = 1, .netPrice = 100, .inputPrice = 100}},
                    {{"DEVIZANEM", c.currency}, {"ARFOLYAM", 400.0}, {"BRUTTO", 127.0}});
        const std::filesystem::path pdf = toPdf(c.className);
        form.CopyCount = 2;
        EXPECT_EQ(form.PrintDocument(c.type, c.number, false, 2), 2);
        const std::string printed = squeezed(test::pdfText(pdf));
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        // Both versions start at 1 and each of the two copies adds one to both, giving 3 and 3,
        // although a sheet shows only one version.
        EXPECT_EQ(printCounts(c.type, c.number), (std::vector<int>{3, 3}));
    }
}

}  // namespace
}  // namespace zerib::printing
