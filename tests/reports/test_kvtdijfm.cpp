// The product-fee statement and the activity log opened offscreen through the form catalogue:
// the weights of a sold line and their totals in the grids, the workbooks read back by openpyxl
// with their sheet names, and the messages of an empty range, a bad date and no preparation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "../stock/storedentry.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exportfixture.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "reports/ui/kvtdijfm.h"
#include "reports/ui/naplofm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

class ActivityFormsTest : public TdFixture {
  protected:
    ActivityFormsTest() {
        // A failure in a handler reaches the fixture's recorder, not an error box.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        core::RegisterFormClass<reports::Tkvtdijfm>("Tkvtdijfm");
        core::RegisterFormClass<reports::Tnaplofm>("Tnaplofm");
        exporter.emplace(td);
        exchange::InstallDataExport(*exporter);
        exec("INSERT INTO SZ_CSOMTIP (KOD, NEV) VALUES ('01', 'Papír')");
        exec("INSERT INTO SZ_CSOMTIP (KOD, NEV) VALUES ('02', 'Műanyag')");
        exec("INSERT INTO ARU (KOD, NEV, EREDET) VALUES ('X1', 'Doboz', 'DE')");
        exec("INSERT INTO ARU_CSOM (ARUKOD, CSOMKOD, KG) VALUES ('X1', '01', 0.2)");
        exec("INSERT INTO ARU_CSOM (ARUKOD, CSOMKOD, KG) VALUES ('X1', '02', 0.05)");
        // Ten boxes sold in February, stored today by the entry store.
        settleNumberingSession(td, "ADMIN");
        EntryStore entry(td);
        StoreEntryVersion(td, entry, "EBN", "V000001", "2026.02.10", {{"X1", 10}});
    }
    ~ActivityFormsTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
    }
    template <class F>
    F& open(const char* name) {
        auto& form = dynamic_cast<F&>(core::FormOfClass(td, name));
        form.showNonModal();
        QApplication::processEvents();
        return form;
    }
    // The sheet names and the cells ("sheet|A1|type|value") of a stored workbook.
    static std::set<std::string> factsOf(const std::string& file, Texts* sheets) {
        std::set<std::string> cells;
        for (const std::string& fact : describeXlsx(file)) {
            if (fact.starts_with("sheet|")) sheets->push_back(fact.substr(6));
            if (fact.starts_with("cell|")) cells.insert(fact.substr(5));
        }
        return cells;
    }

    std::optional<exchange::Tqexportfm> exporter;
    TempDir dir;
};

TEST_F(ActivityFormsTest, TheFeeStatementPreparesAndStoresItsTwoSheets) {
    auto& form = open<reports::Tkvtdijfm>("Tkvtdijfm");
    EXPECT_EQ(ui::utf8(form.l_szint->text()), "Szint: 2");
    form.b_tarol->click();
    EXPECT_EQ(messages, Texts{"Előbb futtassa az előkészítést!"});

    form.e_datumtol->setText("2026.01.01");
    form.e_datumig->setText("2026.03.31");
    form.b_indul->click();
    ASSERT_EQ(form.q_tetel.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(form.q_tetel.FieldByName("KG1").AsFloat(), 2);
    EXPECT_DOUBLE_EQ(form.q_tetel.FieldByName("KG2").AsFloat(), 0.5);
    ASSERT_EQ(form.q_osszesen.RecordCount(), 2);
    saveImage(&form, "kvtdijfm");

    const std::string file = (dir.path() / "termekdij").string();
    ScriptedDialogs dialogs;
    dialogs.saveFile(file, 2);
    answers = {1};  // not opened
    form.b_tarol->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(messages[1], "Az Excel fájl elkészült, neve: " + file + ".XLSX");
    Texts sheets;
    const auto cells = factsOf(file + ".XLSX", &sheets);
    EXPECT_EQ(sheets, (Texts{"Tételes", "Összegzés"}));
    for (const char* want :
         {"Tételes|A2|s|X1", "Összegzés|A2|s|01", "Összegzés|C2|n|2", "Összegzés|C3|n|0.5"})
        EXPECT_TRUE(cells.count(want)) << want << " in " << ::testing::PrintToString(cells);
}

TEST_F(ActivityFormsTest, TheActivityLogStoresDocumentsLinesAndChangeHistory) {
    ddl("CREATE TABLE LOG_SZ_CSOMTIP (JUZER VARCHAR(10), MIKOR VARCHAR(19), MUVELET "
        "VARCHAR(1))");
    exec(
        "UPDATE OR INSERT INTO TABLAK (TABLANEV, MEGNEVEZES) VALUES ('SZ_CSOMTIP', "
        "'Csomagolási típusok [termékdíj] kód') MATCHING (TABLANEV)");
    exec("INSERT INTO LOG_SZ_CSOMTIP VALUES ('ADM', '" + core::TodayText() + " 10:00:00', 'M')");
    auto& form = open<reports::Tnaplofm>("Tnaplofm");
    EXPECT_EQ(ui::utf8(form.e_bizkelttol->text()), core::TodayText());

    // A bad date stops after its message.
    form.e_bizkelttol->setText("2026.02.30");
    form.b_indul->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(form.b_indul->isEnabled());

    // A range with nothing in it.
    form.e_bizkelttol->setText("2026.05.01");
    form.e_bizkeltig->setText("2026.05.02");
    form.b_indul->click();
    EXPECT_EQ(messages.back(), "Nem volt tevékenység az adott időintervallumban");

    const std::string file = (dir.path() / "naplo").string();
    ScriptedDialogs dialogs;
    dialogs.saveFile(file, 2);
    // The invoice was made today.
    form.e_bizkelttol->setText(ui::qs(core::TodayText()));
    form.e_bizkeltig->setText(ui::qs(core::TodayText()));
    answers = {1};  // not opened
    form.b_indul->click();
    EXPECT_TRUE(reports.empty());
    Texts sheets;
    const auto cells = factsOf(file + ".XLSX", &sheets);
    // The catalogue's name cut and cleaned to a name a workbook takes.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0], "Bizonylatok");
    EXPECT_EQ(sheets[1], "Cikkenként");
    EXPECT_EQ(sheets[2], "Csomagolási típusok _termékdíj_");
    EXPECT_TRUE(cells.count("Bizonylatok|D2|s|Új")) << ::testing::PrintToString(cells);
    EXPECT_TRUE(form.b_indul->isEnabled());
    EXPECT_TRUE(ui::utf8(form.l_state->text()).empty());
    saveImage(&form, "naplofm");
}

}  // namespace
}  // namespace zerib::test
