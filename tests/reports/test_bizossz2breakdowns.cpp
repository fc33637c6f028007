// The document summary's 23 breakdowns run on the demo database: every breakdown with every
// option gives its result columns, the signs and roundings give the figures worked out by hand,
// and each breakdown stored as a workbook carries its column names when openpyxl reads it back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/amounts.h"
#include "core/dataexport.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exportfixture.h"
#include "platform/db/query.h"
#include "reports/bizossz2.h"
#include "tempdir.h"
#include "test_bizossz2fixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using reports::Bizossz2Filter;
using Columns = std::vector<std::string>;

// Value columns that close every summed breakdown. The breakdowns that list document lines end
// with kLine instead, which adds the unit prices DEVENGAR and NETTOFTAR to the same four.
const Columns kSum = {"DEVNETTOERT", "DEVBRUTTOERT", "NETTOFTERT", "BRUTTOFTERT"};
const Columns kLine = {"DEVENGAR",  "DEVNETTOERT", "DEVBRUTTOERT",
                       "NETTOFTAR", "NETTOFTERT",  "BRUTTOFTERT"};

// The left list is taken by value, so the shared constants stay unchanged while the tables below
// are built by concatenation. Argument-dependent lookup would search only std for these operands,
// so callers find this operator because they sit in the same namespace.
Columns operator+(Columns a, const Columns& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The columns of every breakdown with no option, customer-facing types offered, in order.
const std::vector<Columns>& plainColumns() {
    // Common middle part of breakdowns 5, 7, 9, 12, 18 and 20. Breakdown 2 also lists lines but
    // has its own order and no customer columns, so it is spelled out separately.
    const Columns docLines = {"UGYFELKOD", "UGYFELNEV", "TIPUS",     "BIZONYLAT",  "TELJKELT",
                              "DEVIZANEM", "ARFOLYAM",  "ARUKOD",    "SZKOD",      "ARUNEV",
                              "ARUNEV2",   "EAN",       "ENGEDMENY", "ENGEDSZAZ2", "MENNYISEG"};
    const Columns grouped = {"ARUKOD", "SZKOD", "ARUNEV", "ARUNEV2"};
    // The position in this list is the breakdown number, so an entry added or moved shifts the
    // expectation of every later breakdown. Index 14, for instance, is the list that starts with
    // KSHNEV, KSHKOD, ARUKOD.
    static const std::vector<Columns> columns = {
        Columns{"TIPUS", "DEVIZANEM"} + kSum,
        Columns{"TIPUS", "BIZONYLAT", "TELJKELT", "SZAMLAKELT", "BIZKELT", "UGYFELKOD", "UGYFELNEV",
                "DEVIZANEM", "ARFOLYAM"} +
            kSum,
        Columns{"TIPUS", "BIZONYLAT", "TELJKELT", "ARUKOD", "SZKOD", "ARUNEV", "ARUNEV2", "EAN",
                "MENNYISEG", "INPUTAR", "DEVIZANEM", "ARFOLYAM", "ENGEDMENY", "ENGEDSZAZ2"} +
            kLine,
        Columns{"UGYFELKOD", "UGYFELNEV", "DEVIZANEM"} + kSum,
        Columns{"UGYFELKOD", "UGYFELNEV", "TIPUS", "BIZONYLAT", "TELJKELT", "DEVIZANEM",
                "ARFOLYAM"} +
            kSum,
        docLines + kLine,
        Columns{"UGYFELKOD", "UGYFELNEV"} + grouped + Columns{"MENNYISEG", "DEVIZANEM"} + kSum,
        docLines + kLine,
        grouped + Columns{"DEVIZANEM", "MENNYISEG"} + kSum,
        docLines + kLine,
        Columns{"CSOPORT1", "NEV", "DEVIZANEM"} + kSum,
        Columns{"CSOPORT1", "NEV"} + grouped + Columns{"DEVIZANEM", "MENNYISEG"} + kSum,
        Columns{"CSOPORT1", "NEV"} + docLines + kLine,
        Columns{"KSHNEV", "KSHKOD", "DEVIZANEM", "MENNYISEG"} + kSum,
        Columns{"KSHNEV", "KSHKOD"} + grouped + Columns{"DEVIZANEM", "MENNYISEG"} + kSum,
        Columns{"CSOPORT", "NEV", "DEVIZANEM", "TIPUS"} + kSum,
        Columns{"CSOPORT", "NEV", "TIPUS", "DEVIZANEM", "UGYFELKOD", "UGYFELNEV"} + kSum,
        Columns{"CSOPORT", "NEV", "UGYFELKOD", "UGYFELNEV", "TIPUS", "BIZONYLAT", "TELJKELT",
                "DEVIZANEM", "ARFOLYAM"} +
            kSum,
        Columns{"CSOPORT", "NEV"} + docLines + kLine,
        Columns{"CSOPORT", "NEV", "UGYFELKOD", "UGYFELNEV", "DEVIZANEM"} + grouped +
            Columns{"MENNYISEG"} + kSum,
        Columns{"CSOPORT", "NEV"} + docLines + kLine,
        Columns{"CSOPORT", "NEV", "DEVIZANEM"} + grouped + Columns{"MENNYISEG"} + kSum,
        Columns{"CSOPORT", "NEV", "DEVIZANEM"} + grouped + Columns{"KOD", "MENNYISEG"} + kSum,
    };
    return columns;
}

// The numbers are zero-based, the same as the indexes of plainColumns().
bool among(int breakdown, std::initializer_list<int> breakdowns) {
    return std::find(breakdowns.begin(), breakdowns.end(), breakdown) != breakdowns.end();
}

// What an option adds to a breakdown's columns.
struct Option {
    // Used in failure messages, and the text "plain" also decides that the column order is
    // checked.
    const char* what;
    // Receives a March filter whose Breakdown is already set.
    std::function<void(Bizossz2Filter&)> set;
    // Gives the columns expected on top of the plain list. Their order carries no meaning, because
    // the test sorts both sides for every option but the plain one.
    std::function<Columns(int breakdown)> adds;
};

const std::vector<Option>& options() {
    // These helpers are static so that the captureless lambdas in the list can call them.
    // STORNOJEL is expected wherever a breakdown shows BIZONYLAT, and also in 19, which groups by
    // customer and article.
    static const auto storno = [](int b) {
        return among(b, {1, 2, 4, 5, 7, 9, 12, 17, 18, 19, 20}) ? Columns{"STORNOJEL"} : Columns{};
    };
    // Breakdowns 5, 6 and 7 get the long form with CSOPORT, the others listed get two columns.
    // Breakdown 14 has article columns but gets none, which the workbook completion test further
    // down relies on.
    static const auto partner = [](int b) {
        if (among(b, {5, 6, 7})) return Columns{"PARTNERKOD", "PARTNERAR", "CSOPORT"};
        if (among(b, {2, 8, 9, 11, 12, 18, 19, 20, 21, 22}))
            return Columns{"PARTNERKOD", "PARTNERAR"};
        return Columns{};
    };
    // Each extra column follows the table it is read from: CSOPORT2 appears in exactly the
    // breakdowns with ARUKOD, and RENDELESSZ in exactly those with BIZONYLAT.
    static const auto extra = [](int b) {
        Columns c;
        if (among(b, {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 18, 19, 20})) c.push_back("VAROS");
        // Breakdown 2 has no customer columns of its own. Asking for a customer column brings in
        // the code and name as well, just as the "customer table" option does.
        if (b == 2) c = c + Columns{"UGYFELKOD", "UGYFELNEV"};
        if (among(b, {2, 5, 6, 7, 8, 9, 11, 12, 14, 18, 19, 20, 21, 22})) c.push_back("CSOPORT2");
        if (among(b, {1, 2, 4, 5, 7, 9, 12, 17, 18, 20})) c.push_back("RENDELESSZ");
        return c;
    };
    // Shared by "extra columns" and "everything". The article columns are given with a leading
    // comma, the customer and header columns without one.
    static const auto setExtra = [](Bizossz2Filter& f) {
        f.CustomerColumns = "U.VAROS";
        f.ArticleColumns = ",A.CSOPORT2";
        f.HeaderColumns = "F.RENDELESSZ";
    };
    // The test applies each option to a fresh filter, so options do not add up; only "everything"
    // combines several of them.
    static const std::vector<Option> list = {
        {"plain", [](Bizossz2Filter&) {}, [](int) { return Columns{}; }},
        {"storno", [](Bizossz2Filter& f) { f.Storno = true; }, storno},
        {"inactive", [](Bizossz2Filter& f) { f.Inactive = true; },
         [](int) { return Columns{"AKTIV"}; }},
        {"customer table", [](Bizossz2Filter& f) { f.CustomerCondition = "U.AKTIV='I'"; },
         [](int b) {
             return b == 2 ? Columns{"UGYFELKOD", "UGYFELNEV"} : Columns{};
         }},
        {"article tables", [](Bizossz2Filter& f) { f.ArticleFrom = "A"; },
         [](int) { return Columns{}; }},
        {"partner codes", [](Bizossz2Filter& f) { f.PartnerCodesChecked = true; }, partner},
        {"supplier types", [](Bizossz2Filter& f) { f.SupplierTypesOffered = true; },
         [](int b) {
             return b == 1 ? Columns{"SZAMLASZAM", "FIZMOD"} : Columns{};
         }},
        {"barcode", [](Bizossz2Filter& f) { f.Ean = true; },
         [](int b) { return b == 8 ? Columns{"EAN"} : Columns{}; }},
        {"extra columns", setExtra, extra},
        {"everything",
         [](Bizossz2Filter& f) {
             f.Storno = f.Inactive = f.PartnerCodesChecked = f.Ean = true;
             f.SupplierTypesOffered = true;
             setExtra(f);
         },
         [](int b) {
             // For breakdown 1 the sum is STORNOJEL, AKTIV, VAROS, RENDELESSZ, SZAMLASZAM and
             // FIZMOD, six columns beyond the thirteen plain ones.
             Columns c = storno(b) + Columns{"AKTIV"} + extra(b);
             // Partner codes in their long form on the document lines once the customer
             // table is joined.
             c = c + (b == 2 ? Columns{"PARTNERKOD", "PARTNERAR", "CSOPORT"} : partner(b));
             if (b == 1) c = c + Columns{"SZAMLASZAM", "FIZMOD"};
             if (b == 8) c.push_back("EAN");
             return c;
         }},
    };
    return list;
}

// Sorting a copy keeps duplicates, so a column that comes back twice still makes the comparison
// fail, which a set would hide.
Columns sorted(Columns c) {
    std::sort(c.begin(), c.end());
    return c;
}

// Adds April documents to the March ones the base class stores. The default filter covers March
// only, so the April figures appear just in the tests that move the dates.
class Bizossz2BreakdownTest : public Bizossz2Documents {
  protected:
    Bizossz2BreakdownTest() {
        // April, typed in the entry and stored by the entry store: a forint invoice of three
        // lines of 0.4 Ft (0.4 of a piece at 1 Ft: the list price of a forint sale is whole); O'K's euro invoice at 400, its line at 1.23 EUR with 10 % line and
        // 5 % header discount, priced as the line entry prices it; O'K's forint invoice.
        StoredDocuments docs(td);
        // Each line is 0.4 Ft and rounds to 0, while the three together are 1.2 Ft and round to 1.
        // That difference tells rounding per line from rounding after the sum.
        aprilForint = docs.store({.date = "2026.04.02"},
                                 {{"A001", 0.4, 1}, {"A001", 0.4, 1}, {"A001", 0.4, 1}});
        // The customer code contains an apostrophe, so filtering by it also shows that the value
        // reaches the statement correctly quoted or bound.
        aprilEuro = docs.store(
            {.type = "EBD",
             .customer = "O'K",
             .date = "2026.04.03",
             .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "400"}, {"ENGEDSZAZ2", "5"}}},
            {{.article = "A001", .quantity = 1, .price = 1.23, .discount = 10}});
        // A second document of the same customer in another currency, so that grouping by customer
        // has to give two rows.
        aprilForintOk = docs.store({.customer = "O'K", .date = "2026.04.04"}, {{"B001", 2, 500}});
        questions.clear();
    }

    // Takes the filter through normalizing, building and assigning before the query is opened.
    // Errors from any of these steps pass to the caller, which owns the query returned.
    std::unique_ptr<db::Query> open(const Bizossz2Filter& filter) {
        auto q = std::make_unique<db::Query>(td.db1);
        reports::AssignBizossz2Statement(
            *q, reports::BuildBizossz2Statement(reports::Bizossz2Normalized(filter)));
        q->Open();
        return q;
    }

    // Names come in result order, so the plain option can be compared position by position.
    static Columns columnsOf(db::Query& q) {
        Columns c;
        for (int i = 0; i < q.FieldCount(); ++i) c.push_back(q.Fields(i).FieldName());
        return c;
    }

    // Each row as its key columns joined by " " -> the figure.
    std::vector<std::pair<std::string, double>> rows(const Bizossz2Filter& filter,
                                                     const Columns& key,
                                                     const std::string& figure) {
        // Rows keep the order of the result, so the expected lists also fix the sorting of the
        // statement.
        auto q = open(filter);
        std::vector<std::pair<std::string, double>> out;
        for (; !q->Eof(); q->Next()) {
            std::string k;
            // The separator is added only once the key has some text, giving for example "O'K EUR"
            // for a customer and a currency.
            for (const std::string& part : key)
                k += (k.empty() ? "" : " ") + q->FieldByName(part).AsString();
            out.emplace_back(k, q->FieldByName(figure).AsFloat());
        }
        return out;
    }

    // Only the dates change; year, document types and the other settings stay those of march().
    static Bizossz2Filter april() {
        Bizossz2Filter f = march();
        f.DateFrom = "2026.04.01";
        f.DateTo = "2026.04.30";
        return f;
    }

    // The store assigns these numbers, so the tests compare with the values returned and not with
    // fixed texts.
    std::string aprilForint, aprilEuro, aprilForintOk;
};

