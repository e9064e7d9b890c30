// The encrypted-file format: a 16-byte header block (stored length, signed
// 32-bit little-endian, then twelve 'x') encrypted alone, followed by the
// data in CBC from a fixed file initial vector, the last block zero-filled.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cipher/AesCore.h"
#include "cipher/TXAes.h"

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

FilePtr openFile(const std::filesystem::path& path, const char* mode)
{
    return FilePtr{std::fopen(path.string().c_str(), mode)};
}

// Opening a pipe or a device could wait for ever: only a plain file is an input.
FilePtr openInput(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    return openFile(path, "rb");
}

// Closing flushes: a failure there is a failed write.
bool closeFile(FilePtr& file) { return std::fclose(file.release()) == 0; }

constexpr std::size_t block = aes_block_size;
constexpr unsigned char marker = 0x78;  // 'x'

// The data goes through the cipher a chunk at a time: a cipher call per block costs far more
// than the block itself.
constexpr std::size_t chunk = 256 * block;
using Chunk = std::array<unsigned char, chunk>;

std::size_t wholeBlocks(std::size_t bytes) { return (bytes + block - 1) / block * block; }

// The same for every file and independent of the key.
constexpr unsigned char fileIv[block] = {
    0x53, 0x65, 0x72, 0x76, 0x6F, 0x2D, 0x41, 0x45,
    0x53, 0x2D, 0x46, 0x69, 0x6C, 0x65, 0x49, 0x56,
};

void makeHeader(std::int32_t length, unsigned char* header)
{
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

long TXAes::GetFileSize(std::FILE* stream)
{
    const long position = std::ftell(stream);
    if (position < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(stream);
    std::fseek(stream, position, SEEK_SET);
    return size;
}

bool TXAes::AESEncFile(const std::filesystem::path& in, const std::filesystem::path& out,
                       const unsigned char* key) const
{
    FilePtr input = openInput(in);
    if (!input)
        return false;
    // The header holds a signed 32-bit length: larger files do not fit the format.
    const long size = GetFileSize(input.get());
    if (size < 0 || size > INT32_MAX)
        return false;
    FilePtr output = openFile(out, "w+b");
    if (!output)
        return false;

    aes_ctx ctx;
    unsigned char header[block];
    unsigned char sealed[block];
    makeHeader(static_cast<std::int32_t>(size), header);
    if (!aes_enc_key(key, static_cast<unsigned>(keyLen_), &ctx) || !aes_enc_blk(header, sealed, &ctx)
        || std::fwrite(sealed, 1, block, output.get()) != block)
        return false;

    unsigned char chain[block];
    std::memcpy(chain, fileIv, block);
    Chunk data;
    for (long left = size; left > 0;) {
        const auto want = static_cast<std::size_t>(std::min<long>(left, chunk));
        const std::size_t whole = wholeBlocks(want);
        std::fill(data.begin() + static_cast<std::ptrdiff_t>(want), data.begin() + static_cast<std::ptrdiff_t>(whole), 0);
        if (std::fread(data.data(), 1, want, input.get()) != want
            || !aes_cbc_enc(data.data(), data.data(), whole, chain, &ctx)
            || std::fwrite(data.data(), 1, whole, output.get()) != whole)
            return false;
        std::memcpy(chain, data.data() + whole - block, block);
        left -= static_cast<long>(want);
    }
    return closeFile(output);
}

int TXAes::AESDecFile(const std::filesystem::path& in, const std::filesystem::path& out,
                      const unsigned char* key) const
{
    FilePtr input = openInput(in);
    if (!input)
        return DecCannotOpen;
    FilePtr output = openFile(out, "w+b");
    if (!output)
        return DecCannotOpen;

    // A short input or a failed key setup leaves the header zero: a wrong marker.
    aes_ctx ctx;
    unsigned char sealed[block] = {};
    unsigned char header[block] = {};
    if (aes_dec_key(key, static_cast<unsigned>(keyLen_), &ctx)
        && std::fread(sealed, 1, block, input.get()) == block)
        aes_dec_blk(sealed, header, &ctx);
    if (header[4] != marker || header[5] != marker)
        return DecWrongKey;

    const std::int32_t length = headerLength(header);
    const long size = GetFileSize(input.get());
    if (size < length || size % static_cast<long>(block) != 0)
        return DecBadLength;

    unsigned char chain[block];
    std::memcpy(chain, fileIv, block);
    Chunk data;
    for (long left = length; left > 0;) {
        const std::size_t want = wholeBlocks(static_cast<std::size_t>(std::min<long>(left, chunk)));
        // Only whole blocks are decrypted; a file that ends early keeps the blocks before.
        const std::size_t got = std::fread(data.data(), 1, want, input.get()) / block * block;
        if (got > 0) {
            unsigned char next[block];
            std::memcpy(next, data.data() + got - block, block);
            aes_cbc_dec(data.data(), data.data(), got, chain, &ctx);
            std::memcpy(chain, next, block);
        }
        const auto keep = static_cast<std::size_t>(std::min<long>(left, static_cast<long>(got)));
        if (std::fwrite(data.data(), 1, keep, output.get()) != keep)
            return DecCannotOpen;
        if (got < want)
            return DecTruncated;
        left -= static_cast<long>(keep);
    }
    return closeFile(output) ? DecOk : DecCannotOpen;
}
