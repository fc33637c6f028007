#pragma once

// The widget side of the export stand-in (core/dataexport.h): the save dialog through which
// it asks for the file.
namespace zerib::core {

// Start-up (and test binaries that drive the export) call it once the dialog service exists.
void installDataExportDialogs();

}  // namespace zerib::core
