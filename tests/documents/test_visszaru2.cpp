#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/bizonylatszam.h"
#include "core/onlineinvoice.h"
#include "core/stockservices.h"
#include "documents/dat2.h"
#include "documents/visszaru2.h"
#include "stock/stockregistration.h"
#include "storedhistory.h"
#include "taxreporting/navnaplo.h"

using namespace zerib;
using namespace zerib::documents;
using Rows = std::vector<std::string>;

namespace {

// Stored documents of the demo company returned through the return's routines; every row is
// read back from Firebird and the stock triggers tell what is on hand. The stock subsystem's
// rebuild is the real one. The counters are as a new year has them: every document of the
// fixture takes its number from its type's counter as its store would.
class ReturnDocTest : public test::NumberingFixture {
  protected:
    ReturnDocTest() {
        td.UserWarehouse = "1";
        td.UserCashDesk = "1";
        td.LoginUserCode = "ADM";
        savedStock_ = core::stockServices();
        stock::RegisterStockServices();
    }
    ~ReturnDocTest() override {
        delete q_;
        core::stockServices() = savedStock_;
    }

    // The number is drawn from the type's counter (a transfer's receiving side takes its
    // sending side's) and must be the one given.
    void document(const std::string& type, const std::string& number,
                  const std::string& warehouse = "1", const std::string& basis = "") {
        if (type != "MR+") {
            const Rows sequence =
                column("select trim(SORSZAM) from SZ_BIZTIP where KOD = '" + type + "'");
            int drawn = 0;
            EXPECT_EQ(core::NextDocNumber(td, sequence.at(0), type, drawn, true, true, true, 0),
                      number);
        }
        exec(
            "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, HELYESBITO, RAKTAR, "
            "UGYFELKOD, UGYFELNEV, SZAMLASZAM, SZAMLAKELT, TELJKELT, AFAKELT, FIZHATIDO, "
            "DEVIZANEM, ARFOLYAM, DEFAULT_AR, ENGEDSZAZ2, AFAS, FIZMOD, ALAPBIZSZ) values ('" +
            type + "', '" + number + "', 1, 'I', 'N', 'N', '" + warehouse +
            "', 'V000001', 'Alfa Építő Kft.', '" + number +
            "', '2026.11.02', '2026.11.02', '2026.11.02', '2026.11.17', 'HUF', 1, 'ELADAR', 0, "
            "'I', '1', '" +
            basis + "')");
    }
    void line(const std::string& type, const std::string& number, int tetelsor,
              const std::string& article, double quantity, double price,
              const std::string& warehouse = "1", int vatPercent = 27) {
        const auto n = [](double v) { return std::to_string(v); };
        const double rate = vatPercent / 100.0;
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "INPUTAR, ENGEDMENY, NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV, "
            "HELYESBITO) values ('" +
            type + "', '" + number + "', 1, " + std::to_string(tetelsor) + ", '" + warehouse +
            "', '" + article + "', " + n(quantity) + ", " + n(price) + ", 0, " + n(price) +
            ", 1000, '" + std::to_string(vatPercent) + "', " + n(rate) + ", " +
            n(quantity * price) + ", " + n(quantity * price * rate) + ", " +
            n(quantity * price * (1 + rate)) + ", 'I', '')");
    }

    ReturnQueries& q() { return *q_; }
    bool start(const std::string& type, const std::string& number) {
        st = {};
        st.orig = {type, number, 1, "VNAGYKER"};
        return StartReturn(td, st, q());
    }
    // Returns a source line by the way of "&OK"; the field refused, if any.
    std::optional<std::string> giveBack(int tetelsor, const std::string& quantity) {
        EXPECT_TRUE(q().q_forgsor.Locate("TIPUS;BIZONYLAT;TETELSOR",
                                         {db::Value(st.orig.OrigDocTypeCode),
                                          db::Value(st.orig.OrigDocNumber), db::Value(tetelsor)}));
        const CorrectionLine source = ReadCorrectionLine(q().q_forgsor);
        EXPECT_EQ(CheckLineToReturn(st, source).message, "");
        CorrectionLineEdits edits = LineEditsOf(q().q_forgsor);
        edits.MENNYISEG = quantity;
        st.EditMode = "modify";
        st.NetUnitPrice = ReturnUnitPrice(source);
        if (auto failed = ValidateLine(td, st, edits, tetelsor)) return failed;
        StoreReturnLine(td, st, edits, source, nullptr);
        OpenReturnDraftLines(st, q());
        return std::nullopt;
    }

