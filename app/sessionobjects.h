#pragma once

#include <optional>

#include "core/dat.h"
#include "core/ui/zeribmainfm.h"
#include "documents/dat2.h"
#include "finance/pdat.h"

namespace zerib::app {

// The data modules of the session. They are kept apart from the forms so that they outlive
// them: a form may use a data module until it is freed.
struct DataModules {
    std::optional<core::Td> d;
    // The document data module works on the main one's connection and goes first.
    std::optional<documents::Td2> d2;
    // The finance data module P, on the main one.
    std::optional<finance::TP> p;
};

// Makes the long-lived forms and data modules in their fixed order, the main form first and
// the main data module second; the forms go into the application's registry. Every other form
// is made on first use.
core::Tzeribmainfm& createSessionObjects(DataModules& modules);

}  // namespace zerib::app
