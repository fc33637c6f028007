// The VAT listing's work table: computed once for unchanged choices, the sign of each side and
// of stornos, one row per VAT code summing its lines' own net and VAT, advance documents under the
// code of their VAT date, the advance of a final invoice taken off once, only active versions,
// the VAT month back-filled, and the bound conditions.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "storedhistory.h"
#include "taxreporting/afalista.h"
#include "test_afalistafixture.h"

namespace zerib::test {
namespace {

using taxreporting::AfalistaChoices;
using taxreporting::AfalistaWorkTable;

struct Expected {
    std::string type, number, code;
    double net, vat, gross;
};

void expectRows(const std::vector<AfalistaTest::Row>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].type + " " + want[i].number + " " + want[i].code);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].number, want[i].number);
        EXPECT_EQ(got[i].code, want[i].code);
        EXPECT_DOUBLE_EQ(got[i].net, want[i].net);
        EXPECT_DOUBLE_EQ(got[i].vat, want[i].vat);
        EXPECT_DOUBLE_EQ(got[i].gross, want[i].gross);
    }
}

TEST(AfalistaChoiceCheck, TypesAndSitesMustBeChosen) {
    AfalistaChoices c;
    EXPECT_EQ(taxreporting::AfalistaChoiceError(c), "Nem választott ki bizonylatfajtát!");
    c.Types = {"XVS"};
    EXPECT_EQ(taxreporting::AfalistaChoiceError(c), std::nullopt);
    c.SiteListHasItems = true;
    EXPECT_EQ(taxreporting::AfalistaChoiceError(c), "Nem választott ki telephelyet!");
    c.Sites = {"1"};
    EXPECT_EQ(taxreporting::AfalistaChoiceError(c), std::nullopt);
}

TEST(AfalistaReturnPeriod, FirstDayOfTheStartAndLastDayOfTheEndMonth) {
    const auto period = taxreporting::AfalistaPeriodForReturn("2024.01", "2024.02");
    EXPECT_EQ(period.From, "2024.01.01");
    EXPECT_EQ(period.To, "2024.02.29");
    EXPECT_EQ(taxreporting::AppendPaymentMode("1,", "2"), "1,2,");
    EXPECT_EQ(taxreporting::AppendPaymentMode("1,2,", "2"), "1,2,");
}

// ---- the stored quarter (storedhistory)

class AfalistaHistoryTest : public StoredHistoryTest {
  protected:
    AfalistaChoices quarter(std::vector<std::string> types) const {
        AfalistaChoices c;
        c.From = history.year + ".01";
        c.To = history.year + ".03";
        c.Types = std::move(types);
        return c;
    }
    // "TIPUS BIZONYLAT AFAKULCS" -> net, VAT, gross of the work table's rows.
    std::map<std::string, std::vector<double>> listed(const AfalistaChoices& c) {
        AfalistaWorkTable work(td);
        work.Compute(c);
        db::Query q(td.db1, "q_afalistateszt");
        work.Open(q);
        std::map<std::string, std::vector<double>> rows;
        for (; !q.Eof(); q.Next())
            rows[text::trim(q.FieldByName("TIPUS").AsString()) + " " +
                 q.FieldByName("BIZONYLAT").AsString() + " " +
                 text::trim(q.FieldByName("AFAKULCS").AsString())] = {
                q.FieldByName("ALAP").AsFloat(), q.FieldByName("AFA").AsFloat(),
                q.FieldByName("BRUTTO").AsFloat()};
        return rows;
    }
};

