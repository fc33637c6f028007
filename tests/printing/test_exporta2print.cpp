// The bilingual export invoice on the demo company: the amount owed, the rates and the
// customer-pays note without VAT, the customs-code groups, forint documents, the VAT breakdown
// of the printed version per rate with the advance split at its rate, the copy marks, the
// titles, the partner codes and serial numbers, a PDF in both languages, the print counter,
// and the print routine choosing the layout.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/dat.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_exporta2.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// A test stores its document with exportDoc, changes single rows where it needs to, then takes the
// report from layout and reads the prepared pages by field name. Changes to the tables have to
// come before prepare, which builds the pages.
class Exporta2Layout : public test::SzamlaFixture {
  protected:
    // An export document in euro at 400 forints, currency amounts with two decimals.
    void exportDoc(const test::DocHeader& header, const std::vector<test::DocLine>& lines,
                   Columns columns = {}) {
        // These are defaults only: try_emplace leaves a column the caller has given as it is, so a
        // test names just what differs from a euro document without an advance.
        for (const auto& [column, value] : Columns{{"VERSION", "5.7.11.7"},
                                                   {"DEVIZANEM", "EUR"},
                                                   {"ARFOLYAM", 400.0},
                                                   {"KEREKINPUT", 2},
                                                   {"KEREKNETTO", 0},
                                                   {"AFAS", "I"},
                                                   {"ELOLEG", 0.0},
                                                   {"ELOLEGEK", ""}})
            columns.try_emplace(column, value);
        // The lines as the store leaves them: the currency price typed (the forints at the
        // rate) and the gross of the forint net.
        const double rate =
            columns.at("DEVIZANEM").asString() == "HUF" ? 1.0 : columns.at("ARFOLYAM").asDouble();
        // The caller's lines are const, so the prices are filled in on a copy. A price of 0 means
        // not given: 4000 forints at 400 become 10 euros, and in a forint document the rate of 1
        // leaves the amount alone.
        std::vector<test::DocLine> stored = lines;
        for (test::DocLine& l : stored)
            if (l.inputPrice == 0) l.inputPrice = l.netPrice / rate;
        invoice(header, stored, columns);
        // Runs after the insert because it works from the stored NETTO and AFASZORZO. It has no
        // version condition, so storing a second version recomputes the first one's gross too,
        // with the same result as long as its rate is unchanged.
        exec("UPDATE FORGSOR SET BRUTTO = NETTO * (1 + AFASZORZO) WHERE TIPUS = '" + header.type +
             "' AND BIZONYLAT = '" + header.number + "'");
    }
    // Call this after exportDoc, since it changes rows already stored. It selects by number and
    // line but not by version, so the line changes in each stored version. BRUTTO keeps the value
    // exportDoc gave it; the tests using this read the bases, codes and taxes of the breakdown.
    void setLineVat(const std::string& number, int line, const std::string& code, double rate) {
        db::Statement s(td.db1,
                        "UPDATE FORGSOR SET AFAKULCS = :kod, AFASZORZO = :szorzo WHERE BIZONYLAT "
                        "= :bizonylat AND TETELSOR = :sor");
        s.setParam("kod", code);
        s.setParam("szorzo", rate);
        s.setParam("bizonylat", number);
        s.setParam("sor", line);
        s.execute();
    }
    // The company row is held by an open query, so the new code takes effect for the layout only
    // once q_ceg is reopened.
    void edition(const std::string& code) {
        exec("UPDATE CEG SET KOD = '" + code + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }
    // IsPreview and the version are set anew on each call, so a test wanting a preview must set
    // the flag afterwards. PreviousPrintCount and CopyCount are not touched here; a test that
    // depends on them sets them itself.
    Tqrexporta2& layout(const std::string& type, const std::string& number, int version = 1) {
        Tqrexporta2& l = registry.get<Tqrexporta2>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        l.DocVersion = version;
        l.IsPreview = false;
        return l;
    }
    // An advance invoice in euro at its own rate, as the export invoice deducting it names it
    // (MOZGASKOD and ELOLEGEK).
    void euroAdvance(const std::string& number, double rate) {
        // The price is 10 euros net in forints at the advance's own rate, 3800 at 380. The
        // deducting invoice gets its advance amount from its own ELOLEG column, so the two amounts
        // need not agree; what the tests draw from this document is its rate.
        invoice({.type = "EBE", .number = number},
                {{.article = "A001", .quantity = 1, .netPrice = 10 * rate}},
                {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", rate}, {"AFAS", "I"}});
        test::setAdvanceTotals(td, "EBE", number);
    }
    // ELOLEGEK is a list in which each number is closed by a comma, even a single one. The advance
    // is in the currency of the deducting document, forints for a forint one.
    static Columns deducting(const std::string& number, double advance) {
        return {{"MOZGASKOD", "EBE"}, {"ELOLEGEK", number + ","}, {"ELOLEG", advance}};
    }
    // One line of 10 euros net, 12.70 gross.
    static std::vector<test::DocLine> oneLine() {
        return {{.article = "A001", .quantity = 1, .netPrice = 4000}};
    }
};

TEST_F(Exporta2Layout, AdvanceAndAmountOwedNeverBelowZero) {
    struct Case {
        const char* advanceNumbers;
        double advance;
        const char* payed;
        const char* owed;
    };
    // Each case has the same gross, 12.70. An advance of 2 leaves 10.70 and one of 20 stops at
    // 0.00 instead of going negative. Without an advance the amount owed is left blank too, not
    // printed as 12.70.
    const Case cases[] = {
        {"", 0, "", ""},
        {"A000001", 2, "Already payed", "10.70"},
        {"A000001", 20, "Already payed", "0.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh number for each case keeps the documents apart in the one database the loop
        // shares.
        const std::string number = "E00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        exportDoc({.type = "EEK", .number = number}, oneLine(),
                  {{"ELOLEGEK", c.advanceNumbers}, {"ELOLEG", c.advance}});
        const report::PreparedReport pages = layout("EEK", number).prepare();
        EXPECT_EQ(textOf(pages, "qre_sumafasdeviza"), "12.70");
        EXPECT_EQ(textOf(pages, "qrl_eloleg"), c.payed);
        EXPECT_EQ(textOf(pages, "qrl_owing"), *c.payed ? "Owing" : "");
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.owed);
    }
}

TEST_F(Exporta2Layout, RatesAndBreakdownOrTheCustomerPaysNote) {
    struct Case {
        const char* vat;
        Strings rates;
        const char* note;
        const char* codes;
    };
    // The customer pays the VAT of a reverse-charge document (F) alone; an exempt one (N)
    // charges no VAT anyone pays.
    const Case cases[] = {
        {"I", {"27", "27"}, "", "27 %"},
        {"N", {" 0", " 0"}, "", ""},
        {"F", {" 0", " 0"}, kExportReverseCharge, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vat);
        const std::string number = "U00000" + std::to_string(++n);
        exportDoc({.type = "EUK", .number = number},
                  {{.article = "A001", .quantity = 1, .netPrice = 4000},
                   {.article = "A002", .quantity = 1, .netPrice = 2000}},
                  {{"AFAS", c.vat}});
        const report::PreparedReport pages = layout("EUK", number).prepare();
        EXPECT_EQ(textsOf(pages, "qrdb_afakulcs"), c.rates);
        EXPECT_EQ(textOf(pages, "qrl_vevofizeti"), c.note);
        EXPECT_EQ(textOf(pages, "qrl_kulcs"), c.codes);
        EXPECT_EQ(textOf(pages, "qrl_afacim").empty(), c.vat != std::string("I"));
    }
}

TEST_F(Exporta2Layout, CustomsCodeGroupsWithTheirTotals) {
    // The A002 line is stored first although its customs code is the higher one, so the order of
    // the groups below shows sorting by code and not by line. The two A001 lines, 2 x 4000 and 1 x
    // 8000 forints, are 20 euros each and share a group.
    exportDoc({.type = "EEK", .number = "E000001"},
              {{.article = "A002", .quantity = 1, .netPrice = 4000},
               {.article = "A001", .quantity = 2, .netPrice = 4000},
               {.article = "A001", .quantity = 1, .netPrice = 8000}});
    const report::PreparedReport pages = layout("EEK", "E000001").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_kshkod"), (Strings{"82054000", "84672110"}));
    EXPECT_EQ(textsOf(pages, "qrl_total"), (Strings{"Total", "Total"}));
    EXPECT_EQ(textsOf(pages, "qrdb_kshkod2"), (Strings{"82054000", "84672110"}));
    EXPECT_EQ(textsOf(pages, "qre_devizaert"), (Strings{"20.00", "20.00", "10.00"}));
    // Group totals: 20 + 20 = 40 euros net, 50.80 with 27 % VAT, and 16 000 forints net, 20 320
    // gross. The A002 group adds 10 euros, which gives the document totals of 50.00 and 63.50.
    EXPECT_EQ(textsOf(pages, "qre_gdevizaert"), (Strings{"40.00", "10.00"}));
    EXPECT_EQ(textsOf(pages, "qre_gafasdeviza"), (Strings{"50.80", "12.70"}));
    EXPECT_EQ(textsOf(pages, "qre_gnetto"), (Strings{"16 000.00", "4 000.00"}));
    EXPECT_EQ(textsOf(pages, "qre_gbrutto"), (Strings{"20 320.00", "5 080.00"}));
    EXPECT_EQ(textOf(pages, "qre_sumdevizaert"), "50.00");
    EXPECT_EQ(textOf(pages, "qre_sumafasdeviza"), "63.50");
    EXPECT_EQ(textOf(pages, "qre_sumnetto"), "20 000.00");
    EXPECT_EQ(textOf(pages, "qre_sumbrutto"), "25 400.00");
    EXPECT_EQ(textsOf(pages, "qrdb_gdevizanem"), (Strings{"EUR", "EUR"}));
}

TEST_F(Exporta2Layout, ForintDocumentPrintsForintsWithNetDecimals) {
    // KEREKINPUT and KEREKNETTO differ on purpose: the single decimal in the results shows that a
    // forint document follows KEREKNETTO, where a euro one follows KEREKINPUT.
    exportDoc({.type = "EUK", .number = "U000001"},
              {{.article = "A001", .quantity = 2, .netPrice = 4000}},
              {{"DEVIZANEM", "HUF"}, {"ARFOLYAM", 1.0}, {"KEREKINPUT", 3}, {"KEREKNETTO", 1}});
    const report::PreparedReport pages = layout("EUK", "U000001").prepare();
    // The unit price too at the document's decimals.
    EXPECT_EQ(textOf(pages, "qre_devizaar"), "4 000.0");
    EXPECT_EQ(textOf(pages, "qre_devizaert"), "8 000.0");
    EXPECT_EQ(textOf(pages, "qre_afasdeviza"), "10 160.0");
    EXPECT_EQ(textOf(pages, "qre_gdevizaert"), "8 000.0");
    EXPECT_EQ(textOf(pages, "qre_sumafasdeviza"), "10 160.0");
    // The forint column takes the document's single decimal as well, while in the euro documents
    // of this suite it prints two.
    EXPECT_EQ(textOf(pages, "qre_netto"), "8 000.0");
}

// The advance splits 31.75 euros at the advance's 400 (12 700 forints) at 27 %; lines of 5 % and
// 27 % and an end item as large as the 27 % lines: each rate once, as the amounts routine (and
// so the tax lists and the online file) states it, the 27 % line and item less the advance.
TEST_F(Exporta2Layout, BreakdownIsTheAmountsPerRateWithTheAdvanceAtItsRate) {
    euroAdvance("E000101", 400);
    exportDoc({.type = "EEK", .number = "E000001"},
              {{.article = "K001", .quantity = 1, .netPrice = 1000},
               {.article = "A001", .quantity = 1, .netPrice = 5000}},
              deducting("E000101", 31.75));
    // Line numbers go by tens, so 10 is the first line, K001. It has to follow exportDoc, which
    // stores the line at the rate the fixture gives.
    setLineVat("E000001", 10, "5", 0.05);
    // The end item is stored under version 1, the version layout asks for by default; under
    // another it would not belong to the printed document.
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, AFAKULCS, "
        "AFASZORZO) VALUES ('EEK', 'E000001', 1, 'SZK', 5000, 1, '27', 0.27)");
    const report::PreparedReport pages = layout("EEK", "E000001").prepare();
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"1 000", "0"}));
    EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"5 %", "27 %"}));
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"50", "0"}));
}

