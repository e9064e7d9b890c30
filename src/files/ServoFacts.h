#pragma once

#include "files/ReadableParameters.h"

#include <QString>
#include <cstdint>

struct Session;

// What the window shows about the adapter and the servo on it.
struct ServoFacts {
    QString adapter;  // the adapter's product name
    std::int32_t kind = 0;
    ServoDescription servo;
    bool defaultAllowed = false;  // the servo's kind and date allow Default
    bool upfAllowed = false;      // ... and UPF
};

ServoFacts CurrentServoFacts(Session& session);
