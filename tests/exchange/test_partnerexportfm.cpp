// The invoice list's partner items driven offscreen, with the export routines registered as at
// start-up: the store item writes the pair where the save dialog says.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include "core/ui/formcatalog.h"
#include "datfixture.h"
#include "documents/docexchange.h"
#include "documents/ui/vszamlafm.h"
#include "exchange/partnerexport.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "platform/ui/application.h"
#include "scripteddialogs.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;

class PartnerExportForm : public TdFixture {
  protected:
    PartnerExportForm() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<documents::Tvszamlafm>("Tvszamlafm");
        exportForm = std::make_unique<exchange::Tqexportfm>(td);
        exchange::InstallDataExport(*exportForm);
        exchange::RegisterPartnerExport();
        td.SendFolder = (folder.path() / "").string();
        // The list shows the working year's documents only.
        td.WorkingYear = "2026";
        // 4 B001 at 250 sold to Alfa on 5 March, stored through the entry store.
        number = StoredDocuments(td).store({.date = "2026.03.05"}, {{"B001", 4, 250}});
    }
    ~PartnerExportForm() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        documents::documentExchangeServices() = saved_;
    }

    documents::Tvszamlafm& list() {
        auto& form = dynamic_cast<documents::Tvszamlafm&>(core::FormOfClass(td, "Tvszamlafm"));
        form.DocTypeCode = "EBN";
        form.ControlModule = "VNAGYKER";
        form.showNonModal();
        return form;
    }

    TempDir folder;
    std::unique_ptr<exchange::Tqexportfm> exportForm;
    std::string number;

  private:
    documents::DocumentExchangeServices saved_ = documents::documentExchangeServices();
};

TEST_F(PartnerExportForm, TheStoreItemWritesThePairWhereTheDialogSays) {
    documents::Tvszamlafm& form = list();
    ASSERT_EQ(form.Headers().RecordCount(), 1);
    const fs::path chosen = folder / ("FEJ_EBN_" + number + ".DBF");
    ScriptedDialogs dialogs;
    dialogs.saveFile(chosen.string(), 4);
    answers = {0};
    ui::runGuarded([&] { form.findChild<QAction*>("biztarol")->trigger(); });
    EXPECT_TRUE(dialogs.finished());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].file.fileName, chosen.string());
    EXPECT_EQ(questions,
              std::vector<std::string>{"Letárolja a bizonylatot, hogy elküldje a partnerének?"});
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(folder / ("SOR_EBN_" + number + ".DBF")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("1 sor tétel:"), std::string::npos);

    // The speed button mails: no address of the customer's means no mail.
    exec("UPDATE UGYFEL SET EMAIL = NULL WHERE KOD = 'V000001'");
    td.HasCustomerEmails = false;
    messages.clear();
    answers = {0};
    ui::runGuarded([&] { form.findChild<QPushButton*>("sb_sendmail")->click(); });
    EXPECT_EQ(messages,
              std::vector<std::string>{"E-mail cím nincs megadva. A levél nem küldhető el."});
    saveImage(&form, "partnerexport_vszamlafm");
}

}  // namespace
}  // namespace zerib::test