// Lines of 5 %, so the advance's 27 % stands apart after them: 5 euros split 3.94 + 1.06 and each at
// the advance's 254, 1 001 + 269 forints, as the tax lists state it; every version's rows
// counted would give 3 000 and a second advance.
TEST_F(Exporta2Layout, BreakdownOfThePrintedVersionOnly) {
    euroAdvance("E000101", 254);
    // The quantity equals the version, so the printed net tells which rows were read: 2 x 1000 for
    // version 2, against 3000 for both together. Each version also carries the advance.
    for (int version = 1; version <= 2; ++version)
        exportDoc({.type = "EEK", .number = "E000001", .version = version},
                  {{.article = "K001", .quantity = static_cast<double>(version), .netPrice = 1000}},
                  deducting("E000101", 5));
    setLineVat("E000001", 10, "5", 0.05);
    const report::PreparedReport pages = layout("EEK", "E000001", 2).prepare();
    EXPECT_EQ(textsOf(pages, "qre_mennyiseg"), (Strings{"2"}));
    // Rounding to cents before the conversion shows here: 5 / 1.27 is 3.94, and 3.94 x 254 =
    // 1000.76 gives 1 001, whereas the unrounded share would give exactly 1 000. At the invoice's
    // own 400 the base would be 1 576.
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"2 000", "-1 001"}));
    EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"5 %", "27 %"}));
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"100", "-269"}));
}

