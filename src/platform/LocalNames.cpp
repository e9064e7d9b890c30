/*
 * Turns byte file names into QString and back without loss: DecodeLocalName copies each
 * well-formed UTF-8 sequence and turns every other byte, always 0x80 or above, into a lone
 * surrogate 0xDC00 plus the byte (0xFF becomes U+DCFF), and EncodeLocalName writes those
 * surrogates back as their bytes and the rest as UTF-8.
 */
#include "platform/LocalNames.h"

#include <QFile>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at the start of `bytes`; 0 when there is none.
qsizetype sequenceLength(QByteArrayView bytes)
{
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;  // no surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    // Checking the second byte against its own range rules out overlong forms (E0 80..9F),
    // surrogates (ED A0..BF) and values above U+10FFFF (F4 90..); a sequence cut off at the end
    // gives 0.
    if (length == 0 || bytes.size() < length || at(1) < low || at(1) > high) return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return length;
}

}  // namespace

QString DecodeLocalName(QByteArrayView bytes)
{
    QString name;
    while (!bytes.isEmpty()) {
        const qsizetype length = sequenceLength(bytes);
        if (length > 0) {
            name += QString::fromUtf8(bytes.first(length));
            bytes = bytes.sliced(length);
        } else {
            name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[0])));
            bytes = bytes.sliced(1);
        }
    }
    return name;
}

QByteArray EncodeLocalName(const QString& name)
{
    QByteArray bytes;
    qsizetype plain = 0;  // start of the run of characters not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // A low surrogate right after a high surrogate belongs to a real pair and is encoded as
        // UTF-8, not as a byte.
        const bool escaped = unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF &&
                             (i == 0 || !name[i - 1].isHighSurrogate());
        if (!escaped) continue;
        bytes += name.sliced(plain, i - plain).toUtf8();
        bytes += char(unit - kEscapeBase);
        plain = i + 1;
    }
    return bytes + name.sliced(plain).toUtf8();
}

QStringList CommandLineArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << DecodeLocalName(argv[i]);
    return arguments;
}