using Rows = std::vector<std::pair<std::string, double>>;

TEST_F(Bizossz2BreakdownTest, EveryBreakdownWithEveryOptionRunsAndGivesItsColumns) {
    // Must stop the test on a mismatch, since the loop indexes plainColumns() with every breakdown
    // number.
    ASSERT_EQ(plainColumns().size(), std::size_t(reports::kBizossz2BreakdownCount));
    for (int b = 0; b < reports::kBizossz2BreakdownCount; ++b) {
        for (const Option& option : options()) {
            // A new filter for each pair keeps one option's settings from leaking into the next.
            Bizossz2Filter f = march();
            f.Breakdown = b;
            option.set(f);
            const std::string what =
                std::string(reports::kBizossz2Captions[std::size_t(b)]) + " / " + option.what;
            std::unique_ptr<db::Query> q;
            // A statement that fails to run is reported with its breakdown and option, and the
            // remaining combinations are still tried.
            try {
                q = open(f);
            } catch (const std::exception& e) {
                ADD_FAILURE() << what << ": " << e.what();
                continue;
            }
            const Columns want = plainColumns()[std::size_t(b)] + option.adds(b);
            // Options place their columns at positions that adds() does not describe, so only the
            // plain result is checked in order.
            if (std::string(option.what) == "plain")
                EXPECT_EQ(columnsOf(*q), want) << what;
            else
                EXPECT_EQ(sorted(columnsOf(*q)), sorted(want)) << what;
            // Column names alone would also match an empty result, so each statement must select
            // at least one March row.
            EXPECT_FALSE(q->Eof()) << what;
        }
    }
}

