// The plan against actual from the sales plan form stored as a real workbook and read back by a
// reader no one here wrote: the column names a user's own sheets are built on.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "exchange/ui/exchangeregistration.h"
#include "exchange/ui/qexportfm.h"
#include "exportfixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/radiogroup.h"
#include "reports/ui/tervfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "test_tervfixture.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;

TEST_F(TervFixture, PlanListAndPlanAgainstActualWorkbooksCarryTheColumnNames) {
    uiApplication();
    uiApplication().setExceptionHandler(
        [](std::exception_ptr error) { core::ReportException(nullptr, error); });
    ui::forms().clear();
    core::RegisterFormClass<reports::Ttervfm>("Ttervfm");
    std::optional<exchange::Tqexportfm> exporter;
    exporter.emplace(td);
    exchange::InstallDataExport(*exporter);
    td.LoginUserCode = "ADM";
    td.UserRights = "W";
    ASSERT_EQ(reports::GenerateTervBazis(td, baseYear, types), reports::TervOutcome::Done);
    ASSERT_EQ(reports::StoreTervPlan(td, {baseYear, planYear, {}, {}, true}), 10);
    ui::forms().get<core::Tzeribmainfm>(td).MenuItemClick("tervezes");
    auto* form = dynamic_cast<reports::Ttervfm*>(core::ExistingFormOfClass("Ttervfm"));
    ASSERT_NE(form, nullptr);

    TempDir dir;
    // The first row of the workbook the analysis button stores: the column names.
    auto exportedHeader = [&](const std::string& name) {
        const std::string file = (dir.path() / name).string();
        {
            ScriptedDialogs dialogs;
            dialogs.saveFile(file, 2);
            answers = {1};  // not opened
            form->b_elemzes->click();
        }
        std::set<std::string> header;
        for (const std::string& fact : describeXlsx(file + ".XLSX")) {
            // "cell|<sheet>|<ref>|<type>|<value>"
            if (!fact.starts_with("cell|")) continue;
            const std::size_t ref = fact.find('|', 5) + 1;
            const std::size_t type = fact.find('|', ref);
            const std::string cell = fact.substr(ref, type - ref);
            if (cell.find_first_of("0123456789") == cell.size() - 1 && cell.back() == '1')
                header.insert(fact.substr(fact.find('|', type + 1) + 1));
        }
        return header;
    };
    auto expectNames = [](const std::set<std::string>& header, const Texts& names) {
        for (const std::string& name : names)
            EXPECT_TRUE(header.count(name)) << name << " in " << ::testing::PrintToString(header);
    };

    // The plan list with the base columns beside the plan's.
    ui::findControl<QAction>(form, "Tervadatoklekrdezse1")->trigger();
    form->cb_bazis->setChecked(true);
    form->rg_reszlet->setItemIndex(0);
    expectNames(exportedHeader("terv"), {"UGYFEL", "T_ARBEV01", "B_ARBEV01", "T_ARRES01",
                                         "B_ARRES01", "T_ARBEV12", "B_ARRES12"});
    // The plan against actual.
    ui::findControl<QAction>(form, "Tervtnyelemzs1")->trigger();
    expectNames(exportedHeader("tervteny"), {"UGYFEL", "TERV_ERT01", "TENY_ERT01", "ESZ_ERT01",
                                             "TENY_ERT12", "TERV_SUM", "TENY_SUM"});
    EXPECT_TRUE(reports.empty());
    for (ui::Form* f : ui::forms().forms()) f->hide();
    ui::forms().clear();
    uiApplication().setExceptionHandler({});
}

}  // namespace
}  // namespace zerib::test
