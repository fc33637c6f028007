#pragma once

#include <exception>
#include <filesystem>
#include <string>

// The application-wide error handler: every failure that reaches ReportException (apphooks.h)
// ends here when the program runs. It explains the failure in Hungarian, writes the
// explanation into an error file in the work folder, shows it, and when the connection to a
// database server was lost offers to connect again.
namespace zerib::core {

class Td;

// Reports one failure and gives back the full path of the error file it wrote, empty when it
// wrote none. Nothing is shown and nothing written for a SilentAbort, for a refused login
// (the message "Belépés megtagadva!") or for no failure at all. The error file is
// td.WorkPath + "Error_" + the exception's class + "_" + td.LoginUserCode + "_" +
// "yyyy_mm_dd_hh_nn_ss_zzz" + ".txt"; its lines are kept in td.ErrorLogLines until the next
// report. When the work folder cannot take the file (a WORK_PATH that names no folder) it goes
// to the start folder, then to the system's temporary folder; when none takes it the
// explanation is still shown.
//
// Start-up, whose failure message names the error file, calls this directly:
//     const std::string file = reportFailure(*d, std::current_exception());
std::string reportFailure(Td& td, std::exception_ptr error);

// A secret a unit learnt while the program runs (a password it read for a connection): from
// now on it is masked in every error file and message, as the configured passwords are.
void AddSessionSecret(const std::string& secret);

// The error file of an unattended run: every box the run would have shown, in order, each with
// the answer the run took without waiting. The file is made at the first box, in the folder
// an error report would go to, as "Error_UnattendedRun_" + user code + "_" + time + ".txt".
class UnattendedRunLog {
  public:
    explicit UnattendedRunLog(Td& td) : td_(td) {}

    // Adds one box; the file's full path, empty when no folder took it.
    std::string add(const std::string& box, const std::string& text, const std::string& answer);
    // Whether the run met any box: a failure, a failed patch line or a question that nobody
    // answered. The run's exit status says so to whoever started it.
    bool anyBox() const { return boxes_ > 0; }

  private:
    Td& td_;
    std::filesystem::path file_;
    int boxes_ = 0;
};

}  // namespace zerib::core
