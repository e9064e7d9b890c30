/*
 * Loads parameter images into ParameterImage values, each carrying either a kind and bytes or an
 * exit code and error text. A path ending in .json goes through the readable parser. Any other
 * path goes through the raw block loader, which takes the kind from the file's length when none is
 * given. ReadPresentImage reads the servo's own block. SameImage and DescribeDifferences compare
 * two images, and DescribeDifferences falls back to byte offsets when no named parameter differs.
 */
#include "cli/ParameterImages.h"

#include "cli/ExitCode.h"
#include "cli/Workbench.h"
#include "files/FileAccess.h"
#include "files/ReadableParameters.h"
#include "link/LinkState.h"
#include "params/commands/KindParameters.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// 1 << 20 is 1048576 bytes, the largest readable file accepted.
constexpr qint64 kMaxReadableFile = 1 << 20;

bool isJson(const QString& path)
{
    // The suffix is compared case-insensitively, so "a.JSON" counts.
    return QFileInfo(path).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0;
}

ParameterImage failed(int code, const QString& error)
{
    // A failed image sets only code and error; kind and bytes keep their defaults.
    ParameterImage image;
    image.code = code;
    image.error = error;
    return image;
}

ParameterImage loadSvo(const QString& path, std::int32_t kind, ErrorBox& errors, std::int32_t kindHint)
{
    // One byte more than a block tells a longer file from one of the right length.
    const auto content = ReadFileStart(path, ParameterImageLength(kKind850) + 1, errors);
    if (!content) return failed(kExitFile, QStringLiteral("%1: cannot be read.").arg(path));
    // With no kind given, the length picks it. A file of exactly kKind438's length is kKind438;
    // any other length means kKind855 when the hint says so, else kKind850. The size check below
    // then refuses a length that does not fit the chosen kind.
    if (kind == kKindNone) {
        if (content->size() == ParameterImageLength(kKind438))
            kind = kKind438;
        else
            kind = kindHint == kKind855 ? kKind855 : kKind850;
    }
    const qsizetype expected = ParameterImageLength(kind);
    if (content->size() != expected)
        return failed(kExitFile, QStringLiteral("%1: not a parameter file of a kind-%2 servo (%3 bytes, not %4).")
                                     .arg(path).arg(kind).arg(content->size()).arg(expected));
    ParameterImage image;
    image.kind = kind;
    std::copy_n(content->constData(), expected, image.bytes.begin());
    return image;
}

ParameterImage loadJson(const QString& path, std::int32_t kind, const std::uint8_t* base, ErrorBox& errors)
{
    // Reading one byte past the limit shows whether the file is larger than it.
    const auto content = ReadFileStart(path, kMaxReadableFile + 1, errors);
    if (!content) return failed(kExitFile, QStringLiteral("%1: cannot be read.").arg(path));
    if (content->size() > kMaxReadableFile) return failed(kExitFile, QStringLiteral("%1: too large.").arg(path));
    const ReadableResult result = readReadableParameters(*content, kind, base);
    if (!result.ok) return failed(kExitFile, QStringLiteral("%1: %2").arg(path, result.message));
    ParameterImage image;
    image.kind = result.kind;
    image.bytes = result.block;
    return image;
}

}  // namespace

ParameterImage LoadParameterImage(const QString& path, std::int32_t kind, const std::uint8_t* base, ErrorBox& errors,
                                  std::int32_t kindHint)
{
    // Any path not ending in .json is read as a raw block.
    return isJson(path) ? loadJson(path, kind, base, errors) : loadSvo(path, kind, errors, kindHint);
}

ParameterImage ReadPresentImage(Workbench& bench)
{
    ParameterImage image;
    // The kind is the session's, and the block is read over the session's channel straight into
    // the image.
    image.kind = bench.session().state.ServoKind;
    if (!ReadParameterImage(bench.session().channel, image.kind, image.bytes.data()))
        return failed(kExitDevice, QStringLiteral("Cannot read the servo's parameters."));
    return image;
}

bool SameImage(const ParameterImage& a, const ParameterImage& b)
{
    const auto length = ParameterImageLength(a.kind);
    // Only the first ParameterImageLength(a.kind) bytes are compared; bytes past that length do
    // not count.
    return a.kind == b.kind && std::equal(a.bytes.begin(), a.bytes.begin() + length, b.bytes.begin());
}

QStringList DescribeDifferences(const ParameterImage& before, const ParameterImage& after, const QString& pattern)
{
    QStringList lines;
    for (const ParameterChange& change : changedParameters(before.kind, before.bytes.data(), after.bytes.data()))
        lines << pattern.arg(change.caption, change.before, change.after);
    // Byte lines appear only when no named parameter differs; with the pattern "%1: %2 -> %3" a
    // line reads "byte 7: 0x01 -> 0x02".
    if (!lines.isEmpty()) return lines;
    const auto hex = [](std::uint8_t byte) { return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0')); };
    for (std::size_t i = 0; i < ParameterImageLength(before.kind); ++i)
        if (before.bytes[i] != after.bytes[i])
            lines << pattern.arg(QStringLiteral("byte %1").arg(i), hex(before.bytes[i]), hex(after.bytes[i]));
    return lines;
}
