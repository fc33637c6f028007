// The credit-limit form opened from its catalogue class offscreen: "&Indul" fills the work
// table with the demo's customers that have a limit and shows it in the text viewer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/ui/formcatalog.h"
#include "core/ui/tobsafm.h"
#include "finance/ui/hitelkeretfm.h"
#include "financefixture.h"
#include "platform/text/utf8.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;
using finance::ThitelkeretFm;

namespace {

// The constructor registers the form's class so that the test can create it by name, as the
// program's catalogue does. Created forms stay in the shared list behind ui::forms(), which
// outlives a test, so the destructor hides them and then empties the list.
class CreditLimitFormTest : public test::FinanceFixture {
  protected:
    CreditLimitFormTest() {
        test::uiApplication();
        core::RegisterFormClass<ThitelkeretFm>("ThitelkeretFm");
    }
    ~CreditLimitFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
};

TEST_F(CreditLimitFormTest, StartShowsTheCustomersInTheViewer) {
    exec("UPDATE UGYFEL SET HITELKERET = 500000 WHERE KOD = 'V000003'");
    storeDocument({.gross = 100000});  // by the entry store, overdue since 2026.03.20
    auto& form = dynamic_cast<ThitelkeretFm&>(core::FormOfClass(td, "ThitelkeretFm"));
    form.showNonModal();
    EXPECT_EQ(form.caption(), "Vevő hitelkerete és egyenlege");
    std::string title;
    std::vector<std::string> rows;
    // The viewer is modal, so the click below returns only after it is closed. This zero timer
    // must therefore be queued before the click: it fires inside the viewer's own event loop,
    // copies what is needed and closes it.
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<core::Ttobsafm*>(QApplication::activeModalWidget());
        ASSERT_NE(viewer, nullptr);
        title = viewer->ListTitle;
        for (viewer->SourceQuery->First(); !viewer->SourceQuery->Eof(); viewer->SourceQuery->Next())
            rows.push_back(viewer->SourceQuery->FieldByName("KOD").AsString() + "|" +
                           std::to_string(static_cast<long long>(
                               viewer->SourceQuery->FieldByName("EGYENLEG").AsFloat())));
        viewer->close();
    });
    form.B_NYOMTAT->click();
    EXPECT_EQ(title, "Vevő hitelkerete és egyenlege");
    // V000003 has a limit but no invoice, so it is listed with 0.
    EXPECT_EQ(rows, (std::vector<std::string>{"V000001|100000", "V000003|0"}));
    EXPECT_EQ(ui::utf8(form.l_db->text()), "Hitelkerettel rendelkező ügyfél: 2");
    // The gauge ends at its maximum, one step for each of the two customers.
    EXPECT_EQ(form.Gauge1->value(), 2);
    EXPECT_EQ(form.Gauge1->maximum(), 2);
}

}  // namespace
