#pragma once

#include <QLockFile>
#include <QString>

// One program at a time uses the adapter. The lock is a file under $XDG_RUNTIME_DIR (the
// temporary directory when that is unset) naming the program that holds it and its process id;
// the program's name is the application name. A lock left behind by a process that is gone is
// taken over.
class AdapterLock {
public:
    explicit AdapterLock(const QString& directory = defaultDirectory());
    AdapterLock(const AdapterLock&) = delete;
    AdapterLock& operator=(const AdapterLock&) = delete;

    // True when this process holds the lock, taken now or before; false when another does.
    bool acquire();
    void release();
    bool held() const { return file_.isLocked(); }
    // "servo-cli (pid 1234)": who holds the lock, as far as its file says.
    QString holder() const;

    static QString defaultDirectory();

private:
    QLockFile file_;
};

// The log line of a program that finds the adapter taken.
QString AdapterBusyLine(const QString& holder);
