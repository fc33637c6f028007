#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/bizonylatszam.h"
#include "core/docamounts.h"
#include "documents/elolegvissza.h"
#include "finance/pdat.h"
#include "navxmlfixture.h"
#include "platform/db/errors.h"
#include "storedhistory.h"
#include "taxreporting/navonline.h"
#include "taxreporting/navxml.h"
#include "taxreporting/navxmlbody.h"
#include "taxreporting/navxmldata.h"
#include "xsdvalidate.h"

using namespace zerib;
using test::Columns;
using test::TestDoc;

namespace {

using NavXml = test::NavXmlTest;

const std::string kInvoice = "/InvoiceData/invoiceMain/invoice";
const std::string kLines = kInvoice + "/invoiceLines/line";
const std::string kSummary = kInvoice + "/invoiceSummary/summaryNormal";
const std::string kReference = kInvoice + "/invoiceReference";
const std::string kCustomer = kInvoice + "/invoiceHead/customerInfo";
const std::string kDetail = kInvoice + "/invoiceHead/invoiceDetail";

// Every type the reporting conditions answer True for, whatever the built-in rows hold now:
// an E type writes CREATE, a V type (a return of its E type's invoice) MODIFY, and the storno
// of each writes STORNO.
TEST_F(NavXml, EveryReportedTypeWritesAValidFileAndSoDoesItsStorno) {
    std::vector<std::string> reported;
    for (const std::string& type : column("SELECT KOD FROM SZ_BIZTIP ORDER BY KOD"))
        if (taxreporting::MustReportOnline(td, type, "2024.03.10")) reported.push_back(type);
    for (const char* type : {"EBN", "EBK", "EBD", "EBE", "EBG", "EEK", "EEE", "EUK", "EUE", "VBN",
                             "VBV", "VBK", "VBD", "VEK", "VUK", "VBE", "VEE", "VUE"})
        EXPECT_NE(std::find(reported.begin(), reported.end(), type), reported.end()) << type;
    int n = 0;
    for (const std::string& type : reported) {
        SCOPED_TRACE(type);
        const std::string number = "T" + std::to_string(++n);
        const bool isReturn = type.front() == 'V';
        TestDoc doc{type, number};
        if (isReturn) {
            TestDoc base{"E" + type.substr(1), "B" + std::to_string(n)};
            base.head = {{"BIZTIME", db::Value("09:00:00")}};
            insertDoc(base);
            doc.head = {{"ALAPBIZSZ", db::Value(base.number)}};
        }
        insertDoc(doc);
        pugi::xml_document xml;
        loadValid(write(type, number, isReturn ? "MODIFY" : "CREATE"), xml);
        if (isReturn) {
            EXPECT_EQ(at(xml, kReference + "/originalInvoiceNumber"), "B" + std::to_string(n));
            EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount").front(), '-');
        }
        const TestDoc storno = stornoOf(doc, "S" + number);
        insertDoc(storno);
        pugi::xml_document stornoXml;
        loadValid(write(type, storno.number, "STORNO"), stornoXml);
        EXPECT_EQ(at(stornoXml, kReference + "/originalInvoiceNumber"),
                  isReturn ? "B" + std::to_string(n) : number);
        // A storno of an invoice takes its amounts back; of a return, gives them again.
        EXPECT_EQ(at(stornoXml, kSummary + "/invoiceNetAmount").front() == '-', !isReturn);
    }
}

TEST_F(NavXml, TheHeaderGivesKindSignCurrencyDecimalsRateAndPeriod) {
    struct Case {
        const char* type;
        Columns head;
        bool annul;
        taxreporting::NavKind kind;
        int sign;
        const char* currency;
        int decimals;  // the demo company rounds currency totals to 2
        double rate;
        const char* period;  // start-end, empty: none
        const char* status;
    };
    using K = taxreporting::NavKind;
    const Case cases[] = {
        {"EBN",
         {{"DEVIZANEM", db::Value("FT")}, {"KEREKNETTO", db::Value(1LL)}},
         false,
         K::Create,
         1,
         "HUF",
         1,
         1,
         "",
         "DOMESTIC"},
        {"EBN",
         {{"DEVIZANEM", db::Value("")}, {"ARFOLYAM", db::Value(400.0)}},
         true,
         K::Annul,
         1,
         "HUF",
         0,
         1,
         "",
         "DOMESTIC"},
        {"EBN",
         {{"DEVIZANEM", db::Value("EUR")}, {"ARFOLYAM", db::Value(0.0)}},
         false,
         K::Create,
         1,
         "EUR",
         2,
         1,
         "",
         "DOMESTIC"},
        {"EBN",
         {{"HELYESBITO", db::Value("H")}, {"UGYFELADOALANY", db::Value("P")}},
         false,
         K::Modify,
         1,
         "HUF",
         0,
         1,
         "",
         "PRIVATE_PERSON"},
        {"VBN",
         {{"DEVIZANEM", db::Value("USD")}, {"ARFOLYAM", db::Value(370.5)}},
         false,
         K::Modify,
         -1,
         "USD",
         2,
         370.5,
         "",
         "DOMESTIC"},
        {"EBN",
         {{"STORNOJEL", db::Value("S")}, {"UGYFELADOALANY", db::Value("E")}},
         false,
         K::Storno,
         -1,
         "HUF",
         0,
         1,
         "",
         "OTHER"},
        {"VBN", {{"STORNOJEL", db::Value("S")}}, false, K::Storno, 1, "HUF", 0, 1, "", "DOMESTIC"},
        {"EBN",
         {{"ELSZTOL", db::Value("2024.02.01")}, {"ELSZIG", db::Value("2024.02.29")}},
         false,
         K::Create,
         1,
         "HUF",
         0,
         1,
         "2024.02.01-2024.02.29",
         "DOMESTIC"},
        {"EBN",
         {{"ELSZTOL", db::Value("2024.02.01")}},
         false,
         K::Create,
         1,
         "HUF",
         0,
         1,
         "",
         "DOMESTIC"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string number = "H" + std::to_string(++n);
        SCOPED_TRACE(number);
        insertDoc({c.type, number, c.head});
        taxreporting::NavInvoice inv;
        ASSERT_TRUE(taxreporting::LoadNavInvoice(td, c.type, number, 1, c.annul, inv));
        EXPECT_EQ(inv.kind, c.kind);
        EXPECT_EQ(inv.sign, c.sign);
        EXPECT_EQ(inv.currency, c.currency);
        EXPECT_EQ(inv.decimals, c.decimals);
        EXPECT_DOUBLE_EQ(inv.rate, c.rate);
        EXPECT_EQ(inv.periodStart.empty() ? "" : inv.periodStart + "-" + inv.periodEnd, c.period);
        EXPECT_EQ(inv.vatStatus, c.status);
    }
    taxreporting::NavInvoice missing;
    EXPECT_FALSE(taxreporting::LoadNavInvoice(td, "EBN", "NINCS", 1, false, missing));
}

// The line columns are rounded to the invoice's decimals, the VAT from the rounded net.
TEST_F(NavXml, LineAmountsAreRoundedToTheInvoicesDecimals) {
    insertDoc({"EBN",
               "L1",
               {{"DEVIZANEM", db::Value("EUR")}, {"ARFOLYAM", db::Value(400.0)}},
               {{{"MENNYISEG", db::Value(3.0)},
                 {"INPUTAR", db::Value(3.333)},
                 {"ENGEDMENY", db::Value(10.0)},
                 {"NETTOAR", db::Value(1199.88)}}}});
    taxreporting::NavInvoice inv;
    ASSERT_TRUE(taxreporting::LoadNavInvoice(td, "EBN", "L1", 1, false, inv));
    ASSERT_EQ(inv.lines.size(), 1u);
    const taxreporting::NavRow& line = inv.lines.front();
    EXPECT_DOUBLE_EQ(line.num("DEVAR"), 3.0);     // 2.9997
    EXPECT_DOUBLE_EQ(line.num("DEVNETTO"), 9.0);  // 8.9991
    EXPECT_DOUBLE_EQ(line.num("DEVAFA"), 2.43);   // 9.00 x 0.27
    EXPECT_DOUBLE_EQ(line.num("HUFNETTO"), 3599.64);
    EXPECT_DOUBLE_EQ(line.num("HUFAFA"), 971.9);  // 971.9028
    EXPECT_EQ(line.trimmed("MEGYSEGNAME"), "PIECE");
}

TEST_F(NavXml, PlainForintInvoiceCarriesTheHeadLinesAndTotals) {
    insertDoc({"EBN", "P1"});
    pugi::xml_document xml;
    loadValid(write("EBN", "P1", "CREATE"), xml);
    EXPECT_EQ(at(xml, "/InvoiceData/invoiceNumber"), "P1");
    EXPECT_EQ(at(xml, "/InvoiceData/invoiceIssueDate"), "2024-03-10");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceHead/supplierInfo/supplierTaxNumber/base:taxpayerId"),
              "12345676");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceHead/supplierInfo/supplierBankAccountNumber"),
              "11007702-12345678-00000008");
    EXPECT_EQ(at(xml, kDetail + "/exchangeRate"), "1");
    EXPECT_EQ(at(xml, kDetail + "/currencyCode"), "HUF");
    EXPECT_EQ(at(xml, kDetail + "/paymentMethod"), "TRANSFER");
    EXPECT_EQ(at(xml, kLines + "/productCodes/productCode[1]/productCodeCategory"), "VTSZ");
    EXPECT_EQ(at(xml, kLines + "/productCodes/productCode[2]/productCodeOwnValue"), "A001");
    EXPECT_EQ(at(xml, kLines + "/unitOfMeasure"), "PIECE");
    EXPECT_EQ(at(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmountHUF"), "2000");
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmount"), "540");
    EXPECT_EQ(at(xml, kSummary + "/summaryByVatRate/vatRate/vatPercentage"), "0.27");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmountHUF"), "2540");
}

// Three lines of 1.52 at 27 % on a whole-forint invoice: each line is 2 net and 1 VAT, so the
// summary states 6 and 3, the figures of the lines and of the printed VAT breakdown (the
// unrounded nets would give no VAT).
TEST_F(NavXml, TheSummaryStatesTheLinesOwnNetAndVat) {
    const Columns line{
        {"MENNYISEG", db::Value(1.0)}, {"INPUTAR", db::Value(1.52)}, {"NETTOAR", db::Value(1.52)}};
    insertDoc(
        {"EBN",
         "R1",
         {{"NETTOERT", db::Value(6.0)}, {"BRUTTOERT", db::Value(9.0)}, {"BRUTTO", db::Value(9.0)}},
         {line, line, line}});
    pugi::xml_document xml;
    loadValid(write("EBN", "R1", "CREATE"), xml);
    EXPECT_EQ(at(xml, kLines + "[1]/lineAmountsNormal/lineVatData/lineVatAmount"), "1");
    EXPECT_EQ(at(xml, kSummary + "/summaryByVatRate/vatRateNetData/vatRateNetAmount"), "6");
    EXPECT_EQ(at(xml, kSummary + "/summaryByVatRate/vatRateVatData/vatRateVatAmount"), "3");
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmount"), "3");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmount"), "9");
}

