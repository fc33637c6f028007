/*
 * Reads document type rows from SZ_BIZTIP and checks what the functions over the resulting DocType
 * derive from them: price column, currency, direction, stock effect, picks and pairing. The read
 * helper goes through the fixture's one q_sz_biztip query, so its parameter and open state carry
 * over from one read to the next. The last two tests need no such row: one looks codes up in
 * constant lists, the other asks a second query for the name of a price column.
 */
#include <gtest/gtest.h>

#include <string>

#include "datfixture.h"
#include "documents/biztip.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

class DocTypeTest : public test::TdFixture {
  protected:
    DocType read(const std::string& code) { return ReadDocType(q_sz_biztip, code); }
    db::Query q_sz_biztip{td.db1, "q_sz_biztip"};
    db::Query q_sz_arforma{td.db1, "q_sz_arforma"};
};

}  // namespace

TEST_F(DocTypeTest, TheRowSteersPriceColumnCurrencyAndStockEffect) {
    exec(
        "insert into SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, DEFAULT_AR, DOSKOD3, "
        "DEVIZANEM, RKESZLET, KODPARJA, PARCSINAL) values "
        "('XA1', 'no side', 'N', 'N', 'N', NULL, NULL, NULL, 0, NULL, NULL)");
    // The blanks in DEFAULT_AR and the empty DOSKOD3 must count as not given, like NULL: the price
    // column falls back to BESZAR, and the currency to DEVIZANEM or HUF.
    exec(
        "insert into SZ_BIZTIP (KOD, VEVOI, SZALLITOI, EGYEB, DEFAULT_AR, DOSKOD3, DEVIZANEM, "
        "RKESZLET, KODPARJA, PARCSINAL) values "
        "('XA2', 'N', 'I', 'N', '  ', '', 'EUR', 1, 'XA3', NULL)");
    // XA2 and XA3 name each other in KODPARJA, but only XA3 has PARCSINAL 'S', and of the two only
    // XA3 is expected to make the paired document.
    exec(
        "insert into SZ_BIZTIP (KOD, VEVOI, SZALLITOI, EGYEB, DEFAULT_AR, DOSKOD3, RKESZLET, "
        "KODPARJA, PARCSINAL) values ('XA3', 'N', 'N', 'I', NULL, 'USD', -1, 'XA2', 'S')");
    struct Case {
        const char* code;
        bool priceFormCurrency;  // the price forms have a currency
        const char* priceColumn;
        const char* currency;
        // VEVOI, SZALLITOI and EGYEB in that order: N, I, N of XA2 gives "NIN". A missing row
        // gives three blanks, not "NNN".
        const char* direction;
        const char* lineActive;  // AKTIV of lines written during entry
        bool multiPick;
        bool paired;
    };
    const Case cases[] = {
        {"XA1", true, "ELADAR", "HUF", "NNN", "I", true, false},
        // A supplier type with a blank price column; DEVIZANEM only counts with the
        // price forms' currency; lines of an incoming type wait for the store.
        {"XA2", false, "BESZAR", "HUF", "NIN", "N", false, false},
        {"XA2", true, "BESZAR", "EUR", "NIN", "N", false, false},
        {"XA3", false, "ATLAGAR", "USD", "NNI", "I", false, true},
        {"EBK", false, "ELADARK", "HUF", "INN", "I", false, false},
        // A code without a row: no flags at all.
        {"QQQ", true, "ELADAR", "HUF", "   ", "I", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const DocType type = read(c.code);
        EXPECT_EQ(PriceColumn(type), c.priceColumn);
        EXPECT_EQ(DefaultCurrency(type, c.priceFormCurrency), c.currency);
        EXPECT_EQ(Direction(type), c.direction);
        EXPECT_EQ(NonIncomingType(type), c.lineActive);
        EXPECT_EQ(OffersMultiPick(type), c.multiPick);
        EXPECT_EQ(MakesPairedDocument(type), c.paired);
    }
    // The query stays on the type read last.
    EXPECT_EQ(q_sz_biztip.ParamByName("kod").AsString(), "QQQ");
}

TEST_F(DocTypeTest, AMissingRowReadsBlank) {
    // The code asked for is kept in KOD even without a row, so exists has to be tested to tell
    // such a type from a stored one.
    const DocType type = read("QQQ");
    EXPECT_FALSE(type.exists);
    EXPECT_EQ(type.KOD, "QQQ");
    EXPECT_EQ(type.NEV, "");
    EXPECT_EQ(type.RKESZLET, 0);
    EXPECT_EQ(type.KKESZLET, 0);
    EXPECT_FALSE(type.booked());
    EXPECT_FALSE(type.reportedOnline());
    EXPECT_FALSE(OffersSerialNumbers(type, true));
}

TEST_F(DocTypeTest, ASchemaWithoutOptionalColumnsStillReads) {
    exec(
        "insert into SZ_BIZTIP (KOD, VEVOI, DOSKOD3, DEVIZANEM, FIZMOD, RKESZLET) values "
        "('XB1', 'I', NULL, 'EUR', '2', -1)");
    EXPECT_TRUE(read("XB1").hasFizmodColumn);
    EXPECT_EQ(read("XB1").FIZMOD, "2");
    // Closed before the DDL so that no result with the old set of columns stays open; the next
    // read opens the query against the changed table.
    q_sz_biztip.Close();
    ddl("alter table SZ_BIZTIP drop DEVIZANEM");
    ddl("alter table SZ_BIZTIP drop FIZMOD");
    const DocType type = read("XB1");
    EXPECT_TRUE(type.exists);
    EXPECT_FALSE(type.hasFizmodColumn);
    EXPECT_EQ(type.FIZMOD, "");
    // The row held 'EUR' and the flag is true, which gave EUR for XA2 above; without the column
    // the currency falls back to HUF.
    EXPECT_EQ(DefaultCurrency(type, true), "HUF");
    EXPECT_TRUE(OffersSerialNumbers(type, true));
    EXPECT_FALSE(OffersSerialNumbers(type, false));
}

// Whole codes count: "EB" is refused although "EBY" is in the list. The empty code needs its own
// case because a plain substring search would find it in any list.
TEST_F(DocTypeTest, CodesAreTestedByNameInTheirLists) {
    struct Case {
        std::string_view list;
        const char* code;
        bool in;
    };
    const Case cases[] = {
        {RetailTypes, "EBY", true},
        {RetailTypes, "EB", false},
        {RetailTypes, "", false},
        {PaymentRequestTypes, "EBJ", true},
        {PaymentRequestTypes, "EBI", true},
        {AdvanceTypes, "EBG", true},
        {AdvanceTypes, "EEE", false},
        {AdvanceAndRequestTypes, "EUJ", true},
        {DomesticInvoiceTypes, "VBK", true},
        {PartnerInvoiceNumberTypes, "BBS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.code);
        EXPECT_EQ(TypeInList(c.list, c.code), c.in);
    }
}

TEST_F(DocTypeTest, ThePriceFormGivesItsName) {
    EXPECT_EQ(PriceColumnName(q_sz_arforma, "ELADARK"), "Kisker eladási ár");
    EXPECT_EQ(PriceColumnName(q_sz_arforma, ""), "");
}