// 84 000 forints net at 27 % less an advance: a currency document's advance is in its
// currency and goes into forints at the rate of the advance invoice (380, the invoice's own
// being 400), else at the invoice's; a forint document's advance is in forints.
TEST_F(Exporta2Layout, AdvanceTakenIntoForintsAtItsOwnRate) {
    euroAdvance("E000101", 380);
    struct Case {
        const char* currency;
        double rate;
        const char* advanceNumber;
        double advance;
        const char* base;
        const char* tax;
    };
    // 63.5 euros split into 50 net and 13.5 VAT. At 380 that is 19 000 and 5 130, leaving 65 000
    // and 17 550 of 84 000 and 22 680. E000199 is never stored, so the invoice's 400 applies: 20
    // 000 and 5 400. The forint case names the advance at 380 too, yet its 25 400 is split without
    // any rate.
    const Case cases[] = {
        {"EUR", 400, "E000101", 63.5, "65 000", "17 550"},
        {"EUR", 400, "E000199", 63.5, "64 000", "17 280"},
        {"HUF", 1, "E000101", 25400, "64 000", "17 280"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "E00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        Columns columns = deducting(c.advanceNumber, c.advance);
        // The currency and rate are added before exportDoc, whose defaults would otherwise make
        // the forint case a euro document.
        columns.emplace("DEVIZANEM", c.currency);
        columns.emplace("ARFOLYAM", c.rate);
        exportDoc({.type = "EEK", .number = number},
                  {{.article = "A001", .quantity = 1, .netPrice = 84000}}, columns);
        const report::PreparedReport pages = layout("EEK", number).prepare();
        EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{c.base}));
        EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"27 %"}));
        EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{c.tax}));
    }
}

