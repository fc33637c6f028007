#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dat.h"
#include "masterdata/torzs.h"
#include "storedhistory.h"

using namespace zerib;
using namespace zerib::masterdata;
using Lines = std::vector<std::string>;

namespace {

// Codes of the code tables on the stored quarter: the demo's own, which its articles, documents,
// stock and payments name, and new ones typed in the code-table editor, of which a warehouse and
// an exempt VAT code are named by one invoice line alone (and the warehouse by the stock row it
// made).
class KodHasznalatTest : public test::StoredHistoryTest {
  protected:
    KodHasznalatTest() {
        test::StoreCodeTableRow(td, "SZ_RAKTAR",
                                {{"KOD", "7"}, {"NEV", "Átmeneti raktár"}, {"TELEPHELY", "01"}});
        test::StoreCodeTableRow(td, "SZ_RAKTAR",
                                {{"KOD", "8"}, {"NEV", "Üres raktár"}, {"TELEPHELY", "01"}});
        test::StoreCodeTableRow(td, "SZ_ACSOP1", {{"KOD", "ZZ"}, {"NEV", "Új csoport"}});
        test::StoreCodeTableRow(td, "SZ_ADO", {{"KOD", "X1"}, {"NEV", "Új kulcs"}, {"ERTEK", "0"}});
        test::StoreCodeTableRow(td, "SZ_BIZTIP", {{"KOD", "ZZZ"}, {"NEV", "Új típus"}});
        for (const char* mode : {"7", "8"})
            test::StoreCodeTableRow(td, "SZ_FIZMOD", {{"KOD", mode}, {"NEV", "Új mód"}});
        test::StoreCodeTableRow(td, "SZ_PENZTAR", {{"KOD", "2"}, {"NEV", "Új pénztár"}});
        // A delivery charged from the new warehouse as exempt.
        test::StoredDocuments docs(td);
        docs.store({.date = day("09.20")}, {{"S001", 1, 1000.5, "7", 0, 0, false, "AM"}});
        // Without a reachable target the mirrored deletions wait in the change queue.
        td.MasterExportDbPath = (database.file().parent_path() / "nincs.fdb").string();
    }

    // The code deleted through the code-table editor (the question answered yes); whether it
    // went.
    bool remove(const std::string& table, const std::string& code) {
        test::EditableList list{td, table, 1};
        list.q.BeforeDelete = [this, table](db::Dataset& row) {
            DeleteTableRow(td, row, {table, table, false, "KOD"});
        };
        core::Td::ReopenQuery(list.q);
        EXPECT_TRUE(list.q.Locate("KOD", db::Value(code), {})) << code;
        try {
            list.q.Delete();
        } catch (const SilentAbort&) {
            return false;
        }
        return true;
    }
    // The code given another in the code-table editor; whether it was written.
    bool rename(const std::string& table, const std::string& code, const std::string& to) {
        test::EditableList list{td, table, 1};
        list.q.BeforePost = [this, table](db::Dataset& rows) {
            WriteTableRow(td, rows, table, "KOD");
        };
        core::Td::ReopenQuery(list.q);
        EXPECT_TRUE(list.q.Locate("KOD", db::Value(code), {})) << code;
        list.q.Edit();
        list.f("KOD").SetAsString(to);
        try {
            list.q.Post();
        } catch (const SilentAbort&) {
            list.q.Cancel();
            return false;
        }
        return true;
    }
    Lines code(const std::string& table, const std::string& code) {
        return column("SELECT KOD FROM " + table + " WHERE KOD = '" + code + "'");
    }
};

std::string refusal(const std::string& table) {
    return "Nem törölhető, mert szerepel a(z) " + table + " táblában.";
}

}  // namespace

