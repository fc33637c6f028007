/*
 * Opens the end-value items from the invoice entry form by a real button click and checks that an
 * item entered there lands in FORGVEG under the draft's number. The button comes from a control
 * row added to VEZERLO before the form is opened, and the item window receives the draft's type,
 * number and version from the entry form.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <string>
#include <vector>

#include "core/recordeditorservices.h"
#include "documents/ui/forgvegfm.h"
#include "documents/ui/recordeditor.h"
#include "entryformfixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"

using namespace zerib;
using namespace zerib::documents;
using Lines = std::vector<std::string>;

namespace {

class EndValueEntryTest : public test::EntryFormFixture {
  protected:
    EndValueEntryTest() {
        core::RegisterFormClass<Tforgvegfm>("Tforgvegfm");
        documents::RegisterRecordEditor();
    }
    core::RecordEditorServicesInstallation services{{}};
};

TEST_F(EndValueEntryTest, ThePlusMinusButtonOpensTheItemsOfTheDraft) {
    // The form is built from these rows, so this one must be there before openEntry. SORREND 245
    // gives the button its name B_245, while its caption is "+ -" and not the MEGNEVEZES text.
    exec(
        "insert into VEZERLO (MODUL, SORREND, MEGNEVEZES, BUTTON, FUNKCIO) values "
        "('VNAGYKER', 245, 'Végérték', 'X', 5)");
    openEntry("EBN", "VNAGYKER", [&](Tbizfelfm& form) {
        // Has to be set up before the click, because the modal window holds the click until
        // VegeClick closes it. By the time the query below runs, the item is stored.
        test::whenModalShown<Tforgvegfm>([&](Tforgvegfm* items) {
            EXPECT_EQ(items->DocTypeCode, "EBN");
            EXPECT_EQ(items->DocNumber, "TR00123");
            EXPECT_EQ(items->DocVersion, "1");
            items->ujfelvitelClick();
            items->findChild<QLineEdit*>("e_kod")->setText("VAM");
            items->findChild<QLineEdit*>("e_ertek")->setText("100");
            items->e_ertekExit();
            items->b_modClick();
            items->b_okeClick();
            items->VegeClick();
        });
        auto* button = ui::findControl<ui::TParaButton>(&form, "B_245");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(ui::utf8(button->text()), "+ -");
        ui::runGuarded([button] { button->click(); });
        EXPECT_EQ(column("select KOD || ' ' || FAKTOR || ' ' || Cast(FTERTEK as Integer) from "
                         "FORGVEG where TIPUS = 'EBN' and BIZONYLAT = 'TR00123'"),
                  Lines{"VAM 1 100"});
    });
    EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
}

}  // namespace
