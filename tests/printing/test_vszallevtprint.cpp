// The delivery note with barcodes on the demo company: the receiver's address and its
// fallbacks, the payment lines, currency and forint amounts, the cash-discount rows, the
// discount cell, the printed version's totals, the barcode with the customer group's code,
// and a print through the print routine for the edition that uses it, counted in FORGFEJ.

#include <gtest/gtest.h>

#include <QPrinter>
#include <sstream>

#include "core/apphooks.h"
#include "core/dat.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/dialogs.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_vszallevt.h"
#include "scripteddialogs.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Prepares the delivery note layout with barcodes from notes stored in the demo database and
// compares its printed cells. A test stores a note with note(), changes customer, article or
// header rows by direct SQL where its case needs it, then calls layout() and prepare(), which
// reads the data as it stands at that moment. Several tests therefore keep one note and rewrite
// its rows between runs. The print routine has a fixture of its own further down, with the company
// code set to the edition that uses this layout.
class BarcodeNoteLayout : public test::SzamlaFixture {
  protected:
    void exec(const std::string& sql) { db::Statement(td.db1, sql).execute(); }

    // A note of the customer V000001 (group VISZONT) dated 2026.03.02, in forints.
    void note(const test::DocHeader& header, const std::vector<test::DocLine>& lines,
              const Columns& columns = {}) {
        // The header must exist before setHeader can fill its columns.
        test::insertDocument(td, header, lines);
        Columns all{{"UGYFELKOD", "V000001"},
                    {"UGYFELNEV", "Alfa Építő Kft."},
                    {"UGYFELIRSZ", "1111"},
                    {"UGYFELVARO", "Budapest"},
                    {"UGYFELUTCA", "Fő u. 9."},
                    {"DEVIZANEM", "HUF"},
                    {"ARFOLYAM", 1},
                    {"FIZMOD", "2"},
                    {"BIZKELT", "2026.03.02"},
                    {"FIZHATIDO", "2026.03.17"},
                    {"KEREKNETTO", 0},
                    {"SCONTO", 0}};
        // The test's own columns win over the defaults above; columns it does not name keep them.
        for (const auto& [column, value] : columns) all[column] = value;
        setHeader(header.type, header.number, header.version, all);
    }
    // Points the layout at one version of an EBS note and sets its flags again on each call, so
    // nothing is left over from an earlier case. Discounts are shown by default here.
    Tqrvszallevt& layout(const std::string& number, int version = 1, bool prices = true) {
        Tqrvszallevt& l = registry.get<Tqrvszallevt>();
        l.DocTypeCode = "EBS";
        l.DocNumber = number;
        l.DocVersion = version;
        l.ShowPrices = prices;
        l.ShowDiscount = true;
        l.IsPreview = false;
        return l;
    }
};

