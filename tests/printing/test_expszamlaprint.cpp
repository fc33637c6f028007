// The export and EU invoice layout on the demo company: its credit sign, storno and credit
// note marks, the forint columns, the reverse charge, the advance and owing amount, the copy
// marks, the English article texts, the VAT breakdown by code in a landscape PDF, and the
// print counter of the printed version, also with two workstations printing at once.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/dat.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_expszamla.h"
#include "szamlafixture.h"

namespace zerib::printing {
namespace {

using test::squeezed;
using test::textOf;
using test::textsOf;
using Strings = std::vector<std::string>;

// Counts matches that may overlap, because the search resumes one character after the start of the
// last hit: "aa" in "aaa" gives 2. The single-line VAT checks rely on an exact count, where a
// plain find would also accept a line printed twice.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Builders shared by the layout tests: exportDoc stores a document, setLineVat changes the VAT of
// one of its lines, and layout points the export layout at it. The document has to be complete
// before prepare or printToPdf is called, since these read what is stored then.
class ExpszamlaLayout : public test::SzamlaFixture {
  protected:
    // An export document in euro at 400 forints, amounts with two decimals.
    void exportDoc(const test::DocHeader& header, const std::vector<test::DocLine>& lines,
                   Columns columns = {}) {
        for (const auto& [column, value] : Columns{{"VERSION", "5.7.11.7"},
                                                   {"DEVIZANEM", "EUR"},
                                                   {"ARFOLYAM", 400.0},
                                                   {"KEREKNETTO", 2},
                                                   {"AFAS", "I"},
                                                   {"NEMKELLHUF", "N"},
                                                   {"BRUTTO", 1000.0},
                                                   {"ELOLEG", 0.0},
                                                   {"ELOLEGEK", ""},
                                                   {"SZALLEVSZ", "PRO-17"},
                                                   {"UGYFELADO", "ATU1"}})
            columns.try_emplace(column, value);
        invoice(header, lines, columns);
        // Each line's gross follows from its stored net and rate, so 2000 at 0.27 becomes 2540.
        // The condition names no version, so storing a second version recomputes the lines of the
        // first as well, and they come to the same figures because net and rate are the inputs.
        db::Statement s(td.db1,
                        "UPDATE FORGSOR SET BRUTTO = NETTO * (1 + AFASZORZO) WHERE TIPUS = :t "
                        "AND BIZONYLAT = :b");
        s.setParam("t", header.type);
        s.setParam("b", header.number);
        s.execute();
    }
    void setLineVat(const std::string& type, const std::string& number, int line,
                    const std::string& code, double rate) {
        // Code and rate are set independently, which lets a test give two lines the same code at
        // different rates. The gross is rewritten in the same statement from the new rate; a later
        // read would otherwise still find the gross of the old one. As in exportDoc, all versions
        // of the document are touched.
        db::Statement s(td.db1,
                        "UPDATE FORGSOR SET AFAKULCS = :kod, AFASZORZO = :szorzo, BRUTTO = NETTO "
                        "* (1 + :szorzo) WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
                        "TETELSOR = :sor");
        s.setParam("kod", code);
        s.setParam("szorzo", rate);
        s.setParam("tipus", type);
        s.setParam("bizonylat", number);
        s.setParam("sor", line);
        s.execute();
    }
    // A credit note whose VAT sums, smallest net first, have code 27 on both sides of code 5.
    void creditNote(int version = 1) {
        // The euro figures come from quantity times inputPrice: 1 x 10, 1 x 5 and 2 x 20. The
        // forint nets come from quantity times netPrice: 1000, 2000 and 8000. The two sets are
        // chosen apart, so a column that reads the wrong price shows up in the expected texts.
        exportDoc({.type = "VEK", .number = "K000001", .version = version, .baseNumber = "E000009"},
                  {{.article = "A001", .quantity = 1, .netPrice = 1000, .inputPrice = 10},
                   {.article = "A002", .quantity = 1, .netPrice = 2000, .inputPrice = 5},
                   {.article = "B001", .quantity = 2, .netPrice = 4000, .inputPrice = 20}});
        // Lines are numbered in tens, so 20 is the second line and 30 the third.
        setLineVat("VEK", "K000001", 20, "5", 0.05);
        // The rate 0.28 under code 27 is deliberate. Sums grouped by code and rate give two
        // separate rows for code 27, at 1000 and 8000 net, with the code 5 row between them, so
        // merging only neighbouring rows would still print code 27 twice.
        setLineVat("VEK", "K000001", 30, "27", 0.28);
    }
    // Points the registry's layout at one document and switches preview off, so a test that wants
    // a preview must set IsPreview after this call. PreviousPrintCount and CopyCount are left as
    // they are and are the caller's to set. The reference is to the registry's object, not to a
    // copy.
    Tqrexpszamla& layout(const std::string& type, const std::string& number, int version = 1) {
        Tqrexpszamla& l = registry.get<Tqrexpszamla>();
        l.DocTypeCode = type;
        l.DocNumber = number;
        l.DocVersion = version;
        l.IsPreview = false;
        return l;
    }
};

TEST_F(ExpszamlaLayout, CreditNoteInEuroWithOneVatLinePerCode) {
    creditNote(1);
    // The second version has the same number and the same lines. If the layout mixed versions, the
    // three-item lists below would have six items and the totals would double.
    creditNote(2);
    Tqrexpszamla& l = layout("VEK", "K000001", 2);
    const report::PreparedReport pages = l.prepare();
    EXPECT_EQ(l.page.orientation, report::Orientation::Landscape);
    // These are the quantity times inputPrice values with the credit sign: 10, 5 and 2 x 20 = 40.
    EXPECT_EQ(textsOf(pages, "qre_devizaert"), (Strings{"-10.00", "-5.00", "-40.00"}));
    // Gross uses each line's own rate: 10 x 1.27 = 12.70, 5 x 1.05 = 5.25 and 40 x 1.28 = 51.20.
    // The last figure would be 50.80 if the rate were taken from the code 27 instead of from the
    // stored rate.
    EXPECT_EQ(textsOf(pages, "qre_devizabrutto"), (Strings{"-12.70", "-5.25", "-51.20"}));
    EXPECT_EQ(textsOf(pages, "qre_netto"), (Strings{"-1 000.00", "-2 000.00", "-8 000.00"}));
    EXPECT_EQ(textsOf(pages, "qrdb_kshkod"), (Strings{"82054000", "84672110", "35069100"}));
    EXPECT_EQ(textsOf(pages, "qre_gdevizabrutto"), (Strings{"-12.70", "-5.25", "-51.20"}));
    // 12.70 + 5.25 + 51.20 = 69.15. With no advance on the document, the owing amount is the same
    // sum.
    EXPECT_EQ(textOf(pages, "qre_sumdevizabrutto"), "-69.15");
    EXPECT_EQ(textOf(pages, "qrl_fizetendo"), "-69.15");
    // One row for each code, although code 27 stands on two lines with different rates.
    EXPECT_EQ(textsOf(pages, "qrl_kulcs"), (Strings{"27 %", "5 %"}));
    // The forint base of code 27 joins the first and third lines: 1000 + 8000 = 9000.
    EXPECT_EQ(textsOf(pages, "qrl_alap"), (Strings{"-9 000", "2 000"}));
    // The tax of code 27 is added up from both rates: 1000 x 0.27 = 270 and 8000 x 0.28 = 2240
    // give 2510. Working it out from the joined base at 27 percent would give 2430.
    EXPECT_EQ(textsOf(pages, "qrl_ado"), (Strings{"-2 510", "100"}));
    EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), "E000009");
    EXPECT_EQ(textOf(pages, "qrl_storno"), "");
    EXPECT_EQ(textOf(pages, "qrl_version"), "version");
    EXPECT_EQ(textOf(pages, "qrdb_verzio"), "2");
    // exportDoc stores PRO-17 in SZALLEVSZ for this document too, so the empty text shows that the
    // credit note leaves it out, while the invoices of the storno test print it.
    EXPECT_EQ(textOf(pages, "qrdb_szallevsz"), "");

