/*
 * Carries draft corrections through to stored documents and reads the resulting rows back, along
 * with the arithmetic of handling cost and rounding. A test calls start() to open a draft on an
 * invoice, correct() for the lines to change, fills edits as the header panel would, and then
 * calls store(). That order matters: correct() works on the invoice named in st.orig, and store()
 * reads edits when it runs. Calls to outside services are recorded in lists, so tests can check
 * what was called and in which order. Further tests make the database refuse a row and check that
 * nothing of the store remains.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/docamounts.h"
#include "core/onlineinvoice.h"
#include "core/stockservices.h"
#include "documents/dat2.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "documents/helyesbito.h"
#include "documents/helyesbitostore.h"
#include "stock/stockregistration.h"
#include "taxreporting/navnaplo.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// Stored invoices of the demo company (A001 5 pieces at line 10, B002 3 at 20, B001 2 at 110)
// corrected and stored; every row is read back from Firebird. The stock subsystem's rebuild is
// the real one (its calls recorded); the online reporting is a stand-in that records its calls
// and journals a hand report in the real journal; the EDI writer and the print dialog record
// their calls. The final numbers come from the counter "VNAGYKER" after 500.
class CorrectionStoreTest : public test::NumberingFixture {
  protected:
    CorrectionStoreTest() {
        setCounter("TRANZ", 122);
        setCounter("VNAGYKER", 500);
        td.UserWarehouse = "1";
        td.UserCashDesk = "1";
        td.LoginUserCode = "ADM";
        savedStock_ = core::stockServices();
        stock::RegisterStockServices();
        // real must be copied after the registration and before the wrapper goes in: taken later
        // it would hold the wrapper, and the call at its end would recurse without limit.
        const core::StockServices real = core::stockServices();
        core::stockServices().RebuildBookStock =
            [this, real](core::Td& t, std::string_view from, std::string_view to,
                         std::string_view warehouse, std::string_view groups,
                         std::string_view table, std::string_view d1, std::string_view d2) {
                // A call is noted as from, to, warehouse, [groups], table and [d1 and d2
                // together], for example "B002 B002 1 [] KESZLET []" for one article with the last
                // values empty.
                rebuilds.push_back(std::string(from) + " " + std::string(to) + " " +
                                   std::string(warehouse) + " [" + std::string(groups) + "] " +
                                   std::string(table) + " [" + std::string(d1) + std::string(d2) +
                                   "]");
                real.RebuildBookStock(t, from, to, warehouse, groups, table, d1, d2);
            };
        savedExchange_ = documentExchangeServices();
        documentExchangeServices().WriteEInvoiceXml = [this](core::Td&, const std::string& type,
                                                             const std::string& number, int v,
                                                             bool test) {
            calls.push_back("EDI " + type + " " + number + " " + std::to_string(v) +
                            (test ? " test" : ""));
        };
        exec("update SZ_BIZTIP set DOSKOD3 = 'HUF', ATADNI = 'I' where KOD = 'EBN'");
        invoice("26KN001", 3900);
    }
    ~CorrectionStoreTest() override {
        // The installed lambdas hold this fixture's address, so they must be out of the shared
        // services before it is gone.
        core::stockServices() = savedStock_;
        documentExchangeServices() = savedExchange_;
        // The queries were built on td, so they go while the base fixture still exists.
        delete q_;
    }

    // The header is given no totals. price applies to A001 alone, as B002 stays at 5000 and B001
    // at 750; with 3900 the nets are 19500, 15000 and 1500.
    void invoice(const std::string& number, double price, int version = 1,
                 const std::string& active = "I") {
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, RAKTAR, "
            "UGYFELKOD, UGYFELNEV, SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, DEVIZANEM, "
            "ARFOLYAM, DEFAULT_AR, ENGEDSZAZ2, AFAS, FIZMOD) values ('EBN', '" +
            number + "', " + std::to_string(version) + ", '" + active +
            "', 'N', 'N', '1', 'V000001', 'Alfa Építő Kft.', '" + number +
            "', '2026.11.02', '2026.11.02', '2026.11.17', 'HUF', 1, 'ELADAR', 0, 'I', '1')");
        line(number, version, 10, "A001", 5, price);
        line(number, version, 20, "B002", 3, 5000);
        line(number, version, 110, "B001", 2, 750);
    }
    // HELYESBITO starts empty, so an M found later on an invoice line was put there by the store.
    void line(const std::string& number, int version, int tetelsor, const std::string& article,
              double quantity, double price) {
        const auto n = [](double v) { return std::to_string(v); };
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV, "
            "HELYESBITO) values ('EBN', '" +
            number + "', " + std::to_string(version) + ", " + std::to_string(tetelsor) +
            ", '1', '" + article + "', " + n(quantity) + ", " + n(price) + ", 0, " + n(price) +
            ", 1000, '27', 0.27, " + n(quantity * price) + ", " + n(quantity * price * 0.27) +
            ", " + n(quantity * price * 1.27) + ", 'I', '')");
    }

    CorrectionQueries& q() { return *q_; }
    void start(const std::string& number, const std::string& first = "") {
        // A fresh state keeps the draft number and the Stored flag of an earlier run out of this
        // one. Without first, the invoice is taken as the first of its own chain.
        st = {};
        st.orig = {"EBN", number, 1, first.empty() ? number : first, "VNAGYKER"};
        // A failed ASSERT leaves just this helper, and the test body goes on; the same holds for
        // correct().
        ASSERT_TRUE(StartCorrection(td, st, q()));
    }
    // Corrects a line of the invoice to a quantity by the way of "&OK".
    void correct(int tetelsor, const std::string& quantity) {
        // The replacement line keeps the invoice line's number, 10 for example, in the draft, so
        // the key needs the document number too.
        ASSERT_TRUE(q().q_forgsor.Locate("BIZONYLAT;TETELSOR",
                                         {db::Value(st.orig.OrigDocNumber), db::Value(tetelsor)}));
        // upper keeps the line as invoiced while edits changes; both go to StoreCorrectionLine,
        // and the old quantity goes to ValidateLine as well.
        const CorrectionLine upper = ReadCorrectionLine(q().q_forgsor);
        ASSERT_EQ(CheckLineToCorrect(st, upper).message, "");
        CorrectionLineEdits edits = LineEditsOf(q().q_forgsor);
        edits.MENNYISEG = quantity;
        // Both calls below are handed st, so the mode must be in place first. ValidateLine answers
        // true for a refusal.
        st.EditMode = "modify";
        ASSERT_FALSE(ValidateLine(td, st, edits, upper.MENNYISEG))
            << testing::PrintToString(messages);
        StoreCorrectionLine(td, st, edits, upper, nullptr, {});
    }
    // The header panel's edits: the field's text, nothing for a field without an edit.
    std::map<std::string, std::string> edits;
    CorrectionStoreForm form() {
        // nullopt says that the panel has no such edit, which differs from an edit with an empty
        // text. The callbacks read edits when called, so a test may change it even after form().
        return {[this](const std::string& field) -> std::optional<std::string> {
                    const auto it = edits.find(field);
                    return it == edits.end() ? std::nullopt : std::optional(it->second);
                },
                [this](db::Query& update) {
                    // An edit whose name is not among the statement's parameters is passed over,
                    // so one set of edits can serve statements with different columns.
                    for (const auto& [field, value] : edits)
                        if (db::Param* p = update.Params().FindParam(field)) p->SetAsString(value);
                },
                {}};
    }
    bool store() { return StoreCorrection(td, st, q(), form()); }

    std::string header(const std::string& number, const std::string& columns) {
        const Rows rows =
            column("select " + columns + " from FORGFEJ where TIPUS = 'EBN' and BIZONYLAT = '" +
                   number + "' and VERZIO = 1");
        // A dash stands for a missing header, which lets a test compare absence as plainly as a
        // value.
        return rows.empty() ? "-" : rows.front();
    }
    Rows draftLines(const std::string& number) {
        // Works for a draft and for a stored correction alike, as the lines move from the draft
        // number to the final one.
        return column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || cast(MENNYISEG as integer) || ' ' || "
            "HELYESBITO from FORGSOR where TIPUS = 'EBN' and BIZONYLAT = '" +
            number + "' order by TETELSOR");
    }
    Rows marks(const std::string& number) {
        return column(
            "select VERZIO || ':' || TETELSOR || coalesce(HELYESBITO, '') from FORGSOR "
            "where TIPUS = 'EBN' and BIZONYLAT = '" +
            number + "' order by VERZIO, TETELSOR");
    }
    std::string bookStock(const std::string& article) {
        return column(
                   "select ZAROMENNY || ' ' || ZAROERT || ' ' || ATLAGAR || ' ' || ELADMENNY || "
                   "' ' || ELADERT || ' ' || BESZMENNY || ' ' || BESZERT from KESZLET where "
                   "RAKTAR = '1' and ARUKOD = '" +
                   article + "'")
            .at(0);
    }

    CorrectionState st;
    CorrectionQueries* q_ = new CorrectionQueries(td);
    // XML and EDI calls share the one list calls, which keeps their order relative to each other.
    Rows rebuilds, calls;

  private:
    core::StockServices savedStock_;
    DocumentExchangeServices savedExchange_;
};

// The fault the tests inject after the header is rewritten: the handling-cost item refused.
void refuseHandlingCostItems(core::Td& td) {
    td.db1.executeImmediate("create exception E_NO_KK 'no handling cost'");
    td.db1.executeImmediate(
        "create trigger T_NO_KK for FORGVEG before insert as begin if (new.KOD = 'KK') then "
        "exception E_NO_KK; end");
}

}  // namespace

TEST_F(CorrectionStoreTest, TheFulfilmentDateFollowsTheDirectionOfTheVat) {
    const std::string today = core::TodayText();
    // A fixed day in a year other than the present one cannot fall in the current month: in 2025
    // it is 2024.01.15, otherwise 2025.01.15.
    const std::string otherMonth = today.substr(0, 4) == "2025" ? "2024.01.15" : "2025.01.15";
    struct Case {
        const char* name;
        const char* quantity;
        std::string fulfilment;
        bool stored;
        Rows messages;
    };
    // Lowering the VAT accepts either date and merely tells about the other month; raising it
    // demands the invoice's own date and refuses today.
    const Case cases[] = {
        {"lowering, another month", "3", otherMonth, true, {kCorrectionVatFallsToday}},
        {"lowering, today", "3", today, true, {}},
        {"raising, today",
         "7",
         today,
         false,
         {"Ha nő az ÁFA, akkor a teljesítés kelte az eredeti számla teljesítés kelte legyen. "
          "(2026.11.02)"}},
        {"raising, the invoice's date", "7", "2026.11.02", true, {}},
    };
    int n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new invoice per case, 26N0010 onwards, so that no line has been corrected before.
        const std::string number = "26N00" + std::to_string(n++);
        invoice(number, 3900);
        start(number);
        correct(10, c.quantity);
        messages.clear();
        edits = {{"TELJKELT", c.fulfilment}};
        EXPECT_EQ(store(), c.stored);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(st.Stored, c.stored);
        // The final number depends on how many cases were stored before, so the correction is
        // found through ALAPBIZSZ. A refused draft is not found, having neither that number nor
        // the mark H.
        const Rows stored = column(
            "select BIZONYLAT || ' ' || TELJKELT || ' ' || AFAKELT from FORGFEJ where ALAPBIZSZ = "
            "'" +
            number + "' and HELYESBITO = 'H'");
        EXPECT_EQ(stored.size(), c.stored ? 1u : 0u);
        if (c.stored && !stored.empty()) {
            // Skips the seven characters of the number and the blank after it. What remains is
            // TELJKELT and AFAKELT, and both must be the date entered.
            EXPECT_EQ(stored[0].substr(8), c.fulfilment + " " + c.fulfilment);
        }
    }
}

TEST_F(CorrectionStoreTest, TheHandlingCostStaysWithinItsLimit) {
    struct Case {
        const char* edition;
        double percent;
        std::string refusal;
    };
    // The limits themselves are allowed: 20 passes and 25 does not, and with GASKELO in CEG the
    // upper one moves to 100, so 100 passes and 101 does not.
    const Case cases[] = {
        {"", 20, ""},
        {"", 25, "A kezelési költség 0 és 20 % közé essen"},
        {"", -1, "A kezelési költség 0 és 20 % közé essen"},
        {"GASKELO", 25, ""},
        {"GASKELO", 100, ""},
        {"GASKELO", 101, "A kezelési költség 0 és 100 % közé essen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + std::to_string(c.percent));
        exec(std::string("update CEG set KOD = '") + c.edition + "'");
        // td.q_ceg still holds the row read before the update and has to be reopened to show the
        // new KOD.
        core::Td::ReopenQuery(td.q_ceg);
        EXPECT_EQ(HandlingCostRefusal(td, c.percent), c.refusal);
    }
    exec("update CEG set KOD = ''");
    core::Td::ReopenQuery(td.q_ceg);
    start("26KN001");
    correct(10, "0");
    edits = {{"TELJKELT", core::TodayText()}, {"KEZKOLTSEG", "25"}};
    EXPECT_FALSE(store());
    EXPECT_EQ(messages.back(), "A kezelési költség 0 és 20 % közé essen");
    EXPECT_EQ(header("26KN501", "BIZONYLAT"), "-");
    // The refusal comes without using up a number: the counter stays at 500.
    EXPECT_EQ(counter("VNAGYKER").last, 500);
}

// A lowering correction of net -10 000 and VAT -2 700 with 10 % handling cost.
TEST_F(CorrectionStoreTest, AHandlingCostLowersARefundAndIsStoredAsItsItem) {
    invoice("26KN002", 2000);
    start("26KN002");
    correct(10, "0");
    edits = {{"TELJKELT", core::TodayText()}, {"KEZKOLTSEG", "10"}};
    // Read from the draft before the store: 5 pieces at 2000 taken back give -10000.
    const CorrectionSums sums = ReadCorrectionSums(td, st);
    EXPECT_EQ(sums.NETTODEV, -10000);
    EXPECT_EQ(sums.AFADEV, -2700);
    // The cost takes the sign of the correction and is then taken off it: -10000 + 1000 = -9000
    // net, with VAT -2700 + 270 = -2430, so -11430 gross.
    const CorrectionAmounts a = ComputeCorrectionAmounts(sums, 10, false, 0.27);
    EXPECT_EQ(a.CostNet, -1000);
    EXPECT_EQ(a.CostVat, -270);
    const CorrectionTotals shown = ComputeCorrectionTotals(td, st, form().header);
    EXPECT_EQ(shown.netto, -9000);
    EXPECT_EQ(shown.brutto, -11430);
    ASSERT_TRUE(store());
    EXPECT_EQ(header("26KN501",
                     "cast(NETTOERT as integer) || ' ' || cast(BRUTTOERT as integer) || ' ' || "
                     "cast(NETTOFT as integer) || ' ' || cast(BRUTTOFT as integer) || "
                     "' ' || cast(BRUTTO as integer) || ' ' || ALAPBIZSZ || ' ' || "
                     "HELYESBITO"),
              "-9000 -11430 -9000 -11430 -11430 26KN002 H");
    // ERTEK is negative and FAKTOR is -1, so the item counts as +1000 against the -10000 of the
    // lines.
    EXPECT_EQ(
        column("select KOD || ' ' || cast(SZAZALEK as integer) || ' ' || cast(ERTEK as integer) || "
               "' ' || cast(FTERTEK as integer) || ' ' || "
               "FAKTOR || ' ' || ELOJEL || ' ' || DEVIZANEM || ' ' || AFAKULCS from FORGVEG "
               "where BIZONYLAT = '26KN501'"),
        Rows{"KK 10 -1000 -1000 -1 - HUF 27"});
    Td2 d2(td);
    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("EBN", "26KN501", net, vat, rates, 0);
    EXPECT_EQ(net, -9000);
    EXPECT_EQ(net + vat, -11430);
}

// A line lowered from 5 to 3 at 3 920 and 27 %: its replacement stores 11 760 + 3 175 (not
// 3 175.2) = 14 935, as every document line rounds its VAT, so the stored lines the audit
// export and the print read add up to the header: 11 760 - 19 600 and 3 175 - 5 292.
TEST_F(CorrectionStoreTest, ACorrectionsLinesStoreTheirRoundedVatAndAddUpToItsHeader) {
    invoice("26KN002", 3920);
    start("26KN002");
    correct(10, "3");
    edits = {{"TELJKELT", core::TodayText()}};
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    EXPECT_EQ(column("select TETELSOR || ' ' || cast(NETTO as integer) || ' ' || AFA || ' ' || "
                     "cast(BRUTTO as integer) from FORGSOR where BIZONYLAT = '26KN501' order by "
                     "TETELSOR"),
              (Rows{"5 -19600 -5292.000000000000 -24892", "10 11760 3175.000000000000 14935"}));
    EXPECT_EQ(column("select cast(sum(NETTO) as integer) || ' ' || sum(AFA) || ' ' || "
                     "cast(sum(BRUTTO) as integer) from FORGSOR where BIZONYLAT = '26KN501'"),
              Rows{"-7840 -2117.000000000000 -9957"});
    EXPECT_EQ(header("26KN501", "cast(NETTOFT as integer) || ' ' || cast(BRUTTOFT as integer)"),
              "-7840 -9957");
}

// Without the one sign rule the header subtracted the cost while the item added it.
TEST_F(CorrectionStoreTest, ARaisingCorrectionWithHandlingCostAgreesWithItsVatBreakdown) {
    invoice("26KN003", 4000);
    start("26KN003");
    // From 5 to 10 pieces at 4000 adds 20000, the cost adds 2000, and 27 % of 22000 is 5940.
    correct(10, "10");
    // The VAT rises, so today's date would be refused; the invoice's own is given.
    edits = {{"TELJKELT", "2026.11.02"}, {"KEZKOLTSEG", "10"}};
    // Computed while the draft still exists, to be compared with the stored header afterwards.
    const CorrectionTotals shown = ComputeCorrectionTotals(td, st, form().header);
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    Td2 d2(td);
    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("EBN", "26KN501", net, vat, rates, 0);
    EXPECT_EQ(net, 22000);
    EXPECT_EQ(vat, 5940);
    const auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
    EXPECT_EQ(header("26KN501",
                     "cast(NETTOERT as integer) || ' ' || cast(NETTOFT as integer) || "
                     "' ' || cast(BRUTTOERT as integer) || ' ' || cast(BRUTTOFT as "
                     "integer) || ' ' || cast(BRUTTO as integer)"),
              whole(net) + " " + whole(net) + " " + whole(net + vat) + " " + whole(net + vat) +
                  " " + whole(net + vat));
    EXPECT_EQ(shown.netto, net);
    EXPECT_EQ(shown.brutto, net + vat);
    EXPECT_EQ(column("select FAKTOR from FORGVEG where BIZONYLAT = '26KN501'"), Rows{"1"});
}

// A forint correction whose handling cost comes to a fraction (2.5 % of 750 is 18.75): the cost
// item, the header's net and gross in the document's currency and in forints, and the VAT
// breakdown all count the cost in the whole forints the lines are stated in.
TEST_F(CorrectionStoreTest, AFractionalHandlingCostCountsAlikeInTheHeaderAndItsItem) {
    start("26KN001");
    // One piece more at 750, so the net is 750 + 19 = 769; the gross of 977 leaves 208 for the
    // VAT.
    correct(110, "3");
    edits = {{"TELJKELT", "2026.11.02"}, {"KEZKOLTSEG", "2.5"}};
    const CorrectionTotals shown = ComputeCorrectionTotals(td, st, form().header);
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    Td2 d2(td);
    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("EBN", "26KN501", net, vat, rates, 0);
    EXPECT_EQ(net, 769);
    // Two decimals are kept because a cast to integer would hide a cost stored as 18.75.
    EXPECT_EQ(column("select cast(FTERTEK as numeric(9, 2)) from FORGVEG where BIZONYLAT = "
                     "'26KN501'"),
              Rows{"19"});
    EXPECT_EQ(header("26KN501",
                     "cast(NETTOERT as numeric(9, 2)) || ' ' || cast(NETTOFT as numeric(9, 2)) "
                     "|| ' ' || cast(BRUTTOERT as numeric(9, 2)) || ' ' || cast(BRUTTOFT as "
                     "numeric(9, 2))"),
              "769.00 769.00 977.00 977.00");
    EXPECT_EQ(shown.netto, net);
    EXPECT_EQ(shown.brutto, net + vat);
}

// A euro invoice raised with 10 % handling cost: the cost item is in euro and in forints at the
// rate (it was stored as forints of its euro amount), and the header's forints are what its
// lines and item add up to as every tax list reads them, not its euro amounts at the rate.
TEST_F(CorrectionStoreTest, AEuroCorrectionsHeaderStatesTheForintsOfItsLinesAndCostItem) {
    const double rate = 390.6135;
    invoice("26KN004", 0);
    exec("update FORGFEJ set DEVIZANEM = 'EUR', ARFOLYAM = 390.6135 where BIZONYLAT = '26KN004'");
    // INPUTAR is in the document's currency and NETTOAR in forints: 10.27 euros are about 4011.60
    // forints. Both are changed before start(), which opens the draft on the invoice.
    exec("update FORGSOR set INPUTAR = 10.27, NETTOAR = 10.27 * 390.6135 where BIZONYLAT = "
         "'26KN004' and TETELSOR = 10");
    start("26KN004");
    correct(10, "10");
    edits = {{"TELJKELT", "2026.11.02"}, {"KEZKOLTSEG", "10"}};
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    // The item's forints less its euros at the rate must come to nothing, whatever the amounts
    // are.
    EXPECT_EQ(column("select DEVIZANEM || ' ' || FAKTOR || ' ' || "
                     "cast(round(FTERTEK - ERTEK * ARFOLYAM, 4) as numeric(9, 2)) from FORGVEG "
                     "where BIZONYLAT = '26KN501'"),
              Rows{"EUR 1 0.00"});
    EXPECT_NEAR(std::stod(column("select ARFOLYAM from FORGVEG where BIZONYLAT = '26KN501'")[0]),
                rate, 1e-9);
    const core::DocumentAmounts a = core::ReadDocumentAmounts(td, "EBN", "26KN501", 1);
    ASSERT_TRUE(a.found);
    // Without a cost item in the sums the two comparisons below could hold without testing it.
    EXPECT_GT(a.rates.at(0).itemsNet, 0);
    EXPECT_NEAR(std::stod(header("26KN501", "NETTOFT")), a.net, 0.001);
    EXPECT_NEAR(std::stod(header("26KN501", "BRUTTOFT")), a.gross(), 0.001);
}

// An article added to a euro correction at a four-decimal rate takes its list price in euros at
// the correction's rate (3900 forints are 9.98 euros at 390.6135), as the entry prices a line of
// a euro invoice, and its net price in forints follows at that rate; not the forint list price
// taken for euros.
TEST_F(CorrectionStoreTest, AnArticleAddedToAEuroCorrectionIsPricedInEuros) {
    invoice("26KN005", 0);
    exec("update FORGFEJ set DEVIZANEM = 'EUR', ARFOLYAM = 390.6135 where BIZONYLAT = '26KN005'");
    start("26KN005");
    // The article is looked up first, as FillArticleDefaults is handed td.q_szotvan right after.
    ASSERT_TRUE(core::CodeExists(td, "A001", "ARU", "KOD", false));
    CorrectionLineEdits edits;
    FillArticleDefaults(td, st, q(), edits, td.q_szotvan, {}, nullptr);
    EXPECT_EQ(edits.INPUTAR, "9.98");
    // 9.98 at 390.6135 is about 3898.32 forints before the discount in ENGEDMENY; the result is
    // rounded to st.HufDecimals.
    const LinePrices priced = CorrectionLinePrices(st, edits);
    EXPECT_NEAR(
        priced.NETTOAR,
        core::RoundDecimals(st.HufDecimals,
                            390.6135 * 9.98 * (1 - core::ParseNumber(edits.ENGEDMENY) / 100)),
        1e-9);
}

// A correction of the correction names the chain's first invoice, marks only the corrected
// version's lines, and without lines carries zero amounts.
TEST_F(CorrectionStoreTest, TheChainKeepsItsFirstInvoiceAndTheMarksTheirVersion) {
    invoice("26KN001", 3900, 2, "N");
    start("26KN001");
    correct(10, "3");
    edits = {{"TELJKELT", core::TodayText()}};
    ASSERT_TRUE(store());
    EXPECT_EQ(marks("26KN001"), (Rows{"1:10M", "1:20", "1:110", "2:10", "2:20", "2:110"}));
    EXPECT_EQ(header("26KN501",
                     "SZAMLASZAM || ' ' || SZAMLAKELT || ' ' || SORSZAM || ' ' || "
                     "AKTIV || ' ' || NYOMTPELD || ' ' || JUZER || ' ' || EV"),
              "26KN501 " + core::TodayText() + " 501 I 1 ADM 2026");
    EXPECT_EQ(draftLines("26KN501"), (Rows{"5 A001 -5 M", "10 A001 3 H"}));
    EXPECT_TRUE(column("select BIZONYLAT from FORGFEJ where BIZONYLAT starting with 'TR'").empty());

    const std::string fulfilment = core::TodayText();
    // 26KN501 is now the document corrected, yet ALAPBIZSZ must name 26KN001. No line is
    // corrected, so the VAT does not rise and today's date is accepted.
    start("26KN501", "26KN001");
    edits = {{"TELJKELT", fulfilment}};
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    EXPECT_EQ(header("26KN502",
                     "ALAPBIZSZ || ' ' || cast(NETTOERT as integer) || ' ' || "
                     "cast(BRUTTOERT as integer) || ' ' || cast(BRUTTO as integer) || "
                     "' ' || HELYESBITO"),
              "26KN001 0 0 0 H");
}

TEST_F(CorrectionStoreTest, EveryArticleOfTheCorrectionGetsItsBookStockRebuilt) {
    for (const bool booked : {true, false}) {
        SCOPED_TRACE(booked ? "booked" : "not booked");
        // The rebuild is expected for a type that is not booked just as for one that is.
        exec(std::string("update SZ_BIZTIP set KONYVELNI = '") + (booked ? "I" : "N") +
             "' where KOD = 'EBN'");
        const std::string number = booked ? "26KN020" : "26KN021";
        invoice(number, 3900);
        start(number);
        correct(20, "1");
        correct(110, "0");
        edits = {{"TELJKELT", core::TodayText()}};
        rebuilds.clear();
        ASSERT_TRUE(store());
        const Rows own = {"B002 B002 1 [] KESZLET []", "B001 B001 1 [] KESZLET []"};
        // The store may ask for further rebuilds first, so the last two are compared; fewer than
        // two would put end() - 2 before the beginning.
        ASSERT_GE(rebuilds.size(), own.size());
        EXPECT_EQ(Rows(rebuilds.end() - 2, rebuilds.end()), own);
        const std::string stored = bookStock("B002");
        // Rebuilding once more must change nothing, which it would if the store had rebuilt before
        // its lines were in place.
        core::RebuildBookStock(td, "B002", "B002", "1", "", "KESZLET", "", "");
        EXPECT_EQ(bookStock("B002"), stored);
    }
}

TEST_F(CorrectionStoreTest, TheFilesAndThePrintOfferFollowTheCommit) {
    // Declared ahead of the installed services, whose lambda refers to it, so it is destroyed
    // after them.
    Rows printed;
    DocumentPrintingServices printing;
    printing.ShowPrintDialog = [&printed](core::Td&, const std::string& type,
                                          const std::string& number, int version, bool preview) {
        printed.push_back(type + " " + number + " " + std::to_string(version) +
                          (preview ? " preview" : ""));
        return 1;
    };
    DocumentPrintingInstallation print(std::move(printing));
    core::OnlineInvoiceServices online;
    // Reporting is required and the folder check succeeds, so the store goes on to write the XML.
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return true; };
    online.CheckOnlineInvoiceFolders = [](core::Td&, int&) { return true; };
    online.WriteOnlineInvoiceXml = [this](core::Td&, std::string_view type, std::string_view number,
                                          int version, bool annul) {
        calls.push_back("XML " + std::string(type) + " " + std::string(number) + " " +
                        std::to_string(version) + (annul ? " annul" : ""));
    };
    core::OnlineInvoiceServicesInstallation reporting(std::move(online));
    struct Case {
        const char* eInvoice;
        Rows calls;
    };
    const Case cases[] = {{"I", {"XML EBN 26KN501 1", "EDI EBN 26KN501 1"}},
                          {"T", {"XML EBN 26KN502 1"}}};
    int n = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eInvoice);
        exec(std::string("update UGYFEL set ESZAMLA = '") + c.eInvoice + "' where KOD = 'V000001'");
        const std::string number = "26N00" + std::to_string(n++);
        invoice(number, 3900);
        start(number);
        correct(10, "4");
        edits = {{"TELJKELT", core::TodayText()}};
        calls.clear();
        ASSERT_TRUE(store());
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_EQ(printed, (Rows{"EBN 26KN501 1", "EBN 26KN502 1"}));
    // Both invoices were paid in cash: each correction has its voucher.
    EXPECT_EQ(column("select count(*) from PENZUGY where FBIZONYLAT in ('26KN501', '26KN502')"),
              Rows{"2"});
}

// A fault after the header was rewritten takes every write back, the number with it; the
// draft is stored on the next try. A hand report is journalled only for a stored correction.
TEST_F(CorrectionStoreTest, AFailedStoreLeavesTheDraftReadyForAnotherTry) {
    core::OnlineInvoiceServices online;
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return true; };
    // A false result raises the question kCorrectionOnlineFolders; the answer 1 lets the store go
    // on without XML and journal a hand report.
    online.CheckOnlineInvoiceFolders = [](core::Td&, int&) { return false; };
    online.WriteOnlineInvoiceXml = [this](core::Td&, std::string_view, std::string_view, int,
                                          bool) { calls.push_back("XML"); };
    online.MarkOnlineReportPending = taxreporting::MarkOnlineReportPending;
    core::OnlineInvoiceServicesInstallation reporting(std::move(online));
    start("26KN001");
    correct(10, "0");
    // The handling cost is needed for the fault: without it no KK item would be inserted and the
    // trigger would not refuse anything.
    edits = {{"TELJKELT", core::TodayText()}, {"KEZKOLTSEG", "10"}};
    const Rows draft = draftLines(st.DraftNumber);
    const std::string stock = bookStock("A001");
    refuseHandlingCostItems(td);
    answers = {1, 0};
    EXPECT_FALSE(store());
    EXPECT_EQ(questions, (Rows{kCorrectionOnlineFolders, kAskFinishCorrection}));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(st.Stored);
    EXPECT_EQ(header("26KN501", "BIZONYLAT"), "-");
    EXPECT_EQ(counter("VNAGYKER").last, 500);
    // HELYESBITO back at N and an empty ALAPBIZSZ show that the rewritten header was undone too.
    EXPECT_EQ(header(st.DraftNumber, "HELYESBITO || ' ' || coalesce(ALAPBIZSZ, '')"), "N ");
    EXPECT_EQ(draftLines(st.DraftNumber), draft);
    EXPECT_EQ(marks("26KN001"), (Rows{"1:10", "1:20", "1:110"}));
    EXPECT_EQ(bookStock("A001"), stock);
    EXPECT_EQ(column("select count(*) from NAVNAPLO where TIPUS = 'EBN'"), Rows{"0"});

    td.db1.executeImmediate("drop trigger T_NO_KK");
    // Kept aside because the store may change st, while the old number is still needed to show
    // that the draft is gone.
    const std::string draftNumber = st.DraftNumber;
    // The failed try asked two questions; the third answer is for this try, which gets further.
    answers = {1, 0, 1};
    ASSERT_TRUE(store());
    EXPECT_EQ(draftLines("26KN501"), draft);
    EXPECT_EQ(header(draftNumber, "BIZONYLAT"), "-");
    // 501 and not 502: the failed try left no gap in the numbering.
    EXPECT_EQ(counter("VNAGYKER").last, 501);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(column("select BIZONYLAT || ' ' || VERZIO || ' ' || ESEMENY from NAVNAPLO where "
                     "TIPUS = 'EBN'"),
              Rows{"26KN501 1 NINCSXML"});
}

TEST_F(CorrectionStoreTest, ABusyCounterStopsTheStoreWithNothingWritten) {
    start("26KN001");
    correct(10, "0");
    edits = {{"TELJKELT", core::TodayText()}};
    // With the third argument given the counter counts as busy, so no final number can be drawn.
    setCounter("VNAGYKER", 500, "MÁS");
    answers = {0, 1};
    EXPECT_FALSE(store());
    EXPECT_EQ(messages.back(), kCorrectionNoNumber);
    EXPECT_EQ(header(st.DraftNumber, "BIZONYLAT"), st.DraftNumber);
    EXPECT_EQ(header("26KN501", "BIZONYLAT"), "-");
}

// A paid correction is never stored without its voucher: the voucher's failure is told by its
// routine and takes the whole store back silently.
TEST_F(CorrectionStoreTest, AVoucherThatCannotBeWrittenTakesTheStoreBack) {
    start("26KN001");
    correct(10, "0");
    edits = {{"TELJKELT", core::TodayText()}};
    const Rows draft = draftLines(st.DraftNumber);
    td.db1.executeImmediate("create exception E_NO_VOUCHER 'no voucher'");
    // The invoice was paid in cash, so the store has to insert into PENZUGY and runs into this
    // trigger.
    td.db1.executeImmediate(
        "create trigger T_NO_VOUCHER for PENZUGY before insert as begin exception E_NO_VOUCHER; "
        "end");
    EXPECT_FALSE(store());
    EXPECT_FALSE(st.Stored);
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(header("26KN501", "BIZONYLAT"), "-");
    EXPECT_EQ(counter("VNAGYKER").last, 500);
    EXPECT_EQ(draftLines(st.DraftNumber), draft);
    EXPECT_EQ(marks("26KN001"), (Rows{"1:10", "1:20", "1:110"}));
}

// A supplier's correction states its lines in fillér: its gross is their net and VAT added and
// rounded once, as the entry store rounds the invoice's, not each rounded on its own (a forint
// off the invoice's rule where both end in .4 or .6).
TEST(CorrectionAmountsTest, AFillerCorrectionsGrossIsRoundedOnce) {
    // In the first row the sum is -1270.80, so -1271, where the parts rounded alone would give
    // -1270; in the third 1271.20 gives 1271 and not 1272.
    const struct {
        double net, vat, gross;
    } cases[] = {
        {-1000.40, -270.40, -1271},  // each alone would round to -1000 and -270
        {-1234.56, -333.33, -1568},
        {1000.60, 270.60, 1271},     // each alone would round to 1001 and 271
        {-10000, -2700, -12700},     // whole forints, as the customer side's lines are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.net);
        // The cost percentage is 0 and the other sums keep their defaults, so the gross comes from
        // these two amounts alone.
        CorrectionSums sums;
        sums.lines.HUFNETTO = c.net;
        sums.lines.HUFAFA = c.vat;
        const CorrectionAmounts a = ComputeCorrectionAmounts(sums, 0, false, 0.27);
        EXPECT_DOUBLE_EQ(a.BRUTTOERT, c.gross);
        EXPECT_DOUBLE_EQ(a.BRUTTO, c.gross);
    }
}
