#pragma once
// Several workstations (separate processes of zerib_numbering_peer) drawing from one counter
// at once, and what must hold afterwards.

#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "testdb.h"

namespace zerib::test {

// Makes the table in which the peers' stores write the numbers they draw.
void createNumberTable(db::Connection& c);

// Starts the peers, lets them all begin together, and returns every number that stayed
// drawn (a number whose store was rolled back is not among them). A peer that fails fails
// the test.
std::vector<int> drawConcurrently(const std::string& database, const std::string& kind, int peers,
                                  int drawsEach);

// The numbers are 1 to their count, each once; the counter's UTOLSO is the last of them and
// the stores kept exactly the numbers of their committed rows.
void expectNoRepeatAndNoGap(db::Connection& c, const std::string& kind, std::vector<int> numbers);

// One round of each test: four programs on a fresh demo database file, each drawing 40 numbers;
// eight workstations on a fresh demo database of the server, likewise.
void expectFileRoundNeitherRepeatsNorSkips();
void expectServerRoundNeitherRepeatsNorSkips(const TestServer& server);

}  // namespace zerib::test