TEST_F(Bizossz2BreakdownTest, SignsAndRoundingGiveTheFiguresWorkedOutByHand) {
    // The expected rows are listed in result order, keyed by the values of the key columns.
    struct Case {
        const char* what;
        int breakdown;
        std::function<void(Bizossz2Filter&)> set;
        Columns key;
        const char* figure;
        Rows expected;
    };
    // The returned lambda keeps only the pointer to the customer code, which is fine for the
    // string literals passed here.
    const auto aprilOf = [](const char* customer) {
        return [customer](Bizossz2Filter& f) {
            f.DateFrom = "2026.04.01";
            f.DateTo = "2026.04.30";
            f.Customer = customer;
        };
    };
    // In the article case A001 comes twice because breakdown 8 separates currencies: 3 pieces from
    // the euro invoice and 2 from the forint one. The -1 of B001 is the returned piece.
    const Case cases[] = {
        // 1.23 x 0.9 x 0.95 = 1.05165
        {"discounted price to 3 decimals",
         2,
         aprilOf("O'K"),
         {"BIZONYLAT"},
         "DEVENGAR",
         {{aprilEuro, 1.052}, {aprilForintOk, 500}}},
        {"forints rounded after the sum",
         0,
         aprilOf("V000001"),
         {"TIPUS"},
         "NETTOFTERT",
         {{"EBN", 1}}},
        {"forints rounded per line",
         2,
         aprilOf("V000001"),
         {"BIZONYLAT"},
         "NETTOFTERT",
         {{aprilForint, 0}, {aprilForint, 0}, {aprilForint, 0}}},
        // 200 of the invoice less 30 of the credit type
        {"a credit type reduces its group",
         3,
         [](Bizossz2Filter& f) { f.Customer = "V000001"; },
         {"UGYFELKOD"},
         "NETTOFTERT",
         {{"V000001", 170}}},
        {"a credit type reduces its article",
         8,
         [](Bizossz2Filter&) {},
         {"ARUKOD"},
         "MENNYISEG",
         {{"A001", 3}, {"A001", 2}, {"B001", -1}}},
        {"a storno pair nets out",
         3,
         [](Bizossz2Filter& f) {
             // With storno documents included, the 50 Ft invoice and its -50 Ft counterpart leave
             // one row of 0 instead of no row. The inactive 70 Ft invoice of the same customer
             // must stay out, or the figure would be 70.
             f.Storno = true;
             f.Customer = "V000002";
         },
         {"UGYFELKOD"},
         "NETTOFTERT",
         {{"V000002", 0}}},
        {"a storno pair listed by customer and document nets out",
         4,
         [](Bizossz2Filter& f) {
             // Breakdown 4 has a row for each document, so the pair does not collapse: the
             // cancelled invoice is marked X, its storno S.
             f.Storno = true;
             f.Customer = "V000002";
         },
         {"BIZONYLAT", "STORNOJEL"},
         "NETTOFTERT",
         {{cancelled + " X", 50}, {storno + " S", -50}}},
        {"one customer, two currencies",
         3,
         aprilOf("O'K"),
         {"UGYFELKOD", "DEVIZANEM"},
         "NETTOFTERT",
         // 400 x 1.05165 = 420.66 a unit, the line entry's net price in whole forints
         {{"O'K EUR", 421}, {"O'K HUF", 1000}}},
    };
    for (const Case& c : cases) {
        // Cases cover March unless their own setting replaces the dates.
        Bizossz2Filter f = march();
        f.Breakdown = c.breakdown;
        c.set(f);
        const Rows got = rows(f, c.key, c.figure);
        // Guards the indexing below; a different row count ends the test.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.expected[i].first) << c.what;
            // The tolerance only absorbs floating-point noise. An unrounded 1.05165 in place of
            // 1.052 differs by 0.00035 and fails.
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << c.what;
        }
    }
}

