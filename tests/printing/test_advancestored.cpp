// Final invoices deducting an advance invoiced at 5 %, stored by the program's own routines,
// printed through every invoice layout: the printed VAT table states per rate what the amounts
// routine (the tax lists' and the online-invoice file's source) states, and the payable is what
// the printed table comes to.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "documents/elolegvissza.h"
#include "finance/pdat.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/utf8.h"
#include "printedfigures.h"
#include "printing/matrixinvoice.h"
#include "printing/matrixtext.h"
#include "printing/ui/layoutregistry.h"
#include "printing/ui/qr_eszamla.h"
#include "printing/ui/qr_eszamlad.h"
#include "printing/ui/qr_eszamlav.h"
#include "printing/ui/qr_exporta2.h"
#include "printing/ui/qr_expszamla.h"
#include "printing/ui/qr_foglalo.h"
#include "printing/ui/qr_szamla.h"
#include "printing/ui/qr_szamla3.h"
#include "printing/ui/qr_szamlad.h"
#include "printing/ui/qr_szamlad2.h"
#include "printing/ui/qr_szamlad3.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::printing {
namespace {

using RateTable = test::RateFigures;
using test::PrintedFigure;

class StoredAdvancePrint : public test::StoredHistoryTest {
  public:
    StoredAdvancePrint() {
        test::uiApplication();
        text::setNumberFormat({'.', ' '});
    }

    // The document's amounts per rate as the tax lists read them, in forints or in its currency.
    RateTable amountsOf(const std::string& type, const std::string& number, bool currency) {
        RateTable t;
        for (const core::RateAmounts& r : core::ReadDocumentAmounts(td, type, number, 1).rates)
            t[r.code] =
                currency ? std::pair{r.netCurrency, r.vatCurrency} : std::pair{r.net, r.vat};
        return t;
    }

    // An advance for S001 at 5 % (the price, the gross asked in its currency) stored by the
    // entry store, paid whole by bank on the statement, and `back` of it paid back by the refund
    // routine: the refund's type and number.
    std::pair<std::string, std::string> paidBackAdvance(test::EntryHeader advance, double price,
                                                        double gross, const std::string& back,
                                                        const std::string& statement) {
        test::StoredDocuments docs(td);
        advance.columns.emplace_back("ELOLEG", text::formatFloat("0.##", gross));
        const std::string advanceNumber = docs.store(
            advance, {{.article = "S001", .quantity = 1, .price = price, .vatPercent = 5}});
        finance::TP P{td};
        test::StoreBankItem(P, "EBE", advanceNumber, gross, core::TodayText(), statement);
        documents::AdvanceRefund refund{.AdvanceDocTypeCode = "EBE",
                                        .AdvanceDocNumber = advanceNumber,
                                        .AdvanceGross = gross,
                                        .AdvanceVatFlag = "I",
                                        .AmountText = back,
                                        .DueDate = core::TodayText(),
                                        .PayMode = "2"};
        std::string typeName;
        refund.RefundDocTypeCode = documents::RefundTypeOf(td, "EBE", typeName);
        double amount = 0;
        EXPECT_TRUE(documents::CheckRefund(td, refund, amount));
        return {refund.RefundDocTypeCode,
                documents::StoreRefund(td, refund, amount, documents::RefundVatRate(td, "I"))};
    }

    template <typename T>
    report::PreparedReport pagesOf(const std::string& type, const std::string& number) {
        T& layout = registry.get<T>();
        layout.DocTypeCode = type;
        layout.DocNumber = number;
        layout.DocVersion = 1;
        layout.IsPreview = false;
        return layout.prepare();
    }

    template <typename T>
    RateTable printed(const std::string& type, const std::string& number, double& payable) {
        const report::PreparedReport pages = pagesOf<T>(type, number);
        payable = PrintedFigure(test::textOf(pages, "qrl_fizetendo"));
        return test::PrintedVatTable(pages);
    }

