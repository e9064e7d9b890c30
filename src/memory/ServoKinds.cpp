/*
 * Holds one row per servo kind and answers lookups on the table: by code, by the version answer a
 * Read or a poll receives, and by gate. Each row's byte roles come from rolesOf, and the write and
 * compare functions read them through imageRoles, role and sentLength. Every lookup scans the rows
 * in order and returns the first match.
 */
#include "memory/ServoKinds.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Roles = std::array<ByteRole, kBlockLength>;
using Span = std::pair<std::size_t, std::size_t>;  // first and last offset, both included

// Every byte starts Carried; the spans are then marked settings, identity, unsent in that order,
// so a later list wins where spans overlap. Spans include both ends: {10, 12} marks 10, 11 and 12.
Roles rolesOf(std::initializer_list<Span> settings, std::initializer_list<Span> identity,
              std::initializer_list<Span> unsent = {})
{
    Roles roles{};
    roles.fill(ByteRole::Carried);
    const auto mark = [&roles](std::initializer_list<Span> spans, ByteRole role) {
        for (const auto& [first, last] : spans) std::fill(roles.begin() + first, roles.begin() + last + 1, role);
    };
    mark(settings, ByteRole::Setting);
    mark(identity, ByteRole::Identity);
    mark(unsent, ByteRole::Unsent);
    return roles;
}

// Production date (48-50) and name (64-71) of the 95-byte block.
const std::initializer_list<Span> kBlockIdentity = {{block850::ProductionDay, block850::ProductionYear},
                                                    {block850::Name, block850::Name + kNameLength - 1}};

// The whole 95-byte block at address 0, read and written as one piece for kinds 760, 850 and 855.
constexpr RecordPlace kBlock{kBlockAddress, kBlockLength};

// Rows in ascending code. Kind 438 leaves byte 21 Unsent, so its sentLength is 21, matching the
// record bytes its write frame carries. Kind 760 has no spans, so a settings write moves nothing
// and a restore moves all 95 bytes, name and date included. In kind 850 the tuning-select byte 38
// lies between spans and stays Carried.
const ServoKind kKinds[] = {
    {.code = kKind438,
     .versionType = kType438,
     .knownByPoll = true,
     .ordinaryQuery = false,
     .pollNeedsVersionOne = false,
     .readNeedsVersionOne = true,  // never met: Read does not query a kind-438 servo
     .parameters = {kRecord438Address, kRecord438Length},
     .written = {kWriteImage438Address, kWriteImage438Length},
     .writeFrame438 = true,
     .identityRecord = {kIdentity438Address, kIdentity438Length},
     .engineeringLength = kRecord438Length - 1,
     .hasEditor = true,
     .narrowBandRescales = false,
     .page = EditorPage::cxtbsht1,
     .defaultGate = Gate::Never,
     .upfGate = Gate::Never,
     .roles = rolesOf({{record438::Damping, record438::Sensitivity},
                       {record438::Power, record438::Power},
                       {record438::TravelCopy, record438::SoftStart},
                       {record438::Overload1Power, record438::Overload3Time},
                       {record438::OptionFlags, record438::OptionFlags}},
                      {}, {{kRecord438Length - 1, kRecord438Length - 1}})},
    {.code = kKind760,
     .versionType = kType760,
     .knownByPoll = false,
     .ordinaryQuery = true,
     .pollNeedsVersionOne = true,
     .readNeedsVersionOne = true,
     .parameters = kBlock,
     .written = kBlock,
     .writeFrame438 = false,
     .identityRecord = {},
     .engineeringLength = 0,
     .hasEditor = false,
     .nameRead = false,
     .narrowBandRescales = true,
     .page = EditorPage::cxtbsht1,
     .defaultGate = Gate::Never,
     .upfGate = Gate::Always,
     .roles = rolesOf({}, {})},
    {.code = kKind850,
     .versionType = kType850,
     .knownByPoll = true,
     .ordinaryQuery = true,
     .pollNeedsVersionOne = true,
     .readNeedsVersionOne = true,
     .parameters = kBlock,
     .written = kBlock,
     .writeFrame438 = false,
     .identityRecord = {},
     .engineeringLength = kBlockLength,
     .hasEditor = true,
     .narrowBandRescales = true,
     .page = EditorPage::cxtbsht1,
     .defaultGate = Gate::ProductionDate,
     .upfGate = Gate::ProductionDate,
     .roles = rolesOf({{block850::PulseUpper, block850::Neutral},
                       {block850::TuningSets[0].damping, block850::Sensitivity},
                       {block850::TuningSets[3].power, block850::TuningSets[3].power},
                       {block850::TuningSets[2].power, block850::TuningSets[1].power},
                       {block850::OptionFlags, block850::OptionFlags},
                       {block850::TuningSets[1].damping, block850::TuningSets[3].damping + 1},
                       {block850::Overload1Power, block850::Overload3Time}},
                      kBlockIdentity)},
    {.code = kKind855,
     .versionType = kType855,
     .knownByPoll = true,
     .ordinaryQuery = true,
     .pollNeedsVersionOne = true,
     .readNeedsVersionOne = false,
     .parameters = kBlock,
     .written = kBlock,
     .writeFrame438 = false,
     .identityRecord = {},
     .engineeringLength = 0,
     .hasEditor = true,
     .narrowBandRescales = true,
     .page = EditorPage::cxtbsht4,
     .defaultGate = Gate::Never,
     .upfGate = Gate::Always,
     .roles = rolesOf({{block855::Power, block855::Power},
                       {block855::OptionFlags, block855::OptionFlags},
                       {block855::ProPtlTime, block855::ProPtlTime}},
                      kBlockIdentity)},
};

}  // namespace

