// The consignment sales report opened offscreen through the form catalogue on a consignment
// warehouse "K1" of the supplier S000001 (with "K2" accumulating into it): the warehouse
// look-up, the rows on the page model with their printed sum, the date check, and the file
// item writing the ERTJEL document and its partner file pair, read back by dbfread.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "exchange/partnerexport.h"
#include "exportfixture.h"
#include "platform/db/statement.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "reports/ui/ertjelfm.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

class ErtjelFormTest : public TdFixture {
  protected:
    ErtjelFormTest() {
        // A failure in a handler reaches the fixture's recorder, not an error box.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        td.SendFolder = (folder.path() / "").string();
        exec(
            "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, UGYFELKOD, BIZOMANYOSI, AKTIV)"
            " VALUES ('K1', 'Bizományosi raktár', '01', 'S000001', 'I', 'I')");
        exec(
            "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, HALMOZNI, AKTIV)"
            " VALUES ('K2', 'Bizományosi fiók', '01', 'K1', 'I')");
        stock("A001", 10, 250);
        stock("B001", 20, 600);
        stock("B002", 5, 4000);
        sale("2026.03.10", "A001", 3, 400);
        sale("2026.03.12", "B002", 2, 5000);
        core::RegisterFormClass<reports::Tertjelfm>("Tertjelfm");
        exchange::RegisterPartnerExport();
    }
    ~ErtjelFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }

    void stock(const char* article, double base, double atlagar) {
        db::Statement q(td.db1,
                        "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, BIZONYITO, ATLAGAR)"
                        " VALUES (:a, 'K1', :n, 0, :atl)");
        q.setParam("a", article);
        q.setParam("n", base);
        q.setParam("atl", atlagar);
        q.execute();
    }
    // A sale from K1 typed in the entry, dated the day it was made, and stored by the entry
    // store.
    void sale(const std::string& date, const std::string& article, double quantity, double net) {
        documents.store({.type = "EBN", .date = date, .columns = {{"BIZKELT", date}}},
                        {{article, quantity, net, "K1"}});
    }

    reports::Tertjelfm& open() {
        auto& form = dynamic_cast<reports::Tertjelfm&>(core::FormOfClass(td, "Tertjelfm"));
        form.PreviewModal = false;
        form.showNonModal();
        QApplication::processEvents();
        // The warehouse typed and left: its name, supplier and linked warehouses come.
        form.e_raktar->setFocus();
        form.e_raktar->setText("K1");
        form.e_datumtol->setFocus();
        QApplication::processEvents();
        form.e_datumtol->setText("2026.03.01");
        form.e_datumig->setText("2026.03.31");
        return form;
    }
    report::PreparedReport preview(reports::Tertjelfm& form) {
        return PreviewOf([&form] { ui::findControl<QAction>(&form, "kepernyore")->trigger(); });
    }

    TempDir folder;
    StoredDocuments documents{td};
};

TEST_F(ErtjelFormTest, ListsTheWarehousesArticlesWithTheirSettlementValues) {
    reports::Tertjelfm& form = open();
    EXPECT_EQ(ui::utf8(form.e_raktarnev->text()), "Bizományosi raktár");
    EXPECT_EQ(ui::utf8(form.e_ugyfelkod->text()), "S000001");
    EXPECT_EQ(ui::utf8(form.l_halmoz->text()), "K2,");
    form.cb_voltelad->setChecked(false);
    const report::PreparedReport all = preview(form);
    EXPECT_EQ(overlappingTexts(all), Texts{});
    EXPECT_EQ(textOf(all, "qrs_cim"), "Értékesítési jelentés");
    EXPECT_EQ(textOf(all, "qrl_idoszak"), "2026.03.01 -> 2026.03.31");
    EXPECT_EQ(textOf(all, "qrl_raktar"), "K1 + kapcsolt");
    EXPECT_EQ(textsOf(all, "qrdb_arukod"), (Texts{"A001", "B001", "B002"}));
    EXPECT_EQ(textsOf(all, "qrs_no"), (Texts{"1", "2", "3"}));
    EXPECT_EQ(textsOf(all, "qrdb_nyito"), (Texts{"10", "20", "5"}));
    EXPECT_EQ(textsOf(all, "qrdb_elad"), (Texts{"3", "0", "2"}));
    EXPECT_EQ(textsOf(all, "qrdb_zaro"), (Texts{"7", "20", "3"}));
    EXPECT_EQ(textsOf(all, "qrdb_elszar"), (Texts{"250", "600", "4 000"}));
    EXPECT_EQ(textsOf(all, "qrdb_eladert"), (Texts{"750", "0", "8 000"}));
    EXPECT_EQ(textOf(all, "qre_eladert"), "8 750");
    saveImage(&form, "ertjelfm");

    // Only the sales box changed: the rows are kept, the list narrows and so does its sum.
    form.cb_voltelad->setChecked(true);
    const report::PreparedReport sold = preview(form);
    EXPECT_FALSE(form.LastRunBuilt());
    EXPECT_EQ(textsOf(sold, "qrdb_arukod"), (Texts{"A001", "B002"}));
    EXPECT_EQ(textsOf(sold, "qrs_no"), (Texts{"1", "2"}));
    EXPECT_EQ(textOf(sold, "qre_eladert"), "8 750");

    // Without accumulating the caption names the warehouse alone and the label says so.
    ui::findControl<QCheckBox>(&form, "cb_halmoz")->click();
    EXPECT_EQ(ui::utf8(form.l_halmoz->text()), "Nincs halmozás");
    EXPECT_EQ(textOf(preview(form), "qrl_raktar"), "K1");
}