    // The dot-matrix invoice's rate lines: the code, then the net and the VAT right-aligned in
    // ten columns each at the line's end, two blanks apart.
    RateTable matrixPrinted(const std::string& type, const std::string& number, double& payable) {
        MatrixText text;
        text.DocTypeCode = type;
        text.DocNumber = number;
        text.DocVersion = 1;
        std::vector<std::string> endText;
        BuildMatrixInvoice(td, text, endText);
        RateTable t;
        for (const std::string& line : text.ScreenLines) {
            if (line.starts_with(std::string(15, ' ') + "Fizetendő összesen:"))
                payable = PrintedFigure(line.substr(line.size() - 10));
            const std::size_t label = line.find("% ÁFA alap, érték");
            if (label == std::string::npos) continue;
            t[text::trim(line.substr(0, label))] = {
                PrintedFigure(line.substr(line.size() - 22, 10)),
                PrintedFigure(line.substr(line.size() - 10))};
        }
        return t;
    }

    // A layout set up on the euro invoice named by euroInvoice, ready to print.
    template <typename T>
    DocumentLayout& prepared() {
        T& layout = registry.get<T>();
        layout.DocTypeCode = "EBD";
        layout.DocNumber = euroInvoice;
        layout.DocVersion = 1;
        layout.IsPreview = false;
        return layout;
    }
    struct Layout3 {
        const char* name;
        DocumentLayout& (StoredAdvancePrint::*layout)();
    };
    std::string euroInvoice;

