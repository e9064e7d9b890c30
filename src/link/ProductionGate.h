#pragma once

#include "link/LinkState.h"

#include <QString>
#include <cstdint>

// Sets ProductionDateOk from the production date of a 95-byte kind-850 block (bytes 48 to 50):
// open on or after 2020-05-01, closed before it and for a date that is no calendar date.
void CheckProductionDate(LinkState& state, const std::uint8_t* block);

// Why Default or UPF is greyed out for the servo the state describes, in the user's words.
QString GateClosedReason(const LinkState& state);

// What the greyed editor says to do, for the servo the state describes.
QString EditorHint(const LinkState& state);

// Whether the servo the state describes may be restored to its factory settings, or updated.
bool DefaultAllowed(const LinkState& state);
bool UpfAllowed(const LinkState& state);
