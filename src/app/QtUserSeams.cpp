/*
 * Implements the Qt-backed seams: the file dialogs, the Shift-key query, the error box, yes/no
 * questions and the cipher's message box. Each one runs modally over its owner and returns only
 * once the user has answered. The file dialogs read the last folder from UserSettings and store it
 * again after each accepted choice, so the next Open or Save starts where the previous one ended.
 */
#include "app/QtUserSeams.h"

#include "platform/FileNames.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The filter at 1-based `index` of a Qt filter list; the first one when out of range.
QString filterAt(const QString& filters, int index)
{
    const QStringList list = filters.split(QStringLiteral(";;"));
    // With filters "A (*.svo);;B (*.sfw)", index 2 gives "B (*.sfw)"; index 0 or 3 asks for
    // position -1 or 2, which is out of range and falls back to "A (*.svo)".
    return list.value(index - 1, list.value(0));
}

const QString kLastFolderKey = QStringLiteral("files/lastFolder");

QString lastFolder()
{
    const QString folder = UserSettings().value(kLastFolderKey).toString();
    // A stored folder that is empty or no longer exists falls back to the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

}  // namespace

std::optional<QString> QtFileDialogs::getOpenFileName(const QString& filters, int filterIndex)
{
    return ask(QFileDialog::AcceptOpen, filters, filterIndex);
}

std::optional<QString> QtFileDialogs::getSaveFileName(const QString& filters, int filterIndex)
{
    return ask(QFileDialog::AcceptSave, filters, filterIndex);
}

std::optional<QString> QtFileDialogs::ask(QFileDialog::AcceptMode mode, const QString& filters, int filterIndex)
{
    QFileDialog dialog(owner_, QString(), lastFolder(), filters);
    dialog.setAcceptMode(mode);
    // Open accepts only an existing file; Save also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The entries show their names as given, without the pattern repeated after them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    // The dialog adds the suffix itself before it asks about overwriting; it follows the filter.
    const auto followFilter = [&dialog](const QString& filter) {
        // mid(1) drops the first character of FilterExtension's result before it becomes the
        // default suffix.
        dialog.setDefaultSuffix(FilterExtension(filter).mid(1));
    };
    // filterSelected reports only the user's choices, so the starting filter is applied by hand
    // just below.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    const QString chosen = filterAt(filters, filterIndex);
    dialog.selectNameFilter(chosen);
    followFilter(chosen);
    if (mode == QFileDialog::AcceptSave)
        dialog.selectFile(SuggestedFileName(servoName_(), QDate::currentDate(), chosen));

    // Cancel, or an accept with no file, returns nothing and leaves the stored folder unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString path = dialog.selectedFiles().constFirst();
    // Only Save paths are passed through WithFilterExtension, using the filter selected when the
    // dialog closed.
    if (mode == QFileDialog::AcceptSave) path = WithFilterExtension(path, dialog.selectedNameFilter());
    UserSettings().setValue(kLastFolderKey, QFileInfo(path).absolutePath());
    return path;
}

bool QtKeyboardState::shiftHeld() const
{
    // Asks for the keyboard's current state rather than the state recorded with the last event.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void QtErrorBox::showError(const QString& text)
{
    QMessageBox::critical(owner_, QGuiApplication::applicationDisplayName(), text);
}

bool QtQuestions::ask(const QString& question, const QString& yes, const QString& no)
{
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), question, QMessageBox::NoButton,
                    owner_);
    QPushButton* accept = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* reject = box.addButton(no, QMessageBox::RejectRole);
    // The safe answer is the one Enter gives.
    box.setDefaultButton(reject);
    // Escape and closing the box also count as the refusing answer.
    box.setEscapeButton(reject);
    box.exec();
    // A box closed without either button leaves clickedButton not equal to accept, so the answer
    // is no.
    return box.clickedButton() == accept;
}

void ShowCipherMessage(QWidget* owner, const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, owner);
    box.exec();
}
