#pragma once

#include "link/AdapterChannel.h"
#include "link/LinkState.h"
#include "link/MessageLog.h"
#include "link/ShownServo.h"

// The state one window (or one command-line run) works on: the adapter with its report
// buffers, the shared flags, the log and the facts the window shows about adapter and servo.
struct Session {
    explicit Session(Sleeper& sleeper) : channel(sleeper) {}

    AdapterChannel channel;
    LinkState state;
    MessageLog cxm1;
    ShownServo shown;
};
