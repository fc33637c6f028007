/*
 * Drives the offsetting form and the letter list as a user would, by menu items, ticks and button
 * handlers, and checks both what they show and what reaches the database. The fixture registers
 * the form classes, stores two opposite invoices for one partner and hands out forms ready for
 * ticking. Finishing an offsetting writes the items and a balance document, and asks whether to
 * print the letter. The letter list then works on the stored items: it prints, searches and
 * cancels them. Questions are answered from values set beforehand, and previews are caught instead
 * of shown.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMenuBar>

#include <filesystem>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/komp.h"
#include "finance/ui/kompfm.h"
#include "finance/ui/komplevelfm.h"
#include "finance/ui/qrkomplevel.h"
#include "financefixture.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/ui/application.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using finance::TKompFm;
using finance::TkomplevelFm;

namespace {

using Lines = std::vector<std::string>;

// The offsetting and letter forms opened from their catalogue classes on the demo partner
// V000001 ("Alfa Építő Kft."): a customer invoice EBN of 100 000 and a supplier invoice BBK of
// 60 000 unless given, both open, stored by the entry store.
class OffsettingFormTest : public test::FinanceFixture {
  protected:
    // The application object has to exist before a widget is created, and the classes have to be
    // registered before a form is opened by name. The expected number is the working year's last
    // two digits and the counter's first value, so 2026 gives 2600001.
    OffsettingFormTest() {
        test::uiApplication();
        core::RegisterFormClass<TKompFm>("TKompFm");
        core::RegisterFormClass<TkomplevelFm>("TkomplevelFm");
        number = td.WorkingYear.substr(2, 2) + "00001";
    }
    // The amount owed decides the direction of the balance: 60 000 leaves 100 000 - 60 000 = 40
    // 000 for the partner to pay, while 130 000 leaves -30 000, which the company pays.
    void invoices(double owed = 60000) {
        storeDocument({.gross = 100000});
        storeDocument({.type = "BBK", .gross = owed, .supplierNumber = "SZ-1"});
    }
    // Runs before the base fixture is destroyed, so the forms, which were opened on its td, are
    // gone while td still exists.
    ~OffsettingFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    template <class T>
    T& open(const char* cls) {
        // The cast to a reference throws when the name is registered for another form class, so a
        // wrong pairing fails here and not at a later member access.
        auto& form = dynamic_cast<T&>(core::FormOfClass(td, cls));
        form.showNonModal();
        return form;
    }
    // The user ticks or clears a line.
    static void tick(ui::CheckListBox* list, int row, bool on) {
        list->setCurrentRow(row);
        list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The order matters: a new offsetting is started first because the header is disabled until
    // then, and the partner is entered before the lists are filled from it.
    TKompFm& listed() {
        auto& form = open<TKompFm>("TKompFm");
        form.Ujbizonylat1Click();
        form.E_ugyfel->setText("V000001");
        form.B_szamlakClick();
        return form;
    }
    std::string number;
};

TEST_F(OffsettingFormTest, TheMenuOffsetsTheTickedDocumentsAndShowsTheLetter) {
    invoices();
    TKompFm& form = listed();
    EXPECT_EQ(form.findChild<QMenuBar*>("MainMenu1", Qt::FindDirectChildrenOnly), form.MainMenu1);
    ASSERT_EQ(form.clb_tartozik->count(), 1);
    ASSERT_EQ(form.clb_kovetel->count(), 1);
    EXPECT_EQ(form.E_DEVIZA->text().toStdString(), "HUF");
    // Ticking and clearing a line gives the side's total back.
    tick(form.clb_tartozik, 0, true);
    EXPECT_EQ(ui::utf8(form.L_tartozik->text()), "100 000");
    tick(form.clb_tartozik, 0, false);
    EXPECT_EQ(ui::utf8(form.L_tartozik->text()), "0");
    tick(form.clb_tartozik, 0, true);
    tick(form.clb_kovetel, 0, true);
    EXPECT_EQ(ui::utf8(form.L_kovetel->text()), "60 000");

    answers = {0};  // print the letter
    // Has to be in place before the menu item is triggered, because the preview opens while the
    // trigger is still running.
    test::PreviewCatcher catcher;
    form.Befejez1->trigger();
    EXPECT_EQ(questions, Lines{"Nyomtatjuk a kompenzációs levelet?"});
    ASSERT_EQ(catcher.shown.size(), 1u);
    const report::PreparedReport& letter = catcher.shown[0];
    // By invoice number: the sale's counter number, then the supplier's "SZ-1".
    EXPECT_EQ(test::textsOf(letter, "L_egyenleg"), (Lines{"100 000", "-60 000"}));
    EXPECT_EQ(test::textOf(letter, "L_osszeg"), "40 000");
    EXPECT_EQ(test::textOf(letter, "L_fizetes"),
              "Alfa Építő Kft. Utalja át partnere részére a megfelelő összeget.");
    EXPECT_EQ(column("SELECT PTIPUS || ' ' || PBIZONYLAT || ' ' || CAST(ERTEK AS INTEGER) FROM "
                     "PENZUGY ORDER BY PTIPUS"),
              (Lines{"KO+ " + number + " 100000", "KO- " + number + " 60000"}));
    EXPECT_EQ(column("SELECT TIPUS || ' ' || CAST(BRUTTO AS INTEGER) || ' ' || SZAMLAJEL FROM "
                     "FORGFEJ WHERE TIPUS LIKE 'KE%'"),
              Lines{"KE+ 40000 E"});
    // Back to idle: the header and "Befejez" wait for a new offsetting.
    EXPECT_FALSE(form.P_FEJ->isEnabled());
    EXPECT_FALSE(form.Befejez1->isEnabled());
    EXPECT_EQ(form.clb_tartozik->count(), 0);
}

TEST_F(OffsettingFormTest, TheMenuItemsOpenBothFormsNonModally) {
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("Kompenzci1");
    // The cast gives null both for a form that was not opened and for one of another class, so the
    // assertion has to come before the first use.
    auto* komp = dynamic_cast<TKompFm*>(core::ExistingFormOfClass("TKompFm"));
    ASSERT_NE(komp, nullptr);
    EXPECT_TRUE(komp->isVisible());
    EXPECT_FALSE(komp->isShownModal());
    EXPECT_EQ(komp->caption(), "Kompenzáció");
    EXPECT_FALSE(komp->P_FEJ->isEnabled());
    mainForm.MenuItemClick("Kompenzcislevlnyomtatsa1");
    auto* letters = dynamic_cast<TkomplevelFm*>(core::ExistingFormOfClass("TkomplevelFm"));
    ASSERT_NE(letters, nullptr);
    EXPECT_TRUE(letters->isVisible());
    EXPECT_EQ(letters->caption(), "Kompenzációs levél nyomtatása");
    EXPECT_TRUE(letters->q_komp.Active());
}

TEST_F(OffsettingFormTest, ALetterTheCompanyOwesOnNamesTheCompanyAsPayer) {
    invoices(130000);
    TKompFm& form = listed();
    tick(form.clb_tartozik, 0, true);
    tick(form.clb_kovetel, 0, true);
    // Declines the letter at finishing, so the one caught below comes from the letter list.
    answers = {1};
    form.BefejezClick();
    auto& list = open<TkomplevelFm>("TkomplevelFm");
    list.E_datum->setText("2026.01.01");
    list.Button3Click();
    test::PreviewCatcher catcher;
    list.Button2Click();
    ASSERT_EQ(catcher.shown.size(), 1u);
    EXPECT_EQ(test::textOf(catcher.shown[0], "L_osszeg"), "-30 000");
    EXPECT_EQ(test::textOf(catcher.shown[0], "L_fizetes"),
              "Minta Kereskedelmi Kft. Utalja át partnere részére a megfelelő összeget.");
    // The sign moves into the type: the letter shows -30 000, the balance document is a KE- with a
    // positive 30 000.
    EXPECT_EQ(column("SELECT TIPUS || ' ' || CAST(BRUTTO AS INTEGER) FROM FORGFEJ WHERE TIPUS "
                     "LIKE 'KE%'"),
              Lines{"KE- 30000"});
}

TEST_F(OffsettingFormTest, NothingTickedIsRefusedWithEveryFinding) {
    invoices();
    TKompFm& form = listed();
    form.BefejezClick();
    // Only the two zero totals are reported: the lists do hold documents, so the finding about
    // missing invoices does not appear.
    EXPECT_EQ(messages, Lines{"Az alábbi hibákat találtam:\nA tartozik oldalon 0 érték van "
                              "kijelolve\nA követel oldalon 0 érték van kijelolve\n"});
    EXPECT_TRUE(form.Befejez1->isEnabled());
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY"), Lines{"0"});
}

TEST_F(OffsettingFormTest, TheLetterListPrintsSearchesAndCancels) {
    invoices();
    {
        TKompFm& form = listed();
        tick(form.clb_tartozik, 0, true);
        tick(form.clb_kovetel, 0, true);
        answers = {1};  // no letter now
        form.BefejezClick();
    }
    auto& list = open<TkomplevelFm>("TkomplevelFm");
    EXPECT_EQ(ui::utf8(list.E_datum->text()), td.WorkingYear.substr(0, 4) + ".01.01");
    list.E_datum->setText("2026.01.01");
    list.Button3Click();
    // One row for each settled document, not for each offsetting: the EBN and the BBK.
    EXPECT_EQ(list.q_komp.RecordCount(), 2);
    // Starting from the last row makes the search visible: the typed prefix, 260 for 2026, has to
    // bring the cursor back to row 1.
    list.q_komp.Last();
    list.e_keres->setText(QString::fromStdString(number.substr(0, 3)));
    EXPECT_EQ(list.q_komp.RecNo(), 1);

    // The letter as a PDF: the partner block and the balance.
    finance::TQR_komplevel& layout = list.Letter().Layout();
    // The layout is given its offsetting before the export, taken from the row the search left
    // current.
    layout.SetOffsetting(list.CurrentNumber());
    const std::filesystem::path pdf =
        std::filesystem::path(database.file()).parent_path() / "l.pdf";
    report::exportPdf(layout, pdf);
    const std::string text = test::pdfText(pdf);
    for (const char* expected : {"Kompenzációs levél", "Ügyfél:", "Alfa Építő Kft.",
                                 "Bartók Béla út 12.", "Minta Kereskedelmi Kft.",
                                 "11007702-12345678-00000008", "Kompenzációs egyenleg:", "40 000"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    test::ScriptedDialogs dialogs;
    // The answer is queued before the click, since the storno asks for confirmation while it runs.
    dialogs.confirm(true);
    list.E_stornoClick();
    EXPECT_EQ(list.q_komp.RecordCount(), 0);
    // Each row joins type, payment mark and storno mark: BBKEN is an open BBK that is not
    // cancelled, KE+EX a cancelled balance document. Both invoices return to E because nothing
    // else pays them.
    EXPECT_EQ(column("SELECT TIPUS || SZAMLAJEL || STORNOJEL FROM FORGFEJ WHERE TIPUS IN ('EBN', "
                     "'BBK', 'KE+') ORDER BY TIPUS"),
              (Lines{"BBKEN", "EBNEN", "KE+EX"}));
}

}  // namespace
