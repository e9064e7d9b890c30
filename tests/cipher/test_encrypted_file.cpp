// The encrypted-file format: layout, round trips and every result code.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include <sys/stat.h>

#include "cipher/TXAes.h"
#include "CipherTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Tests the encrypted-file format of TXAes through files and through in-memory byte vectors. As
// the tests show, an encrypted file is one header block holding the plaintext length, followed by
// CBC data blocks whose last block is zero-filled. Sealer makes real encrypted files and
// hand-built headers under keyA. The FileCase table pairs each crafted input with the result code
// and output that both AESDecFile and AESDecBytes must give. Further tests cover the chain across
// chunks, inputs that are missing or not regular files, outputs that cannot be created, and
// GetFileSize.
const Bytes keyA = fromHex("000102030405060708090a0b0c0d0e0f");
// A second key, different from keyA, for the wrong-key case.
const Bytes keyB = fromHex("0f0e0d0c0b0a09080706050403020100");

// Builds encrypted inputs under keyA in a scratch directory.
class Sealer {
public:
    // Keeps a reference to the fixture's TXAes, so a Sealer must not outlive it; in the fixture
    // aes is declared before sealer.
    Sealer(const TXAes& aes, fs::path dir) : aes_(aes), dir_(std::move(dir)) {}

    // The bytes AESEncFile writes for plain.
    Bytes encrypted(const Bytes& plain) const
    {
        // The fixed scratch names are overwritten on each call; the result is read back before the
        // next call can replace it.
        writeBytes(dir_ / "sealer-in.bin", plain);
        EXPECT_TRUE(aes_.AESEncFile(dir_ / "sealer-in.bin", dir_ / "sealer-out.bin", keyA.data()));
        return readBytes(dir_ / "sealer-out.bin");
    }

    // A header block claiming length, built with the block primitive.
    Bytes sealedHeader(std::int32_t length) const
    {
        // The length goes through uint32 so a negative value is stored as its two's-complement
        // bytes. The loop writes the least significant byte first, so 17 gives 11 00 00 00, and
        // the other 12 bytes keep the 'x' fill.
        const auto bits = static_cast<std::uint32_t>(length);
        Bytes header(16, 'x');
        for (int i = 0; i < 4; ++i)
            header[i] = static_cast<unsigned char>(bits >> (8 * i));
        Bytes sealed(16);
        EXPECT_EQ(aes_.AESEncBlk(header.data(), sealed.data(), keyA.data()), 1);
        return sealed;
    }

private:
    const TXAes& aes_;
    fs::path dir_;
};

class EncryptedFileTest : public TempDirTest {
protected:
    TXAes aes;
    // path("") is the temp directory itself. It already exists because TempDirTest creates it in
    // its constructor, which runs before these members are initialised.
    Sealer sealer{aes, path("")};
};

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FileCase {
    const char* name;
    std::function<Bytes(const Sealer&)> input;  // the file handed to AESDecFile
    // Checked first, so a faulty input builder is reported apart from a faulty decrypt. A whole
    // file is 16 plus n rounded up to a multiple of 16: 0 gives 16, 17 gives 48, and 1000 gives
    // 1024.
    std::size_t inputSize;
    const Bytes* key;
    // One of the TXAes Dec result codes.
    int result;
    // Exact bytes of the output, also when the result is an error; truncated cases keep the blocks
    // that were decrypted before the cut.
    Bytes output;
};

auto enc(std::size_t n)
{
    return [n](const Sealer& s) { return s.encrypted(countingBytes(n)); };
}

// Drops the last cut bytes of a real encrypted file, which must be at least cut bytes long; for
// example encCut(0, 9) leaves 16 - 9 = 7 bytes.
auto encCut(std::size_t n, std::size_t cut)
{
    return [n, cut](const Sealer& s) {
        Bytes file = s.encrypted(countingBytes(n));
        file.resize(file.size() - cut);
        return file;
    };
}

// Appends extra 0x33 bytes after a real encrypted file, so the data after the header is no longer
// whole blocks.
auto encPlus(std::size_t n, std::size_t extra)
{
    return [n, extra](const Sealer& s) { return concat(s.encrypted(countingBytes(n)), Bytes(extra, 0x33)); };
}

// A sealed header claiming length, followed by dataBytes of 0x44 that were never encrypted; every
// case built this way expects no output bytes.
auto header(std::int32_t length, std::size_t dataBytes)
{
    return [length, dataBytes](const Sealer& s) {
        return concat(s.sealedHeader(length), Bytes(dataBytes, 0x44));
    };
}