TEST_F(NavXml, CurrencyInvoiceStatesTheRateItsForintAmountsWereComputedWith) {
    insertDoc({"EBN",
               "D1",
               {{"DEVIZANEM", db::Value("EUR")},
                {"ARFOLYAM", db::Value(385.4567)},
                {"NETTOERT", db::Value(20.0)},
                {"BRUTTOERT", db::Value(25.4)}},
               {{{"INPUTAR", db::Value(10.0)}, {"NETTOAR", db::Value(3854.567)}}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "D1", "CREATE"), xml);
    EXPECT_EQ(at(xml, kDetail + "/currencyCode"), "EUR");
    EXPECT_EQ(at(xml, kDetail + "/exchangeRate"), "385.4567");
    EXPECT_EQ(at(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"), "20");
    // The line's own forints, 2 x 3 854.567 at the header's forint decimals, as the stored header
    // and the tax lists count them.
    EXPECT_EQ(at(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmountHUF"), "7709");
    EXPECT_EQ(at(xml, kLines + "/lineAmountsNormal/lineVatData/lineVatAmount"), "5.4");
}

// An advance invoice states an advance line per rate of its lines: its gross of 12 700 for
// goods of 2 100 at 5 % and 2 540 at 27 % is 5 748 at 5 % (5 474 / 274) and 6 952 at 27 %
// (5 474 / 1 478).
TEST_F(NavXml, AdvanceInvoiceIsAnAdvanceLinePerRateOfItsLines) {
    for (const char* type : {"EBE", "EEE"}) {
        SCOPED_TRACE(type);
        const std::string number = std::string("A") + type;
        insertDoc({type,
                   number,
                   {{"NETTOERT", db::Value(10948.0)},
                    {"BRUTTOERT", db::Value(12700.0)},
                    {"BRUTTO", db::Value(12700.0)}},
                   {{{"AFAKULCS", db::Value("5")}, {"AFASZORZO", db::Value(0.05)}}, {}}});
        pugi::xml_document xml;
        loadValid(write(type, number, "CREATE"), xml);
        EXPECT_EQ(all(xml, kLines + "/lineNumber"), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(all(xml, kLines + "/advanceData/advanceIndicator"),
                  (std::vector<std::string>{"true", "true"}));
        EXPECT_EQ(all(xml, kLines + "/lineDescription"),
                  (std::vector<std::string>{"Előleg", "Előleg"}));
        EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatRate/vatPercentage"),
                  (std::vector<std::string>{"0.05", "0.27"}));
        EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"),
                  (std::vector<std::string>{"5474", "5474"}));
        EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatData/lineVatAmount"),
                  (std::vector<std::string>{"274", "1478"}));
        EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmountHUF"), "1752");
    }
}

TEST_F(NavXml, FinalInvoiceDeductsEachSettledAdvanceUntilTheAdvanceIsUsedUp) {
    for (const char* number : {"E1", "E2"})
        insertDoc({"EBE",
                   number,
                   {{"ELOLEGBESZ", db::Value(5000.0)},
                    {"BRUTTO", db::Value(6350.0)},
                    {"SZAMLASZAM", db::Value(std::string("SZ-") + number)}}});
    insertDoc({"EBN",
               "F1",
               {{"ELOLEG", db::Value(7000.0)},
                {"ELOLEGEK", db::Value("E1,E2,")},
                {"MOZGASKOD", db::Value("EBE")},
                {"NETTOERT", db::Value(10000.0)},
                {"BRUTTOERT", db::Value(12700.0)}},
               {{{"MENNYISEG", db::Value(10.0)}}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "F1", "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/lineNumber"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(all(xml, kLines + "[advanceData]/lineDescription"),
              (std::vector<std::string>{"Előleg (SZ-E1 számla )", "Előleg (SZ-E2 számla )"}));
    // In the order named, each up to its gross: 6 350 of E1, the 650 left of E2.
    EXPECT_EQ(all(xml, kLines + "[advanceData]/lineAmountsNormal/lineGrossAmountData/"
                                "lineGrossAmountNormal"),
              (std::vector<std::string>{"-6350", "-650"}));
    EXPECT_EQ(all(xml, kLines + "[advanceData]/lineAmountsNormal/lineNetAmountData/lineNetAmount"),
              (std::vector<std::string>{"-5000", "-512"}));
    // 10 000 net of goods less 5 512 net of advances.
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount"), "4488");
}

// A currency final invoice deducts an advance paid whole with the advance's own net and VAT,
// and one paid in part split in the currency's cents; the forints of each at the rate the
// advance was paid at, which the line states with the advance's number and day.
TEST_F(NavXml, CurrencyFinalInvoiceDeductsTheAdvancesOwnFigures) {
    exec("UPDATE CEG SET KEREKERTDEV = 2");
    core::Td::ReopenQuery(td.q_ceg);
    const auto advance = [&](const char* number, double rate, double net, double gross,
                             const char* paid) {
        insertDoc({"EBE",
                   number,
                   {{"DEVIZANEM", db::Value("EUR")},
                    {"ARFOLYAM", db::Value(rate)},
                    {"NETTOERT", db::Value(net)},
                    {"BRUTTOERT", db::Value(gross)},
                    {"BRUTTO", db::Value(gross)},
                    {"ELOLEGBESZ", db::Value(gross)},
                    {"TELJKELT", db::Value(paid)},
                    {"SZAMLASZAM", db::Value(std::string("SZ-") + number)}}});
    };
    advance("E1", 380, 100.35, 127.44, "2024.03.01");
    advance("E2", 382.5, 50, 63.5, "2024.03.05");
    insertDoc({"EBD",
               "D1",
               {{"DEVIZANEM", db::Value("EUR")},
                {"ARFOLYAM", db::Value(390.0)},
                {"ELOLEG", db::Value(177.44)},
                {"ELOLEGEK", db::Value("E1,E2,")},
                {"MOZGASKOD", db::Value("EBE")},
                {"NETTOERT", db::Value(1000.0)},
                {"BRUTTOERT", db::Value(1270.0)}},
               {{{"MENNYISEG", db::Value(1.0)},
                 {"INPUTAR", db::Value(1000.0)},
                 {"NETTOAR", db::Value(390000.0)}}}});
    pugi::xml_document xml;
    loadValid(write("EBD", "D1", "CREATE"), xml);
    const std::string deduction = kLines + "[advanceData]";
    const auto amounts = [&](const std::string& path) {
        return all(xml, deduction + "/lineAmountsNormal/" + path);
    };
    EXPECT_EQ(amounts("lineNetAmountData/lineNetAmount"),
              (std::vector<std::string>{"-100.35", "-39.37"}));
    EXPECT_EQ(amounts("lineVatData/lineVatAmount"), (std::vector<std::string>{"-27.09", "-10.63"}));
    // The forints at the advance's rate, in the document's whole forints.
    EXPECT_EQ(amounts("lineNetAmountData/lineNetAmountHUF"),
              (std::vector<std::string>{"-38133", "-15059"}));
    EXPECT_EQ(amounts("lineVatData/lineVatAmountHUF"),
              (std::vector<std::string>{"-10294", "-4066"}));
    EXPECT_EQ(all(xml, deduction + "/advanceData/advancePaymentData/advanceOriginalInvoice"),
              (std::vector<std::string>{"SZ-E1", "SZ-E2"}));
    EXPECT_EQ(all(xml, deduction + "/advanceData/advancePaymentData/advancePaymentDate"),
              (std::vector<std::string>{"2024-03-01", "2024-03-05"}));
    EXPECT_EQ(all(xml, deduction + "/advanceData/advancePaymentData/advanceExchangeRate"),
              (std::vector<std::string>{"380", "382.5"}));
    // 1 000 of goods less 139.72 of advances; in forints 390 000 less the advances' own.
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount"), "860.28");
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmount"), "232.28");
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmountHUF"), "336808");
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmountHUF"), "90940");
}

TEST_F(NavXml, AggregateInvoiceListsItsDeliveryNotesAndTheirDates) {
    insertDoc(
        {"EBS", "SZL1", {{"SZAMLASZAM", db::Value("G1")}, {"TELJKELT", db::Value("2024.03.02")}}});
    insertDoc(
        {"EBS", "SZL2", {{"SZAMLASZAM", db::Value("G1")}, {"TELJKELT", db::Value("2024.03.05")}}});
    insertDoc({"EBN",
               "G1",
               {{"GYUJTOSZAMLA", db::Value("I")},
                {"NETTOERT", db::Value(4000.0)},
                {"BRUTTOERT", db::Value(5080.0)}},
               {{{"EREDET_BIZ", db::Value("SZL1")}}, {{"EREDET_BIZ", db::Value("SZL2")}}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "G1", "CREATE"), xml);
    EXPECT_EQ(at(xml, kDetail + "/invoiceCategory"), "AGGREGATE");
    EXPECT_EQ(at(xml, kDetail + "/invoiceDeliveryPeriodStart"), "2024-03-02");
    EXPECT_EQ(at(xml, kDetail + "/invoiceDeliveryPeriodEnd"), "2024-03-05");
    EXPECT_EQ(all(xml, kDetail + "/conventionalInvoiceInfo/deliveryNotes/deliveryNote"),
              (std::vector<std::string>{"SZL1", "SZL2"}));
    EXPECT_EQ(all(xml, kLines + "/aggregateInvoiceLineData/lineDeliveryDate"),
              (std::vector<std::string>{"2024-03-02", "2024-03-05"}));
    EXPECT_EQ(all(xml, kLines + "/additionalLineData/dataValue"),
              (std::vector<std::string>{"SZL1", "SZL2"}));
}

TEST_F(NavXml, ModificationsReferTheirInvoiceAndNumberTheirLinesOnFromIt) {
    TestDoc invoice{"EBN", "M1", {}, {Columns{}, Columns{}}};
    insertDoc(invoice);
    TestDoc correction{"EBN",
                       "M2",
                       {{"HELYESBITO", db::Value("H")},
                        {"ALAPBIZSZ", db::Value("M1")},
                        {"BIZTIME", db::Value("11:00:00")}}};
    insertDoc(correction);
    pugi::xml_document xml;
    loadValid(write("EBN", "M2", "MODIFY"), xml);
    EXPECT_EQ(at(xml, kReference + "/originalInvoiceNumber"), "M1");
    EXPECT_EQ(at(xml, kReference + "/modifyWithoutMaster"), "false");
    EXPECT_EQ(at(xml, kReference + "/modificationIndex"), "1");
    EXPECT_EQ(at(xml, kLines + "/lineModificationReference/lineNumberReference"), "3");
    EXPECT_EQ(at(xml, kLines + "/lineModificationReference/lineOperation"), "CREATE");

    // A return after the correction is the second modification of the same invoice.
    insertDoc({"VBN", "R1", {{"ALAPBIZSZ", db::Value("M1")}, {"BIZTIME", db::Value("12:00:00")}}});
    pugi::xml_document ret;
    loadValid(write("VBN", "R1", "MODIFY"), ret);
    EXPECT_EQ(at(ret, kReference + "/originalInvoiceNumber"), "M1");
    EXPECT_EQ(at(ret, kReference + "/modificationIndex"), "2");
    EXPECT_EQ(at(ret, kLines + "/lineModificationReference/lineNumberReference"), "4");
    EXPECT_EQ(at(ret, kLines + "/quantity"), "-2");
    EXPECT_EQ(at(ret, kSummary + "/invoiceNetAmount"), "-2000");
}

// The chain counts every earlier document of the same invoice, a cancelled correction's
// storno included, with all their lines.
TEST_F(NavXml, TheChainCountsEarlierModificationsAndTheirStornos) {
    insertDoc({"EBN", "I1", {{"BIZTIME", db::Value("09:00:00")}}, {Columns{}, Columns{}}});
    const TestDoc correction{
        "EBN", "C1", {{"HELYESBITO", db::Value("H")}, {"ALAPBIZSZ", db::Value("I1")}}};
    insertDoc(correction);
    insertDoc(stornoOf(correction, "S1"));
    insertDoc({"VBN", "R1", {{"ALAPBIZSZ", db::Value("I1")}, {"BIZTIME", db::Value("12:00:00")}}});

    const taxreporting::InvoiceChain chain = taxreporting::CollectInvoiceChain(td, "VBN", "R1");
    EXPECT_EQ(chain.BaseNumber, "I1");
    EXPECT_EQ(chain.DocList, "EBN;I1*EBN;C1*EBN;S1*");
    EXPECT_EQ(chain.Heads, 3);
    EXPECT_EQ(chain.Lines, 4);

    pugi::xml_document xml;
    loadValid(write("VBN", "R1", "MODIFY"), xml);
    EXPECT_EQ(at(xml, kReference + "/modificationIndex"), "3");
    EXPECT_EQ(at(xml, kLines + "/lineModificationReference/lineNumberReference"), "5");
}

// The modifications count in the order they were written, not by the date and time they
// carry: a correction typed with an earlier time than the return written before it still
// comes after the return, and the return's file, written again later, keeps its own index.
TEST_F(NavXml, ModificationsAreCountedInTheOrderTheyWereWritten) {
    insertDoc({"EBN", "I2", {{"BIZTIME", db::Value("09:00:00")}}});
    insertDoc({"VBN", "R2", {{"ALAPBIZSZ", db::Value("I2")}, {"BIZTIME", db::Value("12:00:00")}}});
    insertDoc({"EBN",
               "C2",
               {{"HELYESBITO", db::Value("H")},
                {"ALAPBIZSZ", db::Value("I2")},
                {"BIZTIME", db::Value("10:00:00")}}});
    struct Case {
        const char* type;
        const char* number;
        const char* index;
        const char* docs;
    };
    for (const Case& c :
         {Case{"VBN", "R2", "1", "EBN;I2*"}, Case{"EBN", "C2", "2", "EBN;I2*VBN;R2*"}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(taxreporting::CollectInvoiceChain(td, c.type, c.number).DocList, c.docs);
        pugi::xml_document xml;
        loadValid(write(c.type, c.number, "MODIFY"), xml);
        EXPECT_EQ(at(xml, kReference + "/modificationIndex"), c.index);
    }
}

// A file that cannot be written gives the number of its modification back: the series has no
// gap for it.
TEST_F(NavXml, AModificationsNumberComesBackWhenItsFileFails) {
    insertDoc({"VBN", "R8", {{"ALAPBIZSZ", db::Value("NINCS")}}});
    const auto counter = [this] {
        const auto v = column("SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'NA'");
        return v.empty() ? std::string("0") : v.front();
    };
    const std::string before = counter();
    // A folder where the file should go, in the exchange folder and in the work folder.
    const std::string name = taxreporting::OnlineInvoiceFileName("MODIFY", "R8");
    const std::filesystem::path blocked = exchange / name;
    const std::filesystem::path blockedWork = std::filesystem::path(td.WorkPath) / name;
    std::filesystem::create_directories(blocked);
    std::filesystem::create_directories(blockedWork);
    try {
        taxreporting::WriteOnlineInvoiceXml(td, "VBN", "R8", 1, false);
    } catch (const SilentAbort&) {
    }
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(pendingRows("VBN", "R8"), 1);
    std::filesystem::remove_all(blocked);
    std::filesystem::remove_all(blockedWork);

    pugi::xml_document xml;
    loadValid(write("VBN", "R8", "MODIFY"), xml);
    // The next file takes the very number the failed one gave back.
    EXPECT_EQ(at(xml, kReference + "/originalInvoiceNumber").rfind("NA-", 0), 0u);
    EXPECT_EQ(std::stoi(counter()), std::stoi(before) + 1);
}

TEST_F(NavXml, AModificationWithoutItsBaseGetsANumberOfItsOwn) {
    insertDoc({"VBN", "R9", {{"ALAPBIZSZ", db::Value("NINCS")}}});
    pugi::xml_document xml;
    loadValid(write("VBN", "R9", "MODIFY"), xml);
    EXPECT_EQ(at(xml, kReference + "/originalInvoiceNumber").rfind("NA-", 0), 0u);
    EXPECT_EQ(at(xml, kReference + "/modifyWithoutMaster"), "true");
    EXPECT_EQ(at(xml, kReference + "/modificationIndex"), "1");
    pugi::xml_document again;
    loadValid(write("VBN", "R9", "MODIFY"), again);
    EXPECT_NE(at(again, kReference + "/originalInvoiceNumber"),
              at(xml, kReference + "/originalInvoiceNumber"));
}

TEST_F(NavXml, CustomersOfEveryKindAndTheirAddresses) {
    struct Case {
        const char* name;
        Columns head;
        const char* status;
        const char* taxPath;  // below customerVatData; empty: none
        const char* taxValue;
        const char* country;
        const char* postal;
    };
    exec("UPDATE UGYFEL SET TAGALLAM = 'DE' WHERE KOD = 'V000002'");
    exec("INSERT INTO UGYFEL (KOD, NEV, TAGALLAM) VALUES ('X1', 'Export', 'US')");
    const Case cases[] = {
        {"private",
         {{"UGYFELADOALANY", db::Value("P")}, {"UGYFELADO", db::Value("")}},
         "PRIVATE_PERSON",
         "",
         "",
         "",
         ""},
        {"EU",
         {{"UGYFELKOD", db::Value("V000002")},
          {"UGYFELADOALANY", db::Value("E")},
          {"UGYFELADO", db::Value("DE123456789")}},
         "OTHER",
         "/communityVatNumber",
         "DE123456789",
         "DE",
         "1111"},
        {"third country",
         {{"UGYFELKOD", db::Value("X1")},
          {"UGYFELADOALANY", db::Value("K")},
          {"UGYFELADO", db::Value("US-99")},
          {"UGYFELKOZTER", db::Value("")}},
         "OTHER",
         "/thirdStateTaxId",
         "US-99",
         "US",
         "1111"},
        {"short postal code, no street",
         {{"UGYFELIRSZ", db::Value("12")},
          {"UGYFELKOZJEL", db::Value("")},
          {"UGYFELUTCA", db::Value("")}},
         "DOMESTIC",
         "/customerTaxNumber/base:taxpayerId",
         "23456787",
         "HU",
         "0000"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = "C" + std::to_string(++n);
        insertDoc({"EBN", number, c.head});
        pugi::xml_document xml;
        loadValid(write("EBN", number, "CREATE"), xml);
        EXPECT_EQ(at(xml, kCustomer + "/customerVatStatus"), c.status);
        if (std::string(c.status) == "PRIVATE_PERSON") {
            EXPECT_FALSE(xml.select_node((kCustomer + "/customerName").c_str()));
            continue;
        }
        EXPECT_EQ(at(xml, kCustomer + "/customerVatData" + c.taxPath), c.taxValue);
        EXPECT_EQ(at(xml, kCustomer + "/customerAddress/*/base:countryCode"), c.country);
        EXPECT_EQ(at(xml, kCustomer + "/customerAddress/*/base:postalCode"), c.postal);
    }
    pugi::xml_document simple;
    loadValid(exchange / "CREATE_C4.XML", simple);
    EXPECT_EQ(
        at(simple, kCustomer + "/customerAddress/base:simpleAddress/base:additionalAddressDetail"),
        ".");
}

// An invoice of a delivery fee alone states it as its line and its true totals.
TEST_F(NavXml, AnInvoiceOfEndValueItemsAloneReportsThemAsLines) {
    insertDoc({"EBN",
               "F1",
               {{"NETTOERT", db::Value(5000.0)},
                {"NETTOFT", db::Value(5000.0)},
                {"BRUTTOERT", db::Value(6350.0)},
                {"BRUTTOFT", db::Value(6350.0)},
                {"BRUTTO", db::Value(6350.0)}},
               {},
               {{{"KOD", db::Value("SZK")},
                 {"ERTEK", db::Value(5000.0)},
                 {"FTERTEK", db::Value(5000.0)},
                 {"AFAKULCS", db::Value("27")},
                 {"AFASZORZO", db::Value(0.27)}}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "F1", "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/lineNumber"), std::vector<std::string>{"1"});
    EXPECT_EQ(at(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"), "5000");
    EXPECT_EQ(at(xml, kLines + "/lineAmountsNormal/lineVatData/lineVatAmount"), "1350");
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount"), "5000");
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmount"), "1350");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmountHUF"), "6350");
}

// A euro invoice stored by the entry store with freight and a later discount typed in its
// end-value form: the file states the items as lines in euros (by code, after the goods), and
// its totals are the amounts the store wrote (the file's figures are held against the stored
// header). By hand: 3 x 10 EUR at 27 % with 5 EUR of freight and 1 EUR off, 34 EUR net and
// 43.18 EUR gross, 17 272 Ft at 400.
TEST_F(NavXml, AStoredCurrencyInvoiceStatesItsEndItemsInItsTotals) {
    test::StoredDocuments docs(td);
    const test::EntryHeader header =
        test::EuroInvoiceWithItems(td, {{"SZK", "+", "5"}, {"ENG", "-", "1"}});
    const std::string number =
        docs.store(header, {{.article = "A001", .quantity = 3, .price = 10}});
    pugi::xml_document xml;
    loadValid(write("EBD", number, "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"),
              (std::vector<std::string>{"30", "-1", "5"}));
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount"), "34");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmount"), "43.18");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmountHUF"),
              "17272");
}

// An end-value item of a euro invoice typed to the tenth of a cent is stated as the store and
// the tax lists count it: its net rounded to the cent and the VAT of that net. By hand: 10.015
// EUR of freight -> 10.02 with 2.71 of VAT (not the 2.70 of the unrounded value), beside 3 x 10
// EUR with 8.10; 40.02 net and 50.83 gross (the totals are held against the stored header). At
// 100 Ft the item's own forints, 1 002 with 271 of VAT, are its euros at the rate.
TEST_F(NavXml, ACurrencyEndItemsVatIsTheVatOfItsRoundedNet) {
    test::StoredDocuments docs(td);
    test::EntryHeader header = test::EuroInvoiceWithItems(td, {{"SZK", "+", "10.015"}});
    header.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "100"}};
    const std::string number =
        docs.store(header, {{.article = "A001", .quantity = 3, .price = 10}});
    pugi::xml_document xml;
    loadValid(write("EBD", number, "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"),
              (std::vector<std::string>{"30", "10.02"}));
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatData/lineVatAmount"),
              (std::vector<std::string>{"8.1", "2.71"}));
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount"), "40.02");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmount"), "50.83");
}

// A euro invoice is stated at the decimals it was stored with, though the company's rounding of
// currency amounts changed before its file was written again: 1.5 x 6.05 EUR = 9.075 -> 9.08
// with 2.45 of VAT at 27 %, not whole euros (the totals are held against the stored header).
TEST_F(NavXml, ACurrencyInvoiceIsStatedAtTheDecimalsItWasStoredWith) {
    test::StoredDocuments docs(td);
    test::EntryHeader header = test::EuroInvoiceWithItems(td, {});
    header.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "100"}};
    const std::string number =
        docs.store(header, {{.article = "S001", .quantity = 1.5, .price = 6.05}});
    exec("UPDATE CEG SET KEREKERTDEV = 0");
    core::Td::ReopenQuery(td.q_ceg);
    pugi::xml_document xml;
    loadValid(write("EBD", number, "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"),
              (std::vector<std::string>{"9.08"}));
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmount"), "2.45");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmount"), "11.53");
}