    std::map<std::string, std::string> edits;
    CorrectionStoreForm form() {
        return {[this](const std::string& field) -> std::optional<std::string> {
                    const auto it = edits.find(field);
                    return it == edits.end() ? std::nullopt : std::optional(it->second);
                },
                [this](db::Query& update) {
                    for (const auto& [field, value] : edits)
                        if (db::Param* p = update.Params().FindParam(field)) p->SetAsString(value);
                },
                {}};
    }
    bool store() { return StoreReturn(td, st, q(), form()); }

    std::string header(const std::string& type, const std::string& number,
                       const std::string& columns) {
        const Rows rows = column("select " + columns + " from FORGFEJ where TIPUS = '" + type +
                                 "' and BIZONYLAT = '" + number + "' and VERZIO = 1");
        return rows.empty() ? "-" : rows.front();
    }
    Rows lines(const std::string& type, const std::string& number) {
        return column(
            "select TETELSOR || ' ' || ARUKOD || ' ' || RAKTAR || ' ' || cast(MENNYISEG as "
            "integer) from FORGSOR where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "' order by TETELSOR");
    }
    double onHand(const std::string& article, const std::string& warehouse = "1") {
        const Rows rows = column("select coalesce(RAKTARON, 0) from KESZLET where ARUKOD = '" +
                                 article + "' and RAKTAR = '" + warehouse + "'");
        return rows.empty() ? 0 : std::stod(rows.front());
    }

    double bookQuantity(const std::string& article, const std::string& warehouse = "1") {
        const Rows rows = column("select coalesce(ZAROMENNY, 0) from KESZLET where ARUKOD = '" +
                                 article + "' and RAKTAR = '" + warehouse + "'");
        return rows.empty() ? 0 : std::stod(rows.front());
    }

    ReturnState st;
    ReturnQueries* q_ = new ReturnQueries(td);

  private:
    core::StockServices savedStock_;
};

CorrectionLine sourceLine(int tetelsor) {
    CorrectionLine l;
    l.TIPUS = "EBN";
    l.BIZONYLAT = "26KN001";
    l.TETELSOR = tetelsor;
    return l;
}

const std::string kLimitMessage =
    "A visszáruzandó mennyiség (7) nem lehet több az eredetiből még nem visszáruzott "
    "mennyiségnél (6).";

}  // namespace

// A line of 10 with an earlier return of 4 leaves 6; two lines of one article share one limit.
TEST_F(ReturnDocTest, TheLimitCountsEarlierReturnsAndTheDraftsOtherLines) {
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 10, 1000);
    document("VBN", "26KN002", "1", "26KN001");
    line("VBN", "26KN002", 10, "A001", 4, 1000);
    ASSERT_TRUE(start("EBN", "26KN001"));
    EXPECT_EQ(st.ReturnTypeCode, "VBN");
    EXPECT_EQ(st.EarlierReturns, 1);
    EXPECT_EQ(giveBack(10, "7"), std::optional<std::string>("MENNYISEG"));
    EXPECT_EQ(messages.back(), kLimitMessage);
    EXPECT_EQ(giveBack(10, "6"), std::nullopt);
    EXPECT_EQ(lines("VBN", st.DraftNumber), Rows{"10 A001 1 6"});

    document("EBN", "26KN003");
    line("EBN", "26KN003", 10, "B001", 3, 500);
    line("EBN", "26KN003", 20, "B001", 2, 500);
    ASSERT_TRUE(start("EBN", "26KN003"));
    EXPECT_EQ(giveBack(10, "3"), std::nullopt);
    messages.clear();
    EXPECT_EQ(giveBack(20, "3"), std::optional<std::string>("MENNYISEG"));
    EXPECT_EQ(messages, Rows{"A visszáruzandó mennyiség (3) nem lehet több az eredetiből még nem "
                             "visszáruzott mennyiségnél (2)."});
    EXPECT_EQ(giveBack(20, "2"), std::nullopt);
    EXPECT_EQ(lines("VBN", st.DraftNumber), (Rows{"10 B001 1 3", "20 B001 1 2"}));
}

