// Invoices stored by the program's own routines on the stored history, printed through the print
// routine to PDF and read back, and on the dot-matrix: the payable is what finance reads as open
// (the cash discount taken off as it takes it off, an export invoice's end-value items counted
// and its euros at the currency's decimals), the VAT table is what the amounts routine
// states whatever the payable, and the amount in words carries the sign of the printed payable.

#include <gtest/gtest.h>

#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/financeservices.h"
#include "documents/elolegvissza.h"
#include "finance/pdat.h"
#include "pdftext.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/utf8.h"
#include "printedfigures.h"
#include "printing/matrixinvoice.h"
#include "printing/matrixtext.h"
#include "printing/szamlatotals.h"
#include "printing/ui/layoutregistry.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_eszamla.h"
#include "printing/ui/qr_eszamladv.h"
#include "printing/ui/qr_foglalo.h"
#include "printing/ui/qr_eszamlav.h"
#include "printing/ui/qr_exporta2.h"
#include "printing/ui/qr_expszamla.h"
#include "printing/ui/qr_szamla3.h"
#include "printing/ui/qr_szamlad.h"
#include "printing/ui/qr_szamlad3.h"
#include "reporttexts.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;
using test::RateFigures;

bool hasText(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class StoredPayablePrint : public test::StoredHistoryTest {
  protected:
    StoredPayablePrint() { text::setNumberFormat({'.', ' '}); }

    // The advance invoice (EBE) paid by bank in whole, then the amount given paid back by the
    // refund routine in the pay mode given: the refund's type and number (no number when the
    // routine refuses it).
    std::pair<std::string, std::string> storedRefund(const std::string& advanceNumber,
                                                     double advanceGross,
                                                     const std::string& amountText,
                                                     const std::string& payMode) {
        finance::TP P{td};
        test::StoreBankItem(P, "EBE", advanceNumber, advanceGross, core::TodayText(), "805");
        documents::AdvanceRefund refund{.AdvanceDocTypeCode = "EBE",
                                        .AdvanceDocNumber = advanceNumber,
                                        .AdvanceGross = advanceGross,
                                        .AdvanceVatFlag = "I",
                                        .AmountText = amountText,
                                        .DueDate = core::TodayText(),
                                        .PayMode = payMode};
        std::string typeName;
        refund.RefundDocTypeCode = documents::RefundTypeOf(td, "EBE", typeName);
        double amount = 0;
        if (!documents::CheckRefund(td, refund, amount)) return {refund.RefundDocTypeCode, ""};
        return {refund.RefundDocTypeCode,
                documents::StoreRefund(td, refund, amount, documents::RefundVatRate(td, "I"))};
    }

    // The stored document printed by the print routine through the layout of the class named
    // into a PDF, as pdftotext reads it with runs of blanks closed up; empty when the routine
    // did not reach that layout or did not print.
    // The print routine is installed for the print alone: a store would offer its print.
    std::string printed(const char* layoutClass, const std::string& type,
                        const std::string& number) {
        Tmatrixfm matrix{td};
        Tprintpldfm form{td, [&matrix]() -> Tmatrixfm& { return matrix; }};
        form.create();
        InstallDocumentPrinting(form);
        DocumentLayout* layout = form.dispatcher().layouts().layout(layoutClass);
        if (!layout) return {};
        pdf = dir / (type + number + ".pdf");
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        form.CopyCount = 1;
        if (form.PrintDocument(type, number, false, 1) != 1) return {};
        return test::squeezed(test::pdfText(pdf));
    }

    // The dot-matrix invoice's lines.
    Strings matrixLines(const std::string& type, const std::string& number) {
        MatrixText text;
        text.DocTypeCode = type;
        text.DocNumber = number;
        text.DocVersion = 1;
        std::vector<std::string> endText;
        BuildMatrixInvoice(td, text, endText);
        return text.ScreenLines;
    }
    // The dot-matrix line that begins (after its indent) with the label; empty without one.
    static std::string matrixLine(const Strings& lines, const std::string& label) {
        for (const std::string& line : lines)
            if (text::trim(line).starts_with(label)) return line;
        return {};
    }

    // The edition the print routine chooses the export layout by: the own company's code, which
    // the installation sets and no routine of the program writes, so it is set by hand.
    void edition(const std::string& code) {
        exec("UPDATE CEG SET KOD = '" + code + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }
    // The layout prepared for a preview of the stored version 1.
    static report::PreparedReport prepared(DocumentLayout& layout, const std::string& type,
                                           const std::string& number) {
        layout.DocTypeCode = type;
        layout.DocNumber = number;
        layout.DocVersion = 1;
        layout.IsPreview = true;
        return layout.prepare();
    }

    double openBalance(const std::string& type, const std::string& number) {
        return core::OpenBalance(td, type, number, false, false);
    }

    // An advance invoice (EBE) for S001 of the net at the VAT percent, paid whole by bank on the
    // statement: its number and gross.
    std::pair<std::string, double> paidAdvance(const std::string& customer, double net,
                                               int vatPercent, const std::string& statement) {
        const double gross = net * (100 + vatPercent) / 100;
        test::EntryHeader advance{.type = "EBE", .customer = customer};
        advance.columns.emplace_back("ELOLEG", text::formatFloat("0.##", gross));
        const std::string number = docs.store(
            advance, {{.article = "S001", .quantity = 1, .price = net, .vatPercent = vatPercent}});
        finance::TP P{td};
        test::StoreBankItem(P, "EBE", number, gross, core::TodayText(), statement);
        return {number, gross};
    }
    // The header columns of a final invoice deducting the paid advances (numbers and grosses).
    static std::vector<std::pair<std::string, std::string>> deducting(
        const std::vector<std::pair<std::string, double>>& advances) {
        double total = 0;
        std::string numbers;
        for (const auto& [number, gross] : advances) {
            total += gross;
            numbers += number + ",";
        }
        return {{"ELOLEG", text::formatFloat("0.##", total)},
                {"MOZGASKOD", "EBE"},
                {"ELOLEGEK", numbers}};
    }

    // The application object before the layouts below.
    bool ui_ = (test::uiApplication(), true);
    test::StoredDocuments docs{td};
    test::TempDir dir;
    std::filesystem::path pdf;
    LayoutRegistry registry{td};
};

// 100 000 at 27 % with a 2 % cash discount: finance takes 2 % of the 127 000 asked and leaves
// 124 460 open; with a 12 700 advance deducted it takes 2 % of the 114 300 asked, 2 286, and
// leaves 112 014. The page and the dot-matrix print that discount under its caption and ask
// what is left open.
TEST_F(StoredPayablePrint, TheForintPayableIsWhatFinanceLeavesOpenAfterTheCashDiscount) {
    const auto advance = paidAdvance("V000002", 10000, 27, "801");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> columns;
        const char *discount, *payable;
        double open, discounted;
    };
    const Case cases[] = {
        {"no advance", {}, "-2 540", "124 460", 124460, 2540},
        {"an advance deducted", deducting({advance}), "-2 286", "112 014", 112014, 2286},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EntryHeader header{.customer = "V000002", .columns = c.columns};
        header.columns.emplace_back("SCONTO", "2");
        const std::string number =
            docs.store(header, {{.article = "S001", .quantity = 1, .price = 100000}});
        EXPECT_DOUBLE_EQ(openBalance("EBN", number), c.open);

        const std::string page = printed(Tqrszamla3::ClassName, "EBN", number);
        ASSERT_FALSE(page.empty());
        EXPECT_TRUE(hasText(page, std::string("Sconto -2 % ") + c.discount)) << page;
        EXPECT_TRUE(hasText(page, std::string(c.payable) + " Ft")) << page;

        const Strings lines = matrixLines("EBN", number);
        const std::string discount = matrixLine(lines, "Sconto -2 %:");
        ASSERT_GE(discount.size(), 10u);
        EXPECT_DOUBLE_EQ(test::PrintedFigure(discount.substr(discount.size() - 10)), -c.discounted);
        const std::string payable = matrixLine(lines, "Fizetendő összesen:");
        ASSERT_GE(payable.size(), 10u);
        EXPECT_DOUBLE_EQ(test::PrintedFigure(payable.substr(payable.size() - 10)), c.open);
    }
}

// An export invoice (EEK) in euros at 400 stored by the entry store: A001 3 x 10 EUR and K001
// 3 x 12.25 EUR under two customs codes at the zero rate, and 5 EUR of insurance ("NA") typed in
// its end-value form. The page prints the euro figures at the currency's two decimals, the
// insurance as a row of its own, 66.75 EUR of lines + 5 = 71.75 EUR owed, 26 700 + 2 000 =
// 28 700 forints, what the stored header, the amounts routine and the open balance state; its
// return owes -66.75 back.
TEST_F(StoredPayablePrint, TheExportInvoicePrintsTheCurrencysDecimalsAndItsEndValueItems) {
    test::EntryHeader header{.type = "EEK",
                             .customer = "V000002",
                             .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}},
                             .inEntry = [this](test::EntryStore& entry) {
                                 test::StoreEndValueItem(td, entry, "BIZ", "+", "5");
                             }};
    const std::string number = docs.store(
        header, {{.article = "A001", .quantity = 3, .price = 10, .vatPercent = 0, .vatCode = "00"},
                 {.article = "K001",
                  .quantity = 3,
                  .price = 12.25,
                  .warehouse = "3",
                  .vatPercent = 0,
                  .vatCode = "00"}});
    const std::string key = " from FORGFEJ where TIPUS = 'EEK' and BIZONYLAT = '" + number + "'";
    ASSERT_DOUBLE_EQ(this->number("select BRUTTO" + key), 71.75);
    ASSERT_DOUBLE_EQ(this->number("select BRUTTOFT" + key), 28700);
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "EEK", number, 1);
    EXPECT_DOUBLE_EQ(amounts.grossCurrency(), 71.75);
    EXPECT_DOUBLE_EQ(amounts.gross(), 28700);
    EXPECT_DOUBLE_EQ(core::OpenBalance(td, "EEK", number, false, false), 71.75);

    const std::string page = printed(Tqrexpszamla::ClassName, "EEK", number);
    ASSERT_FALSE(page.empty());
    for (const char* figure : {"12.25", "36.75", "Biztosítás", "5.00", "2 000.00",
                               "Mind összesen: 71.75 EUR", "28 700.00 HUF"})
        EXPECT_TRUE(hasText(page, figure)) << figure << "\n" << page;
    EXPECT_TRUE(hasText(page, "71.75 EUR")) << page;
    EXPECT_FALSE(hasText(page, "67.000")) << page;

    Tqrexpszamla& layout = registry.get<Tqrexpszamla>();
    layout.DocTypeCode = "EEK";
    layout.DocNumber = number;
    layout.DocVersion = 1;
    layout.IsPreview = true;
    report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(test::textOf(pages, "qre_sumdevizabrutto"), "71.75");
    EXPECT_EQ(test::textOf(pages, "qrl_fizetendo"), "71.75");
    EXPECT_EQ(test::textOf(pages, "qre_sumbrutto"), "28 700.00");
    EXPECT_EQ(test::textsOf(pages, "qre_devizaar"), (Strings{"10.00", "12.25"}));

    // The older export layout, the print routine's choice in the HWRT edition, prints the same:
    // the euro prices as the lines store them at the currency's decimals (not the forints
    // divided by the rate), the insurance as a row of its own and in the totals.
    edition("HWRT");
    const std::string older = printed(Tqrexporta2::ClassName, "EEK", number);
    ASSERT_FALSE(older.empty());
    for (const char* figure :
         {"12.25", "36.75", "Biztosítás", "5.00", "2 000.00", "71.75", "28 700.00"})
        EXPECT_TRUE(hasText(older, figure)) << figure << "\n" << older;
    EXPECT_FALSE(hasText(older, "66.75")) << older;
    Tqrexporta2& a2 = registry.get<Tqrexporta2>();
    pages = prepared(a2, "EEK", number);
    EXPECT_EQ(test::textOf(pages, "qre_sumafasdeviza"), "71.75");
    EXPECT_EQ(test::textOf(pages, "qre_sumdevizaert"), "71.75");
    EXPECT_EQ(test::textOf(pages, "qre_sumbrutto"), "28 700.00");
    Strings prices = test::textsOf(pages, "qre_devizaar");
    std::sort(prices.begin(), prices.end());
    EXPECT_EQ(prices, (Strings{"10.00", "12.25"}));
    // Each total the sum of the figures printed above it: the groups' and the insurance's.
    double groups = 0;
    for (const std::string& g : test::textsOf(pages, "qre_gafasdeviza"))
        groups += test::PrintedFigure(g);
    EXPECT_NEAR(groups + test::PrintedFigure(test::textOf(pages, "qrl_forgvegbrutto")), 71.75,
                1e-9);

    // Its return of every line: the insurance stays with the invoice.
    const std::string ret = docs.returnAll("EEK", number);
    pages = prepared(layout, "VEK", ret);
    EXPECT_EQ(test::textOf(pages, "qre_sumdevizabrutto"), "-66.75");
    EXPECT_EQ(test::textOf(pages, "qrl_fizetendo"), "-66.75");
    pages = prepared(a2, "VEK", ret);
    EXPECT_EQ(test::textOf(pages, "qre_sumafasdeviza"), "-66.75");
}

