// The Open command on a .svo file, for each servo kind with a parameter block: a file of the kind's
// length replaces the working block, reaches the editor and says so, then how it differs from the servo;
// any other leaves everything as it was. The input's last byte picks the kind, so that the fuzzer
// steers it like any other byte; the rest is the file.

#include "FuzzSupport.h"
#include "files/FilesRig.h"
#include "params/commands/KindParameters.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

const QString kWrongLength = QStringLiteral("Incorrect config file,please check it.");
const QString kLoaded = QStringLiteral("Loaded %1: press Write to send it to the servo");
const QString kSameAsServo = QStringLiteral("Same as the servo");
const QString kChangeArrow = QStringLiteral(" → ");  // "Travel Range: 128 → 140"

struct Rigs {
    Rigs()
    {
        fuzz::EnsureApplication();
        for (std::size_t i = 0; i < kinds.size(); ++i) rigs[i] = std::make_unique<FilesRig>(kinds[i]);
    }
    static constexpr std::array<std::int32_t, 3> kinds{kKind850, kKind855, kKind438};
    std::array<std::unique_ptr<FilesRig>, 3> rigs;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rigs all;
    static const QString path = fuzz::ScratchFile(QStringLiteral("in.svo"));
    if (size == 0) return 0;
    FilesRig& rig = *all.rigs[data[--size] % all.rigs.size()];
    fuzz::WriteInput(path, fuzz::Bytes(data, size));
    rig.clearRecords();
    rig.dialogs.shown.clear();  // kept over millions of runs, the record alone would fill the memory
    rig.workingBlock.fill(0xEE);
    const WorkingBlock before = rig.workingBlock;
    rig.session.state.EditorMatchesServo = false;
    rig.dialogs.answers = {path};

    rig.files.openFile();

    const auto expected = static_cast<std::size_t>(ParameterImageLength(rig.session.state.ServoKind));
    fuzz::Require(rig.errors.texts.isEmpty(), "a readable file showed an error");
    if (size == expected) {
        fuzz::Require(std::equal(data, data + size, rig.workingBlock.begin()), "opened bytes not in the block");
        fuzz::Require(std::all_of(rig.workingBlock.begin() + static_cast<std::ptrdiff_t>(size),
                                  rig.workingBlock.end(), [](std::uint8_t b) { return b == 0xEE; }),
                      "bytes past the file's length changed");
        fuzz::Require(rig.session.state.EditorMatchesServo, "opened values not taken as the servo's");
        const QStringList log = rig.log();
        fuzz::Require(log.value(0) == kLoaded.arg(path), "an accepted file without its loaded line");
        const QStringList changes = log.mid(1);
        fuzz::Require(changes == QStringList{kSameAsServo}
                          || (!changes.isEmpty()
                              && std::all_of(changes.begin(), changes.end(),
                                             [](const QString& line) { return line.contains(kChangeArrow); })),
                      "an accepted file without how it differs from the servo");
    } else {
        fuzz::Require(rig.workingBlock == before, "a refused file changed the working block");
        fuzz::Require(!rig.session.state.EditorMatchesServo, "a refused file was taken as the servo's");
        fuzz::Require(rig.log() == QStringList{kWrongLength}, "a refused file without its message");
    }
    return 0;
}