// A return of the invoice typed in the entry at another desk (the invoice's number typed as its
// base, its header and a line written) has returned nothing yet: the return opened here finds
// no earlier return and may give back the whole line.
TEST_F(ReturnDocTest, AReturnStillInEntryElsewhereIsNoEarlierReturn) {
    const std::string invoice = test::StoredDocuments(td).store(
        {.type = "EBN", .date = "2026.11.02", .payMode = "1"}, {{"A001", 10, 1000.5}});
    td.LoginUserCode = "ADM";
    test::EntryStore elsewhere(td);
    test::OpenDraft(elsewhere, "VBN", "V000001", "2026.11.03", {{"A001", 4, 1000.5}},
                    {{"ALAPBIZSZ", invoice}});
    ASSERT_TRUE(start("EBN", invoice));
    EXPECT_EQ(st.EarlierReturns, 0);
    EXPECT_EQ(giveBack(10, "10"), std::nullopt);
    elsewhere.leave();
}

// An earlier return stored in two versions counts once, in the version in force; a return
// another workstation stores after this draft was checked is found by the store under the
// source's lock, which refuses and leaves the draft and the counter as they were.
TEST_F(ReturnDocTest, TheLimitCountsEachEarlierReturnOnceAndAgainAtTheStore) {
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 10, 1000);
    document("VBN", "26KN002", "1", "26KN001");
    line("VBN", "26KN002", 10, "A001", 4, 1000);
    exec("update FORGFEJ set AKTIV = 'N' where TIPUS = 'VBN' and BIZONYLAT = '26KN002'");
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, ALAPBIZSZ) values "
        "('VBN', '26KN002', 2, 'I', 'N', '26KN001')");
    exec(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
        "AKTIV) values ('VBN', '26KN002', 2, 10, '1', 'A001', 3, 'I')");
    ASSERT_TRUE(start("EBN", "26KN001"));
    messages.clear();
    EXPECT_EQ(giveBack(10, "8"), std::optional<std::string>("MENNYISEG"));
    EXPECT_EQ(messages, Rows{"A visszáruzandó mennyiség (8) nem lehet több az eredetiből még nem "
                             "visszáruzott mennyiségnél (7)."});
    EXPECT_EQ(giveBack(10, "7"), std::nullopt);
    const Rows draft = lines("VBN", st.DraftNumber);

    // Another desk returns 2 of the same line and commits.
    execElsewhere(
        {"insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, ALAPBIZSZ) "
         "values ('VBN', '26KN003', 1, 'I', 'N', '26KN001')",
         "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
         "MENNYISEG, AKTIV) values ('VBN', '26KN003', 1, 10, '1', 'A001', 2, 'I')"});
    const int last = counter("VNAGYKER").last;
    edits = {{"TELJKELT", core::TodayText()}};
    answers = {0};
    messages.clear();
    EXPECT_FALSE(store());
    EXPECT_EQ(messages, Rows{"A visszáruzandó mennyiség (7) nem lehet több az eredetiből még nem "
                             "visszáruzott mennyiségnél (5)."});
    EXPECT_FALSE(st.Stored);
    EXPECT_EQ(lines("VBN", st.DraftNumber), draft);
    EXPECT_EQ(counter("VNAGYKER").last, last);
}

TEST_F(ReturnDocTest, ATypeWithoutAPairCannotBeReturned) {
    exec("update SZ_BIZTIP set KODPARJA = NULL where KOD = 'EBN'");
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 1000);
    EXPECT_FALSE(start("EBN", "26KN001"));
    EXPECT_EQ(messages, Rows{NoPairText("EBN")});
    EXPECT_TRUE(column("select BIZONYLAT from FORGFEJ where BIZONYLAT starting with 'TR'").empty());
}

