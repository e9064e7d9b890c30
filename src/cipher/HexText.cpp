/*
 * Converts between bytes and hex text for TXAes. HexToStr writes two uppercase digits per byte.
 * StrToHex reads a right-aligned hex string back into a fixed number of bytes, and it checks every
 * character before writing anything.
 */
#include "cipher/TXAes.h"

namespace {

// 0-15 for a hex digit of either case, -1 for anything else.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

char* TXAes::HexToStr(const unsigned char* bytes, char* text, int count)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    char* p = text;
    for (int i = 0; i < count; ++i) {
        *p++ = digits[bytes[i] >> 4];
        *p++ = digits[bytes[i] & 0x0F];
    }
    *p = '\0';
    return text;
}

bool TXAes::StrToHex(const char* text, int textLength, unsigned char* bytes, int byteCount)
{
    // A textLength of 0 passes and fills every byte with zero, since every position then falls in
    // the padding.
    if (textLength < 0 || byteCount < 0 || textLength > 2 * byteCount)
        return false;
    for (int i = 0; i < textLength; ++i) {
        if (hexValue(text[i]) < 0)
            return false;
    }
    // The text is right-aligned: missing leading digits count as zero.
    const int pad = 2 * byteCount - textLength;
    // at counts digits of the text as if padded to 2 * byteCount digits; e.g. "ABC" into 2 bytes
    // gives pad 1, digits 0,A,B,C and bytes 0x0A 0xBC.
    auto digit = [&](int at) { return at < pad ? 0 : hexValue(text[at - pad]); };
    for (int i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<unsigned char>(digit(2 * i) * 16 + digit(2 * i + 1));
    return true;
}