// The quarter's forint VAT documents of both sides as their stores wrote them, one row per
// document and code, worked out by hand from the stored lines: a sale and a supplier invoice
// count positive, a customer return, a supplier return and a credit note negative; the
// cancelled invoice keeps its own sign and its storno takes it back; the invoice stored twice
// lists its second version only; the receipt whose freight was spread onto its lines later
// lists the supplier's invoice, 4 x 19 000, not the raised cost. (The euro invoice is left to
// the currency's own tests.)
TEST_F(AfalistaHistoryTest, TheQuartersDocumentsOneRowPerCodeSignedBySideAndStorno) {
    const auto& h = history;
    const std::map<std::string, std::vector<double>> expected = {
        {"BBK " + h.receipt + " 27", {35000, 9450, 44450}},
        {"BBK " + h.receipt2 + " 27", {20000, 5400, 25400}},
        {"BBK " + h.costReceipt + " 27", {76000, 20520, 96520}},
        {"EBN " + h.janAlfa + " 27", {34500, 9315, 43815}},
        {"EBN " + h.janBeta + " 27", {20000, 5400, 25400}},
        {"EBN " + h.janBeta + " 5", {6000, 300, 6300}},
        {"EBN " + h.janCash + " 27", {5000, 1350, 6350}},
        {"EBN " + h.febAlfa + " 27", {49400, 13338, 62738}},
        {"EBN " + h.febBeta + " 27", {7500, 2025, 9525}},
        {"EBN " + h.febBetaStorno + " 27", {-7500, -2025, -9525}},
        {"EBN " + h.febInvoiced + " 27", {6000, 1620, 7620}},
        {"EBN " + h.marKovacs + " 27", {2000, 540, 2540}},
        {"EBN " + h.marKovacs + " 5", {9000, 450, 9450}},
        {"EBN " + h.creditNote + " 27", {-5000, -1350, -6350}},
        {"SBK " + h.supplierReturn + " 27", {-4000, -1080, -5080}},
        {"VBN " + h.customerReturn + " 27", {-7800, -2106, -9906}},
    };
    EXPECT_EQ(listed(quarter({"EBN", "VBN", "BBK", "SBK"})), expected);
}

// The months and the payment modes choose among the same stored documents: the customer
// side's net per month adds up to the quarter's, the cash invoice is the only one paid in cash.
TEST_F(AfalistaHistoryTest, MonthsAndPaymentModesChooseAmongTheStoredDocuments) {
    const auto net = [](const std::map<std::string, std::vector<double>>& rows) {
        double sum = 0;
        for (const auto& [key, amounts] : rows) sum += amounts[0];
        return sum;
    };
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> types;
        const char* payModes;
        double net;
        std::size_t rows;
    };
    const Case cases[] = {
        {"01", "01", {"EBN", "VBN"}, "", 65500, 4},
        {"02", "02", {"EBN", "VBN"}, "", 55400, 4},
        {"03", "03", {"EBN", "VBN"}, "", -1800, 4},
        {"01", "03", {"EBN", "VBN"}, "", 119100, 12},
        {"01", "03", {"BBK", "SBK"}, "", 127000, 4},
        {"01", "03", {"EBN", "VBN", "BBK", "SBK"}, "1,", 5000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + " " + c.payModes);
        AfalistaChoices choices = quarter(c.types);
        choices.From = history.year + "." + c.from;
        choices.To = history.year + "." + c.to;
        choices.PaymentModes = c.payModes;
        const auto rows = listed(choices);
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_DOUBLE_EQ(net(rows), c.net);
    }
}

// The types offered are the VAT documents: invoices of both sides, never a series draft.
TEST_F(AfalistaTest, TheTypesOfferedLeaveTheSeriesDraftOut) {
    std::vector<std::string> codes;
    for (const taxreporting::AfalistaType& type : taxreporting::AfalistaTypes(td))
        codes.push_back(type.Code);
    for (const char* invoice : {"EBN", "EBK", "VBN", "BBK"})
        EXPECT_NE(std::find(codes.begin(), codes.end(), invoice), codes.end()) << invoice;
    EXPECT_EQ(std::find(codes.begin(), codes.end(), "EB0"), codes.end());
}

TEST_F(AfalistaTest, UnchangedChoicesComputeOnceAndAnyChangeRecomputes) {
    insert({"XVS",
            "V1",
            {{"27", 1000, 0.27}},
            1000,
            1270,
            "N",
            kMonth,
            "2031.05.10",
            1,
            "I",
            "I",
            0,
            "",
            "",
            "1",
            "2"});
    AfalistaWorkTable work(td);
    const AfalistaChoices base = choices({"XVS"});
    ASSERT_TRUE(work.Compute(base));
    EXPECT_EQ(td.SessionTempTables, std::vector<std::string>{work.Name()});
    EXPECT_FALSE(work.Compute(base));
    const std::function<void(AfalistaChoices&)> changes[] = {
        [](AfalistaChoices& c) { c.From = "2031.04"; },
        [](AfalistaChoices& c) { c.Types.push_back("XSZ"); },
        [](AfalistaChoices& c) {
            c.SiteListHasItems = true;
            c.Sites = {"1"};
        },
        [](AfalistaChoices& c) { c.PaymentModes = "2,"; },
    };
    for (const auto& change : changes) {
        AfalistaChoices changed = base;
        change(changed);
        EXPECT_TRUE(work.Compute(changed));
        EXPECT_FALSE(work.Compute(changed));
        EXPECT_TRUE(work.Compute(base));
    }
    work.Forget();
    EXPECT_TRUE(work.Compute(base));
    EXPECT_EQ(rows(work).size(), 1u);
    EXPECT_EQ(td.SessionTempTables.size(), 1u);
}

