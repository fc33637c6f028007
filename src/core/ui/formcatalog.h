#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

// The forms that menus open, by class name ("Tvszamlafm"). Each class has one instance for
// the session, made on first use and kept (the forms made at start are found under their
// names). A unit that brings a form registers its class here; a class nobody registered
// opens as a placeholder under the form's name (the class name without its "T").
namespace zerib::core {

class Td;
class ModeFields;

// Makes (or finds) the form on the session's data module.
using FormMaker = std::function<ui::Form&(Td& td)>;

void RegisterFormClass(std::string className, FormMaker make);

template <class F>
void RegisterFormClass(std::string className) {
    RegisterFormClass(std::move(className),
                      [](Td& td) -> ui::Form& { return ui::forms().get<F>(td); });
}

// The form's name of a class name: "Tvszamlafm" -> "vszamlafm".
std::string FormNameOfClass(std::string_view className);

// The form's mode fields; a form that offers none is a programming error (std::logic_error).
ModeFields& ModeFieldsOf(ui::Form& form);

// The instance of the class, made now when there is none yet.
ui::Form& FormOfClass(Td& td, std::string_view className);
// The instance when it has been made; nullptr otherwise.
ui::Form* ExistingFormOfClass(std::string_view className);

}  // namespace zerib::core
