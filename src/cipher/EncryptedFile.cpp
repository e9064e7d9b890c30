// The file operations of the encrypted-file format: they move the file through the format's
// encoder and decoder a chunk at a time, so memory use does not grow with the file.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cipher/FileFormat.h"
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

// The data goes through the cipher a chunk at a time: a cipher call per block costs far more
// than the block itself.
constexpr std::size_t chunk = 256 * block;
using Chunk = std::array<unsigned char, chunk>;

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

    FileFormatEncoder encoder(key, keyLen_);
    unsigned char sealed[kFileHeaderSize];
    if (!encoder.header(static_cast<std::int32_t>(size), sealed)
        || std::fwrite(sealed, 1, kFileHeaderSize, output.get()) != kFileHeaderSize)
        return false;

    Chunk data;
    for (long left = size; left > 0;) {
        const auto want = static_cast<std::size_t>(std::min<long>(left, chunk));
        const std::size_t whole = WholeBlocks(want);
        std::fill(data.begin() + static_cast<std::ptrdiff_t>(want), data.begin() + static_cast<std::ptrdiff_t>(whole), 0);
        if (std::fread(data.data(), 1, want, input.get()) != want
            || !encoder.encrypt(std::span(data.data(), whole))
            || std::fwrite(data.data(), 1, whole, output.get()) != whole)
            return false;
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

    FileFormatDecoder decoder(key, keyLen_);
    unsigned char head[kFileHeaderSize];
    const std::size_t headSize = std::fread(head, 1, kFileHeaderSize, input.get());
    const int opened = decoder.open(std::span(head, headSize), GetFileSize(input.get()));
    if (opened != DecOk)
        return opened;

    Chunk data;
    while (decoder.pending() > 0) {
        const std::size_t want = std::min(decoder.pending(), chunk);
        // Only whole blocks are decrypted; a file that ends early keeps the blocks before.
        const std::size_t got = std::fread(data.data(), 1, want, input.get()) / block * block;
        const std::size_t keep = decoder.decrypt(std::span(data.data(), got));
        if (std::fwrite(data.data(), 1, keep, output.get()) != keep)
            return DecCannotOpen;
        if (got < want)
            return DecTruncated;
    }
    return closeFile(output) ? DecOk : DecCannotOpen;
}