TEST_F(Exporta2Layout, CopyMarksOnlyWithCopyMarking) {
    exportDoc({.type = "EEK", .number = "E000001"}, oneLine());
    struct Case {
        bool copies;
        int previous;
        const char* copyMark;
        const char* copyLine;
    };
    // One stored document serves each case, since the earlier prints come from PreviousPrintCount.
    // With marking off even three earlier prints leave the fields empty; with it on, the first
    // print has the counter and the second is also marked as a copy.
    const Case cases[] = {
        {false, 3, "", ""},
        {true, 0, "", "A számla 2 példányban készült"},
        {true, 1, "MÁSOLAT", "A számla 2 példányban készült"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.copies) + std::to_string(c.previous));
        // The switch is shared program state and has to be set before prepare, which decides by it
        // whether the copy fields are filled.
        td.PrintCopies = c.copies;
        Tqrexporta2& l = layout("EEK", "E000001");
        l.PreviousPrintCount = c.previous;
        l.CopyCount = 2;
        const report::PreparedReport pages = l.prepare();
        EXPECT_EQ(textOf(pages, "qrl_masolat"), c.copyMark);
        EXPECT_EQ(textOf(pages, "qrl_copy"), *c.copyMark ? "COPY" : "");
        EXPECT_EQ(textOf(pages, "qrl_sumpld"), c.copyLine);
        EXPECT_EQ(textOf(pages, "qrl_peldany"), c.copies ? "Példány:" : "");
        EXPECT_EQ(textOf(pages, "qrl_copyno"), c.copies ? "Copy no." : "");
        // The number is CopyCount, not a running one: it stays 2 while the earlier prints go from
        // 0 to 1.
        EXPECT_EQ(textOf(pages, "qrl_printpld"), c.copies ? "2" : "");
    }
}

