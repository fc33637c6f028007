#pragma once
// The entry form on the demo database, opened through its opener offscreen: a user with the
// rights of the demo, warehouse and cash desk 1, the next temporary number "TR00123".

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../core/numberingfixture.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/bizfelfm.h"
#include "uitest.h"

namespace zerib::test {

class EntryFormFixture : public NumberingFixture {
  protected:
    EntryFormFixture() {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<documents::Tbizfelfm>("Tbizfelfm");
        td.LoginUserCode = "ADM";
        td.UserRights = "AB";
        td.UserWarehouse = "1";
        td.UserCashDesk = "1";
        setCounter("TRANZ", 122);
    }
    ~EntryFormFixture() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }

    documents::Tbizfelfm& entryForm() {
        return dynamic_cast<documents::Tbizfelfm&>(core::FormOfClass(td, "Tbizfelfm"));
    }
    // Opens a fresh document of the type and runs work on the shown form. A form work left
    // open is closed (the draft dropped); with stays false that counts as a failure, naming
    // the messages shown. Returns the number the opener reads back ("-": nothing stored).
    std::string openEntry(const std::string& type, const std::string& module,
                          const std::function<void(documents::Tbizfelfm&)>& work,
                          bool stays = true) {
        bool shown = false;
        whenModalShown<documents::Tbizfelfm>([&](documents::Tbizfelfm* form) {
            shown = true;
            try {
                work(*form);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "escaped the form: " << e.what();
            }
            if (!form->isVisible()) return;
            if (!stays)
                ADD_FAILURE() << "still in entry; told: " << testing::PrintToString(messages);
            form->q_forgsor.Close();
            form->close();
        });
        std::string result = "?";
        core::StartDocumentEntry(td, type, "", type, module, {}, result);
        EXPECT_TRUE(shown);
        return entryForm().CreatedDocNumber;
    }
};

}  // namespace zerib::test
