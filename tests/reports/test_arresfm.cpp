// The margin analysis opened offscreen from its menu item on the sales of the fixture: the
// margins on the page model itemised and summed, the empty percentage of a zero cost, the
// customer condition turned into codes, the previous build reused, the stored levels.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <string>
#include <vector>

#include "../finance/previewcatcher.h"
#include "../printing/layoutfixture.h"
#include "core/apphooks.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "platform/text/floatformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/arresfm.h"
#include "test_arresfixture.h"
#include "uitest.h"
#include "reporttexts.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

std::string money(double v) {
    return text::formatFloat("##,###,##0.00", v);
}
std::string percent(double v) {
    return text::formatFloat("###0.##", v);
}

class ArresFormTest : public ArresFixture {
  protected:
    ArresFormTest() {
        // A failure in a handler reaches the fixture's recorder, not an error box.
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        core::RegisterFormClass<reports::Tarresfm>("Tarresfm");
        sales();
    }
    ~ArresFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }

    // The form as its menu item opens it on 30 June 2026.
    reports::Tarresfm& open() {
        auto& form = dynamic_cast<reports::Tarresfm&>(core::FormOfClass(td, "Tarresfm"));
        form.Today = "2026.06.30";
        form.PreviewModal = false;
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("rrselemzs1");
        QApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(&form, core::ExistingFormOfClass("Tarresfm"));
        return form;
    }
    static std::string text(const QLineEdit* e) { return ui::utf8(e->text()); }
    static report::PreparedReport preview(reports::Tarresfm& form) {
        return PreviewOf([&form] { ui::findControl<QAction>(&form, "kepernyore")->trigger(); });
    }
};

TEST_F(ArresFormTest, PrintsTheMarginsOnCostOncePerDocument) {
    reports::Tarresfm& form = open();
    EXPECT_EQ(text(form.e_datumtol), "2026.01.01");
    EXPECT_EQ(text(form.e_datumig), "2026.06.30");
    EXPECT_EQ(text(form.e_sokugyfel), "Nincs feltétel.");
    EXPECT_EQ(ui::utf8(form.l_biztips->text()),
              "EBD,EBK,EBN,EBT,EBY,EEK,EUK,VBD,VBK,VBN,VBT,VBV,VBY,VEK,VUK,");
    form.rg_reszlet->setItemIndex(2);

    const report::PreparedReport pages = preview(form);
    ASSERT_FALSE(pages.pages.empty());
    EXPECT_EQ(overlappingTexts(pages), Texts{});
    EXPECT_EQ(textOf(pages, "qrs_cim"), "Árrés elemzés ügyfelenként");
    EXPECT_EQ(textOf(pages, "qrl_idoszak"), "2026.01.01 -> 2026.06.30");
    EXPECT_EQ(textOf(pages, "qrl_feltetel"),
              "Ügyfél:Nincs feltétel.Cikk:Nincs feltétel.raktár:mind, ");
    EXPECT_EQ(textOf(pages, "QRL_tipusok"), ui::utf8(form.l_biztips->text()));
    // The figures of the fixture's sales, worked by hand (test_arresfixture.h). Alfa: the two
    // invoices and the return, each once; Béta's three lines found their costs elsewhere;
    // Kovács's service line has none: its percentage prints nothing.
    EXPECT_EQ(textsOf(pages, "qrdb_bizonylat"), (Texts{s1, s0, r1, s2, s2, s2, s3}));
    EXPECT_EQ(textsOf(pages, "qrdb_mennyiseg").front(), "2");
    EXPECT_EQ(textsOf(pages, "qre_arres").front(), money(1200));
    EXPECT_EQ(sorted(textsOf(pages, "qre_arresszaz")),
              sorted({percent(20), percent(20), percent(20), percent(6000.0 / 19000 * 100),
                      percent(800.0 / 4200 * 100), percent(150)}));
    // The customers' footers and the total: the margin on the cost, empty on a cost of 0.
    EXPECT_EQ(textsOf(pages, "qrdb_f1nev"),
              (Texts{"Alfa Építő Kft.", "Béta Barkács Bt.", "Kovács János"}));
    EXPECT_EQ(textsOf(pages, "qre_f1arres"), (Texts{money(1200), money(9400), money(2000)}));
    EXPECT_EQ(textsOf(pages, "qre_f1arresszaz"),
              (Texts{percent(20), percent(9400.0 / 28600 * 100)}));
    EXPECT_EQ(textOf(pages, "qre_snettoertek"), money(47200));
    EXPECT_EQ(textOf(pages, "qre_selabe"), money(34600));
    EXPECT_EQ(textOf(pages, "qre_sarresszaz"), percent(12600.0 / 34600 * 100));
    EXPECT_NE(textOf(pages, "qrl_megjegyzes").find("elkészültekori átlagárakon"),
              std::string::npos);
    EXPECT_NE(ui::utf8(form.Memo1->toPlainText()).find("Insert Into TMP_"), std::string::npos);
    saveImage(&form, "arresfm");

    // Summed on the primary order: the footers only, the work table reused.
    form.rg_reszlet->setItemIndex(0);
    const report::PreparedReport summed = preview(form);
    EXPECT_FALSE(form.LastRunBuilt());
    EXPECT_EQ(textsOf(summed, "qrdb_bizonylat"), Texts{});
    EXPECT_EQ(textsOf(summed, "qrdb_g1kulcs"), Texts{});
    EXPECT_EQ(textsOf(summed, "qre_f1nettoertek"), (Texts{money(7200), money(38000), money(2000)}));
}

