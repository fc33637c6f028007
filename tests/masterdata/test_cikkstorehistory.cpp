#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masterdata/cikktorzs.h"
#include "platform/db/errors.h"
#include "storedhistory.h"

using namespace zerib;
using namespace zerib::masterdata;
using Lines = std::vector<std::string>;

namespace {

struct Case {
    const char* code;
    const char* refusal;  // the refusal's reason; nullptr: done
};

// The article list as the maintenance form edits it, on the stored quarter: its rows written
// and deleted by the article store.
class CikkStoreHistoryTest : public test::StoredHistoryTest {
  protected:
    CikkStoreHistoryTest() {
        list.q.Close();
        list.q.SQL().Assign({"Select * from ARU order by KOD"});
        list.q.Open();
        list.q.BeforePost = [this](db::Dataset& rows) { StoreArticle(td, rows, form); };
        list.q.BeforeDelete = [this](db::Dataset& rows) { DeleteArticle(td, rows); };
        // Two articles made by the store at the quarter's end: one that nothing names yet, and
        // one offered to a customer on a quote, which moves no stock.
        for (const char* code : {"UJ1", "UJ2"}) {
            form.oldCode.clear();
            list.q.Append();
            list.q.FieldByName("KOD").SetAsString(code);
            list.q.FieldByName("NEV").SetAsString("Új cikk");
            list.q.FieldByName("AKTIV").SetAsString("I");
            list.q.FieldByName("JELLEG").SetAsString("E");
            list.q.FieldByName("CSOPORT1").SetAsString("SZE");
            list.q.Post();
        }
        test::EntryStore quote(td);
        quote.begin("EBA");
        quote.line("UJ2", 3, 1000);
        quoteNumber = quote.store().key.bizonylat;
        core::Td::ReopenQuery(list.q);
    }
    // What names the article: its row, its document lines and its stock rows.
    Lines named(const std::string& code) {
        return column("SELECT (SELECT COUNT(*) FROM ARU WHERE KOD = '" + code +
                      "') || ' ' || (SELECT COUNT(*) FROM FORGSOR WHERE ARUKOD = '" + code +
                      "') || ' ' || (SELECT COUNT(*) FROM KESZLET WHERE ARUKOD = '" + code +
                      "') FROM RDB$DATABASE");
    }

    std::string reason(const Case& c) const {
        const std::string text = c.refusal;
        return text.starts_with("Van forgalma") ? text + quoteNumber : text;
    }

    test::EditableList list{td, "ARU", 1, true};
    ArticleStoreForm form;
    std::string quoteNumber;
};

// The goods sold and received all quarter (their stock left in two warehouses), the service
// invoiced in it (no quantity on hand, only what was sold of it counted), the article on the
// quote alone, and the article nothing names.
const Case kCases[] = {
    {"A001", "Van készlete"},
    {"S001", "Van készlete"},
    {"UJ2", "Van forgalma: EBA "},
    {"UJ1", nullptr},
};

}  // namespace

// An article that documents or stock still name is not deleted: they would name an article
// that is gone. One nothing names goes.
TEST_F(CikkStoreHistoryTest, AnArticleNamedByDocumentsOrStockIsNotDeleted) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        const Lines before = named(c.code);
        ASSERT_NE(before, Lines{"0 0 0"});
        questions.clear();
        answers = {0};
        ASSERT_TRUE(list.q.Locate("KOD", std::string(c.code)));
        if (c.refusal) {
            EXPECT_THROW(list.q.Delete(), SilentAbort);
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0], std::string("Nem törölhető: ") + reason(c));
            EXPECT_EQ(named(c.code), before);
        } else {
            list.q.Delete();
            EXPECT_EQ(named(c.code), Lines{"0 0 0"});
        }
    }
}

// A new code for an article that documents or stock name would leave them under the old code,
// of an article that no longer exists: refused, the row keeps its code. One nothing names is
// renamed.
TEST_F(CikkStoreHistoryTest, AnArticleNamedByDocumentsOrStockKeepsItsCode) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        const Lines before = named(c.code);
        messages.clear();
        ASSERT_TRUE(list.q.Locate("KOD", std::string(c.code)));
        form.oldCode = c.code;
        list.q.Edit();
        const std::string renamed = std::string("R") + c.code;
        list.q.FieldByName("KOD").SetAsString(renamed);
        if (c.refusal) {
            EXPECT_THROW(list.q.Post(), SilentAbort);
            list.q.Cancel();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], std::string("A cikk kódja nem írható át: ") + reason(c));
            EXPECT_EQ(named(c.code), before);
            EXPECT_EQ(named(renamed), Lines{"0 0 0"});
        } else {
            list.q.Post();
            EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
            EXPECT_EQ(named(c.code), Lines{"0 0 0"});
            EXPECT_EQ(named(renamed), before);
        }
    }
}
