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

// Documents stored one by one through the entry store, the return and the advances' settling on
// the built-in types, in May of the session's year.
class AfalistaStoredTest : public AfalistaTest {
  protected:
    std::string month() const { return td.WorkingYear + ".05"; }
    std::string may(const char* day) const { return month() + "." + day; }
    AfalistaChoices mayChoices(std::vector<std::string> types) const {
        AfalistaChoices c = choices(std::move(types));
        c.From = c.To = month();
        return c;
    }
    std::vector<Row> listed(const AfalistaChoices& c) {
        AfalistaWorkTable work(td);
        work.Compute(c);
        return rows(work);
    }
    StoredDocuments docs{td};
};

TEST_F(AfalistaStoredTest, UnchangedChoicesComputeOnceAndAnyChangeRecomputes) {
    docs.store({.date = may("10")}, {{"A001", 1, 1000}});
    AfalistaWorkTable work(td);
    const AfalistaChoices base = mayChoices({"EBN"});
    ASSERT_TRUE(work.Compute(base));
    EXPECT_EQ(td.SessionTempTables, std::vector<std::string>{work.Name()});
    EXPECT_FALSE(work.Compute(base));
    const std::function<void(AfalistaChoices&)> changes[] = {
        [this](AfalistaChoices& c) { c.From = td.WorkingYear + ".04"; },
        [](AfalistaChoices& c) { c.Types.push_back("BBK"); },
        [](AfalistaChoices& c) {
            c.SiteListHasItems = true;
            c.Sites = {"01"};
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

// A sale at two codes, its return and a supplier invoice in fillér, as its type keeps it, beyond
// what single precision holds (33 333 333.03 of VAT): one row per document and code, the
// header's row (the first code) naming the partner, a return signed against the sale.
TEST_F(AfalistaStoredTest, OneRowPerCodeSummingEachLinesOwnNetAndVat) {
    const std::string sale =
        docs.store({.date = may("10")}, {{"A001", 1, 200, "1", 5}, {"A001", 1, 1000}});
    const std::string supplier = docs.store(
        {.type = "BBK", .customer = "S000001", .date = may("11")}, {{"A001", 1, 123456789}});
    const std::string returned = docs.returnAll("EBN", sale, may("12"));
    const std::vector<Row> got = listed(mayChoices({"EBN", "VBN", "BBK"}));
    expectRows(got, {{"BBK", supplier, "27", 123456789, 33333333.03, 156790122.03},
                     {"EBN", sale, "27", 1000, 270, 1270},
                     {"EBN", sale, "5", 200, 10, 210},
                     {"VBN", returned, "27", -1000, -270, -1270},
                     {"VBN", returned, "5", -200, -10, -210}});
    EXPECT_EQ(got[1].customer, column("SELECT NEV FROM UGYFEL WHERE KOD = 'V000001'").at(0));
    EXPECT_EQ(got[2].customer, "");
}

// A line's net is quantity x price rounded to the header's decimals and its VAT follows from
// that net, as the line store writes them; a code's row adds those up. Three lines of 0.38 at
// 4 forints (1.52) at 27 % on a whole-forint invoice are 3 x (2 + 1), not 4.56 with a VAT of 1.
// The list prices are whole forints, as a forint sale types them; the quantities make the
// fractions.
TEST_F(AfalistaStoredTest, ACodesRowStatesTheSumOfItsLinesStoredFigures) {
    const std::vector<EntryLine> lines = {
        {"A001", 0.38, 4},           {"A001", 0.38, 4}, {"A001", 0.38, 4},
        {"A001", 0.7, 7504, "1", 18},  // 5252.8 of net, 945.504 of VAT
        {"A001", 0.1, 104, "1", 5},    // 10.4 of net, 0.52 of VAT
    };
    const std::string whole = docs.store({.date = may("10")}, lines);
    const std::string hundredths =
        docs.store({.date = may("10"), .columns = {{"KEREKNETTO", "2"}}}, lines);
    expectRows(listed(mayChoices({"EBN"})), {{"EBN", whole, "18", 5253, 946, 6199},
                                             {"EBN", whole, "27", 6, 3, 9},
                                             {"EBN", whole, "5", 10, 1, 11},
                                             {"EBN", hundredths, "18", 5252.8, 945.5, 6198.3},
                                             {"EBN", hundredths, "27", 4.56, 1.23, 5.79},
                                             {"EBN", hundredths, "5", 10.4, 0.52, 10.92}});
}

// An advance invoice has no lines: its amounts list under the code valid on its VAT date, not
// the session's default; an exempt one under "00".
TEST_F(AfalistaStoredTest, AnAdvanceInvoiceTakesTheCodeValidOnItsVatDate) {
    td.DefaultVatCode = "25";
    td.DefaultVatRate = 0.25;
    const std::string taxed =
        docs.store({.type = "EBE", .date = may("10"), .columns = {{"ELOLEG", "1270"}}}, {});
    const std::string exempt = docs.store(
        {.type = "EBE", .date = may("10"), .columns = {{"ELOLEG", "300"}, {"AFAS", "N"}}}, {});
    expectRows(listed(mayChoices({"EBE"})), {{"EBE", taxed, "27", 1000, 270, 1270},
                                             {"EBE", exempt, "00", 300, 0, 300}});
}

// The advance of a final invoice is taken off once under the code of its advance invoice, the
// settled advances named with or without a closing comma; an advance at a code the invoice has
// no line of gets a row of its own. Where the company lists the advance on its own document,
// the final invoice keeps its whole net.
TEST_F(AfalistaStoredTest, TheAdvanceOfAFinalInvoiceIsTakenOffOnceUnderItsCode) {
    const auto advance = [this] {
        return docs.store({.type = "EBE",
                           .date = td.WorkingYear + ".04.10",
                           .columns = {{"ELOLEG", "1270"}}},
                          {});
    };
    const auto settling = [this](const std::string& advanceNumbers,
                                 const std::vector<EntryLine>& lines) {
        return docs.store({.date = may("10"),
                           .columns = {{"ELOLEG", "1270"},
                                       {"MOZGASKOD", "EBE"},
                                       {"ELOLEGEK", advanceNumbers}}},
                          lines);
    };
    const std::string oneRate = settling(advance() + ",", {{"A001", 1, 10000}});
    const std::string twoRates =
        settling(advance(), {{"A001", 1, 10000}, {"A001", 1, 2000, "1", 5}});
    const std::string otherCode = settling(advance(), {{"A001", 1, 2000, "1", 5}});
    expectRows(listed(mayChoices({"EBN"})), {{"EBN", oneRate, "27", 9000, 2430, 11430},
                                             {"EBN", twoRates, "27", 9000, 2430, 11430},
                                             {"EBN", twoRates, "5", 2000, 100, 2100},
                                             {"EBN", otherCode, "27", -1000, -270, -1270},
                                             {"EBN", otherCode, "5", 2000, 100, 2100}});

    exec("UPDATE CEG SET ELOLEGMOD = 'A'");
    core::Td::ReopenQuery(td.q_ceg);
    EXPECT_EQ(listed(mayChoices({"EBN"})).front().net, 10000);
}

// An invoice of old data without a VAT month is given the month of its VAT date.
TEST_F(AfalistaTest, AnInvoiceWithoutVatMonthIsBackFilledAndFoundByIt) {
    insert({"EBN", "B1", {{"27", 1000, 0.27}}, 1000, 1270});
    AfalistaWorkTable work(td);
    work.Compute(choices({"XVS"}));
    EXPECT_EQ(work.BackFilled(), 0);
    work.Compute(choices({"EBN"}));
    EXPECT_EQ(work.BackFilled(), 1);
    EXPECT_EQ(column("SELECT AFAHONAP FROM FORGFEJ WHERE TIPUS='EBN' AND BIZONYLAT='B1'"),
              std::vector<std::string>{"2031.05"});
    expectRows(rows(work), {{"EBN", "B1", "27", 1000, 270, 1270}});
}

// The sites and payment modes chosen are bound, a quote among them is a mode like any other; a
// document stored without a site is listed for every site; the longest street a document holds
// is copied too.
TEST_F(AfalistaStoredTest, SitesAndPaymentModesAreBoundConditions) {
    const auto sale = [this](const char* site, const char* payMode, double price,
                             const std::string& street = "Fő utca 1.") {
        return docs.store({.date = may("10"),
                           .payMode = payMode,
                           .columns = {{"TELEPHELY", site}, {"UGYFELUTCA", street}}},
                          {{"A001", 1, price}});
    };
    const std::string central = sale("01", "2", 100);
    const std::string other = sale("02", "1", 200);
    const std::string noSite = sale("", "2", 300);
    const std::string quoted = sale("01", "'", 400, std::string(60, 'x'));
    EXPECT_EQ(column("SELECT COALESCE(TELEPHELY, '-') FROM FORGFEJ WHERE TIPUS = 'EBN' AND"
                     " BIZONYLAT = '" + noSite + "'"),
              std::vector<std::string>{""});
    const auto numbers = [this](const AfalistaChoices& c) {
        std::vector<std::string> got;
        for (const Row& row : listed(c)) got.push_back(row.number);
        std::sort(got.begin(), got.end());
        return got;
    };
    std::vector<std::string> central3 = {central, noSite, quoted};
    std::sort(central3.begin(), central3.end());
    AfalistaChoices c = mayChoices({"EBN"});
    c.SiteListHasItems = true;
    c.Sites = {"01"};
    EXPECT_EQ(numbers(c), central3);
    c.PaymentModes = "2,'";
    EXPECT_EQ(numbers(c), central3);
    c.PaymentModes = "2";
    EXPECT_EQ(numbers(c).size(), 2u);
    EXPECT_NE(other, central);
}

// A sale another desk has typed and left in entry lives under its temporary number until it is
// stored: the listing leaves it out, whatever month it is dated in.
TEST_F(AfalistaStoredTest, ADocumentStillInEntryIsNotListed) {
    const std::string sale = docs.store({.date = may("10")}, {{"A001", 2, 1000}});
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000002", may("11"), {{"A001", 0.51, 3148.48}},
              {{"AFAHONAP", month()}});
    expectRows(listed(mayChoices({"EBN"})), {{"EBN", sale, "27", 2000, 540, 2540}});
    draft.leave();
}

}  // namespace
}  // namespace zerib::test
