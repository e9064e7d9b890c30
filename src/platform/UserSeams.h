#pragma once

#include <QString>
#include <optional>

// The places where a command asks the user or the platform something. The program fills them
// with real dialogs; tests answer and observe them.

// File dialogs; filters in Qt form ("Name (*.ext);;..."), the entry preselected by 1-based index.
// nullopt when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> getOpenFileName(const QString& filters, int filterIndex) = 0;
    virtual std::optional<QString> getSaveFileName(const QString& filters, int filterIndex) = 0;
};

class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    virtual bool shiftHeld() const = 0;
};

// The modal box a command ends in when the platform fails it (a file that cannot be opened).
class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    virtual void showError(const QString& text) = 0;
};

// A question with two answers, asked before a command does something that cannot be undone.
// True for `yes`; closing the question counts as `no`.
class Questions {
public:
    virtual ~Questions() = default;
    virtual bool ask(const QString& question, const QString& yes, const QString& no) = 0;
};
