#pragma once

#include "platform/UserSeams.h"

#include <QFileDialog>
#include <functional>
#include <string>

class QWidget;

// The real dialogs, keyboard and error box behind the commands' seams.
//
// The file dialogs start in the folder last used (kept in the user's settings); Save suggests a
// name from the servo's name and the date, and a name typed without an extension gets the chosen
// filter's.
class QtFileDialogs final : public FileDialogs {
public:
    QtFileDialogs(QWidget* owner, std::function<QString()> servoName)
        : owner_(owner), servoName_(std::move(servoName))
    {
    }
    std::optional<QString> getOpenFileName(const QString& filters, int filterIndex) override;
    std::optional<QString> getSaveFileName(const QString& filters, int filterIndex) override;

private:
    std::optional<QString> ask(QFileDialog::AcceptMode mode, const QString& filters, int filterIndex);

    QWidget* owner_;
    std::function<QString()> servoName_;
};

class QtKeyboardState final : public KeyboardState {
public:
    bool shiftHeld() const override;
};

class QtErrorBox final : public ErrorBox {
public:
    explicit QtErrorBox(QWidget* owner) : owner_(owner) {}
    void showError(const QString& text) override;

private:
    QWidget* owner_;
};

class QtQuestions final : public Questions {
public:
    explicit QtQuestions(QWidget* owner) : owner_(owner) {}
    bool ask(const QString& question, const QString& yes, const QString& no) override;

private:
    QWidget* owner_;
};

// The cipher component's own modal message: the given caption and text with an OK button.
void ShowCipherMessage(QWidget* owner, const std::string& caption, const std::string& text);