// A code that articles, documents, stock or payments still name stays: its rows would drop out of
// the lists and reports that join the code table (price lists and the order proposal through the
// article's group and VAT code, the invoice journal and the tax returns through the document
// type, the stock lists through the warehouse). The first table naming it is told before the
// question. A code nothing names goes after the question.
TEST_F(KodHasznalatTest, ACodeStillNamedStaysAnUnusedOneGoes) {
    ASSERT_EQ(column("SELECT COUNT(*) FROM ARU WHERE AFAKULCS = 'AM' OR AFAKULCS = 'X1'"),
              Lines{"0"});
    const struct {
        const char* table;
        const char* code;
        const char* user;  // empty: deleted
    } cases[] = {
        {"SZ_ACSOP1", "SZE", "ARU"},   {"SZ_ACSOP1", "ZZ", ""},
        {"SZ_ADO", "27", "ARU"},       {"SZ_ADO", "AM", "FORGSOR"},
        {"SZ_ADO", "X1", ""},          {"SZ_RAKTAR", "1", "KESZLET"},
        {"SZ_RAKTAR", "2", "KESZLET"}, {"SZ_RAKTAR", "7", "KESZLET"},
        {"SZ_RAKTAR", "8", ""},        {"SZ_BIZTIP", "EBN", "FORGFEJ"},
        {"SZ_BIZTIP", "ZZZ", ""},      {"SZ_FIZMOD", "1", "FORGFEJ"},
        {"SZ_FIZMOD", "7", ""},        {"SZ_PENZTAR", "1", "PENZUGY"},
        {"SZ_PENZTAR", "2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.code);
        const bool used = *c.user != '\0';
        messages.clear();
        questions.clear();
        answers = {0};
        EXPECT_EQ(remove(c.table, c.code), !used);
        EXPECT_EQ(messages, used ? Lines{refusal(c.user)} : Lines{});
        EXPECT_EQ(questions, used ? Lines{} : Lines{"Biztos, hogy törölni akarja ?"});
        EXPECT_EQ(code(c.table, c.code), used ? Lines{c.code} : Lines{});
    }
    EXPECT_TRUE(reports.empty());
}

// A code its users name keeps it: given another, they would name one no longer there. A code
// nothing names takes the new one.
TEST_F(KodHasznalatTest, ACodeStillNamedKeepsItsCode) {
    const struct {
        const char* table;
        const char* code;
        const char* to;
        const char* user;  // empty: renamed
    } cases[] = {
        {"SZ_RAKTAR", "7", "6", "KESZLET"},     {"SZ_ACSOP1", "SZE", "SZX", "ARU"},
        {"SZ_BIZTIP", "EBN", "EBX", "FORGFEJ"}, {"SZ_RAKTAR", "8", "6", ""},
        {"SZ_ACSOP1", "ZZ", "ZY", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.code);
        const bool used = *c.user != '\0';
        messages.clear();
        EXPECT_EQ(rename(c.table, c.code, c.to), !used);
        EXPECT_EQ(messages, used ? Lines{"A kód nem módosítható, mert szerepel a(z) " +
                                         std::string(c.user) + " táblában."}
                                 : Lines{});
        EXPECT_EQ(code(c.table, c.code), used ? Lines{c.code} : Lines{});
        EXPECT_EQ(code(c.table, c.to), used ? Lines{} : Lines{c.to});
    }
    EXPECT_TRUE(reports.empty());
}

// While the user answers the question, another desk stores an invoice paid in the new pay mode:
// the delete reads the mode's users again in its own transaction and leaves it with its invoice.
TEST_F(KodHasznalatTest, ADocumentStoredElsewhereDuringTheQuestionStopsTheDelete) {
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    test::SettleHistorySession(other);
    std::string stored;
    bool done = true;
    {
        const core::ChoiceAskerInstallation elsewhere(
            [&](const std::string&, int, const core::TmsgButtons&) {
                test::StoredDocuments desk(other);
                stored = desk.store({.date = day("09.23"), .payMode = "8"}, {{"S001", 1, 2000.5}});
                return 0;
            });
        done = remove("SZ_FIZMOD", "8");
    }
    EXPECT_FALSE(stored.empty());
    EXPECT_FALSE(done);
    EXPECT_EQ(messages, Lines{refusal("FORGFEJ")});
    EXPECT_EQ(code("SZ_FIZMOD", "8"), Lines{"8"});
    EXPECT_EQ(
        column("SELECT FIZMOD FROM FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + stored + "'"),
        Lines{"8"});
    EXPECT_TRUE(reports.empty());
}

// The settings and the smaller code tables name codes too: a warehouse a user or an article group
// takes by default, the company's cash desk, an article's kind (the stock lists join it) and
// product-code kind, a partner's agent. Each is named here through the editor, as the user does;
// the code it names stays and keeps its code, with the table that names it told.
TEST_F(KodHasznalatTest, ACodeTheSettingsOrAnotherCodeTableNameStays) {
    const auto set = [this](const std::string& table, const std::string& keyColumn,
                            const std::string& key, const std::string& column,
                            const std::string& value) {
        test::EditableList list{td, table, 1};
        list.q.BeforePost = [this, table, keyColumn](db::Dataset& rows) {
            WriteTableRow(td, rows, table, keyColumn);
        };
        core::Td::ReopenQuery(list.q);
        ASSERT_TRUE(list.q.Locate(keyColumn, db::Value(key), {})) << table << " " << key;
        list.q.Edit();
        list.f(column.c_str()).SetAsString(value);
        list.q.Post();
    };
    test::StoreCodeTableRow(td, "SZ_RAKTAR",
                            {{"KOD", "5"}, {"NEV", "Bolti tartalék"}, {"TELEPHELY", "01"}});
    test::StoreCodeTableRow(td, "SZ_RAKTAR",
                            {{"KOD", "6"}, {"NEV", "Csoport raktára"}, {"TELEPHELY", "01"}});
    test::StoreCodeTableRow(td, "SZ_PENZTAR", {{"KOD", "3"}, {"NEV", "Bolti pénztár"}});
    test::StoreCodeTableRow(td, "SZ_JELLEG", {{"KOD", "Z"}, {"NEV", "Bérelt"}, {"KESZLETES", "I"}});
    test::StoreCodeTableRow(td, "SZ_KSHNEV", {{"KOD", "TESZT"}, {"NEV", "Teszt szám"}});
    test::StoreCodeTableRow(td, "SZ_UGYNOK", {{"KOD", "ZZ"}, {"NEV", "Új ügynök"}});
    set("SZ_JUZER", "KOD", "ELA", "RAKTAR", "5");
    set("SZ_ACSOP1", "KOD", "ZZ", "DEFRAKTAR", "6");
    set("CEG", "MIKORTOL", column("SELECT FIRST 1 MIKORTOL FROM CEG")[0], "PENZTARKOD", "3");
    set("ARU", "KOD", "S001", "JELLEG", "Z");
    set("ARU", "KOD", "S001", "KSHNEV", "TESZT");
    set("UGYFEL", "KOD", "V000001", "UGYNOK", "ZZ");
    ASSERT_TRUE(messages.empty()) << messages.front();

    const struct {
        const char* table;
        const char* code;
        const char* user;
    } cases[] = {
        {"SZ_RAKTAR", "5", "SZ_JUZER"}, {"SZ_RAKTAR", "6", "SZ_ACSOP1"},
        {"SZ_PENZTAR", "3", "CEG"},     {"SZ_JELLEG", "Z", "ARU"},
        {"SZ_KSHNEV", "TESZT", "ARU"},  {"SZ_UGYNOK", "ZZ", "UGYFEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.code);
        messages.clear();
        answers = {0};
        EXPECT_FALSE(remove(c.table, c.code));
        EXPECT_EQ(messages, Lines{refusal(c.user)});
        messages.clear();
        EXPECT_FALSE(rename(c.table, c.code, "Y"));
        EXPECT_EQ(messages, Lines{"A kód nem módosítható, mert szerepel a(z) " +
                                  std::string(c.user) + " táblában."});
        EXPECT_EQ(code(c.table, c.code), Lines{c.code});
    }
    EXPECT_TRUE(reports.empty());
}
