// The receive form offscreen, opened through the form catalogue as the main menu opens it: the
// file check, the file dialog, a run and its closing message, the receipt log in both orders
// and the documents a receipt carried.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "../core/numberingfixture.h"
#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "exchange/ui/torzsimportfm.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/radiogroup.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using exchange::TTorzsimportFm;

// Drives the receive form through its own controls: open() takes it from the catalogue, start()
// presses its start button with prepared answers, script() writes a file to receive. The test's
// steps build on each other, since the log row entered first is what makes the received file late.
class TorzsimportFormTest : public TdFixture {
  protected:
    TorzsimportFormTest() {
        uiApplication();
        settleNumberingSession(td, "ADMIN");
        exchange::RegisterSiteReceiveForm();
    }
    // Runs before the base fixture is torn down, so the registry is already empty when td goes.
    ~TorzsimportFormTest() override { ui::forms().clear(); }

    TTorzsimportFm& open() {
        auto* form = dynamic_cast<TTorzsimportFm*>(&core::FormOfClass(td, "TTorzsimportFm"));
        EXPECT_NE(form, nullptr) << "the catalogue still opens a placeholder";
        // The fixed clock dates a receipt 14 December 2026, after the log row the test enters by
        // hand, so the received file leads the newest-first order.
        form->Now = [] { return text::makeLocalTime(std::chrono::year{2026} / 12 / 14, 9, 5, 7); };
        form->showNonModal();
        QApplication::processEvents();
        return *form;
    }
    // Earlier messages and questions are cleared, so the result and the question count belong to
    // this click alone; an empty string means that no message came. With {0, 1} the first question
    // is accepted and the second gets "Nem".
    std::string start(TTorzsimportFm& form, std::vector<int> given = {0}) {
        messages.clear();
        questions.clear();
        answers = std::move(given);
        form.b_indul->click();
        return messages.empty() ? std::string() : messages.back();
    }
    std::string script(const std::string& name, const std::string& lines) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << lines;
        return path;
    }

    TempDir folder;
};

TEST_F(TorzsimportFormTest, ReceivesAFileAndShowsTheLog) {
    TTorzsimportFm& form = open();
    EXPECT_EQ(form.windowTitle().toStdString(), "Adatok fogadása");
    EXPECT_FALSE(form.p_info->isVisible());
    EXPECT_EQ(start(form), " Adja meg a beolvasandó fájl nevét! ");
    EXPECT_TRUE(questions.empty());

    exec(
        "INSERT INTO EXPORT2LOG (TIPUS, DATUM, IDO, KULDID, FILENAME) VALUES ('I', '2026.12.01', "
        "'08.00.00', '', '26K0002_2026.12.01.SQL')");
    // One statement is accepted and one refused, which gives the closing message its 2 in all, 1
    // read and 1 not read.
    const std::string path = script("26K0001_2026.12.11.SQL",
                                    "Insert Into FORGFEJ (TIPUS,BIZONYLAT,VERZIO,UGYFELNEV,KULDID) "
                                    "Values ('EBN','26N0007',1,'Beta Kft','26K0001');\r\n"
                                    "DROP TABLE ARU;\r\n");
    {
        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        form.b_sd->click();
    }
    EXPECT_EQ(form.e_hova->text().toStdString(), path);

    // Serial 1 after 2: asked; "Nem" ends with the file refused.
    EXPECT_EQ(start(form, {0, 1}), "A " + path + " -fájl nem beolvasható!");
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(start(form, {0, 0}),
              "Az adatimport elkészült.\nÖsszes tétel: 2\nBeolvasott tétel: 1\nNem beolvasott "
              "tétel: 1\nKészlet generálás: 1 Bizonylat");
    EXPECT_EQ(form.PB1->value(), form.PB1->maximum());
    EXPECT_TRUE(std::filesystem::exists(path + ".BAD"));

    // The log, newest first, or by file name; the documents of the chosen receipt.
    form.cb_kuldid->click();
    EXPECT_TRUE(form.p_info->isVisible());
    // The row entered by hand and the completed run; the refused attempt added none.
    EXPECT_EQ(form.q_kuldid.RecordCount(), 2);
    EXPECT_EQ(form.q_kuldid.FieldByName("FILENAME").AsString(), "26K0001_2026.12.11.SQL");
    form.rg_sorrend->setItemIndex(1);
    form.rg_sorrendClick();
    // File names are sorted downwards: 26K0002 stands before 26K0001, although 26K0001 was
    // received later.
    EXPECT_EQ(form.q_kuldid.FieldByName("FILENAME").AsString(), "26K0002_2026.12.01.SQL");
    // Steps to the row of 26K0001, because Button1 lists the documents of the current receipt.
    form.q_kuldid.Next();
    form.Button1->click();
    EXPECT_EQ(form.q_bizonylat.RecordCount(), 1);
    EXPECT_EQ(form.q_bizonylat.FieldByName("UGYFELNEV").AsString(), "Beta Kft");
    saveImage(&form, "torzsimportfm-log");
    form.hide();
}

}  // namespace
}  // namespace zerib::test
