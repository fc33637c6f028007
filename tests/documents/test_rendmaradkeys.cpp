// The keys of the documents marked in a list grid, offscreen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "documents/ui/rendmaradkeys.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "uitest.h"

using namespace zerib;
using documents::TSzelekted;

namespace {

class SelectedKeysTest : public test::TdFixture {
  protected:
    SelectedKeysTest() {
        for (const char* number : {"O1", "O2", "O3"})
            exec(std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV) VALUES "
                             "('BBR', '") +
                 number + "', 2, 'I')");
        list.SQL().Assign({"Select TIPUS, BIZONYLAT, VERZIO From FORGFEJ Order By BIZONYLAT"});
        list.Open();
        source.setDataSet(&list);
        grid.setDataSource(&source);
        grid.setMultiSelect(true);
    }
    void mark(int row) {
        list.SetRecNo(row + 1);
        grid.setCurrentRowSelected(true);
    }

    db::Query list{td.db1, "q_lista"};
    ui::Application& app = test::uiApplication();
    ui::DataSource source;
    ui::DBGrid grid;
    TSzelekted keys{{"old", "key", 9}};
};

// Fewer than two marks: the current row alone, whether it is marked or not.
TEST_F(SelectedKeysTest, OneMarkOrNoneGivesTheCurrentRow) {
    list.SetRecNo(2);
    EXPECT_EQ(documents::SelectedDocumentKeys(grid, keys), 1);
    EXPECT_EQ(keys, (TSzelekted{{"BBR", "O2", 2}}));
    mark(0);
    list.SetRecNo(3);
    EXPECT_EQ(documents::SelectedDocumentKeys(grid, keys), 1);
    EXPECT_EQ(keys, (TSzelekted{{"BBR", "O3", 2}}));
}

// Marks come back in the list's order, not in the order they were made, and the list stays
// on its row.
TEST_F(SelectedKeysTest, MarkedRowsComeInTheListsOrder) {
    mark(2);
    mark(0);
    list.SetRecNo(2);
    EXPECT_EQ(documents::SelectedDocumentKeys(grid, keys), 2);
    EXPECT_EQ(keys, (TSzelekted{{"BBR", "O1", 2}, {"BBR", "O3", 2}}));
    EXPECT_EQ(list.FieldByName("BIZONYLAT").AsString(), "O2");
}

}  // namespace
