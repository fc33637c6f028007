#pragma once

#include <string>
#include <vector>

// The open sessions of JUZERLOG and their closing by an administrator: a session a
// workstation left open is marked "Valamikor"; the workstation still writes its real logout
// time when it shuts down.
namespace zerib::core {

class Td;

inline constexpr const char* kUnknownLogoutTime = "Valamikor";

// The list of the sessions without a logout time, oldest first.
std::vector<std::string> OpenSessionLines();
// Both closings are an administrator's (RequireAdministrator).
// Closes the open sessions that began before today ("yyyy.mm.dd", compared as text, as the
// login times are kept); the number closed.
long long CloseSessionsBefore(Td& td, const std::string& today);
// Closes the open sessions that began at loginTime; the number closed.
long long CloseSessionsAt(Td& td, const std::string& loginTime);

}  // namespace zerib::core
