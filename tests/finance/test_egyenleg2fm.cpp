#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "finance/ui/egyenleg2fm.h"
#include "finance/ui/qregyenleg2.h"
#include "financefixture.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "uitest.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace zerib;
using namespace zerib::finance;

namespace {

class StatementFormTest : public test::FinanceFixture {
  protected:
    StatementFormTest() {
        test::uiApplication();
        test::FinDoc d;
        d.bizonylat = "0000001";
        d.szamlaszam = "SZ0000001";
        d.brutto = d.bruttoert = 10000;
        addDocument(d);
        // One voucher paying the invoice in two equal parts on one day.
        test::FinItem part;
        part.fbizonylat = "0000001";
        part.pbizonylat = "P000001";
        part.penztarkod = "1";
        part.ertek = 5000;
        addItem(part);
        part.szemetke = 2;
        addItem(part);
        exec("update ugyfel set pfjsz = '1177300512345678' where kod = 'V000001'");
    }
};

}  // namespace

TEST_F(StatementFormTest, StoreExportsEveryRowAndTheLayoutPrintsTheStatement) {
    TEgyenleg2FM form(td);
    ui::setTag(&form, 0);
    form.setCaption("Vevő folyószámla lista");
    form.RG_1->setItemIndex(4);
    std::vector<std::string> exported;
    bool openAfter = false;
    core::DataExportServicesInstallation guard(
        {[&](db::Dataset& rows, const std::string&, bool, bool, bool open, std::string&) {
             openAfter = open;
             for (rows.First(); !rows.Eof(); rows.Next())
                 exported.push_back(rows.FieldByName("SORREND").AsString() + " " +
                                    rows.FieldByName("PBIZONYLAT").AsString());
         },
         {}});
    form.B_MEGNEZClick(true);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(exported, (std::vector<std::string>{"B P000001", "B P000001", "C SUM", "S SUM"}));

    // The preview's rows on the layout the run prepared.
    TQR_egyenleg2& layout = *form.QR_egyenleg2;
    layout.q_lista.Close();
    layout.q_lista.SQL().Assign(form.Statement.ReportLines());
    layout.q_lista.Open();
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(test::textsOf(pages, "qrdb_ptipus"),
              (std::vector<std::string>{"1 PP+", "1 PP+", " SUM"}));
    // The C row shows all payments in the payment column; the group sums the items.
    EXPECT_EQ(test::textsOf(pages, "qrdb_pertek").back(), "10 000");
    EXPECT_EQ(test::textOf(pages, "L_pfjsz"), "11773005-12345678");
    EXPECT_EQ(test::textOf(pages, "L_ugyfeloldal"), "Vevöi oldal:");
    EXPECT_EQ(test::textOf(pages, "qre_pertek"), "10 000");
    EXPECT_EQ(test::textOf(pages, "L_mindosszesen"), "0 HUF ;   ");
}
