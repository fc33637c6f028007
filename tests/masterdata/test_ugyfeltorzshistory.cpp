#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dat.h"
#include "masterdata/torzs.h"
#include "masterdata/ugyfel.h"
#include "masterdata/ugyfeltorzs.h"
#include "storedhistory.h"

using namespace zerib;
using namespace zerib::masterdata;
using Lines = std::vector<std::string>;

namespace {

// The three windows that delete a partner: the customer master's list, the customer form of
// the VANTU edition and the generic code-table editor on UGYFEL.
enum class Path { Master, Form, CodeTable };

const char* const kNames[] = {"the master", "the form", "the code-table editor"};

// Partners made by the code-table editor on the stored quarter, and what their dealings are
// as the program's own routines stored them.
class UgyfelTorlesTest : public test::StoredHistoryTest {
  protected:
    UgyfelTorlesTest() {
        for (const char* code : {"T1", "T2", "N1", "N2", "N3", "R1", "R2", "R3"})
            test::StoreCodeTableRow(td, "UGYFEL",
                                    {{"KOD", code},
                                     {"NEV", std::string("Partner ") + code},
                                     {"VEVO", "I"},
                                     {"AKTIV", "I"}});
        test::StoredDocuments docs(td);
        const std::vector<test::EntryLine> service{{"S001", 1, 1000.5}};
        // T1 was invoiced by mistake; the invoice was stored again for the right customer, so
        // only its first version names him.
        wrongInvoice = docs.store({.customer = "T1", .date = day("09.20")}, service);
        docs.storeVersion({.customer = "V000002", .date = day("09.20")}, wrongInvoice, 2, service);
        // T2 paid part of his invoice by bank before it was moved to another customer: the first
        // version and the bank item name him.
        finance::TP P(td);
        movedInvoice = docs.store({.customer = "T2", .date = day("09.21")}, service);
        test::StoreBankItem(P, "EBN", movedInvoice, 600.25, day("09.22"), "911");
        docs.storeVersion({.customer = "V000002", .date = day("09.21")}, movedInvoice, 2, service);
    }

    // The partner deleted through the window; whether it went.
    bool remove(Path path, const std::string& code) {
        bool done = true;
        switch (path) {
            case Path::Master:
            case Path::CodeTable: {
                test::EditableList list{td, "UGYFEL", 1};
                if (path == Path::Master)
                    list.q.BeforeDelete = [this](db::Dataset& row) { DeleteCustomer(td, row); };
                else
                    list.q.BeforeDelete = [this](db::Dataset& row) {
                        DeleteTableRow(td, row, {"UGYFEL", "Ügyfelek", false, ""});
                    };
                core::Td::ReopenQuery(list.q);
                EXPECT_TRUE(list.q.Locate("KOD", db::Value(code), {})) << code;
                try {
                    list.q.Delete();
                } catch (const SilentAbort&) {
                    done = false;
                }
                break;
            }
            case Path::Form: {
                db::Query list(td.db1), remove(td.db1);
                list.SQL().Assign({"SELECT KOD, NEV FROM UGYFEL ORDER BY KOD"});
                list.Open();
                remove.SQL().Assign({"DELETE FROM UGYFEL WHERE KOD = :KOD"});
                EXPECT_TRUE(list.Locate("KOD", db::Value(code), {})) << code;
                done = DeleteCustomerForm(td, list, remove);
                break;
            }
        }
        return done;
    }
    Lines partner(const std::string& code) {
        return column("SELECT KOD FROM UGYFEL WHERE KOD = '" + code + "'");
    }

    std::string wrongInvoice, movedInvoice;
};

std::string formRefusal(int documents) {
    return "Nem törölhető, volt forgalma (" + std::to_string(documents) +
           " db. bizonylat)\rÁllítsa az \"aktív\" értéket \"N\"-re, ha nem akarja látni.";
}

}  // namespace

