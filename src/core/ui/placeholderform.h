#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/modefields.h"
#include "platform/ui/form.h"

class QLabel;
class QMenuBar;

// A form whose unit is not written yet. It takes its place under the form's name (in the
// order of creation, or on first opening from the menu), takes every mode field its opener
// sets and shows its caption and those fields, so the menu can be followed end to end. The
// unit that brings the real form replaces it without touching the opener.
namespace zerib::core {

class PlaceholderForm : public ui::Form, public ModeFields {
    Q_OBJECT
  public:
    explicit PlaceholderForm(std::string_view name);

    void SetModeField(std::string_view name, const ModeValue& value) override;
    std::optional<ModeValue> ModeField(std::string_view name) const override;

    // The fields set so far, in the order they were first set.
    const std::vector<std::string>& ModeFieldNames() const { return order_; }

    // The form's own menu bar "almenu", made on first request (the rights code finds it by
    // name; the items come with the real form).
    QMenuBar* OwnMenu();

  protected:
    void FormShow() override;

  private:
    QLabel* l_info;
    QMenuBar* almenu_ = nullptr;
    std::map<std::string, ModeValue, std::less<>> values_;
    std::vector<std::string> order_;
};

}  // namespace zerib::core