// LastBlockCut seals 40 bytes into 16 + 48 = 64 and cuts 16, leaving 48 against a stored length of
// 40, so two data blocks (32 bytes) come out with DecTruncated. ShorterThanHeader is 7 bytes and
// yields DecWrongKey. Zero and negative stored lengths are accepted and give empty output.
const FileCase fileCases[] = {
    {"Empty", enc(0), 16, &keyA, TXAes::DecOk, {}},
    {"OneByte", enc(1), 32, &keyA, TXAes::DecOk, countingBytes(1)},
    {"WholeBlock", enc(16), 32, &keyA, TXAes::DecOk, countingBytes(16)},
    {"SeventeenBytes", enc(17), 48, &keyA, TXAes::DecOk, countingBytes(17)},
    {"ManyBlocks", enc(1000), 1024, &keyA, TXAes::DecOk, countingBytes(1000)},
    {"ManyChunks", enc(10000), 10016, &keyA, TXAes::DecOk, countingBytes(10000)},
    {"OtherKey", enc(17), 48, &keyB, TXAes::DecWrongKey, {}},
    {"ShorterThanHeader", encCut(0, 9), 7, &keyA, TXAes::DecWrongKey, {}},
    {"LastBlockCut", encCut(40, 16), 48, &keyA, TXAes::DecTruncated, countingBytes(32)},
    {"LastBlockOfManyChunksCut", encCut(10000, 16), 10000, &keyA, TXAes::DecTruncated, countingBytes(9984)},
    {"DataNotWholeBlocks", encPlus(17, 5), 53, &keyA, TXAes::DecBadLength, {}},
    {"FileShorterThanLength", header(100, 32), 48, &keyA, TXAes::DecBadLength, {}},
    {"StoredLengthZero", header(0, 16), 32, &keyA, TXAes::DecOk, {}},
    {"StoredLengthNegative", header(-5, 32), 48, &keyA, TXAes::DecOk, {}},
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// Joins the temp-directory fixture with a parameter, so each case gets its own directory and
// Sealer.
class FileCaseTest : public EncryptedFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileCaseTest, DecryptsToResultAndOutput)
{
    const FileCase& c = GetParam();
    const Bytes input = c.input(sealer);
    ASSERT_EQ(input.size(), c.inputSize);
    writeBytes(path("in.bin"), input);

    EXPECT_EQ(aes.AESDecFile(path("in.bin"), path("out.bin"), c.key->data()), c.result);
    // The output file must exist even for failing results, and must hold exactly c.output.
    ASSERT_TRUE(fs::exists(path("out.bin")));
    EXPECT_EQ(readBytes(path("out.bin")), c.output);
}

// The same file held in memory: the same result, and the bytes AESDecFile leaves in its output.
TEST_P(FileCaseTest, DecryptsInMemoryAsFromAFile)
{
    const FileCase& c = GetParam();
    Bytes plain(3, 0xEE);  // what the buffer held before does not stay
    // The in-memory call must return the file call's result code and leave plain equal to what the
    // output file would hold.
    EXPECT_EQ(aes.AESDecBytes(c.input(sealer), plain, c.key->data()), c.result);
    EXPECT_EQ(plain, c.output);
}

