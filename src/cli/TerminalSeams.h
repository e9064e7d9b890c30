#pragma once

#include "firmware/ModelConfirmation.h"
#include "platform/UserSeams.h"

// The commands' questions answered from the command line and the terminal.

// The file dialogs answer with the file named on the command line.
class ArgumentFileDialogs final : public FileDialogs {
public:
    void setPath(const QString& path) { path_ = path; asked_ = false; }
    // Whether a command asked for a file since the path was set.
    bool asked() const { return asked_; }

    std::optional<QString> getOpenFileName(const QString& filters, int filterIndex) override;
    std::optional<QString> getSaveFileName(const QString& filters, int filterIndex) override;

private:
    std::optional<QString> answer();

    QString path_;
    bool asked_ = false;
};

// The platform's error box: the text on standard error; the run remembers that it came.
class StderrErrorBox final : public ErrorBox {
public:
    void showError(const QString& text) override;
    bool shown() const { return shown_; }
    void reset() { shown_ = false; }

private:
    bool shown_ = false;
};

// Shift is held for the engineering-file commands only.
class ShiftSwitch final : public KeyboardState {
public:
    void setHeld(bool held) { held_ = held; }
    bool shiftHeld() const override { return held_; }

private:
    bool held_ = false;
};

// The model question on the terminal. --yes answers yes; without a terminal to ask on, the
// answer is no.
class TerminalConfirmation final : public ModelConfirmation {
public:
    explicit TerminalConfirmation(bool yes) : yes_(yes) {}
    bool confirm(const QString& modelName) override;

private:
    bool yes_;
};
