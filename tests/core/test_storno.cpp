/*
 * Runs StornoDocument against a test database and checks what it leaves there: the cancelling
 * copy, the mark on the original, the counter, the stock, the cash voucher and the online-invoice
 * file. A Doc describes a document, store() writes it, storno() cancels it, and the small readers
 * of the fixture fetch the result as text. Stock rebuilds and online-invoice calls go to recorders
 * installed by the tests. Tables of cases cover refusals, successes and failures half-way;
 * separate tests cover two workstations, links between documents and the deletion of a version.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/doclock.h"
#include "core/onlineinvoice.h"
#include "core/stockservices.h"
#include "core/storno.h"
#include "core/stornolinks.h"
#include "core/usermessage.h"
#include "numberingfixture.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

using namespace zerib;
using core::StornoPeriodCheck;
using core::StornoQuestion;
using Lines = std::vector<std::string>;

namespace {

// One line to store; the warehouse may be left off the initialiser and is then "1".
struct DocLine {
    std::string article;
    double quantity;
    double price;
    std::string warehouse = "1";
};

// A stored document version 1: its header columns beyond the defaults as SQL values.
struct Doc {
    std::string type = "EBN";
    std::string number = "26N0500";
    // The values are spliced into the INSERT as they stand, so a text needs its own quotes ('X' in
    // single quotes) while NULL and numbers go bare.
    std::vector<std::pair<std::string, std::string>> columns;
    std::vector<DocLine> lines = {{"A001", 4, 5000}, {"B001", 10, 900}};
    // False leaves the document without a row in FORGVEG.
    bool endValueItem = true;
};

// An exception_ptr gives no access to its message, so it is rethrown and caught here; anything not
// derived from std::exception reads "?".
std::string errorText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "?";
    }
}

// The using declarations make the inherited helpers public, because the case lambdas call them
// from outside the class through a StornoTest reference.
class StornoTest : public test::NumberingFixture {
  public:
    using test::NumberingFixture::counter;
    using test::TdFixture::column;
    using test::TdFixture::ddl;

    // These session values come back in the results: the user code in the storno's JUZER, the
    // program version in its VERSION and the cash desk in the voucher's PENZTARKOD.
    StornoTest() {
        td.WorkingYear = year;
        td.LoginUserCode = "ADM";
        td.UserCashDesk = "1";
        td.ProgramVersion = "T1";
    }

    // Writes the header, then the lines, then the optional end-value item, all as version 1. The
    // header totals are fixed and are not summed from the lines: the default lines net 20000 +
    // 9000, while NETTOFT stays 10000.
    void store(const Doc& doc) {
        // AFAKELT is two days after the other dates, so a storno that mixed up the dates while
        // copying would be noticed.
        std::vector<std::pair<std::string, std::string>> columns = {
            {"TIPUS", "'" + doc.type + "'"},
            {"BIZONYLAT", "'" + doc.number + "'"},
            {"VERZIO", "1"},
            {"AKTIV", "'I'"},
            {"STORNOJEL", "'N'"},
            {"EV", "'" + year + "'"},
            {"BIZKELT", "'" + year + ".06.01'"},
            {"TELJKELT", "'" + year + ".06.01'"},
            {"AFAKELT", "'" + year + ".06.03'"},
            {"SZAMLAKELT", "'" + year + ".06.01'"},
            {"FIZMOD", "'2'"},
            {"UGYFELKOD", "'V001'"},
            {"UGYFELNEV", "'Vevő Kft.'"},
            {"BRUTTO", "12700"},
            {"NETTOFT", "10000"},
            {"BRUTTOFT", "12700"},
            {"SZAMLASZAM", "'" + doc.number + "'"}};
        for (const auto& given : doc.columns) {
            // A given column replaces the default of the same name instead of being added, since
            // an INSERT may not name a column twice; a name without a default is appended.
            auto at = std::find_if(columns.begin(), columns.end(),
                                   [&](const auto& c) { return c.first == given.first; });
            if (at == columns.end())
                columns.push_back(given);
            else
                at->second = given.second;
        }
        // Both lists are built in one pass, which keeps each name and its value at the same
        // position.
        std::string names, values;
        for (const auto& [name, value] : columns) {
            names += (names.empty() ? "" : ", ") + name;
            values += (values.empty() ? "" : ", ") + value;
        }
        exec("INSERT INTO FORGFEJ (" + names + ") VALUES (" + values + ")");
        // Lines are numbered 10, 20, 30 in TETELSOR, and the copied lines are later expected under
        // the same numbers.
        int item = 0;
        for (const DocLine& l : doc.lines) {
            item += 10;
            // ATAD starts at 5 so that the 0 expected on the copy proves a reset; EAN and PLUSKTG
            // get fixed values that the copy has to carry over.
            db::Statement s(td.db1,
                            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, "
                            "ARUKOD, ARUNEV, MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, "
                            "BRUTTO, EAN, PLUSKTG, AKTIV, ATAD) VALUES (:t, :b, 1, :i, :r, :a, "
                            "'áru', :m, :n, '27', 0.27, :netto, :afa, :brutto, '5999', 33, 'I', "
                            "5)");
            s.setParam("t", doc.type);
            s.setParam("b", doc.number);
            s.setParam("i", item);
            s.setParam("r", l.warehouse);
            s.setParam("a", l.article);
            s.setParam("m", l.quantity);
            s.setParam("n", l.price);
            // The amounts follow from quantity and price at 27 percent: 4 at 5000 gives 20000 net,
            // 5400 tax and 25400 gross.
            s.setParam("netto", l.quantity * l.price);
            s.setParam("afa", l.quantity * l.price * 0.27);
            s.setParam("brutto", l.quantity * l.price * 1.27);
            s.execute();
        }
        if (doc.endValueItem)
            exec(
                "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK, AFAKULCS, "
                "AFASZORZO, ATAD) VALUES ('" +
                doc.type + "', '" + doc.number + "', 1, 'KK', 500, 500, '27', 0.27, 4)");
    }

    // Cancels version 1 of the document and returns the number StornoDocument put in its output
    // argument. The period check is skipped, so the fixed June dates do not matter.
    std::string storno(const Doc& doc, const core::StornoGrid* grid = nullptr,
                       StornoQuestion question = StornoQuestion::Ask,
                       const std::string& given = "") {
        // A starting value that is no document number shows up in the comparisons if the call
        // never sets its output.
        std::string newNumber = "unset";
        core::StornoDocument(td, doc.type, doc.number, grid, question, given,
                             StornoPeriodCheck::Skip, 1, newNumber);
        return newNumber;
    }

    std::string one(const std::string& sql) {
        const Lines v = column(sql);
        return v.empty() ? "<none>" : v.front();
    }
    // Reads one header column of version 1, of the document itself or of another number of the
    // same type. NULL comes back as "<null>" and so differs from an empty text: FOGLALT is
    // "<null>" on a document never locked and empty once a lock has been released.
    std::string header(const Doc& doc, const std::string& column, const std::string& number = "") {
        return one("SELECT COALESCE(CAST(" + column +
                   " AS VARCHAR(60)), '<null>') FROM FORGFEJ WHERE TIPUS = '" + doc.type +
                   "' AND BIZONYLAT = '" + (number.empty() ? doc.number : number) +
                   "' AND VERZIO = 1");
    }
    double keszlet(const std::string& column, const std::string& article,
                   const std::string& warehouse = "1") {
        return std::stod(one("SELECT " + column + " FROM KESZLET WHERE ARUKOD = '" + article +
                             "' AND RAKTAR = '" + warehouse + "'"));
    }
    // Counts the cancelling copies, marked S; the cancelled original is marked X and does not
    // count.
    int stornoCount() {
        return std::stoi(one("SELECT COUNT(*) FROM FORGFEJ WHERE STORNOJEL = 'S'"));
    }

    // Everything a storno may write, as text.
    Lines snapshot() {
        // NULLs are replaced because joining a NULL with || makes the whole text NULL, and each
        // query is sorted so that two snapshots compare row by row. FOGLALT in FORGFEJ reads the
        // same whether NULL or empty, so a lock taken and released leaves no difference here.
        Lines out;
        for (const char* sql :
             {"SELECT TIPUS || BIZONYLAT || VERZIO || COALESCE(STORNOJEL, '') || "
              "COALESCE(STORNOBIZ, '') || COALESCE(FOGLALT, '') || COALESCE(SZAMLAJEL, '') FROM "
              "FORGFEJ ORDER BY 1",
              "SELECT TIPUS || BIZONYLAT || VERZIO || TETELSOR || COALESCE(ATLAGAR, -1) FROM "
              "FORGSOR ORDER BY 1",
              "SELECT TIPUS || BIZONYLAT || VERZIO || KOD FROM FORGVEG ORDER BY 1",
              "SELECT ARUKOD || RAKTAR || COALESCE(RAKTARON, 0) || COALESCE(ZAROMENNY, 0) || "
              "COALESCE(ZAROERT, 0) || COALESCE(ATLAGAR, 0) || COALESCE(ELADMENNY, 0) || "
              "COALESCE(BESZMENNY, 0) FROM KESZLET ORDER BY 1",
              "SELECT FAJTA || EV || TELEPHELY || UTOLSO || COALESCE(FOGLALT, '') FROM SORSZAM "
              "ORDER BY 1",
              "SELECT PTIPUS || PBIZONYLAT FROM PENZUGY ORDER BY 1"})
            for (const std::string& row : column(sql)) out.push_back(row);
        return out;
    }

    // Set before the constructor's body runs, which copies it into WorkingYear. Taking the year
    // from today keeps the stored documents and the counters in the same year whenever the tests
    // run.
    std::string year = core::TodayText().substr(0, 4);
    // Each rebuild asked for: the article range, the warehouse, the table, and "+" for
    // every group or date limit given.
    Lines rebuilt;
    // Stands in for the book stock rebuild and changes no figure. It is declared after rebuilt,
    // which its callback fills, and is therefore destroyed before it.
    core::StockServicesInstallation stock{
        {[this](core::Td&, std::string_view from, std::string_view to, std::string_view warehouse,
                std::string_view groups, std::string_view table, std::string_view dateFrom,
                std::string_view dateTo) {
             std::string limits;
             for (std::string_view limit : {groups, dateFrom, dateTo})
                 if (!limit.empty()) limits += "+";
             // With an empty warehouse two spaces remain, so a rebuild of A001 in all its
             // warehouses reads "A001-A001  KESZLET".
             rebuilt.push_back(std::string(from) + "-" + std::string(to) + " " +
                               std::string(warehouse) + " " + std::string(table) + limits);
         },
         {},
         {}}};
    // Empty unless a test or case installs the services; once filled, they stay for the rest of
    // that test.
    std::optional<core::OnlineInvoiceServicesInstallation> online;
};

// ---- The cases of a storno: refusals, what the storno carries, how the stock is reversed.

struct StornoCase {
    // One row of the table: the document, what happens before the storno, the answer given and
    // what must come out. The check is called without a test for emptiness, so a case has to
    // supply one, while before may stay empty.
    const char* name;
    Doc doc;
    int selectedRows = 1;      // 0: no list
    // The index of the button: 0 goes on with the storno, 1 declines it.
    std::vector<int> answers;  // to the question
    std::function<void(StornoTest&)> before;
    // Whether a real number is expected back instead of NoDocNumber.
    bool made;
    Lines messages;
    std::function<void(StornoTest&, const Doc&, const std::string&)> check;
};

// GoogleTest finds this function by the argument's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const StornoCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds a Doc that keeps the default number 26N0500 and the end-value item, and replaces the
// rest.
Doc docWith(std::vector<std::pair<std::string, std::string>> columns, std::string type = "EBN",
            std::vector<DocLine> lines = {{"A001", 4, 5000}, {"B001", 10, 900}}) {
    Doc d;
    d.type = std::move(type);
    d.columns = std::move(columns);
    d.lines = std::move(lines);
    return d;
}

// The check for refusals that come before the lock: FOGLALT must still be NULL, because a lock
// taken and released would have left an empty text. The parameters match StornoCase::check, hence
// the unused number.
void expectUntouched(StornoTest& t, const Doc& doc, const std::string&) {
    EXPECT_EQ(t.header(doc, "STORNOJEL"), "N");
    EXPECT_EQ(t.header(doc, "FOGLALT"), "<null>");
    EXPECT_EQ(t.stornoCount(), 0);
}

std::vector<StornoCase> stornoCases() {
    std::vector<StornoCase> cases;
    cases.push_back({"TwoRowsMarked",
                     Doc{},
                     2,
                     {},
                     {},
                     false,
                     Lines{"Egyszerre csak egy bizonylat stornózható"},
                     expectUntouched});
    // The original carries X from the start, so expectUntouched, which looks for N, does not fit
    // here.
    cases.push_back(
        {"CancelledAlready",
         docWith({{"STORNOJEL", "'X'"}}),
         1,
         {},
         {},
         false,
         Lines{"Stornózott bizonylat nem stornózható."},
         [](StornoTest& t, const Doc&, const std::string&) { EXPECT_EQ(t.stornoCount(), 0); }});
    // TELJKELT is overridden with a bare NULL; the missing date is what makes the storno refuse
    // this document.
    cases.push_back({"CollectiveWithoutFulfilment",
                     docWith({{"TELJKELT", "NULL"}}),
                     1,
                     {},
                     {},
                     false,
                     Lines{"Fix bizonylat (gyűjtő) nem stornózható."},
                     expectUntouched});
    // Declining the question ends the storno without a message and without a lock.
    cases.push_back({"SecondButton", Doc{}, 1, {1}, {}, false, Lines{}, expectUntouched});
    // The refusal names the type, number and version and quotes the lock text found in FOGLALT.
    cases.push_back({"LockedByAnother",
                     docWith({{"FOGLALT", "'KOV 2026.01.02 10:00'"}}),
                     1,
                     {},
                     {},
                     false,
                     Lines{"A bizonylatot: (EBN) 26N0500 /1 foglalja: KOV 2026.01.02 10:00"},
                     [](StornoTest& t, const Doc& doc, const std::string&) {
                         // The other user's lock must survive the refusal, as clearing it would
                         // open a document somebody is working on.
                         EXPECT_EQ(t.header(doc, "FOGLALT"), "KOV 2026.01.02 10:00");
                         EXPECT_EQ(t.stornoCount(), 0);
                     }});
    cases.push_back({"ExchangeFoldersUnusable",
                     Doc{},
                     1,
                     {},
                     [](StornoTest& t) {
                         // The first service says the document is to be reported, the second that
                         // the folders cannot be used. The storno must stop there with the
                         // service's own message and add none. The file writer stays empty, since
                         // no storno is made.
                         t.online.emplace(core::OnlineInvoiceServices{
                             [](core::Td&, std::string_view, std::string_view) { return true; },
                             [](core::Td&, int& status) {
                                 core::showUserMessage("A mappa nem írható.");
                                 status = -1;
                                 return false;
                             },
                             {},
                             {}});
                     },
                     false,
                     Lines{"A mappa nem írható."},
                     expectUntouched});
    // A sale: the copy under a new number of the type's counter, the original marked, the
    // stock posted back at the opposite sign.
    cases.push_back(
        {"SaleReplayed",
         Doc{},
         1,
         {0},
         {},
         true,
         Lines{},
         [](StornoTest& t, const Doc& doc, const std::string& number) {
             // No counter was set beforehand, so the first number is drawn: in 2026 it is 26KN001,
             // the counter then stands at 1 and the storno's SORSZAM is 1.
             EXPECT_EQ(number, t.year.substr(2) + "KN001");
             EXPECT_EQ(t.counter("VNAGYKER", t.year).last, 1);
             EXPECT_EQ(t.header(doc, "STORNOJEL"), "X");
             // The two documents point at each other: STORNOBIZ of the original holds the storno's
             // number, ALAPBIZSZ of the storno the original's.
             EXPECT_EQ(t.header(doc, "STORNOBIZ"), number);
             EXPECT_EQ(t.header(doc, "FOGLALT"), "");
             // BIZKELT and SZAMLAKELT become today's date, while TELJKELT and AFAKELT are carried
             // over from the original, so the storno stays in the original's tax month.
             const std::pair<const char*, std::string> expected[] = {
                 {"STORNOJEL", "S"},
                 {"ALAPBIZSZ", doc.number},
                 {"SORSZAM", "1"},
                 {"SZAMLASZAM", number},
                 {"JUZER", "ADM"},
                 {"NYOMTPELD", "1"},
                 {"VERSION", "T1"},
                 {"FOGLALT", ""},
                 {"BIZKELT", core::TodayText()},
                 {"SZAMLAKELT", core::TodayText()},
                 {"TELJKELT", t.year + ".06.01"},
                 {"AFAKELT", t.year + ".06.03"},
                 {"AFAHONAP", t.year + ".06"},
                 {"UGYFELNEV", "Vevő Kft."},
                 {"KULDID", ""},
                 {"ATAD", "0"}};
             for (const auto& [column, value] : expected)
                 EXPECT_EQ(t.header(doc, column, number), value) << column;
             // The copied lines carry every column a figure reads, the cost spread onto the line
             // (PLUSKTG) among them.
             EXPECT_EQ(t.column("SELECT TETELSOR || ' ' || ARUKOD || ' ' || CAST(MENNYISEG AS "
                                "INTEGER) || ' ' || EAN || ' ' || ATAD || ' ' || "
                                "COALESCE(CAST(PLUSKTG AS INTEGER), -1) FROM FORGSOR WHERE "
                                "BIZONYLAT = '" +
                                number + "' ORDER BY TETELSOR"),
                       (Lines{"10 A001 4 5999 0 33", "20 B001 10 5999 0 33"}));
             // The end-value item keeps its 500, but its ATAD goes from 4 to 0; a NULL would read
             // -1 and fail.
             EXPECT_EQ(t.one("SELECT KOD || ' ' || CAST(ERTEK AS INTEGER) || ' ' || "
                             "COALESCE(ATAD, -1) FROM FORGVEG WHERE BIZONYLAT = '" +
                             number + "'"),
                       "KK 500 0");
             // The sale and its storno both leave the book stock: each article of the sale is
             // replayed in all its warehouses (the recorded rebuild changes nothing here); the
             // triggers give back the quantities on hand the sale's lines took.
             EXPECT_EQ(t.rebuilt, (Lines{"A001-A001  KESZLET", "B001-B001  KESZLET"}));
             EXPECT_EQ(t.keszlet("ZAROMENNY", "A001"), 40);
             EXPECT_EQ(t.keszlet("ZAROMENNY", "B001"), 100);
             // The stored sale took 4 of the 40 on hand, leaving 36, and the storno brings them
             // back to 40; B001 goes from 100 to 90 and back.
             EXPECT_EQ(t.keszlet("RAKTARON", "A001"), 40);
             EXPECT_EQ(t.keszlet("RAKTARON", "B001"), 100);
         }});
    // A correcting invoice's storno refers to the invoice it corrected.
    cases.push_back({"CorrectingInvoice",
                     docWith({{"HELYESBITO", "'H'"}, {"ALAPBIZSZ", "'26N0007'"}}),
                     1,
                     {0},
                     {},
                     true,
                     Lines{},
                     [](StornoTest& t, const Doc& doc, const std::string& number) {
                         // Unlike a plain sale, whose storno names the cancelled document itself
                         // here, the reference of the original is kept.
                         EXPECT_EQ(t.header(doc, "ALAPBIZSZ", number), "26N0007");
                     }});
    // A purchase: every line's article rebuilt once, in all its warehouses; nothing posted.
    cases.push_back(
        {"PurchaseRebuilt",
         docWith({}, "BBK", {{"A001", 4, 5000}, {"B002", 2, 3000}, {"A001", 1, 10, "3"}}),
         1,
         {0},
         {},
         true,
         Lines{},
         [](StornoTest& t, const Doc& doc, const std::string& number) {
             // A001 is on two lines, in warehouses 1 and 3, but is rebuilt once, at its first
             // place in the order of the lines.
             EXPECT_EQ(t.rebuilt, (Lines{"A001-A001  KESZLET", "B002-B002  KESZLET"}));
             EXPECT_EQ(t.keszlet("ZAROMENNY", "A001"), 40);
             EXPECT_EQ(t.keszlet("RAKTARON", "A001"), 40);
             // A supplier's invoice keeps its own invoice number.
             EXPECT_EQ(t.header(doc, "SZAMLASZAM", number), doc.number);
             // The date of the supplier's invoice is kept too, where the storno of a sale takes
             // today's.
             EXPECT_EQ(t.header(doc, "SZAMLAKELT", number), t.year + ".06.01");
         }});
    return cases;
}

class StornoCasesTest : public StornoTest, public ::testing::WithParamInterface<StornoCase> {};

// The document is stored before the case's own preparation, and the list is opened after both, so
// the row under its cursor is the document to cancel.
TEST_P(StornoCasesTest, RefusesOrCancels) {
    const StornoCase& c = GetParam();
    store(c.doc);
    if (c.before) c.before(*this);
    answers = c.answers;
    db::Query list(td.db1, "q_list");
    list.SQL().Assign({"Select * From FORGFEJ"});
    list.Open();
    const core::StornoGrid grid{&list, c.selectedRows};
    // With no selected rows the storno gets a null grid and works from the type and number alone.
    const std::string number = storno(c.doc, c.selectedRows ? &grid : nullptr);
    EXPECT_EQ(number != core::NoDocNumber, c.made) << number;
    EXPECT_EQ(messages, c.messages);
    EXPECT_TRUE(reports.empty());
    // On a refusal the number handed to the check is NoDocNumber.
    c.check(*this, c.doc, number);
}

// GoogleTest builds the test names from these texts, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, StornoCasesTest, ::testing::ValuesIn(stornoCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A document typed at a desk and left in entry lives in the database under its temporary
// number, active: a correction of the invoice, a return of it, a final invoice deducting an
// advance. None stands on its base until the store numbers it, so none stops the base's storno
// or its new version; stored, each does. The core's tests do not reach the document entry (a
// subsystem above the core), so each draft's header is written as the entry leaves it.
TEST_F(StornoTest, ADocumentStillInEntryStandsOnNoBase) {
    const Doc invoice;
    const Doc advance{.type = "EBE",
                      .number = "26E0001",
                      .columns = {{"BRUTTO", "100000"}},
                      .lines = {},
                      .endValueItem = false};
    store(invoice);
    store(advance);
    // Leaves the number empty, because the loop below stores the same header first as a draft and
    // then as a numbered document.
    const auto linked = [](const char* type, std::vector<std::pair<std::string, std::string>> c) {
        return Doc{.type = type,
                   .number = "",
                   .columns = std::move(c),
                   .lines = {},
                   .endValueItem = false};
    };
    // The base is held by reference, so invoice and advance have to outlive this array.
    const struct {
        const char* what;
        Doc link;
        const Doc& base;
    } cases[] = {
        {"correction", linked("EBN", {{"HELYESBITO", "'H'"}, {"ALAPBIZSZ", "'26N0500'"}}), invoice},
        {"return", linked("VBN", {{"ALAPBIZSZ", "'26N0500'"}}), invoice},
        {"final invoice",
         linked("EBN", {{"MOZGASKOD", "'EBE'"}, {"ELOLEGEK", "'26E0001,'"}, {"ELOLEG", "30000"}}),
         advance},
    };
    for (const auto& c : cases) {
        // Draft and stored document differ in nothing but the number, TR00001 against 26L0001, so
        // the change from no refusal to a refusal can come from the number alone.
        Doc draft = c.link;
        draft.number = "TR00001";
        store(draft);
        EXPECT_EQ(core::StornoLinkRefusal(td, c.base.type, c.base.number), "") << c.what;
        EXPECT_EQ(core::NewVersionLinkRefusal(td, c.base.type, c.base.number), "") << c.what;
        EXPECT_TRUE(core::StandingCorrectionsAndReturns(td, c.base.type, c.base.number).empty())
            << c.what;
        Doc stored = c.link;
        stored.number = "26L0001";
        store(stored);
        EXPECT_NE(core::StornoLinkRefusal(td, c.base.type, c.base.number), "") << c.what;
        // The next case uses the same two numbers and must find no link left by this one.
        exec("DELETE FROM FORGFEJ WHERE BIZONYLAT IN ('TR00001', '26L0001')");
    }
}

TEST_F(StornoTest, AnEmptyListCancelsNothing) {
    store(Doc{});
    db::Query list(td.db1, "q_list");
    // The document exists and the grid reports one selected row, yet the query finds none, so the
    // refusal has to come from the empty list, and before the question is asked.
    list.SQL().Assign({"Select * From FORGFEJ Where TIPUS = 'XXX'"});
    list.Open();
    const core::StornoGrid grid{&list, 1};
    EXPECT_EQ(storno(Doc{}, &grid), core::NoDocNumber);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(stornoCount(), 0);
}

// Silent: no question, the number given, no counter drawn.
TEST_F(StornoTest, ASilentStornoTakesTheGivenNumber) {
    store(Doc{});
    EXPECT_EQ(storno(Doc{}, nullptr, StornoQuestion::Silent, "26N9999"), "26N9999");
    EXPECT_TRUE(questions.empty());
    // A given number has no place in a counter, so SORSZAM is 0 and the counter row is not even
    // created.
    EXPECT_EQ(header(Doc{}, "SORSZAM", "26N9999"), "0");
    EXPECT_FALSE(counter("VNAGYKER", year).exists);
}

// ---- A failure half-way leaves the database as it was.

struct FailureCase {
    const char* name;
    Doc doc;
    // Runs after the document and the counter are stored and prepares the error that breaks the
    // storno.
    std::function<void(StornoTest&)> inject;
    const char* errorPart;  // in the text the error handler got
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StornoFailureTest : public StornoTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StornoFailureTest, LeavesNothingBehind) {
    const FailureCase& c = GetParam();
    store(c.doc);
    // The counter starts at 41, so a storno would draw 42; a number not given back after the
    // failure would show in the snapshot.
    setCounter(c.doc.type == "BBK" ? "BEVSZLA" : "VNAGYKER", 41);
    c.inject(*this);
    // Taken after the injection, so that just the storno's own writes can make a difference.
    const Lines before = snapshot();
    db::Query list(td.db1, "q_list");
    list.SQL().Assign({"Select * From FORGFEJ"});
    list.Open();
    const core::StornoGrid grid{&list, 1};
    EXPECT_EQ(storno(c.doc, &grid), core::NoDocNumber);
    EXPECT_EQ(snapshot(), before);
    // Empty rather than NULL: the storno got as far as taking the lock and released it after the
    // failure. The snapshot cannot tell the two apart.
    EXPECT_EQ(header(c.doc, "FOGLALT"), "");
    // A fatal assertion, because the lines below read the first report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].sender, &list);
    EXPECT_NE(errorText(reports[0].error).find(c.errorPart), std::string::npos)
        << errorText(reports[0].error);
    // A transaction left open would keep its locks and draw later statements into it.
    EXPECT_EQ(td.db1.activeTransaction(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StornoFailureTest,
    ::testing::Values(
        FailureCase{"StockRebuildFails", docWith({}, "BBK", {{"A001", 4, 5000}, {"B002", 2, 3000}}),
                    [](StornoTest& t) {
                        // Replaces the recorder in the installed services. A001 goes through and
                        // B002 throws, so the failure comes when part of the work is already done.
                        core::stockServices().RebuildBookStock =
                            [&t](core::Td&, std::string_view from, std::string_view,
                                 std::string_view, std::string_view, std::string_view,
                                 std::string_view, std::string_view) {
                                if (from == "B002")
                                    throw std::runtime_error("A készlet újraépítése megszakadt.");
                                t.rebuilt.push_back(std::string(from));
                            };
                    },
                    "újraépítése megszakadt"},
        FailureCase{"LineCopyHitsAConstraint",
                    docWith({{"FIZMOD", "'1'"}}, "EBN",
                            {{"A001", 4, 5000}, {"B001", 7, 900}, {"B002", 1, 4000}}),
                    [](StornoTest& t) {
                        // Firebird does not check existing rows when a CHECK is added, so the
                        // stored line with quantity 7 stays; copying it, the second of three
                        // lines, then fails. Added before store(), the constraint would stop the
                        // test's own INSERT.
                        t.ddl(
                            "ALTER TABLE FORGSOR ADD CONSTRAINT CHK_STORNO_PROBE CHECK "
                            "(MENNYISEG <> 7)");
                    },
                    "CHK_STORNO_PROBE"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Two workstations cancelling one document at the same moment.

TEST_F(StornoTest, TwoWorkstationsCancellingOneDocumentMakeOneStorno) {
    store(Doc{});
    core::Td other;
    db::ConnectionSettings settings = database.settings();
    // The second workstation waits up to five seconds for a row held by the first, so a short
    // overlap does not end in a lock error.
    settings.lockTimeoutSeconds = 5;
    other.db1.setSettings(settings);
    other.db1.connect();
    test::settleNumberingSession(other, "KOVACS");
    other.WorkingYear = year;
    other.LoginUserCode = "KOV";

    // Both workstations' messages, questions and errors, from two threads.
    std::mutex guard;
    // The message sink and the error reporter may be called from both threads, so what they write
    // is guarded; the asker returns a constant and needs no guard.
    Lines shown;
    int failures = 0;
    core::MessageSinkInstallation sink([&](const std::string& text) {
        std::lock_guard lock(guard);
        shown.push_back(text);
    });
    core::ChoiceAskerInstallation asker(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    core::ExceptionReporterInstallation reporter([&](const db::Dataset*, std::exception_ptr) {
        std::lock_guard lock(guard);
        ++failures;
    });

    std::string numbers[2];
    std::exception_ptr errors[2];
    // Holds both threads until the other has arrived, so that the two stornos overlap as far as
    // possible.
    std::barrier start(2);
    // Each thread works with its own Td and its own slot in numbers and errors, so these need no
    // lock.
    auto cancel = [&](core::Td& t, int i) {
        start.arrive_and_wait();
        try {
            core::StornoDocument(t, "EBN", "26N0500", nullptr, StornoQuestion::Ask, "",
                                 StornoPeriodCheck::Skip, 1, numbers[i]);
        } catch (...) {
            // An exception leaving the function of a std::thread would terminate the program, so
            // it is kept and rethrown after the join.
            errors[i] = std::current_exception();
        }
    };
    std::thread workstation([&] { cancel(other, 1); });
    cancel(td, 0);
    // The slots may be read only once the other thread has ended.
    workstation.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);

    // The two comparisons add up as 0 or 1 each, so 1 means that exactly one workstation got a
    // number.
    EXPECT_EQ((numbers[0] != core::NoDocNumber) + (numbers[1] != core::NoDocNumber), 1)
        << numbers[0] << " " << numbers[1];
    EXPECT_EQ(stornoCount(), 1);
    // The losing workstation must not use up a number: the counter stands at 1, not 2.
    EXPECT_EQ(counter("VNAGYKER", year).last, 1);
    EXPECT_EQ(header(Doc{}, "STORNOJEL"), "X");
    EXPECT_EQ(header(Doc{}, "FOGLALT"), "");
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(shown.size(), 1u);  // the loser was told why
}

// The other workstation finishes its storno while this one's question is still open: once
// this one holds the lock it finds the document cancelled and makes no second storno.
TEST_F(StornoTest, ADocumentCancelledWhileTheQuestionWasOpenIsNotCancelledAgain) {
    store(Doc{});
    core::Td other;
    other.db1.setSettings(database.settings());
    other.db1.connect();
    test::settleNumberingSession(other, "KOVACS");
    other.WorkingYear = year;
    other.LoginUserCode = "KOV";
    std::string theirs;
    // The other storno runs to its end inside this callback, in the same thread, so the waiting
    // call must not hold the document locked while it asks. Silent keeps the inner call from
    // asking and entering the callback again.
    core::ChoiceAskerInstallation asker([&](const std::string&, int, const core::TmsgButtons&) {
        core::StornoDocument(other, "EBN", "26N0500", nullptr, StornoQuestion::Silent, "26N0999",
                             StornoPeriodCheck::Skip, 1, theirs);
        return 0;
    });
    EXPECT_EQ(storno(Doc{}), core::NoDocNumber);
    EXPECT_EQ(theirs, "26N0999");
    EXPECT_EQ(stornoCount(), 1);
    EXPECT_EQ(messages, Lines{"Stornózott bizonylat nem stornózható."});
    // The inner storno used a given number, so the absent counter shows that the refused one drew
    // none either.
    EXPECT_FALSE(counter("VNAGYKER", year).exists);
    EXPECT_EQ(header(Doc{}, "FOGLALT"), "");
}

// ---- The cash voucher and the online-invoice file.

TEST_F(StornoTest, TheStornoOfACashInvoiceCarriesItsVoucher) {
    store(docWith({{"FIZMOD", "'1'"}}));
    const std::string number = storno(docWith({{"FIZMOD", "'1'"}}));
    ASSERT_NE(number, core::NoDocNumber);
    // The stored invoice itself has no voucher, as store() writes none. The storno's is the
    // negative of BRUTTO, 12700, and in 2026 its number is 2600001.
    EXPECT_EQ(column("SELECT PTIPUS || ' ' || PBIZONYLAT || ' ' || PENZTARKOD || ' ' || "
                     "CAST(ERTEK AS INTEGER) FROM PENZUGY WHERE FTIPUS = 'EBN' AND FBIZONYLAT = '" +
                     number + "'"),
              (Lines{"PP+ " + year.substr(2) + "00001 1 -12700"}));
    EXPECT_EQ(header(Doc{}, "SZAMLAJEL", number), "T");
    // A transfer is not paid at the cash desk.
    Doc transfer;
    // A number of its own, since 26N0500 is already stored.
    transfer.number = "26N0501";
    store(transfer);
    ASSERT_NE(storno(transfer), core::NoDocNumber);
    // The one voucher is still that of the cash invoice's storno.
    EXPECT_EQ(one("SELECT COUNT(*) FROM PENZUGY WHERE FTIPUS = 'EBN'"), "1");
}

struct OnlineCase {
    const char* name;
    bool writerFails;
};

class StornoOnlineTest : public StornoTest, public ::testing::WithParamInterface<OnlineCase> {};

// The file is written once the storno is committed (another workstation sees it); when it
// cannot be, the storno stays and is recorded as still to report.
TEST_P(StornoOnlineTest, TheFileIsWrittenAfterTheCommit) {
    // A separate connection sees committed data only, which is how the writer's callback can tell
    // that the storno was committed before it.
    auto peer = database.connect("peer");
    struct Call {
        std::string type, number;
        int version;
        bool inTransaction;
        std::string seenByPeer;
    };
    std::vector<Call> written;
    std::vector<std::string> pending;
    online.emplace(core::OnlineInvoiceServices{
        [](core::Td&, std::string_view type, std::string_view date) {
            // Accepts the day most of the document's dates carry; AFAKELT, on the third, would not
            // pass, and no file would then be written.
            return type == "EBN" && date.ends_with(".06.01");
        },
        [](core::Td&, int&) { return true; },
        [&](core::Td& t, std::string_view type, std::string_view number, int version, bool) {
            db::Statement s(*peer, "SELECT STORNOJEL FROM FORGFEJ WHERE BIZONYLAT = :b");
            s.setParam("b", number);
            s.open();
            // The call is recorded before the error is thrown, so both cases expect one entry.
            written.push_back({std::string(type), std::string(number), version,
                               t.db1.activeTransaction() != nullptr,
                               s.fetch() ? s.value(0).asString() : "<none>"});
            s.close();
            if (GetParam().writerFails) throw std::runtime_error("A lemez megtelt.");
        },
        [&](core::Td&, std::string_view, std::string_view number, int, std::string_view reason) {
            // Called when the writer failed; the reason is the text of the writer's exception.
            pending.push_back(std::string(number) + ": " + std::string(reason));
        }});
    store(Doc{});
    const std::string number = storno(Doc{});
    ASSERT_NE(number, core::NoDocNumber);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].type, "EBN");
    EXPECT_EQ(written[0].number, number);
    EXPECT_EQ(written[0].version, 1);
    // The writer must run outside a transaction, so that its failure can no longer undo the
    // storno.
    EXPECT_FALSE(written[0].inTransaction);
    EXPECT_EQ(written[0].seenByPeer, "S");
    EXPECT_EQ(header(Doc{}, "STORNOJEL", number), "S");
    if (GetParam().writerFails) {
        EXPECT_EQ(pending, Lines{number + ": A lemez megtelt."});
        // The failure is reported to the error handler as well as recorded as pending.
        EXPECT_EQ(reports.size(), 1u);
    } else {
        EXPECT_TRUE(pending.empty());
        EXPECT_TRUE(reports.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StornoOnlineTest,
                         ::testing::Values(OnlineCase{"Written", false},
                                           OnlineCase{"WriterFails", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A version without texts or end-value items goes with its lines and header alone.
TEST_F(StornoTest, DeletingAVersionWithoutTextsOrItemsRemovesItsLinesAndHeader) {
    Doc doc;
    // store() never writes FORGFEJDUMA, so with this off both side tables are empty when the
    // version is deleted.
    doc.endValueItem = false;
    store(doc);
    core::DeleteDocumentVersion(td, doc.type, doc.number, 1);
    for (const char* table : {"FORGFEJDUMA", "FORGVEG", "FORGSOR", "FORGFEJ"})
        EXPECT_EQ(one(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
    // Deleting the lines gives back the 4 pieces the sale took, from 36 to 40.
    EXPECT_EQ(keszlet("RAKTARON", "A001"), 40);
}

}  // namespace
