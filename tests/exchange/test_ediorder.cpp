/*
 * Feeds order XML to the reader and checks that it either stores one order of type EBR, a header
 * in FORGFEJ with lines in FORGSOR, or stores nothing and tells the user why. A test builds the
 * text with orderXml, writes it to a temporary folder, reads it, then compares the shown messages
 * and the rows queried back from the database. The message list grows from read to read, so the
 * loops empty it before each one. Cases of one test share a database, so an order meant to be
 * stored needs a number its customer has not used there, or none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "datfixture.h"
#include "documents/dat2.h"
#include "exchange/ediorder.h"
#include "exchange/readzerib.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/codepage.h"
#include "tempdir.h"

using namespace zerib;

namespace {

// One order position as the chain's file writes it; an empty value leaves its element out.
struct Pos {
    std::string num, ean, code, buyer, price, qty;
};

// Lines ends each element with CR LF; Compact leaves out the line ends and the indents of the
// value elements, so the whole order stands on one line.
enum class Layout { Lines, Compact };

// The value goes in as it is, without escaping, so a caller that wants "R&3" has to pass
// "R&amp;3".
std::string element(const std::string& tag, const std::string& value, const std::string& indent,
                    Layout layout) {
    if (value.empty()) return "";
    const std::string text = "<" + tag + ">" + value + "</" + tag + ">";
    return layout == Layout::Lines ? indent + text + "\r\n" : text;
}

// The encoding is only named in the declaration and the returned text stays UTF-8; a caller that
// names another one has to convert the bytes itself. The two dates are fixed, and the header test
// expects them back as 2026.03.01 and 2026.03.05.
std::string orderXml(const std::string& number, const std::string& gln,
                     const std::vector<Pos>& positions, Layout layout = Layout::Lines,
                     const std::string& encoding = "UTF-8", const std::string& currency = "HUF") {
    const std::string nl = layout == Layout::Lines ? "\r\n" : "";
    std::string xml = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" + nl + "<order>" +
                      nl + "  <orderheader>" + nl + element("ordernumber", number, "    ", layout) +
                      element("weborderdate", "20260301", "    ", layout) +
                      element("deliverydate", "20260305", "    ", layout) +
                      element("currency", currency, "    ", layout) + "    <deliveryaddress>" + nl +
                      element("vendornumber", gln, "      ", layout) + "    </deliveryaddress>" +
                      nl + "  </orderheader>" + nl;
    // Positions are written in the order given and their numbers are not checked here, so gaps and
    // wrong numbers reach the reader unchanged.
    for (const Pos& p : positions)
        xml += "  <orderposition>" + nl + element("posnumber", p.num, "    ", layout) +
               element("eancode", p.ean, "    ", layout) +
               element("supplierpartnumber", p.code, "    ", layout) +
               element("buyerpartnumber", p.buyer, "    ", layout) +
               element("netprice1", p.price, "    ", layout) +
               element("quantity1", p.qty, "    ", layout) + "  </orderposition>" + nl;
    return xml + "</order>" + nl;
}

// The vendornumber element carries one of these, and the reader finds the customer by it through
// UGYFEL.GLNSZALL, which the fixture fills.
constexpr const char* kAlfaGln = "5990000000048";
constexpr const char* kBetaGln = "5990000000055";

// The part of a FORGSOR row the tests compare: line number, article and unit price in the order's
// currency.
struct Line {
    int tetelsor;
    std::string arukod;
    double inputar;
};

// Orders of two retail chains: Alfa (V000001, group VISZONT) and Béta (V000002, group AKÁRKI).
class EdiOrderTest : public test::TdFixture {
  protected:
    EdiOrderTest() {
        // SZNEV is set as well because the customer text in the result is the name followed by it:
        // "Alfa Építő Kft. Alfa Áruház".
        exec("UPDATE UGYFEL SET GLNSZALL = '" + std::string(kAlfaGln) +
             "', SZNEV = 'Alfa Áruház' WHERE KOD = 'V000001'");
        exec("UPDATE UGYFEL SET GLNSZALL = '" + std::string(kBetaGln) + "' WHERE KOD = 'V000002'");
        // Makes BC-9 mean article A002 for customers of group VISZONT, so a position that has
        // nothing but this buyer code can still be identified.
        exec(
            "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES ('A002', 'VISZONT', "
            "'2020.01.01', 'BC-9')");
        // One code of two chains for different articles.
        exec(
            "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES ('B001', 'AKÁRKI', "
            "'2020.01.01', 'X-1')");
        // X-1 now gives K001 for Alfa and B001 for Béta, so a lookup that left out the customer's
        // group would show up as a wrong article.
        exec(
            "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) VALUES ('K001', 'VISZONT', "
            "'2020.01.01', 'X-1')");
        test::settleNumberingSession(td, "ADMIN");
    }

    // Each call makes a new file name, so reading the same bytes twice never repeats a path.
    // Binary mode keeps the CR LF pairs and the ISO-8859-2 bytes as given, and the temporary
    // stream is closed at the end of its statement, before the path is handed to the reader.
    std::string file(const std::string& bytes) {
        const auto path = folder / ("rendeles" + std::to_string(++files_) + ".xml");
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Reads through the fixture's own connection; the test with two desks calls ReadOrderXml
    // directly for the other one.
    exchange::EdiOrderResult read(const std::string& bytes) {
        return exchange::ReadOrderXml(td, file(bytes), "EBR");
    }
    // Counts the whole table for the type, not one order, so a half-written order under any number
    // would be noticed. COUNT gives one row even for an empty table, which makes the [0] valid.
    int orders() {
        return std::stoi(column("SELECT COUNT(*) FROM FORGFEJ WHERE TIPUS = 'EBR'")[0]);
    }
    int orderLines() {
        return std::stoi(column("SELECT COUNT(*) FROM FORGSOR WHERE TIPUS = 'EBR'")[0]);
    }
    // Sorted by line number, because sameLines compares the two lists index by index.
    std::vector<Line> lines(const std::string& number) {
        db::Query q(td.db1);
        q.SQL().Assign(
            {"SELECT TETELSOR, ARUKOD, INPUTAR FROM FORGSOR WHERE TIPUS = 'EBR' AND BIZONYLAT = "
             ":b ORDER BY TETELSOR"});
        q.ParamByName("b").SetAsString(number);
        q.Open();
        std::vector<Line> out;
        for (; !q.Eof(); q.Next())
            out.push_back({static_cast<int>(q.FieldByName("TETELSOR").AsInteger()),
                           q.FieldByName("ARUKOD").AsString(), q.FieldByName("INPUTAR").AsFloat()});
        return out;
    }
    std::string headerValue(const std::string& number, const std::string& column_) {
        const auto values =
            column("SELECT COALESCE(" + column_ +
                   ", '') FROM FORGFEJ WHERE TIPUS = 'EBR' AND BIZONYLAT = '" + number + "'");
        return values.empty() ? "<none>" : values[0];
    }
    double headerNumber(const std::string& number, const std::string& column_) {
        return std::stod(headerValue(number, column_));
    }

    test::TempDir folder;
    int files_ = 0;
};

// Line numbers and articles must match exactly, prices to within 1e-9 since they are doubles. The
// sizes are compared first, which keeps b[i] in range.
bool sameLines(const std::vector<Line>& a, const std::vector<Line>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].tetelsor != b[i].tetelsor || a[i].arukod != b[i].arukod ||
            std::abs(a[i].inputar - b[i].inputar) > 1e-9)
            return false;
    return true;
}

TEST_F(EdiOrderTest, OrdersStoredWithTheirLinesAndTotals) {
    // Code, the group's buyer code, no identifier (position 3), barcode.
    const std::vector<Pos> mixed = {{"1", "", "A001", "", "1000", "2"},
                                    {"2", "", "", "BC-9", "2500,5", "1"},
                                    {"3", "", "", "", "10", "1"},
                                    {"4", "5991234000032", "", "", "100.25", "4"}};
    // 2 × 1000 + 2500.5 + 4 × 100.25 at 27 %, each line's net and VAT as the entry writes a
    // customer order's, to the whole forint: 2 000 + 540, 2 501 + 675 (675.27), 401 + 108
    // (108.27), 4 902 net and 6 225 gross; weight 2 × 0.5 + 2.6 + 4 × 0.28.
    const std::vector<Line> mixedLines = {
        {10, "A001", 1000}, {20, "A002", 2500.5}, {40, "B001", 100.25}};
    // The messages are compared as a whole list, so their order counts and an extra one fails the
    // case. Net, gross and weight are the header's totals.
    struct Case {
        const char* name;
        std::string bytes;
        std::string szerzodes;
        std::vector<std::string> messages;
        std::vector<Line> lines;
        double net, gross, weight;
    };
    // The conversion runs over the finished text, so the declaration and the bytes agree. The
    // order number holds accented letters and is expected back in UTF-8, which shows that the
    // reader went by the declared encoding.
    const std::string latin2 =
        text::fromUtf8(orderXml("Őszi áru rendelés", kAlfaGln, {{"1", "", "A001", "", "1000", "1"}},
                                Layout::Lines, "ISO-8859-2"),
                       text::CodePage::Iso8859_2);
    const Case cases[] = {
        {"one element a line",
         orderXml("R-1", kAlfaGln, mixed),
         "R-1",
         {"Nincs a tételsorhoz azonosító: 3"},
         mixedLines,
         4902,
         6225,
         4.72},
        {"compact",
         orderXml("R-10", kAlfaGln, mixed, Layout::Compact),
         "R-10",
         {"Nincs a tételsorhoz azonosító: 3"},
         mixedLines,
         4902,
         6225,
         4.72},
        {"decimal point",
         orderXml("R-2", kAlfaGln, {{"1", "", "A002", "", "2500.5", "1"}}),
         "R-2",
         {},
         {{10, "A002", 2500.5}},
         2501,
         3176,
         2.6},
        {"escaped number",
         orderXml("R&amp;3", kAlfaGln, {{"1", "", "A001", "", "1000", "1"}}),
         "R&3",
         {},
         {{10, "A001", 1000}},
         1000,
         1270,
         0.5},
        {"ISO-8859-2", latin2, "Őszi áru rendelés", {}, {{10, "A001", 1000}}, 1000, 1270, 0.5},
        {"one chain's buyer code",
         orderXml("R-4", kAlfaGln, {{"1", "", "", "X-1", "200", "2"}}),
         "R-4",
         {},
         {{10, "K001", 200}},
         400,
         420,
         1.3},
        {"the other chain's",
         orderXml("R-5", kBetaGln, {{"1", "", "", "X-1", "200", "2"}}),
         "R-5",
         {},
         {{10, "B001", 200}},
         400,
         508,
         0.56},
        {"some positions refused",
         orderXml("R-6", kAlfaGln,
                  {{"1", "", "NINCS", "", "1", "1"},
                   {"2", "", "", "ZZ", "1", "1"},
                   {"3", "1234", "", "", "1", "1"},
                   {"5", "", "A001", "", "10", "3"}}),
         "R-6",
         {"Hibás arukód:NINCS", "Nincs ilyen partnerkód: ZZ", "Nincs ilyen EAN kód: 1234"},
         {{50, "A001", 10}},
         30,
         38,
         1.5},
        {"free of charge",
         orderXml("R-7", kAlfaGln, {{"1", "", "A001", "", "0", "5"}}),
         "R-7",
         {},
         {{10, "A001", 0}},
         0,
         0,
         2.5},
        {"quantities and prices that are no number",
         orderXml("R-8", kAlfaGln,
                  {{"1", "", "A001", "", "1000", "sok"},
                   {"2", "", "A001", "", "1000", "nan"},
                   {"3", "", "A001", "", "abc", "1"},
                   {"4", "", "A001", "", "10", "1e400"},
                   {"5", "", "A001", "", "1e308", "10"},
                   {"6", "", "A001", "", "10", ""},
                   {"7", "", "A001", "", "10", "2"}}),
         "R-8",
         {"Hibás mennyiség a(z) 1. tételben: sok", "Hibás mennyiség a(z) 2. tételben: nan",
          "Hibás ár a(z) 3. tételben: abc", "Hibás mennyiség a(z) 4. tételben: 1e400",
          "Hibás ár a(z) 5. tételben: 1e308", "Hibás mennyiség a(z) 6. tételben: "},
         {{70, "A001", 10}},
         20,
         25,
         1},
    };
    for (const Case& c : cases) {
        messages.clear();
        const exchange::EdiOrderResult r = read(c.bytes);
        SCOPED_TRACE(c.name);
        // Stops here if nothing was stored, because the header queries below would find no row and
        // the number conversions would throw.
        ASSERT_FALSE(r.DocNumber.empty());
        EXPECT_EQ(messages, c.messages);
        EXPECT_TRUE(sameLines(lines(r.DocNumber), c.lines));
        EXPECT_EQ(headerValue(r.DocNumber, "SZERZODES"), c.szerzodes);
        // For a forint order the amounts in the order's currency and in forints are the same, so
        // both columns are held to one expected value.
        EXPECT_NEAR(headerNumber(r.DocNumber, "NETTOERT"), c.net, 1e-6);
        EXPECT_NEAR(headerNumber(r.DocNumber, "NETTOFT"), c.net, 1e-6);
        EXPECT_NEAR(headerNumber(r.DocNumber, "BRUTTO"), c.gross, 1e-6);
        EXPECT_NEAR(headerNumber(r.DocNumber, "BRUTTOFT"), c.gross, 1e-6);
        EXPECT_NEAR(headerNumber(r.DocNumber, "BRUTTOSULY"), c.weight, 1e-6);
        // Unlocked once the totals are written.
        EXPECT_EQ(headerValue(r.DocNumber, "FOGLALT"), "");
        // The reference joins the customer's own order number, unescaped, with the type and number
        // given here, as in "R&3 -> EBR ...".
        EXPECT_EQ(r.Reference, c.szerzodes + " -> EBR " + r.DocNumber);
    }
}

TEST_F(EdiOrderTest, TheHeaderFromTheFileAndTheDeliveryPlacesCustomer) {
    const exchange::EdiOrderResult r =
        read(orderXml("R-1", kAlfaGln, {{"1", "", "A001", "", "1000", "1"}}));
    ASSERT_FALSE(r.DocNumber.empty());
    // The file names the customer by its GLN alone, so name, postcode, town and tax number can
    // come only from the customer's record. The dates are the file's 20260301 and 20260305 written
    // with dots.
    const std::vector<std::pair<const char*, std::string>> expected = {
        {"UGYFELKOD", "V000001"},
        {"UGYFELNEV", "Alfa Építő Kft."},
        {"UGYFELIRSZ", "1111"},
        {"UGYFELVARO", "Budapest"},
        {"UGYFELADO", "23456787-2-41"},
        {"FIZMOD", "2"},
        {"TELJKELT", "2026.03.01"},
        {"SZALLITANI", "2026.03.05"},
        {"DEVIZANEM", "HUF"},
        {"AKTIV", "I"},
        {"STORNOJEL", "N"},
        {"VERZIO", "1"}};
    for (const auto& [column_, value] : expected) {
        EXPECT_EQ(headerValue(r.DocNumber, column_), value) << column_;
    }
    EXPECT_EQ(r.Customer, "Alfa Építő Kft. Alfa Áruház");
    // The order has one line, so each side is a list of one value. The expected warehouse is that
    // of the company row with the latest MIKORTOL, which the descending order puts first.
    EXPECT_EQ(column("SELECT RAKTAR FROM FORGSOR WHERE TIPUS = 'EBR' AND BIZONYLAT = '" +
                     r.DocNumber + "'"),
              column("SELECT FIRST 1 RAKTAR FROM CEG ORDER BY MIKORTOL DESC"));
    // Echoed from the header on.
    ASSERT_FALSE(r.EchoLines.empty());
    // The XML declaration and the opening order tag come before the header and are not echoed.
    EXPECT_EQ(r.EchoLines.front(), "<orderheader>");
    EXPECT_EQ(r.EchoLines.back(), "</order>");
}

// The order is stored in the currency the file means, its code as every reader takes it
// (core::IsForintCurrency: no currency or "HUF"): in capitals, and a forint spelling of the file
// ("Ft", "FT", "huf") or none as "HUF"; the decimals of its amounts are that currency's, as the
// entry gives a new customer order (the demo company's: 0 in forints, 2 in another currency).
TEST_F(EdiOrderTest, TheOrdersCurrencyIsStoredAsItsCodeInCapitals) {
    struct Case {
        const char* file;  // the currency element's text; empty: no element
        const char* stored;
        const char* decimals;
    };
    // The spellings with blanks around them or in small letters must end as the same code as the
    // plain ones, and the decimals must follow the stored code, not the text of the file.
    const Case cases[] = {{"HUF", "HUF", "0"}, {"huf", "HUF", "0"},  {"Ft", "HUF", "0"},
                          {"FT", "HUF", "0"},  {" ft ", "HUF", "0"}, {"", "HUF", "0"},
                          {"EUR", "EUR", "2"}, {"eur", "EUR", "2"}};
    int order = 0;
    for (const Case& c : cases) {
        // The quotes make the blanks of " ft " and the empty case visible in a failure message.
        SCOPED_TRACE(std::string("'") + c.file + "'");
        // Each case an order of its own: the same one is read only once.
        const exchange::EdiOrderResult r =
            read(orderXml("R-" + std::to_string(++order), kAlfaGln,
                          {{"1", "", "A001", "", "1000", "1"}}, Layout::Lines, "UTF-8", c.file));
        ASSERT_FALSE(r.DocNumber.empty());
        EXPECT_EQ(headerValue(r.DocNumber, "DEVIZANEM"), c.stored);
        EXPECT_EQ(headerValue(r.DocNumber, "KEREKINPUT"), c.decimals);
    }
}

// An order in euro is at the day's rate (a four-decimal one, set after the demo company's):
// its lines keep the euro prices, their forint prices are those at the rate, to the whole
// forint, and its totals are in euro and in forints as the program's own totals routine
// states them, two VAT rates on one order.
TEST_F(EdiOrderTest, AnOrderInAnotherCurrencyIsAtTheDaysRate) {
    // Two rates are entered, and the one of 2026.12.01 must be taken: the later 410 starts on
    // 2026.12.20, after the program's day of 2026.12.15, so picking simply the newest row would
    // fail.
    exec(
        "INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2026.12.01', "
        "392.4567)");
    exec("INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2026.12.20', 410)");
    // One price has a decimal comma and the other a point; both must be read as numbers. A001 is
    // taxed at 27 % and K001 at 5 %.
    const exchange::EdiOrderResult r =
        read(orderXml("R-EUR", kAlfaGln,
                      {{"1", "", "A001", "", "12,35", "3"}, {"2", "", "K001", "", "8.49", "2"}},
                      Layout::Lines, "UTF-8", "EUR"));
    ASSERT_FALSE(r.DocNumber.empty());
    EXPECT_DOUBLE_EQ(headerNumber(r.DocNumber, "ARFOLYAM"), 392.4567);
    // Every row's columns to the cent, joined by blanks.
    const auto cents = [this](const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) {
            std::string row;
            for (std::size_t i = 0; i < s.fields().size(); ++i) {
                char value[40];
                std::snprintf(value, sizeof value, "%.2f", s.value(static_cast<int>(i)).asDouble());
                row += (i ? " " : "") + std::string(value);
            }
            out.push_back(row);
        }
        return out;
    };
    // 12.35 € at the rate is 4 846.84 Ft, 8.49 € is 3 331.96 Ft, each to the whole forint.
    EXPECT_EQ(cents("SELECT INPUTAR, NETTOAR, NETTO, AFA FROM FORGSOR WHERE TIPUS = 'EBR' AND "
                    "BIZONYLAT = '" +
                    r.DocNumber + "' ORDER BY TETELSOR"),
              (std::vector<std::string>{"12.35 4847.00 14541.00 3926.00",
                                        "8.49 3332.00 6664.00 333.00"}));
    const std::string totals =
        "SELECT NETTOERT, BRUTTOERT, NETTOFT, BRUTTOFT, BRUTTO FROM FORGFEJ WHERE TIPUS = 'EBR' "
        "AND BIZONYLAT = '" +
        r.DocNumber + "'";
    const std::vector<std::string> stored = cents(totals);
    // In euro, 37.05 + 16.98 = 54.03 net, with VAT of 10.00 and 0.85 makes 64.88 gross. In forints
    // the lines add up to 14 541 + 6 664 = 21 205 net, and with 3 926 + 333 VAT to 25 464.
    EXPECT_EQ(stored, (std::vector<std::string>{"54.03 64.88 21205.00 25464.00 64.88"}));
    EXPECT_EQ(headerValue(r.DocNumber, "FOGLALT"), "");
    // Recalculating the stored order must change nothing; a difference would mean that the totals
    // move as soon as another part of the program recalculates them.
    documents::Td2(td).UpdateDocumentTotals("EBR", r.DocNumber, 1);
    EXPECT_EQ(cents(totals), stored);
}

TEST_F(EdiOrderTest, FilesThatStoreNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> messages;
    };
    // Faults weigh differently: a position number that is no number or is too large refuses the
    // whole order, while an unknown article or a wrong quantity drops only its position, and
    // nothing is stored here because no position is left. 214748365 is refused because ten times
    // it, 2147483650, exceeds the largest 32-bit integer, 2147483647. The missing CHF rate is
    // reported for 2026.12.15, not for the order date in the file.
    const Case cases[] = {
        {"unknown delivery place",
         orderXml("R-1", "5990000000999", {{"1", "", "A001", "", "1", "1"}}),
         {"Azonosíthatalan vevő!\nGLN szám:5990000000999"}},
        {"no position identified",
         orderXml("R-2", kAlfaGln,
                  {{"1", "1234", "", "", "1", "1"}, {"2", "", "", "ZZ", "1", "1"}}),
         {"Nincs ilyen EAN kód: 1234", "Nincs ilyen partnerkód: ZZ"}},
        {"broken on line 4",
         "<?xml version=\"1.0\"?>\n<order>\n<orderheader>\n<ordernumber>R-3</ordernum>\n"
         "</orderheader>\n</order>\n",
         {"A fájl nem szabályos XML, hiba a(z) 4. sorban."}},
        {"position number not a number",
         orderXml("R-4", kAlfaGln, {{"1x", "", "A001", "", "1", "1"}}),
         {"Hibás tételszám a rendelésben: 1x"}},
        {"position number whose line number would not fit",
         orderXml("R-6", kAlfaGln, {{"214748365", "", "A001", "", "1", "1"}}),
         {"Hibás tételszám a rendelésben: 214748365"}},
        {"no quantity a number",
         orderXml("R-5", kAlfaGln, {{"1", "", "A001", "", "1", "egy"}}),
         {"Hibás mennyiség a(z) 1. tételben: egy"}},
        {"a currency without a rate",
         orderXml("R-7", kAlfaGln, {{"1", "", "A001", "", "1", "1"}}, Layout::Lines, "UTF-8",
                  "CHF"),
         {exchange::EdiOrderNoRateText("CHF", "2026.12.15")}},
    };
    // Read before the first case and again after the last one, so a number taken by any of the
    // refused files shows up. COALESCE covers an empty table, where MAX gives NULL.
    const std::string nextNumber = column("SELECT COALESCE(MAX(UTOLSO), 0) FROM SORSZAM")[0];
    for (const Case& c : cases) {
        messages.clear();
        const exchange::EdiOrderResult r = read(c.bytes);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.DocNumber, "");
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(orders(), 0);
        EXPECT_EQ(orderLines(), 0);
    }
    // No number was used up.
    EXPECT_EQ(column("SELECT COALESCE(MAX(UTOLSO), 0) FROM SORSZAM")[0], nextNumber);

    messages.clear();
    // The path is built without file(), so nothing exists there; the message must name the full
    // path.
    exchange::ReadOrderXml(td, (folder / "nincs.xml").string(), "EBR");
    EXPECT_EQ(messages,
              std::vector<std::string>{"Nincs ilyen file:" + (folder / "nincs.xml").string()});

    // A file larger than an order can be is refused unread, whatever it holds.
    const std::string huge = file(orderXml("R-9", kAlfaGln, {{"1", "", "A001", "", "1", "1"}}));
    // The file starts as a valid order and is stretched to one byte over the limit, so the refusal
    // can come only from its size, which the message states.
    std::filesystem::resize_file(huge, exchange::kEdiOrderMaxBytes + 1);
    messages.clear();
    EXPECT_EQ(exchange::ReadOrderXml(td, huge, "EBR").DocNumber, "");
    EXPECT_EQ(messages, std::vector<std::string>{
                            exchange::EdiOrderTooLargeText(exchange::kEdiOrderMaxBytes + 1)});
    EXPECT_EQ(orders(), 0);
}

// An order is read once: the same order number of the same customer again, in whatever file
// and layout, is refused with nothing written and no number used up; the same number of another
// chain's customer, or another number, is another order. An order without a number is told
// apart by nothing and is stored each time.
TEST_F(EdiOrderTest, AnOrderIsReadOnce) {
    // Two positions, so each stored order must add exactly two lines, which the count at the end
    // of the loop relies on.
    const std::vector<Pos> positions = {{"1", "", "A001", "", "1000.5", "2"},
                                        {"2", "", "B001", "", "120.4", "3"}};
    struct Case {
        const char* name;
        std::string bytes;
        int readBefore;  // the case whose order this one repeats; -1 when none
    };
    // The sequence matters, as readBefore is an index into this list. Case 4 repeats case 3 with
    // only one of its positions and is still refused: the customer and the order number decide,
    // not the contents.
    const Case cases[] = {
        {"first", orderXml("R-1", kAlfaGln, positions), -1},
        {"the same file again", orderXml("R-1", kAlfaGln, positions), 0},
        {"the same order laid out otherwise", orderXml("R-1", kAlfaGln, positions, Layout::Compact),
         0},
        {"the other chain's order of that number", orderXml("R-1", kBetaGln, positions), -1},
        {"the other chain's again", orderXml("R-1", kBetaGln, {positions[0]}), 3},
        {"another number", orderXml("R-2", kAlfaGln, positions), -1},
        {"no number", orderXml("", kAlfaGln, positions), -1},
        {"no number again", orderXml("", kAlfaGln, positions), -1},
    };
    // Gets an entry for every case, an empty one for a refused order too, so that its indexes
    // match those of the cases.
    std::vector<std::string> made;
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sum over all counters changes when any one of them moves, even one that is not the
        // highest.
        const std::string counters = column("SELECT SUM(UTOLSO) FROM SORSZAM")[0];
        messages.clear();
        const exchange::EdiOrderResult r = read(c.bytes);
        made.push_back(r.DocNumber);
        if (c.readBefore < 0) {
            EXPECT_FALSE(r.DocNumber.empty());
            EXPECT_TRUE(messages.empty());
            ++stored;
        } else {
            EXPECT_EQ(r.DocNumber, "");
            // Only case 3 belongs to Béta; the other repeated order is Alfa's. The message must
            // name that customer and the document stored the first time.
            const std::string customer = c.readBefore == 3 ? "V000002" : "V000001";
            EXPECT_EQ(messages, std::vector<std::string>{exchange::EdiOrderReceivedText(
                                    "R-1", customer, "EBR " + made[c.readBefore])});
            EXPECT_EQ(column("SELECT SUM(UTOLSO) FROM SORSZAM")[0], counters);
        }
        EXPECT_EQ(orders(), stored);
        EXPECT_EQ(orderLines(), 2 * stored);
    }
}

// Two desks read the same order at the same time: the second one's check runs while the first
// one's order is written but not yet committed (the first desk's transaction stays open until
// the second desk, having waited in vain, is asked whether to wait again). The second desk is
// refused with nothing written.
TEST_F(EdiOrderTest, TwoDesksReadingAnOrderAtOnceStoreItOnce) {
    const std::string bytes = orderXml("R-1", kAlfaGln, {{"1", "", "A001", "", "1000.5", "2"}});
    // A session with its own connection to the same database, since the two desks have to be in
    // separate transactions.
    core::Td desk;
    desk.db1.setSettings(td.db1.settings());
    desk.db1.connect();
    test::settleNumberingSession(desk, "ADMIN");
    // An optional, so that the transaction can be ended from outside this scope, at the moment the
    // other desk is asked. It has to be open before the first read, or that order would be
    // committed at once.
    std::optional<db::Transaction> open(std::in_place, desk.db1);
    const std::string first = exchange::ReadOrderXml(desk, file(bytes), "EBR").DocNumber;
    ASSERT_FALSE(first.empty());

    // Set up after the first read and before the second, which would otherwise meet the open
    // transaction with nobody to commit it.
    test::CommitOtherDeskOnFirstWait waits(open);
    messages.clear();
    EXPECT_EQ(read(bytes).DocNumber, "");
    // Asked exactly once: after the commit the second attempt goes through, finds the first desk's
    // order and refuses with its number.
    EXPECT_EQ(waits.asked, std::vector<std::string>{exchange::ReceivingBusyText("EBR")});
    EXPECT_EQ(messages, std::vector<std::string>{
                            exchange::EdiOrderReceivedText("R-1", "V000001", "EBR " + first)});
    EXPECT_EQ(column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'EBR'"),
              std::vector<std::string>{first});
    EXPECT_EQ(orderLines(), 1);
}

}  // namespace
