// The quote handed to the customer as a dBase file through the export form, read back by
// dbfread.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/formcatalog.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exportfixture.h"
#include "orders/ui/varajanlfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "quotesfixture.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

// Here the real export form is installed as the data export, so one menu click runs from the quote
// list through the export to a file on disk. Only the dialogs and the answers are scripted.
class QuoteFileTest : public test::QuotesFixture {
  protected:
    QuoteFileTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvarajanlfm>("Tvarajanlfm");
        // The export form is a widget and needs the application object created above. The member
        // keeps it alive for the whole test, as the installation refers to it.
        exporter = std::make_unique<exchange::Tqexportfm>(td);
        exchange::InstallDataExport(*exporter);
        td.SendFolder = send.path().string() + "/";
    }
    ~QuoteFileTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    test::TempDir send;
    std::unique_ptr<exchange::Tqexportfm> exporter;
};

// The company's number mask puts a "/" into every number drawn: the file's name has "_" for it.
TEST_F(QuoteFileTest, TheCustomersFileHoldsEveryLineWithItsFreeStock) {
    // The mask has to be in place before the quote is stored, since the number is drawn at that
    // moment.
    test::SetNumberMask(td, "yy/bn4");
    std::string number = quote("A1");
    // Without a slash in the number the check of the file name would prove nothing, so the test
    // stops here.
    ASSERT_NE(number.find('/'), std::string::npos) << number;
    std::replace(number.begin(), number.end(), '/', '_');
    auto& form = dynamic_cast<Tvarajanlfm&>(core::FormOfClass(td, "Tvarajanlfm"));
    form.DocTypeCode = "EBA";
    form.OrderDocTypeCode = "EBR";
    form.ControlModule = "VARAJANLAT";
    form.showNonModal();
    const std::string offered = (send / ("SOR_EBA_" + number + ".DBF")).string();
    test::ScriptedDialogs dialogs;
    // The dialog is told to answer with the expected name; what the form itself offered is checked
    // afterwards through shown().
    dialogs.saveFile(offered, 4);
    // Answer 0 takes the customer's side of the question, the one that leads to the file.
    answers = {0};
    ui::runGuarded([&] { form.findChild<QAction*>("emailmell")->trigger(); });
    EXPECT_EQ(questions, Lines{"Az ügyfélnek küldjük vagy saját cégnek? "});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].file.fileName, offered);
    ASSERT_TRUE(std::filesystem::exists(offered));
    Lines fields, lines;
    for (const std::string& fact : test::describeDbf(offered)) {
        // The name lies between the first and second bar: in "field|ARUKOD|" it starts at 6, the
        // next bar is at 12, and 12 - 6 gives its six characters.
        if (fact.starts_with("field|")) fields.push_back(fact.substr(6, fact.find('|', 6) - 6));
        if (fact.starts_with("value|") && (fact.find("|ARUKOD|") != std::string::npos ||
                                           fact.find("|SZABAD_KES|") != std::string::npos))
            lines.push_back(fact);
    }
    // The select list's columns in order, under the ten characters a dBase name holds.
    EXPECT_EQ(fields, (Lines{"SORSZAM", "ARUKOD", "GYARIKOD", "ARUNEV", "ARUNEV2", "MENNYISEG",
                             "MEGYSEG", "EGYSEGAR", "ENGEDMENY", "NETTOAR", "NETTOERTEK",
                             "BRUTTOAR", "BRUTTOERTE", "SZABAD_KES"}));
    // These are the three lines a quote gets when none are given. K001 shows 0 for its free stock
    // instead of dropping out of the file.
    EXPECT_EQ(lines,
              (Lines{"value|1|ARUKOD|'A001'", "value|1|SZABAD_KES|40", "value|2|ARUKOD|'K001'",
                     "value|2|SZABAD_KES|0", "value|3|ARUKOD|'B001'", "value|3|SZABAD_KES|100"}));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