TEST_F(Bizossz2BreakdownTest, TotalsListEachCurrencyAndTheForintsOverAll) {
    Bizossz2Filter f = april();
    f.Breakdown = 3;
    auto q = open(f);
    core::ABizossz_Sum totals;
    // Totals are gathered from the rows as already rounded by the query, one row for each customer
    // and currency.
    for (; !q->Eof(); q->Next()) reports::AddBizossz2RowToTotals(totals, *q);
    // In the order the currencies first came: the rows sort by the customer's name, Alfa
    // (V000001) before Aposztróf (O'K), so Alfa's forints come first.
    ASSERT_EQ(totals.size(), 2u);
    // Alfa's 1 Ft and O'K's 1000 Ft.
    EXPECT_EQ(totals[0].currency, "HUF");
    EXPECT_NEAR(totals[0].netHuf, 1001, 1e-9);
    EXPECT_EQ(totals[1].currency, "EUR");
    EXPECT_NEAR(totals[1].netForeign, 1.052, 1e-9);
    // The total itself stays unrounded at 1.33604; only the text below shows it as 1.336.
    EXPECT_NEAR(totals[1].grossForeign, 1.052 * 1.27, 1e-9);
    EXPECT_NEAR(totals[1].netHuf, 421, 1e-9);
    std::vector<std::string> text;
    // The closing line adds the forint values of all currencies: 1001 + 421 = 1422 net and 1272 +
    // 535 = 1807 gross.
    core::CurrencyTotalsText(text, totals, 0);
    // Gross forints: round(421 x 1.27) = 535 of the euro line; round(1000 x 1.27) +
    // round(3 x 0.4 x 1.27) = 1 270 + 2.
    const std::vector<std::string> want = {
        "",
        "Devizanem   Nettó érték          ÁFÁs érték       Nettó HUF        ÁFÁs HUF",
        "HUF                                                   1 001           1 272",
        "EUR               1.052               1.336             421             535",
        "Összesen HUF                                          1 422           1 807",
        ""};
    EXPECT_EQ(text, want);
}