TEST_F(BarcodeNoteLayout, ReceiverAddressFallsBackFromSiteToDeliveryToDocument) {
    struct Case {
        const char* site;
        const char* deliveryTown;
        Strings address;
    };
    // Site 1 exists for the customer and wins over the delivery address. No site 9 is found, so
    // the delivery address is next. Once its town is empty, the address in the note's header is
    // printed, with or without a site number.
    const Case cases[] = {
        {"1", "Győr", {"1111, Budapest", "Egry József utca 30."}},
        {"9", "Győr", {"9000, Győr", "Szállító u. 1."}},
        {"9", "", {"1111, Budapest", "Fő u. 9."}},
        {"", "", {"1111, Budapest", "Fő u. 9."}},
    };
    note({.type = "EBS", .number = "T000001"}, {{.article = "A001", .netPrice = 100}},
         {{"ATVEVO", "Kiss Anna"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + "/" + c.deliveryTown);
        // Postcode and street stay filled in each case and only the town changes, so it is the
        // town that decides whether the delivery address counts as given.
        exec(std::string("UPDATE UGYFEL SET SZIRSZAM = '9000', SZUTCA = 'Szállító u. 1.', ") +
             "SZVAROS = '" + c.deliveryTown + "' WHERE KOD = 'V000001'");
        // The one stored note is altered for each case; the prepare() below has to read the new
        // site.
        exec(std::string("UPDATE FORGFEJ SET UGYFELTH = '") + c.site +
             "' WHERE BIZONYLAT = 'T000001'");
        const report::PreparedReport pages = layout("T000001").prepare();
        EXPECT_EQ((Strings{textOf(pages, "qrl_cim1"), textOf(pages, "qrl_cim2")}), c.address);
        EXPECT_EQ(textOf(pages, "qrl_atvevo"), "Átvevő: Kiss Anna");
    }
}

TEST_F(BarcodeNoteLayout, DeadlineAndPaymentLines) {
    struct Case {
        const char* deadline;
        const char* payMode;
        bool deadlineShown;
        bool payModeShown;
    };
    // The two lines are hidden independently: a deadline equal to the note's date of 2026.03.02
    // removes the deadline, payment method 0 removes the method, and neither affects the other.
    const Case cases[] = {{"2026.03.17", "2", true, true},
                          {"2026.03.02", "2", false, true},
                          {"2026.03.17", "0", true, false}};
    note({.type = "EBS", .number = "T000002"}, {{.article = "A001", .netPrice = 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.deadline) + " " + c.payMode);
        exec(std::string("UPDATE FORGFEJ SET FIZHATIDO = '") + c.deadline + "', FIZMOD = '" +
             c.payMode + "' WHERE BIZONYLAT = 'T000002'");
        const report::PreparedReport pages = layout("T000002").prepare();
        // Comparing emptiness with the negated flag checks both directions at once: the cell must
        // be filled when shown and empty when not. Label and value have to go together.
        EXPECT_EQ(textOf(pages, "qrdb_fizhatido").empty(), !c.deadlineShown);
        EXPECT_EQ(textOf(pages, "qrl_fizhatido").empty(), !c.deadlineShown);
        EXPECT_EQ(textOf(pages, "qrl_fizmod").empty(), !c.payModeShown);
    }
}

TEST_F(BarcodeNoteLayout, CurrencyNoteConvertsForintNotePaysWholeForints) {
    // 3 × 1 001 forints at 27 %: net 3 003, VAT 810.81.
    // The euro note's line at 2.5025 euros, the 1 001 forints at 400.
    note({.type = "EBS", .number = "T000003"},
         {{.article = "A001", .quantity = 3, .netPrice = 1001, .inputPrice = 2.5025}},
         {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 400}});
    note({.type = "EBS", .number = "T000004"},
         {{.article = "A001", .quantity = 3, .netPrice = 1001, .inputPrice = 1001}});

    const report::PreparedReport euro = layout("T000003").prepare();
    // The printed unit price is shortened, but the line is calculated from the full 2.5025; three
    // times the printed 2.5 would be 7.50 and not 7.51.
    EXPECT_EQ(textOf(euro, "qrdb_nettoar"), "2.5");
    // 3 x 2.5025 is 7.5075: 7.51 with 2.03 VAT, so 9.54 and not the 9.53 of 3 813.81 / 400.
    EXPECT_EQ(textOf(euro, "qre_netto"), "7.51");
    // 27 % of the rounded 7.51 is 2.0277.
    EXPECT_EQ(textOf(euro, "qre_afa"), "2.03");
    EXPECT_EQ(textOf(euro, "qre_sumbrutto"), "9.54");
    EXPECT_EQ(textOf(euro, "qrl_fizetendo"), "9.54");
    EXPECT_EQ(textOf(euro, "qrdb_arfolyam"), "400");

    const report::PreparedReport forint = layout("T000004").prepare();
    EXPECT_EQ(textOf(forint, "qrl_fizetendo"), "3 814");  // 3 003 + 811
    // The exchange rate is printed on currency notes only; the forint note's stored rate of 1
    // leaves the cell empty.
    EXPECT_EQ(textOf(forint, "qrdb_arfolyam"), "");
}

