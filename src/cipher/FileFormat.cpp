/*
 * Implements the encrypted-file format's header and its CBC chaining. A file is a 16-byte header
 * holding the plaintext length and a marker, encrypted alone, followed by the data padded to whole
 * blocks and CBC-encrypted from a fixed iv. Encoder and decoder each keep chain_ as the last
 * ciphertext block, so successive chunk calls form one chain. FileFormatDecoder::open must succeed
 * before decrypt, as it sets how many plaintext bytes remain.
 */
#include "cipher/FileFormat.h"

#include <algorithm>
#include <cstring>

#include "cipher/TXAes.h"

namespace {

constexpr std::size_t block = aes_block_size;
constexpr unsigned char marker = 0x78;  // 'x'

// The same for every file and independent of the key.
constexpr unsigned char fileIv[block] = {
    0x53, 0x65, 0x72, 0x76, 0x6F, 0x2D, 0x41, 0x45,
    0x53, 0x2D, 0x46, 0x69, 0x6C, 0x65, 0x49, 0x56,
};

void makeHeader(std::int32_t length, unsigned char* header)
{
    // Little-endian: length 300 (0x12C) gives bytes 2C 01 00 00, then 12 marker bytes.
    const auto bits = static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<unsigned char>(bits >> (8 * i));
    std::fill(header + 4, header + block, marker);
}

std::int32_t headerLength(const unsigned char* header)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t{header[i]} << (8 * i);
    return static_cast<std::int32_t>(bits);
}

}  // namespace

// Rounds up to the block size: 300 gives 304, 16 stays 16, 0 stays 0.
std::size_t WholeBlocks(std::size_t bytes) { return (bytes + block - 1) / block * block; }

FileFormatEncoder::FileFormatEncoder(const unsigned char* key, int keyLen)
    : keyed_(aes_enc_key(key, static_cast<unsigned>(keyLen), &ctx_) != 0)
{
    std::memcpy(chain_, fileIv, block);
}

bool FileFormatEncoder::header(std::int32_t length, unsigned char* out) const
{
    unsigned char plain[block];
    makeHeader(length, plain);
    // The header uses the single-block call, so it neither depends on nor advances the data chain.
    return keyed_ && aes_enc_blk(plain, out, &ctx_);
}

bool FileFormatEncoder::encrypt(std::span<unsigned char> blocks)
{
    if (blocks.empty())
        return true;
    if (!keyed_ || !aes_cbc_enc(blocks.data(), blocks.data(), blocks.size(), chain_, &ctx_))
        return false;
    // The last ciphertext block becomes the iv of the next call.
    std::memcpy(chain_, blocks.data() + blocks.size() - block, block);
    return true;
}

FileFormatDecoder::FileFormatDecoder(const unsigned char* key, int keyLen)
    : keyed_(aes_dec_key(key, static_cast<unsigned>(keyLen), &ctx_) != 0)
{
    std::memcpy(chain_, fileIv, block);
}

int FileFormatDecoder::open(std::span<const unsigned char> head, long long fileSize)
{
    // A short input or a refused key leaves the header zero: a wrong marker.
    unsigned char header[block] = {};
    if (keyed_ && head.size() >= block)
        aes_dec_blk(head.data(), header, &ctx_);
    // Only bytes 4 and 5 are checked for the marker.
    if (header[4] != marker || header[5] != marker)
        return TXAes::DecWrongKey;

    const std::int32_t length = headerLength(header);
    // fileSize counts the header: a 300-byte plaintext makes a 16 + 304 = 320-byte file, which
    // passes both tests.
    if (fileSize < length || fileSize % static_cast<long long>(block) != 0)
        return TXAes::DecBadLength;
    // A negative length leaves nothing to decrypt.
    left_ = length > 0 ? static_cast<std::size_t>(length) : 0;
    return TXAes::DecOk;
}

std::size_t FileFormatDecoder::decrypt(std::span<unsigned char> blocks)
{
    if (blocks.empty())
        return 0;
    unsigned char next[block];
    // The last ciphertext block is saved first because decrypting in place overwrites it.
    std::memcpy(next, blocks.data() + blocks.size() - block, block);
    aes_cbc_dec(blocks.data(), blocks.data(), blocks.size(), chain_, &ctx_);
    std::memcpy(chain_, next, block);
    // With 300 bytes left and 304 decrypted, 300 are kept and the 4 padding bytes dropped.
    const std::size_t plain = std::min(left_, blocks.size());
    left_ -= plain;
    return plain;
}
