// The bookkeeping export form offscreen, opened through the form catalogue as the main menu
// opens it: the folder, the period, the cash tick and the optional filters by target, and what
// the start says for a missing folder, a missing, unknown or not yet available target.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "exchange/ui/ntaxfm.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "storedinvoice.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using namespace std::chrono;
using exchange::TNtaxFm;

class NtaxFormTest : public TdFixture {
  protected:
    NtaxFormTest() {
        uiApplication();
        exchange::RegisterBookkeepingExportForm();
        td.BookkeepingExportFolder = folder.path().string() + "/";
    }
    ~NtaxFormTest() override { ui::forms().clear(); }

    // The form as opened on the given day: its period is the month before.
    TNtaxFm& open(year_month_day today = 2024y / March / 15d) {
        auto* form = dynamic_cast<TNtaxFm*>(&core::FormOfClass(td, "TNtaxFm"));
        EXPECT_NE(form, nullptr) << "the catalogue still opens a placeholder";
        form->Today = [today] { return today; };
        form->showNonModal();
        QApplication::processEvents();
        return *form;
    }
    void target(const std::string& value) {
        exec("UPDATE CEG SET KONYVELO_SZOFTVER = '" + value + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }
    // Starts the export with "Igen" to the question; the message it ends with.
    std::string start(TNtaxFm& form) {
        messages.clear();
        answers = {0};
        form.b_indul->click();
        return messages.empty() ? std::string() : messages.back();
    }

    // The names of the files in the export folder, sorted.
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Alfa's invoice of 1 000 + 27 % VAT of 10 February, stored through the entry store, paid
    // by the mode given; its number. Opened on 15 March, the form's period is February.
    std::string februaryInvoice(const std::string& payMode = "2") {
        return StoreInvoice(td, {.issued = "2026.02.10",
                                 .due = "2026.02.20",
                                 .price = 1000,
                                 .quantity = 1,
                                 .payMode = payMode});
    }
    static constexpr year_month_day kMarch15 = 2026y / March / 15d;

    TempDir folder;
    StoredDocuments docs{td};  // the session of the stores
};

TEST_F(NtaxFormTest, OpensOnThePreviousMonthAndTheExportFolder) {
    TNtaxFm& form = open();
    saveImage(&form, "ntaxfm");
    EXPECT_EQ(form.windowTitle().toStdString(), "Adatátadás könyvelésnek");
    EXPECT_EQ(form.e_tol->text().toStdString(), "2024.02.01");
    EXPECT_EQ(form.e_ig->text().toStdString(), "2024.02.29");
    EXPECT_EQ(form.e_hova->text().toStdString(), td.BookkeepingExportFolder);
    EXPECT_TRUE(form.CB_kihagy->isChecked());
    EXPECT_EQ(form.StandardVatCode, "27");
    // The demo company names no target: no cash tick, no optional filters.
    EXPECT_FALSE(form.cb_penztar->isVisible());
    EXPECT_FALSE(form.p_opcio->isVisible());
    EXPECT_EQ(start(form), "Könyvelő szoftver nincs megadva");
    form.hide();
}

TEST_F(NtaxFormTest, TheTargetDecidesWhatIsShownAndWhereTheStartGoes) {
    struct Case {
        const char* target;
        bool cashShown, cashTicked;
        const char* message;
    };
    for (const Case& c : {Case{"KONTIR", true, false, "Nincs átadandó számla."},
                          Case{"NTAX", false, false, "Nincs átadandó számla."},
                          Case{"KONYVELES", false, true, "Nincs küldendő adat."},
                          Case{"SAP", false, false, "Ismeretlen könyvelő szoftver: SAP"}}) {
        SCOPED_TRACE(c.target);
        target(c.target);
        // A KONYVELES site writes its codes' conditions over the aliases F and P.
        if (std::string(c.target) == "KONYVELES")
            exec(
                "UPDATE SZ_NTAXKOD SET FELTETEL = REPLACE(REPLACE(FELTETEL, 'FORGFEJ.', 'F.'), "
                "'PENZUGY.', 'P.')");
        TNtaxFm& form = open();
        EXPECT_EQ(form.cb_penztar->isVisible(), c.cashShown);
        EXPECT_EQ(form.cb_penztar->isChecked(), c.cashTicked);
        EXPECT_EQ(form.p_opcio->isVisible(), c.cashShown);
        if (c.cashShown) saveImage(&form, "ntaxfm-kontir");
        EXPECT_EQ(start(form), c.message);
        EXPECT_EQ(questions.back(), "Indulhat az adatküldés ?");
        form.hide();
    }
    // "Nem" stops silently; no folder stops before the question.
    TNtaxFm& form = open();
    messages.clear();
    questions.clear();
    answers = {1};
    form.b_indul->click();
    EXPECT_TRUE(messages.empty());
    form.e_hova->setText(QString::fromStdString((folder / "nincs").string()));
    questions.clear();
    EXPECT_EQ(start(form), " Adja meg az export helyét ");
    EXPECT_TRUE(questions.empty());
    form.hide();
}

TEST_F(NtaxFormTest, KontirHandsOverThePeriodsInvoicesAndListsThem) {
    const std::string number = februaryInvoice();
    target("KONTIR");
    TNtaxFm& form = open(kMarch15);
    EXPECT_EQ(start(form),
              "Az adatexport befejeződött.\nÁtadott bizonylatok: 1\nÁtadott ügyfelek: 0");
    EXPECT_EQ(questions.back(), "Kilistázza az átadott bizonylatokat ?");
    EXPECT_NE(form.Memo1->toPlainText().toStdString().find("FORGFEJ.TIPUS IN ('EBN', 'VBN')"),
              std::string::npos);
    const std::vector<std::string> names = fileNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind("DROVIK_SZAMLA_", 0), 0u);
    EXPECT_EQ(names[1].substr(names[1].size() - 4), ".XML");
    EXPECT_EQ(column("SELECT ATAD FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'").front(), "1");
    // A second start in the same showing: the work table emptied, nothing left.
    EXPECT_EQ(start(form), "Nincs átadandó számla.");
    form.hide();
}