    LayoutRegistry registry{td};
};

double grossOf(const RateTable& t) {
    double sum = 0;
    for (const auto& [code, amounts] : t) sum += amounts.first + amounts.second;
    return sum;
}

// Béta's June invoice of 4 x 100 000 at 5 % and 1 x 200 000 at 27 % less May's advance of
// 105 000 for 5 % goods: at 5 % 300 000 + 15 000, at 27 % 200 000 + 54 000, 569 000 payable.
TEST_F(StoredAdvancePrint, ForintLayoutsStateTheAdvanceAtItsOwnRate) {
    const std::string& number = history.junFinal;
    const RateTable amounts = amountsOf("EBN", number, false);
    ASSERT_EQ(amounts, (RateTable{{"5", {300000, 15000}}, {"27", {200000, 54000}}}));
    struct Layout {
        const char* name;
        RateTable (StoredAdvancePrint::*print)(const std::string&, const std::string&, double&);
    };
    const Layout layouts[] = {
        {"forint invoice", &StoredAdvancePrint::printed<Tqrszamla>},
        {"forint invoice of current documents", &StoredAdvancePrint::printed<Tqrszamla3>},
        {"export invoice", &StoredAdvancePrint::printed<Tqrexporta2>},
        {"bilingual export invoice", &StoredAdvancePrint::printed<Tqrexpszamla>},
        {"dot-matrix invoice", &StoredAdvancePrint::matrixPrinted},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        double payable = 0;
        const RateTable table = (this->*l.print)("EBN", number, payable);
        EXPECT_EQ(table, amounts);
        EXPECT_DOUBLE_EQ(payable, grossOf(table));
    }
}

// A final invoice of 3 x 1 001 at 5 % and 1 x 2 000 at 27 % less an advance of 1 063 for goods
// at 5 % (1 012 + 51), in both advance modes: at 5 % 3 003 + 150 less 1 012 + 51, 1 991 + 99,
// at 27 % 2 000 + 540, 4 630 payable. Mode 'N' only shows the advance's net and VAT on its row:
// the VAT table is the stored per-rate amounts still, not every rate less the advance's net
// with its VAT worked out again (at 5 % 1 991 x 5 % would print 100), and the invoice value is
// what the rows above it come to.
TEST_F(StoredAdvancePrint, BothAdvanceModesStateTheAdvanceAtItsOwnRate) {
    test::StoredDocuments docs(td);
    test::EntryHeader advance{.type = "EBE", .customer = "V000002"};
    advance.columns.emplace_back("ELOLEG", "1063");
    const std::string advanceNumber =
        docs.store(advance, {{.article = "S001", .quantity = 1, .price = 1012, .vatPercent = 5}});
    finance::TP P{td};
    test::StoreBankItem(P, "EBE", advanceNumber, 1063, core::TodayText(), "96");
    test::EntryHeader final{
        .type = "EBN",
        .customer = "V000002",
        .columns = {{"ELOLEG", "1063"}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", advanceNumber + ","}}};
    const std::string number =
        docs.store(final, {{.article = "S001", .quantity = 3, .price = 1001, .vatPercent = 5},
                           {.article = "S001", .quantity = 1, .price = 2000}});
    const RateTable amounts = amountsOf("EBN", number, false);
    ASSERT_EQ(amounts, (RateTable{{"5", {1991, 99}}, {"27", {2000, 540}}}));

    struct Layout {
        const char* name;
        report::PreparedReport (StoredAdvancePrint::*pages)(const std::string&, const std::string&);
    };
    const Layout layouts[] = {
        {"forint invoice", &StoredAdvancePrint::pagesOf<Tqrszamla>},
        {"forint invoice of current documents", &StoredAdvancePrint::pagesOf<Tqrszamla3>},
    };
    for (const char* mode : {"", "N"}) {
        // The advance mode of documents an earlier program version stored: no routine of this
        // one writes it, so it is set on the stored header.
        db::Statement set(td.db1,
                          "UPDATE FORGFEJ SET ELOLEGMOD = :mod WHERE TIPUS = 'EBN' AND "
                          "BIZONYLAT = :bizonylat");
        set.setParam("mod", std::string(mode));
        set.setParam("bizonylat", number);
        set.execute();
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::string(l.name) + ", mode '" + mode + "'");
            const report::PreparedReport pages = (this->*l.pages)("EBN", number);
            EXPECT_EQ(test::PrintedVatTable(pages), amounts);
            EXPECT_EQ(PrintedFigure(test::textOf(pages, "qrl_fizetendo")), 4630);
            // The invoice value's row, the end-value block's last, states the payable.
            const std::vector<std::string> grosses = test::textsOf(pages, "qrl_forgvegbrutto");
            ASSERT_FALSE(grosses.empty());
            EXPECT_EQ(PrintedFigure(grosses.back()), 4630);
        }
    }
}

// A euro advance of 200 EUR at 5 % (210 EUR), paid by bank, deducted by a euro invoice of 500 EUR
// at 5 % and 100 EUR at 27 %: at 5 % 300 + 15 EUR, at 27 % 100 + 27 EUR, 442 EUR payable.
TEST_F(StoredAdvancePrint, CurrencyLayoutsStateTheAdvanceAtItsOwnRate) {
    test::StoredDocuments docs(td);
    const std::vector<std::pair<std::string, std::string>> euro{{"DEVIZANEM", "EUR"},
                                                                {"ARFOLYAM", "400"}};
    test::EntryHeader advance{.type = "EBE", .customer = "V000002", .columns = euro};
    advance.columns.emplace_back("ELOLEG", "210");
    const std::string advanceNumber =
        docs.store(advance, {{.article = "S001", .quantity = 1, .price = 200, .vatPercent = 5}});
    test::EntryHeader final{.type = "EBD", .customer = "V000002", .columns = euro};
    final.columns.insert(
        final.columns.end(),
        {{"ELOLEG", "210"}, {"MOZGASKOD", "EBE"}, {"ELOLEGEK", advanceNumber + ","}});
    // Paid by bank, so the final invoice may deduct it.
    finance::TP P{td};
    test::StoreBankItem(P, "EBE", advanceNumber, 210, core::TodayText(), "91");
    const std::string number =
        docs.store(final, {{.article = "S001", .quantity = 1, .price = 500, .vatPercent = 5},
                           {.article = "S001", .quantity = 1, .price = 100}});

    // The advance invoice's own VAT line states its lines' 5 %.
    {
        Tqreszamlad& layout = registry.get<Tqreszamlad>();
        layout.DocTypeCode = "EBE";
        layout.DocNumber = advanceNumber;
        layout.IsPreview = false;
        EXPECT_EQ(test::textOf(layout.prepare(), "qrl_afaszoveg"),
                  " kulcs:  5% alap: 200 EUR (80 000 HUF)  adó értéke: 10 EUR (4 000 HUF)");
    }

    const RateTable amounts = amountsOf("EBD", number, true);
    ASSERT_EQ(amounts, (RateTable{{"5", {300, 15}}, {"27", {100, 27}}}));
    struct Layout {
        const char* name;
        RateTable (StoredAdvancePrint::*print)(const std::string&, const std::string&, double&);
    };
    const Layout layouts[] = {
        {"currency invoice", &StoredAdvancePrint::printed<Tqrszamlad3>},
        {"currency invoice with discounts", &StoredAdvancePrint::printed<Tqrszamlad2>},
        {"currency invoice of older documents", &StoredAdvancePrint::printed<Tqrszamlad>},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        double payable = 0;
        const RateTable table = (this->*l.print)("EBD", number, payable);
        EXPECT_EQ(table, amounts);
        EXPECT_DOUBLE_EQ(payable, grossOf(table));
    }
}

// A euro advance at 407.41 of 217.95 EUR at 5 % and 235.90 EUR at 18 % (228.85 + 278.36 =
// 507.21 EUR), paid by bank, deducted by a euro invoice at 391.457 of 3 x 217.95 EUR at 5 % and
// 2 x 235.90 EUR at 18 %. The part deducted is split in euros by the advance's own euro gross per
// rate, each share's net what it holds less its VAT, its forints at the advance's rate:
// - the whole advance gives back what it invoiced: 217.95 + 10.90 and 235.90 + 42.46 EUR,
//   88 795 + 4 441 and 96 108 + 17 299 Ft;
// - 278.96 EUR of it: 278.96 x 228.85 / 507.21 = 125.87 EUR at 5 % (119.88 + 5.99), the rest
//   153.09 at 18 % (129.74 + 23.35); in forints 48 840 + 2 440 and 52 857 + 9 513. Weighed by
//   the advance's forint gross per rate (93 236 and 113 407 Ft) the split came a cent off each
//   way: 125.86 and 153.10.
// The invoice states its lines less that part, and its printed VAT table says the same.
TEST_F(StoredAdvancePrint, AEuroAdvanceOfTwoRatesIsDeductedAtItsOwnEuroSplit) {
    struct Deducted {
        double net, vat, netHuf, vatHuf;
    };
    const struct {
        const char* name;
        const char* deducted;
        const char* statement;
        Deducted at5, at18;
    } cases[] = {
        {"the whole advance",
         "507.21",
         "94",
         {217.95, 10.90, 88795, 4441},
         {235.90, 42.46, 96108, 17299}},
        {"a part of it", "278.96", "95", {119.88, 5.99, 48840, 2440}, {129.74, 23.35, 52857, 9513}},
    };
    test::StoredDocuments docs(td);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::EntryHeader advance{.type = "EBE",
                                  .customer = "V000001",
                                  .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "407.41"}}};
        advance.columns.emplace_back("ELOLEG", "507.21");
        const std::string advanceNumber = docs.store(
            advance, {{.article = "S001", .quantity = 1, .price = 217.95, .vatPercent = 5},
                      {.article = "S001", .quantity = 1, .price = 235.9, .vatPercent = 18}});
        finance::TP P{td};
        test::StoreBankItem(P, "EBE", advanceNumber, 507.21, core::TodayText(), c.statement);
        test::EntryHeader final{.type = "EBD",
                                .customer = "V000001",
                                .columns = {{"DEVIZANEM", "EUR"},
                                            {"ARFOLYAM", "391.457"},
                                            {"ELOLEG", c.deducted},
                                            {"MOZGASKOD", "EBE"},
                                            {"ELOLEGEK", advanceNumber + ","}}};
        const std::string number = docs.store(
            final, {{.article = "S001", .quantity = 3, .price = 217.95, .vatPercent = 5},
                    {.article = "S001", .quantity = 2, .price = 235.9, .vatPercent = 18}});

        const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "EBD", number, 1);
        ASSERT_EQ(amounts.advances.size(), 1u);
        std::map<std::string, Deducted> deducted;
        for (const core::RateAmounts& r : amounts.advances[0].rates)
            deducted[r.code] = {-r.netCurrency, -r.vatCurrency, -r.net, -r.vat};
        ASSERT_EQ(deducted.size(), 2u);
        for (const auto& [code, expected] : {std::pair{"5", c.at5}, std::pair{"18", c.at18}}) {
            SCOPED_TRACE(code);
            const Deducted& d = deducted[code];
            EXPECT_DOUBLE_EQ(d.net, expected.net);
            EXPECT_DOUBLE_EQ(d.vat, expected.vat);
            EXPECT_DOUBLE_EQ(d.netHuf, expected.netHuf);
            EXPECT_DOUBLE_EQ(d.vatHuf, expected.vatHuf);
        }
        // The lines: 653.85 + 32.69 EUR at 5 % and 471.80 + 84.92 EUR at 18 %.
        const RateTable euros = amountsOf("EBD", number, true);
        const auto cents = [](double x) { return std::round(x * 100) / 100; };
        ASSERT_EQ(euros,
                  (RateTable{{"5", {cents(653.85 - c.at5.net), cents(32.69 - c.at5.vat)}},
                             {"18", {cents(471.8 - c.at18.net), cents(84.92 - c.at18.vat)}}}));
        double payable = 0;
        EXPECT_EQ(printed<Tqrszamlad3>("EBD", number, payable), euros);
        EXPECT_DOUBLE_EQ(payable, cents(grossOf(euros)));
    }
}

