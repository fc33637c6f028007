// Test binaries that drive the core's forms: the questions and error boxes of the core
// routines go to the dialog service the test installs, as in the program.

#include "core/ui/coredialogs.h"

namespace {

const bool installed = [] {
    zerib::core::installDialogDefaults();
    return true;
}();

}  // namespace
