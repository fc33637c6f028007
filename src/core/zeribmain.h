#pragma once

// The session of the main form: what closing the program leaves behind.
namespace zerib::core {

class Td;

// Logout time into the session row, the session's temporary tables dropped (on a fresh
// connection, so that nothing the session still held keeps them in use), every connection
// closed. No failure stops it: each is reported and the shutdown goes on.
void EndSession(Td& td);

}  // namespace zerib::core
