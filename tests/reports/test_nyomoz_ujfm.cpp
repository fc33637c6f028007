// The document search form opened through the form catalogue offscreen on the stored quarter
// (storedhistory): what it finds and counts, its totals, the message
// without criteria, the print dialog handed the current version, and the workbook of the
// current version read back by openpyxl.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "exchange/partnerexport.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exportfixture.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "printing/ui/printpldfm.h"
#include "reports/ui/nyomoz_ujfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "storedhistory.h"
#include "uitest.h"

namespace zerib::reports {
namespace {

using Texts = std::vector<std::string>;

// On the stored quarter (storedhistory; its headers in test_nyomoz.cpp): Alfa's invoice
// 26KN004 stored in two versions, the second of one line.
class NyomozFormTest : public test::StoredHistoryTest {
  protected:
    ~NyomozFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    Tnyomoz_ujfm& form() {
        test::uiApplication();
        core::RegisterFormClass<Tnyomoz_ujfm>("Tnyomoz_ujfm");
        auto& f = dynamic_cast<Tnyomoz_ujfm&>(core::FormOfClass(td, "Tnyomoz_ujfm"));
        f.showNonModal();
        return f;
    }
    static Texts found(Tnyomoz_ujfm& f) {
        Texts rows;
        db::Query& q = f.Headers();
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("BIZONYLAT").AsString() + "/" +
                           q.FieldByName("VERZIO").AsString());
        return rows;
    }
    static void set(QLineEdit* edit, const std::string& text) { edit->setText(ui::qs(text)); }
};

TEST_F(NyomozFormTest, FindsCountsAndSums) {
    Tnyomoz_ujfm& f = form();
    EXPECT_EQ(f.caption(), "Nyomozati szakasz");
    EXPECT_EQ(ui::utf8(f.e_ev->text()), history.year);
    EXPECT_EQ(f.HeaderGrid().columnCount(), 54);
    EXPECT_EQ(f.HeaderGrid().column(53).title, "Eredet");

    // Béta's invoices numbered alike are not found.
    set(f.e_ugyfel, "V000001");
    set(f.e_bizonylat, "26KN00");
    set(f.e_szamlaszam, "26KD");
    f.KeresClick();
    // Alfa's euro final invoice of June among them, and his return, numbered from the invoices'
    // counter under their letter.
    EXPECT_EQ(found(f), (Texts{"26KD001/1", "26KD002/1", "26KN001/1", "26KN004/1", "26KN004/2",
                               "26KN007/1", "26KN009/1"}));
    EXPECT_EQ(ui::utf8(f.l_reccount->text()), "Összes bizonylat: 7");
    EXPECT_EQ(f.Lines().RecordCount(), 1);  // the euro invoice's one line

    // Béta's customer-side documents alone, narrowed by the year the form fills in: the
    // cancelled invoice and its storno listed, left out of the sums with the credit note taken
    // off, April's invoice added: 26 000 - 5 000 + 11 450 net, 31 700 - 6 350 + 14 137 gross;
    // May's advance invoice listed and left out of the sums, June's final invoice counted whole
    // (4 x 100 000 at 5 % and 200 000 at 27 %: 600 000 net, 674 000 gross).
    f.FeltetelekTorleseClick();
    set(f.e_ev, history.year);
    set(f.e_ugyfel, "V000002");
    f.rb_vevoi->setChecked(true);
    f.cb_sum->setChecked(true);
    f.KeresClick();
    EXPECT_EQ(f.Headers().FieldByName("BIZONYLAT").AsString(), "26KE001");  // the first is current
    EXPECT_EQ(found(f), (Texts{"26KE001/1", "26KN002/1", "26KN005/1", "26KN006/1", "26KN010/1",
                               "26KN011/1", "26KN019/1"}));
    EXPECT_TRUE(f.p_sum->isVisible());
    EXPECT_DOUBLE_EQ(f.Totals().Net, 21000 + 11450 + 600000);
    EXPECT_DOUBLE_EQ(f.Totals().Gross, 25350 + 14137 + 674000);
    QCoreApplication::processEvents();
    test::saveImage(&f, "nyomoz_ujfm");
}

TEST_F(NyomozFormTest, WithoutCriteriaItSaysSo) {
    Tnyomoz_ujfm& f = form();
    f.FeltetelekTorleseClick();
    set(f.e_komment, "A 26KN001");  // the comment alone is not enough
    f.KeresClick();
    EXPECT_EQ(messages, Texts{"Valamilyen keresési feltételt meg kell adni."});
    EXPECT_FALSE(f.Headers().Active());
}

TEST_F(NyomozFormTest, PrintDialogGetsTheCurrentVersion) {
    ui::forms().get<printing::Tprintpldfm>(td);
    Tnyomoz_ujfm& f = form();
    set(f.e_bizonylat, "26KN004");
    f.rg_pontos->setItemIndex(1);
    f.KeresClick();
    ASSERT_EQ(found(f), (Texts{"26KN004/1", "26KN004/2"}));
    f.Headers().Last();
    EXPECT_EQ(f.Lines().RecordCount(), 1);
    struct Shown {
        std::string type, number;
        int version, copies;
        bool previewOnly;
    };
    std::vector<Shown> shown;
    const auto record = [&shown](printing::Tprintpldfm* d) {
        shown.push_back(
            {d->DocTypeCode, d->DocNumber, d->DocVersion, d->CopyCount, d->PreviewOnly});
        d->b_vissza->click();
    };
    for (QAction* item : {f.Kepernyore1, f.Nyomtatora1}) {
        test::whenModalShown<printing::Tprintpldfm>(record);
        item->trigger();
    }
    ASSERT_EQ(shown.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(shown[i].type + " " + shown[i].number, "EBN 26KN004");
        EXPECT_EQ(shown[i].version, 2);
        EXPECT_EQ(shown[i].copies, 1);
        EXPECT_EQ(shown[i].previewOnly, i == 0);
    }
}

TEST_F(NyomozFormTest, WorkbookOfTheCurrentVersion) {
    exchange::Tqexportfm exporter(td);
    exchange::InstallDataExport(exporter);
    Tnyomoz_ujfm& f = form();
    set(f.e_bizonylat, "26KN004");
    f.KeresClick();
    f.Headers().Last();
    test::TempDir folder;
    const std::string file = (folder / "26kn004.xlsx").string();
    test::ScriptedDialogs dialogs;
    dialogs.saveFile(file, 2);  // "Excel tábla új (*.xlsx)"
    answers = {1};              // the workbook is not opened
    f.Excel1->trigger();
    ASSERT_EQ(messages, Texts{file + " Excel fájl elkészült"});
    const std::set<std::string> facts = test::describeXlsx(file);
    EXPECT_TRUE(facts.count("sheet|Fej"));
    EXPECT_TRUE(facts.count("sheet|Sor"));
    EXPECT_TRUE(facts.count("cell|Fej|A1|s|TIPUS"));
    EXPECT_TRUE(facts.count("cell|Fej|C2|n|2"));  // the version shown
    std::size_t lineRows = 0;
    for (const std::string& fact : facts)
        if (fact.starts_with("cell|Sor|A") && std::isdigit(static_cast<unsigned char>(fact[10])) &&
            fact != "cell|Sor|A1|s|TIPUS")
            ++lineRows;
    EXPECT_EQ(lineRows, 1u);
}

TEST_F(NyomozFormTest, CurrentVersionStoredForItsPartner) {
    exchange::Tqexportfm exporter(td);
    exchange::InstallDataExport(exporter);
    exchange::RegisterPartnerExport();
    Tnyomoz_ujfm& f = form();
    set(f.e_bizonylat, "26KN004");
    f.KeresClick();
    f.Headers().Last();
    test::TempDir folder;
    const std::string header = (folder / "FEJ_EBN_26N0004.DBF").string();
    test::ScriptedDialogs dialogs;
    dialogs.saveFile(header, 4);  // dBase
    answers = {0};                // yes, store it
    f.Tablaba1->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(exchange::kPartnerFilesReady, 0), 0u);
    EXPECT_NE(messages[0].find("1 sor tétel:"), std::string::npos);  // the line of version 2
    EXPECT_TRUE(std::filesystem::exists(header));
    EXPECT_TRUE(std::filesystem::exists(folder / "SOR_EBN_26KN004.DBF"));
}

}  // namespace
}  // namespace zerib::reports
