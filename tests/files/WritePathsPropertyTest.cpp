// Every way a parameter file or the editor reaches a servo, with random settings on two servos
// that differ in identity and uninterpreted bytes. The simulator's memory is the oracle; what
// each byte must become is listed here by hand for each kind.

#include "FilesRig.h"

#include "files/FileImages.h"
#include "files/ReadableParameters.h"
#include "files/ServoFacts.h"
#include "link/AdapterChannel.h"
#include "memory/MemoryMap.h"
#include "params/commands/KindParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Where a kind's image lives and which of its offsets are settings, by hand.
struct Layout {
    std::int32_t kind;
    std::uint16_t address;
    std::size_t length;
    std::set<std::size_t> settings;
    std::set<std::size_t> identity;  // in the image; kind 438 keeps it in a record of its own
    std::set<std::size_t> levels;    // settings written only while overload protection is on
    std::set<std::size_t> unsent;
};

const Layout kLayout850{850,
                        0x0000,
                        95,
                        {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 15, 17, 18, 19, 37, 39, 40, 41, 42, 43, 44, 53, 54, 55, 56,
                         57, 58},
                        {48, 49, 50, 64, 65, 66, 67, 68, 69, 70, 71},
                        {53, 54, 55, 56, 57, 58},
                        {}};
const Layout kLayout855{855, 0x0000, 95, {18, 37, 54}, {48, 49, 50, 64, 65, 66, 67, 68, 69, 70, 71}, {}, {}};
const Layout kLayout438{438, 0x55A7, 22, {1, 2, 6, 8, 9, 10, 12, 13, 14, 15, 16, 17, 20}, {}, {}, {21}};

const Layout& layoutOf(std::int32_t kind)
{
    return kind == 850 ? kLayout850 : kind == 855 ? kLayout855 : kLayout438;
}

constexpr std::uint16_t kIdentity438 = 0x55AA;
constexpr std::size_t kIdentity438Bytes = 13;

