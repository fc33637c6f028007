/*
 * Forms are held as pairs of type and owning pointer in creation order, and lookups by type or by
 * name walk that list from the front. New forms enter through keep, at the end, and clear takes
 * them off from the same end.
 */
#include "formregistry.h"

#include "qtext.h"

namespace zerib::ui {

FormRegistry::~FormRegistry() {
    clear();
}

Form* FormRegistry::findByName(std::string_view name) const {
    const QString wanted = qs(name);
    for (const auto& [type, form] : forms_)
        if (form->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return form.get();
    return nullptr;
}

Form& FormRegistry::getByName(std::string_view name,
                              const std::function<std::unique_ptr<Form>()>& make) {
    if (Form* existing = findByName(name)) return *existing;
    // Forms made here share the type key Form, so only their objectName tells them apart.
    return keep(typeid(Form), make());
}

std::vector<Form*> FormRegistry::forms() const {
    std::vector<Form*> out;
    out.reserve(forms_.size());
    for (const auto& entry : forms_) out.push_back(entry.second.get());
    return out;
}

// Pops one at a time because the vector itself promises no order for destroying its elements.
void FormRegistry::clear() {
    while (!forms_.empty()) forms_.pop_back();
}

Form* FormRegistry::find(std::type_index type) const {
    for (const auto& [t, form] : forms_)
        if (t == type) return form.get();
    return nullptr;
}

Form& FormRegistry::keep(std::type_index type, std::unique_ptr<Form> form) {
    // Runs before the form joins the list: if it throws, the unique_ptr frees the form and the
    // list is unchanged.
    form->create();
    forms_.emplace_back(type, std::move(form));
    return *forms_.back().second;
}

}  // namespace zerib::ui
