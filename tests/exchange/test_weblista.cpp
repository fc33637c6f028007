// The web shop's product and category lists of the demo articles: the text files byte for
// byte against golden files written by hand, the count and the selection, the run's checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/weblista.h"
#include "exportfixture.h"
#include "fulldisk.h"
#include "weblistafixture.h"

namespace zerib::test {
namespace {

using exchange::WebExportRequest;
using exchange::WebListWorkTable;
using Strings = std::vector<std::string>;

// Runs the web export against the fixture's articles and compares what lands in dir and in the
// work table. request() describes a run, and table is handed to each run of a test, so a second
// run meets the table the first one left. GoogleTest builds a new fixture for each test, so no
// test starts with another's table.
class WebListaTest : public WebListFixture {
  protected:
    // An empty name switches its list off and leaves the path empty, instead of joining it to dir
    // and naming the folder itself. The filter stays at its default, which covers all the
    // articles.
    WebExportRequest request(const std::string& products, const std::string& categories) {
        WebExportRequest r;
        r.Products = !products.empty();
        r.ProductFile = products.empty() ? "" : (dir / products).string();
        r.Categories = !categories.empty();
        r.CategoryFile = categories.empty() ? "" : (dir / categories).string();
        r.Prefixes = {kLarge, kSmall};
        return r;
    }
    WebListWorkTable table{td};
};

TEST_F(WebListaTest, CountFollowsGroupsAndMainGroups) {
    struct Case {
        const char* groups;
        const char* mainGroups;
        int count;
    };
    // An empty filter does not narrow, hence 5. Codes are separated by commas, and blanks around
    // them or a comma at the end do no harm. Both filters must hold at once: SZE alone finds 2 and
    // EGY alone finds 2, but SZE or VEG together with EGY finds 0.
    for (const Case& c : {Case{"", "", 5}, Case{"SZE,", "", 2}, Case{" VEG , KON ", "", 2},
                          Case{"", "EGY,", 2}, Case{"SZE,VEG,", "EGY", 0}, Case{"NIN", "", 0}}) {
        SCOPED_TRACE(std::string(c.groups) + " / " + c.mainGroups);
        EXPECT_EQ(exchange::WebArticleCount(td, {c.groups, c.mainGroups}), c.count);
    }
    EXPECT_EQ(exchange::WebArticleCountText(5), "5 db. termék");
}

TEST_F(WebListaTest, TextFilesEqualTheGoldenFiles) {
    // The upper-case extension is deliberate input: the kind of a file is recognised whatever the
    // case of its letters.
    const auto result = exchange::RunWebExport(table, request("termek.csv", "csoport.CSV"));
    EXPECT_EQ(result.Refused, "");
    EXPECT_TRUE(result.Messages.empty());
    EXPECT_EQ(readBytes(dir / "termek.csv"), readBytes(golden("termekek.csv")));
    EXPECT_EQ(readBytes(dir / "csoport.CSV"), readBytes(golden("csoportok.csv")));

    // The work table keeps the figures the text file prints through its masks.
    EXPECT_EQ(column("SELECT PRODUCT_SKU || '|' || PRODUCT_PRICE || '|' || PRODUCT_TAX FROM " +
                     table.Name() + " WHERE PRODUCT_SKU IN ('A002', 'B001')"),
              (Strings{"A002|12.50000000000000|1.270000000000000",
                       "B001|0.000000000000000|1.270000000000000"}));
    // Made once for the session, dropped at its end.
    EXPECT_EQ(td.SessionTempTables, Strings{table.Name()});
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(table.Name().rfind("TMP_ADM_", 0), 0u);
}

// The shop collects the text file: a disk full while it is written leaves the list written
// before whole, and the run says why.
TEST_F(WebListaTest, AFullDiskLeavesTheEarlierListWhole) {
    exchange::RunWebExport(table, request("termek.csv", ""));
    const std::string earlier = readBytes(dir / "termek.csv");
    FullDisk full(dir / "termek.csv");
    try {
        exchange::RunWebExport(table, request("termek.csv", ""));
        // Reached only if the run returns normally; a full disk has to surface as an exception
        // carrying the disk-full message.
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(kDiskFullMessage), std::string::npos) << e.what();
    }
    // Both runs ask for the same list, so a shortened or emptied file is what would show up as a
    // difference here.
    EXPECT_EQ(readBytes(dir / "termek.csv"), earlier);
    EXPECT_FALSE(full.temporaryLeft());
}

TEST_F(WebListaTest, MainGroupsNarrowTheExportAndARunEmptiesTheTable) {
    auto r = request("termek.csv", "");
    exchange::RunWebExport(table, r);
    const std::string name = table.Name();
    r.Filter = {"", "EGY,"};
    exchange::RunWebExport(table, r);
    EXPECT_EQ(table.Name(), name);
    // The first run put all the articles into the same table. Finding just the two of main group
    // EGY shows that the second run emptied it before filling it.
    EXPECT_EQ(column("SELECT PRODUCT_SKU FROM " + name + " ORDER BY 1"), (Strings{"K001", "S001"}));
    EXPECT_EQ(td.SessionTempTables, Strings{name});
}

TEST_F(WebListaTest, ACategoryRunBeforeAnyProductRunWritesEveryCategory) {
    // No product run has filled the work table yet, and the result must still equal the full
    // golden file.
    const auto result = exchange::RunWebExport(table, request("", "csoport.csv"));
    EXPECT_EQ(result.Refused, "");
    EXPECT_EQ(readBytes(dir / "csoport.csv"), readBytes(golden("csoportok.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir / "termek.csv"));
}

TEST_F(WebListaTest, NamesAreCheckedAndUnknownKindsWriteNothing) {
    struct Case {
        const char* name;
        WebExportRequest request;
        std::string refused;
        Strings messages;
    };
    WebExportRequest defaults = request("", "");
    // request("", "") turned both lists off, so they are switched on by hand before the default
    // names are put in.
    defaults.Products = defaults.Categories = true;
    defaults.ProductFile = (dir / exchange::WebProductDefaultName("2026.12.14")).string();
    defaults.CategoryFile = (dir / exchange::WebCategoryDefaultName("2026.12.14")).string();
    WebExportRequest noProduct = request("termek.csv", "csoport.csv");
    // The list stays switched on while its name is only blanks, which counts as no name at all.
    noProduct.ProductFile = "  ";
    WebExportRequest noCategory = request("", "csoport.csv");
    noCategory.CategoryFile = "";
    const std::vector<Case> cases = {
        {"the default names",
         defaults,
         "",
         {exchange::WebUnknownKindText(defaults.ProductFile),
          exchange::WebUnknownKindText(defaults.CategoryFile)}},
        {"no product file name", noProduct, "Adja meg a termék export fájl nevét!", {}},
        {"no category file name", noCategory, "Adja meg a termékcsoport export fájl nevét!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = exchange::RunWebExport(table, c.request);
        EXPECT_EQ(result.Refused, c.refused);
        EXPECT_EQ(result.Messages, c.messages);
        // Counts the entries of the folder. In the case without a product name the category file
        // has a valid name, yet it is not written either: the names are checked before anything is
        // written.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
    }
    EXPECT_EQ(exchange::WebProductDefaultName("2026.12.14"), "Product_Export_2026_12_14");
    EXPECT_EQ(exchange::WebCategoryDefaultName("2026.12.14"), "Category_details_export2026_12_14");
    // The dot in the folder name is not taken for the start of the extension, and xlsx is reported
    // as XLS.
    EXPECT_EQ(exchange::WebFileKind("a.b/lista.xlsx"), "XLS");
    EXPECT_EQ(exchange::WebFileKind("lista"), "");
}

}  // namespace
}  // namespace zerib::test
