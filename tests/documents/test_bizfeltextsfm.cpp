#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "datfixture.h"
#include "documents/ui/memoeditfm.h"
#include "platform/ui/qtext.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;

namespace {

// The entry form's three small dialogs offscreen on the demo database.
class EntryDialogsTest : public test::TdFixture {
  protected:
    EntryDialogsTest() { test::uiApplication(); }
    template <class F>
    std::unique_ptr<F> made(std::unique_ptr<F> form) {
        form->create();
        return form;
    }
    static std::string labelText(QWidget* form, const char* name) {
        return ui::utf8(form->findChild<QLabel*>(name)->text());
    }
};

TEST_F(EntryDialogsTest, TheLongTextOfASecondVersionStartsFromTheFirstAndIsStoredForItself) {
    exec(
        "insert into forgfejduma (tipus, bizonylat, verzio, duma, aktiv) values ('EBN', "
        "'TR00007', 1, 'Első változat', 'I')");
    auto form = made(std::make_unique<documents::Tmemoeditfm>(td));
    form->Prepare({"ESZ", "SZ00001", 1}, {"EBN", "TR00007", 2}, "Számla", false);
    form->show();
    EXPECT_EQ(ui::utf8(form->Memo1->toPlainText()), "Első változat");
    EXPECT_EQ(labelText(form.get(), "Label1"), "  Új: EBN TR00007 / 2");
    form->Memo1->setPlainText(ui::qs("Első változat\nmódosítva"));
    form->b_okeClick();
    EXPECT_TRUE(form->Confirmed);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(column("select duma from forgfejduma where bizonylat = 'TR00007' order by verzio"),
              (std::vector<std::string>{"Első változat", "Első változat\r\nmódosítva\r\n"}));
}

TEST_F(EntryDialogsTest, ANewDocumentStartsFromTheClosingTextFile) {
    test::TempDir folder;
    td.ProgramPath = (folder.path() / "").string();
    std::ofstream(folder / "zaro.txt", std::ios::binary) << "Köszönjük a vásárlást!\r\n";
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'zaro.txt' WHERE KOD = 'EBN'");
    auto form = made(std::make_unique<documents::Tmemoeditfm>(td));
    form->Prepare({"", "", 1}, {"EBN", "TR00008", 1}, "Számla", true);
    form->show();
    EXPECT_EQ(ui::utf8(form->Memo1->toPlainText()), "Köszönjük a vásárlást!");
    form->b_megsemClick();
    EXPECT_FALSE(form->Confirmed);
    EXPECT_TRUE(column("select duma from forgfejduma where bizonylat = 'TR00008'").empty());
}

}  // namespace