    // This is a real print to a PDF, not just a prepare, so it also moves the print counter that
    // is checked further down.
    const std::string text = squeezed(printToPdf(l, "expszamla"));
    EXPECT_NE(text.find("Visszáru számla / CREDIT NOTE"), std::string::npos) << text;
    EXPECT_NE(text.find("Total of"), std::string::npos) << text;
    EXPECT_NE(text.find("82054000"), std::string::npos) << text;
    EXPECT_NE(text.find("-51.20"), std::string::npos) << text;
    EXPECT_NE(text.find("-69.15"), std::string::npos) << text;
    // pdftotext may close up a right-aligned code with its "%".
    EXPECT_EQ(occurrences(text, "27 %") + occurrences(text, "27%"), 1u) << text;
    // The leading space keeps the 5 from matching as the tail of a longer number such as 25 %.
    EXPECT_EQ(occurrences(text, " 5 %") + occurrences(text, " 5%"), 1u) << text;
    // Only version 2 was printed, so its count goes from 1 to 2 and version 1 stays at 1.
    EXPECT_EQ(printCounts("VEK", "K000001"), (std::vector<int>{1, 2}));

    // A preview goes through the same prepare and after-print steps, but must leave both counts as
    // the real print left them.
    l.IsPreview = true;
    l.prepare();
    l.QuickRepAfterPrint();
    EXPECT_EQ(printCounts("VEK", "K000001"), (std::vector<int>{1, 2}));
}

