// The FIFO lists offscreen from their menu item: the phases, the grid summed and line by line,
// no computation for an unchanged request, the result saved as a text file.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ui/dataexportui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/db/statement.h"
#include "platform/ui/controls.h"
#include "platform/ui/radiogroup.h"
#include "scripteddialogs.h"
#include "stock/ui/fifofm.h"
#include "stockfixture.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

// Each test starts from the same small stock history, built in the constructor, and reaches the
// form through the main menu's item. The form registry is shared between tests, so it is emptied
// on both sides of a test.
class FifoFormTest : public StockTest {
  protected:
    FifoFormTest() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<stock::Tfifofm>("Tfifofm");
        core::installDataExportDialogs();
        td.LoginUserCode = "ADM";
        // Every opening is zeroed first, so that the costs expected below come only from the next
        // opening and the stored receipts.
        db::Statement(td.db1, "UPDATE KESZLET SET NYITOMENNY = 0, NYITOERT = 0").execute();
        setOpening("A001", "1", 10, 1000, 100);
        StoredDocuments stored(td);
        stored.store({.type = "BBK", .customer = "S000001", .date = day("02.01")},
                     {{"A001", 20, 120}, {"A002", 5, 50}});
        // The sale is dated after both receipts and takes 15 A001, more than the opening's 10, so
        // its cost has to span two purchase prices.
        stored.store({.type = "EBN", .date = day("03.01")}, {{"A001", 15, 300}, {"A002", 2, 80}});
    }
    ~FifoFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    // The dates run from the first to the last day of the year, so the February receipts and the
    // March sale both fall inside.
    stock::Tfifofm& openFromMainMenu() {
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("FIFOlistk1");
        auto* form = dynamic_cast<stock::Tfifofm*>(core::ExistingFormOfClass("Tfifofm"));
        EXPECT_NE(form, nullptr);
        ui::findControl<QLineEdit>(form, "E_DATUMTOL")
            ->setText(QString::fromStdString(day("01.01")));
        ui::findControl<QLineEdit>(form, "E_DATUMIG")
            ->setText(QString::fromStdString(day("12.31")));
        return *form;
    }
    // "key quantity cost" of the grid's rows.
    static Lines rows(stock::Tfifofm& form, const char* key) {
        db::Query& q = form.Result();
        Lines result;
        for (int row = 0; row < q.rowCount(); ++row)
            result.push_back(q.valueAt(row, q.FieldByName(key).Index()).asString() + " " +
                             q.valueAt(row, q.FieldByName("MENNYISEG").Index()).asString() + " " +
                             q.valueAt(row, q.FieldByName("BESZ_ERT").Index()).asString());
        return result;
    }
    static void choose(stock::Tfifofm& form, const char* group, int index) {
        ui::findControl<ui::RadioGroup>(&form, group)->setItemIndex(index);
    }
};

TEST_F(FifoFormTest, ScreenListsSummedAndLineByLineAndComputesOnlyForNewFilters) {
    stock::Tfifofm& form = openFromMainMenu();
    EXPECT_EQ(form.windowTitle().toStdString(), "FIFO listák");
    auto* phase = ui::findControl<QLabel>(&form, "L_FAZIS");
    choose(form, "rg_sorrend1", 3);
    ui::findControl<QPushButton>(&form, "sb_kepernyo")->click();
    EXPECT_EQ(phase->text().toStdString(), "item 8/8");
    // FIFO uses up the oldest stock first: A001 costs 10 × 100 from the opening plus 5 × 120 from
    // the receipt, 1600; A002 costs 2 × 50, 100. The sale prices 300 and 80 play no part.
    EXPECT_EQ(rows(form, "ARUKOD"), (Lines{"A001 15 1600", "A002 2 100"}));

    // The label is emptied so that any new computation would show by filling it again; order and
    // detail alone must leave it blank.
    phase->clear();
    choose(form, "rg_sorrend1", 1);
    choose(form, "rg_reszletezettseg", 2);
    ui::findControl<QPushButton>(&form, "sb_nyomtato")->click();
    EXPECT_TRUE(phase->text().isEmpty());
    ASSERT_EQ(form.Result().rowCount(), 2);
    EXPECT_GE(form.Result().FieldByName("BESZ_AR").Index(), 0);

    // A changed warehouse is a new request: the phases run through to the last even though no row
    // results.
    ui::findControl<QLineEdit>(&form, "E_RAKTAR")->setText("2");
    ui::findControl<QPushButton>(&form, "sb_kepernyo")->click();
    EXPECT_EQ(phase->text().toStdString(), "item 8/8");
    EXPECT_EQ(form.Result().rowCount(), 0);
}

TEST_F(FifoFormTest, StoringWritesTheShownRowsOrSaysThereAreNone) {
    TempDir dir;
    const std::string path = (dir / "fifo.txt").string();
    stock::Tfifofm& form = openFromMainMenu();
    {
        ScriptedDialogs dialogs;
        // The file name is queued before the click, since the click itself asks for it.
        dialogs.saveFile(path);
        ui::findControl<QPushButton>(&form, "sb_tarolas")->click();
        EXPECT_TRUE(dialogs.finished());
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // 1700 is both articles' cost together, 1600 + 100.
    EXPECT_NE(text.str().find("1700"), std::string::npos) << text.str();

    form.ClearFilters();
    // No article is in this group, so a message appears and no file dialog needs an answer.
    ui::findControl<QLineEdit>(&form, "E_CSOPORT")->setText("ZZZ");
    ui::findControl<QPushButton>(&form, "sb_tarolas")->click();
    EXPECT_EQ(messages, (Lines{"Nincs adat, amit tárolni lehetne."}));
}

}  // namespace
}  // namespace zerib::test
