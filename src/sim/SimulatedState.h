#pragma once

#include "sim/SimulatedAdapter.h"

#include <QByteArray>

// The simulated servo's memory and its boot loader's flash as text, so that one run of a program
// can leave them for the next run, or for a test, to look at. One line each: "kind 850", "seed N",
// then "memory AAAA <hex>" per memory record, then "flash AAAAAAAA <hex>" per run of flash bytes.
QByteArray SaveSimulatedState(SimulatedAdapter& adapter);

// Puts the servo of a saved state on the adapter: the servo of its seed (0 when the state has no
// seed line), so that restore defaults brings back that servo's own identity, holding the saved
// memory records (the flash lines are for reading only). False, with the servo untouched, for a
// text that is not a state of a servo of this kind.
bool LoadSimulatedState(SimulatedAdapter& adapter, const QByteArray& text);
