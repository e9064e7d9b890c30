#include "link/NextSteps.h"

#include "link/ServoText.h"

namespace {

// The servo's name as a user reads it, or a stand-in while none is known.
QString servoName(const LinkState& state)
{
    const QString name = ServoText(state.ServoNameText).trimmed();
    return name.isEmpty() ? QStringLiteral("the servo on the adapter") : name;
}

// What the refused firmware file is for, or a stand-in when the update did not say.
QString firmwareFor(const LinkState& state)
{
    const QString model = ServoText(state.RefusedFirmwareFor).trimmed();
    return model.isEmpty() ? QStringLiteral("another servo model") : model;
}

// An error line (or its fixed start, for lines with numbers in them) and what to try after it,
// with %1 for the servo's name and %2 for what a refused firmware file is for; no explanation: the
// line says what to do itself, or follows a user's own choice. The servo commands' own lines come
// with their outcomes (params/commands/CommandLines).
struct Row {
    QString line;
    const char* explanation;
    const char* terminal = nullptr;  // servo-cli's words where the explanation names a button
};

const Row kRows[] = {
    // Files.
    {QStringLiteral("Incorrect config file,please check it."),
     "This parameter file was made for another kind of servo, or is damaged: kinds 850 and 855 use files "
     "of 95 bytes, kind 438 files of 22 bytes."},
    {QStringLiteral("Error 701:Can't Open config file!"),
     "This is not an engineering file: pick a .svc file that Shift+Read made.",
     "This is not an engineering file: give load-svc a .svc file that dump-svc made."},
    {QStringLiteral("Error 702:Incorrect config file!"),
     "This engineering file is damaged or was made from another servo model; the "
     "servo is %1."},
    // Firmware update.
    {QStringLiteral("Error :Please check connect of module!"),
     "Plug in the adapter, attach the servo and wait for the green lamp, then press UPF again.",
     "Plug in the adapter, attach the servo, then run the flash again."},
    {QStringLiteral("Boot Version:ERROR!"),
     "The servo's boot loader did not answer: unplug the servo, plug it in again and press UPF again.",
     "The servo's boot loader did not answer: unplug the servo, plug it in again and run the flash again."},
    {QStringLiteral("Boot Version is too old"), nullptr},  // names the software to use
    {QStringLiteral("Error Update-01 please check connect."),
     "The servo's boot loader did not answer: push the servo's plug firmly into the adapter and press UPF "
     "again.",
     "The servo's boot loader did not answer: push the servo's plug firmly into the adapter and run the flash "
     "again."},
    {QStringLiteral("Error 1030:Firmware is incorrect."),
     "This firmware is for %2, not for %1: pick the file made for %1."},
    {QStringLiteral("Error 1031:Firmware is incorrect."),
     "This firmware is for %2, not for %1: pick the file made for %1."},
    {QStringLiteral("Error 1032:Firmware upgrade is terminated."), nullptr},  // the user said no
    // The update's own line after these says what became of the servo's program and what to do.
    {QStringLiteral("Error Update-02 Erase error."), nullptr},
    {QStringLiteral("Error Update-02 Write error."), nullptr},
    {QStringLiteral("-->0x"), nullptr},
    {QStringLiteral("Error Update,please check connect."), nullptr},
    {QStringLiteral("Error Update-03"), nullptr},  // each says what is wrong with the file
};

const Row* rowFor(const QString& line)
{
    for (const Row& row : kRows)
        if (line.startsWith(row.line)) return &row;
    return nullptr;
}

}  // namespace

std::optional<QString> NextStepAfter(const QString& line, const LinkState& state, StepVoice voice)
{
    const Row* row = rowFor(line);
    if (!row || !row->explanation) return std::nullopt;
    const QString explanation =
        QString::fromLatin1(voice == StepVoice::Terminal && row->terminal ? row->terminal : row->explanation);
    if (explanation.contains(QLatin1String("%2"))) return explanation.arg(servoName(state), firmwareFor(state));
    if (explanation.contains(QLatin1String("%1"))) return explanation.arg(servoName(state));
    return explanation;
}

bool NextStepKnows(const QString& line) { return rowFor(line) != nullptr; }

NextSteps::NextSteps(MessageLog& log, const LinkState& state, QObject* parent, StepVoice voice)
    : QObject(parent), log_(log), state_(state), voice_(voice)
{
    connect(&log_, &MessageLog::appended, this, [this](const QString& line) {
        if (const auto next = NextStepAfter(line, state_, voice_)) log_.append(*next);
    });
}
