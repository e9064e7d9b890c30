/*
 * Sets up the application object: its names, the Fusion-based ServoStyle with a dark palette built
 * from the theme's colours, and a notify() that catches any exception thrown while an event is
 * delivered. A caught exception is shown as a critical message box, and the process keeps running.
 */
#include "app/ServoApplication.h"

#include "app/ServoStyle.h"
#include "app/Theme.h"
#include "app/TForm1.h"

#include <QMessageBox>
#include <exception>

namespace {

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, theme::kPanel);
    p.setColor(QPalette::WindowText, theme::kText);
    p.setColor(QPalette::Base, theme::kDeep);
    p.setColor(QPalette::AlternateBase, theme::kCard);
    p.setColor(QPalette::Text, theme::kText);
    p.setColor(QPalette::Button, theme::kCard);
    p.setColor(QPalette::ButtonText, theme::kText);
    p.setColor(QPalette::Highlight, theme::kAccent);
    p.setColor(QPalette::HighlightedText, theme::kDeep);
    p.setColor(QPalette::ToolTipBase, theme::kCard);
    p.setColor(QPalette::ToolTipText, theme::kText);
    p.setColor(QPalette::PlaceholderText, theme::kMuted);
    // Disabled text in these three roles is a shade darker than kMuted, so greyed controls differ
    // from placeholder text.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, theme::kMuted.darker(130));
    return p;
}

}  // namespace

void ServoApplication::nameProgram()
{
    // Static and independent of the application object, so it can run before one exists.
    setApplicationName(QStringLiteral("servo-programmer"));
    setApplicationVersion(QStringLiteral(SERVO_VERSION));
}

ServoApplication::ServoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    nameProgram();
    setApplicationDisplayName(kApplicationTitle);
    setDesktopFileName(QStringLiteral("servo-programmer"));
    // The application takes ownership of the style passed to setStyle.
    setStyle(new ServoStyle);
    setPalette(darkPalette());
}

bool ServoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showException(QString());
    }
    // After an exception the event counts as not handled.
    return false;
}

void ServoApplication::showException(const QString& text)
{
    // activeWindow() may be null, for example when no window has focus; the box is then shown
    // without a parent.
    QMessageBox::critical(activeWindow(), applicationDisplayName(), text);
}