// Runs the same two lines, one positive and one negative, as a plain document and as a storno, to
// show how the sign and the storno texts depend on the mark alone.
TEST_F(ExpszamlaLayout, StornoMarksAndSigns) {
    struct Case {
        const char* storno;
        Strings quantities, nets;
        const char* stornoMark;
        const char* baseNumber;
    };
    // A storno turns every sign round, and a line that becomes positive gets a written plus: -1 x
    // 2000 prints as -2 000.00 on the plain document and as +2 000.00 on the storno. Both
    // documents store E000009 as their base number, but only the storno prints it.
    const Case cases[] = {
        {"N", {"1.00", "-1.00"}, {"1 000.00", "-2 000.00"}, "", ""},
        {"S", {"-1.00", "+1.00"}, {"-1 000.00", "+2 000.00"}, "STORNÓ", "E000009"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storno);
        // Each case needs a number of its own, since all the documents go into the same database:
        // E000001, then E000002.
        const std::string number = "E00000" + std::to_string(++n);
        exportDoc(
            {.type = "EEK", .number = number, .stornoMark = c.storno, .baseNumber = "E000009"},
            {{.article = "A001", .quantity = 1, .netPrice = 1000, .inputPrice = 10},
             {.article = "A002", .quantity = -1, .netPrice = 2000, .inputPrice = 5}});
        const report::PreparedReport pages = layout("EEK", number).prepare();
        EXPECT_EQ(textsOf(pages, "qre_mennyiseg"), c.quantities);
        EXPECT_EQ(textsOf(pages, "qre_netto"), c.nets);
        EXPECT_EQ(textOf(pages, "qrl_storno"), c.stornoMark);
        EXPECT_EQ(textOf(pages, "qrdb_alapbizsz"), c.baseNumber);
        // The first character decides, so an empty expected base number also means that the
        // captions around it must be empty.
        EXPECT_EQ(textOf(pages, "qrl_original"), *c.baseNumber ? "original" : "");
        EXPECT_EQ(textOf(pages, "qrl_alapbiz"), *c.baseNumber ? " alapbizonylat: " : "");
        EXPECT_EQ(textOf(pages, "qrl_cim"), "Számla / INVOICE");
        EXPECT_EQ(textOf(pages, "qrdb_szallevsz"), "PRO-17");
        // Version 1 prints no version caption, while version 2 of the credit note above does.
        EXPECT_EQ(textOf(pages, "qrl_version"), "");
    }
}

