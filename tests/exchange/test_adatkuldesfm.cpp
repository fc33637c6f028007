// The send form offscreen, opened through the form catalogue as the main menu opens it: the
// folder check, the send and its message, the repeat chosen in the send log, and the look-up
// of the send that carried a document.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>

#include <filesystem>

#include "../core/numberingfixture.h"
#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "exchange/ui/adatkuldesfm.h"
#include "platform/db/statement.h"
#include "platform/ui/formregistry.h"
#include "scripteddialogs.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using exchange::Tadatkuldesfm;

class AdatkuldesFormTest : public TdFixture {
  protected:
    AdatkuldesFormTest() {
        uiApplication();
        settleNumberingSession(td, "ADMIN");
        exchange::RegisterSiteSendForm();
        exec("UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD = 'EBN'");
    }
    ~AdatkuldesFormTest() override { ui::forms().clear(); }

    Tadatkuldesfm& open() {
        auto* form = dynamic_cast<Tadatkuldesfm*>(&core::FormOfClass(td, "Tadatkuldesfm"));
        EXPECT_NE(form, nullptr) << "the catalogue still opens a placeholder";
        form->Now = [] { return text::makeLocalTime(std::chrono::year{2026} / 12 / 11, 9, 5, 7); };
        form->showNonModal();
        QApplication::processEvents();
        return *form;
    }
    // Starts the run answering the question; the message it ends with.
    std::string start(Tadatkuldesfm& form, int answer = 0) {
        messages.clear();
        questions.clear();
        answers = {answer};
        form.b_indul->click();
        return messages.empty() ? std::string() : messages.back();
    }
    void queueCustomer(const std::string& name) {
        db::Statement s(td.db1,
                        "INSERT INTO TEXPORT (REKNO, TIPUS, UTASITAS, TABLANEV, KULCSMEZO1, "
                        "KULCSERT1, MEZONEV1, MEZOERT1, MEZOTIP1, MEZONEV2, MEZOERT2, MEZOTIP2) "
                        "VALUES (0, 'T', 'U', 'UGYFEL', '1', 'V000001', 'KOD', 'V000001', 'S', "
                        "'NEV', :N, 'S')");
        s.setParam("N", name);
        s.execute();
    }

    TempDir folder;
};

TEST_F(AdatkuldesFormTest, SendsRepeatsAndLooksUp) {
    Tadatkuldesfm& form = open();
    EXPECT_EQ(form.windowTitle().toStdString(), "Adatok küldése cégen belül másik adatbázisba");
    EXPECT_FALSE(form.pc1->isVisible());

    // No folder: told before the question.
    EXPECT_EQ(start(form), "Adja meg az export helyét !");
    EXPECT_TRUE(questions.empty());

    // The folder dialog leaves the chosen file's folder with its separator.
    {
        ScriptedDialogs dialogs;
        dialogs.saveFile((folder / "EXPORT.SQL").string());
        form.b_sd->click();
        EXPECT_EQ(dialogs.shown().at(0).file.fileName, "EXPORT.SQL");
    }
    EXPECT_EQ(form.e_hova->text().toStdString(), folder.path().string() + "/");

    // "Nem" stops; nothing to send is told.
    EXPECT_EQ(start(form, 1), "");
    EXPECT_EQ(questions, std::vector<std::string>{"Indulhat az adatexport ?"});
    EXPECT_EQ(start(form), "Nincs küldendő adat");

    queueCustomer("Alfa Építő Zrt.");
    const std::string invoice = StoredDocuments(td).store(
        {.customer = "V000002", .date = "2026.12.01"}, {{"A001", 1, 1000}});
    const std::string file = folder.path().string() + "/26K0001_2026.12.11.SQL";
    EXPECT_EQ(start(form), "Az export file(ok) elkészült(ek):\n" + file + "\n");
    EXPECT_EQ(form.l_sorszam->text().toStdString(), "26K0001");
    EXPECT_EQ(form.PB1->value(), 4);
    EXPECT_TRUE(std::filesystem::exists(file));

    // The repeat: the log shows the send and its documents; the chosen one is written again.
    form.cb_kuldid->click();
    EXPECT_TRUE(form.pc1->isVisible());
    EXPECT_EQ(form.pc1->currentIndex(), 0);
    EXPECT_EQ(form.q_kuldid.RecordCount(), 1);
    EXPECT_EQ(form.q_kuldidbiz.FieldByName("UGYFELNEV").AsString(), "Béta Barkács Bt.");
    form.e_keres->setText("26k");
    EXPECT_EQ(form.RepeatId, "26K0001");
    saveImage(&form, "adatkuldesfm-log");
    std::filesystem::remove(file);
    EXPECT_EQ(start(form), "Az export file(ok) elkészült(ek):\n" + file + "\n");
    EXPECT_EQ(questions, std::vector<std::string>{"Indulhat a 26K0001 adatexport ismétlése ?"});
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(column("SELECT COUNT(*) FROM EXPORT2LOG"), std::vector<std::string>{"1"});

    // The look-up of a document's send.
    form.cb_kuldid->click();
    EXPECT_FALSE(form.pc1->isVisible());
    form.cb_kuldinfo->click();
    EXPECT_EQ(form.pc1->currentIndex(), 1);
    form.e_tipus->setText("EBN");
    form.e_bizonylat->setText(QString::fromStdString(invoice));
    form.b_keres->click();
    EXPECT_EQ(form.l_kuldid->text().toStdString(), "1: 26K0001\n");
    form.e_bizonylat->setText("26N0099");
    form.b_keres->click();
    EXPECT_EQ(form.l_kuldid->text().toStdString(), "Nincs ilyen bizonylat\n");
    saveImage(&form, "adatkuldesfm-info");
    form.hide();
}

// A site without its letter cannot send: told, nothing drawn.
TEST_F(AdatkuldesFormTest, ASiteWithoutItsLetterIsTold) {
    exec("UPDATE SZ_THELY SET BETU = '' WHERE KOD = '01'");
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
    queueCustomer("Alfa");
    Tadatkuldesfm& form = open();
    form.e_hova->setText(QString::fromStdString(folder.path().string()));
    EXPECT_NE(start(form).find("BETU"), std::string::npos);
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORSZAM WHERE FAJTA = 'EXPORT2'"),
              std::vector<std::string>{"0"});
    form.hide();
}

}  // namespace
}  // namespace zerib::test
