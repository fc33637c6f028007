#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "form.h"

namespace zerib::ui {

// Keeps the session's forms: each form class has one instance, created on first use (or at
// start-up, in the order the program asks for them) and kept until the session ends. The
// forms are freed last created first.
class FormRegistry {
  public:
    FormRegistry() = default;
    ~FormRegistry();
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    // The instance of F, created on first use: constructed from args (a form's data module),
    // then its FormCreate runs. When FormCreate throws, nothing is kept and the exception goes
    // on to the caller. An instance made already is returned as it is.
    template <class F, class... Args>
    F& get(Args&&... args) {
        if (Form* existing = find(typeid(F))) return static_cast<F&>(*existing);
        return static_cast<F&>(keep(typeid(F), std::make_unique<F>(std::forward<Args>(args)...)));
    }

    // The instance of F when it was created already.
    template <class F>
    F* find() const {
        return static_cast<F*>(find(typeid(F)));
    }

    // By the form's name ("bizfelfm"): the rights code knows forms by name only.
    Form* findByName(std::string_view name) const;

    // The form of that name, made by make on first use and kept like the others: for forms
    // known by name only (no class of their own is linked in).
    Form& getByName(std::string_view name, const std::function<std::unique_ptr<Form>()>& make);

    // In creation order.
    std::vector<Form*> forms() const;

    // Frees every form, last created first.
    void clear();

  private:
    Form* find(std::type_index type) const;
    Form& keep(std::type_index type, std::unique_ptr<Form> form);

    std::vector<std::pair<std::type_index, std::unique_ptr<Form>>> forms_;
};

}  // namespace zerib::ui
