// The stock-check form run offscreen: both repairs over one article, the log file in the work
// folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/radiogroup.h"
#include "stock/keszgenrun.h"
#include "stock/ui/keszgenfm.h"
#include "stockfixture.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

// Drives the stock-check form as a user would, with boxes ticked, an article typed and the start
// button clicked, then reads the result from the stock rows and from the log written to a
// temporary work folder. A second test calls the article selection directly, without the form.
// Both use the fixture's demo database.
class StockCheckFormTest : public StockTest {
  protected:
    // The form was built on td, so it is destroyed here, while td and the temporary folder still
    // exist: members and base go only after this body.
    ~StockCheckFormTest() override { ui::forms().clear(); }
    std::vector<std::filesystem::path> logFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with("KESZGEN")) files.push_back(entry);
        return files;
    }
    ui::Application& app = uiApplication();
    TempDir dir;
};

TEST_F(StockCheckFormTest, BothRepairsRunAndTheLogIsSaved) {
    // Must be set before the run, since logFiles() looks only in this folder.
    td.WorkPath = dir.path().string() + "/";
    StoredDocuments(td).store({.type = "BBK", .customer = "S000001", .date = day("03.01")},
                              {{"A001", 10, 3300}});
    // The stock rows broken as the repairs find them.
    exec("UPDATE KESZLET SET RAKTARON = 0, ZAROMENNY = 0, ZAROERT = 0");

    auto& form = ui::forms().get<stock::Tkeszgenfm>(td);
    form.showNonModal();
    ui::findControl<QCheckBox>(&form, "cb_raktjav")->setChecked(true);
    ui::findControl<QCheckBox>(&form, "cb_konyvjav")->setChecked(true);
    ui::findControl<QCheckBox>(&form, "cb_datumell")->setChecked(true);
    ui::findControl<QLineEdit>(&form, "E_ARUKOD")->setText("A001");
    ui::findControl<ui::RadioGroup>(&form, "rg_lista")->setItemIndex(0);
    QApplication::processEvents();
    saveImage(&form, "keszgenfm");
    // click() returns after the connected handlers have run, so the rows can be read straight
    // away.
    ui::findControl<QPushButton>(&form, "b_indul")->click();

    const auto r1 = row("A001", "1");
    EXPECT_EQ(r1->at("RAKTARON"), 50);
    EXPECT_EQ(r1->at("ZAROMENNY"), 50);
    // The opening 40 pieces worth 120000 plus the receipt's 10 at 3300 give 50 pieces worth
    // 153000.
    EXPECT_NEAR(r1->at("ZAROERT"), 120000 + 33000, 1e-6);
    // The receipt did not touch this row; it was zeroed above and comes back because no warehouse
    // was named.
    EXPECT_EQ(row("A001", "3")->at("RAKTARON"), 5);
    EXPECT_EQ(row("A002", "1")->at("RAKTARON"), 0);  // not named by the filter
    EXPECT_TRUE(ui::findControl<QPushButton>(&form, "b_indul")->isEnabled());
    EXPECT_TRUE(ui::findControl<QPushButton>(&form, "b_vissza")->isEnabled());

    // The log is cleared for each run: the file holds the recompute's lines.
    const auto files = logFiles();
    // Fatal on failure, as files[0] is read next.
    ASSERT_EQ(files.size(), 1u);
    // The name carries the time of the run, so only its length can be compared.
    EXPECT_EQ(files[0].filename().string().size(), std::string("KESZGEN202601011200.TXT").size());
    std::ifstream in(files[0]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Log lines end in CR LF and getline strips only the LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Könyv szerinti készlet javítás");
    EXPECT_EQ(lines[1], "Árukód: A001, minden raktár, minden árucsoport");
    EXPECT_TRUE(lines[2].starts_with("indult:")) << lines[2];
    // The receipt is the single record; opening stock is not counted as one.
    EXPECT_EQ(lines[3], td.WorkingYear + " A001 1 records");
    EXPECT_TRUE(lines[4].starts_with("Befejeződött:")) << lines[4];
}

// The group list binds its codes; a trailing comma and blanks are no codes.
TEST_F(StockCheckFormTest, ArticlesOfTheListedGroups) {
    stock::KeszgenFilter f;
    f.Groups = "VEG, KON,";
    std::vector<std::string> codes;
    for (const auto& [code, kind] : stock::KeszgenArticles(td, f)) codes.push_back(code);
    // The comparison also fixes the order of the articles.
    EXPECT_EQ(codes, (std::vector<std::string>{"B001", "B002", "K001"}));
    // The groups stay set, and B002 is among their articles; the blanks around the code must not
    // prevent the match.
    f.ArticleCode = " B002 ";
    EXPECT_EQ(stock::KeszgenArticles(td, f).size(), 1u);
}

}  // namespace
}  // namespace zerib::test