TEST_F(NtaxFormTest, NovitaxStopsForAPartnerWithoutNumberThenHandsOverAndDropsItsTable) {
    const std::string number = februaryInvoice();
    const auto workTables = [this] {
        return column(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH "
            "'TMP_NTAX_'");
    };
    target("NOVITAX");
    TNtaxFm& form = open(kMarch15);
    messages.clear();
    answers = {0, 1};  // start; no list of the partners
    form.b_indul->click();
    EXPECT_EQ(messages,
              (std::vector<std::string>{" Néhány ugyfélnek nincs kitöltve az NTAX ügyfélkódja.\nAz "
                                        "adatexport nem folytatható !"}));
    EXPECT_EQ(questions.back(), "Kilistázzam az NTAX ügyfélkód nélküli partnereket ?");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(workTables(), std::vector<std::string>{"0"});

    exec("UPDATE UGYFEL SET KONYVKOD = 4711 WHERE KOD = 'V000001'");
    messages.clear();
    answers = {0, 1};  // start; no list of the documents
    form.b_indul->click();
    EXPECT_EQ(messages, (std::vector<std::string>{"Az adatexport befelyeződött.\nÁtadott "
                                                  "bizonylatok: 1\nÁtadott ügyfelek: 1"}));
    EXPECT_EQ(questions.back(), "Kilistázza az átadott bizonylatokat ?");
    EXPECT_EQ(form.PartnersHandedOver, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "PARTNER.TXT"));
    EXPECT_TRUE(std::filesystem::exists(folder / "SZAMLA.TXT"));
    EXPECT_EQ(column("SELECT ATAD FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'").front(), "1");
    EXPECT_EQ(workTables(), std::vector<std::string>{"0"});
    form.hide();
}

TEST_F(NtaxFormTest, KontirWithTheCashTickHandsOverTheCashItems) {
    // Paid in cash: the store writes the desk's automatic voucher.
    const std::string number = februaryInvoice("1");
    const std::vector<std::string> vouchers = column(
        "SELECT PBIZONYLAT FROM PENZUGY WHERE FTIPUS = 'EBN' AND FBIZONYLAT = '" + number + "'");
    ASSERT_EQ(vouchers.size(), 1u);
    target("KONTIR");
    TNtaxFm& form = open(kMarch15);
    form.cb_penztar->setChecked(true);
    EXPECT_EQ(start(form),
              "Az adatexport befejeződött.\nÁtadott bizonylatok: 1\nÁtadott ügyfelek: 0");
    EXPECT_NE(form.Memo1->toPlainText().toStdString().find("PENZUGY.PENZTARKOD = '1'"),
              std::string::npos);
    const std::vector<std::string> names = fileNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind("DROVIK_PENZTAR_", 0), 0u);
    EXPECT_EQ(names[1].substr(names[1].size() - 4), ".XML");
    EXPECT_NE(column("SELECT ATAD FROM PENZUGY WHERE PBIZONYLAT = '" + vouchers[0] + "'").front(),
              "0");
    EXPECT_EQ(
        column("SELECT COALESCE(ATAD, 0) FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'").front(),
        "0");
    EXPECT_EQ(start(form), "Nincs átadandó számla.");
    form.hide();
}

TEST_F(NtaxFormTest, ACompanyTableWithoutTheSettingOpensWithoutTheCashOption) {
    td.q_ceg.Close();
    ddl("ALTER TABLE CEG DROP KONYVELO_SZOFTVER");
    td.q_ceg.Open();
    TNtaxFm& form = open();
    EXPECT_FALSE(form.cb_penztar->isVisible());
    EXPECT_FALSE(form.p_opcio->isVisible());
    EXPECT_EQ(start(form), "Könyvelő szoftver nincs megadva");
    form.hide();
}

}  // namespace
}  // namespace zerib::test
