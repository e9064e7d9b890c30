/*
 * Implements the small AES interface on OpenSSL's EVP CBC ciphers. buildKey picks the cipher for
 * the key length and keys an EVP context in one direction, recording rounds and direction in
 * aes_ctx; runCbc checks that direction, restarts the chain from the given iv and runs the data
 * through. Padding is off, so each call writes exactly as many bytes as it reads.
 */
#include "cipher/AesCore.h"

#include <algorithm>

namespace {

struct EvpCipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER, EvpCipherFree>;

// Fetched once: an implicit fetch on every key setup costs more than
// encrypting a small buffer.
const EVP_CIPHER* cbcCipher(unsigned int keyLen)
{
    // Function-local statics: each fetch happens on the first call and is freed at exit; a failed
    // fetch leaves null, which buildKey treats as a refused key.
    static const CipherPtr aes128{EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)};
    static const CipherPtr aes192{EVP_CIPHER_fetch(nullptr, "AES-192-CBC", nullptr)};
    static const CipherPtr aes256{EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr)};
    switch (keyLen) {
    case 16: return aes128.get();
    case 24: return aes192.get();
    case 32: return aes256.get();
    default: return nullptr;
    }
}

// 16 bytes give 16 / 4 + 6 = 10 rounds, 24 give 12, 32 give 14.
int roundsFor(unsigned int keyLen) { return static_cast<int>(keyLen / 4 + 6); }

int buildKey(const unsigned char* key, unsigned int keyLen, aes_ctx* ctx, unsigned direction)
{
    // Cleared first so any failure below leaves the context with no key and no direction, which
    // runCbc then refuses.
    ctx->rounds = 0;
    ctx->flags = aes_ctx_none;
    const EVP_CIPHER* cipher = cbcCipher(keyLen);
    if (cipher == nullptr)
        return 0;
    // An existing EVP context is reused, so keying the same aes_ctx again does not allocate a new
    // one.
    if (!ctx->evp)
        ctx->evp.reset(EVP_CIPHER_CTX_new());
    const int enc = direction == aes_ctx_encrypt ? 1 : 0;
    if (!ctx->evp || EVP_CipherInit_ex2(ctx->evp.get(), cipher, key, nullptr, enc, nullptr) != 1)
        return 0;
    EVP_CIPHER_CTX_set_padding(ctx->evp.get(), 0);
    ctx->rounds = roundsFor(keyLen);
    ctx->flags = direction;
    return 1;
}

int runCbc(const unsigned char* in, unsigned char* out, std::size_t length,
           const unsigned char* iv, const aes_ctx* ctx, unsigned direction)
{
    // A context keyed for the other direction or never keyed, or a length not a multiple of 16, is
    // refused before OpenSSL is called.
    if (ctx->flags != direction || length % aes_block_size != 0)
        return 0;
    EVP_CIPHER_CTX* evp = ctx->evp.get();
    // Only the chain restarts here; the key schedule stays.
    if (EVP_CipherInit_ex2(evp, nullptr, nullptr, iv, -1, nullptr) != 1)
        return 0;
    // EVP counts in int: feed very large buffers in pieces, the chain carries over.
    constexpr std::size_t maxPiece = std::size_t{1} << 30;
    while (length > 0) {
        // A 3 GiB buffer, for example, goes through as three pieces of 2^30 bytes.
        const std::size_t piece = std::min(length, maxPiece);
        int written = 0;
        if (EVP_CipherUpdate(evp, out, &written, in, static_cast<int>(piece)) != 1
            || static_cast<std::size_t>(written) != piece)
            return 0;
        in += piece;
        out += piece;
        length -= piece;
    }
    return 1;
}

constexpr unsigned char zeroIv[aes_block_size] = {};

}  // namespace

int aes_enc_key(const unsigned char* key, unsigned int keyLen, aes_ctx* ctx)
{
    return buildKey(key, keyLen, ctx, aes_ctx_encrypt);
}

int aes_dec_key(const unsigned char* key, unsigned int keyLen, aes_ctx* ctx)
{
    return buildKey(key, keyLen, ctx, aes_ctx_decrypt);
}

// One block of CBC from a zero chain is exactly one block of the raw cipher.
int aes_enc_blk(const unsigned char* in, unsigned char* out, const aes_ctx* ctx)
{
    return runCbc(in, out, aes_block_size, zeroIv, ctx, aes_ctx_encrypt);
}

int aes_dec_blk(const unsigned char* in, unsigned char* out, const aes_ctx* ctx)
{
    return runCbc(in, out, aes_block_size, zeroIv, ctx, aes_ctx_decrypt);
}

int aes_cbc_enc(const unsigned char* in, unsigned char* out, std::size_t length,
                const unsigned char* iv, const aes_ctx* ctx)
{
    return runCbc(in, out, length, iv, ctx, aes_ctx_encrypt);
}

int aes_cbc_dec(const unsigned char* in, unsigned char* out, std::size_t length,
                const unsigned char* iv, const aes_ctx* ctx)
{
    return runCbc(in, out, length, iv, ctx, aes_ctx_decrypt);
}