// A supplier return takes goods out: without free stock only LEHETMINUS lets it through.
TEST_F(ReturnDocTest, ASupplierReturnNeedsFreeStock) {
    document("BBK", "26KK001");
    line("BBK", "26KK001", 10, "A001", 5, 800);
    const double free = onHand("A001");
    document("ME-", "26KM001");
    line("ME-", "26KM001", 10, "A001", free - 2, 800);
    ASSERT_EQ(onHand("A001"), 2);
    for (const char* minus : {"N", "I"}) {
        SCOPED_TRACE(minus);
        exec(std::string("update CEG set LEHETMINUS = '") + minus + "'");
        core::Td::ReopenQuery(td.q_ceg);
        ASSERT_TRUE(start("BBK", "26KK001"));
        EXPECT_EQ(st.ReturnTypeCode, "SBK");
        messages.clear();
        const auto refused = giveBack(10, "3");
        EXPECT_EQ(refused.has_value(), std::string(minus) == "N");
        EXPECT_EQ(messages.size(), 1u);
        DiscardReturnDraft(td, st);
    }
}

// "Mindent vissza!" keeping the draft's lines returns only the others, each whole; a deleted
// line can be returned again.
TEST_F(ReturnDocTest, EverythingBackKeepsTheDraftsLinesAndADeletedLineComesBack) {
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 1000);
    line("EBN", "26KN001", 20, "B002", 3, 500);
    line("EBN", "26KN001", 30, "B001", 2, 750);
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(20, "1"), std::nullopt);
    EXPECT_TRUE(ReturnAll(td, st, q(), 0));
    EXPECT_EQ(lines("VBN", st.DraftNumber), (Rows{"10 A001 1 5", "20 B002 1 1", "30 B001 1 2"}));
    EXPECT_EQ(CheckLineToReturn(st, sourceLine(20)).message, kAlreadyReturned);
    DeleteReturnLine(td, st, 20);
    EXPECT_EQ(CheckLineToReturn(st, sourceLine(20)).message, "");
    EXPECT_EQ(giveBack(20, "3"), std::nullopt);
    EXPECT_TRUE(ReturnAll(td, st, q(), 1));
    EXPECT_EQ(lines("VBN", st.DraftNumber), (Rows{"10 A001 1 5", "20 B002 1 3", "30 B001 1 2"}));
}

// The draft counts in the stock the way the return will, and leaving it takes it out again.
TEST_F(ReturnDocTest, AnOpenCustomerReturnAlreadyAddsToTheStock) {
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 1000);
    const double before = onHand("A001");
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(10, "3"), std::nullopt);
    EXPECT_EQ(onHand("A001"), before + 3);
    DiscardReturnDraft(td, st);
    EXPECT_EQ(onHand("A001"), before);
    EXPECT_EQ(header("VBN", st.DraftNumber, "BIZONYLAT"), "-");
}

TEST_F(ReturnDocTest, TheHandlingCostMayReachAHundredPercentInEveryEdition) {
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 1000);
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(10, "1"), std::nullopt);
    struct Case {
        const char* edition;
        const char* percent;
        bool passes;
    };
    for (const Case& c : {Case{"", "100", true}, Case{"GASKELO", "100", true},
                          Case{"", "101", false}, Case{"", "-1", false}}) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.percent);
        exec(std::string("update CEG set KOD = '") + c.edition + "'");
        core::Td::ReopenQuery(td.q_ceg);
        edits = {{"KEZKOLTSEG", c.percent}};
        EXPECT_EQ(CheckReturn(td, st, q(), form().header), c.passes);
    }
}

