/*
 * Sets the key length and the error reporter, and runs the single-block and CBC-buffer operations.
 * Each operation builds a local aes_ctx from the key at keyLen_ bytes, so no key state outlives a
 * call. Key expansion and the cipher step are joined with &&, so a refused key skips the cipher
 * and the call returns 0 or false.
 */
#include "cipher/TXAes.h"

#include <iostream>
#include <utility>

#include "cipher/AesCore.h"

namespace {

void reportToStderr(const std::string& caption, const std::string& text)
{
    std::cerr << caption << ": " << text << '\n';
}

bool validKeyLen(int length) { return length == 16 || length == 24 || length == 32; }

}  // namespace

TXAes::TXAes() : reportError_(reportToStderr) {}

void TXAes::SetKeyLen(int length)
{
    if (validKeyLen(length)) {
        keyLen_ = length;
        return;
    }
    // An invalid length leaves keyLen_ as it was and only reports.
    reportError_("Error", "密钥长度只能为16，24，32");
}

void TXAes::SetErrorReporter(ErrorReporter reporter)
{
    // Calling an empty std::function throws, so an empty reporter puts the stderr default back.
    reportError_ = reporter ? std::move(reporter) : ErrorReporter(reportToStderr);
}

int TXAes::AESEncBlk(const unsigned char* in, unsigned char* out, const unsigned char* key) const
{
    aes_ctx ctx;
    return aes_enc_key(key, static_cast<unsigned>(keyLen_), &ctx) && aes_enc_blk(in, out, &ctx);
}

int TXAes::AESDecBlk(const unsigned char* in, unsigned char* out, const unsigned char* key) const
{
    aes_ctx ctx;
    return aes_dec_key(key, static_cast<unsigned>(keyLen_), &ctx) && aes_dec_blk(in, out, &ctx);
}

bool TXAes::AESEncBuf(const unsigned char* in, unsigned int length, unsigned char* out,
                      const unsigned char* key, const unsigned char* iv) const
{
    // Checked before keying, so a refused length never touches out.
    if (length == 0 || length % aes_block_size != 0)
        return false;
    aes_ctx ctx;
    return aes_enc_key(key, static_cast<unsigned>(keyLen_), &ctx)
        && aes_cbc_enc(in, out, length, iv, &ctx);
}

bool TXAes::AESDecBuf(const unsigned char* in, unsigned int length, unsigned char* out,
                      const unsigned char* key, const unsigned char* iv) const
{
    // Same test as encryption: CBC here works on whole 16-byte blocks only.
    if (length == 0 || length % aes_block_size != 0)
        return false;
    aes_ctx ctx;
    return aes_dec_key(key, static_cast<unsigned>(keyLen_), &ctx)
        && aes_cbc_dec(in, out, length, iv, &ctx);
}
