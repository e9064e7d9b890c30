#pragma once

#include <QDateTime>
#include <QList>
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
    // Every line after the local time it was appended at, "yyyy-MM-dd HH:mm:ss.zzz  line", each
    // ended by a line break: the log as a bug report carries it.
    QString stampedText() const;

signals:
    void appended(const QString& line);
    void cleared();
    void lastLineDeleted();
    void repaintRequested();

private:
    QStringList lines_;
    QList<QDateTime> times_;
};
