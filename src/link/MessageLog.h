#pragma once

#include <QObject>
#include <QStringList>

// The message log every operation appends its outcome lines to. No levels, no file.
class MessageLog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void append(const QString& line);
    void clear();
    void deleteLastLine();
    // Asks views to show the current lines at once (the update loop does not return to the event loop).
    void repaintNow();

    const QStringList& lines() const { return lines_; }

signals:
    void appended(const QString& line);
    void cleared();
    void lastLineDeleted();
    void repaintRequested();

private:
    QStringList lines_;
};