TEST_F(ExpszamlaLayout, ForintColumnsAndReverseCharge) {
    // The two columns passed here replace exportDoc's defaults N and I. Everything else stays an
    // ordinary euro document, so the blanks below come from these two settings.
    exportDoc({.type = "EUK", .number = "U000001"},
              {{.article = "A001", .quantity = 1, .netPrice = 4000, .inputPrice = 10}},
              {{"NEMKELLHUF", "I"}, {"AFAS", "F"}});
    const report::PreparedReport pages = layout("EUK", "U000001").prepare();
    for (const char* name :
         {"qre_nettoar", "qre_netto", "qre_brutto", "qrl_huf", "qrl_forint", "qre_gnetto",
          "qre_gbrutto", "qrl_ghuf", "qre_sumnetto", "qre_sumbrutto", "qrl_shuf"})
        EXPECT_EQ(textOf(pages, name), "") << name;
    // The euro net is still printed when the forint columns are blank: 1 x 10 = 10.00, the same as
    // 4000 / 400.
    EXPECT_EQ(textOf(pages, "qre_gdevizaert"), "10.00");
    EXPECT_EQ(textOf(pages, "qrdb_afakulcs"), " 0");
    // The whole VAT breakdown disappears, captions included, not just its figures.
    for (const char* name : {"qrl_alap", "qrl_kulcs", "qrl_ado", "qrl_afacim", "qrl_afahuf"})
        EXPECT_EQ(textOf(pages, name), "") << name;
    const Strings memo = textsOf(pages, "m_megjegyzes");
    // The notice has to be one whole memo text, because std::find compares complete strings and
    // would not accept it as part of a longer one.
    EXPECT_NE(std::find(memo.begin(), memo.end(), kExportReverseCharge), memo.end());
}