// Adds the real export to the fixture, so that core::ExportDataSet writes actual workbooks.
class Bizossz2StoreTest : public Bizossz2BreakdownTest {
  protected:
    // Qt needs its application object before any widget exists, so uiApplication() comes before
    // the export form. The form is a member so that it lives as long as the test uses the
    // installed export.
    Bizossz2StoreTest() {
        uiApplication();
        exporter = std::make_unique<exchange::Tqexportfm>(td);
        exchange::InstallDataExport(*exporter);
    }
    TempDir dir;
    std::unique_ptr<exchange::Tqexportfm> exporter;
};

TEST_F(Bizossz2StoreTest, EachBreakdownStoredAsAWorkbookKeepsItsColumnNames) {
    for (int b = 0; b < reports::kBizossz2BreakdownCount; ++b) {
        Bizossz2Filter f = march();
        f.Breakdown = b;
        auto q = open(f);
        const std::string file = (dir.path() / ("bontas" + std::to_string(b) + ".xlsx")).string();
        std::string saved;
        core::ExportDataSet(*q, file, false, false, false, saved);
        // The file is read back next, so the test stops if the export reports another name or
        // none.
        ASSERT_EQ(saved, file) << b;
        Columns heading;
        for (const std::string& fact : describeXlsx(file)) {
            // "cell|<sheet>|<letter>1|s|<text>": the first row's texts.
            const auto parts = [&fact] {
                // Splits at each bar. The loop stops when no bar is left, and the piece after the
                // last one is added separately, even when empty.
                Columns p;
                std::size_t at = 0;
                for (std::size_t next; (next = fact.find('|', at)) != std::string::npos;
                     at = next + 1)
                    p.push_back(fact.substr(at, next - at));
                p.push_back(fact.substr(at));
                return p;
            }();
            // Only two-character addresses ending in 1 pass, so A1 is taken and A11 is not. This
            // covers 26 columns; the widest plain breakdown has 23 and ends at W1.
            if (parts.size() == 5 && parts[0] == "cell" && parts[2].size() == 2 &&
                parts[2][1] == '1')
                heading.push_back(parts[2] + "=" + parts[4]);
        }
        Columns want;
        const Columns& plain = plainColumns()[std::size_t(b)];
        // Each name is tied to its cell, such as "C1=ARUKOD" for breakdown 14, so sorting both
        // lists below loses nothing about the column order.
        for (std::size_t i = 0; i < plain.size(); ++i)
            want.push_back(std::string(1, char('A' + i)) + "1=" + plain[i]);
        EXPECT_EQ(sorted(heading), sorted(want)) << b;
    }
}

