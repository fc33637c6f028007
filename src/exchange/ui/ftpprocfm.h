#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/modefields.h"
#include "platform/ui/form.h"

namespace zerib::core {
class Td;
class Tzeribmainfm;
}  // namespace zerib::core

namespace zerib::exchange {

// The program update's hidden form: the main menu sets the folder the program started in
// before each update; the work itself is RunProgramUpdate's.
class TFTPprocfm : public ui::Form, public core::ModeFields {
    Q_OBJECT
  public:
    explicit TFTPprocfm(core::Td& td);

    std::string WorkDir;
};

struct ProgramUpdateSetup {
    // The running program's file, as it was when the program started.
    std::filesystem::path ProgramFile;
    // Starts the replaced program file anew once the session has ended.
    std::function<void(const std::filesystem::path& program)> Restart;
};

// Starts the program file detached with the arguments this process got.
void RestartWithSameArguments(const std::filesystem::path& program);

// Registers "TFTPprocfm" and puts the update behind the main menu's service: after a swapped
// program the session ends as "Vége" ends it and the new file starts.
void InstallProgramUpdate(core::Tzeribmainfm& mainForm, core::Td& td, ProgramUpdateSetup setup);

}  // namespace zerib::exchange