// Shows that the owing amount and the payment condition follow different rules: the first
// subtracts the advance from the euro gross, the second changes when the advance reaches the
// document's stored gross.
TEST_F(ExpszamlaLayout, AdvanceOwingAndPaymentConditions) {
    struct Case {
        const char* advanceNumbers;
        double advance, gross;
        const char* payed;
        const char* owing;
        const char* conditions;
    };
    // One line of 12.70 gross in euro.
    const Case cases[] = {
        {"", 0, 5080, "", "12.70", "TRANSFER"},
        {"A000001", 2, 5080, "Already payed", "10.70", "TRANSFER"},
        {"A000001", 100, 5080, "Already payed", "0.00", "TRANSFER"},
        {"A000001", 5080, 5080, "Already payed", "0.00", "Does not claim a financial direction"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "E00000" + std::to_string(++n);
        SCOPED_TRACE(number);
        exportDoc({.type = "EEK", .number = number},
                  {{.article = "A001", .quantity = 1, .netPrice = 4000, .inputPrice = 10}},
                  {{"ELOLEGEK", c.advanceNumbers}, {"ELOLEG", c.advance}, {"BRUTTO", c.gross}});
        const report::PreparedReport pages = layout("EEK", number).prepare();
        EXPECT_EQ(textOf(pages, "qrl_eloleg"), c.payed);
        // The caption of the advance invoice goes with the "Already payed" text, so both are empty
        // when no advance number is stored.
        EXPECT_EQ(textOf(pages, "qrl_elolegszamla"), *c.payed ? "Előlegszámla:" : "");
        EXPECT_EQ(textOf(pages, "qrl_owing"), "Owing");
        EXPECT_EQ(textOf(pages, "qrl_fizetendo"), c.owing);
        EXPECT_EQ(textOf(pages, "qrdb_fizfelt"), c.conditions);
    }
}

TEST_F(ExpszamlaLayout, PreviewSentencesAndCopyMarks) {
    // One document serves all three cases. That works only because prepare does not count a print,
    // which the last check of this test confirms.
    exportDoc({.type = "EEK", .number = "E000001"},
              {{.article = "A001", .quantity = 1, .netPrice = 4000, .inputPrice = 10}});
    struct Case {
        bool preview, copies;
        int previous;
        const char* copyMark;
        const char* copyLine;
    };
    // The copy mark needs an earlier print, so a previous count of 1 gives it and 0 does not. The
    // line with the number of copies appears in both of these cases. The preview case has copies
    // switched off and shows neither, even with a previous count of 3.
    const Case cases[] = {
        {true, false, 3, "", ""},
        {false, true, 1, "MÁSOLAT", "A számla 2 példányban készült"},
        {false, true, 0, "", "A számla 2 példányban készült"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.previous));
        td.PrintCopies = c.copies;
        Tqrexpszamla& l = layout("EEK", "E000001");
        // This must come after layout(), which sets IsPreview to false each time.
        l.IsPreview = c.preview;
        l.PreviousPrintCount = c.previous;
        l.CopyCount = 2;
        const report::PreparedReport pages = l.prepare();
        EXPECT_EQ(textOf(pages, "qrl_masolat"), c.copyMark);
        EXPECT_EQ(textOf(pages, "qrl_copy"), *c.copyMark ? "COPY" : "");
        EXPECT_EQ(textOf(pages, "qrl_sumpld"), c.copyLine);
        EXPECT_EQ(textOf(pages, "qrl_issue"), c.copies ? "issue" : "");
        const Strings memo = textsOf(pages, "m_megjegyzes");
        const bool sentence =
            std::find(memo.begin(), memo.end(),
                      "THIS IS A PRINT PREVIEW. CANNOT BE USED FOR ANY AIM.") != memo.end();
        EXPECT_EQ(sentence, c.preview);
    }
    // Three prepares without the after-print step leave the count at its starting value of 1.
    EXPECT_EQ(printCounts("EEK", "E000001"), (std::vector<int>{1}));
}

TEST_F(ExpszamlaLayout, EnglishArticleNameAndUnit) {
    // Only A001 gets an English name here. A002 shows the fallback, which is the name stored on
    // the document line.
    exec("UPDATE ARU SET NAME = 'Screwdriver set' WHERE KOD = 'A001'");
    exportDoc({.type = "EEK", .number = "E000001"}, {{.article = "A001",
                                                      .quantity = 1,
                                                      .netPrice = 4000,
                                                      .inputPrice = 10,
                                                      .name = "Csavarhúzó készlet"},
                                                     {.article = "A002",
                                                      .quantity = 1,
                                                      .netPrice = 4000,
                                                      .inputPrice = 10,
                                                      .name = "Fúrógép"}});
    const report::PreparedReport pages = layout("EEK", "E000001").prepare();
    // A001 prints the English name from the article table, although its line carries a Hungarian
    // one.
    EXPECT_EQ(textsOf(pages, "qrdb_arunev"), (Strings{"Screwdriver set", "Fúrógép"}));
    EXPECT_EQ(textsOf(pages, "qrdb_m_egyseg"), (Strings{"Piece", "Piece"}));
}

TEST_F(ExpszamlaLayout, ATwoLineInvoiceFitsOnePage) {
    // Two lines at different codes with their end texts: header, lines, totals, VAT breakdown,
    // notes and the credit line all on the first sheet.
    exportDoc({.type = "EEK", .number = "E000001", .comment = "Szállítás a raktárba"},
              {{.article = "A001", .quantity = 2, .netPrice = 4000, .inputPrice = 10},
               {.article = "A002", .quantity = 1, .netPrice = 8000, .inputPrice = 20}});
    // Moves the second line to another code, so the breakdown needs two rows and takes more height
    // on the sheet.
    setLineVat("EEK", "E000001", 20, "5", 0.05);
    const report::PreparedReport pages = layout("EEK", "E000001").prepare();
    EXPECT_EQ(pages.pages.size(), 1u);
    // Finding the credit line exactly once confirms that the closing part was printed and was not
    // repeated.
    EXPECT_EQ(textsOf(pages, "qrl_program").size(), 1u);
    EXPECT_EQ(textsOf(pages, "qrl_kulcs").size(), 2u);
}