int uniform(std::mt19937& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

std::uint8_t byteIn(std::mt19937& rng, int lo, int hi)
{
    return static_cast<std::uint8_t>(uniform(rng, lo, hi));
}

void putWord(Bytes& image, std::size_t at, int value)
{
    image[at] = static_cast<std::uint8_t>(value >> 8);
    image[at + 1] = static_cast<std::uint8_t>(value);
}

// Settings in the forms the editor writes them, so that showing and assembling them gives back
// the same bytes: one pulse range per input mode, all four tuning sets alike, the direction
// companion bit equal to the inversion bit. Flag bits the editor does not own stay as they are.
// Input pulse ranges, upper and lower end: the three presets, narrow band, SANWA SSR.
constexpr int kPulseRanges[5][2] = {{15312, 3062}, {12862, 5512}, {11637, 6737}, {6431, 2756}, {2878, 796}};

// Levels stay as they are half of the time, so that servos and files often share them.
void randomLevels(std::mt19937& rng, Bytes& image, std::size_t first, int maxTime)
{
    if (uniform(rng, 0, 1)) return;
    for (std::size_t at = first; at < first + 6; at += 2) {
        image[at] = byteIn(rng, 80, 255);
        image[at + 1] = byteIn(rng, 0, maxTime);
    }
}

void randomSettings850(std::mt19937& rng, Bytes& image)
{
    const int mode = uniform(rng, 0, 2);  // plain, narrow band, SANWA SSR
    const int range = mode == 0 ? uniform(rng, 0, 2) : mode == 1 ? 3 : 4;
    putWord(image, 0, kPulseRanges[range][0]);
    putWord(image, 2, kPulseRanges[range][1]);
    image[4] = image[5] = byteIn(rng, 1, 255);
    image[6] = byteIn(rng, 1, 255);
    image[12] = static_cast<std::uint8_t>(16 * uniform(rng, 1, 4));
    const int damping = uniform(rng, 50, 600);
    for (std::size_t at : {10, 39, 41, 43}) putWord(image, at, damping);
    const std::uint8_t power = byteIn(rng, 100, 255);
    image[18] = image[19] = image[17] = power;
    image[15] = static_cast<std::uint8_t>(power - 20);
    randomLevels(rng, image, 53, 100);
    const bool hold = uniform(rng, 0, 1);
    const bool inverted = uniform(rng, 0, 1);
    image[37] = static_cast<std::uint8_t>((uniform(rng, 0, 1) ? 0x80 : 0) | (hold ? 0x40 : 0) |
                                          (hold && uniform(rng, 0, 1) ? 0x20 : 0) | (uniform(rng, 0, 1) ? 0x10 : 0) |
                                          (mode == 1 ? 0x08 : 0) | (mode == 2 ? 0x04 : 0) | (inverted ? 0x03 : 0));
}

void randomSettings855(std::mt19937& rng, Bytes& image)
{
    image[18] = byteIn(rng, 2, 255);
    image[54] = byteIn(rng, 0, 255);
    image[37] = static_cast<std::uint8_t>((image[37] & ~0x03) | (uniform(rng, 0, 1) ? 0x03 : 0));
}

void randomSettings438(std::mt19937& rng, Bytes& record)
{
    record[1] = byteIn(rng, 5, 100);
    const std::uint8_t sensitivities[4] = {14, 28, 52, 78};
    record[2] = sensitivities[uniform(rng, 0, 3)];
    record[6] = byteIn(rng, 100, 255);
    record[8] = record[9] = byteIn(rng, 130, 255);
    record[10] = uniform(rng, 0, 1) ? 10 : 255;
    randomLevels(rng, record, 12, 250);
    record[20] = static_cast<std::uint8_t>((record[20] & ~0x31) | (uniform(rng, 0, 1) ? 0x01 : 0) |
                                           (uniform(rng, 0, 1) ? 0x10 : 0) | (uniform(rng, 0, 1) ? 0x20 : 0));
}

bool overloadProtectionOn(std::int32_t kind, const Bytes& image)
{
    return kind != 850 || (image[37] & 0x80);
}

// New settings and new uninterpreted bytes on the servo of `rig`, which then is read as Read does.
void scramble(FilesRig& rig, const Layout& layout, std::mt19937& rng)
{
    Bytes image = rig.servoBytes(layout.address, layout.length);
    for (std::size_t i = 0; i < layout.length; ++i)
        if (!layout.settings.contains(i) && !layout.identity.contains(i)) image[i] = byteIn(rng, 0, 255);
    switch (layout.kind) {
    case 850: randomSettings850(rng, image); break;
    case 855: randomSettings855(rng, image); break;
    default: randomSettings438(rng, image); break;
    }
    ASSERT_TRUE(rig.adapter->servo()->poke(layout.address, image));
    ASSERT_TRUE(rig.commands.readParameters().ok());
}

enum class Path { WindowSvo, WindowJson, FileSvo, FileJsonRaw, FileJsonBare, Restore };
enum class Origin { SameServo, OtherServo };

const char* nameOf(Path path)
{
    switch (path) {
    case Path::WindowSvo: return "window Open .svo + Write";
    case Path::WindowJson: return "window Open .json + Write";
    case Path::FileSvo: return "write .svo";
    case Path::FileJsonRaw: return "write .json with raw";
    case Path::FileJsonBare: return "write .json without raw";
    case Path::Restore: return "restore";
    }
    return "";
}

struct Source {
    Bytes image;
    ServoDescription servo;
};

Source sourceFrom(FilesRig& rig, const Layout& layout)
{
    return {rig.servoBytes(layout.address, layout.length), CurrentServoFacts(rig.session).servo};
}

KindImage presentOf(FilesRig& rig, std::int32_t kind)
{
    KindImage present;
    present.kind = kind;
    EXPECT_TRUE(ReadParameterImage(rig.session.channel, kind, present.bytes.data()));
    return present;
}

QString fileFor(FilesRig& rig, Path path, const Source& source, std::int32_t kind)
{
    const QByteArray svo(reinterpret_cast<const char*>(source.image.data()), qsizetype(source.image.size()));
    switch (path) {
    case Path::WindowSvo:
    case Path::FileSvo: return rig.writeFile("source.svo", svo);
    case Path::FileJsonBare:
        return rig.writeFile("source.json", writeReadableParameters(kind, source.image.data(), source.servo, nullptr));
    default: return rig.writeFile("source.json", writeReadableParameters(kind, source.image.data(), source.servo));
    }
}

struct PathRun {
    CommandOutcome outcome;
    bool planned = true;  // false: the file was refused before anything was sent
    QString refusal;
};

PathRun runPath(FilesRig& rig, Path path, const QString& file, std::int32_t kind)
{
    if (path == Path::WindowSvo || path == Path::WindowJson) {
        rig.dialogs.answers = {file};
        rig.files.openFile();
        return {rig.commands.writeEditor(), true, {}};
    }
    const FileUse use = path == Path::Restore ? FileUse::Restore : FileUse::Apply;
    const FileWritePlan plan =
        PlanFileWrite(file, presentOf(rig, kind), CurrentServoFacts(rig.session).servo, use, rig.errors);
    if (!plan.ok()) return {{}, false, plan.error};
    return {rig.commands.writeFromFile(plan.present, plan.target, plan.scope), true, {}};
}

bool isJson(Path path)
{
    return path == Path::WindowJson || path == Path::FileJsonRaw || path == Path::FileJsonBare;
}

// What the servo must hold after the write, offset by offset, from the bytes before it and the
// source's bytes.
Bytes expectedAfter(const Layout& layout, Path path, const Bytes& before, const Bytes& source)
{
    const bool restore = path == Path::Restore;
    const bool levelsWritten = overloadProtectionOn(layout.kind, source);
    Bytes expected = before;
    for (std::size_t i = 0; i < layout.length; ++i) {
        const bool setting = layout.settings.contains(i) && (restore || levelsWritten || !layout.levels.contains(i));
        const bool carried = !layout.settings.contains(i) && !layout.identity.contains(i) && !layout.unsent.contains(i);
        if (setting || (restore && carried)) expected[i] = source[i];
    }
    return expected;
}

// The readable format names no pulse-range preset (500~2500, 900~2100 or 1100~1900 us): a .json
// whose source has neither narrow band nor SANWA SSR on leaves bytes 0-3 to the target, which
// must then hold one of the presets.
bool presetLeftToTarget(const Layout& layout, Path path, const Bytes& source)
{
    return layout.kind == 850 && isJson(path) && !(source[37] & 0x0C);
}

bool followsModel(const Layout& layout, Path path, const Bytes& source, const Bytes& actual, const Bytes& expected)
{
    if (!presetLeftToTarget(layout, path, source)) return actual == expected;
    const bool aPreset = std::any_of(kPulseRanges, kPulseRanges + 3, [&](const int (&range)[2]) {
        return ReadWord(actual.data()) == range[0] && ReadWord(actual.data() + 2) == range[1];
    });
    return aPreset && std::equal(actual.begin() + 4, actual.end(), expected.begin() + 4);
}

std::string differences(const Bytes& held, const Bytes& expected)
{
    std::string text;
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i] != expected[i])
            text += " byte " + std::to_string(i) + ": holds " + std::to_string(held[i]) + ", expected " +
                    std::to_string(expected[i]) + ";";
    return text;
}