// Alfa's June euro invoice of 500 EUR at 27 % at 395.5678 less May's advance of 254 EUR
// invoiced at 392.1234: the forint columns of the printed VAT table state the sale's forints at
// the invoice's rate less the advance's at its own, as the stored document and the tax lists
// do, not the difference in euros at the invoice's rate.
TEST_F(StoredAdvancePrint, CurrencyLayoutsStateTheAdvancesForintsAtItsOwnRate) {
    const std::string& number = history.junEuroFinal;
    const RateTable forints = amountsOf("EBD", number, false);
    ASSERT_EQ(forints.size(), 1u);
    const auto& [net, vat] = forints.at("27");
    // The advance at the invoice's rate would have stated some 690 forints of net more.
    ASSERT_GT(std::abs(net - 300 * 395.5678), 600);
    const Layout3 layouts[] = {
        {"currency invoice", &StoredAdvancePrint::prepared<Tqrszamlad3>},
        {"currency invoice with discounts", &StoredAdvancePrint::prepared<Tqrszamlad2>},
        {"currency invoice of older documents", &StoredAdvancePrint::prepared<Tqrszamlad>},
    };
    euroInvoice = number;
    for (const Layout3& l : layouts) {
        SCOPED_TRACE(l.name);
        DocumentLayout& layout = (this->*l.layout)();
        const report::PreparedReport pages = layout.prepare();
        const std::vector<std::string> bases = test::textsOf(pages, "qrl_alapft");
        const std::vector<std::string> taxes = test::textsOf(pages, "qrl_adoft");
        ASSERT_EQ(bases.size(), 1u);
        ASSERT_EQ(taxes.size(), 1u);
        // To the forint: the sale's lines are printed in euros and converted at the rate.
        EXPECT_NEAR(PrintedFigure(bases[0]), net, 1);
        EXPECT_NEAR(PrintedFigure(taxes[0]), vat, 1);
        // The page printed states the same figures.
        test::TempDir dir;
        const std::filesystem::path pdf = dir / "invoice.pdf";
        ASSERT_EQ(layout.ExportPdf(pdf), report::RunResult::Completed);
        const std::string printed = test::pdfText(pdf);
        for (const std::string& figure : {bases[0], taxes[0]})
            EXPECT_NE(printed.find(text::trim(figure)), std::string::npos) << figure << "\n"
                                                                           << printed;
    }
}