TEST_F(BarcodeNoteLayout, CashDiscountRowsOnlyWithPrices) {
    // This layout finds the discount's name under the number of the document type EBR, although
    // the note itself is an EBS. Without this row there would be no such name to expect below.
    exec(
        "INSERT INTO VEZERLO (MODUL, SORREND, MEGNEVEZES, MEZO) SELECT SORSZAM, 99, 'Skontó', "
        "'SCONTO' FROM SZ_BIZTIP WHERE KOD = 'EBR'");
    // A VAT rate of 0 keeps net and gross at 10 000, so the 2 % discount is a plain 200.
    note({.type = "EBS", .number = "T000005"},
         {{.article = "A001", .quantity = 1, .netPrice = 10000, .vatRate = 0}}, {{"SCONTO", 2}});
    const report::PreparedReport pages = layout("T000005").prepare();
    EXPECT_EQ(textsOf(pages, "qrl_forgveg"), (Strings{"Skontó  -2 %", "Végösszesen"}));
    EXPECT_EQ(textsOf(pages, "qrl_forgvegbrutto"), (Strings{"-200", "9 800"}));
    // The payable keeps the gross before the cash discount; the reduced amount stands only in the
    // grand total row of the block.
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "10 000");

    // The same note with prices off: the discount rows disappear together with the total they are
    // taken from.
    const report::PreparedReport withoutPrices = layout("T000005", 1, false).prepare();
    EXPECT_EQ(textsOf(withoutPrices, "qrl_forgveg"), Strings{});
    EXPECT_EQ(textOf(withoutPrices, "qre_sumbrutto"), "");
}

TEST_F(BarcodeNoteLayout, DiscountCellTakesTheHeaderDiscount) {
    // The header's second discount of 2 applies to both lines. The line with 5 joins it as 5+2%,
    // while the line with 0.5 shows the header's 2% alone.
    note({.type = "EBS", .number = "T000006"},
         {{.article = "A001", .netPrice = 100, .inputPrice = 100, .discount = 0.5},
          {.article = "A002", .netPrice = 100, .inputPrice = 100, .discount = 5}},
         {{"ENGEDMENY", 2}, {"ENGEDSZAZ2", 2}});
    EXPECT_EQ(textsOf(layout("T000006").prepare(), "qrdb_engedmeny"), (Strings{"2%", "5+2%"}));
}

TEST_F(BarcodeNoteLayout, TotalsOfThePrintedVersionOnly) {
    note({.type = "EBS", .number = "T000007", .version = 1},
         {{.article = "A001", .quantity = 5, .netPrice = 1000}});
    note({.type = "EBS", .number = "T000007", .version = 2},
         {{.article = "A001", .quantity = 1, .netPrice = 1000}});
    Tqrvszallevt& l = layout("T000007", 2);
    const report::PreparedReport pages = l.prepare();
    // 1 000 + 270 of version 2. Version 1 would give 6 350, and both together 7 620.
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "1 270");
}

TEST_F(BarcodeNoteLayout, BarcodeAndTheGroupsOwnCode) {
    exec("UPDATE ARU SET EAN = '5990000000017' WHERE KOD = 'A001'");
    exec("UPDATE ARU SET EAN = '5990000000024' WHERE KOD = 'A002'");
    exec("UPDATE ARU SET KSHNEV = 'Csavar', KSHKOD = '7318' WHERE KOD = 'A001'");
    // The customer's own article code is stored for the price group VISZONT, to which V000001
    // belongs, and only for A001.
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, PARUKOD) VALUES "
        "('A001', '2026.01.01', 'VISZONT', 'ALFA-17')");
    note({.type = "EBS", .number = "T000008"},
         {{.article = "A001", .netPrice = 100}, {.article = "A002", .netPrice = 100}});
    const report::PreparedReport pages = layout("T000008").prepare();
    // Barcode and group code share one cell. A002 has no code for the group, so its barcode is
    // followed by the separating space alone.
    EXPECT_EQ(textsOf(pages, "qrl_eankod"), (Strings{"5990000000017 ALFA-17", "5990000000024 "}));
    EXPECT_EQ(textOf(pages, "qrl_szkod"), "EAN kód             Külső kód");
    // Name and number of the article's KSH fields, joined by a space.
    EXPECT_EQ(textOf(pages, "qrl_kshkod"), "Csavar 7318");
    EXPECT_EQ(textsOf(pages, "qrdb_szkod"), Strings{});
}