TEST_F(Bizossz2StoreTest, AStoredWorkbookIsCompletedWithTheListPurchasePrice) {
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, DEVBESZAR, DEVARAKCIO)"
        " VALUES ('A001', '2026.03.01', 'AKÁRKI', 'EUR', 12.34567, 15.5556)");
    // The partner's code has leading zeros, which show whether the workbook keeps it as text.
    exec(
        "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD, ELADAR)"
        " VALUES ('A001', 'AKÁRKI', '2026.01.01', '007', 99)");
    // By customs tariff number and article: no partner code column of its own, the quantity
    // in column H moves to I.
    Bizossz2Filter f = march();
    f.Breakdown = 14;
    f.TypeList = "EBN,";
    // The plain list fills A to L. The inserted H pushes its end to M, so the new columns start at
    // N. Values come from the unrounded price: 2 x 12.34567 = 24.69134 gives 24.691, where 2 x
    // 12.346 would give 24.692. Likewise 2 x 15.5556 gives 31.111, not 31.112.
    const std::set<std::string> want = {"H1|s|PARTNERKOD",
                                        "I1|s|MENNYISEG",
                                        "N1|s|TORZSDEVBESZAR",
                                        "O1|s|TORZSBESZDEV",
                                        "P1|s|TORZSDEVBESZERT",
                                        "Q1|s|AKCIOSDEVBESZAR",
                                        "R1|s|AKCIOSDEVBESZERT",
                                        "C2|s|A001",
                                        "H2|s|007",
                                        "I2|n|2",
                                        "N2|n|12.346",
                                        "O2|s|EUR",
                                        "P2|n|24.691",
                                        "Q2|n|15.556",
                                        "R2|n|31.111"};
    // Covers both workbook formats, and an extension in capitals.
    for (const char* name : {"cikk.xlsx", "cikk.XLS"}) {
        auto q = open(f);
        const std::string file = (dir.path() / name).string();
        std::string saved;
        core::ExportDataSet(*q, file, false, false, false, saved);
        ASSERT_EQ(saved, file);
        ASSERT_TRUE(reports::Bizossz2IsWorkbookName(file));
        int steps = 0;
        // Works on the file just written and takes the same query that was exported, so it must
        // follow the export while the query is still open.
        reports::Bizossz2CompleteWorkbook(td, file, *q, true, f.DateTo, [&steps] { ++steps; });
        EXPECT_EQ(steps, 1);
        const std::set<std::string> facts =
            std::string(name).ends_with("xlsx") ? describeXlsx(file) : describeXls(file);
        std::set<std::string> got;
        for (const std::string& fact : facts) {
            if (!fact.starts_with("cell|")) continue;
            // The search starts after "cell|", so it finds the bar behind the sheet name. What
            // remains is address, type and text, such as "H2|s|007".
            const std::string rest = fact.substr(fact.find('|', 5) + 1);
            // Cells are picked by address alone. A wrong type or value at an expected address
            // therefore gets into the result and fails the comparison, while cells at other
            // addresses are ignored.
            for (const std::string& w : want)
                if (rest.substr(0, rest.find('|')) == w.substr(0, w.find('|'))) got.insert(rest);
        }
        EXPECT_EQ(got, want) << name;
    }
    EXPECT_FALSE(reports::Bizossz2IsWorkbookName("cikk.txt"));
}

}  // namespace
}  // namespace zerib::test
