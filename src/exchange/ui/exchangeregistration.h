#pragma once

namespace zerib::exchange {

class Tqexportfm;

// Puts the export form behind the export entry points the core declares, so every list stores
// its rows through it. The registration lives as long as the form.
void InstallDataExport(Tqexportfm& form);

}  // namespace zerib::exchange
