#pragma once

#include <exception>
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
// report. When the file cannot be written the explanation is still shown.
//
// Start-up, whose failure message names the error file, calls this directly:
//     const std::string file = reportFailure(*d, std::current_exception());
std::string reportFailure(Td& td, std::exception_ptr error);

}  // namespace zerib::core
