/*
 * Moves a servo kind's parameter image over the adapter channel. Reads use the kind's parameters
 * address and length, writes its written address and length. A kind flagged writeFrame438 has a
 * separate frame built from the image, and that frame is sent instead.
 */
#include "params/commands/KindParameters.h"

#include "link/AdapterChannel.h"
#include "memory/ServoKinds.h"
#include "memory/WriteImage438.h"

bool ReadParameterImage(AdapterChannel& channel, const ServoKind& kind, std::uint8_t* image)
{
    return channel.ReadServoData(cmdReadMemory, kind.parameters.address, image, kind.parameters.length);
}

bool ReadParameterImage(AdapterChannel& channel, std::int32_t kind, std::uint8_t* image)
{
    const ServoKind* row = FindServoKind(kind);
    // An unknown code returns false without touching the channel.
    return row && ReadParameterImage(channel, *row, image);
}

bool WriteParameterImage(AdapterChannel& channel, const ServoKind& kind, const std::uint8_t* image)
{
    if (kind.writeFrame438) {
        // The image keeps the record; the frame goes out on its own.
        const WriteImage438 frame = BuildWriteImage438(image);
        return channel.WriteServoData(cmdWriteMemory, kind.written.address, frame.data(), kind.written.length);
    }
    return channel.WriteServoData(cmdWriteMemory, kind.written.address, image, kind.written.length);
}