TEST_F(ArresFormTest, TheCustomerConditionSelectsItsCustomersOrNobody) {
    reports::Tarresfm& form = open();
    form.SetCustomerCondition("UGYFEL.KOD = 'V000003'", "UGYFEL.VAROS");
    EXPECT_EQ(text(form.e_sokugyfel), "V000003,");
    EXPECT_EQ(ui::utf8(form.l_uplusmezok->text()), "UGYFEL.VAROS");
    const report::PreparedReport one = preview(form);
    EXPECT_EQ(textsOf(one, "qrdb_f1nev"), Texts{"Kovács János"});
    // A cost of 0 over the whole list: the total's percentage is empty, the print goes on.
    EXPECT_EQ(textOf(one, "qre_sarres"), money(2000));
    EXPECT_EQ(textsOf(one, "qre_sarresszaz"), Texts{});
    EXPECT_EQ(column("select VAROS from " + form.Run().WorkTable()), Texts{"Szeged"});

    form.SetCustomerCondition("UGYFEL.KOD = 'NOBODY'", "");
    EXPECT_EQ(text(form.e_sokugyfel), "");
    const report::PreparedReport none = preview(form);
    ASSERT_FALSE(none.pages.empty());
    EXPECT_EQ(textsOf(none, "qrdb_f1nev"), Texts{});
    EXPECT_EQ(column("select count(*) from " + form.Run().WorkTable()), Texts{"0"});

    ui::findControl<QAction>(&form, "Feltetelektorlese")->trigger();
    EXPECT_EQ(text(form.e_sokugyfel), "nincs feltétel");
    EXPECT_EQ(text(form.e_datumtol), "");
    EXPECT_EQ(ui::utf8(form.l_uplusmezok->text()), "");
    preview(form);
    EXPECT_EQ(column("select count(*) from " + form.Run().WorkTable()), Texts{"7"});
}

TEST_F(ArresFormTest, StoresEachLevelUnderItsColumnNames) {
    reports::Tarresfm& form = open();
    Texts stored;
    core::DataExportServicesInstallation exporter(
        {[&](db::Dataset& data, const std::string& file, bool, bool, bool, std::string&) {
             EXPECT_TRUE(file.empty());
             std::string names;
             for (const db::Field* f : data.fieldList()) names += f->FieldName() + " ";
             data.First();
             stored.push_back(names + "| " + data.FieldByName("MENNYISEG").AsString());
         },
         {}});
    form.rg_sorrend1->setItemIndex(2);
    form.rg_sorrend2->setItemIndex(1);
    for (int detail : {0, 1, 2}) {
        form.rg_reszlet->setItemIndex(detail);
        ui::findControl<QAction>(&form, "tablaba")->trigger();
    }
    // A001 first: 2 + 1 - 1 summed, the return taking back its piece; then its first document,
    // the invoice of 2.
    EXPECT_EQ(stored,
              (Texts{"ARUKOD ARUNEV MENNYISEG NETTOERTEK ELABE ARRESTOMEG | 2",
                     "ARUKOD TIPUS BIZONYLAT ARUNEV MENNYISEG NETTOERTEK ELABE ARRESTOMEG | 2",
                     "UGYFELKOD UGYFELNEV TIPUS BIZONYLAT TARTOZIK TETELSOR ARUNEV ARUKOD NETTOAR "
                     "MENNYISEG ATLAGAR RAKTAR | 2"}));
}

