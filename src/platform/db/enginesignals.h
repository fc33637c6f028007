#pragma once

namespace zerib::db {

// The database client ends every attachment of the process when SIGTERM or SIGINT arrives.
// The program ends itself on those signals (Application::catchEndSignals) and still needs its
// connection to write the logout time and drop its temporary tables, so the client is asked
// to leave the ending to the program.
void leaveEndSignalsToProgram();

}  // namespace zerib::db