INSTANTIATE_TEST_SUITE_P(Format, FileCaseTest, ::testing::ValuesIn(fileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncryptedFileTest, HeaderAloneThenZeroFilledChain)
{
    const Bytes plain = countingBytes(17);
    const Bytes file = sealer.encrypted(plain);
    ASSERT_EQ(file.size(), 48u);

    Bytes header(16);
    // The header is a single block and decrypts on its own with the block primitive, with no IV.
    ASSERT_EQ(aes.AESDecBlk(file.data(), header.data(), keyA.data()), 1);
    EXPECT_EQ(header, fromHex("11000000787878787878787878787878"));

    // The last block chains on the one before it and is zero-filled.
    Bytes last(16);
    // Decrypting block 2 with block 1 as its IV shows the CBC chaining; plaintext byte 16 is the
    // only real byte, and the rest is zero fill.
    ASSERT_TRUE(aes.AESDecBuf(file.data() + 32, 16, last.data(), keyA.data(), file.data() + 16));
    Bytes expected(16, 0);
    expected[0] = plain[16];
    EXPECT_EQ(last, expected);
}

// Every data block chains on the one before it, across the whole file however it is read.
TEST_F(EncryptedFileTest, OneChainThroughALongFile)
{
    const Bytes plain = countingBytes(10000);
    const Bytes file = sealer.encrypted(plain);
    ASSERT_EQ(file.size(), 10016u);

    // Everything after the first data block. Plaintext matching from byte 16 onward shows that the
    // chain runs unbroken through the 10000-byte file.
    Bytes rest(file.size() - 32);
    ASSERT_TRUE(aes.AESDecBuf(file.data() + 32, static_cast<unsigned>(rest.size()), rest.data(), keyA.data(),
                              file.data() + 16));
    EXPECT_EQ(rest, Bytes(plain.begin() + 16, plain.end()));
}

// In memory the file comes out byte for byte as AESEncFile writes it, also across its chunks.
TEST_F(EncryptedFileTest, EncryptsInMemoryTheBytesOfTheFile)
{
    for (const std::size_t n : {0u, 1u, 16u, 17u, 10000u}) {
        const Bytes plain = countingBytes(n);
        // Pre-filled with junk to show that the output vector is replaced, not appended to.
        Bytes file(5, 0xEE);
        ASSERT_TRUE(aes.AESEncBytes(plain, file, keyA.data()));
        EXPECT_EQ(file, sealer.encrypted(plain)) << n;
    }
}

TEST_F(EncryptedFileTest, ReadOnlyInputEncrypts)
{
    const Bytes plain = countingBytes(40);
    writeBytes(path("plain.bin"), plain);
    // Owner-read only: encryption must open the input just for reading, and the input must stay
    // unchanged.
    fs::permissions(path("plain.bin"), fs::perms::owner_read);

    ASSERT_TRUE(aes.AESEncFile(path("plain.bin"), path("sealed.bin"), keyA.data()));
    ASSERT_EQ(aes.AESDecFile(path("sealed.bin"), path("back.bin"), keyA.data()), TXAes::DecOk);
    EXPECT_EQ(readBytes(path("back.bin")), plain);
    EXPECT_EQ(readBytes(path("plain.bin")), plain);
}

TEST_F(EncryptedFileTest, Aes256RoundTrip)
{
    const Bytes key(32, 0x5C);
    // Switches to 32-byte keys before both calls, since encryption and decryption must use the
    // same length.
    aes.SetKeyLen(32);
    const Bytes plain = countingBytes(33);
    writeBytes(path("plain.bin"), plain);
    ASSERT_TRUE(aes.AESEncFile(path("plain.bin"), path("sealed.bin"), key.data()));
    ASSERT_EQ(aes.AESDecFile(path("sealed.bin"), path("back.bin"), key.data()), TXAes::DecOk);
    EXPECT_EQ(readBytes(path("back.bin")), plain);
}

// A pipe would block the open until a writer comes: it must be refused at once.
TEST_F(EncryptedFileTest, InputThatIsNoPlainFileCreatesNothing)
{
    fs::create_directory(path("dir"));
    // A FIFO at the input path; opening it for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    for (const char* name : {"missing", "dir", "pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(aes.AESEncFile(path(name), path("out1"), keyA.data()));
        EXPECT_EQ(aes.AESDecFile(path(name), path("out2"), keyA.data()), TXAes::DecCannotOpen);
        // The input must be refused before the output file is created.
        EXPECT_FALSE(fs::exists(path("out1")));
        EXPECT_FALSE(fs::exists(path("out2")));
    }
}

TEST_F(EncryptedFileTest, OutputThatCannotBeCreatedFails)
{
    writeBytes(path("plain.bin"), countingBytes(5));
    writeBytes(path("sealed.bin"), sealer.encrypted(countingBytes(5)));
    // no-dir never exists, so the output cannot be created, and neither call may create the
    // directory.
    EXPECT_FALSE(aes.AESEncFile(path("plain.bin"), path("no-dir") / "out", keyA.data()));
    EXPECT_EQ(aes.AESDecFile(path("sealed.bin"), path("no-dir") / "out", keyA.data()),
              TXAes::DecCannotOpen);
    EXPECT_FALSE(fs::exists(path("no-dir")));
}

TEST(GetFileSize, KeepsThePosition)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const Bytes data = countingBytes(37);
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
    // Moves away from the start, so the test sees GetFileSize restore a position that is neither 0
    // nor the end.
    std::fseek(f, 5, SEEK_SET);
    EXPECT_EQ(TXAes::GetFileSize(f), 37);
    EXPECT_EQ(std::ftell(f), 5);
    std::fclose(f);
}

}  // namespace