// A partner that a retired document version or a finance item still names is not deleted,
// whichever window deletes it: the bank item would lose the customer it came from (its group,
// name and tax number read through UGYFEL), the old version its customer. A partner with no
// dealings goes after the question.
TEST_F(UgyfelTorlesTest, APartnerNamedByARetiredVersionOrAFinanceItemStays) {
    ASSERT_EQ(column("SELECT COUNT(*) FROM FORGFEJ WHERE AKTIV = 'I' AND 'T1' IN (UGYFELKOD, "
                     "UGYFELKOD2, UGYFELKOD3) OR AKTIV = 'I' AND 'T2' IN (UGYFELKOD, UGYFELKOD2, "
                     "UGYFELKOD3)"),
              Lines{"0"});
    ASSERT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE UGYFELKOD = 'T2'"), Lines{"1"});
    const struct {
        const char* partner;
        Path path;
        Lines told;  // nothing told: deleted
        Lines asked;
    } cases[] = {
        {"T1", Path::Master, {"Nem törölhető, volt forgalma"}, {}},
        {"T1", Path::Form, {formRefusal(1)}, {}},
        {"T1", Path::CodeTable, {"Nem törölhető, volt forgalma"}, {}},
        {"T2", Path::Master, {"Nem törölhető, volt forgalma"}, {}},
        {"T2", Path::Form, {formRefusal(2)}, {}},
        {"T2", Path::CodeTable, {"Nem törölhető, volt forgalma"}, {}},
        {"N1", Path::Master, {}, {"Biztos, hogy törölni akarja ?"}},
        {"N2", Path::Form, {}, {"Biztos, hogy törölhető?"}},
        {"N3", Path::CodeTable, {}, {"Biztos, hogy törölni akarja ?"}},
    };
    // Without a reachable target the deletions wait in the change queue.
    td.MasterExportDbPath = (database.file().parent_path() / "nincs.fdb").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.partner) + " through " + kNames[static_cast<int>(c.path)]);
        messages.clear();
        questions.clear();
        answers = {0};
        EXPECT_EQ(remove(c.path, c.partner), c.told.empty());
        EXPECT_EQ(messages, c.told);
        EXPECT_EQ(questions, c.asked);
        EXPECT_EQ(partner(c.partner), c.told.empty() ? Lines{} : Lines{c.partner});
    }
    // Whichever window deleted him, a partner deleted here goes at the other sites too, by his
    // code; one that stays is not passed on.
    EXPECT_EQ(column("SELECT UTASITAS || ' ' || KULCSMEZO1 || ' ' || KULCSERT1 || ' ' || MEZONEV1 "
                     "FROM TEXPORT WHERE TABLANEV = 'UGYFEL' ORDER BY KULCSERT1"),
              (Lines{"D 1 N1 KOD", "D 1 N2 KOD", "D 1 N3 KOD"}));
    EXPECT_TRUE(reports.empty());
}

// While the user answers the question, another desk stores an invoice for the partner: the
// delete reads his dealings again in its own transaction and leaves him with his invoice.
TEST_F(UgyfelTorlesTest, ADocumentStoredElsewhereDuringTheQuestionStopsTheDelete) {
    core::Td other;
    other.db1.setSettings(td.db1.settings());
    other.db1.connect();
    test::SettleHistorySession(other);
    const struct {
        const char* partner;
        Path path;
        const char* told;
    } cases[] = {
        {"R1", Path::Master, "Nem törölhető, volt forgalma"},
        {"R2", Path::Form, "Nem törölhető, volt forgalma (1 db. bizonylat)"},
        {"R3", Path::CodeTable, "Nem törölhető, volt forgalma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kNames[static_cast<int>(c.path)]);
        messages.clear();
        std::string stored;
        bool done = true;
        {
            const core::ChoiceAskerInstallation elsewhere(
                [&](const std::string&, int, const core::TmsgButtons&) {
                    test::StoredDocuments desk(other);
                    stored = desk.store({.customer = c.partner, .date = day("09.23")},
                                        {{"S001", 1, 2000.5}});
                    return 0;
                });
            done = remove(c.path, c.partner);
        }
        EXPECT_FALSE(stored.empty());
        EXPECT_FALSE(done);
        EXPECT_EQ(messages.size(), 1u);
        const std::string told = messages.empty() ? std::string() : messages.front();
        EXPECT_TRUE(told.starts_with(c.told)) << told;
        EXPECT_EQ(partner(c.partner), Lines{c.partner});
    }
    EXPECT_TRUE(reports.empty());
}