// An export invoice in EUR at 400 of 3 x 12.25 EUR with a 2 % cash discount: finance leaves
// 36.75 less 0.74 = 36.01 EUR open, and both export layouts ask that much.
TEST_F(StoredPayablePrint, TheExportInvoiceAsksWhatFinanceLeavesOpenAfterTheCashDiscount) {
    const std::string number =
        docs.store({.type = "EEK",
                    .customer = "V000002",
                    .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}, {"SCONTO", "2"}}},
                   {{.article = "K001",
                     .quantity = 3,
                     .price = 12.25,
                     .warehouse = "3",
                     .vatPercent = 0,
                     .vatCode = "00"}});
    const double open = core::OpenBalance(td, "EEK", number, false, false);
    ASSERT_DOUBLE_EQ(open, 36.01);

    // The discount finance takes off prints as a row of its own under its caption.
    const std::string caption = CashDiscountCaption(td, "EEK");
    struct Case {
        const char* edition;
        const char* layout;
        const char* total;
    };
    const Case cases[] = {{"", Tqrexpszamla::ClassName, "qre_sumdevizabrutto"},
                          {"HWRT", Tqrexporta2::ClassName, "qre_sumafasdeviza"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        edition(c.edition);
        const std::string page = printed(c.layout, "EEK", number);
        ASSERT_FALSE(page.empty());
        EXPECT_TRUE(hasText(page, caption + " -2 %")) << page;
        EXPECT_TRUE(hasText(page, "-0.74")) << page;
        EXPECT_TRUE(hasText(page, "36.01")) << page;

        const report::PreparedReport pages = prepared(*registry.layout(c.layout), "EEK", number);
        EXPECT_EQ(test::textOf(pages, "qrl_scontocim"), caption + "  -2 %");
        const double discount = test::PrintedFigure(test::textOf(pages, "qrl_sconto"));
        const double payable = test::PrintedFigure(test::textOf(pages, "qrl_fizetendo"));
        EXPECT_DOUBLE_EQ(payable, open);
        // The payable is the total less the discount as they print.
        EXPECT_NEAR(test::PrintedFigure(test::textOf(pages, c.total)) + discount, payable, 1e-9);
        EXPECT_NEAR(discount, open - 36.75, 1e-9);
    }
}