// An advance of 105 000 for goods at 5 %, paid by bank, 21 000 of it paid back: the refund's
// VAT line states the 5 % its lines carry and the amounts routine (the tax lists' source)
// states, 20 000 + 1 000, not the default rate's split of the amount.
TEST_F(StoredAdvancePrint, ARefundStatesItsVatAtTheAdvancesRate) {
    const auto [type, number] =
        paidBackAdvance({.type = "EBE", .customer = "V000002"}, 100000, 105000, "21000", "92");
    ASSERT_NE(number, core::NoDocNumber);
    ASSERT_EQ(amountsOf(type, number, false), (RateTable{{"5", {-20000, -1000}}}));
    // Its header states the same net.
    EXPECT_EQ(this->number("select NETTOFT from FORGFEJ where TIPUS = '" + type +
                           "' and BIZONYLAT = '" + number + "'"),
              20000);

    Tqreszamlav& layout = registry.get<Tqreszamlav>();
    layout.DocTypeCode = type;
    layout.DocNumber = number;
    layout.DocVersion = 1;
    layout.IsPreview = false;
    EXPECT_EQ(test::textOf(layout.prepare(), "qrl_afaszoveg"),
              " alap=  -20 000 kulcs=  5%  adó értéke=  -1 000");
    test::TempDir dir;
    const std::filesystem::path pdf = dir / "refund.pdf";
    ASSERT_EQ(layout.ExportPdf(pdf), report::RunResult::Completed);
    const std::string printed = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(printed.find("alap= -20 000 kulcs= 5% adó értéke= -1 000"), std::string::npos)
        << printed;
}

