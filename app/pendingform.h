#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/ui/form.h"

// A form that the program makes at start before its unit is written: it holds the form's
// place in the order of creation under the form's name and shows nothing of its own. The unit
// that brings the real form replaces its line in the start-up list.
namespace zerib::app {

template <std::size_t N>
struct FormName {
    constexpr FormName(const char (&text)[N]) { std::copy_n(text, N, name); }
    char name[N];
};

template <FormName Name>
class PendingForm : public ui::Form {
  public:
    PendingForm() : ui::Form(Name.name) {}
};

}  // namespace zerib::app