// A cash invoice: 3 of 5 back with 10 % handling cost.
TEST_F(ReturnDocTest, AStoredReturnHasItsNumberItemVoucherAndBookStock) {
    exec("update SZ_FIZMOD set PENZTAR = 'I' where KOD = '1'");
    exec("update CEG set PENZTARAUT = 'I'");
    core::Td::ReopenQuery(td.q_ceg);
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 3900);
    const double before = onHand("A001"), booked = bookQuantity("A001");
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(10, "3"), std::nullopt);
    edits = {{"TELJKELT", core::TodayText()}, {"KEZKOLTSEG", "10"}};
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    EXPECT_TRUE(st.Stored);
    EXPECT_EQ(header("VBN", "26KN002",
                     "ALAPBIZSZ || ' ' || KESZLIRANY || ' ' || SORSZAM || ' ' || "
                     "cast(NETTOERT as integer) || ' ' || cast(BRUTTOERT as integer) || ' ' || "
                     "cast(BRUTTO as integer)"),
              "26KN001 1 2 10530 13373 13375");
    EXPECT_EQ(lines("VBN", "26KN002"), Rows{"10 A001 1 3"});
    EXPECT_EQ(column("select KOD || ' ' || cast(SZAZALEK as integer) || ' ' || cast(FTERTEK as "
                     "integer) || ' ' || FAKTOR || ' ' || ELOJEL from FORGVEG where TIPUS = "
                     "'VBN' and BIZONYLAT = '26KN002'"),
              Rows{"KK 10 1170 -1 -"});
    EXPECT_EQ(column("select count(*) from PENZUGY where FBIZONYLAT = '26KN002'"), Rows{"1"});
    EXPECT_EQ(onHand("A001"), before + 3);
    EXPECT_EQ(bookQuantity("A001"), booked + 3);
    EXPECT_EQ(counter("VNAGYKER").last, 2);
    EXPECT_EQ(header("VBN", st.DraftNumber, "BIZONYLAT"), "-");

    Td2 d2(td);
    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("VBN", "26KN002", net, vat, rates, 0);
    EXPECT_EQ(net, 10530);
    EXPECT_EQ(net + vat, 13373);
}

// The handling cost is an end-value item at its own VAT code (27 %), whatever the rates of the
// lines given back: of 3 A001 at 3 900 (27 %) and 4 B001 at 2 500 (5 %) back with 10 %, the
// cost is 2 170 net and 586 VAT (not a tenth of the lines' 3 659 VAT). The totals shown, the
// header stored and the return's VAT breakdown state the same 19 530 net and 22 603 gross.
TEST_F(ReturnDocTest, TheHandlingCostCountsAtItsOwnVatEverywhere) {
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 3900);
    line("EBN", "26KN001", 20, "B001", 4, 2500, "1", 5);
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(10, "3"), std::nullopt);
    ASSERT_EQ(giveBack(20, "4"), std::nullopt);
    edits = {{"TELJKELT", core::TodayText()}, {"KEZKOLTSEG", "10"}};
    const ReturnTotals shown = ComputeReturnTotals(td, st, 10);
    EXPECT_EQ(shown.net, 19530);
    EXPECT_EQ(shown.gross, 22603);
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    EXPECT_EQ(header("VBN", "26KN002",
                     "cast(NETTOFT as integer) || ' ' || cast(BRUTTOFT as integer) || ' ' || "
                     "cast(NETTOERT as integer) || ' ' || cast(BRUTTOERT as integer)"),
              "19530 22603 19530 22603");
    Td2 d2(td);
    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("VBN", "26KN002", net, vat, rates, 0);
    EXPECT_EQ(net, 19530);
    EXPECT_EQ(net + vat, 22603);
}

// Three lines of 1.52 at 27 % on a whole-forint invoice: each line is 2 of net and 1 of VAT as
// the line store rounds it, so the return's totals, its header and its VAT breakdown all state
// 6 + 3, not 4.56 with a VAT of 1.
TEST_F(ReturnDocTest, AReturnsTotalsAreTheSumsOfItsLinesOwnNetAndVat) {
    document("EBN", "26KN001");
    for (int tetelsor : {10, 20, 30}) line("EBN", "26KN001", tetelsor, "A001", 1, 1.52);
    ASSERT_TRUE(start("EBN", "26KN001"));
    for (int tetelsor : {10, 20, 30}) ASSERT_EQ(giveBack(tetelsor, "1"), std::nullopt);
    const ReturnTotals t = ComputeReturnTotals(td, st, 0);
    EXPECT_EQ(t.net, 6);
    EXPECT_EQ(t.vat, 3);
    EXPECT_EQ(t.gross, 9);
    edits = {{"TELJKELT", core::TodayText()}};
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    // The payable of the cash return is 9 rounded to the 5-forint coin.
    EXPECT_EQ(header("VBN", "26KN002",
                     "cast(NETTOFT as integer) || ' ' || cast(BRUTTOFT as integer) || ' ' || "
                     "cast(BRUTTO as integer)"),
              "6 9 10");
    Td2 d2(td);
    double net = 0, vat = 0;
    TAFAtomb rates;
    d2.VatBreakdown("VBN", "26KN002", net, vat, rates, 0);
    EXPECT_EQ(net, 6);
    EXPECT_EQ(vat, 3);
}

