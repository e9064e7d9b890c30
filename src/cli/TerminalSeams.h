#pragma once

#include "firmware/ModelConfirmation.h"
#include "platform/UserSeams.h"

// The commands' questions answered from the command line and the terminal.

// A terminal has no file dialog: the commands are given their files by name, so a command that
// would ask for one gets none.
class NoFileDialogs final : public FileDialogs {
public:
    std::optional<QString> getOpenFileName(const QString&, int) override { return std::nullopt; }
    std::optional<QString> getSaveFileName(const QString&, int) override { return std::nullopt; }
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

// A yes/no question on the terminal. `yes` (--yes) answers yes; without a terminal to ask on, the
// answer is no. Either way the question and its answer are shown on standard error.
bool AskOnTerminal(const QString& question, bool yes);

// The model question on the terminal. --yes answers yes; without a terminal to ask on, the
// answer is no.
class TerminalConfirmation final : public ModelConfirmation {
public:
    explicit TerminalConfirmation(bool yes) : yes_(yes) {}
    bool confirm(const QString& modelName) override;

private:
    bool yes_;
};

// A command's question before it changes the servo (Default), asked as the window asks it: on the
// terminal, --yes answering yes.
class TerminalQuestions final : public Questions {
public:
    explicit TerminalQuestions(bool yes) : yes_(yes) {}
    bool ask(const QString& question, const QString&, const QString&) override { return AskOnTerminal(question, yes_); }

private:
    bool yes_;
};