// find returns the end when no byte is Unsent, so each block kind sends its whole 95 bytes.
std::size_t ServoKind::sentLength() const
{
    const auto image = imageRoles();
    return static_cast<std::size_t>(std::find(image.begin(), image.end(), ByteRole::Unsent) - image.begin());
}

const ServoKind* FindServoKind(std::int32_t code)
{
    for (const ServoKind& kind : kKinds)
        if (kind.code == code) return &kind;
    return nullptr;
}

const ServoKind* KindOfReadAnswer(std::uint8_t type, std::uint8_t version2)
{
    // Kind 438 is skipped because it has an identity record, so Read never names it; kind 855
    // matches on the type byte alone.
    for (const ServoKind& kind : kKinds)
        if (!kind.identityRecord.length && kind.versionType == type && (!kind.readNeedsVersionOne || version2 == 0x01))
            return &kind;
    return nullptr;
}

const ServoKind* KindOfPollAnswer(std::uint8_t type, std::uint8_t version2, bool alternateQuery)
{
    // Kind 760 is never seen by the poll; kind 438 is seen only in an answer to the alternate
    // query, with any version byte 2; kinds 850 and 855 are seen in either answer but need version
    // byte 2 equal to 1.
    for (const ServoKind& kind : kKinds)
        if (kind.knownByPoll && kind.versionType == type && (kind.ordinaryQuery || alternateQuery) &&
            (!kind.pollNeedsVersionOne || version2 == 0x01))
            return &kind;
    return nullptr;
}

std::span<const ServoKind> ServoKinds() { return kKinds; }

bool GateOpen(Gate gate, bool productionDateOk)
{
    switch (gate) {
    case Gate::Never: return false;
    case Gate::Always: return true;
    case Gate::ProductionDate: return productionDateOk;
    }
    // Reached only for a value outside the three enumerators, and it keeps the gate closed.
    return false;
}

std::uint16_t ParameterImageLength(std::int32_t code)
{
    const ServoKind* kind = FindServoKind(code);
    // An unknown code or kind 0 falls back to the block length of 95.
    return kind ? kind->parameters.length : kBlockLength;
}
