#pragma once

// Thin AES core over OpenSSL libcrypto. A context holds the key schedule of
// one direction; it is built fresh for every operation and released with it.

#include <cstddef>
#include <memory>

#include <openssl/evp.h>

struct EvpCipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

enum : unsigned {
    aes_ctx_none = 0,
    aes_ctx_encrypt = 1,
    aes_ctx_decrypt = 2,
};

struct aes_ctx {
    std::unique_ptr<EVP_CIPHER_CTX, EvpCipherCtxFree> evp;  // CBC schedule
    int rounds = 0;                                         // 10, 12, 14; 0 when no key
    unsigned flags = aes_ctx_none;                          // direction of the schedule
};

inline constexpr std::size_t aes_block_size = 16;

// Build the encryption or decryption schedule from a 16-, 24- or 32-byte key.
// Return 1, or 0 for any other length (the context is then left without key).
int aes_enc_key(const unsigned char* key, unsigned int keyLen, aes_ctx* ctx);
int aes_dec_key(const unsigned char* key, unsigned int keyLen, aes_ctx* ctx);

// Transform one 16-byte block. Return 1, or 0 when the context was not built
// for that direction. Input and output may be the same block.
int aes_enc_blk(const unsigned char* in, unsigned char* out, const aes_ctx* ctx);
int aes_dec_blk(const unsigned char* in, unsigned char* out, const aes_ctx* ctx);

// CBC over length bytes (a multiple of 16) starting from the 16-byte iv, which
// is only read. Return 1, or 0 for the wrong direction or a bad length.
// Input and output may be the same buffer, but must not overlap otherwise.
int aes_cbc_enc(const unsigned char* in, unsigned char* out, std::size_t length,
                const unsigned char* iv, const aes_ctx* ctx);
int aes_cbc_dec(const unsigned char* in, unsigned char* out, std::size_t length,
                const unsigned char* iv, const aes_ctx* ctx);