TEST_F(AfalistaTest, OneRowPerCodeSummingEachLinesOwnNetAndVat) {
    // Two codes: the header row takes the first by code, a bare row the other.
    insert({"XVS", "V1", {{"5", 200, 0.05}, {"27", 1000, 0.27}}, 1200, 1480});
    // One code at two multipliers: each line's VAT is rounded as it is stored, 2.5 to 3, so
    // 3 + 27.
    insert({"XVS", "V2", {{"27", 10, 0.25}, {"27", 100, 0.27}}, 110, 140});
    // No lines: the header amounts under "27", unsigned even on a return.
    insert({"XVV", "R1", {}, 500, 635});
    // Beyond what single precision holds to the forint; 33 333 333.03 of VAT is 33 333 333.
    insert({"XSZ", "S1", {{"27", 123456789, 0.27}}, 123456789, 156790122});
    AfalistaWorkTable work(td);
    work.Compute(choices({"XVS", "XVV", "XSZ"}));
    const std::vector<Row> got = rows(work);
    expectRows(got, {{"XSZ", "S1", "27", 123456789, 33333333, 156790122},
                     {"XVS", "V1", "27", 1000, 270, 1270},
                     {"XVS", "V1", "5", 200, 10, 210},
                     {"XVS", "V2", "27", 110, 30, 140},
                     {"XVV", "R1", "27", 500, 135, 635}});
    EXPECT_EQ(got[1].customer, "Minta Kft.");
    EXPECT_EQ(got[2].customer, "");
}

// A line's net is quantity x price rounded to the header's decimals and its VAT follows from
// that net, as the line store writes them; a code's row adds those up. Three lines of 1.52
// at 27 % on a whole-forint invoice are 3 x (2 + 1), not 4.56 with a VAT of 1.
TEST_F(AfalistaTest, ACodesRowStatesTheSumOfItsLinesStoredFigures) {
    const std::vector<Line> lines = {
        {"27", 1.52, 0.27}, {"27", 1.52, 0.27},
        {"27", 1.52, 0.27}, {"18", 750.4, 0.18, 7},  // 5252.8 of net, 945.504 of VAT
        {"5", 10.4, 0.05},                           // 10.4 of net, 0.52 of VAT
    };
    insert({"EBN", "B1", lines, 5269, 6219});
    Document hundredths{"EBN", "B2", lines, 5267.76, 6215.01};
    hundredths.decimals = 2;
    insert(hundredths);
    AfalistaWorkTable work(td);
    work.Compute(choices({"EBN"}));
    expectRows(rows(work), {{"EBN", "B1", "18", 5253, 946, 6199},
                            {"EBN", "B1", "27", 6, 3, 9},
                            {"EBN", "B1", "5", 10, 1, 11},
                            {"EBN", "B2", "18", 5252.8, 945.5, 6198.3},
                            {"EBN", "B2", "27", 4.56, 1.23, 5.79},
                            {"EBN", "B2", "5", 10.4, 0.52, 10.92}});
}

TEST_F(AfalistaTest, AnAdvanceInvoiceTakesTheCodeValidOnItsVatDate) {
    td.DefaultVatCode = "25";
    td.DefaultVatRate = 0.25;
    insert({"EBE", "E1", {}, 1000, 1270});
    Document exempt{"EBE", "E2", {}, 300, 300};
    exempt.vatMark = "N";
    insert(exempt);
    Document unknown{"EBE", "E3", {}, 400, 500};
    unknown.vatMark = "X";
    insert(unknown);
    AfalistaWorkTable work(td);
    work.Compute(choices({"EBE"}));
    expectRows(rows(work), {{"EBE", "E1", "27", 1000, 270, 1270},
                            {"EBE", "E2", "00", 300, 0, 300},
                            {"EBE", "E3", "27", 400, 100, 500}});
}

