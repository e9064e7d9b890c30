#pragma once

#include "ServoRig.h"
#include "SideBarButtons.h"
#include "cipher/TXAes.h"
#include "files/EngineeringFiles.h"
#include "files/HighLevelKey.h"
#include "files/ParameterFiles.h"
#include "files/SvcFormat.h"
#include "params/commands/FakeBackup.h"
#include "params/commands/ServoCommands.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <deque>
#include <optional>

// Answers the file dialogs from a queue (none: cancel) and records how each was shown.
class FakeDialogs final : public FileDialogs {
public:
    struct Shown {
        bool open;
        QString filters;
        int filterIndex;
        bool operator==(const Shown&) const = default;
    };

    std::optional<QString> getOpenFileName(const QString& filters, int filterIndex) override
    {
        return answer({true, filters, filterIndex});
    }
    std::optional<QString> getSaveFileName(const QString& filters, int filterIndex) override
    {
        return answer({false, filters, filterIndex});
    }

    std::deque<std::optional<QString>> answers;
    std::vector<Shown> shown;

private:
    std::optional<QString> answer(Shown how)
    {
        shown.push_back(std::move(how));
        if (answers.empty()) return std::nullopt;
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
};

class FakeErrorBox final : public ErrorBox {
public:
    void showError(const QString& text) override { texts.append(text); }
    QStringList texts;
};

// The servo rig with the real file commands on a temporary directory.
struct FilesRig : ServoRig {
    explicit FilesRig(std::int32_t kind, const HighLevelKey& key = kDefaultHighLevelKey)
        : ServoRig(kind), engineering(session.state, session.cxm1, dialogs, errors, xs1, key)
    {
    }
    explicit FilesRig(const SimulatedAdapterConfig& config, const HighLevelKey& key = kDefaultHighLevelKey)
        : ServoRig(config), engineering(session.state, session.cxm1, dialogs, errors, xs1, key)
    {
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    // The editor's values as assembled into a zero block of the current kind: a fingerprint of the editor.
    WorkingBlock editorFingerprint();

    QTemporaryDir dir;
    FakeDialogs dialogs;
    FakeErrorBox errors;
    TXAes xs1;
    EngineeringFiles engineering;
    FakeBackup backup;
    ServoCommands commands{session, blocks, changes, workingBlock, questions, engineering, backup};
    ParameterFiles files{session, blocks, changes, workingBlock, dialogs, errors, questions};
};

// An engineering file holding `text` as its plaintext, encrypted with `key`.
QByteArray SvcFile(const std::string& text, const HighLevelKey& key = kDefaultHighLevelKey);