// The sentence that the customer pays the VAT: on an export invoice under reverse charge
// (AFAS "F", its lines at "FA"), as its online file flags it, and not on the ordinary export
// invoice the type makes exempt ("N"), through both export layouts and on the page the print
// routine prints.
TEST_F(StoredPayablePrint, OnlyAReverseChargeExportInvoiceSaysTheCustomerPaysTheVat) {
    struct Case {
        const char* name;
        const char* vatMark;
        const char* code;
        bool sentence;
    };
    const Case cases[] = {{"exempt", "", "00", false}, {"reverse charge", "F", "FA", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EntryHeader header{.type = "EEK",
                                 .customer = "V000002",
                                 .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}}};
        if (*c.vatMark) header.columns.emplace_back("AFAS", c.vatMark);
        const std::string number = docs.store(header, {{.article = "K001",
                                                        .quantity = 3,
                                                        .price = 12.25,
                                                        .warehouse = "3",
                                                        .vatPercent = 0,
                                                        .vatCode = c.code}});
        EXPECT_EQ(text::trim(test::FirstValue(
                      td, "select AFAS from FORGFEJ where TIPUS = 'EEK' and BIZONYLAT = '" +
                              number + "'")),
                  c.sentence ? "F" : "N");
        for (const char* ed : {"", "HWRT"}) {
            edition(ed);
            const std::string page =
                printed(*ed ? Tqrexporta2::ClassName : Tqrexpszamla::ClassName, "EEK", number);
            ASSERT_FALSE(page.empty()) << ed;
            EXPECT_EQ(hasText(page, "Az ÁFÁt a vevő fizeti"), c.sentence) << ed << "\n" << page;
        }
    }
}

