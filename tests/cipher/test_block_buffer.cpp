// Block and CBC buffer operations against the published AES vectors.

#include <gtest/gtest.h>

#include "cipher/AesCore.h"
#include "cipher/TXAes.h"
#include "CipherTestSupport.h"

namespace {

// Checks the AES primitives against fixed published vectors: single blocks under each key size,
// through TXAes and through the lower aes_ctx functions, and four-block CBC buffers through
// AESEncBuf and AESDecBuf. Each table entry drives one parameterised suite instance named after
// its name field, and rounds is the round count the context must report after key setup. The
// buffer tests also require that the IV passed in is left unchanged, that lengths that are not a
// multiple of 16 write nothing, and that only the requested prefix of the output is written.
struct BlockVector {
    const char* name;
    const char* key;
    // Hex of the expected ciphertext: one 16-byte block for the block vectors, all 64 bytes for
    // the CBC vectors.
    const char* cipher;
    int rounds;
};

// FIPS-197 appendix C: one plaintext under 128-, 192- and 256-bit keys.
const BlockVector blockVectors[] = {
    {"AES128", "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
    {"AES192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
    {"AES256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "8ea2b7ca516745bfeafc49904b496089", 14},
};

// Lets gtest name the vector in failure messages instead of dumping its bytes.
void PrintTo(const BlockVector& v, std::ostream* os) { *os << v.name; }

class BlockTest : public ::testing::TestWithParam<BlockVector> {};

TEST_P(BlockTest, MatchesFips197)
{
    const BlockVector& v = GetParam();
    const Bytes key = fromHex(v.key);
    const Bytes plain = fromHex("00112233445566778899aabbccddeeff");
    const Bytes cipher = fromHex(v.cipher);

    TXAes aes;
    // The key length comes from the decoded key (16, 24 or 32 bytes) and must be set before any
    // block call, since those calls take only a key pointer.
    aes.SetKeyLen(static_cast<int>(key.size()));
    Bytes out(16);
    // A result of 1 means success; the same output buffer is then reused for the decryption.
    ASSERT_EQ(aes.AESEncBlk(plain.data(), out.data(), key.data()), 1);
    EXPECT_EQ(out, cipher);
    ASSERT_EQ(aes.AESDecBlk(cipher.data(), out.data(), key.data()), 1);
    EXPECT_EQ(out, plain);
}

TEST_P(BlockTest, CoreRefusesTheOtherDirection)
{
    const BlockVector& v = GetParam();
    const Bytes key = fromHex(v.key);
    // A fixed non-zero pattern makes any write by a refused call show up in the final comparison.
    Bytes block(16, 0x5A);
    const Bytes untouched = block;

    aes_ctx enc;
    ASSERT_EQ(aes_enc_key(key.data(), static_cast<unsigned>(key.size()), &enc), 1);
    EXPECT_EQ(enc.rounds, v.rounds);
    // An encryption schedule must not decrypt, so the call returns 0; the input is the untouched
    // copy, so any partial write into block is caught at the end.
    EXPECT_EQ(aes_dec_blk(untouched.data(), block.data(), &enc), 0);

    aes_ctx dec;
    ASSERT_EQ(aes_dec_key(key.data(), static_cast<unsigned>(key.size()), &dec), 1);
    EXPECT_EQ(dec.rounds, v.rounds);
    // A decryption schedule likewise refuses to encrypt; the comparison after it covers both
    // refused calls.
    EXPECT_EQ(aes_enc_blk(untouched.data(), block.data(), &dec), 0);
    EXPECT_EQ(block, untouched);
}

INSTANTIATE_TEST_SUITE_P(Fips197, BlockTest, ::testing::ValuesIn(blockVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AesCore, RefusesOtherKeyLengths)
{
    const Bytes key(32, 0x11);
    // Lengths other than 16, 24 and 32: zero, one below 16, one between 16 and 24, and one past
    // 32.
    for (unsigned len : {0u, 8u, 20u, 33u}) {
        SCOPED_TRACE(len);
        aes_ctx ctx;
        EXPECT_EQ(aes_enc_key(key.data(), len, &ctx), 0);
        EXPECT_EQ(aes_dec_key(key.data(), len, &ctx), 0);
        // A refused key setup leaves rounds at 0, and a context in that state also refuses to
        // encrypt.
        EXPECT_EQ(ctx.rounds, 0);
        Bytes block(16);
        EXPECT_EQ(aes_enc_blk(key.data(), block.data(), &ctx), 0);
    }
}

// SP 800-38A F.2: four blocks of CBC from one initial vector.
constexpr const char* cbcPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
// One initial vector shared by all three key sizes.
constexpr const char* cbcIv = "000102030405060708090a0b0c0d0e0f";

const BlockVector cbcVectors[] = {
    {"AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7", 10},
    {"AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd", 12},
    {"AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b", 14},
};

class BufferTest : public ::testing::TestWithParam<BlockVector> {
protected:
    // Member initialisers run before SetUp, so key is already decoded when its length is set here.
    void SetUp() override { aes.SetKeyLen(static_cast<int>(key.size())); }

    const Bytes key = fromHex(GetParam().key);
    const Bytes plain = fromHex(cbcPlain);
    const Bytes cipher = fromHex(GetParam().cipher);
    // Pristine IV used to check that the buffer calls leave iv as they found it.
    const Bytes ivCopy = fromHex(cbcIv);
    Bytes iv = ivCopy;
    TXAes aes;
};

TEST_P(BufferTest, EncryptsOutOfPlaceAndInPlace)
{
    Bytes out(plain.size());
    ASSERT_TRUE(aes.AESEncBuf(plain.data(), static_cast<unsigned>(plain.size()), out.data(),
                              key.data(), iv.data()));
    EXPECT_EQ(out, cipher);

    Bytes buf = plain;
    // Input and output are the same pointer. The result must still be the full ciphertext, which
    // also needs the first call to have left iv unchanged, since iv is reused here.
    ASSERT_TRUE(aes.AESEncBuf(buf.data(), static_cast<unsigned>(buf.size()), buf.data(),
                              key.data(), iv.data()));
    EXPECT_EQ(buf, cipher);
    EXPECT_EQ(iv, ivCopy);
}

TEST_P(BufferTest, DecryptsOutOfPlaceAndInPlace)
{
    Bytes out(cipher.size());
    ASSERT_TRUE(aes.AESDecBuf(cipher.data(), static_cast<unsigned>(cipher.size()), out.data(),
                              key.data(), iv.data()));
    EXPECT_EQ(out, plain);

    Bytes buf = cipher;
    ASSERT_TRUE(aes.AESDecBuf(buf.data(), static_cast<unsigned>(buf.size()), buf.data(),
                              key.data(), iv.data()));
    EXPECT_EQ(buf, plain);
    EXPECT_EQ(iv, ivCopy);
}

TEST_P(BufferTest, RefusesPartialBlocksWritingNothing)
{
    // Zero and three lengths that are not multiples of 16; each must be refused before anything is
    // written to out.
    for (unsigned len : {0u, 15u, 24u, 63u}) {
        SCOPED_TRACE(len);
        Bytes out(plain.size(), 0xEE);
        const Bytes untouched = out;
        EXPECT_FALSE(aes.AESEncBuf(plain.data(), len, out.data(), key.data(), iv.data()));
        EXPECT_FALSE(aes.AESDecBuf(cipher.data(), len, out.data(), key.data(), iv.data()));
        EXPECT_EQ(out, untouched);
    }
}

TEST_P(BufferTest, TouchesOnlyTheGivenLength)
{
    Bytes out(plain.size(), 0xEE);
    // 32 bytes is two whole blocks. The first two CBC ciphertext blocks depend only on the first
    // two plaintext blocks, so they must equal the prefix of the full vector.
    ASSERT_TRUE(aes.AESEncBuf(plain.data(), 32, out.data(), key.data(), iv.data()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 32), Bytes(cipher.begin(), cipher.begin() + 32));
    // The other 32 bytes must keep the 0xEE fill.
    EXPECT_EQ(Bytes(out.begin() + 32, out.end()), Bytes(32, 0xEE));
}

INSTANTIATE_TEST_SUITE_P(Sp80038a, BufferTest, ::testing::ValuesIn(cbcVectors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