// A euro invoice stored by the entry store whose lines fall on the half cent: 1.5 x 6.05 EUR =
// 9.075 and 2.976 x 61.89 EUR = 184.18464 (no half), 0.25 x 8.25 EUR = 2.0625 at 5 %. Each line
// is stated as the store rounds it, half away from zero (9.08, not the binary 9.0749... a
// database rounding gives 9.07), so the file's lines add up to what the header asks: 9.08 +
// 2.45 VAT, 184.18 + 33.15 VAT at 18 %, 2.06 + 0.10 VAT, 195.32 net and 231.02 gross (the
// totals are held against the stored header as every file here is).
TEST_F(NavXml, AStoredCurrencyInvoicesHalfCentLinesAddUpToItsHeader) {
    test::StoredDocuments docs(td);
    // At 100 Ft a half cent is half a forint: the line's own forints stay within the forint
    // of its euros at the rate that the figure check holds them to.
    test::EntryHeader header = test::EuroInvoiceWithItems(td, {});
    header.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "100"}};
    const std::string number = docs.store(
        header,
        {{.article = "S001", .quantity = 1.5, .price = 6.05},
         {.article = "A002", .quantity = 2.976, .price = 61.89, .vatPercent = 18},
         {.article = "K001", .quantity = 0.25, .price = 8.25, .vatPercent = 5}});
    pugi::xml_document xml;
    loadValid(write("EBD", number, "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"),
              (std::vector<std::string>{"9.08", "184.18", "2.06"}));
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatData/lineVatAmount"),
              (std::vector<std::string>{"2.45", "33.15", "0.1"}));
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount"), "195.32");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmount"), "231.02");
}

