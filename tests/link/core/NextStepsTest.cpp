// Every error line gets one plain next step, or is recorded as needing none.

#include "link/NextSteps.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The error lines of the files and the firmware update (the servo commands' own come with their
// outcomes).
const QStringList kErrorLines{
    "Incorrect config file,please check it.",
    "Error 701:Can't Open config file!",        "Error 702:Incorrect config file!",
    "Error :Please check connect of module!",   "Boot Version:ERROR!",
    "Boot Version is too old, Can't update.Please use v1.1 software to update.",
    "Error Update-01 please check connect.",    "Error 1030:Firmware is incorrect.",
    "Error 1031:Firmware is incorrect.",        "Error 1032:Firmware upgrade is terminated.",
    "Error Update-02 Erase error.",             "Error Update-02 Write error.",
    "-->0x05 at 12 line",                       "Error Update,please check connect.",
    "Error Update-03 Not a firmware file, or encrypted under another key.",
};

TEST(NextSteps, EveryErrorLineHasARowInTheTable)
{
    for (const QString& line : kErrorLines) EXPECT_TRUE(NextStepKnows(line)) << line.toStdString();
}

// servo-cli: the same explanation after the same line, with its commands where the window's names
// a button.
TEST(NextSteps, TheTerminalsWordsNameNoWindowControl)
{
    LinkState state;
    int explained = 0;
    for (const QString& line : kErrorLines) {
        const auto window = NextStepAfter(line, state);
        const auto terminal = NextStepAfter(line, state, StepVoice::Terminal);
        ASSERT_EQ(window.has_value(), terminal.has_value()) << line.toStdString();
        if (!terminal) continue;
        ++explained;
        for (const char* word : {"UPF", "press ", "lamp", "Shift+"})
            EXPECT_FALSE(terminal->contains(QLatin1String(word))) << terminal->toStdString();
    }
    EXPECT_GT(explained, 6);
}

// An error text added to the program later is caught here too.
TEST(NextSteps, EveryErrorTextInTheSourcesHasARow)
{
    static const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("((?:Error|Boot Version)[^"]*)")re"));
    int found = 0;
    QDirIterator files(QStringLiteral(SERVO_SOURCE_DIR), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : literal.globalMatch(text)) {
            // A fixed start kept for matching ("Error 701:") belongs to the line it starts.
            const QString error = match.captured(1);
            const bool known = NextStepKnows(error) || std::any_of(kErrorLines.begin(), kErrorLines.end(),
                                                                   [&](const QString& l) {
                                                                       return l.startsWith(error);
                                                                   });
            EXPECT_TRUE(known) << error.toStdString() << " in " << file.fileName().toStdString();
            ++found;
        }
    }
    EXPECT_GT(found, 20);
}

TEST(NextSteps, SayWhatToTry)
{
    LinkState state;
    state.ServoNameText = "SV 850HV";
    const auto after = [&state](const char* line) {
        return NextStepAfter(QString::fromLatin1(line), state).value_or(QString());
    };
    EXPECT_TRUE(after("Error 1030:Firmware is incorrect.").contains("not for SV 850HV"));
    EXPECT_TRUE(after("Error 1031:Firmware is incorrect.").contains("not for SV 850HV"));
    state.RefusedFirmwareFor = "SV855";
    EXPECT_EQ(after("Error 1031:Firmware is incorrect."),
              "This firmware is for SV855, not for SV 850HV: pick the file made for SV 850HV.");
    // A servo whose name is not read (kind 760) is named as the servo on the adapter, never as
    // "this servo" standing where a name belongs.
    state.ServoNameText.clear();
    state.RefusedFirmwareFor = "SV760";
    EXPECT_EQ(after("Error 1031:Firmware is incorrect."),
              "This firmware is for SV760, not for the servo on the adapter: pick the file made for the servo on the "
              "adapter.");
    // The update's own line after a failed transfer says what became of the program: no second one.
    for (const char* line : {"Error Update-02 Erase error.", "-->0x05 at 12 line", "Error Update,please check connect."})
        EXPECT_EQ(NextStepAfter(line, state), std::nullopt) << line;
    EXPECT_TRUE(after("Error 701:Can't Open config file!").contains("not an engineering file"));
    EXPECT_EQ(NextStepAfter("Error 1032:Firmware upgrade is terminated.", state), std::nullopt);
    EXPECT_EQ(NextStepAfter("Success read parameter!", state), std::nullopt);
    EXPECT_EQ(NextStepAfter("Servo plug-in!", state), std::nullopt);
}

TEST(NextSteps, FollowEachErrorLineOnceAndNothingElse)
{
    MessageLog log;
    LinkState state;
    NextSteps steps(log, state);
    log.append("Adapter plug-in!");
    log.append("Error 701:Can't Open config file!");
    log.append("Error Update-01 please check connect.");
    log.append("Error Update-02 Write error.");
    log.append("-->0x05 at 12 line");
    log.append("Success read parameter!");

    const QStringList expected{"Adapter plug-in!",
                               "Error 701:Can't Open config file!",
                               *NextStepAfter("Error 701:Can't Open config file!", state),
                               "Error Update-01 please check connect.",
                               *NextStepAfter("Error Update-01 please check connect.", state),
                               "Error Update-02 Write error.",
                               "-->0x05 at 12 line",
                               "Success read parameter!"};
    EXPECT_EQ(log.lines(), expected);
    for (const QString& line : log.lines()) {
        if (!kErrorLines.contains(line)) {
            EXPECT_FALSE(NextStepKnows(line)) << line.toStdString();
        }
    }
}

}  // namespace
