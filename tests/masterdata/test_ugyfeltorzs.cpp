/*
 * Checks what happens when a partner is stored, renamed or deleted, on the dataset itself with no
 * form. The fixture ties the events of an editable UGYFEL list to the functions under test:
 * starting an edit remembers the old code and payment method, posting hands them to StoreCustomer,
 * and deleting goes through DeleteCustomer. A refusal arrives as SilentAbort, while messages,
 * questions and reported errors gather in the fixture's lists. The tests then read the tables
 * back, and TOUCHED counts the updates made to document and finance rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/dat.h"
#include "datfixture.h"
#include "masterdata/ugyfelcheck.h"
#include "masterdata/ugyfeltorzs.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Partners of their own for each case on the demo company, documents and finance items that
// name them in every role, and a record of every document or finance row an update touches.
class UgyfelTest : public test::TdFixture {
  protected:
    UgyfelTest() {
        td.LoginUserCode = "ADM";
        partner("A1", "I", "12345676-1-12");
        partner("U1", "I", "12345676-1-12");
        partner("C1", "K", "");
        partner("S1", "K", "");
        partner("P1", "K", "");
        // The stored code is Q'1: partner() pastes its arguments into the SQL text, so the
        // apostrophe is doubled here and single wherever the code is passed as a value.
        partner("Q''1", "K", "");
        // Between them the documents name A1 in all three partner columns, twice within a row and
        // beside NULLs. S1 stands only on an inactive version and P1 only as payer, for the delete
        // cases.
        document("EBN", "D1", 1, "N", "'A1'", "NULL", "'A1'");
        document("EBN", "D1", 2, "I", "'A1'", "'A1'", "NULL");
        document("EBS", "D2", 1, "I", "'V000001'", "NULL", "'A1'");
        document("EBS", "D3", 1, "N", "'S1'", "'S1'", "'S1'");
        document("EBS", "D4", 1, "I", "'V000001'", "'P1'", "NULL");
        document("EBS", "D5", 1, "I", "'Q''1'", "NULL", "NULL");
        exec(
            "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, UGYFELKOD) "
            "VALUES ('PKB', 'K1', 'EBN', 'D1', 1, 'A1')");
        exec(
            "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, UGYFELKOD) "
            "VALUES ('PKB', 'K1', 'EBN', 'D1', 2, NULL)");
        exec(
            "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, UGYFELKOD) "
            "VALUES ('PKB', 'K2', 'EBS', 'D2', 1, 'V000001')");
        exec("INSERT INTO UGYFELTH (UGYFELKOD, KOD, NEV) VALUES ('A1', '1', 'Raktár')");
        exec("INSERT INTO UGYFELDOLG (UGYFELKOD, NEV) VALUES ('A1', 'Kiss Éva')");
        exec("INSERT INTO UGYFELEMIL (UGYFELKOD, EMAIL) VALUES ('A1', 'a@a.hu')");
        exec("INSERT INTO VCSOPENG (UGYFEL, ARUCSOPORT, ENGSZAZ) VALUES ('A1', 'SZE', 3)");
        exec("INSERT INTO BONUSZ (UGYFELKOD, ACSOPKOD, BONUSZ1) VALUES ('A1', 'SZE', 1)");
        // A Firebird row trigger fires once for every row of an update, so TOUCHED counts updates,
        // not distinct rows: a document rewritten by two statements leaves two entries.
        ddl("CREATE TABLE TOUCHED (TABLANEV VARCHAR(10))");
        ddl("CREATE TRIGGER TOUCHED_FORGFEJ FOR FORGFEJ AFTER UPDATE AS BEGIN "
            "INSERT INTO TOUCHED VALUES ('FORGFEJ'); END");
        ddl("CREATE TRIGGER TOUCHED_PENZUGY FOR PENZUGY AFTER UPDATE AS BEGIN "
            "INSERT INTO TOUCHED VALUES ('PENZUGY'); END");
        // Reopened after the inserts so that the dataset holds the new partners for Locate.
        core::Td::ReopenQuery(master.q);
        // Taken before any field changes; StoreCustomer needs the old code to tell a rename from a
        // plain change.
        master.q.BeforeEdit = [this](db::Dataset& row) {
            start = {row.FieldByName("KOD").AsString(), row.FieldByName("FIZMOD").AsString()};
        };
        // A new row has no former code, so the start holds an empty one and no rename takes place
        // when the row is stored.
        master.q.AfterInsert = [this](db::Dataset& row) {
            start = {"", "x"};
            FillNewCustomer(td, row, SmallestCashPayMode(td));
        };
        // BeforePost runs before the dataset writes its row, so a throw from StoreCustomer keeps
        // the row unwritten and the dataset in its edit state. start and edits are read at that
        // moment, so a test may still change edits after Edit().
        master.q.BeforePost = [this](db::Dataset& row) {
            StoreCustomer(td, row, start, edits, [this](const std::string& f) { focused = f; });
        };
        master.q.BeforeDelete = [this](db::Dataset& row) { DeleteCustomer(td, row); };
    }

    // The fixed values describe a partner that can be stored without a question: a filled fixed
    // name, a customer, active, domestic, and a payment method that needs no bank account.
    void partner(const char* code, const char* taxpayerKind, const char* taxNumber) {
        exec(std::string("INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, SZALLITO, AKTIV, "
                         "TAGALLAM, ADOALANY, ADOSZAM, FIZMOD) VALUES ('") +
             code + "', 'Partner " + code + "', 'N', 'I', 'N', 'I', 'HU', '" + taxpayerKind +
             "', '" + taxNumber + "', '1')");
    }
    // customer, payer and third go into the statement as they are, so each is given as a quoted
    // literal or as NULL; the other texts are quoted here.
    void document(const char* type, const char* number, int version, const char* active,
                  const char* customer, const char* payer, const char* third) {
        exec(std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, UGYFELKOD, "
                         "UGYFELKOD2, UGYFELKOD3) VALUES ('") +
             type + "', '" + number + "', " + std::to_string(version) + ", '" + active + "', " +
             customer + ", " + payer + ", " + third + ")");
    }
    void locate(const std::string& code) {
        ASSERT_TRUE(master.q.Locate("KOD", db::Value(code), {})) << code;
    }
    // Every FORGFEJ version as "number/version:customer,payer,third" (NULL as "-").
    std::vector<std::string> documents() {
        // In SQL one NULL makes a whole concatenation NULL, hence the COALESCE on each partner
        // column.
        return column(
            "SELECT BIZONYLAT || '/' || VERZIO || ':' || COALESCE(UGYFELKOD, '-') || ',' || "
            "COALESCE(UGYFELKOD2, '-') || ',' || COALESCE(UGYFELKOD3, '-') FROM FORGFEJ "
            "ORDER BY BIZONYLAT, VERZIO");
    }
    std::vector<std::string> financeItems() {
        return column("SELECT COALESCE(UGYFELKOD, '-') FROM PENZUGY ORDER BY PBIZONYLAT, SZEMETKE");
    }
    // The partner codes of the partner's own sub-table rows, one table after the other.
    std::vector<std::string> subTableCodes() {
        // UNION ALL keeps equal rows, so five tables with one row each give five codes; a plain
        // UNION would melt them into one. VCSOPENG calls its partner column UGYFEL.
        return column(
            "SELECT UGYFELKOD FROM UGYFELTH WHERE UGYFELKOD IN ('A1', 'B1') UNION ALL "
            "SELECT UGYFELKOD FROM UGYFELDOLG WHERE UGYFELKOD IN ('A1', 'B1') UNION ALL "
            "SELECT UGYFELKOD FROM UGYFELEMIL WHERE UGYFELKOD IN ('A1', 'B1') UNION ALL "
            "SELECT UGYFEL FROM VCSOPENG WHERE UGYFEL IN ('A1', 'B1') UNION ALL "
            "SELECT UGYFELKOD FROM BONUSZ WHERE UGYFELKOD IN ('A1', 'B1')");
    }

    test::EditableList master{td, "UGYFEL", 1};
    CustomerEditStart start;
    CustomerPanelEdits edits;
    std::string focused;
};

enum class Act { Edit, Insert, Copy, Delete };

TEST_F(UgyfelTest, StoreAndDeleteAnswerEveryEdgeCase) {
    struct Case {
        const char* name;
        Act act;
        const char* partner;  // the row edited, copied or deleted
        std::vector<std::pair<const char*, const char*>> values;
        std::vector<std::string> messages;
        std::vector<std::string> questions;
        bool done;          // stored or deleted
        const char* check;  // the stored state, as the first value of a query
        const char* expected;
        // The rename of A1 expects 6. UGYFELKOD changes in two documents, UGYFELKOD2 in one and
        // UGYFELKOD3 in two, and one finance item follows. Both versions of D1 count twice because
        // they name A1 in two columns.
        int touched;  // document and finance rows the store rewrote
    };
    // The eighth digit checks the first seven: weighted 9, 7, 3, 1, 9, 7, 3 they sum to 144, and
    // 10 - 4 gives 6. The case with 12345678 therefore fails.
    const char* valid = "12345676-1-12";
    const char* sure = "Biztos, hogy törölni akarja ?";
    // The cases run in this order on the same rows, and later ones rely on what earlier ones
    // stored. C1 gets a valid number, keeps it when the blank one is refused, moves to CH with
    // CHE-1, keeps CH when XX is refused, and is deleted near the end. Adding or moving a case can
    // change what the next ones find.
    const Case cases[] = {
        {"an unchanged code runs no cascade",
         Act::Edit,
         "U1",
         {{"NEV", "Új név"}},
         {},
         {},
         true,
         "SELECT NEV FROM UGYFEL WHERE KOD = 'U1'",
         "Új név",
         0},
        {"a domestic tax number with a wrong check digit",
         Act::Edit,
         "U1",
         {{"ADOSZAM", "12345678-1-12"}},
         {"Az adószám érvénytelen formátumú."},
         {},
         false,
         "SELECT ADOSZAM FROM UGYFEL WHERE KOD = 'U1'",
         valid,
         0},
        {"a domestic taxpayer's valid tax number",
         Act::Edit,
         "C1",
         {{"ADOALANY", "I"}, {"ADOSZAM", valid}},
         {},
         {},
         true,
         "SELECT ADOSZAM FROM UGYFEL WHERE KOD = 'C1'",
         valid,
         0},
        {"a domestic taxpayer without a tax number",
         Act::Edit,
         "C1",
         {{"ADOSZAM", " "}},
         {"Ha az ügyfél adóalany, az adószámot ki kell tölteni."},
         {},
         false,
         "SELECT ADOSZAM FROM UGYFEL WHERE KOD = 'C1'",
         valid,
         0},
        {"a country outside the Union is not checked",
         Act::Edit,
         "C1",
         {{"TAGALLAM", "CH"}, {"ADOSZAM", "CHE-1"}},
         {},
         {},
         true,
         "SELECT ADOSZAM FROM UGYFEL WHERE KOD = 'C1'",
         "CHE-1",
         0},
        {"a tax number makes no sense: warned, stored",
         Act::Edit,
         "P1",
         {{"ADOALANY", "P"}, {"ADOSZAM", "123"}},
         {"Nem adóalany esetén az adószám kitöltése értelmetlen"},
         {},
         true,
         "SELECT ADOALANY FROM UGYFEL WHERE KOD = 'P1'",
         "P",
         0},
        {"an unknown country",
         Act::Edit,
         "C1",
         {{"TAGALLAM", "XX"}},
         {"Adja meg az ügyfél ország kódját!"},
         {},
         false,
         "SELECT TAGALLAM FROM UGYFEL WHERE KOD = 'C1'",
         "CH",
         0},
        {"a fixed-name partner without a name",
         Act::Edit,
         "C1",
         {{"NEV", ""}},
         {"Fix nevű partner nevét ki kell tölteni"},
         {},
         false,
         "SELECT NEV FROM UGYFEL WHERE KOD = 'C1'",
         "Partner C1",
         0},
        {"a code another partner has",
         Act::Edit,
         "C1",
         {{"KOD", "V000001"}},
         {"Már van ilyen ügyfélkód."},
         {},
         false,
         "SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'C1'",
         "1",
         0},
        {"no cash and no bank account",
         Act::Edit,
         "C1",
         {{"FIZMOD", "2"}},
         {},
         {"Kitöltetlen bankszámla és nem KP-s fizetési mód! Jó ez így?"},
         true,
         "SELECT FMODJUZER FROM UGYFEL WHERE KOD = 'C1'",
         "ADM",
         0},
        {"a new partner runs no cascade",
         Act::Insert,
         "",
         {{"KOD", "N1"}, {"NEV", "Új"}, {"VEVO", "I"}, {"TAGALLAM", "HU"}, {"ADOALANY", "P"}},
         {},
         {},
         true,
         "SELECT HOVAFIZET || FIZMOD || CSOPORT || MODJUZER FROM UGYFEL WHERE KOD = 'N1'",
         "11AKÁRKIADM",
         0},
        {"a copy stored under the same code",
         Act::Copy,
         "U1",
         {},
         {"Hiba: Hibás kulcs."},
         {"Nem vevő és nem szállító? Jó ez így?"},
         false,
         "SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'U1'",
         "1",
         0},
        {"a partner with superseded documents only",
         Act::Delete,
         "S1",
         {},
         {"Nem törölhető, volt forgalma"},
         {},
         false,
         "SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'S1'",
         "1",
         0},
        {"a partner nothing names",
         Act::Delete,
         "C1",
         {},
         {},
         {sure},
         true,
         "SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'C1'",
         "0",
         0},
        {"a partner named as payer on an active document",
         Act::Delete,
         "P1",
         {},
         {"Nem törölhető, volt forgalma"},
         {},
         false,
         "SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'P1'",
         "1",
         0},
        {"a rename",
         Act::Edit,
         "A1",
         {{"KOD", "B1"}},
         {},
         {},
         true,
         "SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'B1'",
         "1",
         6},
        {"codes with an apostrophe are bound",
         Act::Edit,
         "Q'1",
         {{"KOD", "Q'2"}},
         {},
         {},
         true,
         "SELECT UGYFELKOD FROM FORGFEJ WHERE BIZONYLAT = 'D5'",
         "Q'2",
         1},
    };
    td.q_ceg.SQL().Assign({"SELECT * FROM CEG"});
    td.q_ceg.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists and TOUCHED would run on from case to case; emptied here, they hold only what
        // the current case causes.
        messages.clear();
        questions.clear();
        exec("DELETE FROM TOUCHED");
        if (c.act != Act::Insert) locate(c.partner);
        switch (c.act) {
            case Act::Edit:
                master.q.Edit();
                break;
            case Act::Insert:
                master.q.Append();
                break;
            case Act::Copy:
                core::Td::DuplicateRecord(master.q);
                // Filling in the defaults after the copy drops the roles taken over from U1, which
                // is a customer. That is why this case expects the question about neither customer
                // nor supplier.
                FillNewCustomer(td, master.q, SmallestCashPayMode(td));
                break;
            case Act::Delete:
                break;
        }
        // Set once the dataset is in its edit state, when the start values and the defaults of a
        // new row are already in place, so these values win over the defaults.
        for (const auto& [field, value] : c.values) master.f(field).SetAsString(value);
        bool done = true;
        try {
            // Delete and Post both signal a refusal by SilentAbort. Another exception would leave
            // the loop and fail the test.
            c.act == Act::Delete ? master.q.Delete() : master.q.Post();
        } catch (const SilentAbort&) {
            done = false;
        }
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(column(c.check), std::vector<std::string>{c.expected});
        EXPECT_EQ(column("SELECT COUNT(*) FROM TOUCHED"),
                  std::vector<std::string>{std::to_string(c.touched)});
        // A refused store leaves the row open with the rejected values; cancelling drops them, so
        // the next case starts from the stored row.
        if (master.q.State() != db::DatasetState::Browse) master.q.Cancel();
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(UgyfelTest, ARenameCarriesTheCodeEverywhereAndNullsStayNull) {
    // The consignment warehouse kept for A1, whose requests are ordered for him.
    exec("INSERT INTO SZ_RAKTAR (KOD, NEV, UGYFELKOD) VALUES ('K1', 'Bizományos', 'A1')");
    locate("A1");
    master.q.Edit();
    master.f("KOD").SetAsString("B1");
    master.q.Post();
    // Only A1 turns into B1, in whichever column it stood, the superseded version included. S1, P1
    // and V000001 stay, and so does each "-": the cascade fills no empty column.
    const std::vector<std::string> renamed{"D1/1:B1,-,B1",      "D1/2:B1,B1,-",
                                           "D2/1:V000001,-,B1", "D3/1:S1,S1,S1",
                                           "D4/1:V000001,P1,-", "D5/1:Q'1,-,-"};
    EXPECT_EQ(documents(), renamed);
    EXPECT_EQ(financeItems(), (std::vector<std::string>{"B1", "-", "V000001"}));
    EXPECT_EQ(subTableCodes(), std::vector<std::string>(5, "B1"));
    EXPECT_EQ(column("SELECT UGYFELKOD FROM SZ_RAKTAR WHERE KOD = 'K1'"),
              std::vector<std::string>{"B1"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'A1'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(master.q.State(), db::DatasetState::Browse);
}

TEST_F(UgyfelTest, AFailureInTheCascadeLeavesEverythingUnderTheOldCode) {
    ddl("CREATE EXCEPTION E_INJECTED 'injected'");
    // Raises only when the new code reaches a finance item, so the failure comes from within the
    // cascade and not from the checks before it.
    ddl("CREATE TRIGGER INJECTED FOR PENZUGY BEFORE UPDATE AS BEGIN "
        "IF (NEW.UGYFELKOD = 'B1') THEN EXCEPTION E_INJECTED; END");
    const std::vector<std::string> before = documents();
    locate("A1");
    master.q.Edit();
    master.f("KOD").SetAsString("B1");
    // The caller sees just SilentAbort; the database error itself is kept in reports and is
    // rethrown below to test its type.
    EXPECT_THROW(master.q.Post(), SilentAbort);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(reports[0].error), db::DatabaseError);
    // Still the user's values, for another try.
    EXPECT_EQ(master.q.State(), db::DatasetState::Edit);
    EXPECT_EQ(master.f("KOD").AsString(), "B1");
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(financeItems(), (std::vector<std::string>{"A1", "-", "V000001"}));
    EXPECT_EQ(subTableCodes(), std::vector<std::string>(5, "A1"));
    EXPECT_EQ(column("SELECT KOD FROM UGYFEL WHERE KOD IN ('A1', 'B1')"),
              std::vector<std::string>{"A1"});
    // The trigger writes TOUCHED in the transaction of the update that fired it, so its entries
    // vanish when the updates are rolled back. Zero shows that nothing of the cascade was kept.
    EXPECT_EQ(column("SELECT COUNT(*) FROM TOUCHED"), std::vector<std::string>{"0"});
}

TEST_F(UgyfelTest, ChecksComeInOrderWithTheFallbacksOfMissingEdits) {
    CustomerEntry entry;
    entry.writeKind = "I";
    entry.code = "Z1";
    entry.nameTyped = "N";
    entry.customer = "N";
    entry.supplier = "N";
    entry.active = "N";
    entry.country = "XX";
    entry.payMode = "2";
    using K = FindingKind;
    // CheckCustomer does not stop at the first refusal but goes on collecting findings, so their
    // whole sequence can be compared.
    const std::vector<CustomerFinding> all =
        CheckCustomer(td, entry, {.country = false, .taxpayerKind = false, .taxNumber = false});
    // A fallback counts for the checks after it. XX is replaced by HU, so no unknown country is
    // reported; the kind becomes I, and that in turn makes the empty tax number a refusal.
    const std::vector<CustomerFinding> expected{
        {K::Refusal, "Fix nevű partner nevét ki kell tölteni", "NEV"},
        {K::Question, "Nem vevő és nem szállító? Jó ez így?"},
        {K::Question, "Inaktív új partner? Jó ez így?"},
        {K::Notice,
         "Hiányzó vezérlő: TAGALLAM.\rAz ügyfélt belföldinek (HU) állítom be.\rÉrtesítse a "
         "programozót!",
         "", "TAGALLAM", "HU"},
        {K::Notice,
         "Hiányzó vezérlő: ADOALANY.\rAz ügyfélt belföldi adóalanynak állítom be.\rÉrtesítse a "
         "programozót!",
         "", "ADOALANY", "I"},
        {K::Refusal, "Hiányzó vezérlő: ADOSZAM.\rAz adat nem tárolható.\rÉrtesítse a programozót!"},
        {K::Refusal, "Ha az ügyfél adóalany, az adószámot ki kell tölteni.", "ADOSZAM"},
        {K::Question, "Kitöltetlen bankszámla és nem KP-s fizetési mód! Jó ez így?"},
    };
    EXPECT_EQ(all, expected);
    // The form gets past the fallbacks: the row is domestic, then the missing tax-number edit
    // stops it.
    locate("C1");
    // C1 has a name and a role and is active, so nothing comes before the findings on the missing
    // edits: two notices, then the refusal that ends the store. The later findings are not
    // reached, which leaves exactly three messages.
    master.q.Edit();
    master.f("TAGALLAM").SetAsString("XX");
    master.f("ADOALANY").SetAsString("");
    edits = {.country = false, .taxpayerKind = false, .taxNumber = false};
    EXPECT_THROW(master.q.Post(), SilentAbort);
    // The fallbacks are written into the row as the notices are handled, and stay there although
    // the store is refused.
    EXPECT_EQ(master.f("TAGALLAM").AsString(), "HU");
    EXPECT_EQ(master.f("ADOALANY").AsString(), "I");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], expected[5].text);
    master.q.Cancel();
}

TEST_F(UgyfelTest, ASubTableFilterBindsThePartnerCode) {
    exec("INSERT INTO UGYFELTH (UGYFELKOD, KOD, NEV) VALUES ('Q''1', '1', 'Telep')");
    // The blank before the column name is cut, and the parameter takes the column's name. The
    // value stays outside the SQL text, so Q'1 needs no doubling.
    const core::PickFilter filter = CustomerSubTableFilter(" UGYFELKOD", "Q'1");
    EXPECT_EQ(filter.where, "Where UGYFELKOD = :UGYFELKOD");
    db::Statement rows(td.db1, "SELECT NEV FROM UGYFELTH " + filter.where);
    for (const auto& [name, value] : filter.values) rows.setParam(name, db::Value(value));
    rows.open();
    ASSERT_TRUE(rows.fetch());
    EXPECT_EQ(rows.value(0).asString(), "Telep");
    EXPECT_FALSE(rows.fetch());
    // A column name cannot be bound and goes into the text itself, so one that carries more than a
    // name is refused by throwing.
    EXPECT_THROW(CustomerSubTableFilter("UGYFELKOD='' OR 1=1 --", "x"), db::DatabaseError);
}

}  // namespace

// A partner's write and delete read the rights themselves, whatever let the form start the
// edit: the catalogue's rights of UGYFEL and the right of the master list's item that does the
// work (a new one: the new item or the copy of the current one; a change: the modify item; a
// delete: the delete item; an item without a MENUK row grants everybody). Refused, nothing is
// written, deleted or rewritten in the documents.
TEST_F(UgyfelTest, APartnerIsWrittenAndDeletedOnlyWithItsRights) {
    struct Case {
        const char* name;
        Act act;
        std::vector<std::pair<const char*, const char*>> items;  // MENUK rows: item, letters
        const char* table;  // the UPDATE of UGYFEL's catalogue row, or nullptr
        const char* rights;
        const char* refusal;  // nullptr: done
    };
    // The WHERE that limits this to UGYFEL is added where it is run. E is then needed to change
    // the table and D to delete from it; with both columns NULL no letter is asked for.
    const char* renamed = "UPDATE TABLAK SET IRHATJA_JOG = 'E', TOROLHET_JOG = 'D'";
    // In the table cases the user holds the other letter: AD lacks the E, AE lacks the D. For a
    // new partner one of the two items is enough, so AC passes through the copy item although the
    // new item asks for N. W alone passes both the delete item's T and the table's D.
    const Case cases[] = {
        {"no rights set, a change", Act::Edit, {}, nullptr, "A", nullptr},
        {"the modify item's letter missing",
         Act::Edit,
         {{"Mdosts1", "M"}},
         nullptr,
         "A",
         "Nincs jogosultsága ügyfelet módosítani!"},
        {"the modify item's letter held", Act::Edit, {{"Mdosts1", "M"}}, nullptr, "AM", nullptr},
        {"the table's edit letter missing",
         Act::Edit,
         {},
         renamed,
         "AD",
         "Önnek nincs joga módosítani az alábbi táblát:\nÜgyfelek"},
        {"the new item's and the copy item's letters missing",
         Act::Insert,
         {{"Ujfelvitel1", "N"}, {"Aktulisbljat1", "N"}},
         nullptr,
         "A",
         "Nincs jogosultsága új ügyfelet felvinni!"},
        {"the copy item's letter held",
         Act::Insert,
         {{"Ujfelvitel1", "N"}, {"Aktulisbljat1", "C"}},
         nullptr,
         "AC",
         nullptr},
        {"the delete item's letter missing",
         Act::Delete,
         {{"Trls1", "T"}},
         nullptr,
         "A",
         "Nincs jogosultsága ügyfelet törölni!"},
        {"the table's delete letter missing",
         Act::Delete,
         {},
         renamed,
         "AE",
         "Önnek nincs joga törölni az alábbi táblából:\nÜgyfelek"},
        {"W holds every letter", Act::Delete, {{"Trls1", "T"}}, renamed, "W", nullptr},
    };
    td.q_ceg.SQL().Assign({"SELECT * FROM CEG"});
    td.q_ceg.Open();
    // Counts stored new partners, not tries: the refused insert uses N1 and leaves it free, so the
    // next one stores N1 itself.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rights left by the previous case would mix with this one's, so the item rows and both
        // table columns are reset before the case sets its own.
        exec("DELETE FROM MENUK WHERE FORM = 'ugyfeltorzsfm'");
        // The rows as the rights editor stores them.
        for (const auto& [item, letters] : c.items)
            exec(std::string("INSERT INTO MENUK (FORM, MENUITEM, MEGNEVEZES, JOGOSULT) VALUES "
                             "('ugyfeltorzsfm', '") +
                 item + "', '" + item + "', '" + letters + "')");
        exec("UPDATE TABLAK SET IRHATJA_JOG = NULL, TOROLHET_JOG = NULL WHERE TABLANEV = 'UGYFEL'");
        if (c.table) exec(std::string(c.table) + " WHERE TABLANEV = 'UGYFEL'");
        // An earlier case may have given C1 the name Átírt. Matching on KOD, this resets the row,
        // and would create it anew after a delete.
        exec(
            "UPDATE OR INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, SZALLITO, AKTIV, TAGALLAM, "
            "ADOALANY, ADOSZAM, FIZMOD) VALUES ('C1', 'Partner C1', 'N', 'I', 'N', 'I', 'HU', "
            "'K', '', '1') MATCHING (KOD)");
        core::Td::ReopenQuery(master.q);
        td.UserRights = c.rights;
        messages.clear();
        const std::vector<std::string> before =
            column("SELECT KOD || ' ' || NEV FROM UGYFEL ORDER BY KOD");
        const std::string code = "N" + std::to_string(made + 1);
        if (c.act == Act::Insert) {
            master.q.Append();
            // A role, and a taxpayer kind that needs no number, keep the other checks quiet, so
            // the rights alone decide.
            for (const auto& [field, value] :
                 std::vector<std::pair<const char*, std::string>>{{"KOD", code},
                                                                  {"NEV", "Új"},
                                                                  {"VEVO", "I"},
                                                                  {"TAGALLAM", "HU"},
                                                                  {"ADOALANY", "P"}})
                master.f(field).SetAsString(value);
        } else {
            locate("C1");
            if (c.act == Act::Edit) {
                master.q.Edit();
                master.f("NEV").SetAsString("Átírt");
            }
        }
        bool done = true;
        try {
            c.act == Act::Delete ? master.q.Delete() : master.q.Post();
        } catch (const SilentAbort&) {
            done = false;
        }
        if (master.q.State() != db::DatasetState::Browse) master.q.Cancel();
        EXPECT_EQ(done, c.refusal == nullptr);
        const std::vector<std::string> after =
            column("SELECT KOD || ' ' || NEV FROM UGYFEL ORDER BY KOD");
        if (c.refusal) {
            EXPECT_EQ(messages, std::vector<std::string>{c.refusal});
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
        const char* check = c.act == Act::Edit     ? "SELECT NEV FROM UGYFEL WHERE KOD = 'C1'"
                            : c.act == Act::Delete ? "SELECT COUNT(*) FROM UGYFEL WHERE KOD = 'C1'"
                                                   : nullptr;
        if (check)
            EXPECT_EQ(column(check), std::vector<std::string>{c.act == Act::Edit ? "Átírt" : "0"});
        else
            EXPECT_EQ(column("SELECT NEV FROM UGYFEL WHERE KOD = '" + code + "'"),
                      std::vector<std::string>{"Új"});
        if (c.act == Act::Insert) ++made;
    }
    EXPECT_TRUE(reports.empty());
}