// A euro invoice at a rate of four decimals with 10 % off the whole document: each line's euro
// price is its list price less that discount, as the store, the printed invoice and the tax
// lists take it. By hand: 3 x 10 EUR less 10 % = 27 EUR with 7.29 EUR of VAT, 34.29 EUR gross
// (the totals are held against the stored header as every file here is); in forints 3 x 3 530
// = 10 590 with 2 859 of VAT, within the forint of the euros at the rate the figure check asks.
TEST_F(NavXml, AStoredCurrencyInvoiceStatesItsLinesLessTheWholeDocumentsDiscount) {
    test::StoredDocuments docs(td);
    test::EntryHeader header = test::EuroInvoiceWithItems(td, {});
    header.columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.2222"}, {"ENGEDSZAZ2", "10"}};
    const std::string number =
        docs.store(header, {{.article = "A001", .quantity = 3, .price = 10}});
    pugi::xml_document xml;
    loadValid(write("EBD", number, "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/unitPrice"), (std::vector<std::string>{"9"}));
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmount"),
              (std::vector<std::string>{"27"}));
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmount"), "27");
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmount"), "7.29");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmount"), "34.29");
    EXPECT_EQ(at(xml, kSummary + "/invoiceNetAmountHUF"), "10590");
}

// An advance of three lines at two rates (13 000 net at 27 % and 2 000 at 5 %, 18 610 gross)
// stored by the entry store and paid by bank, then 4 441 of it paid back by the refund routine,
// which copies the advance's lines whole and puts the amount in its header. The file states the
// refund, not the advance: per rate what the amounts routine states (the tax lists' source), in
// all -4 441, and each line its share of it, the two 27 % lines in the ratio of their values.
TEST_F(NavXml, AnAdvanceRefundStatesTheAmountPaidBackNotTheWholeAdvance) {
    test::StoredDocuments docs(td);
    const std::string advance =
        docs.store({.type = "EBE",
                    .customer = "V000001",
                    .columns = {{"ELOLEG", "18610"}},
                    .inEntry = [](test::EntryStore& entry) { entry.pickCustomer("V000001"); }},
                   {{.article = "A001", .quantity = 1, .price = 10000},
                    {.article = "A002", .quantity = 3, .price = 1000},
                    {.article = "K001", .quantity = 1, .price = 2000, .vatPercent = 5}});
    finance::TP P{td};
    test::StoreBankItem(P, "EBE", advance, 18610, core::TodayText());
    documents::AdvanceRefund refund{.AdvanceDocTypeCode = "EBE",
                                    .AdvanceDocNumber = advance,
                                    .AdvanceGross = 18610,
                                    .AdvanceVatFlag = "I",
                                    .AmountText = "4441",
                                    .DueDate = core::TodayText(),
                                    .PayMode = "2"};
    std::string typeName;
    refund.RefundDocTypeCode = documents::RefundTypeOf(td, "EBE", typeName);
    ASSERT_EQ(refund.RefundDocTypeCode, "VBE");
    double amount = 0;
    ASSERT_TRUE(documents::CheckRefund(td, refund, amount));
    const std::string number =
        documents::StoreRefund(td, refund, amount, documents::RefundVatRate(td, "I"));
    ASSERT_NE(number, core::NoDocNumber);

    pugi::xml_document xml;
    loadValid(write("VBE", number, "MODIFY"), xml);
    EXPECT_EQ(at(xml, kInvoice + "/invoiceSummary/summaryGrossData/invoiceGrossAmountHUF"),
              "-4441");
    const core::DocumentAmounts amounts = core::ReadDocumentAmounts(td, "VBE", number, 1);
    ASSERT_EQ(amounts.rates.size(), 2u);
    std::vector<std::string> nets, vats;
    for (const std::string code : {"27", "5"})
        for (const core::RateAmounts& r : amounts.rates)
            if (r.code == code) {
                nets.push_back(taxreporting::navAmount(-std::abs(r.net)));
                vats.push_back(taxreporting::navAmount(-std::abs(r.vat)));
            }
    EXPECT_EQ(all(xml, kSummary + "/summaryByVatRate/vatRateNetData/vatRateNetAmountHUF"), nets);
    EXPECT_EQ(all(xml, kSummary + "/summaryByVatRate/vatRateVatData/vatRateVatAmountHUF"), vats);
    // The lines keep the advance's quantities; their values are their share of the refund.
    EXPECT_EQ(all(xml, kLines + "/quantity"), (std::vector<std::string>{"-1", "-3", "-1"}));
    const std::vector<std::string> lineNets =
        all(xml, kLines + "/lineAmountsNormal/lineNetAmountData/lineNetAmountHUF");
    ASSERT_EQ(lineNets.size(), 3u);
    EXPECT_NEAR(std::stod(lineNets[0]) / std::stod(lineNets[1]), 10000.0 / 3000, 0.01);
    EXPECT_EQ(lineNets[2], nets[1]);
}