// Advances of 105 000 at 5 % and 127 000 at 27 %, each paid by bank, deducted by a final invoice
// of 112 700 at 5 % and 89 500 at 27 % that they cover whole: it asks 0, and its VAT table
// states what the amounts routine (the online file's and the tax lists' source) and the
// dot-matrix state, 5 %: 12 700 / 635 and 27 %: -10 500 / -2 835, not a table of zeros.
TEST_F(StoredPayablePrint, AFinalInvoiceCoveredByAdvancesAtOtherRatesStatesItsVat) {
    const auto at5 = paidAdvance("V000002", 100000, 5, "802");
    const auto at27 = paidAdvance("V000002", 100000, 27, "803");
    const std::string number =
        docs.store({.customer = "V000002", .columns = deducting({at5, at27})},
                   {{.article = "S001", .quantity = 1, .price = 112700, .vatPercent = 5},
                    {.article = "S001", .quantity = 1, .price = 89500}});
    RateFigures amounts;
    for (const core::RateAmounts& r : core::ReadDocumentAmounts(td, "EBN", number, 1).rates)
        amounts[r.code] = {r.net, r.vat};
    ASSERT_EQ(amounts, (RateFigures{{"5", {12700, 635}}, {"27", {-10500, -2835}}}));
    EXPECT_DOUBLE_EQ(openBalance("EBN", number), 0);

    const std::string page = printed(Tqrszamla3::ClassName, "EBN", number);
    ASSERT_FALSE(page.empty());
    for (const char* figure : {"12 700", "635", "-10 500", "-2 835"})
        EXPECT_TRUE(hasText(page, figure)) << figure << "\n" << page;
    Tqrszamla3& layout = registry.get<Tqrszamla3>();
    layout.DocTypeCode = "EBN";
    layout.DocNumber = number;
    layout.DocVersion = 1;
    layout.IsPreview = true;
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(test::PrintedVatTable(pages), amounts);
    EXPECT_EQ(test::textOf(pages, "qrl_fizetendo"), "0");

    RateFigures matrixTable;
    for (const std::string& line : matrixLines("EBN", number)) {
        const std::size_t label = line.find("% ÁFA alap, érték");
        if (label != std::string::npos)
            matrixTable[text::trim(line.substr(0, label))] = {
                test::PrintedFigure(line.substr(line.size() - 22, 10)),
                test::PrintedFigure(line.substr(line.size() - 10))};
    }
    EXPECT_EQ(matrixTable, amounts);
}

