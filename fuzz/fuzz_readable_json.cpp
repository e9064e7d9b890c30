// The readable parameter format (.json), read as Open reads it: for one servo kind (or none) and with
// or without the servo's present bytes. The input's last byte picks which of the eight, so that the
// fuzzer steers it like any other byte; the rest is the file. A refusal says which key is wrong; a
// block it accepts, written out again and read back, gives the same bytes.

#include "FuzzSupport.h"
#include "files/ReadableParameters.h"
#include "link/LinkState.h"
#include "params/commands/KindParameters.h"

#include <algorithm>
#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (fuzz::EnsureApplication(), true);
    (void)ready;
    if (size == 0) return 0;
    static constexpr std::array<std::int32_t, 4> kinds{kKindNone, kKind850, kKind855, kKind438};
    const std::uint8_t pick = data[size - 1];
    const std::int32_t kind = kinds[pick & 3];
    WorkingBlock base;
    base.fill(0x5A);
    const std::uint8_t* present = (pick & 4) ? base.data() : nullptr;

    const ReadableResult read = readReadableParameters(fuzz::Bytes(data, size - 1), kind, present);
    if (!read.ok) {
        fuzz::Require(!read.message.isEmpty(), "a refusal without its reason");
        return 0;
    }
    fuzz::Require(kind == kKindNone || read.kind == kind, "a file of another kind accepted");
    const QByteArray again = writeReadableParameters(read.kind, read.block.data(), {});
    if (again.isEmpty()) return 0;  // a kind without an editor
    const ReadableResult back = readReadableParameters(again, read.kind, nullptr);
    fuzz::Require(back.ok, "a written file is refused");
    const auto length = static_cast<std::ptrdiff_t>(ParameterImageLength(read.kind));
    fuzz::Require(std::equal(read.block.begin(), read.block.begin() + length, back.block.begin()),
                  "written and read back, the bytes differ");
    return 0;
}
