#pragma once

#include "sim/SimulatedAdapter.h"

#include <QByteArray>

// The simulated servo's memory and its boot loader's flash as text, so that one run of a program
// can leave them for the next run, or for a test, to look at. One line each: "kind 850", then
// "memory AAAA <hex>" per memory record, then "flash AAAAAAAA <hex>" per run of flash bytes.
QByteArray SaveSimulatedState(SimulatedAdapter& adapter);

// Puts the memory records of a saved state back into the servo on the adapter (the flash lines
// are for reading only). False, with the servo untouched, for a text that is not a state of a
// servo of this kind.
bool LoadSimulatedState(SimulatedAdapter& adapter, const QByteArray& text);
