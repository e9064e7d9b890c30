#pragma once

#include "link/ServoPoll.h"
#include "link/Session.h"
#include "params/commands/WorkingBlock.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorChanges.h"
#include "params/editor/EditorRules.h"
#include "params/editor/ParameterEditor.h"
#include "platform/UserSeams.h"
#include "sim/SimulatedAdapter.h"

#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure output for the log lines.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Records each pause with the number of reports the adapter had received when it began.
class RecordingSleeper final : public Sleeper {
public:
    struct Pause {
        std::chrono::milliseconds duration;
        std::size_t afterReports;
        bool operator==(const Pause&) const = default;
    };

    void Sleep(std::chrono::milliseconds duration) override;

    const SimulatedAdapter* adapter = nullptr;
    std::vector<Pause> pauses;
};

// Answers every question with `answer` and records what was asked.
class FakeQuestions final : public Questions {
public:
    bool ask(const QString& question, const QString&, const QString&) override
    {
        asked.append(question);
        return answer;
    }
    bool answer = true;
    QStringList asked;
};

class FakeKeyboard final : public KeyboardState {
public:
    bool shiftHeld() const override { return shift; }
    bool shift = false;
};

// What a memory request asked for: command, address and chunk length.
struct Request {
    std::uint8_t command;
    std::uint16_t address;
    std::uint8_t length;
    bool operator==(const Request&) const = default;
};

// The simulated adapter with a servo, the session as the poll leaves it once the servo is
// attached, and the editor wired as the main window wires it.
class ServoRig {
public:
    // `kind` 0 leaves the adapter without a servo; kind 760 is unknown to the poll.
    explicit ServoRig(std::int32_t kind);
    // A servo as `config` describes it (its seed, whether it keeps its bytes on a write).
    explicit ServoRig(const SimulatedAdapterConfig& config);

    // Forgets the traffic, pauses and log lines so far.
    void clearRecords();
    std::vector<Request> requests() const;
    // Bytes 0 to 4 and the payload of the n-th request since the last clearRecords().
    std::vector<std::uint8_t> frame(std::size_t n) const;
    // The servo's memory as it reads now, outside the recorded traffic.
    std::vector<std::uint8_t> servoBytes(std::uint16_t address, std::size_t length) const;
    QStringList log() const { return session.cxm1.lines(); }

    std::shared_ptr<SimulatedAdapter> adapter;
    RecordingSleeper sleeper;
    Session session{sleeper};
    ParameterEditor editor;
    EditorRules rules{editor, session.state};
    BlockEditor blocks{editor, session.shown};
    EditorChanges changes{editor, blocks};
    ServoPoll poll{session, &changes};
    WorkingBlock workingBlock{};
    FakeKeyboard keyboard;
    FakeQuestions questions;
};
