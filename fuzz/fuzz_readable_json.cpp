// The readable parameter format (.json), read for each servo kind with and without the servo's
// present bytes. A refusal says which key is wrong; a block it accepts, written out again and read
// back, gives the same bytes.

#include "FuzzSupport.h"
#include "files/ReadableParameters.h"
#include "link/LinkState.h"
#include "params/commands/KindParameters.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (fuzz::EnsureApplication(), true);
    (void)ready;
    WorkingBlock base;
    base.fill(0x5A);
    const QByteArray json = fuzz::Bytes(data, size);
    for (const std::int32_t kind : {kKindNone, kKind850, kKind855, kKind438}) {
        for (const std::uint8_t* present : {static_cast<const std::uint8_t*>(nullptr), static_cast<const std::uint8_t*>(base.data())}) {
            const ReadableResult read = readReadableParameters(json, kind, present);
            if (!read.ok) {
                fuzz::Require(!read.message.isEmpty(), "a refusal without its reason");
                continue;
            }
            fuzz::Require(kind == kKindNone || read.kind == kind, "a file of another kind accepted");
            const QByteArray again = writeReadableParameters(read.kind, read.block.data(), {});
            if (again.isEmpty()) continue;  // a kind without an editor
            const ReadableResult back = readReadableParameters(again, read.kind, nullptr);
            fuzz::Require(back.ok, "a written file is refused");
            const auto length = static_cast<std::ptrdiff_t>(ParameterImageLength(read.kind));
            fuzz::Require(std::equal(read.block.begin(), read.block.begin() + length, back.block.begin()),
                          "written and read back, the bytes differ");
        }
    }
    return 0;
}
