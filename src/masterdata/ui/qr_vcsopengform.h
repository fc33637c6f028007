#pragma once

#include <memory>
#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

namespace zerib::core {
class Td;
}

// The partner forms open the discount list by its class name "Tqrvcsopeng" with the partner in
// mode fields; showing it previews the list. The layout is made on first use and kept.
namespace zerib::masterdata {

class Tqrvcsopeng;

class TqrvcsopengHost : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit TqrvcsopengHost(core::Td& td);
    ~TqrvcsopengHost() override;

    std::string CustomerCode;
    std::string CustomerName;
    std::string DiscountType;

    Tqrvcsopeng& Layout();

  protected:
    // The preview window is the list's window; the host itself never shows.
    bool FormMayShow() override;

  private:
    core::Td& td_;
    std::unique_ptr<Tqrvcsopeng> layout_;
};

// Registers "Tqrvcsopeng" for the partner forms.
void RegisterCustomerDiscountList();

}  // namespace zerib::masterdata
