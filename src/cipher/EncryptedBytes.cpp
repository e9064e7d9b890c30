// The encrypted-file format held in memory: the whole file goes through the format's encoder
// or decoder in one piece.

#include <algorithm>
#include <cstdint>

#include "cipher/FileFormat.h"
#include "cipher/TXAes.h"

bool TXAes::AESEncBytes(std::span<const unsigned char> plain, std::vector<unsigned char>& file,
                        const unsigned char* key) const
{
    file.clear();
    // The header holds a signed 32-bit length: larger plaintexts do not fit the format.
    if (plain.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    FileFormatEncoder encoder(key, keyLen_);
    file.assign(kFileHeaderSize + WholeBlocks(plain.size()), 0);
    const std::span data = std::span(file).subspan(kFileHeaderSize);
    std::copy(plain.begin(), plain.end(), data.begin());
    if (encoder.header(static_cast<std::int32_t>(plain.size()), file.data()) && encoder.encrypt(data))
        return true;
    file.clear();
    return false;
}

int TXAes::AESDecBytes(std::span<const unsigned char> file, std::vector<unsigned char>& plain,
                       const unsigned char* key) const
{
    plain.clear();
    FileFormatDecoder decoder(key, keyLen_);
    const int opened = decoder.open(file.first(std::min(file.size(), kFileHeaderSize)),
                                    static_cast<long long>(file.size()));
    if (opened != DecOk)
        return opened;

    // The size test leaves whole blocks after the header; a file that ends early keeps those.
    const std::size_t want = decoder.pending();
    const std::span data = file.subspan(kFileHeaderSize);
    plain.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(want, data.size())));
    plain.resize(decoder.decrypt(plain));
    return data.size() < want ? DecTruncated : DecOk;
}