// A euro advance of 100 EUR at 27 % invoiced at 392.1234, paid by bank, deducted by a euro
// invoice at 395.5678 of goods at 27 % and 5 % with freight and a later discount typed in its
// end-value form: the forint columns of its VAT table state per rate what the amounts routine
// and so the online file state (each line, item and the advance rounded on its own, the advance
// at its own rate), not the euro sums times the invoice's rate.
TEST_F(StoredPayablePrint, AEuroInvoicesForintVatTableIsTheDocumentsForints) {
    test::EntryHeader advance{.type = "EBE",
                              .customer = "V000002",
                              .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.1234"}}};
    advance.columns.emplace_back("ELOLEG", "127");
    const std::string advanceNumber =
        docs.store(advance, {{.article = "S001", .quantity = 1, .price = 100}});
    finance::TP P{td};
    test::StoreBankItem(P, "EBE", advanceNumber, 127, core::TodayText(), "804");
    test::EntryHeader final =
        test::EuroInvoiceWithItems(td, {{"SZK", "+", "5.55"}, {"ENG", "-", "1.11"}});
    final.customer = "V000002";
    final.columns = {{"DEVIZANEM", "EUR"},
                     {"ARFOLYAM", "395.5678"},
                     {"ELOLEG", "127"},
                     {"MOZGASKOD", "EBE"},
                     {"ELOLEGEK", advanceNumber + ","}};
    const std::string number =
        docs.store(final, {{.article = "S001", .quantity = 3, .price = 10.33},
                           {.article = "S001", .quantity = 1, .price = 99.99},
                           {.article = "S001", .quantity = 2, .price = 12.49, .vatPercent = 5}});
    RateFigures forints;
    for (const core::RateAmounts& r : core::ReadDocumentAmounts(td, "EBD", number, 1).rates)
        forints[r.code] = {r.net, r.vat};
    ASSERT_EQ(forints.size(), 2u);

    const std::string page = printed(Tqrszamlad3::ClassName, "EBD", number);
    ASSERT_FALSE(page.empty());
    // The newer layout the print routine chose, and the older layout of the same invoice: both
    // state the same forints per rate.
    for (DocumentLayout* layout : std::initializer_list<DocumentLayout*>{
             &registry.get<Tqrszamlad3>(), &registry.get<Tqrszamlad>()}) {
        SCOPED_TRACE(layout->className());
        layout->DocTypeCode = "EBD";
        layout->DocNumber = number;
        layout->DocVersion = 1;
        layout->IsPreview = true;
        const report::PreparedReport pages = layout->prepare();
        const Strings codes = test::textsOf(pages, "qrl_kulcs");
        const Strings bases = test::textsOf(pages, "qrl_alapft");
        const Strings taxes = test::textsOf(pages, "qrl_adoft");
        ASSERT_EQ(codes.size(), 2u);
        ASSERT_EQ(bases.size(), 2u);
        ASSERT_EQ(taxes.size(), 2u);
        RateFigures printedForints;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            printedForints[text::trim(codes[i].substr(0, codes[i].find('%')))] = {
                test::PrintedFigure(bases[i]), test::PrintedFigure(taxes[i])};
            if (layout != &registry.get<Tqrszamlad3>()) continue;
            EXPECT_TRUE(hasText(page, text::trim(bases[i]))) << bases[i] << "\n" << page;
            EXPECT_TRUE(hasText(page, text::trim(taxes[i]))) << taxes[i] << "\n" << page;
        }
        EXPECT_EQ(printedForints, forints);
    }
}

