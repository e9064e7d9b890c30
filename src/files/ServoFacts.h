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
    bool defaultAllowed = false;  // the Default button is on
    bool upfAllowed = false;      // the UPF button is on
};

ServoFacts CurrentServoFacts(Session& session);
