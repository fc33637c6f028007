/*
 * Checks how document lines are numbered, validated and priced, and how their sums reach the
 * totals panel. A line's figures come in steps: the discount and the list price give the net unit
 * price, that and the quantity give the line's amounts, and the stored amounts are then added up
 * with the end items and the header's settings. The first tests work on plain structures; those on
 * EntrySumsTest store lines under one header and read them back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/amounts.h"
#include "datfixture.h"
#include "documents/bizfellines.h"
#include "platform/db/query.h"

using namespace zerib;
using namespace zerib::documents;

TEST(LineNumbers, AppendedLinesTakeTensAndInsertedOnesTheNumberAfterTheCurrent) {
    // The counter remembers the last appended ten. A second argument of 0 appends and moves the
    // counter on; another value is taken as the number itself and leaves the counter alone, so
    // after 10, 20 and the inserted 11 the next appended line is 30.
    int counter = 0;
    EXPECT_EQ(NewLineNumber(counter, 0), 10);
    EXPECT_EQ(NewLineNumber(counter, 0), 20);
    EXPECT_EQ(NewLineNumber(counter, 11), 11);
    EXPECT_EQ(NewLineNumber(counter, 0), 30);

    struct Case {
        int current;
        std::optional<int> next;
        std::optional<int> number;
    };
    // The inserted number is the current one plus one, provided that the next line does not hold
    // it already. An empty result means there is no room, whereas 0 means append, the same meaning
    // it has for NewLineNumber.
    const Case cases[] = {
        {10, 20, 11},            // room after line 10
        {10, 11, std::nullopt},  // line 11 exists: no room
        {11, 12, std::nullopt},
        {30, std::nullopt, 0},  // the last line: the next multiple of ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(InsertLineNumber(c.current, c.next), c.number);
    }
}

TEST(LineChecks, QuantityRefusalsAndTheStockRule) {
    // The flags after the code say whether the article is active and whether it may be sold in
    // fractions. 1.5 pieces are refused with N and accepted with I, and an inactive article is
    // refused even in a whole quantity.
    EXPECT_EQ(ArticleQuantityRefusal("A001", "I", "N", 1.5),
              "A cikket: A001 nem lehet tört mennyiségben megadni");
    EXPECT_EQ(ArticleQuantityRefusal("B002", "I", "I", 1.5), "");
    EXPECT_EQ(ArticleQuantityRefusal("A001", "I", "N", 2), "");
    EXPECT_EQ(ArticleQuantityRefusal("A001", "N", "I", 1), "A cikk: A001 nem aktív");

    DocType sale, purchase, transferOut;
    sale.VEVOI = "I";
    transferOut.KOD = "MB-";
    // On a sale a price of 0.0004 counts as nothing, while 0.001 is already a price. A purchase
    // may be free, but a transfer out of type MB- may not, although it is not marked as a sale.
    EXPECT_TRUE(FreeOfChargeRefused(sale, 0.0004));
    EXPECT_FALSE(FreeOfChargeRefused(sale, 0.001));
    EXPECT_FALSE(FreeOfChargeRefused(purchase, 0));
    EXPECT_TRUE(FreeOfChargeRefused(transferOut, 0));

    struct Case {
        const char* name;
        QuantityCheck check;
        QuantityVerdict verdict;
    };
    // Describes a normal active article; counted is the quantity of this line that the stock
    // already reflects, so just the increase over it has to be free.
    const auto check = [](double quantity, double counted, double free) {
        QuantityCheck c;
        c.code = "A001";
        c.articleActive = "I";
        c.docType = "EBN";
        c.quantity = quantity;
        c.counted = counted;
        c.freeStock = free;
        return c;
    };
    // The free stock of 5 would cover the single piece. The refusal comes from the article being
    // phased out together with the flag that says it has no free stock.
    QuantityCheck phasedOut = check(1, 0, 5);
    phasedOut.articleActive = "K";
    phasedOut.docType = "EBA";
    phasedOut.hasFreeStock = false;
    QuantityCheck negative = check(7, 0, 3);
    negative.negativeAllowed = true;
    QuantityCheck correction = check(-2, 0, 0);
    correction.correction = true;
    // A refusal may come with an empty message, as for the other article: 7 wanted with 3 free is
    // refused, but the wording of the shortage is left to the caller. Both parts of the verdict
    // therefore have to be checked.
    const Case cases[] = {
        // 5 counted already, 3 free: 7 needs only 2 more
        {"edit 5 to 7", check(7, 5, 3), {}},
        // another article: nothing counted, 7 > 3
        {"other article", check(7, 0, 3), {"", true}},
        {"negative stock allowed", negative, {}},
        {"no quantity", check(0, 0, 10), {"Adja meg a mennyiséget!", true}},
        {"correction may go below zero", correction, {}},
        {"phasing out without free stock",
         phasedOut,
         {"A cikk: A001 kifutó cikk és nincs szabad készlete.", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuantityVerdict v = CheckLineQuantity(c.check);
        EXPECT_EQ(v.message, c.verdict.message);
        EXPECT_EQ(v.refused, c.verdict.refused);
    }
}

TEST(LinePricing, DiscountsRatesAndDocumentsWithoutVat) {
    struct Case {
        const char* name;
        LinePrices line;
        HeaderPricing header;
        bool asAmount;
        double ENGEDMENY, ENGERT, NETTOAR, BRUTTOAR;
        const char* AFAKULCS;
    };
    // A line of 2 pieces with 27 % VAT. Both a percent and an amount can be given, and the
    // asAmount argument of PriceLine decides which of them is the source and which is worked out.
    const auto line = [](double list, double pct, double amount) {
        LinePrices l;
        l.INPUTAR = list;
        l.ENGEDMENY = pct;
        l.ENGERT = amount;
        l.MENNYISEG = 2;
        l.AFASZORZO = 0.27;
        l.AFAKULCS = "27";
        return l;
    };
    // The first number is the document discount in percent and the second the exchange rate,
    // followed by the decimals; the letter tells whether VAT is charged (I), exempted (N) or does
    // not apply (F).
    const HeaderPricing forint{0, 1, 0, 0, "I"};
    const HeaderPricing euro{0, 400, 2, 2, "I"};
    const HeaderPricing euroFine{0, 400.1234, 2, 2, "I"};
    const HeaderPricing docDiscount{10, 1, 0, 0, "I"};
    const HeaderPricing exempt{0, 1, 0, 0, "N"};
    const HeaderPricing outside{0, 1, 0, 0, "F"};
    // An amount of 123 on 1000 gives 12.3 %, so the percent is not rounded to a whole number. 10 %
    // of 999 is 99.9, which becomes 100 in forints and leaves 899. A currency price is rounded
    // first and converted after: 12.345 becomes 12.35, and at 400 that is 4940, not 4938. The
    // document discount lowers the net price but leaves the line's own discount fields at 0.
    const Case cases[] = {
        {"amount 150 on 1000", line(1000, 0, 150), forint, true, 15, 150, 850, 1079.5, "27"},
        {"amount at a rate", line(1000, 0, 150), euro, true, 15, 150, 340000, 431800, "27"},
        {"amount not a whole percent", line(1000, 0, 123), forint, true, 12.3, 123, 877, 1113.79,
         "27"},
        {"currency amount at a four-decimal rate", line(10, 0, 1.23), euroFine, true, 12.3, 1.23,
         3509.08, 4456.5316, "27"},
        {"percent gives the amount", line(999, 10, 0), forint, false, 10, 100, 899, 1141.73, "27"},
        {"amount not typeable: percent wins", line(1000, 10, 150), forint, false, 10, 100, 900,
         1143, "27"},
        {"document discount", line(1000, 0, 0), docDiscount, false, 0, 0, 900, 1143, "27"},
        {"no list price, no discount", line(0, 10, 5), forint, true, 0, 0, 0, 0, "27"},
        {"without VAT", line(1000, 0, 0), exempt, false, 0, 0, 1000, 1000, "NA"},
        {"outside VAT", line(1000, 0, 0), outside, false, 0, 0, 1000, 1000, "FA"},
        {"currency list price at its decimals", line(12.345, 0, 0), euro, false, 0, 0, 4940, 6273.8,
         "27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PriceLine writes its results into the line it is given, so it works on a copy of the
        // case.
        LinePrices l = c.line;
        PriceLine(l, c.header, c.asAmount);
        EXPECT_DOUBLE_EQ(l.ENGEDMENY, c.ENGEDMENY);
        EXPECT_DOUBLE_EQ(l.ENGERT, c.ENGERT);
        EXPECT_DOUBLE_EQ(l.NETTOAR, c.NETTOAR);
        // The gross price is the net times 1.27 without rounding, for example 4456.5316, so a tiny
        // difference has to be tolerated.
        EXPECT_NEAR(l.BRUTTOAR, c.BRUTTOAR, 1e-9);
        EXPECT_EQ(l.AFAKULCS, c.AFAKULCS);
        // Whoever works the price out of the list price and the percent comes to the same net.
        EXPECT_DOUBLE_EQ(core::RoundDecimals(c.header.K,
                                             c.header.R * core::CurrencyNetPrice(
                                                              l.INPUTAR, l.ENGEDMENY, c.header.E2)),
                         l.NETTOAR);
    }

    // A percent's amount in a currency is at its cents: the line read again by its amount keeps
    // its net.
    LinePrices again = line(10, 12.5, 0);
    // 12.5 % of 10 is 1.25, and 8.75 at 400 gives 3500. The second call starts from the 1.25 and
    // gets back to the same percent and net, so switching between the two ways of entry does not
    // shift the price.
    PriceLine(again, euro, false);
    EXPECT_DOUBLE_EQ(again.ENGERT, 1.25);
    EXPECT_DOUBLE_EQ(again.NETTOAR, 3500);
    PriceLine(again, euro, true);
    EXPECT_DOUBLE_EQ(again.ENGEDMENY, 12.5);
    EXPECT_DOUBLE_EQ(again.NETTOAR, 3500);

    LinePrices amounts = line(1000, 0, 0);
    // The net price is set by hand and taken as it is, not worked out again from the list price of
    // 1000. 3 × 333.333 = 999.999 is rounded to 1000, and the VAT of 270 is taken from that. The
    // 10 % document discount shows up in ENGAR and does not reduce NETTO.
    amounts.NETTOAR = 333.333;
    amounts.MENNYISEG = 3;
    ComputeLineAmounts(amounts, {10, 1, 0, 0, "I"});
    EXPECT_DOUBLE_EQ(amounts.NETTO, 1000);
    EXPECT_DOUBLE_EQ(amounts.AFA, 270);
    EXPECT_DOUBLE_EQ(amounts.BRUTTO, 1270);
    EXPECT_DOUBLE_EQ(amounts.ENGAR, 900);

    // Backwards, 1143 / 1.27 = 900, and 900 / 0.9 = 1000; the next line goes the other way with
    // the same numbers.
    EXPECT_NEAR(*ListPriceFromGross(1143, 0.27, 0, 10), 1000, 1e-9);
    EXPECT_NEAR(GrossFromListPrice(1000, 0.27, 0, 10), 1143, 1e-9);
    // With a 100 % discount every list price would end at 0, so none can be worked out and the
    // result is empty.
    EXPECT_FALSE(ListPriceFromGross(500, 0.27, 100, 0));
}

namespace {

// Gives each test one stored header in forints, TR00001, without a discount or an advance; the
// lines and the key used for reading must carry the same type, number and version.
class EntrySumsTest : public test::TdFixture {
  protected:
    EntrySumsTest() {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, DEVIZANEM, ARFOLYAM, ENGEDSZAZ2, "
            "FIZMOD, ELOLEG) VALUES ('EBN', 'TR00001', 1, 'HUF', 1, 0, '2', 0)");
    }
    // Stores the amounts as plain products without rounding, so the rounding seen in the sums is
    // done by the code that reads them. The article code goes into the SQL text as it is, which is
    // why a quote in it must come doubled.
    void line(int number, const char* article, double quantity, double list, double discount,
              double net, double rate) {
        const double netto = quantity * net;
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
            "MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV) "
            "VALUES ('EBN', 'TR00001', 1, " +
            std::to_string(number) + ", '1', '" + article + "', " + std::to_string(quantity) +
            ", " + std::to_string(list) + ", " + std::to_string(discount) + ", " +
            std::to_string(net) + ", " + std::to_string(rate) + ", " + std::to_string(netto) +
            ", " + std::to_string(netto * rate) + ", " + std::to_string(netto * (1 + rate)) +
            ", 'I')");
    }
    const EntryKey key{"EBN", "TR00001", 1};
};

}  // namespace

TEST_F(EntrySumsTest, TheTotalsPanelFollowsTheLinesAndTheHeader) {
    line(10, "A001", 2, 1000, 0, 1000, 0.27);
    line(20, "A002", 1, 500, 10, 450, 0.27);
    line(30, "NINCS", 5, 100, 0, 100, 0.27);  // no article: not counted
    // An end item of 100 net, not tied to a line; with 27 % VAT it adds 127 gross.
    exec(
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, FTERTEK, FAKTOR, AFASZORZO) "
        "VALUES ('EBN', 'TR00001', 1, 'KTG', 100, 1, 0.27)");
    // Two lines count: 2 × 1000 + 500 = 2500 at list price and 2000 + 450 = 2450 net, so the
    // discount is 50. The third would have added 5 pieces and 500 if its article were not missing.
    const EntryLineSums sums = ReadEntryLineSums(td, key, 0, 0);
    EXPECT_DOUBLE_EQ(sums.COLLI, 3);
    EXPECT_DOUBLE_EQ(sums.DEVLISTA, 2500);
    EXPECT_DOUBLE_EQ(sums.DEVENG, 50);
    EXPECT_DOUBLE_EQ(sums.DEVNETTO, 2450);
    EXPECT_DOUBLE_EQ(sums.HUFNETTO, 2450);
    EXPECT_DOUBLE_EQ(sums.HUFAFA, 662);  // 661.5 rounded
    EXPECT_NEAR(sums.BRUTTOSULY, 3.6, 1e-9);
    const EndItemSums ends = ReadEndItemSums(td, key, 0);
    EXPECT_DOUBLE_EQ(ends.VEGERTEK, 100);
    EXPECT_DOUBLE_EQ(ends.VEGERTEKBR, 127);

    struct Case {
        const char* name;
        TotalsHeader header;
        double net, vat, payable, discountShown;
        bool foreign;
    };
    TotalsHeader forint;
    forint.payMode = "2";
    TotalsHeader discounted = forint;
    discounted.E2 = 10;
    TotalsHeader noVat = forint;
    noVat.vat = false;
    TotalsHeader advance = forint;
    advance.advance = 1000;
    TotalsHeader advanceInvoice = advance;
    advanceInvoice.docType = "EBE";
    TotalsHeader euro = forint;
    euro.currency = "EUR";
    euro.R = 400;
    // In forints the payable is 2450 + 662 + 127 = 3239. An advance of 1000 brings it to 2239,
    // except on an EBE, which is an advance itself. A 10 % document discount adds 245 to the
    // discount shown, 295 in all, but leaves the net alone. In a currency the 127 of the end items
    // stays out: 2450 + 662 = 3112.
    const Case cases[] = {
        // forints: the net and VAT shown are the forint ones; end items add to the payable
        {"forints", forint, 2450, 662, 3239, 50, false},
        {"document discount", discounted, 2450, 662, 3239, 295, false},
        {"advance deducted", advance, 2450, 662, 2239, 50, false},
        {"advance types keep their advance", advanceInvoice, 2450, 662, 3239, 50, false},
        {"currency", euro, 2450, 662, 3112, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryTotals t = ComputeEntryTotals(td, sums, ends, c.header);
        EXPECT_DOUBLE_EQ(t.DocNetTotal, c.net);
        EXPECT_DOUBLE_EQ(t.DocVatTotal, c.vat);
        EXPECT_DOUBLE_EQ(t.PayableTotal, c.payable);
        EXPECT_DOUBLE_EQ(t.DiscountShown, c.discountShown);
        EXPECT_EQ(t.foreign, c.foreign);
    }
    // A document discount of 10 % takes 10 % of the currency net and of its VAT (each line's
    // VAT rounded first: 540 + 121.5 -> 662).
    TotalsHeader euroDiscount = euro;
    euroDiscount.E2 = 10;
    const EntryTotals e = ComputeEntryTotals(td, sums, ends, euroDiscount);
    EXPECT_DOUBLE_EQ(e.DocNetTotal, 2205);
    EXPECT_DOUBLE_EQ(e.DocVatTotal, 662 * 0.9);
    // The list total in forints is taken before the document discount, so the 10 % does not appear
    // in it.
    EXPECT_DOUBLE_EQ(e.HufListTotal, 2500 * 400);
    TotalsHeader euroNoVat = euro;
    euroNoVat.vat = false;
    // The lines carry VAT of their own, yet a header without VAT brings the total to 0.
    EXPECT_DOUBLE_EQ(ComputeEntryTotals(td, sums, ends, euroNoVat).DocVatTotal, 0);

    // Reaching the limit exactly is still allowed; a single forint above it is not.
    EXPECT_FALSE(MonthlyCashOverLimit(1000000, 500000, 1500000));
    EXPECT_TRUE(MonthlyCashOverLimit(1000000, 500001, 1500000));
}

TEST_F(EntrySumsTest, TheSearchFilterKeepsAQuoteInsideTheCode) {
    line(10, "A001", 1, 1, 0, 1, 0.27);
    exec("INSERT INTO ARU (KOD, NEV, AFAKULCS, AKTIV) VALUES ('O''B1', 'Idézőjeles', '27', 'I')");
    line(20, "O''B1", 1, 1, 0, 1, 0.27);  // written as an SQL literal
    db::Query lines(td.db1, "q_lines");
    lines.SQL().Assign({"Select * From FORGSOR Where BIZONYLAT = 'TR00001' Order By TETELSOR"});
    lines.Open();
    // The typed text matches the start of the code whatever its case, so a0 finds A001. The third
    // text looks like a second condition but is searched for as one code, hence no line. An empty
    // text shows all the lines.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a0", {"A001"}},
        {"O'", {"O'B1"}},
        {"O' or ARUKOD='A", {}},
        {"", {"A001", "O'B1"}},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        lines.SetFilterOptions({true});
        lines.SetFilter(LineSearchFilter(typed));
        lines.SetFiltered(true);
        std::vector<std::string> codes;
        // First and Next walk over the filtered rows, so the list collected is what the user would
        // see.
        for (lines.First(); !lines.Eof(); lines.Next())
            codes.push_back(lines.FieldByName("ARUKOD").AsString());
        EXPECT_EQ(codes, shown);
    }
}

TEST_F(EntrySumsTest, ALineCommentIsStoredOnceAndGoesWithItsLine) {
    line(10, "A001", 1, 1, 0, 1, 0.27);
    StoreLineComment(td, key, 10, "A001", "első");
    // Storing for the same line again replaces the earlier text, so one row remains, and the
    // quotes in the comment arrive unchanged.
    StoreLineComment(td, key, 10, "A001", "második, 'idézve'");
    EXPECT_EQ(column("select KOMMENT from FORGSORDUMA where TETELSOR = 10"),
              std::vector<std::string>{"második, 'idézve'"});
    DeleteLineComment(td, key, 10);
    EXPECT_TRUE(column("select KOMMENT from FORGSORDUMA").empty());
}