// Lines of net prices with decimals returned whole: each stored line states its net, VAT and
// gross as every document line does (net and VAT rounded to the header's decimals, gross their
// sum), so the lines the audit export and the print read add up to the return's header and VAT
// breakdown. At whole forints 3 x 1.52 at 27 % is 5 + 1 (not 4.56 + 1.2312) and 7 x 750.4 at
// 18 % is 5 253 + 946 (not 5 252.8 + 945.504).
TEST_F(ReturnDocTest, AReturnsLinesStoreTheirRoundedNetVatAndGross) {
    struct Figures {
        double net, vat, gross;
    };
    struct Case {
        int decimals;
        const char *source, *stored;
        std::vector<Figures> lines;
        Figures total;
    };
    const Case cases[] = {
        {0, "26KN001", "26KN002", {{5, 1, 6}, {5253, 946, 6199}}, {5258, 947, 6205}},
        {2,
         "26KN003",
         "26KN004",
         {{4.56, 1.23, 5.79}, {5252.80, 945.50, 6198.30}},
         {5257.36, 946.73, 6204.09}},
    };
    const auto expectFigures = [](const Figures& actual, const Figures& expected) {
        EXPECT_NEAR(actual.net, expected.net, 1e-6);
        EXPECT_NEAR(actual.vat, expected.vat, 1e-6);
        EXPECT_NEAR(actual.gross, expected.gross, 1e-6);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        document("EBN", c.source);
        exec("update FORGFEJ set KEREKNETTO = " + std::to_string(c.decimals) +
             " where TIPUS = 'EBN' and BIZONYLAT = '" + c.source + "'");
        line("EBN", c.source, 10, "A001", 3, 1.52);
        line("EBN", c.source, 20, "B001", 7, 750.4, "1", 18);
        ASSERT_TRUE(start("EBN", c.source));
        ASSERT_EQ(giveBack(10, "3"), std::nullopt);
        ASSERT_EQ(giveBack(20, "7"), std::nullopt);
        edits = {{"TELJKELT", core::TodayText()}};
        ASSERT_TRUE(store()) << testing::PrintToString(messages);

        const Rows stored = column(
            "select NETTO || ' ' || AFA || ' ' || BRUTTO from FORGSOR where TIPUS = 'VBN' and "
            "BIZONYLAT = '" +
            std::string(c.stored) + "' order by TETELSOR");
        ASSERT_EQ(stored.size(), c.lines.size());
        Figures sum{};
        for (std::size_t i = 0; i < stored.size(); ++i) {
            Figures l{};
            ASSERT_EQ(std::sscanf(stored[i].c_str(), "%lf %lf %lf", &l.net, &l.vat, &l.gross), 3);
            expectFigures(l, c.lines[i]);
            sum = {sum.net + l.net, sum.vat + l.vat, sum.gross + l.gross};
        }
        expectFigures(sum, c.total);
        EXPECT_NEAR(std::stod(header("VBN", c.stored, "NETTOFT")), c.total.net, 1e-6);
        // The header's forint gross is kept in whole forints.
        if (c.decimals == 0)
            EXPECT_EQ(std::stod(header("VBN", c.stored, "BRUTTOFT")), c.total.gross);
        Td2 d2(td);
        double net = 0, vat = 0;
        TAFAtomb rates;
        d2.VatBreakdown("VBN", c.stored, net, vat, rates, c.decimals);
        expectFigures({net, vat, net + vat}, c.total);
    }
}