TEST_F(Exporta2Layout, TitlesStornoCorrectionAndAmountSign) {
    struct Case {
        const char* type;
        const char* storno;
        const char* correction;
        const char* title;
        const char* english;
        const char* net;
        const char* quantity;
    };
    // The sign is the product of two: a credit note turns the amounts negative, a storno turns
    // them round again, so the storno of a credit note is positive. Net and quantity share the
    // sign, and the title follows the type alone, storno or not.
    const Case cases[] = {
        {"EEK", "N", "N", "SZÁMLA", "INVOICE", "4 000.00", "1"},
        {"EEK", "S", "H", "SZÁMLA", "INVOICE", "-4 000.00", "-1"},
        {"VEK", "N", "N", "VISSZÁRU SZÁMLA", "CREDIT NOTE", "-4 000.00", "-1"},
        {"VEK", "S", "N", "VISSZÁRU SZÁMLA", "CREDIT NOTE", "4 000.00", "1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "X00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        exportDoc({.type = c.type, .number = number, .stornoMark = c.storno}, oneLine(),
                  {{"HELYESBITO", c.correction}});
        const report::PreparedReport pages = layout(c.type, number).prepare();
        EXPECT_EQ(textOf(pages, "qrl_cim"), c.title);
        EXPECT_EQ(textOf(pages, "qrl_title"), c.english);
        EXPECT_EQ(textOf(pages, "qrl_storno"), *c.storno == 'S' ? "STORNO" : "");
        // The correction label is printed in two fields, one per language, and both hang on the
        // same H.
        EXPECT_EQ(textOf(pages, "qrl_helyesbito"), *c.correction == 'H' ? "Helyesbítő" : "");
        EXPECT_EQ(textOf(pages, "qrl_correction"), *c.correction == 'H' ? "Correction" : "");
        EXPECT_EQ(textOf(pages, "qre_netto"), c.net);
        EXPECT_EQ(textOf(pages, "qre_mennyiseg"), c.quantity);
    }
}

TEST_F(Exporta2Layout, PartnerCodesSerialNumbersAndDeliveryAddress) {
    // A002 gets neither a partner code nor a serial number below, so the single P-77 and the
    // single article line also show that a line without them adds nothing.
    exportDoc({.type = "EEK", .number = "E000001"},
              {{.article = "A001", .quantity = 1, .netPrice = 4000},
               {.article = "A002", .quantity = 1, .netPrice = 4000}},
              {{"ALAPBIZSZ", "26A0123"}});
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES "
        "('A001', 'VISZONT', '2026.01.01', 'P-77')");
    // SN2 is stored before SN1, while the page lists SN1 first, so the order printed is not the
    // order of storing.
    exec(
        "INSERT INTO GYARISZAM (TIPUS, BIZONYLAT, ARUKOD, GYARISZAM) VALUES "
        "('EEK', 'E000001', 'A001', 'SN2')");
    exec(
        "INSERT INTO GYARISZAM (TIPUS, BIZONYLAT, ARUKOD, GYARISZAM) VALUES "
        "('EEK', 'E000001', 'A001', 'SN1')");
    exec("UPDATE UGYFEL SET SZIRSZAM = '1111', SZVAROS = 'Budapest' WHERE KOD = 'V000001'");
    writeProgramFile("export.txt", "Köszönjük.\n\nThank you.\n");
    // The document type names the end text's file, so the file and this column are both needed for
    // the text to print.
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'export.txt' WHERE KOD = 'EEK'");
    td.HasSerialNumbers = true;

    // Under DROVIK the partner's article code prints and the base number 26A0123 is rewritten as
    // A123/2026; under HWRT the code is left out and the number prints as stored.
    edition("DROVIK");
    report::PreparedReport pages = layout("EEK", "E000001").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_idegenkod"), (Strings{"P-77"}));
    // The page drops the closing blank of the serial-number line.
    EXPECT_EQ(textsOf(pages, "m_megjegyzes"),
              (Strings{"Gyári számok:", "A001: SN1, SN2,", "", "Köszönjük.", "Thank you."}));
    EXPECT_EQ(textOf(pages, "qrl_szcim"), "Száll. cím");
    EXPECT_EQ(textOf(pages, "qrdb_szvaros"), "Budapest");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "A123/2026");

    edition("HWRT");
    td.HasSerialNumbers = false;
    // The town alone is emptied and the postcode stays, so the delivery address label depends on
    // the town.
    exec("UPDATE UGYFEL SET SZVAROS = '' WHERE KOD = 'V000001'");
    pages = layout("EEK", "E000001").prepare();
    EXPECT_EQ(textsOf(pages, "qrdb_idegenkod"), Strings{});
    // With serial numbers off the end text keeps its own blank line, which the version with serial
    // numbers above drops in favour of the one before the text.
    EXPECT_EQ(textsOf(pages, "m_megjegyzes"), (Strings{"Köszönjük.", "", "Thank you."}));
    EXPECT_EQ(textOf(pages, "qrl_szcim"), "");
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "26A0123");
}