// The April credit note of Kovács's invoice asks 2 540 back and its storno asks it again: the
// amount in words says "mínusz" for the credit note's -2 540 alone, on the page and on the
// dot-matrix, as the printed payable does.
TEST_F(StoredPayablePrint, TheAmountInWordsCarriesThePrintedPayablesSign) {
    struct Case {
        const char* name;
        std::string number;
        double payable;
        const char* words;
    };
    const Case cases[] = {
        {"the credit note", history.aprCreditNote, -2540, "mínusz kettőezer-ötszáznegyven"},
        {"its storno", history.aprCreditStorno, 2540, "kettőezer-ötszáznegyven"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tqrszamla3& layout = registry.get<Tqrszamla3>();
        layout.DocTypeCode = "EBN";
        layout.DocNumber = c.number;
        layout.DocVersion = 1;
        layout.IsPreview = true;
        const report::PreparedReport pages = layout.prepare();
        EXPECT_DOUBLE_EQ(test::PrintedFigure(test::textOf(pages, "qrl_fizetendo")), c.payable);
        EXPECT_EQ(test::textOf(pages, "qrl_szambetu"), std::string(c.words) + " forint");
        const std::string page = printed(Tqrszamla3::ClassName, "EBN", c.number);
        EXPECT_TRUE(hasText(page, std::string(c.words) + " forint")) << page;

        const Strings lines = matrixLines("EBN", c.number);
        const std::string payable = matrixLine(lines, "Fizetendő összesen:");
        ASSERT_GE(payable.size(), 10u);
        EXPECT_DOUBLE_EQ(test::PrintedFigure(payable.substr(payable.size() - 10)), c.payable);
        EXPECT_EQ(matrixLine(lines, "azaz "), std::string("azaz ") + c.words + " Forint");
    }
}

// The euro invoice and its storno, through the newer layout the print routine chooses and the
// older one: the storno asks the invoice's payable back, and its words are the invoice's with
// "mínusz" before them.
TEST_F(StoredPayablePrint, ACurrencyInvoicesWordsCarryThePrintedPayablesSign) {
    const std::string storno = docs.storno("EBD", history.euroInvoice);
    ASSERT_FALSE(storno.empty());
    auto prepared = [&](DocumentLayout& layout, const std::string& number) {
        layout.DocTypeCode = "EBD";
        layout.DocNumber = number;
        layout.DocVersion = 1;
        layout.IsPreview = true;
        return layout.prepare();
    };
    for (DocumentLayout* layout : std::initializer_list<DocumentLayout*>{
             &registry.get<Tqrszamlad3>(), &registry.get<Tqrszamlad>()}) {
        SCOPED_TRACE(layout->className());
        const report::PreparedReport invoice = prepared(*layout, history.euroInvoice);
        const report::PreparedReport cancelled = prepared(*layout, storno);
        const double payable = test::PrintedFigure(test::textOf(invoice, "qrl_fizetendo"));
        ASSERT_GT(payable, 0);
        EXPECT_DOUBLE_EQ(test::PrintedFigure(test::textOf(cancelled, "qrl_fizetendo")), -payable);
        const std::string words = test::textOf(invoice, "qrl_szambetu");
        ASSERT_FALSE(words.empty());
        EXPECT_FALSE(words.starts_with("mínusz")) << words;
        EXPECT_EQ(test::textOf(cancelled, "qrl_szambetu"), "mínusz " + words);
    }
    const std::string page = printed(Tqrszamlad3::ClassName, "EBD", storno);
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(hasText(page, "mínusz ")) << page;
}

// A euro advance of 232 EUR for goods of 100 EUR at 5 % and 100 EUR at 27 % at 400, paid by
// bank, 116 EUR of it paid back by the refund routine. The refund carries the advance's lines
// whole and its amount in its header; its page prints each line at the share of the refund it
// stands for, so the goods add up to the 116 EUR it repays and their VAT to what its VAT line,
// the amounts routine and so the tax lists state (2.50 + 13.50 EUR), not the whole advance's
// 232 EUR; its VAT line states those per rate, the forints of each at the advance's rate, and
// the words the figure's minus. Its storno prints the same without the minus.
TEST_F(StoredPayablePrint, ACurrencyRefundPrintsTheGoodsAtTheShareItPaysBack) {
    test::EntryHeader advance{.type = "EBE",
                              .customer = "V000002",
                              .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}}};
    advance.columns.emplace_back("ELOLEG", "232");
    const std::string advanceNumber =
        docs.store(advance, {{.article = "S001", .quantity = 1, .price = 100, .vatPercent = 5},
                             {.article = "S001", .quantity = 1, .price = 100}});
    const auto [type, number] = storedRefund(advanceNumber, 232, "116", "2");
    ASSERT_FALSE(number.empty());
    ASSERT_NE(number, core::NoDocNumber);
    ASSERT_EQ(this->number("select BRUTTO from FORGFEJ where TIPUS = '" + type +
                           "' and BIZONYLAT = '" + number + "'"),
              116);
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, type, number, 1);
    RateFigures rates;
    for (const core::RateAmounts& r : amounts.rates) rates[r.code] = {r.netCurrency, r.vatCurrency};
    ASSERT_EQ(rates, (RateFigures{{"5", {-50, -2.5}}, {"27", {-50, -13.5}}}));

    const std::string page = printed(Tqreszamladv::ClassName, type, number);
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(hasText(page, "-116 EUR")) << page;
    EXPECT_FALSE(hasText(page, "-232")) << page;

    const report::PreparedReport pages = prepared(registry.get<Tqreszamladv>(), type, number);
    // The lines and their sums as they print, each sum the sum of its figures.
    double gross = 0, vat = 0;
    for (const std::string& g : test::textsOf(pages, "qrl_bruttoert"))
        gross += test::PrintedFigure(g);
    for (const std::string& v : test::textsOf(pages, "qrl_afaert")) vat += test::PrintedFigure(v);
    EXPECT_NEAR(gross, amounts.grossCurrency(), 1e-9);
    EXPECT_NEAR(vat, amounts.vatCurrency, 1e-9);
    EXPECT_NEAR(test::PrintedFigure(test::textOf(pages, "qrl_sumbrutto")), gross, 1e-9);
    EXPECT_NEAR(test::PrintedFigure(test::textOf(pages, "qrl_sumafa")), vat, 1e-9);
    // The goods total is the amount to repay.
    EXPECT_EQ(test::PrintedFigure(test::textOf(pages, "qrl_aruertek")), -116);
    EXPECT_EQ(test::PrintedFigure(test::textOf(pages, "qrl_brutto")), -116);
    for (const char* vat :
         {"kulcs: 5% alap: -50 EUR (-20 000 HUF) adó értéke: -2.5 EUR (-1 000 HUF)",
          "kulcs: 27% alap: -50 EUR (-20 000 HUF) adó értéke: -13.5 EUR (-5 400 HUF)",
          "mínusz egyszáztizenhat EUR"})
        EXPECT_TRUE(hasText(test::squeezedText(page), vat)) << vat << "\n" << page;

    const std::string storno = docs.storno(type, number);
    const std::string stornoPage = printed(Tqreszamladv::ClassName, type, storno);
    ASSERT_FALSE(stornoPage.empty());
    for (const char* figures :
         {"kulcs: 5% alap: 50 EUR (20 000 HUF) adó értéke: 2.5 EUR (1 000 HUF)",
          "kulcs: 27% alap: 50 EUR (20 000 HUF) adó értéke: 13.5 EUR (5 400 HUF)", "116 EUR"})
        EXPECT_TRUE(hasText(test::squeezedText(stornoPage), figures)) << figures << "\n"
                                                                      << stornoPage;
    EXPECT_FALSE(hasText(stornoPage, "mínusz")) << stornoPage;
}