// Stored without the online file after the answer to report by hand: the journal keeps it.
TEST_F(ReturnDocTest, AReturnReportedByHandIsJournalled) {
    core::OnlineInvoiceServices online;
    online.MustReportOnline = [](core::Td&, std::string_view, std::string_view) { return true; };
    online.CheckOnlineInvoiceFolders = [](core::Td&, int&) { return false; };
    online.WriteOnlineInvoiceXml = [](core::Td&, std::string_view, std::string_view, int, bool) {
        ADD_FAILURE() << "no file is written after a hand report";
    };
    online.MarkOnlineReportPending = taxreporting::MarkOnlineReportPending;
    core::OnlineInvoiceServicesInstallation reporting(std::move(online));
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 1000);
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(10, "2"), std::nullopt);
    edits = {{"TELJKELT", core::TodayText()}};
    answers = {1, 0, 1};
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    EXPECT_EQ(questions[0], kCorrectionOnlineFolders);
    EXPECT_EQ(column("select BIZONYLAT || ' ' || VERZIO || ' ' || ESEMENY from NAVNAPLO where "
                     "TIPUS = 'VBN'"),
              Rows{"26KN002 1 NINCSXML"});
}

// A transfer from warehouse 1 to 2 goes back: the return puts the goods back into 1, its
// mirror of the source type under the same number takes them out of 2; a fault in the
// mirror's lines leaves nothing of either.
TEST_F(ReturnDocTest, ATransferReturnsWithItsMirrorUnderOneNumber) {
    // The transfer takes the first number of the year from the pairs' counter, as its store
    // draws it; the return must not take it again.
    document("MR-", "26KR001", "1");
    line("MR-", "26KR001", 10, "A001", 4, 1000, "1");
    document("MR+", "26KR001", "2");
    line("MR+", "26KR001", 10, "A001", 4, 1000, "2");
    const double one = onHand("A001", "1"), two = onHand("A001", "2");
    const double bookOne = bookQuantity("A001", "1"), bookTwo = bookQuantity("A001", "2");
    ASSERT_TRUE(start("MR-", "26KR001"));
    EXPECT_EQ(st.ReturnTypeCode, "MR+");
    ASSERT_EQ(giveBack(10, "3"), std::nullopt);
    edits = {{"TELJKELT", core::TodayText()}};

    td.db1.executeImmediate("create exception E_NO_MIRROR 'no mirror'");
    td.db1.executeImmediate(
        "create trigger T_NO_MIRROR for FORGSOR before insert as begin if (new.TIPUS = 'MR-' "
        "and new.BIZONYLAT not starting with 'TR' and new.BIZONYLAT <> '26KR001') then "
        "exception E_NO_MIRROR; end");
    const Rows draft = lines("MR+", st.DraftNumber);
    EXPECT_FALSE(store());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(st.Stored);
    EXPECT_EQ(counter("RKOZI-").last, 1);
    EXPECT_FALSE(counter("RKOZI+").exists);
    EXPECT_EQ(lines("MR+", st.DraftNumber), draft);
    EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT not in ('26KR001', '" +
                     st.DraftNumber + "') and TIPUS starting with 'MR'"),
              Rows{"0"});

    td.db1.executeImmediate("drop trigger T_NO_MIRROR");
    ASSERT_TRUE(store()) << testing::PrintToString(messages);
    const std::string number = column(
                                   "select BIZONYLAT from FORGFEJ where TIPUS = 'MR+' and "
                                   "ALAPBIZSZ = '26KR001'")
                                   .at(0);
    EXPECT_EQ(lines("MR+", number), Rows{"10 A001 1 3"});
    EXPECT_EQ(lines("MR-", number), Rows{"10 A001 2 3"});
    EXPECT_EQ(header("MR-", number, "KESZLIRANY || ' ' || ALAPBIZSZ"), "-1 26KR001");
    EXPECT_EQ(onHand("A001", "1"), one + 3);
    EXPECT_EQ(onHand("A001", "2"), two - 3);
    EXPECT_EQ(bookQuantity("A001", "1"), bookOne + 3);
    EXPECT_EQ(bookQuantity("A001", "2"), bookTwo - 3);
    EXPECT_EQ(number, "26KR002");
    EXPECT_EQ(counter("RKOZI-").last, 2);
    EXPECT_FALSE(counter("RKOZI+").exists);
}