// A credit note and then a return of an invoice of three lines at two VAT rates, each stored by
// the program's own routines: both are modifications of that invoice, named by its own number
// and reported with it (not without master), their lines numbered on after the invoice's three
// and the credit note's. Each stored header takes a place of its own in the order of writing,
// after the invoice's, whatever header it was copied from.
TEST_F(NavXml, ACreditNoteAndAReturnOfAStoredInvoiceReferToItByItsOwnNumber) {
    test::StoredDocuments docs(td);
    const std::string invoice =
        docs.store({.type = "EBN",
                    .customer = "V000001",
                    .inEntry = [](test::EntryStore& entry) { entry.pickCustomer("V000001"); }},
                   {{.article = "A001", .quantity = 3, .price = 4000.5},
                    {.article = "K001", .quantity = 2, .price = 500, .vatPercent = 5},
                    {.article = "A002", .quantity = 1, .price = 250}});
    const std::string day = core::TodayText();
    const std::string credit = docs.correct("EBN", invoice, 10, "1", day);
    const std::string ret = docs.returnAll("EBN", invoice, day);
    ASSERT_FALSE(credit.empty());
    ASSERT_FALSE(ret.empty());
    const std::string shown =
        column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + invoice +
               "'")
            .front();
    const auto order = [this](const std::string& type, const std::string& number) {
        return std::stoll(column("SELECT MIN(IRASREND) FROM FORGFEJ WHERE TIPUS = '" + type +
                                 "' AND BIZONYLAT = '" + number + "'")
                              .front());
    };
    EXPECT_LT(order("EBN", invoice), order("EBN", credit));
    EXPECT_LT(order("EBN", credit), order("VBN", ret));
    const int creditLines = std::stoi(
        column("SELECT COUNT(*) FROM FORGSOR WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + credit + "'")
            .front());
    const struct {
        const char* type;
        std::string number, index, firstReference;
    } cases[] = {{"EBN", credit, "1", "4"}, {"VBN", ret, "2", std::to_string(3 + creditLines + 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        pugi::xml_document xml;
        loadValid(write(c.type, c.number, "MODIFY"), xml);
        EXPECT_EQ(at(xml, kReference + "/originalInvoiceNumber"), shown);
        EXPECT_EQ(at(xml, kReference + "/modifyWithoutMaster"), "false");
        EXPECT_EQ(at(xml, kReference + "/modificationIndex"), c.index);
        EXPECT_EQ(at(xml, kLines + "/lineModificationReference/lineNumberReference"),
                  c.firstReference);
    }
}

// A return of the invoice left in entry at another desk, opened before the credit note was
// stored, is no modification of the invoice yet: the credit note is its first.
TEST_F(NavXml, AModificationStillInEntryCountsInNoChain) {
    test::StoredDocuments docs(td);
    const std::string invoice =
        docs.store({.type = "EBN",
                    .customer = "V000001",
                    .inEntry = [](test::EntryStore& entry) { entry.pickCustomer("V000001"); }},
                   {{.article = "A001", .quantity = 3, .price = 4000.5},
                    {.article = "K001", .quantity = 2, .price = 500, .vatPercent = 5}});
    const std::string day = core::TodayText();
    test::EntryStore draft(td);
    test::OpenDraft(draft, "VBN", "V000001", day, {{"A001", 1, 4000.5}}, {{"ALAPBIZSZ", invoice}});
    const std::string credit = docs.correct("EBN", invoice, 10, "1", day);
    ASSERT_FALSE(credit.empty());
    EXPECT_EQ(taxreporting::CollectInvoiceChain(td, "EBN", credit).DocList, "EBN;" + invoice + "*");
    pugi::xml_document xml;
    loadValid(write("EBN", credit, "MODIFY"), xml);
    EXPECT_EQ(at(xml, kReference + "/modificationIndex"), "1");
    EXPECT_EQ(at(xml, kLines + "/lineModificationReference/lineNumberReference"), "3");
    draft.leave();
}

TEST_F(NavXml, VatRatesOfReverseChargeExemptionAndEndValueItems) {
    insertDoc({"EBN",
               "V1",
               {{"NETTOERT", db::Value(4500.0)}, {"BRUTTOERT", db::Value(5175.0)}},
               {{{"AFAKULCS", db::Value("FA")}, {"AFASZORZO", db::Value(0.0)}}, Columns{}},
               {{{"KOD", db::Value("SZK")},
                 {"ERTEK", db::Value(500.0)},
                 {"FTERTEK", db::Value(500.0)},
                 {"AFAKULCS", db::Value("27")},
                 {"AFASZORZO", db::Value(0.27)}}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "V1", "CREATE"), xml);
    EXPECT_EQ(at(xml, kLines + "[1]/lineAmountsNormal/lineVatRate/vatDomesticReverseCharge"),
              "true");
    EXPECT_EQ(at(xml, kLines + "[3]/productCodes/productCode/productCodeOwnValue"), "SZK");
    EXPECT_EQ(at(xml, kLines + "[3]/lineDescription"), "Szállítási költség");
    EXPECT_EQ(at(xml, kLines + "[3]/lineAmountsNormal/lineVatData/lineVatAmount"), "135");
    EXPECT_EQ(all(xml, kSummary + "/summaryByVatRate/vatRateNetData/vatRateNetAmount"),
              (std::vector<std::string>{"2000", "2500"}));

    exec("UPDATE UGYFEL SET TAGALLAM = 'AT' WHERE KOD = 'V000002'");
    insertDoc({"EUK",
               "U1",
               {{"UGYFELKOD", db::Value("V000002")},
                {"UGYFELADOALANY", db::Value("E")},
                {"UGYFELADO", db::Value("ATU12345678")},
                {"BRUTTOERT", db::Value(2000.0)}},
               {{{"AFAKULCS", db::Value("0")}, {"AFASZORZO", db::Value(0.0)}}}});
    pugi::xml_document eu;
    loadValid(write("EUK", "U1", "CREATE"), eu);
    EXPECT_EQ(at(eu, kLines + "/lineAmountsNormal/lineVatRate/vatExemption/case"), "KBAET");
    // A supply within the Union states the seller's community number beside the buyer's; a
    // domestic invoice does not.
    EXPECT_EQ(at(eu, kCustomer + "/customerVatData/communityVatNumber"), "ATU12345678");
    EXPECT_EQ(at(eu, kInvoice + "/invoiceHead/supplierInfo/communityVatNumber"), "HU12345676");
    EXPECT_EQ(at(xml, kInvoice + "/invoiceHead/supplierInfo/communityVatNumber"), "");
}

// Invoices stored by the entry store, one file each: a sale within the Union (EUK) and an export
// (EEK) are exempt by their type whatever code their 0 % lines carry, the "NA" insurance typed
// in the end-value form beside the zero-rate ("00") goods included, and their summary states that
// exemption once; a domestic reverse-charge line is reverse charge and a domestic "NA" line out
// of scope. The lines and the summary state the same category.
TEST_F(NavXml, EachLinesVatCategoryFollowsTheInvoiceTypeBeforeItsCode) {
    exec("UPDATE UGYFEL SET TAGALLAM = 'AT' WHERE KOD = 'V000002'");
    test::StoredDocuments docs(td);
    const std::vector<std::pair<std::string, std::string>> euro{{"DEVIZANEM", "EUR"},
                                                                {"ARFOLYAM", "400"}};
    // The customer picked in the header panel, as the entry form copies his data.
    const auto picked = [](test::EntryStore& entry) { entry.pickCustomer("V000002"); };
    const auto insured = [&td = td](test::EntryStore& entry) {
        entry.pickCustomer("V000002");
        test::StoreEndValueItem(td, entry, "BIZ", "+", "5");
    };
    struct Case {
        const char* what;
        test::EntryHeader header;
        test::EntryLine line;
        const char* path;  // under lineVatRate and vatRate
        const char* category;
        std::size_t lines;
    };
    const Case cases[] = {
        {"a sale within the Union",
         {.type = "EUK", .customer = "V000002", .columns = euro, .inEntry = insured},
         {.article = "A001", .quantity = 2, .price = 10, .vatPercent = 0, .vatCode = "00"},
         "vatExemption/case",
         "KBAET",
         2},
        {"an export",
         {.type = "EEK", .customer = "V000002", .columns = euro, .inEntry = insured},
         {.article = "A001", .quantity = 2, .price = 10, .vatPercent = 0, .vatCode = "00"},
         "vatExemption/case",
         "EAM",
         2},
        {"a domestic reverse charge",
         {.type = "EBN", .customer = "V000002", .inEntry = picked},
         {.article = "A001", .quantity = 2, .price = 1000, .vatPercent = 0, .vatCode = "FA"},
         "vatDomesticReverseCharge",
         "true",
         1},
        {"a domestic line out of scope",
         {.type = "EBN", .customer = "V000002", .inEntry = picked},
         {.article = "A001", .quantity = 2, .price = 1000, .vatPercent = 0, .vatCode = "NA"},
         "vatOutOfScope/case",
         "ATK",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string number = docs.store(c.header, {c.line});
        pugi::xml_document xml;
        loadValid(write(c.header.type, number, "CREATE"), xml);
        EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatRate/" + c.path),
                  std::vector<std::string>(c.lines, c.category));
        EXPECT_EQ(all(xml, kSummary + "/summaryByVatRate/vatRate/" + c.path),
                  std::vector<std::string>{c.category});
        EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatRate/vatPercentage"),
                  std::vector<std::string>{});
    }
}

// A subjectively exempt line ("AM") is the exemption "AAM", a line outside the scope of VAT
// ("NA") the schema's out-of-scope element, in the lines and in the summary alike.
TEST_F(NavXml, ExemptAndOutOfScopeLinesAreLabelledAsTheSchemaNamesThem) {
    insertDoc({"EBN",
               "AM1",
               {{"NETTOERT", db::Value(4000.0)},
                {"BRUTTOERT", db::Value(4000.0)},
                {"BRUTTO", db::Value(4000.0)}},
               {{{"AFAKULCS", db::Value("AM")}, {"AFASZORZO", db::Value(0.0)}},
                {{"AFAKULCS", db::Value("NA")}, {"AFASZORZO", db::Value(0.0)}}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "AM1", "CREATE"), xml);
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatRate/vatExemption/case"),
              std::vector<std::string>{"AAM"});
    EXPECT_EQ(all(xml, kLines + "/lineAmountsNormal/lineVatRate/vatOutOfScope/case"),
              std::vector<std::string>{"ATK"});
    EXPECT_EQ(all(xml, kSummary + "/summaryByVatRate/vatRate/vatExemption/case"),
              std::vector<std::string>{"AAM"});
    EXPECT_EQ(all(xml, kSummary + "/summaryByVatRate/vatRate/vatOutOfScope/case"),
              std::vector<std::string>{"ATK"});
}

TEST_F(NavXml, TextValuesAreEscapedAndUnknownUnitsAreOwnUnits) {
    exec("UPDATE ARU SET M_EGYSEG = 'ZSAK' WHERE KOD = 'A001'");
    insertDoc(
        {"EBN",
         "X/1",
         {{"UGYFELNEV", db::Value("Fekete & Fehér Kft. <ő>")}, {"UGYFELHSZ", db::Value("12/B")}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "X/1", "CREATE"), xml);
    EXPECT_EQ(at(xml, "/InvoiceData/invoiceNumber"), "X/1");
    EXPECT_EQ(at(xml, kCustomer + "/customerName"), "Fekete & Fehér Kft. <ő>");
    EXPECT_EQ(at(xml, kCustomer + "/customerAddress/base:detailedAddress/base:number"), "12/B");
    EXPECT_EQ(at(xml, kLines + "/unitOfMeasure"), "OWN");
    EXPECT_EQ(at(xml, kLines + "/unitOfMeasureOwn"), "ZSAK");
}

TEST_F(NavXml, AnnulmentWritesItsOwnFile) {
    insertDoc({"EBN", "N1"});
    pugi::xml_document xml;
    loadValid(write("EBN", "N1", "ANNUL", 1, true), xml);
    EXPECT_FALSE(xml.select_node((kReference).c_str()));
}

TEST_F(NavXml, AVatCodeWithZeroNetAndNegativeVatIsWrittenWithoutVat) {
    // Three lines of one code netting to nothing: the VAT of 1 and 1 rounds to none, that of -2
    // to -1.
    insertDoc({"EBN",
               "Z1",
               {{"NETTOERT", db::Value(0.0)}, {"BRUTTOERT", db::Value(0.0)}},
               {{{"MENNYISEG", db::Value(1.0)}, {"NETTOAR", db::Value(1.0)}},
                {{"MENNYISEG", db::Value(-1.0)}, {"NETTOAR", db::Value(2.0)}},
                {{"MENNYISEG", db::Value(1.0)}, {"NETTOAR", db::Value(1.0)}}}});
    pugi::xml_document xml;
    loadValid(write("EBN", "Z1", "CREATE"), xml);
    EXPECT_EQ(at(xml, kLines + "[2]/lineAmountsNormal/lineVatData/lineVatAmount"), "-1");
    EXPECT_EQ(at(xml, kSummary + "/summaryByVatRate/vatRateNetData/vatRateNetAmount"), "0");
    EXPECT_EQ(at(xml, kSummary + "/summaryByVatRate/vatRateVatData/vatRateVatAmount"), "0");
    EXPECT_EQ(at(xml, kSummary + "/summaryByVatRate/vatRateGrossData/vatRateGrossAmount"), "0");
    EXPECT_EQ(at(xml, kSummary + "/invoiceVatAmount"), "0");
}

// Where our files meet the authority's own samples of the same kind of invoice, they carry
// the same elements in the same places.
TEST_F(NavXml, FilesMeetTheAuthoritySamplesOfTheirKind) {
    insertDoc({"EBE",
               "A1",
               {{"NETTOERT", db::Value(10000.0)},
                {"BRUTTOERT", db::Value(12700.0)},
                {"BRUTTO", db::Value(12700.0)},
                {"ELOLEGBESZ", db::Value(12700.0)}}});
    insertDoc({"EBN",
               "F1",
               {{"ELOLEG", db::Value(12700.0)},
                {"ELOLEGEK", db::Value("A1,")},
                {"MOZGASKOD", db::Value("EBE")},
                {"NETTOERT", db::Value(10000.0)},
                {"BRUTTOERT", db::Value(12700.0)}},
               {{{"MENNYISEG", db::Value(10.0)}}}});
    insertDoc({"EBS", "SZL1", {{"SZAMLASZAM", db::Value("G1")}}});
    insertDoc(
        {"EBN", "G1", {{"GYUJTOSZAMLA", db::Value("I")}}, {{{"EREDET_BIZ", db::Value("SZL1")}}}});
    insertDoc({"EBN", "M1"});
    insertDoc({"EBN",
               "M2",
               {{"HELYESBITO", db::Value("H")},
                {"ALAPBIZSZ", db::Value("M1")},
                {"BIZTIME", db::Value("11:00:00")}}});
    struct Case {
        const char* sample;
        const char* type;
        const char* number;
        const char* kind;
        std::vector<std::string> paths;
    };
    const std::string advanceLine = kLines + "[advanceData/advanceIndicator = 'true']";
    const Case cases[] = {
        {"Belfoldi elolegszamla.xml",
         "EBE",
         "A1",
         "CREATE",
         {advanceLine + "/lineNumber",
          advanceLine + "/lineAmountsNormal/lineVatRate/vatPercentage"}},
        {"Belfoldi vegszamla.xml",
         "EBN",
         "F1",
         "CREATE",
         {advanceLine + "/lineAmountsNormal/lineNetAmountData/lineNetAmount",
          advanceLine + "/advanceData/advancePaymentData/advanceOriginalInvoice",
          advanceLine + "/advanceData/advancePaymentData/advancePaymentDate",
          advanceLine + "/advanceData/advancePaymentData/advanceExchangeRate",
          kLines + "[not(advanceData)]/lineNumber"}},
        {"Gyujtoszamla 1.xml",
         "EBN",
         "G1",
         "CREATE",
         {kDetail + "/invoiceCategory[. = 'AGGREGATE']",
          kLines + "/aggregateInvoiceLineData/lineDeliveryDate"}},
        {"Modositas es ervenytelenites 1.xml",
         "EBN",
         "M2",
         "MODIFY",
         {kReference + "/originalInvoiceNumber", kReference + "/modifyWithoutMaster",
          kReference + "/modificationIndex",
          kLines + "/lineModificationReference/lineNumberReference",
          kLines + "/lineModificationReference/lineOperation[. = 'CREATE']"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        pugi::xml_document sample, ours;
        ASSERT_TRUE(sample.load_file((test::taxSampleFolder() / c.sample).c_str()));
        loadValid(write(c.type, c.number, c.kind), ours);
        for (const std::string& path : c.paths) {
            SCOPED_TRACE(path);
            EXPECT_TRUE(sample.select_node(path.c_str()));
            EXPECT_TRUE(ours.select_node(path.c_str()));
        }
    }
    // One deduction line per settled advance, as the sample settles its one advance.
    pugi::xml_document sample, ours;
    ASSERT_TRUE(sample.load_file((test::taxSampleFolder() / "Belfoldi vegszamla.xml").c_str()));
    ASSERT_TRUE(ours.load_file((exchange / "CREATE_F1.XML").c_str()));
    EXPECT_EQ(sample.select_nodes(advanceLine.c_str()).size(), 1u);
    EXPECT_EQ(ours.select_nodes(advanceLine.c_str()).size(), 1u);
}

}  // namespace