// A forint advance of 24 000 net at 27 % (30 480 gross) paid by bank, 9 144 of it paid back in
// cash by the refund routine: the refund asks the coin it pays out (9 145) and its VAT is the
// typed amount's, per rate as the amounts routine (and so the tax lists) state it. Its page
// prints the advance it pays back, that VAT, the amount paid back with its "-", and words that
// say the same, "mínusz" too.
TEST_F(StoredPayablePrint, AForintRefundPrintsWhatItPaysBackAndItsVatWithTheSign) {
    test::EntryHeader advance{.type = "EBE", .customer = "V000001"};
    advance.columns.emplace_back("ELOLEG", "30480");
    const std::string advanceNumber =
        docs.store(advance, {{.article = "S001", .quantity = 1, .price = 24000, .vatPercent = 27}});
    const auto [type, number] = storedRefund(advanceNumber, 30480, "9144", "1");
    ASSERT_FALSE(number.empty());
    ASSERT_NE(number, core::NoDocNumber);
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, type, number, 1);
    RateFigures rates;
    for (const core::RateAmounts& r : amounts.rates) rates[r.code] = {r.net, r.vat};
    ASSERT_EQ(rates, (RateFigures{{"27", {-7200, -1944}}}));

    const std::string page = printed(Tqreszamlav::ClassName, type, number);
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(hasText(page, "-9 145 Ft, azaz mínusz kilencezer-egyszáznegyvenöt forint")) << page;
    EXPECT_TRUE(hasText(page, "alap= -7 200 kulcs= 27% adó értéke= -1 944")) << page;
    EXPECT_TRUE(
        hasText(page, "Előlegként befizetve a " + advanceNumber + " sz. előlegszámlán: 30 480"))
        << page;
    // A refund stored before the store wrote the advance's type beside its number: set by hand,
    // as no routine stores such a row any more. Its page finds the advance by the type's pair.
    exec("UPDATE FORGFEJ SET MOZGASKOD = NULL WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" +
         number + "'");
    const std::string older = printed(Tqreszamlav::ClassName, type, number);
    EXPECT_TRUE(
        hasText(older, "Előlegként befizetve a " + advanceNumber + " sz. előlegszámlán: 30 480"))
        << older;
}

