#include "app/QtUserSeams.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The filter at 1-based `index` of a Qt filter list; the first one when out of range.
QString filterAt(const QString& filters, int index)
{
    const QStringList list = filters.split(QStringLiteral(";;"));
    return list.value(index - 1, list.value(0));
}

// The entries show their names as given, without the pattern repeated after them.
constexpr QFileDialog::Options kDialogOptions = QFileDialog::HideNameFilterDetails;

std::optional<QString> answer(const QString& path)
{
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<QString> QtFileDialogs::getOpenFileName(const QString& filters, int filterIndex)
{
    QString selected = filterAt(filters, filterIndex);
    return answer(QFileDialog::getOpenFileName(owner_, QString(), QString(), filters, &selected, kDialogOptions));
}

std::optional<QString> QtFileDialogs::getSaveFileName(const QString& filters, int filterIndex)
{
    QString selected = filterAt(filters, filterIndex);
    return answer(QFileDialog::getSaveFileName(owner_, QString(), QString(), filters, &selected, kDialogOptions));
}

bool QtKeyboardState::shiftHeld() const
{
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
    box.setEscapeButton(reject);
    box.exec();
    return box.clickedButton() == accept;
}

void ShowCipherMessage(QWidget* owner, const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, owner);
    box.exec();
}