TEST_F(BarcodeNoteLayout, PreviewCountsNothing) {
    note({.type = "EBS", .number = "T000009", .printCount = 0},
         {{.article = "A001", .netPrice = 100}});
    Tqrvszallevt& l = layout("T000009");
    l.IsPreview = true;
    l.prepare();
    // Called by hand, since a prepared preview does not print; the preview flag has to stop the
    // counting.
    l.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("EBS", "T000009"), (std::vector<int>{0}));
}

// Sends a note through the whole print routine under the company code DROVIK, for which the
// barcode layout is used. The constructor changes the code and reopens the company query before it
// creates the form and registers the layouts, then stores note T000071 in two versions with
// different articles. The barcode goes to A001, the article of version 2, so finding it in the PDF
// shows that the right version was read. The question forwarding and the dot-matrix form are
// supplied as the print form needs them, though the test prints through the layout.
class BarcodeNoteDispatch : public test::LayoutFixture {
  protected:
    BarcodeNoteDispatch() {
        db::Statement(td.db1, "UPDATE CEG SET KOD = 'DROVIK'").execute();
        core::Td::ReopenQuery(td.q_ceg);
        form.create();
        InstallDocumentPrinting(form);
        for (int version = 1; version <= 2; ++version)
            test::insertDocument(
                td, {.type = "EBS", .number = "T000071", .version = version, .printCount = 0},
                {{.article = version == 1 ? "K001" : "A001", .quantity = 2, .netPrice = 100}});
        db::Statement(td.db1, "UPDATE ARU SET EAN = '5990000000017' WHERE KOD = 'A001'").execute();
    }

    test::ScriptedDialogs dialogs;
    core::ChoiceAskerInstallation asker{
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        }};
    Tmatrixfm matrix{td};
    // Holds a function that refers to matrix, so matrix has to be declared before it and destroyed
    // after it.
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(BarcodeNoteDispatch, PrintsThroughThePrintRoutineAndCountsEveryVersion) {
    // Taken from the form's own dispatcher, so redirecting this object's printer also redirects
    // what PrintDocument prints.
    auto* layout =
        dynamic_cast<Tqrvszallevt*>(form.dispatcher().layouts().layout(Tqrvszallevt::ClassName));
    ASSERT_NE(layout, nullptr);
    const std::filesystem::path pdf = dir / "barcodes.pdf";
    QPrinter& printer = layout->printer().printer();
    // Set before PrintDocument, which starts the output itself and leaves no later point to choose
    // the file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form.CopyCount = 1;
    form.PrintDocument("EBS", "T000071", false, 2);
    const std::string text = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(text.find("SZÁLLÍTÓLEVÉL"), std::string::npos) << text;
    EXPECT_NE(text.find("5990000000017"), std::string::npos) << text;
    // The heading is padded with a run of spaces in the cell; squeezed() leaves one of them.
    EXPECT_NE(text.find("EAN kód Külső kód"), std::string::npos) << text;
    // K001 stands only in version 1, so its absence shows that the older version's lines stayed
    // out.
    EXPECT_EQ(text.find("K001"), std::string::npos) << text;
    // One copy of version 2 raises the counter of version 1 as well, from 0 to 1 in both.
    EXPECT_EQ(printCounts("EBS", "T000071"), (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace zerib::printing