class EveryWritePath : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(EveryWritePath, MovesOnlyWhatTheKindLetsItMove)
{
    const Layout& layout = layoutOf(GetParam());
    std::mt19937 rng(static_cast<unsigned>(GetParam()));
    const Path paths[] = {Path::WindowSvo, Path::WindowJson, Path::FileSvo,
                          Path::FileJsonRaw, Path::FileJsonBare, Path::Restore};
    for (unsigned round = 0; round < 12; ++round) {
        for (Path path : paths) {
            for (Origin origin : {Origin::SameServo, Origin::OtherServo}) {
                const bool ignores = round % 3 == 2;
                const std::uint64_t targetSeed = 100u + round;
                FilesRig target(SimulatedAdapterConfig{
                    .servoKind = layout.kind, .servoIgnoresWrites = ignores, .servoSeed = targetSeed});
                target.commands.setVerifyWrites(true);
                Source source;
                if (origin == Origin::OtherServo) {
                    FilesRig other(SimulatedAdapterConfig{.servoKind = layout.kind, .servoSeed = 200u + round});
                    scramble(other, layout, rng);
                    source = sourceFrom(other, layout);
                } else {
                    // A file this servo gave earlier; its settings and other bytes have changed since.
                    scramble(target, layout, rng);
                    source = sourceFrom(target, layout);
                }
                scramble(target, layout, rng);
                const QString file = fileFor(target, path, source, layout.kind);
                const Bytes before = target.servoBytes(layout.address, layout.length);
                const auto identity438 = [&] {
                    return layout.kind == 438 ? target.servoBytes(kIdentity438, kIdentity438Bytes) : Bytes{};
                };
                const Bytes identityBefore = identity438();
                target.clearRecords();

                const PathRun run = runPath(target, path, file, layout.kind);

                const std::string where = std::string(nameOf(path)) + (origin == Origin::SameServo ? ", same" : ", other") +
                                          " servo, round " + std::to_string(round) + (ignores ? ", ignoring writes" : "");
                SCOPED_TRACE(where);
                const Bytes after = target.servoBytes(layout.address, layout.length);
                EXPECT_EQ(identity438(), identityBefore);
                // A file that turns protection off only records its levels, so every other file
                // applies; a restore takes only the servo's own.
                const bool refused = path == Path::Restore && origin == Origin::OtherServo;
                if (refused) {
                    // The window's Write then sends the values the editor showed: the servo's own.
                    EXPECT_EQ(run.planned, path == Path::WindowJson);
                    const std::vector<Request> requests = target.requests();
                    if (path != Path::WindowJson) {
                        EXPECT_FALSE(std::any_of(requests.begin(), requests.end(),
                                                 [](const Request& r) { return r.command == cmdWriteMemory; }));
                    }
                    EXPECT_EQ(after, before);
                    continue;
                }
                ASSERT_TRUE(run.planned) << run.refusal.toStdString();
                const Bytes expected = expectedAfter(layout, path, before, source.image);
                ASSERT_TRUE(run.outcome.written.has_value());
                const Bytes written(run.outcome.written->bytes.begin(), run.outcome.written->bytes.begin() + layout.length);
                // What was sent follows the model; a servo that takes writes holds it.
                EXPECT_TRUE(followsModel(layout, path, source.image, written, expected))
                    << differences(written, expected) << " before:" << differences(before, expected);
                EXPECT_EQ(after, ignores ? before : written);
                // Verify fails exactly when the servo does not hold a byte the write carried.
                const std::size_t sent = layout.length - layout.unsent.size();
                const bool holds = std::equal(written.begin(), written.begin() + sent, after.begin());
                EXPECT_EQ(run.outcome.outcome, holds ? Outcome::Done : Outcome::Mismatch);
                if (!ignores) {
                    EXPECT_TRUE(holds);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryWritePath, ::testing::Values(850, 855, 438),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