TEST_F(AfalistaTest, TheAdvanceOfAFinalInvoiceIsTakenOffOnceUnderItsCode) {
    Document advance{"EBE", "E1", {}, 1000, 1270};
    advance.month = "2031.04";
    insert(advance);
    Document oneRate{"XVS", "V1", {{"27", 10000, 0.27}}, 10000, 12700};
    oneRate.advance = 1270;
    oneRate.advanceType = "EBE";
    oneRate.advanceNumbers = "E1,";
    insert(oneRate);
    Document twoRates{"XVS", "V2", {{"27", 10000, 0.27}, {"5", 2000, 0.05}}, 12000, 14800};
    twoRates.advance = 1270;
    twoRates.advanceType = "EBE";
    twoRates.advanceNumbers = "E1";
    insert(twoRates);
    // An advance at a code the invoice has no line of gets a row of its own.
    Document otherCode{"XVS", "V3", {{"5", 2000, 0.05}}, 2000, 2100};
    otherCode.advance = 1270;
    otherCode.advanceType = "EBE";
    otherCode.advanceNumbers = "E1";
    insert(otherCode);
    AfalistaWorkTable work(td);
    work.Compute(choices({"XVS"}));
    expectRows(rows(work), {{"XVS", "V1", "27", 9000, 2430, 11430},
                            {"XVS", "V2", "27", 9000, 2430, 11430},
                            {"XVS", "V2", "5", 2000, 100, 2100},
                            {"XVS", "V3", "27", -1000, -270, -1270},
                            {"XVS", "V3", "5", 2000, 100, 2100}});

    exec("UPDATE CEG SET ELOLEGMOD = 'A'");
    core::Td::ReopenQuery(td.q_ceg);
    work.Forget();
    work.Compute(choices({"XVS"}));
    EXPECT_EQ(rows(work).front().net, 10000);
}

// Every store gives a VAT document its VAT month; an invoice without one comes only from data
// written before the stores did, so it is written here by hand.
TEST_F(AfalistaTest, AnInvoiceWithoutVatMonthIsBackFilledAndFoundByIt) {
    Document invoice{"EBN", "B1", {{"27", 1000, 0.27}}, 1000, 1270};
    invoice.month = "";
    insert(invoice);
    AfalistaWorkTable work(td);
    work.Compute(choices({"XVS"}));
    EXPECT_EQ(work.BackFilled(), 0);
    work.Compute(choices({"EBN"}));
    EXPECT_EQ(work.BackFilled(), 1);
    EXPECT_EQ(column("SELECT AFAHONAP FROM FORGFEJ WHERE TIPUS='EBN' AND BIZONYLAT='B1'"),
              std::vector<std::string>{"2031.05"});
    expectRows(rows(work), {{"EBN", "B1", "27", 1000, 270, 1270}});
}

TEST_F(AfalistaTest, SitesAndPaymentModesAreBoundConditions) {
    insert({"XVS",
            "V1",
            {{"27", 100, 0.27}},
            100,
            127,
            "N",
            kMonth,
            "2031.05.10",
            1,
            "I",
            "I",
            0,
            "",
            "",
            "1",
            "2"});
    insert({"XVS",
            "V2",
            {{"27", 200, 0.27}},
            200,
            254,
            "N",
            kMonth,
            "2031.05.10",
            1,
            "I",
            "I",
            0,
            "",
            "",
            "2",
            "1"});
    insert({"XVS",
            "V3",
            {{"27", 300, 0.27}},
            300,
            381,
            "N",
            kMonth,
            "2031.05.10",
            1,
            "I",
            "I",
            0,
            "",
            "",
            "",
            "2"});
    // The longest street a document holds is copied too.
    Document longStreet{"XVS", "V4", {{"27", 400, 0.27}}, 400, 508};
    longStreet.street = std::string(60, 'x');
    longStreet.site = "1";
    longStreet.paymentMode = "'";
    insert(longStreet);
    AfalistaWorkTable work(td);
    AfalistaChoices c = choices({"XVS"});
    c.SiteListHasItems = true;
    c.Sites = {"1"};
    work.Compute(c);
    std::vector<std::string> numbers;
    for (const Row& row : rows(work)) numbers.push_back(row.number);
    EXPECT_EQ(numbers, (std::vector<std::string>{"V1", "V3", "V4"}));
    c.PaymentModes = "2,'";
    work.Compute(c);
    numbers.clear();
    for (const Row& row : rows(work)) numbers.push_back(row.number);
    EXPECT_EQ(numbers, (std::vector<std::string>{"V1", "V3", "V4"}));
    c.PaymentModes = "2";
    work.Compute(c);
    EXPECT_EQ(rows(work).size(), 2u);
}

}  // namespace
}  // namespace zerib::test