// An article the transfer's receiving side no longer holds: the mirror would miss its line, so
// nothing is stored, the user is told and the draft and the counter stay as they were.
TEST_F(ReturnDocTest, ATransferReturnWhoseMirrorLineIsMissingStoresNothing) {
    document("MR-", "26KR001", "1");
    line("MR-", "26KR001", 10, "A001", 4, 1000, "1");
    document("MR+", "26KR001", "2");
    ASSERT_TRUE(start("MR-", "26KR001"));
    ASSERT_EQ(giveBack(10, "3"), std::nullopt);
    edits = {{"TELJKELT", core::TodayText()}};
    const Rows draft = lines("MR+", st.DraftNumber);
    EXPECT_FALSE(store());
    EXPECT_FALSE(st.Stored);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "A manóba! Eltűnt a A001 kódú cikk a MR+ 26KR001 bizonylatról.");
    EXPECT_EQ(lines("MR+", st.DraftNumber), draft);
    EXPECT_EQ(column("select count(*) from FORGFEJ where BIZONYLAT not in ('26KR001', '" +
                     st.DraftNumber + "')"),
              Rows{"0"});
    EXPECT_EQ(counter("RKOZI-").last, 1);
}

// A paid return is never stored without its voucher, and a busy counter stops the store:
// either way the draft stays as it was and the counter unchanged.
TEST_F(ReturnDocTest, AStoreStoppedBeforeTheCommitLeavesTheDraft) {
    exec("update SZ_FIZMOD set PENZTAR = 'I' where KOD = '1'");
    exec("update CEG set PENZTARAUT = 'I'");
    core::Td::ReopenQuery(td.q_ceg);
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 1000);
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(10, "2"), std::nullopt);
    edits = {{"TELJKELT", core::TodayText()}};
    const Rows draft = lines("VBN", st.DraftNumber);

    td.db1.executeImmediate("create exception E_NO_VOUCHER 'no voucher'");
    td.db1.executeImmediate(
        "create trigger T_NO_VOUCHER for PENZUGY before insert as begin exception E_NO_VOUCHER; "
        "end");
    EXPECT_FALSE(store());
    td.db1.executeImmediate("drop trigger T_NO_VOUCHER");
    setCounter("VNAGYKER", 1, "MÁS");
    answers = {0, 1};
    EXPECT_FALSE(store());
    EXPECT_EQ(messages.back(), kCorrectionNoNumber);

    EXPECT_FALSE(st.Stored);
    EXPECT_EQ(counter("VNAGYKER").last, 1);
    EXPECT_EQ(header("VBN", "26KN002", "BIZONYLAT"), "-");
    EXPECT_EQ(lines("VBN", st.DraftNumber), draft);
    EXPECT_EQ(header("VBN", st.DraftNumber, "KESZLIRANY"), "1");
}

// Changing a draft line counts the line itself once: 3 of 5 may become 5, not 6.
TEST_F(ReturnDocTest, AChangedDraftLineIsNotCountedTwice) {
    document("EBN", "26KN001");
    line("EBN", "26KN001", 10, "A001", 5, 1000);
    const double before = onHand("A001");
    ASSERT_TRUE(start("EBN", "26KN001"));
    ASSERT_EQ(giveBack(10, "3"), std::nullopt);
    ASSERT_TRUE(q().q_forgsoruj.Locate("TETELSOR", 10));
    const CorrectionLine draftLine = ReadCorrectionLine(q().q_forgsoruj);
    for (const auto& [quantity, refused] : {std::pair{"6", true}, std::pair{"5", false}}) {
        SCOPED_TRACE(quantity);
        CorrectionLineEdits edits = LineEditsOf(q().q_forgsoruj);
        edits.MENNYISEG = quantity;
        st.EditMode = "update";
        st.NetUnitPrice = draftLine.NETTOAR;
        st.LineCostPrice = draftLine.ATLAGAR;
        EXPECT_EQ(ValidateLine(td, st, edits, 10).has_value(), refused);
        if (!refused) StoreReturnLine(td, st, edits, draftLine, &draftLine);
    }
    EXPECT_EQ(lines("VBN", st.DraftNumber), Rows{"10 A001 1 5"});
    EXPECT_EQ(onHand("A001"), before + 5);
}