TEST_F(Exporta2Layout, PrintedCopyInBothLanguagesCountsAPreviewDoesNot) {
    for (int version = 1; version <= 2; ++version)
        exportDoc({.type = "EEK", .number = "E000001", .version = version}, oneLine());
    Tqrexporta2& l = layout("EEK", "E000001", 2);
    const std::string text = squeezed(printToPdf(l, "exporta2"));
    // Both languages must be on the page as real text. "Total 82054000" joins two fields, the
    // group's label and its code, so it also checks that they print side by side.
    for (const char* part : {"SZÁMLA", "INVOICE", "Számla száma", "Invoice No.",
                             "Áru érték összesen:", "Total of goods", "Megnevezés",
                             "Description of product", "Total 82054000", "12.70"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // One count per stored version: both stand at 2 although only version 2 was printed.
    EXPECT_EQ(printCounts("EEK", "E000001"), (std::vector<int>{2, 2}));

    // Set on the layout itself, since calling layout again would put the flag back to false. The
    // routine that follows printing is then called by hand and must leave both counts as they
    // were.
    l.IsPreview = true;
    l.prepare();
    l.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("EEK", "E000001"), (std::vector<int>{2, 2}));
}

class Exporta2Dispatch : public test::LayoutFixture {
  protected:
    Exporta2Dispatch() {
        // The form is created before the layouts are installed into it; the test finds them later
        // through its dispatcher.
        form.create();
        InstallDocumentPrinting(form);
    }
    // Declared before the form because the form's callback hands out a reference to it: members
    // are destroyed in reverse order, so it outlives the form.
    Tmatrixfm matrix{td};
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

// Here the print routine picks the layout from the document and the company code, where the tests
// above ask for the layout directly.
TEST_F(Exporta2Dispatch, PrintDocumentReachesTheBilingualLayoutInDrovik) {
    td.ProgramVersion = "5.7.11.7";
    exec("UPDATE CEG SET KOD = 'DROVIK'");
    core::Td::ReopenQuery(td.q_ceg);
    test::insertDocument(td, {.type = "EUK", .number = "U000001"},
                         {{.quantity = 2, .netPrice = 4000}});
    // The inserted document is turned into a euro export document afterwards. AFAS F is what
    // brings the note about the customer paying the VAT, which is looked for in the PDF below.
    exec(
        "UPDATE FORGFEJ SET DEVIZANEM = 'EUR', ARFOLYAM = 400, AFAS = 'F', KEREKINPUT = 2, "
        "VERSION = '5.7.11.7' WHERE TIPUS = 'EUK'");
    DocumentLayout* found = form.dispatcher().layouts().layout(Tqrexporta2::ClassName);
    // The cast gives null for a missing layout and for one of another class alike. ASSERT ends the
    // test there, before found is used.
    ASSERT_NE(dynamic_cast<Tqrexporta2*>(found), nullptr);
    const std::filesystem::path pdf = dir / "dispatch.pdf";
    // The output is redirected on this layout's own printer, so the PDF holds the text only if the
    // print routine really chose this layout.
    QPrinter& printer = found->printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form.CopyCount = 1;
    EXPECT_EQ(form.PrintDocument("EUK", "U000001", false, 1), 1);
    const std::string text = squeezed(test::pdfText(pdf));
    EXPECT_NE(text.find("INVOICE"), std::string::npos) << text;
    EXPECT_NE(text.find("The customer is liable to pay VAT."), std::string::npos) << text;
    EXPECT_EQ(printCounts("EUK", "U000001"), (std::vector<int>{2}));
}

}  // namespace
}  // namespace zerib::printing
