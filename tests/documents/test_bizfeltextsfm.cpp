/*
 * Runs the long text, change and serial number dialogs by calling their button handlers directly,
 * then looks at the widgets, the database and the messages. Each dialog is built, created, given
 * its data and only then shown. Error texts are caught by replacing a global hook, and yes or no
 * questions are answered from the fixture's prepared replies, so nothing waits for a user.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "datfixture.h"
#include "documents/ui/gyszfm.h"
#include "documents/ui/memoeditfm.h"
#include "documents/ui/visszajarofm.h"
#include "platform/ui/qtext.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;

namespace {

// The entry form's three small dialogs offscreen on the demo database.
class EntryDialogsTest : public test::TdFixture {
  protected:
    // Qt needs its application object before the first widget is built, so it is set up here,
    // ahead of the dialogs.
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

// The error box of the two dialogs, recorded instead of shown while a test runs.
class ErrorBoxRecorder {
  public:
    ErrorBoxRecorder() : saved_(core::defaultHooks().showError) {
        core::defaultHooks().showError = [this](const std::string& text) { shown.push_back(text); };
    }
    // The hook's lambda points at this object, so it has to be put back before the object goes; a
    // later error would otherwise be written into a destroyed list. For the same reason the class
    // can't be copied.
    ~ErrorBoxRecorder() { core::defaultHooks().showError = saved_; }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;
    std::vector<std::string> shown;

  private:
    std::function<void(const std::string&)> saved_;
};

TEST_F(EntryDialogsTest, TheLongTextOfASecondVersionStartsFromTheFirstAndIsStoredForItself) {
    exec(
        "insert into forgfejduma (tipus, bizonylat, verzio, duma, aktiv) values ('EBN', "
        "'TR00007', 1, 'Első változat', 'I')");
    auto form = made(std::make_unique<documents::Tmemoeditfm>(td));
    // Version 1 already has a text, so it is offered for version 2 ahead of the base document
    // given first.
    form->Prepare({"ESZ", "SZ00001", 1}, {"EBN", "TR00007", 2}, "Számla", false);
    form->show();
    EXPECT_EQ(ui::utf8(form->Memo1->toPlainText()), "Első változat");
    EXPECT_EQ(labelText(form.get(), "Label1"), "  Új: EBN TR00007 / 2");
    form->Memo1->setPlainText(ui::qs("Első változat\nmódosítva"));
    form->b_okeClick();
    EXPECT_TRUE(form->Confirmed);
    EXPECT_FALSE(form->isVisible());
    // Saving must not touch version 1. Version 2 gets the edited text with the editor's line
    // breaks turned into carriage return and line feed, one after the last line as well.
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
    // Text taken from the closing file is only a proposal: cancelling leaves no row for the
    // document.
    form->b_megsemClick();
    EXPECT_FALSE(form->Confirmed);
    EXPECT_TRUE(column("select duma from forgfejduma where bizonylat = 'TR00008'").empty());
}

TEST_F(EntryDialogsTest, TheChangeIsPaidOutOnTheRoundedAmountButTooLittleIsTooLittle) {
    // Declared before the dialog so that it is destroyed after it and the hook stays valid for the
    // dialog's whole life.
    ErrorBoxRecorder errors;
    auto form = made(std::make_unique<documents::Tvisszajarofm>(td));
    struct Case {
        const char* due;
        const char* received;
        const char* change;  // shown; empty when refused
    };
    // 1234.5 is rounded to 1235, so 2000 leaves 765. The 1000 received is below the exact 1000.4
    // and is refused, although the rounded amount would be covered.
    for (const Case& c : {Case{"1234.5", "2000", "765"}, Case{"1000.4", "1000", ""}}) {
        SCOPED_TRACE(c.due);
        errors.shown.clear();
        // The same dialog serves both rounds, so the amount is set before it is shown again and
        // the last round's error is cleared first.
        form->AmountDue = c.due;
        form->show();
        form->e_kapott->setText(ui::qs(c.received));
        // Setting the text from code does not move the focus, so the handler for leaving the field
        // is called by hand.
        form->e_kapottExit();
        EXPECT_EQ(labelText(form.get(), "l_visszajaro"), c.change);
        EXPECT_EQ(errors.shown, std::string(c.change).empty()
                                    ? std::vector<std::string>{"Ez az összeg kevés."}
                                    : std::vector<std::string>{});
        form->b_tovabbClick();
    }
}

TEST_F(EntryDialogsTest, MoreSerialsThanPiecesAreAskedAndNoKeepsTheDialog) {
    ErrorBoxRecorder errors;
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV) values ('EBN', 'TR00009', 1, "
        "'I')");
    exec(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
        "AKTIV) values ('EBN', 'TR00009', 1, 10, '1', 'A001', 4, 'N')");
    auto form = made(std::make_unique<documents::TGySzfm>(td));
    form->DocTypeCode = "EBN";
    form->DocNumber = "TR00009";
    form->ArticleCode = "A001";
    form->DateText = core::TodayText();
    form->LineQuantity = "4";
    form->show();
    // Each serial is stored by its own OK, so all five are in the table before closing is tried.
    // Nothing stops the fifth at entry; the count is compared with the line quantity of 4 only on
    // closing.
    for (const char* serial : {"S1", "S2", "S3", "S4", "S5"}) {
        form->b_ujClick();
        form->e_gyariszam->setText(serial);
        form->b_okeClick();
    }
    EXPECT_EQ(column("select count(*) from GYARISZAM where BIZONYLAT = 'TR00009'"),
              std::vector<std::string>{"5"});
    // The reply 1 keeps the dialog open. The counts still differ afterwards, so the next attempt
    // asks again, and the reply 0 closes it with the five serials left in place.
    answers = {1};
    form->b_konyecClick();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(form->isVisible());
    answers = {0};
    form->b_konyecClick();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(errors.shown.empty());
}

}  // namespace