// A forint advance at 18 % and 27 % (106 200 + 33 020) paid back whole: its page states both
// rates' VAT to the last digit, however long the line.
TEST_F(StoredPayablePrint, AForintRefundAtTwoRatesPrintsItsWholeVatBreakdown) {
    test::EntryHeader advance{.type = "EBE", .customer = "V000001"};
    advance.columns.emplace_back("ELOLEG", "139220");
    const std::string advanceNumber =
        docs.store(advance, {{.article = "S001", .quantity = 1, .price = 90000, .vatPercent = 18},
                             {.article = "S001", .quantity = 1, .price = 26000, .vatPercent = 27}});
    const auto [type, number] = storedRefund(advanceNumber, 139220, "139220", "2");
    ASSERT_FALSE(number.empty());
    ASSERT_NE(number, core::NoDocNumber);
    const std::string page = printed(Tqreszamlav::ClassName, type, number);
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(hasText(page, "alap= -90 000 kulcs= 18% adó értéke= -16 200")) << page;
    EXPECT_TRUE(hasText(page, "alap= -26 000 kulcs= 27% adó értéke= -7 020")) << page;
}

}  // namespace
// A forint advance (EBE) and a deposit invoice (EBG) of 12 700 each, stored and cancelled by the
// program: each storno prints -12 700, and its amounts in words say "mínusz" as the figures
// beside them do; the document it cancels says the same words without it.
TEST_F(StoredPayablePrint, AnAdvanceOrDepositStornosWordsCarryTheMinus) {
    for (const char* type : {"EBE", "EBG"}) {
        SCOPED_TRACE(type);
        test::EntryHeader advance{.type = type, .customer = "V000001"};
        advance.columns.emplace_back("ELOLEG", "12700");
        const std::string number =
            docs.store(advance, {{.article = "S001", .quantity = 1, .price = 10000}});
        ASSERT_FALSE(number.empty());
        const std::string storno = docs.storno(type, number);
        ASSERT_FALSE(storno.empty());
        const std::string words = "tizenkettőezer-hétszáz forint";
        const char* layout =
            std::string(type) == "EBE" ? Tqreszamla::ClassName : Tqrfoglalo::ClassName;
        EXPECT_TRUE(hasText(printed(layout, type, number), "12 700")) << number;
        const std::string page = printed(layout, type, storno);
        ASSERT_FALSE(page.empty());
        EXPECT_TRUE(hasText(page, "-12 700")) << page;
        EXPECT_TRUE(hasText(page, "mínusz " + words)) << page;
        // No figure of the storno prints in words without its minus.
        const std::string minus = "mínusz ";
        std::size_t withoutMinus = 0;
        for (std::size_t at = page.find(words); at != std::string::npos;
             at = page.find(words, at + 1))
            if (at < minus.size() || page.compare(at - minus.size(), minus.size(), minus) != 0)
                ++withoutMinus;
        EXPECT_EQ(withoutMinus, 0u) << page;
    }
}

}  // namespace zerib::printing
