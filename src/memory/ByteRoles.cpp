/*
 * Decides, from each kind's byte roles, what a write sends and whether the servo kept it.
 * ImageToSend starts from the servo's present image and copies in only the proposed bytes that the
 * scope lets move. The Differing functions list changed offsets, and HoldsWhatWasSent compares a
 * read-back over the bytes a write carries.
 */
#include "memory/ByteRoles.h"

namespace {

// Setting bytes move in either scope and carried bytes only on a restore; identity and unsent
// bytes never move.
bool mayMove(ByteRole role, WriteScope scope)
{
    return role == ByteRole::Setting || (role == ByteRole::Carried && scope == WriteScope::Restore);
}

}  // namespace

KindImage ImageToSend(const KindImage& present, const KindImage& proposed, WriteScope scope)
{
    KindImage image = present;
    const ServoKind* kind = FindServoKind(present.kind);
    if (!kind || proposed.kind != present.kind) return image;
    const auto roles = kind->imageRoles();
    for (std::size_t i = 0; i < roles.size(); ++i)
        if (mayMove(roles[i], scope)) image.bytes[i] = proposed.bytes[i];
    return image;
}

std::vector<std::size_t> DifferingBytes(const KindImage& a, const KindImage& b)
{
    std::vector<std::size_t> offsets;
    const std::size_t length = ParameterImageLength(a.kind);
    for (std::size_t i = 0; i < length; ++i)
        if (a.bytes[i] != b.bytes[i]) offsets.push_back(i);
    return offsets;
}

std::vector<std::size_t> DifferingIdentity(const KindImage& a, const KindImage& b)
{
    std::vector<std::size_t> offsets;
    const ServoKind* kind = FindServoKind(a.kind);
    if (!kind) return offsets;
    for (std::size_t i : DifferingBytes(a, b))
        if (kind->role(i) == ByteRole::Identity) offsets.push_back(i);
    return offsets;
}

bool HoldsWhatWasSent(const KindImage& sent, const KindImage& held)
{
    const ServoKind* kind = FindServoKind(sent.kind);
    if (!kind || held.kind != sent.kind) return false;
    // Kind 438 stops at its unsent byte 21, so only bytes 0 to 20 must match; the block kinds
    // compare all 95 bytes.
    const std::size_t length = kind->sentLength();
    for (std::size_t i = 0; i < length; ++i)
        if (sent.bytes[i] != held.bytes[i]) return false;
    return true;
}
