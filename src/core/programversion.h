#pragma once

namespace zerib::core {

// The program's version: shown on the main form, which puts it into the session at start-up;
// every document stored carries it (FORGFEJ.VERSION) and the prints choose their layout by it.
inline constexpr const char* kProgramVersion = "5.7.11.7";

}  // namespace zerib::core