// The figure a mask printed, read back ("1,234.57" is 1234.57).
double printedNumber(const std::string& printed) {
    std::string plain;
    for (char c : printed)
        if (c != ',' && c != ' ') plain += c;
    return plain.empty() ? 0 : std::stod(plain);
}

double printedSum(const Texts& printed) {
    double sum = 0;
    for (const std::string& t : printed) sum += printedNumber(t);
    return sum;
}

// The margin analysis of the stored history's year: its lines carry the moving-average costs
// of the stock (fractions of a forint) and a euro invoice at a four-decimal rate, so that
// most of its values and costs print rounded to the filler.
class ArresHistoryFormTest : public StoredHistoryTest {
  protected:
    ArresHistoryFormTest() {
        uiApplication().setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        core::RegisterFormClass<reports::Tarresfm>("Tarresfm");
    }
    ~ArresHistoryFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
        uiApplication().setExceptionHandler({});
        EXPECT_TRUE(reports.empty());
    }
    report::PreparedReport preview(int detail) {
        auto& form = dynamic_cast<reports::Tarresfm&>(core::FormOfClass(td, "Tarresfm"));
        form.Today = day("12.31");
        form.PreviewModal = false;
        ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("rrselemzs1");
        QApplication::processEvents();
        form.rg_reszlet->setItemIndex(detail);
        return PreviewOf([&form] { ui::findControl<QAction>(&form, "kepernyore")->trigger(); });
    }
};

// Every footer and the total state the sum of the figures printed above them: the lines'
// values, costs and margins itemised, the customers' footers summed.
TEST_F(ArresHistoryFormTest, TheTotalsAreTheSumsOfThePrintedFigures) {
    // October: wall paint sold by the litre to two customers, 1.333 l at 4 999 a litre each
    // time: each line's value 6 663.667 prints 6 663.67.
    StoredDocuments stored(td);
    for (const char* customer : {"V000001", "V000002", "V000002"})
        stored.store({.customer = customer, .date = day("10.05")}, {{"B002", 1.333, 4999}});
    const report::PreparedReport itemised = preview(2);
    ASSERT_FALSE(itemised.pages.empty());
    int rounded = 0;
    for (const char* column : {"nettoertek", "elabe", "arres"}) {
        const Texts rows = textsOf(itemised, std::string("qre_") + column);
        ASSERT_FALSE(rows.empty()) << column;
        for (const std::string& r : rows)
            if (r.substr(r.size() - 3) != ".00") ++rounded;
        EXPECT_EQ(textOf(itemised, std::string("qre_s") + column), money(printedSum(rows)))
            << column;
        EXPECT_EQ(printedSum(textsOf(itemised, std::string("qre_f1") + column)),
                  printedNumber(textOf(itemised, std::string("qre_s") + column)))
            << column;
    }
    EXPECT_GT(rounded, 0);
    // Summed per customer only: the total is the sum of the footers printed.
    const report::PreparedReport summed = preview(0);
    for (const char* column : {"nettoertek", "elabe", "arres"}) {
        const Texts footers = textsOf(summed, std::string("qre_f1") + column);
        ASSERT_FALSE(footers.empty()) << column;
        EXPECT_EQ(textOf(summed, std::string("qre_s") + column), money(printedSum(footers)))
            << column;
        EXPECT_EQ(textOf(summed, std::string("qre_s") + column),
                  textOf(itemised, std::string("qre_s") + column))
            << column;
    }
}

}  // namespace
}  // namespace zerib::test