// The total states the sum of the sales values printed above it: two articles settled at an
// average cost to the filler, 3 K001 at 2 500.4 (7 501.2 prints 7 501) and one A002 at
// 19 000.4 (prints 19 000), beside 750 and 8 000: 35 251.
TEST_F(ErtjelFormTest, TheTotalIsTheSumOfThePrintedValues) {
    stock("K001", 10, 2500.4);
    stock("A002", 4, 19000.4);
    sale("2026.03.15", "K001", 3, 3000);
    sale("2026.03.16", "A002", 1, 24700);
    reports::Tertjelfm& form = open();
    const report::PreparedReport sold = preview(form);
    EXPECT_EQ(textsOf(sold, "qrdb_arukod"), (Texts{"A001", "A002", "B002", "K001"}));
    EXPECT_EQ(textsOf(sold, "qrdb_eladert"), (Texts{"750", "19 000", "8 000", "7 501"}));
    EXPECT_EQ(textOf(sold, "qre_eladert"), "35 251");
}

TEST_F(ErtjelFormTest, ABadDateStopsTheRun) {
    reports::Tertjelfm& form = open();
    form.e_datumtol->setText("2026.02.30");
    EXPECT_TRUE(preview(form).pages.empty());
    EXPECT_EQ(messages, Texts{"Nem jó kezdő dátum."});
    form.e_datumtol->setText("2026.03.01");
    form.e_datumig->setText("");
    EXPECT_TRUE(preview(form).pages.empty());
    EXPECT_EQ(messages.back(), "Nem jó végső dátum.");
}

TEST_F(ErtjelFormTest, TheFileItemWritesTheSalesAsADocumentAndItsPartnerFiles) {
    reports::Tertjelfm& form = open();
    form.cb_voltelad->setChecked(false);
    const std::vector<std::string> stockBefore =
        column("SELECT ARUKOD || '/' || COALESCE(RAKTARON, 0) FROM KESZLET ORDER BY 1");
    core::exportFileNameAsker() = [](const std::string& suggested) {
        return std::optional<std::string>(suggested);
    };
    ui::findControl<QAction>(&form, "filemelleklet")->trigger();
    core::exportFileNameAsker() = {};
    const Texts numbers = column("SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = 'TR$'");
    ASSERT_EQ(numbers.size(), 1u);
    const std::string number = numbers[0];
    EXPECT_EQ(column("SELECT TETELSOR || ' ' || ARUKOD FROM FORGSOR WHERE TIPUS = 'TR$'"
                     " ORDER BY TETELSOR"),
              (Texts{"10 A001", "20 B002"}));
    EXPECT_EQ(column("SELECT ARUKOD || '/' || COALESCE(RAKTARON, 0) FROM KESZLET ORDER BY 1"),
              stockBefore);
    EXPECT_TRUE(form.G_tarol->isHidden());

    const auto facts = [](const std::filesystem::path& file) {
        Texts wanted;
        for (const std::string& line : describeDbf(file.string()))
            for (const char* field : {"|ARUKOD|", "|MENNYISEG|", "|BIZONYLAT|", "|FIZHATIDO|"})
                if (line.starts_with("value|") && line.find(field) != std::string::npos)
                    wanted.push_back(line);
        return wanted;
    };
    const std::filesystem::path header = folder.path() / ("FEJ_TR$_" + number + ".DBF");
    const std::filesystem::path lines = folder.path() / ("SOR_TR$_" + number + ".DBF");
    ASSERT_TRUE(std::filesystem::exists(header)) << header;
    ASSERT_TRUE(std::filesystem::exists(lines)) << lines;
    const Texts headerFacts = facts(header);
    EXPECT_NE(
        std::find(headerFacts.begin(), headerFacts.end(), "value|1|BIZONYLAT|'" + number + "'"),
        headerFacts.end())
        << ::testing::PrintToString(headerFacts);
    const Texts lineFacts = facts(lines);
    for (const std::string& want :
         {std::string("value|1|ARUKOD|'A001'"), std::string("value|1|MENNYISEG|3.0"),
          std::string("value|2|ARUKOD|'B002'"), std::string("value|2|MENNYISEG|2.0")})
        EXPECT_NE(std::find(lineFacts.begin(), lineFacts.end(), want), lineFacts.end())
            << want << " in " << ::testing::PrintToString(lineFacts);
}

}  // namespace
}  // namespace zerib::test
