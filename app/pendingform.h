#pragma once

#include <algorithm>
#include <cstddef>

#include "core/ui/placeholderform.h"

// A form that the program makes at start before its unit is written: it holds the form's
// place in the order of creation under the form's name, and the menu opens it like any
// stand-in. The unit that brings the real form replaces its line in the start-up list.
namespace zerib::app {

template <std::size_t N>
struct FormName {
    constexpr FormName(const char (&text)[N]) { std::copy_n(text, N, name); }
    char name[N];
};

template <FormName Name>
class PendingForm : public core::PlaceholderForm {
  public:
    PendingForm() : core::PlaceholderForm(Name.name) {}
};

}  // namespace zerib::app
