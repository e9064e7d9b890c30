// File names from the command line keep their bytes, also where they are not UTF-8.

#include "platform/LocalNames.h"

#include <gtest/gtest.h>

namespace {

#ifndef Q_OS_WIN
TEST(LocalNames, EveryByteComesBackAndUtf8IsReadAsText)
{
    const struct {
        QByteArray bytes;
        QString decoded;
    } cases[] = {
        {"setup.json", QStringLiteral("setup.json")},
        {"caf\xc3\xa9.json", QStringLiteral("café.json")},
        {"new\xfe.json", QStringLiteral("new") + QChar(0xDCFE) + QStringLiteral(".json")},
        // A lead byte without its continuation, an overlong form, an encoded surrogate, beyond U+10FFFF.
        {"a\xc3", QStringLiteral("a") + QChar(0xDCC3)},
        {"\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF)},
        {"\xed\xa0\x80", QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)},
        {"\xf4\x90\x80\x80", QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80)},
        {"\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(DecodeLocalName(c.bytes), c.decoded);
        EXPECT_EQ(EncodeLocalName(c.decoded), c.bytes);
    }
}
#endif

}  // namespace
