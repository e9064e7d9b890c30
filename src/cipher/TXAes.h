#pragma once

// The AES cipher component: single blocks, CBC over a memory buffer and the
// encrypted-file format (one encrypted header block, then the data in CBC).
// It keeps no key: every operation takes the key and expands it afresh.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

class TXAes {
public:
    // Shows a modal message; the GUI installs a message box, the default
    // writes to stderr.
    using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;

    // Results of AESDecFile.
    enum DecFileResult : int {
        DecOk = 1,           // output holds exactly the stored length
        DecCannotOpen = 0,   // input not a plain file or not opened, output not created or not written
        DecWrongKey = -1,    // header marker wrong: another key or not this format
        DecBadLength = -2,   // file shorter than the stored length or not whole blocks
        DecTruncated = -3,   // file ended early; output holds the blocks before
    };

    TXAes();

    int KeyLen() const { return keyLen_; }
    // 16, 24 or 32; anything else keeps the old length and reports an error.
    void SetKeyLen(int length);
    void SetErrorReporter(ErrorReporter reporter);

    // One 16-byte block with KeyLen bytes of key. Return 1 done, 0 refused.
    int AESEncBlk(const unsigned char* in, unsigned char* out, const unsigned char* key) const;
    int AESDecBlk(const unsigned char* in, unsigned char* out, const unsigned char* key) const;

    // Plain CBC without padding from the caller's 16-byte iv, which is left
    // unchanged. A length of 0 or not a multiple of 16 is refused and nothing
    // is written. in and out may be the same buffer.
    bool AESEncBuf(const unsigned char* in, unsigned int length, unsigned char* out,
                   const unsigned char* key, const unsigned char* iv) const;
    bool AESDecBuf(const unsigned char* in, unsigned int length, unsigned char* out,
                   const unsigned char* key, const unsigned char* iv) const;

    // The encrypted-file format. AESEncFile returns false when the input is not
    // a plain file, cannot be read or is 2 GiB or more, or the output cannot be
    // written; the input is only read. AESDecFile returns a DecFileResult.
    bool AESEncFile(const std::filesystem::path& in, const std::filesystem::path& out,
                    const unsigned char* key) const;
    int AESDecFile(const std::filesystem::path& in, const std::filesystem::path& out,
                   const unsigned char* key) const;

    // The encrypted-file format held in memory, for a caller that must not write the plaintext
    // to a file. AESEncBytes gives the bytes AESEncFile writes (false for 2 GiB or more);
    // AESDecBytes gives the result and the bytes AESDecFile would write, never DecCannotOpen.
    bool AESEncBytes(std::span<const unsigned char> plain, std::vector<unsigned char>& file,
                     const unsigned char* key) const;
    int AESDecBytes(std::span<const unsigned char> file, std::vector<unsigned char>& plain,
                    const unsigned char* key) const;

    // Size of the stream in bytes, its position unchanged; -1 if it cannot seek.
    static long GetFileSize(std::FILE* stream);

    // Two uppercase hex digits per byte and a terminator (text needs
    // 2 * count + 1 chars). Returns text.
    static char* HexToStr(const unsigned char* bytes, char* text, int count);
    // textLength hex digits as a big-endian number filling byteCount bytes.
    // False for a text too long or a non-hex character; bytes then untouched.
    static bool StrToHex(const char* text, int textLength, unsigned char* bytes, int byteCount);

private:
    int keyLen_ = 16;
    ErrorReporter reportError_;
};