// A euro advance of 210 EUR for goods at 5 % at 400, paid by bank, 105 EUR of it paid back:
// the refund states its forints at the advance's rate, 40 000 + 2 000, in its header and to
// the tax lists.
TEST_F(StoredAdvancePrint, AEuroRefundStatesItsForintsAtTheAdvancesRate) {
    const auto [type, number] =
        paidBackAdvance({.type = "EBE",
                         .customer = "V000002",
                         .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}}},
                        200, 210, "105", "93");
    ASSERT_NE(number, core::NoDocNumber);
    EXPECT_EQ(amountsOf(type, number, true), (RateTable{{"5", {-100, -5}}}));
    EXPECT_EQ(amountsOf(type, number, false), (RateTable{{"5", {-40000, -2000}}}));
    const std::string key =
        " from FORGFEJ where TIPUS = '" + type + "' and BIZONYLAT = '" + number + "'";
    EXPECT_EQ(this->number("select BRUTTOFT" + key), 42000);
    EXPECT_EQ(this->number("select NETTOFT" + key), 40000);
    EXPECT_EQ(this->number("select BRUTTO" + key), 105);
    EXPECT_EQ(this->number("select NETTOERT" + key), 100);
}

// A deposit of 10 500 for goods at 5 %: its VAT line states the 5 % its lines carry and the
// amounts routine (the tax lists' source) states, 10 000 + 500, not the default rate's split.
TEST_F(StoredAdvancePrint, ADepositStatesItsVatAtItsLinesRate) {
    test::StoredDocuments docs(td);
    test::EntryHeader deposit{.type = "EBG", .customer = "V000002"};
    deposit.columns.emplace_back("ELOLEG", "10500");
    const std::string number =
        docs.store(deposit, {{.article = "S001", .quantity = 1, .price = 10000, .vatPercent = 5}});
    ASSERT_EQ(amountsOf("EBG", number, false), (RateTable{{"5", {10000, 500}}}));
    Tqrfoglalo& layout = registry.get<Tqrfoglalo>();
    layout.DocTypeCode = "EBG";
    layout.DocNumber = number;
    layout.DocVersion = 1;
    layout.IsPreview = false;
    EXPECT_EQ(test::textOf(layout.prepare(), "qrl_afaszoveg"),
              " alap: 10 000 HUF kulcs: 5 % adó értéke: 500 HUF");
    test::TempDir dir;
    const std::filesystem::path pdf = dir / "deposit.pdf";
    ASSERT_EQ(layout.ExportPdf(pdf), report::RunResult::Completed);
    const std::string printed = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(printed.find("alap: 10 000 HUF kulcs: 5 % adó értéke: 500 HUF"), std::string::npos)
        << printed;
}

// May's advance invoice of 105 000 for goods at 5 %: its VAT line states the 5 % its lines and
// its online-invoice file state, not the default code.
TEST_F(StoredAdvancePrint, AdvanceInvoiceStatesItsVatAtItsLinesRate) {
    const std::string& number = history.mayAdvance5;
    ASSERT_EQ(amountsOf("EBE", number, false), (RateTable{{"5", {100000, 5000}}}));
    Tqreszamla& layout = registry.get<Tqreszamla>();
    layout.DocTypeCode = "EBE";
    layout.DocNumber = number;
    layout.IsPreview = false;
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(test::textOf(pages, "qrl_afaszoveg"), " alap: 100 000 kulcs:  5%  adó értéke: 5 000");
}

}  // namespace
}  // namespace zerib::printing
