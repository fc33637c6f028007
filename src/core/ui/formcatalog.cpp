/*
 * Maps class names to maker functions, and gives a placeholder form for a name that has none.
 * Registering and looking up share one map, so a class has to be registered before it is first
 * opened; until then FormOfClass answers with the placeholder.
 */
#include "formcatalog.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "core/modefields.h"
#include "core/ui/placeholderform.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

// The map is built on the first call, so a registration made during another unit's static
// initialisation already finds it ready.
std::map<std::string, FormMaker, std::less<>>& catalogue() {
    static std::map<std::string, FormMaker, std::less<>> classes;
    return classes;
}

}  // namespace

void RegisterFormClass(std::string className, FormMaker make) {
    // A second registration under the same name replaces the first maker.
    catalogue()[std::move(className)] = std::move(make);
}

std::string FormNameOfClass(std::string_view className) {
    if (!className.empty() && className.front() == 'T') className.remove_prefix(1);
    return std::string(className);
}

ui::Form& FormOfClass(Td& td, std::string_view className) {
    if (const auto found = catalogue().find(className); found != catalogue().end())
        return found->second(td);
    const std::string name = FormNameOfClass(className);
    return ui::forms().getByName(name, [&name] { return std::make_unique<PlaceholderForm>(name); });
}

ui::Form* ExistingFormOfClass(std::string_view className) {
    return ui::forms().findByName(FormNameOfClass(className));
}

ModeFields& ModeFieldsOf(ui::Form& form) {
    auto* fields = dynamic_cast<ModeFields*>(&form);
    if (!fields)
        throw std::logic_error("The form " + ui::utf8(form.objectName()) + " has no mode fields");
    return *fields;
}

}  // namespace zerib::core
