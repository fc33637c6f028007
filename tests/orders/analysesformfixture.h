#pragma once
// The analyses' fixture with the forms offscreen: a fresh form registry for each test, the
// form classes registered as the program registers them.

#include <QWidget>

#include <string>
#include <vector>

#include "analysesfixture.h"
#include "core/ui/formcatalog.h"
#include "platform/report/pages.h"
#include "platform/ui/formregistry.h"
#include "reporttexts.h"
#include "uitest.h"

namespace zerib::test {

using Texts = std::vector<std::string>;

template <class FormClass>
class AnalysesFormFixture : public AnalysesFixture {
  protected:
    explicit AnalysesFormFixture(const std::string& className) : className_(className) {
        uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<FormClass>(className_);
    }
    ~AnalysesFormFixture() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The form as the menu opens it.
    FormClass& form() {
        auto& f = dynamic_cast<FormClass&>(core::FormOfClass(td, className_));
        f.showNonModal();
        return f;
    }

  private:
    std::string className_;
};

}  // namespace zerib::test
