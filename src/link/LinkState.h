#pragma once

#include "memory/KindImage.h"
#include "memory/ServoKinds.h"

#include <cstdint>
#include <optional>
#include <string>

// Flags shared by the adapter presence, the detection poll and the commands.
struct LinkState {
    bool AdapterAttached = false;
    bool AdapterReady = false;
    bool AdapterAnnounced = false;
    // Who holds the adapter that was found in use by another program; empty otherwise.
    std::string AdapterHolder;

    // The editor holds values read from the servo now attached, or values the user opened for
    // it. Cleared on every attachment: until then the editor shows another servo's values.
    bool EditorMatchesServo = false;
    // What the editor shows is not known to be on the servo: Default restored the factory settings
    // and reading them back failed. Write refuses until a Read.
    bool ServoValuesUnknown = false;
    // The parameter image last read from the servo now attached (the attach, Read, or the read-back
    // of a write); none until one was read, and again after Default.
    std::optional<KindImage> ServoImage;

    bool ServoPresent = false;
    bool ServoWasPresent = false;
    bool PollBusy = false;
    bool ProductionDateOk = false;
    int PollPhase = 0;
    std::int32_t ServoKind = kKindNone;
    // The kind Read finds in the poll's latest answer when the poll itself recognises none (kind
    // 760); kKindNone otherwise.
    std::int32_t ReadOnlyKind = kKindNone;
    std::string ServoNameText;  // the name's 8-bit bytes as the servo holds them; shown through ServoText
    // What the firmware file the update last refused as another servo's is for: its 8-bit model
    // name, or its model code in words. Shown through ServoText.
    std::string RefusedFirmwareFor;
};
