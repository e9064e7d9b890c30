#pragma once

#include "cipher/TXAes.h"
#include "firmware/FirmwareKey.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/ModelConfirmation.h"
#include "link/AdapterPresence.h"
#include "link/ServoPoll.h"
#include "link/Session.h"
#include "params/commands/HighLevelFiles.h"
#include "params/commands/FakeBackup.h"
#include "params/commands/ServoCommands.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorChanges.h"
#include "platform/UserSeams.h"
#include "sim/SimulatedController.h"

#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

constexpr std::uint8_t kTestKeyByte = 0x6D;

class CountingSleeper final : public Sleeper {
public:
    struct Pause {
        std::chrono::milliseconds duration;
        std::size_t afterReports;
        bool operator==(const Pause&) const = default;
    };
    void Sleep(std::chrono::milliseconds duration) override
    {
        pauses.push_back({duration, adapter ? adapter->exchanges().size() : 0});
    }
    const SimulatedAdapter* adapter = nullptr;
    std::vector<Pause> pauses;
};

// The open dialog as the test answers it; `whileOpen` runs while it is showing.
class FakeDialogs final : public FileDialogs {
public:
    std::optional<QString> getOpenFileName(const QString& filters, int filterIndex) override
    {
        shownFilters = filters;
        shownIndex = filterIndex;
        if (whileOpen) whileOpen();
        return answer;
    }
    std::optional<QString> getSaveFileName(const QString&, int) override { return std::nullopt; }

    std::optional<QString> answer;
    std::function<void()> whileOpen;
    QString shownFilters;
    int shownIndex = 0;
};

class FakeConfirmation final : public ModelConfirmation {
public:
    bool confirm(const QString& modelName) override
    {
        asked << modelName;
        if (whileOpen) whileOpen();
        return answer;
    }
    bool answer = true;
    std::function<void()> whileOpen;
    QStringList asked;
};

class NoHighLevelFiles final : public HighLevelFiles {
public:
    HighLevelSave SaveHighLevelFile(const std::uint8_t*, unsigned, const FileChoice&) override
    {
        return HighLevelSave::Cancelled;
    }
    HighLevelLoad LoadHighLevelFile(WorkingBlock&, const FileChoice&) override { return HighLevelLoad::Refused; }
};


class AnswerYes final : public Questions {
public:
    bool ask(const QString&, const QString&, const QString&) override { return true; }
};

// The simulated adapter with a servo, taken and handshaken by the adapter presence, the servo
// detected by the poll, and the UPF command wired as the main window wires it.
class UpdateRig {
public:
    // `kind` 0 leaves the adapter without a servo; kind 760 is unknown to the poll.
    explicit UpdateRig(std::int32_t kind, std::string productName = "Servo Adapter 1.2");

    // Encrypts `plainText` as a firmware file under kTestKeyByte; returns its path.
    QString firmwareFile(const std::string& plainText, const QString& name = QStringLiteral("fw.sfw"));
    // Picks `path` in the open dialog and runs the UPF command.
    void update(const QString& path);

    void clearRecords();
    QStringList log() const { return session.cxm1.lines(); }
    std::vector<std::uint8_t> commands() const;  // command byte of every request since clearRecords()
    bool sent(std::uint8_t command) const;

    QTemporaryDir files;
    std::shared_ptr<SimulatedAdapter> adapter;
    CountingSleeper sleeper;
    Session session{sleeper};
    ParameterEditor editor;
    BlockEditor blocks{editor, session.shown};
    EditorChanges changes{editor, blocks};
    ServoPoll poll{session, &changes};
    SimulatedController jv1{adapter};
    AdapterPresence presence{session, jv1, poll.tmr1};
    WorkingBlock workingBlock{};
    NoHighLevelFiles highLevel;
    AnswerYes questions;
    FakeBackup backup;
    ServoCommands servoCommands{session, blocks, changes, workingBlock, questions, highLevel, backup};
    TXAes xs1;
    FakeDialogs dlgOpen1;
    FakeConfirmation form2;
    std::function<std::uint8_t()> keyByte = [] { return kTestKeyByte; };
    FirmwareUpdate upf{session, {poll.tmr1, xs1, dlgOpen1, form2, [this] { servoCommands.readParameters(); },
                                 [this] { return servoCommands.backUpPresent(); },
                                 [this] { return keyByte(); }}};
};
