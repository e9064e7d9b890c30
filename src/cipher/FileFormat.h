#pragma once

// The encrypted-file format on bytes, a piece at a time: a 16-byte header block (stored length,
// signed 32-bit little-endian, then twelve 'x') encrypted alone, followed by the data in CBC from a
// fixed file initial vector, the last block zero-filled. The file operations of TXAes feed it from
// and to their files a chunk at a time; the in-memory operations hand it the whole file at once.

#include <cstddef>
#include <cstdint>
#include <span>

#include "cipher/AesCore.h"

inline constexpr std::size_t kFileHeaderSize = aes_block_size;

// The whole blocks that hold `bytes` bytes of data.
std::size_t WholeBlocks(std::size_t bytes);

class FileFormatEncoder {
public:
    FileFormatEncoder(const unsigned char* key, int keyLen);

    // The encrypted header block (kFileHeaderSize bytes) for a plaintext of `length` bytes.
    // False when the key length is refused.
    bool header(std::int32_t length, unsigned char* out) const;
    // Encrypts whole blocks in place, chained to the blocks encrypted before.
    bool encrypt(std::span<unsigned char> blocks);

private:
    aes_ctx ctx_;
    bool keyed_ = false;
    unsigned char chain_[aes_block_size];
};

class FileFormatDecoder {
public:
    FileFormatDecoder(const unsigned char* key, int keyLen);

    // Reads the header from the file's first bytes (fewer than a block, or a refused key length,
    // count as a wrong marker) and tests the whole file's size against the stored length.
    // TXAes::DecOk when the data may follow, else DecWrongKey or DecBadLength.
    int open(std::span<const unsigned char> head, long long fileSize);
    // The data bytes still to come, in whole blocks; 0 once the stored length is decrypted.
    std::size_t pending() const { return WholeBlocks(left_); }
    // Decrypts whole blocks in place, chained to the blocks decrypted before. Returns how many of
    // their bytes are plaintext: the zero filler of the last block is not.
    std::size_t decrypt(std::span<unsigned char> blocks);

private:
    aes_ctx ctx_;
    bool keyed_ = false;
    std::size_t left_ = 0;  // plaintext bytes not yet decrypted
    unsigned char chain_[aes_block_size];
};
