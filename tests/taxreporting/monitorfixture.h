#pragma once
// The online invoice monitor against the sender-service simulator: invoices stored in a fresh
// demo database, their data files written into an exchange folder in a temporary directory,
// and every message and question of the monitor answered by the scripted dialog service.

#include <filesystem>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/usermessage.h"
#include "navxmlfixture.h"
#include "scripteddialogs.h"
#include "senderservicesim.h"
#include "taxreporting/navmonitorfiles.h"
#include "uitest.h"

namespace zerib::test {

class MonitorTest : public NavXmlTest {
  protected:
    MonitorTest();
    ~MonitorTest() override;

    // Stores the invoice (EBN, the number as its printed number) and writes its data file into
    // the root; the file's name without ".XML".
    std::string storedInvoice(const std::string& number, const Columns& head = {});
    // The data file or a companion of the name in the list's folder.
    std::filesystem::path file(taxreporting::MonitorList list, const std::string& name,
                               const std::string& suffix = ".XML") const;
    // The decisions in the journal: "ESEMENY|SZAMLASZAM|TIPUS|BIZONYLAT|JUZER", oldest first.
    std::vector<std::string> decisions();
    void expectDataValid(const std::filesystem::path& file);
    void expectAnswerValid(const std::filesystem::path& file);

    ui::Application& app = uiApplication();
    std::string ex = folderText(exchange);
    SenderServiceSimulator service{exchange};
    ScriptedDialogs dialogs;

  private:
    core::MessageSinkInstallation toDialogs_;
    core::ChoiceAskerInstallation askDialogs_;
};

}  // namespace zerib::test
