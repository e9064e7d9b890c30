#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler ends that handler only:
// it is shown in a message box and the window keeps running.
class ServoApplication : public QApplication {
    Q_OBJECT
public:
    ServoApplication(int& argc, char** argv);

    // The program's name and version, for --version and the settings' place; needs no
    // application object.
    static void nameProgram();

    bool notify(QObject* receiver, QEvent* event) override;

    // The standard exception box; an empty text for an exception of no known type.
    static void showException(const QString& text);
};
