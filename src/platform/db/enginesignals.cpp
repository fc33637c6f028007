#include "enginesignals.h"

#include <ibase.h>

#include <cstdio>

namespace zerib::db {

namespace {

// Called by the client before it would shut down; any other answer than 0 cancels.
int refuseShutdownOnSignal(const int reason, const int, void*) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

}  // namespace

void leaveEndSignalsToProgram() {
    ISC_STATUS_ARRAY status = {};
    fb_shutdown_callback(status, refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
    if (status[0] == 1 && status[1] != 0)
        std::fprintf(stderr, "A jelzések kezelése nem vehető át az adatbázis-klienstől.\n");
}

}  // namespace zerib::db