TEST_F(ExpszamlaLayout, TwoWorkstationsPrintingAtOnceBothCount) {
    creditNote();
    // A second Td with its own connection to the same database stands in for the other
    // workstation. Nothing but the database is shared between the two layouts.
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    LayoutRegistry otherRegistry{other};
    // Both copies start at the same stored count before either is counted.
    Tqrexpszamla& here = layout("VEK", "K000001");
    // The fields are set by hand because layout() reaches only the fixture's own registry.
    Tqrexpszamla& there = otherRegistry.get<Tqrexpszamla>();
    there.DocTypeCode = "VEK";
    there.DocNumber = "K000001";
    there.DocVersion = 1;
    // Both prepares must run before either after-print step. Printing one copy completely and then
    // the other would give 3 even with a counter that writes back the number it read earlier.
    here.prepare();
    there.prepare();
    here.QuickRepAfterPrint();
    there.QuickRepAfterPrint();
    // From 1, two raises give 3. If each side stored its own earlier reading plus one, both would
    // write 2 and one print would be lost.
    EXPECT_EQ(printCounts("VEK", "K000001"), (std::vector<int>{3}));
}

// Sets up the print form as the program uses it, so a test can start from a document type and
// number and let the dispatcher choose the layout.
class ExpszamlaDispatch : public test::LayoutFixture {
  protected:
    ExpszamlaDispatch() {
        // The form is created before the document printing is installed on it.
        form.create();
        InstallDocumentPrinting(form);
    }
    // Declared before the form, whose callback returns it. Members are destroyed in reverse order,
    // so the matrix form outlives the form that may ask for it.
    Tmatrixfm matrix{td};
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(ExpszamlaDispatch, PrintDocumentReachesTheExportLayout) {
    td.ProgramVersion = "5.7.11.7";
    test::insertDocument(td, {.type = "EUK", .number = "U000001"},
                         {{.quantity = 2, .netPrice = 4000, .inputPrice = 10}});
    // The gross matches the line: 2 x 4000 = 8000, and 8000 x 1.27 = 10160. Filtering by type
    // alone is enough because this test stores a single document.
    exec(
        "UPDATE FORGFEJ SET DEVIZANEM = 'EUR', ARFOLYAM = 400, AFAS = 'I', KEREKNETTO = 2, "
        "BRUTTO = 10160 WHERE TIPUS = 'EUK'");
    DocumentLayout* found = form.dispatcher().layouts().layout(Tqrexpszamla::ClassName);
    // The cast gives null both for a missing layout and for one of another class. The assertion
    // stops the test before the pointer is used below.
    ASSERT_NE(dynamic_cast<Tqrexpszamla*>(found), nullptr);
    const std::filesystem::path pdf = dir / "dispatch.pdf";
    // The output is redirected on the layout found in the dispatcher. The PDF is written only if
    // PrintDocument uses this same object, so the file also proves which layout was reached.
    QPrinter& printer = found->printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form.CopyCount = 1;
    EXPECT_EQ(form.PrintDocument("EUK", "U000001", false, 1), 1);
    EXPECT_NE(squeezed(test::pdfText(pdf)).find("Számla / INVOICE"), std::string::npos);
    // The stored count rises from 1 to 2, so printing through the dispatcher counts just as
    // printing the layout directly does.
    EXPECT_EQ(printCounts("EUK", "U000001"), (std::vector<int>{2}));
}

}  // namespace
}  // namespace zerib::printing
